// How the command line hears that it is asked to stop: one small file per platform
// implements it.
#ifndef VORREL_CLI_STOP_SIGNALS_H
#define VORREL_CLI_STOP_SIGNALS_H

namespace vorrel {

// Called once for the first stop request, on a thread of its own: exit_status is 128 plus
// the signal's number (130 SIGINT, 143 SIGTERM, 129 SIGHUP), name the signal's name.
using StopHandler = void (*)(int exit_status, const char* name);
// Hands SIGINT, SIGTERM and SIGHUP (on Windows, Ctrl-C, Ctrl-Break and closing the
// console) to stop. Call before any thread starts: the signals are blocked on the calling
// thread and so on every thread it starts, and waited for on one that only does that.
void HandleStopSignals(StopHandler stop);

}  // namespace vorrel

#endif
