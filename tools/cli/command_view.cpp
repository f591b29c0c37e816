// vorrel view FILE: the settings page and the deformed geometry in the browser.
#include <cstdio>
#include <thread>

#include "aim_arguments.h"
#include "subcommands.h"
#include "loopback.h"
#include "tool_error.h"
#include "view_platform.h"
#include "view_server.h"
#include "view_session.h"

namespace vorrel {

int RunView(const Arguments& a, HostLog& log) {
    view::SessionOptions options;
    options.input = a.input;
    options.plugin = a.plugin;
    options.plan = MakeParameterPlan(a);
    // The host's side as deform takes it: the presets' "host" blocks, the command line over them.
    options.aim = AimChoicesOf(a);
    // The time bar runs from the set's first frame to its last.
    if (a.frames) options.frames = view::FrameSpan{a.frames->front(), a.frames->back()};
    options.frames_given = a.frames.has_value();
    options.fps = a.fps;
    options.jobs = a.jobs_given ? a.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    view::ViewSession session(options, log);

    view::ViewServer server(session, view::NewToken());
    const int port = server.Bind(a.address, a.port);
    if (port < 0) throw ToolError("cannot listen on " + a.address + ":" + std::to_string(a.port));
    const std::string host = a.address.find(':') != std::string::npos ? "[" + a.address + "]" : a.address;
    const std::string url = "http://" + host + ":" + std::to_string(port) + "/?token=" + server.Token();
    std::printf("%s\n", url.c_str());
    std::fflush(stdout);
    if (!view::IsLoopback(a.address))
        log.Warn("listening on " + a.address + ", not on loopback only: anyone who can reach it and knows the address can use it");
    log.Release();
    if (!a.no_open && !view::OpenInBrowser(url)) log.Warn("no xdg-open here: open the address above in a browser");
    // Until Ctrl-C (or SIGTERM), which ends the program as it ends every command: a file
    // being written is left whole or not at all.
    server.Serve();
    return 0;
}

}  // namespace vorrel
