// CommandObj: a registered command and its declared arguments.
#ifndef SICPPSDK_COMMAND_OBJECT_H
#define SICPPSDK_COMMAND_OBJECT_H

#include <string>
#include <vector>

#include "records.h"
#include "sdk_object.h"

namespace sdk {

// A record of one command: the constructor sets only the two names, and whoever registers the
// command fills in the rest through the public fields.
class CommandObj : public SdkObject {
public:
    CommandObj(HostState* host, std::wstring in_name, std::wstring in_scriptName)
        : SdkObject(host), name(std::move(in_name)), scriptName(std::move(in_scriptName)) {}
    XSI::siClassID ClassID() const override { return XSI::siCommandID; }
    // Also answers to the general object class, so a test for either ID accepts a command.
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siCommandID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"Command"; }
    XSI::CString Name() const override { return name.c_str(); }
    XSI::CString Type() const override { return L"Command"; }

    // Name() reports only the first; scriptName has to be read from the field.
    std::wstring name, scriptName;
    bool returnValue = false;
    std::vector<CommandArgument> arguments;
};

}  // namespace sdk

#endif
