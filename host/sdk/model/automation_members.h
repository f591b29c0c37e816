// A table of automation members: each one's name, the numbers of arguments it takes and
// the function that answers it, looked up by name.
#ifndef SICPPSDK_AUTOMATION_MEMBERS_H
#define SICPPSDK_AUTOMATION_MEMBERS_H

#include <cstddef>

#include "xsi_value.h"

namespace sdk {

template <class Object>
struct AutomationMember {
    const wchar_t* name;
    long minArgs, maxArgs;
    XSI::CStatus (*answer)(Object& object, const XSI::CValueArray& args, XSI::CValue& out);

    // InvalidArgument, out untouched, for a wrong number of arguments.
    XSI::CStatus Answer(Object& object, const XSI::CValueArray& args, XSI::CValue& out) const {
        if (args.GetCount() < minArgs || args.GetCount() > maxArgs) return XSI::CStatus::InvalidArgument;
        return answer(object, args, out);
    }
};

// The table's member of that name, or null.
template <class Object, std::size_t N>
const AutomationMember<Object>* FindMember(const AutomationMember<Object> (&table)[N], const XSI::CString& name) {
    for (const AutomationMember<Object>& m : table)
        if (name == m.name) return &m;
    return nullptr;
}

}  // namespace sdk

#endif
