// vorrel page: the settings property's page as the inspector shows it.
#include <cstdio>

#include "commands.h"
#include "plugin_host.h"
#include "property_settings.h"
#include "wide_text.h"

namespace vorrel {

int RunPage(const Arguments& a, HostLog& log) {
    PluginHost host(a.plugin, log);
    if (a.fps) host.Host().SetFrameRate(*a.fps);
    const double frame = a.frame.value_or(1.0);
    host.Host().SetFrame(frame);
    XSI::CustomProperty property = host.StandaloneSettings();
    PropertySettings(host.Host(), property, MakeParameterPlan(a), &log).Apply(host.Host(), property);
    log.Release();
    const std::string page = ToUtf8(host.Host().PrintPage(property));
    std::fwrite(page.data(), 1, page.size(), stdout);
    if (!page.empty() && page.back() != '\n') std::fputc('\n', stdout);
    host.ShowLog();
    return 0;
}

}  // namespace vorrel
