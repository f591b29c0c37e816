// vorrel: the deformer plug-in on mesh files, without the host application.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "arguments.h"
#include "host_log.h"
#include "open_temporaries.h"
#include "parameter_plan.h"
#include "platform.h"
#include "plugin_host.h"
#include "stop_signals.h"
#include "subcommands.h"
#include "wide_text.h"

namespace {

// A stopped run leaves the frames it finished and nothing else: every temporary goes,
// and no writer renames another one into place once this has begun.
void Stop(int exit_status, const char* name) {
    // Removed before the message is printed, since the message says that no temporary file is
    // left.
    vorrel::mesh::RemoveTemporariesForExit();
    // On a terminal the line is cleared first, so that the message does not run into a progress
    // line; a log file gets no control codes.
    std::fprintf(stderr, "%svorrel: stopped by %s; the files written so far are whole, no temporary file is left\n",
                 vorrel::StandardErrorIsTerminal() ? "\r\033[K" : "", name);
    std::fflush(stderr);
    // Ends at once, without destructors or exit handlers, while workers may still be running.
    std::_Exit(exit_status);
}

}  // namespace

// Exit status 2 means the command line was not understood, 1 that a command failed with an
// exception; otherwise the command's own result is returned.
int main(int argc, char** argv) {
    using namespace vorrel;
    // Set before any command can start writing files.
    HandleStopSignals(Stop);
    Arguments arguments;
    try {
        arguments = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "vorrel: %s (see vorrel --help)\n", Printable(e.what()).c_str());
        return 2;
    }
    // Answered before the plug-in's path is worked out, so help needs no plug-in.
    if (arguments.command == Command::Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (arguments.plugin.empty()) arguments.plugin = DefaultPluginPath(argv[0]);
    HostLog log(arguments.quiet, arguments.verbose);
    try {
        // Inside the try, so that an exception over a preset is reported like a command's own and
        // also ends with status 1.
        for (std::filesystem::path& preset : arguments.presets)
            preset = PresetFile(preset.string(), ShippedPresetFolder(argv[0]));
        switch (arguments.command) {
            case Command::Deform: return RunDeform(arguments, log);
            case Command::Demo: return RunDemo(arguments, log);
            case Command::Page: return RunPage(arguments, log);
            case Command::Noise: return RunNoise(arguments, log);
            case Command::Version: return RunVersion(arguments, log);
            case Command::Params: return RunParams(arguments, log);
            case Command::View: return RunView(arguments, log);
            case Command::Verify: return RunVerify(arguments, log);
            case Command::Help: break;
        }
    } catch (const std::bad_alloc&) {
        // Said without allocating: there may be nothing left to allocate.
        std::fputs("vorrel: out of memory (the machine's memory or the process's address space is used up): "
                   "try fewer --jobs or a smaller input\n",
                   stderr);
        return 1;
    } catch (const std::exception& e) {
        // bad_alloc derives from std::exception, so its handler has to stay ahead of this one.
        std::fprintf(stderr, "vorrel: %s\n", Printable(e.what()).c_str());
        return 1;
    }
    return 0;
}
