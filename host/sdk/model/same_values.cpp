// Bit-for-bit comparison of values and pages.
#include "same_values.h"

#include <cstring>

namespace sdk {

// Decides whether values or pages match to the last bit, going down from a page to its items,
// their choices and attributes, and from an array to its elements, which may be arrays themselves.
// Types must agree before values are looked at, and the first difference ends the comparison.
// Order counts, so the same attributes in another sequence make two pages differ.
bool SameValue(const XSI::CValue& a, const XSI::CValue& b) {
    if (a.GetType() != b.GetType()) return false;
    switch (a.GetType()) {
        case XSI::CValue::siFloat: {
            const float x = a, y = b;
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case XSI::CValue::siDouble: {
            const double x = a, y = b;
            // Comparing bytes also lets a NaN match one with the same bits, which == would deny.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case XSI::CValue::siArray:
            return SameValues(static_cast<XSI::CValueArray>(a), static_cast<XSI::CValueArray>(b));
        default:
            return a == b;
    }
}

bool SameValues(const XSI::CValueArray& a, const XSI::CValueArray& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (long i = 0; i < a.GetCount(); ++i)
        if (!SameValue(a[i], b[i])) return false;
    return true;
}

bool SamePage(const Page& a, const Page& b) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const PageItem& x = a.items[i];
        const PageItem& y = b.items[i];
        // The attribute counts are compared here so that the loop below can index both lists.
        if (x.kind != y.kind || x.name != y.name || x.label != y.label || x.controlType != y.controlType ||
            !SameValues(x.choices, y.choices) || x.border != y.border || x.width != y.width ||
            x.height != y.height || x.attributes.size() != y.attributes.size())
            return false;
        for (std::size_t k = 0; k < x.attributes.size(); ++k)
            if (x.attributes[k].first != y.attributes[k].first || !SameValue(x.attributes[k].second, y.attributes[k].second))
                return false;
    }
    return true;
}

}  // namespace sdk
