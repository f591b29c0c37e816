// Numbers in text files: locale-independent, correctly rounded reading, and the
// shortest text that reads back to the same value.
#ifndef VORREL_MESH_NUMBER_TEXT_H
#define VORREL_MESH_NUMBER_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorrel::mesh {

// The whole token as a double ("+1.5", "1e3", "nan", "inf" included); nullopt when
// it is not a number.
std::optional<double> ParseDouble(std::string_view token);
// The whole token as a signed integer; nullopt when it is not one or overflows.
std::optional<std::int64_t> ParseInteger(std::string_view token);

std::string ShortestText(double value);
// The same text written into buffer, which has room for kShortestTextRoom bytes; its length.
constexpr std::size_t kShortestTextRoom = 32;
std::size_t ShortestTextInto(double value, char* buffer);
std::size_t ShortestTextInto(float value, char* buffer);
std::string ShortestText(float value);

}  // namespace vorrel::mesh

#endif
