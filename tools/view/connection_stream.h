// One client's connection as the HTTP library reads it, held to deadlines and sizes so
// that no client, slow or greedy, keeps a worker or memory for long: a request's line and
// headers arrive whole within a few seconds and a few kilobytes, its body (chunked or
// not) within its own time and the API's size.
#ifndef VORREL_VIEW_CONNECTION_STREAM_H
#define VORREL_VIEW_CONNECTION_STREAM_H

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace vorrel::view {

struct ConnectionLimits {
    std::chrono::milliseconds idle{5000};     // between requests, or before the first
    std::chrono::milliseconds headers{5000};  // from a request's first byte to its blank line
    std::chrono::milliseconds body{30000};    // from that line to the body's last byte
    std::chrono::milliseconds each_read{10000};
    std::chrono::milliseconds each_write{10000};
    std::size_t header_bytes = 64 * 1024;
    // Bytes on the wire after the headers: the largest body with room for chunked framing.
    std::size_t body_bytes = 0;
    std::size_t requests = 100;  // on one kept-alive connection
};

class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int socket, const ConnectionLimits& limits);

    // Waits for the next request's first byte (false: idle too long, or closed) and
    // starts its deadlines.
    bool NextRequest();
    // The last request broke a limit: the connection is closed after its answer.
    bool BrokeALimit() const;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return m_socket; }

private:
    using Clock = std::chrono::steady_clock;

    bool Wait(short events, Clock::time_point until) const;
    // Takes at most size bytes from the buffer, watching for the end of the headers.
    ssize_t Take(char* ptr, std::size_t size);

    int m_socket;
    ConnectionLimits m_limits;
    char m_buffer[16 * 1024];
    std::size_t m_begin = 0, m_end = 0;
    bool m_in_headers = true;
    int m_blank_line = 0;  // how much of "\r\n\r\n" the last bytes taken match
    std::size_t m_taken = 0;  // bytes of the headers or of the body so far
    Clock::time_point m_deadline;
};

enum class BrokenLimit { None, SlowRequest, LargeHeaders, LargeBody };
// The limit that the request being answered on this thread broke, if any.
BrokenLimit LimitBroken();

}  // namespace vorrel::view

#endif
