/*
 * Feeds one socket to the HTTP library through a fixed buffer, refusing a request that takes too
 * long or sends too much. NextRequest comes before each request: it clears the counts and the
 * broken limit, then starts the header deadline. read refills the buffer only when it is empty,
 * and Take hands bytes out, switching count and deadline from headers to body at the blank line.
 * The broken limit is kept per thread, so LimitBroken answers only on the thread that serves the
 * connection.
 */
#include "connection_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vorrel::view {
namespace {

thread_local BrokenLimit broken = BrokenLimit::None;

void AddressOf(int socket, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                         : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    // On failure ip and port keep what the caller put in them.
    if (got != 0) return;
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

}  // namespace

BrokenLimit LimitBroken() { return broken; }

ConnectionStream::ConnectionStream(int socket, const ConnectionLimits& limits) : m_socket(socket), m_limits(limits) {}

bool ConnectionStream::Wait(short events, Clock::time_point until) const {
    for (;;) {
        // Rounded up, so that 0.3 ms left polls for 1 ms instead of counting as time run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{m_socket, events, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000 * 1000)));
        if (ready > 0) return true;
        // A poll that ran out or was interrupted goes round again with the time left worked out
        // afresh, so signals do not lengthen the wait.
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool ConnectionStream::NextRequest() {
    m_in_headers = true;
    m_blank_line = 0;
    m_taken = 0;
    broken = BrokenLimit::None;
    // Bytes still buffered may already belong to the next request, and poll would not report them.
    if (m_begin == m_end && !Wait(POLLIN, Clock::now() + m_limits.idle)) return false;
    m_deadline = Clock::now() + m_limits.headers;
    return true;
}

bool ConnectionStream::BrokeALimit() const { return broken != BrokenLimit::None; }

bool ConnectionStream::is_readable() const { return m_begin < m_end || Wait(POLLIN, Clock::now() + m_limits.each_read); }

bool ConnectionStream::is_writable() const { return Wait(POLLOUT, Clock::now() + m_limits.each_write); }

ssize_t ConnectionStream::Take(char* ptr, std::size_t size) {
    std::size_t n = std::min(size, m_end - m_begin);
    if (m_in_headers) {
        // The headers end at their blank line: what follows is the body's, and counts there.
        static const char kEnd[] = "\r\n\r\n";
        for (std::size_t i = 0; i < n; ++i) {
            const char c = m_buffer[m_begin + i];
            // The match carries over between calls, so a blank line split across two reads is
            // still found. On a mismatch a '\r' may start a new match: after "\r\n\r" another '\r'
            // sets 1, not 0.
            m_blank_line = c == kEnd[m_blank_line] ? m_blank_line + 1 : (c == '\r' ? 1 : 0);
            if (m_blank_line == 4) {
                n = i + 1;
                break;
            }
        }
    }
    const std::size_t most = m_in_headers ? m_limits.header_bytes : m_limits.body_bytes;
    // Tested before copying: with 65530 header bytes taken and 10 more due, 65540 exceeds 65536
    // and none of the 10 are handed over.
    if (m_taken + n > most) {
        broken = m_in_headers ? BrokenLimit::LargeHeaders : BrokenLimit::LargeBody;
        return -1;
    }
    std::memcpy(ptr, m_buffer + m_begin, n);
    m_begin += n;
    m_taken += n;
    if (m_in_headers && m_blank_line == 4) {
        m_in_headers = false;
        m_taken = 0;
        m_deadline = Clock::now() + m_limits.body;
    }
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::read(char* ptr, std::size_t size) {
    if (m_begin == m_end) {
        // Whichever ends first: with 3 s of the header time left and 10 s for each read, this
        // waits 3 s.
        const auto until = std::min(m_deadline, Clock::now() + m_limits.each_read);
        if (!Wait(POLLIN, until)) {
            broken = BrokenLimit::SlowRequest;
            return -1;
        }
        ssize_t got;
        do got = recv(m_socket, m_buffer, sizeof m_buffer, 0);
        while (got < 0 && errno == EINTR);
        // 0 is the peer's orderly close and a negative value a socket error; neither counts as a
        // broken limit.
        if (got <= 0) return got;
        m_begin = 0;
        m_end = static_cast<std::size_t>(got);
    }
    return Take(ptr, size);
}

ssize_t ConnectionStream::write(const char* ptr, std::size_t size) {
    if (!is_writable()) return -1;
    ssize_t sent;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE would by
    // default end the process. Fewer bytes than asked may go out, so the caller has to go by the
    // count returned.
    do sent = send(m_socket, ptr, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const { AddressOf(m_socket, true, ip, port); }

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const { AddressOf(m_socket, false, ip, port); }

}  // namespace vorrel::view
