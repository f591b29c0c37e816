/*
 * Splits the text at commas and reads each field with strtod, giving up at the first field that is
 * not wholly a finite number. The count is compared only after the last field.
 */
#include "comma_numbers.h"

#include <cmath>
#include <cstdlib>

namespace vorrel {

std::optional<std::vector<double>> CommaNumbers(const std::string& text, std::size_t count) {
    std::vector<double> numbers;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string field = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        // An empty field needs its own test, for strtod then leaves end at the start, which is
        // also the field's end. "2x" fails the end test; "inf", "nan" and an overflowing "1e999"
        // fail isfinite.
        if (field.empty() || end != field.c_str() + field.size() || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
        if (comma == std::string::npos) break;
        // After a closing comma this equals text.size(), where substr still gives an empty field,
        // so "1," is refused.
        at = comma + 1;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

}  // namespace vorrel
