// The numbers of the host's choices written as text: "1,2.5,-3".
#ifndef VORREL_DRIVER_COMMA_NUMBERS_H
#define VORREL_DRIVER_COMMA_NUMBERS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorrel {

// Exactly count finite numbers parted by commas, no spaces; nothing otherwise.
std::optional<std::vector<double>> CommaNumbers(const std::string& text, std::size_t count);

}  // namespace vorrel

#endif
