/*
 * Judges the parsed address bytes and looks no name up, so any host name but localhost gives
 * false.
 */
#include "loopback.h"

#include <arpa/inet.h>

#include <cstring>

namespace vorrel::view {

bool IsLoopback(const std::string& address) {
    if (address == "localhost") return true;
    unsigned char bytes[16];
    if (inet_pton(AF_INET, address.c_str(), bytes) == 1) return bytes[0] == 127;
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) return false;
    static const unsigned char kOne[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(bytes, kOne, 16) == 0 || (std::memcmp(bytes, kMapped, 12) == 0 && bytes[12] == 127);
}

}  // namespace vorrel::view
