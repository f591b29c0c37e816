#include "output_pattern.h"

#include <string>

namespace vorrel {

std::filesystem::path OutputForFrame(const std::filesystem::path& pattern, long long frame) {
    std::string name = pattern.filename().string();
    const std::size_t first = name.find('#');
    if (first == std::string::npos) return pattern;
    const std::size_t end = name.find_first_not_of('#', first);
    const std::size_t width = (end == std::string::npos ? name.size() : end) - first;
    std::string digits = std::to_string(frame < 0 ? -frame : frame);
    const std::size_t sign = frame < 0 ? 1 : 0;
    if (digits.size() + sign < width) digits.insert(0, width - digits.size() - sign, '0');
    if (frame < 0) digits.insert(0, 1, '-');
    name.replace(first, width, digits);
    std::filesystem::path result = pattern;
    result.replace_filename(name);
    return result;
}

}  // namespace vorrel
