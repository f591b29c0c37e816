// Which addresses reach this machine alone: the whole of 127.0.0.0/8, ::1 (and 127.x
// written as an IPv6-mapped address) and the name localhost.
#ifndef VORREL_VIEW_LOOPBACK_H
#define VORREL_VIEW_LOOPBACK_H

#include <string>

namespace vorrel::view {

bool IsLoopback(const std::string& address);

}  // namespace vorrel::view

#endif
