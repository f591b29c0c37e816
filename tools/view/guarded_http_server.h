// The HTTP library's server with each connection served through a ConnectionStream: the
// limits on time and size it holds, a worker per connection (WorkerPool), and small
// answers sent at once (no Nagle delay waiting for the client's acknowledgement).
#ifndef VORREL_VIEW_GUARDED_HTTP_SERVER_H
#define VORREL_VIEW_GUARDED_HTTP_SERVER_H

#include <httplib.h>

#include "connection_stream.h"

namespace vorrel::view {

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(const ConnectionLimits& limits);

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits m_limits;
};

}  // namespace vorrel::view

#endif
