// The references that a command argument or an automation argument names.
#ifndef SICPPSDK_VALUE_REFS_H
#define SICPPSDK_VALUE_REFS_H

#include <vector>

#include "xsi_value.h"

namespace sdk {

// The references a value names: a reference, a reference array, a value array of them,
// or comma-separated full names.
std::vector<XSI::CRef> RefsOf(const XSI::CValue& value);

}  // namespace sdk

#endif
