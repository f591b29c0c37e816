// What the tests of a stand-in host and of a plug-in reach beyond a tool's needs:
// callbacks given directly, and what a real host would check of a plug-in's calls.
// Part of every standin::Host.
#ifndef STANDIN_TEST_HOOKS_H
#define STANDIN_TEST_HOOKS_H

#include <string>
#include <vector>

#include "records.h"
#include "xsi.h"

namespace sdk {
class HostState;
}

namespace standin {

// How a plug-in wired an operator, as it gave it: what a real host checks when it
// connects the operator and evaluates it.
using PortGroupRecord = sdk::PortGroup;
using PortRecord = sdk::Port;

struct OperatorWiring {
    bool connected = false;
    long constructionMode = XSI::siConstructionModeDefault;  // that of the last Connect call
    std::vector<PortGroupRecord> groups;
    std::vector<PortRecord> ports;
};

class SICPPSDK_API TestHooks {
public:
    // Callbacks not from a library (tests of the host itself): found by exact name
    // before the loaded libraries are searched.
    void RegisterCallback(const std::wstring& name, sdk::Callback callback);
    // Registers items as a registrar would, for callbacks given by RegisterCallback.
    void RegisterItem(const sdk::RegisteredItem& item);
    // Number of _Update calls made so far (to see caching).
    long UpdateCount() const;
    // An operator's groups and ports as its plug-in added them; empty for anything else.
    OperatorWiring Wiring(const XSI::CRef& op) const;
    // The type of the value last put into a parameter, as given (siEmpty if none was).
    XSI::CValue::DataType GivenValueType(const XSI::Parameter& parameter) const;
    // Whether a property was added as a branch property; false for anything else.
    bool AddedAsBranch(const XSI::CRef& property) const;

protected:
    TestHooks() = default;
    ~TestHooks() = default;

private:
    sdk::HostState& Model() const;
};

}  // namespace standin

#endif
