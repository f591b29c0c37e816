// One stand-in host with the plug-in loaded, as an artist's session would have it: put
// geometry in the scene, select it, click the deformer's menu entry, and find each
// object's settings property. One per thread: the host is current on the thread that
// made it.
#ifndef VORREL_TOOLS_PLUGIN_HOST_H
#define VORREL_TOOLS_PLUGIN_HOST_H

#include <filesystem>
#include <vector>

#include "host_log.h"
#include "standin.h"
#include "xsi.h"

namespace vorrel {

class PluginHost {
public:
    // Loads the plug-in; ToolError naming the library when it cannot be loaded.
    PluginHost(const std::filesystem::path& plugin, HostLog& log);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    standin::Host& Host() { return m_host; }

    // Selects the objects and clicks "Vorrel" in the deform menu; each object's new
    // settings property, in the objects' order.
    std::vector<XSI::CustomProperty> ApplyDeformer(const std::vector<XSI::X3DObject>& objects);

    // A settings property of its own, on a one-point cloud made for it (for showing the
    // page or configuring the noise without a scene).
    XSI::CustomProperty StandaloneSettings();

    // Shows what the host logged since the last call.
    void ShowLog();
    // Where the log shows from now on: a host kept beyond a caller's log moves to the next.
    void UseLog(HostLog& log) { m_log = &log; }

private:
    standin::Host m_host;
    HostLog* m_log;
    std::size_t m_shown = 0;
    std::size_t m_errors_shown = 0;
    int m_exceptions_at_start;
};

// The plug-in library beside the program, where the build puts it.
std::filesystem::path DefaultPluginPath(const char* argv0);

}  // namespace vorrel

#endif
