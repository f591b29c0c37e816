// Plug-in libraries through the real loader: the whole round trip of the offset plug-in
// (identity, registration, menu, command, property, operator, pages, evaluation, unload)
// by exported names only, and the exact errors of broken libraries.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "case_name.h"
#include "standin_test_support.h"

using standin::RegisteredItem;
using standin_test::Text;
using XSI::CStatus;
using XSI::CValue;
using XSI::CValueArray;
using XSI::MATH::CVector3;

namespace {

std::wstring Wide(const char* path) { return std::wstring(path, path + std::char_traits<char>::length(path)); }

const std::wstring kOffset = Wide(STANDIN_OFFSET_PLUGIN);
const std::wstring kNoEntry = Wide(STANDIN_NO_ENTRY_PLUGIN);
const std::wstring kMissingCallback = Wide(STANDIN_MISSING_CALLBACK_PLUGIN);
const std::wstring kFailingLoad = Wide(STANDIN_FAILING_LOAD_PLUGIN);
const std::wstring kStrayCallback = Wide(STANDIN_STRAY_CALLBACK_PLUGIN);

class OffsetPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(host.LoadPlugin(kOffset, &error)) << std::string(error.begin(), error.end());
        EXPECT_TRUE(error.empty());
        mesh = host.AddPolygonMesh(L"mesh", {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 2}});
    }

    // Selects the mesh and clicks the plug-in's menu entry; the operators it made.
    XSI::CRefArray Apply() {
        host.Select({mesh.GetRef()});
        CValue made;
        EXPECT_TRUE(host.ClickMenu(XSI::siMenuTbDeformID, L"Offset it", &made));
        return made;
    }

    std::vector<double> Xs() const {
        std::vector<double> xs;
        const XSI::MATH::CVector3Array p = mesh.GetActivePrimitive().GetGeometry().GetPoints().GetPositionArray();
        for (long i = 0; i < p.GetCount(); ++i) xs.push_back(p[i].GetX());
        return xs;
    }

    XSI::Property Settings() const { return mesh.GetProperties().GetItem(L"Settings"); }

    standin::Host host;
    XSI::X3DObject mesh;
};

using Values = std::vector<double>;

TEST_F(OffsetPluginTest, LoadingRecordsTheIdentityAndTheItemsInOrder) {
    ASSERT_EQ(host.Plugins().size(), 1u);
    const standin::PluginIdentity& identity = host.Plugins()[0];
    EXPECT_EQ(identity.name, L"offset_plugin");
    EXPECT_EQ(identity.author, L"Stand-in tests");
    EXPECT_EQ(identity.email, L"");
    EXPECT_EQ(identity.versionMajor, 2);
    EXPECT_EQ(identity.versionMinor, 3);
    EXPECT_EQ(identity.calls, (std::vector<std::wstring>{L"PutAuthor", L"PutName", L"PutVersion", L"RegisterCommand",
                                                         L"RegisterOperator", L"RegisterProperty", L"RegisterMenu"}));
    ASSERT_EQ(identity.items.size(), 4u);
    const struct {
        RegisteredItem::Kind kind;
        const wchar_t* name;
    } expected[] = {{RegisteredItem::Command, L"sp_apply"},
                    {RegisteredItem::Operator, L"sp_offset"},
                    {RegisteredItem::Property, L"sp_settings"},
                    {RegisteredItem::Menu, L"sp_menu"}};
    for (std::size_t i = 0; i < identity.items.size(); ++i) {
        EXPECT_EQ(identity.items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(identity.items[i].name, expected[i].name) << i;
    }
    EXPECT_EQ(identity.items[3].menuAnchor, XSI::siMenuTbDeformID);
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, L"offset_plugin loaded.");
    EXPECT_EQ(host.Log()[0].severity, 8);
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(OffsetPluginTest, TheMenuEntryRunsTheCommandThatWiresTheOperator) {
    const std::vector<standin::MenuEntry> menu = host.Menu(XSI::siMenuTbDeformID);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].label, L"Offset it");
    EXPECT_EQ(menu[0].name, L"offset_entry");
    EXPECT_EQ(menu[0].command, L"sp_apply");

    const XSI::CRefArray operators = Apply();
    ASSERT_EQ(operators.GetCount(), 1);
    const XSI::CustomOperator op(operators[0]);
    ASSERT_TRUE(op.IsValid());
    EXPECT_EQ(Text(op.GetFullName()), L"mesh.polymsh.sp_offset");
    EXPECT_TRUE(op.IsConnected());
    EXPECT_FALSE(op.GetAlwaysEvaluate());
    EXPECT_EQ(Text(Settings().GetType()), L"sp_settings");
    EXPECT_EQ(Xs(), (Values{1, 2, 1})) << "moved by the default Offset";
    ASSERT_GE(host.Journal().size(), 1u);
    EXPECT_EQ(host.Journal()[0].command, L"sp_apply");
    EXPECT_EQ(host.Journal()[0].args.GetCount(), 0) << "a menu runs its command with no arguments";
}

