// The HTTP side of `vorrel view`: the page, its assets and the API, for requests that
// carry the session's token and name the address served in their Host header.
#ifndef VORREL_VIEW_VIEW_SERVER_H
#define VORREL_VIEW_VIEW_SERVER_H

#include <memory>
#include <string>

#include "view_session.h"

namespace vorrel::view {

class ViewServer {
public:
    ViewServer(ViewSession& session, std::string token);
    ~ViewServer();

    // Binds to the address and port (0: any free one); the port bound, or -1.
    int Bind(const std::string& address, int port);
    // Serves until the program ends.
    void Serve();
    const std::string& Token() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// 128 random bits as 32 hexadecimal digits.
std::string NewToken();

}  // namespace vorrel::view

#endif
