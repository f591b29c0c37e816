// eq on host vectors: every one of the three components must pass the tolerant test.
#include "tq_functions.h"

#include <gtest/gtest.h>

namespace {

using XSI::MATH::CVector3;

// Compares vector pairs in both argument orders. One row is just within the tolerance everywhere;
// each other row moves a single component, so ignoring any component fails.
TEST(EqOnHostVectors, EachComponentAloneDecides) {
    struct Case {
        const char* name;
        CVector3 a, b;
        bool equal;
    };
    // A difference of 0.0000099 still counts as equal, while 0.00001 does not.
    const Case cases[] = {
        {"all within the tolerance", CVector3(1, -2, 3), CVector3(1.0000099, -2.0000099, 2.9999901), true},
        {"x apart", CVector3(1, -2, 3), CVector3(1.00001, -2, 3), false},
        {"y apart", CVector3(1, -2, 3), CVector3(1, -2.00001, 3), false},
        {"z apart", CVector3(1, -2, 3), CVector3(1, -2, 3.00001), false},
        {"y apart the other way", CVector3(1, -1.99999, 3), CVector3(1, -2, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVector3 a = c.a, b = c.b;
        EXPECT_EQ(tq_xsi::eq(a, b), c.equal);
        // Swapping flips the difference's sign.
        EXPECT_EQ(tq_xsi::eq(b, a), c.equal);
    }
}

}  // namespace
