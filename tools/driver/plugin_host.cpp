#include "plugin_host.h"

#include <exception>
#include <system_error>

#include "noise_path_setting.h"
#include "platform.h"
#include "plugin_image.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {
namespace {

constexpr int kDeformMenu = XSI::siMenuTbDeformID;
const wchar_t* const kMenuEntry = L"Vorrel";
const wchar_t* const kPropertyName = L"Vorrel";

}  // namespace

PluginHost::PluginHost(const std::filesystem::path& plugin, HostLog& log)
    : m_log(&log), m_exceptions_at_start(std::uncaught_exceptions()) {
    m_host.MakeCurrent();
    m_host.SetInteractive(false);
    ApplyNoisePathSetting();
    const std::filesystem::path path = PluginPathAsGiven(plugin);
    const std::string refused = NotALibraryImage(path);
    if (!refused.empty()) throw ToolError("cannot load the plug-in " + path.string() + ": not a plug-in: " + refused);
    // The host names its libraries in wide text, which only a valid UTF-8 path converts to.
    if (!IsUtf8(path.string()))
        throw ToolError("--plugin " + path.string() + ": the host loads only plug-ins whose path is valid UTF-8");
    std::wstring error;
    if (!m_host.LoadPlugin(FromUtf8(path.string()), &error))
        throw ToolError("cannot load the plug-in " + path.string() + ": " + ToUtf8(error));
    ShowLog();
}

PluginHost::~PluginHost() {
    m_host.MakeCurrent();
    m_host.UnloadPlugins();
    // A failing run ends with its error line, not with the host's goodbye.
    if (std::uncaught_exceptions() == m_exceptions_at_start) ShowLog();
}

std::vector<XSI::CustomProperty> PluginHost::ApplyDeformer(const std::vector<XSI::X3DObject>& objects) {
    std::vector<XSI::CRef> refs(objects.begin(), objects.end());
    m_host.Select(refs);
    if (!m_host.ClickMenu(kDeformMenu, kMenuEntry))
        throw ToolError("the plug-in added no \"Vorrel\" entry to the deform menu");
    ShowLog();
    std::vector<XSI::CustomProperty> properties;
    for (const XSI::X3DObject& object : objects) {
        XSI::CustomProperty property(object.GetProperties().GetItem(XSI::CString(kPropertyName)));
        if (!property.IsValid())
            throw ToolError("the deformer was not applied to " + ToUtf8(object.GetFullName().GetWideString()));
        properties.push_back(property);
    }
    return properties;
}

XSI::CustomProperty PluginHost::StandaloneSettings() {
    const XSI::X3DObject holder = m_host.AddPointCloud(L"settings", {XSI::MATH::CVector3()});
    return ApplyDeformer({holder}).front();
}

void PluginHost::ShowLog() { m_log->Show(m_host, &m_shown, &m_errors_shown); }

// Beside the program in the build; installed, with the host libraries in lib/vorrel (where
// the install rules put them).
std::filesystem::path DefaultPluginPath(const char* argv0) {
    const std::filesystem::path folder = ProgramPath(argv0).parent_path();
    const std::filesystem::path installed = folder.parent_path() / "lib" / "vorrel" / PluginFileName();
    std::error_code ec;
    if (!std::filesystem::exists(folder / PluginFileName(), ec) && std::filesystem::exists(installed, ec))
        return installed;
    return folder / PluginFileName();
}

}  // namespace vorrel
