// Loading and unloading the library, its identity and items, its menu entry, and the
// editor views it can open.
#include <gtest/gtest.h>

#include "loaded_plugin.h"
#include "tq_commands.h"

namespace vorrel_test {
namespace {

// Picks the journal entries whose command is exactly "<script>" and keeps their order, so the
// tests can compare the scripts by index as well as count them.
std::vector<standin::JournalEntry> Scripts(const standin::Host& host) {
    std::vector<standin::JournalEntry> scripts;
    for (const standin::JournalEntry& entry : host.Journal())
        if (entry.command == L"<script>") scripts.push_back(entry);
    return scripts;
}

class LoadingInEitherHost : public ::testing::TestWithParam<bool> {};

// Runs once with an interactive host and once without. The expectations are the same for both, so
// loading must not open editor views even where the host could show them.
TEST_P(LoadingInEitherHost, RegistersTheIdentityThenTheFourItemsAndRunsNoScript) {
    standin::Host host;
    host.SetInteractive(GetParam());
    std::wstring error;
    ASSERT_TRUE(host.LoadPlugin(PluginPath(), &error));

    ASSERT_EQ(host.Plugins().size(), 1u);
    const standin::PluginIdentity& identity = host.Plugins()[0];
    EXPECT_EQ(identity.name, L"tq_xsiVorrel");
    EXPECT_EQ(identity.author, L"");
    EXPECT_EQ(identity.email, L"");
    EXPECT_EQ(identity.url, L"");
    EXPECT_EQ(identity.versionMajor, 1);
    EXPECT_EQ(identity.versionMinor, 6);
    // The whole vector is compared, so an extra, missing or reordered registration call fails. The
    // author is put before the name, and the four items come after all the identity calls.
    const std::vector<std::wstring> calls = {
        L"PutAuthor",        L"PutName",          L"PutEmail",         L"PutURL",
        L"PutVersion",       L"RegisterCommand",  L"RegisterOperator", L"RegisterProperty",
        L"RegisterMenu"};
    EXPECT_EQ(identity.calls, calls);

    struct Item {
        standin::RegisteredItem::Kind kind;
        const wchar_t* name;
        int anchor;
    };
    // Only the menu carries a nonzero anchor. The same 25 is used to look the menu up in
    // MenuHasOneEntryRunningTheApplyCommand, so the two must change together.
    const Item items[] = {{standin::RegisteredItem::Command, L"tq_xsiVorrel_apply", 0},
                          {standin::RegisteredItem::Operator, L"tq_xsiVorrel", 0},
                          {standin::RegisteredItem::Property, L"tq_xsiVorrel_property", 0},
                          {standin::RegisteredItem::Menu, L"tq_xsiVorrel_menu", 25}};
    // Fatal on a mismatch, because the loop below indexes four items without checking again.
    ASSERT_EQ(identity.items.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(identity.items[i].kind, items[i].kind);
        EXPECT_EQ(identity.items[i].name, items[i].name);
        EXPECT_EQ(identity.items[i].menuAnchor, items[i].anchor);
    }

    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, L"tq_xsiVorrel loaded.");
    EXPECT_EQ(host.Log()[0].severity, 8);
    EXPECT_TRUE(Scripts(host).empty());
    EXPECT_TRUE(host.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(InteractiveOrNot, LoadingInEitherHost, ::testing::Bool());

TEST(PluginShell, UnloadingLogsTheRegisteredName) {
    standin::Host host;
    ASSERT_TRUE(host.LoadPlugin(PluginPath()));
    // Drops the message logged while loading. Without this the log would hold two entries and the
    // size check below would fail.
    host.ClearLogAndJournal();
    host.UnloadPlugins();
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, L"tq_xsiVorrel unloaded.");
    EXPECT_EQ(host.Log()[0].severity, 8);
}

TEST(PluginShell, MenuHasOneEntryRunningTheApplyCommand) {
    standin::Host host;
    ASSERT_TRUE(host.LoadPlugin(PluginPath()));
    // The menu is fetched by its anchor. The lookup at anchor 1 further down shows that the entry
    // appears under 25 and not under just any number.
    const std::vector<standin::MenuEntry> entries = host.Menu(25);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, L"Vorrel");
    EXPECT_EQ(entries[0].name, L"Vorrel");
    EXPECT_EQ(entries[0].command, L"tq_xsiVorrel_apply");
    EXPECT_TRUE(host.Menu(1).empty());
}

// Expected script text, compared in full, so the spacing, the doubled quotes and the final newline
// all count. The two scripts differ in the view's name and its vertical position: 73 here, 509 in
// the next one.
const wchar_t c_plugin_manager_script[] =
    L"set oView = Desktop.ActiveLayout.CreateView( \"Plugin Manager\", \"view\" )\n"
    L"oView.move 111, 73\n"
    L"oView.resize 512, 376\n";
const wchar_t c_script_editor_script[] =
    L"set oView = Desktop.ActiveLayout.CreateView( \"Script Editor\", \"view\" )\n"
    L"oView.move 111, 509\n"
    L"oView.resize 512, 376\n";

// One combination of host mode and flags, with the scripts it should run in the order they should
// run. An empty list means that no script may reach the journal.
struct EditorsCase {
    bool interactive, plugin_manager, script_editor;
    std::vector<const wchar_t*> scripts;
};

class OpeningEditors : public ::testing::TestWithParam<EditorsCase> {};

TEST_P(OpeningEditors, RunsTheViewScriptsOnlyInAnInteractiveHost) {
    const EditorsCase& c = GetParam();
    standin::Host host;
    host.SetInteractive(c.interactive);
    // The function is called directly, without loading the plugin. The host and its interactive
    // mode have to be set up before this call, since the mode decides whether scripts run.
    tq_xsi::OpenAndResizeEditors(c.plugin_manager, c.script_editor);

    const std::vector<standin::JournalEntry> scripts = Scripts(host);
    // Fatal on a mismatch, because the loop indexes c.scripts by the position in the journal.
    ASSERT_EQ(scripts.size(), c.scripts.size());
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(i);
        // Each script must arrive with exactly two arguments, the text first and the language
        // second. The count is checked before either is read.
        ASSERT_EQ(scripts[i].args.GetCount(), 2);
        EXPECT_EQ(static_cast<XSI::CString>(scripts[i].args[0]), XSI::CString(c.scripts[i]));
        EXPECT_EQ(static_cast<XSI::CString>(scripts[i].args[1]), XSI::CString(L"VBScript"));
    }
    EXPECT_TRUE(host.Log().empty());
}

// With a non-interactive host the flags make no difference and nothing runs. With an interactive
// one each flag adds its own script, and when both are set the plugin manager's comes first.
INSTANTIATE_TEST_SUITE_P(
    Flags, OpeningEditors,
    ::testing::Values(EditorsCase{false, true, true, {}}, EditorsCase{false, true, false, {}},
                      EditorsCase{false, false, true, {}}, EditorsCase{true, false, false, {}},
                      EditorsCase{true, true, false, {c_plugin_manager_script}},
                      EditorsCase{true, false, true, {c_script_editor_script}},
                      EditorsCase{true, true, true, {c_plugin_manager_script, c_script_editor_script}}));

}  // namespace
}  // namespace vorrel_test
