// vorrel --version: this program's version, which the build takes from the project, and
// the version that the plug-in it loads gives the host.
#include <cstdio>

#include "plugin_host.h"
#include "subcommands.h"
#include "wide_text.h"

namespace vorrel {

int RunVersion(const Arguments& a, HostLog& log) {
    std::printf("vorrel %s\n", VORREL_VERSION);
    std::fflush(stdout);
    PluginHost host(a.plugin, log);
    for (const standin::PluginIdentity& plugin : host.Host().Plugins())
        std::printf("plug-in %s %ld.%ld (%s)\n", ToUtf8(plugin.name).c_str(), plugin.versionMajor, plugin.versionMinor,
                    a.plugin.string().c_str());
    return 0;
}

}  // namespace vorrel
