// Whether two values, or two pages, are the same to the last bit: what may be shared
// between objects alike without any of them seeing a difference.
#ifndef SICPPSDK_SAME_VALUES_H
#define SICPPSDK_SAME_VALUES_H

#include "records.h"
#include "xsi_value.h"

namespace sdk {

// Same type and same value; numbers compared by their bits, so that 0 and -0 differ.
bool SameValue(const XSI::CValue& a, const XSI::CValue& b);
bool SameValues(const XSI::CValueArray& a, const XSI::CValueArray& b);
bool SamePage(const Page& a, const Page& b);

}  // namespace sdk

#endif
