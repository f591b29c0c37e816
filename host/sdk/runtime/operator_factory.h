// Making operators of registered types, and wiring them.
#ifndef SICPPSDK_OPERATOR_FACTORY_H
#define SICPPSDK_OPERATOR_FACTORY_H

#include <string>

#include "operator_object.h"

namespace sdk {

// A new operator of a registered type, after its _Define; null (with an error recorded)
// for a type nobody registered.
Counted<OperatorObj> CreateOperator(HostState* host, const std::wstring& type);
// Puts the operator on top of its output primitive's stack. Fails when a port group
// lacks its minimum of ports or there is no output.
XSI::CStatus ConnectOperator(OperatorObj& op);

}  // namespace sdk

#endif
