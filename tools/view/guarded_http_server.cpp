/*
 * Replaces the library's handling of an accepted socket: requests are served in turn from one
 * ConnectionStream until a limit, an error or either side ends it, then the socket is drained
 * briefly and closed here.
 */
#include "guarded_http_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "worker_pool.h"

namespace vorrel::view {
namespace {

constexpr std::size_t kMostWorkers = 1024;

}  // namespace

GuardedHttpServer::GuardedHttpServer(const ConnectionLimits& limits) : m_limits(limits) {
    new_task_queue = [] { return new WorkerPool(kMostWorkers); };
    set_tcp_nodelay(true);
    set_keep_alive_max_count(limits.requests);
    // The library takes whole seconds, and the cast drops the rest: 1500 ms becomes 1.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count());
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ConnectionStream stream(sock, m_limits);
    bool served = false;
    // The last request allowed is processed with left == 1, which tells the library to close the
    // connection after it.
    for (std::size_t left = m_limits.requests; left > 0 && svr_sock_ != INVALID_SOCKET && stream.NextRequest(); --left) {
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed || stream.BrokeALimit()) break;
    }
    // The answer goes out before the socket closes: unread bytes of a refused body would
    // otherwise make the close a reset that can throw the answer away.
    shutdown(sock, SHUT_WR);
    char discard[16 * 1024];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    // Bounded both ways, at about 1 MiB or 250 ms; the 50 ms polls let the clock be looked at
    // again while the client is silent.
    for (std::size_t drained = 0; drained < (1u << 20) && std::chrono::steady_clock::now() < until;) {
        pollfd p{sock, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const ssize_t got = recv(sock, discard, sizeof discard, 0);
        if (got <= 0) break;
        drained += static_cast<std::size_t>(got);
    }
    close(sock);
    return served;
}

}  // namespace vorrel::view
