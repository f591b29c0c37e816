// Bytes to and from a server on loopback, as a hostile client sends them: no HTTP
// library between the test and the wire.
#ifndef VORREL_TESTS_VIEW_RAW_HTTP_H
#define VORREL_TESTS_VIEW_RAW_HTTP_H

#include <chrono>
#include <string>

// A connected socket, or -1.
int ConnectTo(int port);
// Sends what it can of bytes (false when the server closed or reset the connection).
bool SendAll(int socket, const std::string& bytes);
// What arrives until the server closes or the time runs out.
std::string ReceiveUntilClosed(int socket, std::chrono::milliseconds most);

struct RawAnswer {
    int status = 0;  // 0: no status line came back
    std::string body;
};
RawAnswer ParseAnswer(const std::string& bytes);

// One request on a fresh connection, its answer read until the server closes.
RawAnswer Exchange(int port, const std::string& request, std::chrono::milliseconds most = std::chrono::seconds(20));

#endif
