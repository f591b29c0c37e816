// Reading numbers from mesh text: numbers beyond a double's range round to an infinity
// or a zero of their sign, whichever way they are written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "case_name.h"
#include "number_text.h"

namespace {

using vorrel::mesh::ParseDouble;

// One row: the text to parse and the limit it has to become. The sign of `expected` counts even
// for zero, so negative tiny rows need `-0.0`; writing `0.0` there would fail the sign check.
struct OutOfRangeCase {
    const char* name;
    std::string text;
    double expected;  // an infinity or a signed zero
};

const double kInf = std::numeric_limits<double>::infinity();

class OutOfRange : public ::testing::TestWithParam<OutOfRangeCase> {};

// Out-of-range text still has to yield a value, and the assertion guards the dereferences after
// it.
TEST_P(OutOfRange, RoundsToTheNearestEnd) {
    const OutOfRangeCase& c = GetParam();
    const std::optional<double> value = ParseDouble(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.expected);
    // `-0.0 == 0.0` is true, so the equality above cannot tell the zeros apart; the sign bit does.
    EXPECT_EQ(std::signbit(*value), std::signbit(c.expected));
}

// The exponent's sign alone does not decide the end: 400 zeros then `1e5` is 1e-401 times 1e5, or
// 1e-396, still zero, while 1e400 with `e-5` is 1e395, still infinite.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OutOfRange,
    ::testing::Values(OutOfRangeCase{"huge_exponent", "1e400", kInf},
                      OutOfRangeCase{"negative_huge", "-2.5e999", -kInf},
                      OutOfRangeCase{"tiny_exponent", "1e-400", 0.0},
                      OutOfRangeCase{"negative_tiny", "-3e-999", -0.0},
                      OutOfRangeCase{"tiny_without_exponent", "0." + std::string(400, '0') + "1", 0.0},
                      OutOfRangeCase{"negative_tiny_without_exponent", "-0." + std::string(400, '0') + "7", -0.0},
                      OutOfRangeCase{"huge_without_exponent", "1" + std::string(400, '0'), kInf},
                      OutOfRangeCase{"tiny_mantissa_positive_exponent", "0." + std::string(400, '0') + "1e5", 0.0},
                      OutOfRangeCase{"huge_mantissa_negative_exponent", "1" + std::string(400, '0') + "e-5", kInf},
                      OutOfRangeCase{"exponent_beyond_64_bits", "1e-99999999999999999999999", 0.0},
                      OutOfRangeCase{"plus_sign", "+1e400", kInf}),
    vorrel_test::CaseName());

}  // namespace
