// The stand-in host's test hooks.
#include "test_hooks.h"

#include "host_state.h"
#include "operator_object.h"
#include "parameter_object.h"
#include "plugin_calls.h"
#include "property_object.h"
#include "standin.h"

namespace standin {

// The downcast is valid only while this object is the TestHooks base of a Host; the protected
// constructor and destructor keep outside code from creating a bare one.
sdk::HostState& TestHooks::Model() const { return static_cast<const Host&>(*this).Model(); }

// Giving a name again replaces its earlier callback.
void TestHooks::RegisterCallback(const std::wstring& name, sdk::Callback callback) { Model().registry.testCallbacks[name] = callback; }

void TestHooks::RegisterItem(const sdk::RegisteredItem& item) { sdk::RegisterItem(Model(), item); }

long TestHooks::UpdateCount() const { return Model().recorder.updates; }

OperatorWiring TestHooks::Wiring(const XSI::CRef& op) const {
    OperatorWiring wiring;
    const sdk::OperatorObj* o = sdk::As<sdk::OperatorObj>(op);
    // A non-operator yields the defaults, so it looks the same as an operator that was never
    // connected or given ports.
    if (!o) return wiring;
    wiring.connected = o->connected;
    wiring.constructionMode = o->constructionMode;
    // Groups and ports are copied, so the result is a snapshot that later wiring calls leave
    // unchanged.
    wiring.groups = o->groups;
    wiring.ports = o->ports;
    return wiring;
}

XSI::CValue::DataType TestHooks::GivenValueType(const XSI::Parameter& parameter) const {
    const sdk::ParameterObj* p = sdk::As<sdk::ParameterObj>(parameter.GetRef());
    // A reference to something other than a parameter gives siEmpty too.
    return p ? p->GivenType() : XSI::CValue::siEmpty;
}

bool TestHooks::AddedAsBranch(const XSI::CRef& property) const {
    const sdk::PropertyObj* p = sdk::As<sdk::PropertyObj>(property);
    return p && p->branch;
}

}  // namespace standin
