// Command and ArgumentArray.
#include "boundary.h"
#include "command_object.h"
#include "text.h"
#include "xsi_command.h"

namespace XSI {

using sdk::As;
using sdk::CommandObj;

// Lets a plug-in declare a command's arguments and whether it returns a value. ArgumentArray has
// no list of its own: it is bound to the command and works on that object's arguments. Copies, and
// the array from Command::GetArguments, therefore all change the same command. An empty wrapper
// reads as zero or false and refuses changes with InvalidArgument.
ArgumentArray::ArgumentArray() = default;
ArgumentArray::ArgumentArray(const CRef& in_command) { Bind(in_command, siCommandID); }
ArgumentArray& ArgumentArray::operator=(const CRef& in_command) {
    Bind(in_command, siCommandID);
    return *this;
}

long ArgumentArray::GetCount() const {
    const CommandObj* c = As<CommandObj>(m_ref);
    return c ? static_cast<long>(c->arguments.size()) : 0;
}

// Arguments keep the order in which they are added. Names must not be empty, but repeated ones are
// not checked for.
CStatus ArgumentArray::Add(const CString& in_name, const CValue& in_default) {
    CommandObj* c = As<CommandObj>(m_ref);
    if (!c || in_name.IsEmpty()) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        c->arguments.push_back(sdk::CommandArgument{sdk::ToWstring(in_name), L"", in_default});
        return CStatus::OK;
    });
}

CStatus ArgumentArray::AddWithHandler(const CString& in_name, const CString& in_handler, const CString& in_default) {
    CommandObj* c = As<CommandObj>(m_ref);
    // "Collection" is the one handler accepted, compared exactly; any other name adds nothing.
    if (!c || in_name.IsEmpty() || in_handler != L"Collection") return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        // An empty default is stored as an empty value, not as an empty string, so it reads as no
        // default at all.
        const CValue def = in_default.IsEmpty() ? CValue() : CValue(in_default);
        c->arguments.push_back(sdk::CommandArgument{sdk::ToWstring(in_name), sdk::ToWstring(in_handler), def});
        return CStatus::OK;
    });
}

Command::Command() = default;
Command::Command(const CRef& in_ref) { Bind(in_ref, siCommandID); }
Command& Command::operator=(const CRef& in_ref) {
    Bind(in_ref, siCommandID);
    return *this;
}

CStatus Command::EnableReturnValue(bool in_enable) {
    CommandObj* c = As<CommandObj>(m_ref);
    if (!c) return CStatus::InvalidArgument;
    c->returnValue = in_enable;
    return CStatus::OK;
}

bool Command::IsReturnValueEnabled() const {
    const CommandObj* c = As<CommandObj>(m_ref);
    return c && c->returnValue;
}

// The array shares this command's reference; an empty command gives an empty array wrapper.
ArgumentArray Command::GetArguments() const { return ArgumentArray(m_ref); }

}  // namespace XSI
