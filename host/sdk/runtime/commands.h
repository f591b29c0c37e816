// Running commands: registered ones through their callbacks, and the host's built-ins.
#ifndef SICPPSDK_COMMANDS_H
#define SICPPSDK_COMMANDS_H

#include <string>
#include <vector>

#include "value_refs.h"
#include "xsi_value.h"

namespace sdk {

class HostState;

// Runs a command by name and records it (name, arguments as passed, status) in the
// journal. NotFound, with io_return emptied, for a name that is neither registered nor
// built in.
XSI::CStatus ExecuteCommand(HostState* host, const std::wstring& name, XSI::CValueArray& args, XSI::CValue& io_return);

using BuiltinCommand = XSI::CStatus (*)(HostState* host, XSI::CValueArray& args, XSI::CValue& io_return);
// The built-in command of that name, or null.
BuiltinCommand FindBuiltin(const std::wstring& name);

}  // namespace sdk

#endif
