// Operators of registered types and their connection.
#include "operator_factory.h"

#include "context_object.h"
#include "host_state.h"
#include "plugin_calls.h"
#include "primitive_object.h"

namespace sdk {

// Makes an operator of a registered type and lets the plug-in's _Define fill it, then as a
// separate step puts it on a primitive's stack. A missing _Define is accepted and a failing one is
// only recorded, so the operator is returned either way. ConnectOperator makes all its checks
// before it changes anything, so a refused operator is left as it was.
Counted<OperatorObj> CreateOperator(HostState* host, const std::wstring& type) {
    if (!host->registry.FindItem(type, sdk::RegisteredItem::Operator)) {
        host->recorder.Error(L"CreateObject: no operator type named \"" + type + L"\" is registered");
        return Counted<OperatorObj>();
    }
    Counted<OperatorObj> op = Make<OperatorObj>(host, type);
    Counted<ContextObj> context = Make<ContextObj>(host, op.ref());
    bool found = false;
    const XSI::CStatus status = CallPlugin(*host, type, L"Define", context.ref(), &found);
    if (found && status != XSI::CStatus::OK) host->recorder.Error(type + L"_Define failed");
    return op;
}

XSI::CStatus ConnectOperator(OperatorObj& op) {
    if (op.connected) return XSI::CStatus::Fail;
    for (std::size_t g = 0; g < op.groups.size(); ++g) {
        long count = 0;
        for (const Port& p : op.ports)
            if (p.group == static_cast<long>(g)) ++count;
        // A group with min 2 and a single port counts 1 and is refused.
        if (count < op.groups[g].min) return XSI::CStatus::Fail;
    }
    PrimitiveObj* target = OutputPrimitive(op);
    if (!target || target->refusesOperators) return XSI::CStatus::Fail;
    target->stack.push_back(Counted<OperatorObj>(&op));
    op.stackOwner = target;
    op.connected = true;
    // Results cached before the operator joined the stack are dropped.
    op.cache = EvaluationCache();
    return XSI::CStatus::OK;
}

}  // namespace sdk
