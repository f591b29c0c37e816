// A request the session refuses: the client's mistake, answered with a 4xx.
#ifndef VORREL_VIEW_REQUEST_ERROR_H
#define VORREL_VIEW_REQUEST_ERROR_H

#include <stdexcept>
#include <string>

namespace vorrel::view {

class RequestError : public std::runtime_error {
public:
    explicit RequestError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorrel::view

#endif
