#include <windows.h>

#include "stop_signals.h"

namespace vorrel {
namespace {

StopHandler g_stop = nullptr;

// Windows calls this on a thread of its own, as the POSIX side does.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT) g_stop(130, "Ctrl-C");
    else g_stop(143, event == CTRL_BREAK_EVENT ? "Ctrl-Break" : "closing the console");
    return TRUE;
}

}  // namespace

void HandleStopSignals(StopHandler stop) {
    g_stop = stop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace vorrel
