/*
 * Opens a loopback connection, writes a request's bytes as given, and collects the answer against
 * a deadline. Exchange joins the steps and closes the socket it opened; a caller of ConnectTo
 * alone has to close it. ParseAnswer needs no socket, just the bytes collected.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int ConnectTo(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    return s;
}

bool SendAll(int socket, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and by default end
        // the test process; here it returns an error.
        const ssize_t sent = send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        at += static_cast<std::size_t>(sent);
    }
    return true;
}

std::string ReceiveUntilClosed(int socket, std::chrono::milliseconds most) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + most;
    for (;;) {
        // Recomputed on each pass against a fixed end, so a server that trickles bytes gets no
        // extra time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buffer[65536];
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

RawAnswer ParseAnswer(const std::string& bytes) {
    RawAnswer answer;
    // Nine characters of prefix plus three of status: "HTTP/1.1 404" is just long enough, and
    // shorter text keeps status 0.
    if (bytes.rfind("HTTP/1.1 ", 0) != 0 || bytes.size() < 12) return answer;
    answer.status = std::stoi(bytes.substr(9, 3));
    const std::size_t body = bytes.find("\r\n\r\n");
    if (body != std::string::npos) answer.body = bytes.substr(body + 4);
    return answer;
}

RawAnswer Exchange(int port, const std::string& request, std::chrono::milliseconds most) {
    const int s = ConnectTo(port);
    if (s < 0) return {};
    // A refused body may be cut off: the answer can still be there to read.
    SendAll(s, request);
    const std::string got = ReceiveUntilClosed(s, most);
    close(s);
    return ParseAnswer(got);
}