TEST_F(OffsetPluginTest, TheOperatorFollowsItsPropertyAndIsCachedOtherwise) {
    Apply();
    EXPECT_EQ(Xs(), (Values{1, 2, 1}));
    const long updates = host.UpdateCount();
    EXPECT_EQ(Xs(), (Values{1, 2, 1}));
    EXPECT_EQ(host.UpdateCount(), updates);
    Settings().PutParameterValue(L"Offset", 2.5);
    EXPECT_EQ(Xs(), (Values{2.5, 3.5, 2.5}));
    EXPECT_EQ(host.UpdateCount(), updates + 1);
}

TEST_F(OffsetPluginTest, MuteSkipsTheOperatorAndAFailedUpdateKeepsTheInput) {
    XSI::CustomOperator op(Apply()[0]);
    op.PutParameterValue(L"mute", true);
    EXPECT_EQ(Xs(), (Values{0, 1, 0}));
    op.PutParameterValue(L"mute", false);
    Settings().PutParameterValue(L"Fail", true);
    EXPECT_EQ(Xs(), (Values{0, 1, 0}));
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0],
              L"mesh.polymsh.sp_offset: sp_offset_Update failed with status -1; the output keeps its input");
}

TEST_F(OffsetPluginTest, ThePagesComeFromTheLibrarysLayoutCallbacks) {
    const XSI::CustomOperator op(Apply()[0]);
    EXPECT_EQ(host.PrintPage(Settings()), L"[Main]\nOffset\n  Offset: 1\n  Fail on update: False\n");
    EXPECT_EQ(host.PrintPage(op), L"Offset\n  mute: False\n  alwaysevaluate: False\n");
}

TEST_F(OffsetPluginTest, UnloadingCallsXSIUnloadPluginAndForgetsTheItems) {
    host.UnloadPlugins();
    ASSERT_EQ(host.Log().size(), 2u);
    EXPECT_EQ(host.Log()[1].text, L"offset_plugin unloaded.");
    EXPECT_TRUE(host.Menu(XSI::siMenuTbDeformID).empty());
    CValueArray args;
    CValue result;
    EXPECT_EQ(XSI::Application().ExecuteCommand(L"sp_apply", args, result), CStatus::NotFound);
    EXPECT_FALSE(mesh.AddProperty(L"sp_settings").IsValid());
}

TEST_F(OffsetPluginTest, TwoHostsUseTheSameLibraryIndependently) {
    standin::Host other;
    ASSERT_TRUE(other.LoadPlugin(kOffset));
    const XSI::X3DObject cloud = other.AddPointCloud(L"cloud", {{5, 0, 0}});
    other.Select({cloud.GetRef()});
    ASSERT_TRUE(other.ClickMenu(XSI::siMenuTbDeformID, L"Offset it"));
    other.UnloadPlugins();
    EXPECT_EQ(other.Log().back().text, L"offset_plugin unloaded.");

    host.MakeCurrent();
    EXPECT_EQ(Xs(), (Values{0, 1, 0}));
    Apply();
    EXPECT_EQ(Xs(), (Values{1, 2, 1})) << "the first host's library is still loaded";
    EXPECT_EQ(host.Log().size(), 1u) << "the other host's messages stayed there";
}

TEST_F(OffsetPluginTest, CallbacksReachTheHostThatCallsThemWhicheverIsCurrent) {
    standin::Host other;  // current from here on
    EXPECT_EQ(Apply().GetCount(), 1) << "the command made its operator in this host";
    EXPECT_EQ(Xs(), (Values{1, 2, 1}));
    host.UnloadPlugins();
    EXPECT_EQ(host.Log().back().text, L"offset_plugin unloaded.");
    EXPECT_TRUE(other.Log().empty());
    EXPECT_EQ(standin::Host::Current(), &other);
}

TEST(PluginHosts, HostsOnSeparateThreadsRunTheSameLibraryIndependently) {
    constexpr int kHosts = 4;
    std::vector<std::vector<double>> results(kHosts);
    std::vector<std::size_t> logSizes(kHosts);
    std::vector<std::thread> workers;
    for (int w = 0; w < kHosts; ++w)
        workers.emplace_back([w, &results, &logSizes] {
            standin::Host host;
            if (!host.LoadPlugin(kOffset)) return;
            const XSI::X3DObject cloud = host.AddPointCloud(L"cloud", {{static_cast<double>(w), 0, 0}});
            host.Select({cloud.GetRef()});
            host.ClickMenu(XSI::siMenuTbDeformID, L"Offset it");
            XSI::Property(cloud.GetProperties().GetItem(L"Settings")).PutParameterValue(L"Offset", 10.0 * w);
            for (int frame = 0; frame < 50; ++frame) {
                host.SetFrame(frame);
                results[w].push_back(cloud.GetActivePrimitive().GetGeometry().GetPoints().GetPositionArray()[0].GetX());
            }
            host.UnloadPlugins();
            logSizes[w] = host.Log().size();
        });
    for (std::thread& t : workers) t.join();
    for (int w = 0; w < kHosts; ++w) {
        EXPECT_EQ(results[w], std::vector<double>(50, 11.0 * w)) << "host " << w;
        EXPECT_EQ(logSizes[w], 2u) << "loaded and unloaded, nothing from the others";
    }
}

