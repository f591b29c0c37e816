// vorrel view FILE: the settings page and the deformed geometry in the browser.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "commands.h"
#include "tool_error.h"
#include "view_platform.h"
#include "view_server.h"
#include "view_session.h"

namespace vorrel {

int RunView(const Arguments& a, HostLog& log) {
    // Before any thread starts, so that Ctrl-C reaches the watch alone.
    view::ViewServer* serving = nullptr;
    // Guards serving, which this function sets and the interrupt handler reads.
    std::mutex serving_mutex;
    view::InterruptWatch interrupt([&] {
        std::lock_guard<std::mutex> lock(serving_mutex);
        // Once a server is published, an interrupt asks it to stop and the function can return
        // normally; before that there is nothing to stop, so the process exits at once.
        if (serving) serving->Stop();
        else std::_Exit(130);  // still loading: nothing written yet
    });

    view::SessionOptions options;
    options.input = a.input;
    options.plugin = a.plugin;
    options.plan = MakeParameterPlan(a);
    options.frames = a.frames.value_or(FrameRange{1, 1});
    options.fps = a.fps;
    // hardware_concurrency may return 0 when the number is unknown; at least one job is needed.
    options.jobs = a.jobs_given ? a.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    view::ViewSession session(options, log);

    view::ViewServer server(session, view::NewToken());
    const int port = server.Bind(a.address, a.port);
    if (port < 0) throw ToolError("cannot listen on " + a.address + ":" + std::to_string(a.port));
    // A colon marks an IPv6 address, which a URL needs in brackets to set it apart from the port:
    // ::1 becomes [::1].
    const std::string host = a.address.find(':') != std::string::npos ? "[" + a.address + "]" : a.address;
    const std::string url = "http://" + host + ":" + std::to_string(port) + "/?token=" + server.Token();
    std::printf("%s\n", url.c_str());
    // Shows the address before Serve starts, even when stdout is a buffered pipe.
    std::fflush(stdout);
    if (a.address != "127.0.0.1" && a.address != "localhost" && a.address != "::1")
        log.Warn("listening on " + a.address + ", not on loopback only: anyone who can reach it and knows the address can use it");
    log.Release();
    if (!a.no_open && !view::OpenInBrowser(url)) log.Warn("no xdg-open here: open the address above in a browser");
    {
        std::lock_guard<std::mutex> lock(serving_mutex);
        serving = &server;
    }
    server.Serve();
    {
        std::lock_guard<std::mutex> lock(serving_mutex);
        // interrupt is declared before server and so outlives it; clearing the pointer keeps a
        // late interrupt from reaching a destroyed server.
        serving = nullptr;
    }
    return 0;
}

}  // namespace vorrel
