/*
 * Blocks the stop signals and leaves one detached thread in sigwait, so the handler runs as
 * ordinary thread code, free of the limits on code inside a signal handler.
 */
#include <pthread.h>
#include <signal.h>

#include <initializer_list>
#include <thread>

#include "stop_signals.h"

namespace vorrel {

void HandleStopSignals(StopHandler stop) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, stop] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        stop(128 + signal, signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    }).detach();
}

}  // namespace vorrel