struct BrokenCase {
    const char* name;
    const std::wstring* path;
    const wchar_t* error;  // after "<path>: "
    bool stays;            // the library stays loaded with its other items
};

// A row prints as its name in test reports.
void PrintTo(const BrokenCase& row, std::ostream* os) { *os << row.name; }

class BrokenPluginTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    standin::Host host;
};

TEST_P(BrokenPluginTest, GivesAnErrorNamingTheLibraryAndTheSymbolAndTheHostGoesOn) {
    const std::wstring& path = *GetParam().path;
    std::wstring error;
    EXPECT_FALSE(host.LoadPlugin(path, &error));
    EXPECT_EQ(error, path + L": " + GetParam().error);
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], error);
    EXPECT_EQ(host.Plugins().size(), GetParam().stays ? 1u : 0u);

    std::wstring next;
    EXPECT_TRUE(host.LoadPlugin(kOffset, &next)) << std::string(next.begin(), next.end());
    EXPECT_EQ(host.Menu(XSI::siMenuTbDeformID).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, BrokenPluginTest,
    ::testing::Values(BrokenCase{"no_entry", &kNoEntry, L"missing entry point XSILoadPlugin", false},
                      BrokenCase{"missing_callback", &kMissingCallback,
                                 L"item mc_op registered but its callback mc_op_Update is not exported", true},
                      BrokenCase{"failing_load", &kFailingLoad, L"XSILoadPlugin failed with status -1", false}),
    vorrel_test::CaseName());

TEST(PluginLoading, AMissingLibraryNamesItselfAndTheSystemsReason) {
    standin::Host host;
    const std::wstring path = kOffset + L".absent";
    std::wstring error;
    EXPECT_FALSE(host.LoadPlugin(path, &error));
    const std::wstring prefix = path + L": cannot load the library: ";
    ASSERT_GT(error.size(), prefix.size());
    EXPECT_EQ(error.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(host.Plugins().empty());
}

TEST(PluginLoading, TheItemsWithTheirCallbacksStillWorkBesideAMissingOne) {
    standin::Host host;
    host.LoadPlugin(kMissingCallback);
    CValueArray args;
    CValue result;
    EXPECT_EQ(XSI::Application().ExecuteCommand(L"mc_cmd", args, result), CStatus::OK);
}

TEST(PluginLoading, AnotherLibrarysExportIsNotAnItemsCallback) {
    standin::Host host;
    ASSERT_TRUE(host.LoadPlugin(kStrayCallback));
    std::wstring error;
    EXPECT_FALSE(host.LoadPlugin(kMissingCallback, &error));
    EXPECT_EQ(error, kMissingCallback + L": item mc_op registered but its callback mc_op_Update is not exported");

    const XSI::X3DObject cloud = host.AddPointCloud(L"cloud", {{0, 0, 0}});
    XSI::CustomOperator op(XSI::Application().GetFactory().CreateObject(L"mc_op"));
    op.AddIOPort(cloud.GetActivePrimitive(), L"Geom");
    ASSERT_EQ(op.Connect(), CStatus::OK);
    cloud.GetActivePrimitive().GetGeometry();
    EXPECT_EQ(host.Errors().back(), L"cloud.cloud.mc_op: no callback mc_op_Update; the output keeps its input");
    CValueArray args;
    CValue result;
    EXPECT_EQ(XSI::Application().ExecuteCommand(L"sc_cmd", args, result), CStatus::OK) << "its own callback is found";
}

TEST(PluginLoading, AFailedLoadForgetsWhatItRegistered) {
    standin::Host host;
    host.LoadPlugin(kFailingLoad);
    CValueArray args;
    CValue result;
    EXPECT_EQ(XSI::Application().ExecuteCommand(L"fl_cmd", args, result), CStatus::NotFound);
}

#ifdef STANDIN_REAL_PLUGIN
// The real plug-in leaves every host symbol to the process: loading it here shows that
// the stand-in provides them.
TEST(PluginLoading, TheRealPluginLoadsAndRegistersItsFourItems) {
    standin::Host host;
    std::wstring error;
    ASSERT_TRUE(host.LoadPlugin(Wide(STANDIN_REAL_PLUGIN), &error)) << std::string(error.begin(), error.end());
    ASSERT_EQ(host.Plugins().size(), 1u);
    EXPECT_EQ(host.Plugins()[0].name, L"tq_xsiVorrel");
    EXPECT_EQ(host.Plugins()[0].items.size(), 4u);
    EXPECT_EQ(host.Menu(XSI::siMenuTbDeformID).size(), 1u);
}
#endif

}  // namespace
