// Operator, PortGroup and CustomOperator.
#include "boundary.h"
#include "operator_factory.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "text.h"
#include "xsi_operator.h"

namespace XSI {

using sdk::As;
using sdk::OperatorObj;

namespace {

// A port's target: an object given for a primitive port stands for its active primitive.
CRef PortTarget(const CRef& target, sdk::Port::Kind kind) {
    // An input port may read from whatever it is given, so the target passes through unchanged,
    // even when it is a scene object.
    if (kind == sdk::Port::Input) return target;
    // For the other kinds a scene object is swapped for its primitive. An object without one gives
    // an empty reference, which AddPort turns down.
    if (const sdk::SceneObj* object = As<sdk::SceneObj>(target))
        return object->primitive ? object->primitive.ref() : CRef();
    // Apart from scene objects, only a primitive can be written to; other targets become an empty
    // reference.
    return As<sdk::PrimitiveObj>(target) ? target : CRef();
}

// Does the work for the three public port methods, which differ only in the kind they pass. Ports
// can be added only until the operator is connected, and a refused call returns an empty reference
// with the operator unchanged.
CRef AddPort(const CRef& op_ref, sdk::Port::Kind kind, const CRef& in_target, const CString& in_name,
             long in_group, long in_index, long in_flags) {
    OperatorObj* op = As<OperatorObj>(op_ref);
    if (!op || op->connected) return CRef();
    const CRef target = PortTarget(in_target, kind);
    if (!target.IsValid()) return CRef();
    return sdk::Guarded(CRef(), [&]() -> CRef {
        // A negative group means the first group. It is created on demand with a minimum and
        // maximum of 1, so simple operators need no AddPortGroup call. If groups exist already,
        // the port joins group 0.
        if (in_group < 0) {
            if (op->groups.empty()) op->groups.push_back(sdk::PortGroup{L"Group_0", 1, 1, L"", L"", 0});
            in_group = 0;
        }
        // This test comes after the default is chosen, so it covers both cases: with 2 groups,
        // indices 0 and 1 pass and 2 is refused.
        if (static_cast<std::size_t>(in_group) >= op->groups.size()) return CRef();
        std::wstring name = sdk::ToWstring(in_name);
        // An unnamed port takes the text of the resolved target, so an output port given a scene
        // object is named after its primitive.
        if (name.empty()) name = sdk::ToWstring(target.GetAsText());
        op->ports.push_back(sdk::Port{kind, name, in_group, in_index, in_flags, target});
        return sdk::Make<sdk::PortObj>(op->Host(), op, name).ref();
    });
}

}  // namespace

Operator::Operator() = default;
Operator::Operator(const CRef& in_ref) { Bind(in_ref, siOperatorID); }
Operator& Operator::operator=(const CRef& in_ref) {
    Bind(in_ref, siOperatorID);
    return *this;
}

CStatus Operator::Connect(siConstructionMode in_mode) {
    OperatorObj* op = As<OperatorObj>(m_ref);
    if (!op) return CStatus::InvalidArgument;
    // The mode is stored before connecting because ConnectOperator receives nothing but the
    // operator. It stays set even if the connection then fails.
    op->constructionMode = in_mode;
    return sdk::Guarded([&]() -> CStatus {
        return sdk::ConnectOperator(*op);
    });
}

bool Operator::IsConnected() const {
    const OperatorObj* op = As<OperatorObj>(m_ref);
    return op && op->connected;
}

PortGroup::PortGroup() = default;
PortGroup::PortGroup(const CRef& in_ref) { Bind(in_ref, siPortGroupID); }
PortGroup& PortGroup::operator=(const CRef& in_ref) {
    Bind(in_ref, siPortGroupID);
    return *this;
}

// Unbound gives -1, because 0 is the index of a real group.
long PortGroup::GetIndex() const {
    const sdk::PortGroupObj* g = As<sdk::PortGroupObj>(m_ref);
    return g ? g->Index() : -1;
}

CustomOperator::CustomOperator() = default;
CustomOperator::CustomOperator(const CRef& in_ref) { Bind(in_ref, siCustomOperatorID); }
CustomOperator& CustomOperator::operator=(const CRef& in_ref) {
    Bind(in_ref, siCustomOperatorID);
    return *this;
}

// Equal limits and a minimum of 0 are allowed: 0 to 1 describes an optional pick, while 2 to 1 is
// refused. Like ports, groups must be added before Connect.
CRef CustomOperator::AddPortGroup(const CString& in_name, long in_min, long in_max, const CString& in_filter,
                                  const CString& in_pickMessage, long in_flags) {
    OperatorObj* op = As<OperatorObj>(m_ref);
    if (!op || op->connected || in_min < 0 || in_max < in_min) return CRef();
    return sdk::Guarded(CRef(), [&]() -> CRef {
        // The index is the group count before the push, so the first group gets 0. If an ungrouped
        // port has already created Group_0, the next group gets 1. The index from the returned
        // object is the one to pass when adding ports.
        const long index = static_cast<long>(op->groups.size());
        op->groups.push_back(sdk::PortGroup{sdk::ToWstring(in_name), in_min, in_max, sdk::ToWstring(in_filter),
                                            sdk::ToWstring(in_pickMessage), in_flags});
        return sdk::Make<sdk::PortGroupObj>(op->Host(), op, sdk::ToWstring(in_name), index).ref();
    });
}

CRef CustomOperator::AddIOPort(const CRef& in_target, const CString& in_name, long in_groupIndex, long in_index,
                                 long in_flags) {
    return AddPort(m_ref, sdk::Port::InputOutput, in_target, in_name, in_groupIndex, in_index, in_flags);
}

CRef CustomOperator::AddInputPort(const CRef& in_target, const CString& in_name, long in_groupIndex, long in_index,
                                 long in_flags) {
    return AddPort(m_ref, sdk::Port::Input, in_target, in_name, in_groupIndex, in_index, in_flags);
}

CRef CustomOperator::AddOutputPort(const CRef& in_target, const CString& in_name, long in_groupIndex, long in_index,
                                 long in_flags) {
    return AddPort(m_ref, sdk::Port::Output, in_target, in_name, in_groupIndex, in_index, in_flags);
}

// The flag is written as an ordinary parameter value, so the status is that of the parameter
// write.
CStatus CustomOperator::PutAlwaysEvaluate(bool in_always) { return PutParameterValue(L"alwaysevaluate", in_always); }

bool CustomOperator::GetAlwaysEvaluate() const {
    const OperatorObj* op = As<OperatorObj>(m_ref);
    return op && op->AlwaysEvaluate();
}

}  // namespace XSI
