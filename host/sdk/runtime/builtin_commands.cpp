// The host's own commands, each with the least behaviour that makes it observable.
#include <algorithm>
#include <cwctype>

#include "commands.h"
#include "evaluation.h"
#include "host_state.h"
#include "operator_factory.h"
#include "pages.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "shapes.h"
#include "text.h"

namespace sdk {

namespace {

using XSI::CStatus;
using XSI::CValue;
using XSI::CValueArray;

CValue Arg(const CValueArray& args, long i) { return i < args.GetCount() ? args[i] : CValue(); }

XSI::CRefArray ToRefArray(const std::vector<XSI::CRef>& refs) {
    XSI::CRefArray out;
    for (const XSI::CRef& r : refs) out.Add(r);
    return out;
}

// InspectObj(objects, keywords, title, mode, flag): builds the page of every property or
// operator named and keeps the list for the tools.
CStatus InspectObj(HostState* host, CValueArray& args, CValue&) {
    std::vector<XSI::CRef> pages;
    for (const XSI::CRef& r : RefsOf(Arg(args, 0)))
        if (r.IsA(XSI::siPropertyID) || r.IsA(XSI::siOperatorID)) {
            BuildPage(host, r);
            pages.push_back(r);
        }
    if (pages.empty()) return CStatus::InvalidArgument;
    host->recorder.inspected.push_back(pages);
    return CStatus::OK;
}

// GetMarking: the marked parameters' names, as a value array of strings.
CStatus GetMarking(HostState* host, CValueArray&, CValue& out) {
    CValueArray names;
    for (const std::wstring& m : host->scene.marking) names.Add(CValue(ToCString(m)));
    out = CValue(names);
    return CStatus::OK;
}

// SIMakeLocal(properties, propagation): gives each shared property named its own copy.
CStatus SIMakeLocal(HostState*, CValueArray& args, CValue& out) {
    std::vector<XSI::CRef> made;
    for (const XSI::CRef& r : RefsOf(Arg(args, 0)))
        if (PropertyObj* p = As<PropertyObj>(r)) {
            p->MakeLocal();
            made.push_back(r);
        }
    if (made.empty()) return CStatus::InvalidArgument;
    out = CValue(ToRefArray(made));
    return CStatus::OK;
}

void RemoveFromSelection(HostState* host, const XSI::CRef& r) {
    std::vector<XSI::CRef>& selection = host->scene.selection;
    selection.erase(std::remove(selection.begin(), selection.end(), r), selection.end());
}

// DeleteObj(objects): removes objects (with everything below them), custom properties and
// operators.
CStatus DeleteObj(HostState* host, CValueArray& args, CValue&) {
    bool any = false;
    for (const XSI::CRef& r : RefsOf(Arg(args, 0))) {
        if (SceneObj* o = As<SceneObj>(r)) {
            SceneObj* parent = o->ParentObject();
            if (!parent) continue;
            RemoveFromSelection(host, r);
            UnnameTree(*o);
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), Counted<SceneObj>(o)), siblings.end());
            o->DetachTree();
            any = true;
        } else if (PropertyObj* p = As<PropertyObj>(r)) {
            SceneObj* owner = dynamic_cast<SceneObj*>(p->Owner());
            if (!owner || !r.IsA(XSI::siCustomPropertyID)) continue;
            auto& props = owner->properties;
            props.erase(std::remove(props.begin(), props.end(), Counted<PropertyObj>(p)), props.end());
            p->Detach();
            any = true;
        } else if (OperatorObj* op = As<OperatorObj>(r)) {
            if (PrimitiveObj* prim = StackOwner(*op)) {
                prim->stack.erase(std::remove(prim->stack.begin(), prim->stack.end(), Counted<OperatorObj>(op)),
                                  prim->stack.end());
            }
            op->Disconnect();
            any = true;
        }
    }
    return any ? CStatus::OK : CStatus::InvalidArgument;
}

// FreezeObj(objects): makes the evaluated geometry the base and removes the operators.
CStatus FreezeObj(HostState* host, CValueArray& args, CValue&) {
    bool any = false;
    for (const XSI::CRef& r : RefsOf(Arg(args, 0))) {
        SceneObj* o = As<SceneObj>(r);
        if (!o || !o->primitive) continue;
        PrimitiveObj& prim = *o->primitive;
        const GeometryData frozen = *Evaluate(prim, host->clock.CurrentFrame());
        *prim.Base() = frozen;
        std::vector<Counted<OperatorObj>> ops;
        ops.swap(prim.stack);
        for (Counted<OperatorObj>& op : ops) op->Disconnect();
        prim.BaseChanged();
        any = true;
    }
    return any ? CStatus::OK : CStatus::InvalidArgument;
}

// The operator named by text: a full name, or a name on the object's stack.
OperatorObj* FindStackOperator(const CValue& object, const CValue& text) {
    for (const XSI::CRef& r : RefsOf(text))
        if (OperatorObj* op = As<OperatorObj>(r)) return op;
    for (const XSI::CRef& r : RefsOf(object)) {
        const SceneObj* o = As<SceneObj>(r);
        if (!o || !o->primitive) continue;
        for (const Counted<OperatorObj>& op : o->primitive->stack)
            if (op->Name() == text.GetAsText()) return op.get();
    }
    return nullptr;
}

CStatus MoveOperator(CValueArray& args, bool before) {
    OperatorObj* op = FindStackOperator(Arg(args, 0), Arg(args, 1));
    OperatorObj* other = FindStackOperator(Arg(args, 0), Arg(args, 2));
    if (!op || !other || op == other || !op->stackOwner || op->stackOwner != other->stackOwner)
        return CStatus::InvalidArgument;
    auto& stack = StackOwner(*op)->stack;
    const Counted<OperatorObj> moving(op);
    stack.erase(std::remove(stack.begin(), stack.end(), moving), stack.end());
    auto at = std::find(stack.begin(), stack.end(), Counted<OperatorObj>(other));
    stack.insert(before ? at : at + 1, moving);
    for (Counted<OperatorObj>& o : stack) o->cache = EvaluationCache();
    return CStatus::OK;
}

// MoveOperatorBefore(object, operator, other): the operator is evaluated just before other.
CStatus MoveOperatorBefore(HostState*, CValueArray& args, CValue&) { return MoveOperator(args, true); }
// MoveOperatorAfter(object, operator, other): the operator is evaluated just after other.
CStatus MoveOperatorAfter(HostState*, CValueArray& args, CValue&) { return MoveOperator(args, false); }

bool Matches(const std::wstring& pattern, const std::wstring& text) {
    if (pattern.empty()) return true;
    const std::wstring::size_type star = pattern.find(L'*');
    if (star == std::wstring::npos) return pattern == text;
    const std::wstring head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    if (text.compare(0, head.size(), head) != 0) return false;
    for (std::wstring::size_type at = head.size(); at <= text.size(); ++at)
        if (Matches(tail, text.substr(at))) return true;
    return false;
}

void FindIn(const SceneObj& node, const std::wstring& name, const std::wstring& type, XSI::CRefArray& out) {
    for (const Counted<SceneObj>& c : node.children) {
        if (Matches(name, c->NameText()) && (type.empty() || type == L"*" || ToWstring(c->Type()) == type ||
                                             ToWstring(c->ClassIDName()) == type))
            out.Add(c.ref());
        FindIn(*c, name, type, out);
    }
}

// FindObjects(name pattern, type): the scene objects whose name matches ("*" any run of
// characters) and whose type or class name is type (empty: any).
CStatus FindObjects(HostState* host, CValueArray& args, CValue& out) {
    XSI::CRefArray found;
    FindIn(*host->scene.root, ToWstring(Arg(args, 0).GetAsText()), ToWstring(Arg(args, 1).GetAsText()), found);
    out = CValue(found);
    return CStatus::OK;
}

// PickElement(filter, left message, middle message, ...): picks the first selected item
// with the left button; (0, 0, nothing) when nothing is selected.
CStatus PickElement(HostState* host, CValueArray&, CValue& out) {
    CValueArray result;
    const bool picked = !host->scene.selection.empty();
    result.Add(CValue(picked ? 1L : 0L));
    result.Add(CValue(0L));
    result.Add(CValue(picked ? host->scene.selection.front() : XSI::CRef()));
    out = CValue(result);
    return CStatus::OK;
}

// SelectObj(objects, mode, check branch): replaces the selection; nothing named clears it.
CStatus SelectObj(HostState* host, CValueArray& args, CValue&) {
    host->scene.selection = RefsOf(Arg(args, 0));
    return CStatus::OK;
}

// ApplyOp(operator type, connections, ...): one operator of the registered type on each
// object named, connected through one IO port; returns the operators.
CStatus ApplyOp(HostState* host, CValueArray& args, CValue& out) {
    const std::wstring type = ToWstring(Arg(args, 0).GetAsText());
    if (!host->registry.FindItem(type, sdk::RegisteredItem::Operator)) return CStatus::NotFound;
    XSI::CRefArray made;
    for (const XSI::CRef& r : RefsOf(Arg(args, 1))) {
        const SceneObj* o = As<SceneObj>(r);
        if (!o || !o->primitive) continue;
        Counted<OperatorObj> op = CreateOperator(host, type);
        if (!op) continue;
        if (op->groups.empty()) op->groups.push_back(PortGroup{L"Group_0", 1, 1, L"", L"", 0});
        op->ports.push_back(Port{Port::InputOutput, L"Primitive", 0, -1, 0, o->primitive.ref()});
        if (ConnectOperator(*op).Succeeded()) made.Add(op.ref());
    }
    out = CValue(made);
    return made.GetCount() > 0 ? CStatus::OK : CStatus::InvalidArgument;
}

// CreatePrim(shape, geometry type, name, parent): "Text" or a "Grid", "Cube", "Sphere" of
// "NurbsCurve", "MeshSurface" or "NurbsSurface" kind; returns the new object.
CStatus CreatePrim(HostState* host, CValueArray& args, CValue& out) {
    const std::wstring shape = ToWstring(Arg(args, 0).GetAsText()), kind = ToWstring(Arg(args, 1).GetAsText());
    GeometryData g;
    std::wstring type;
    if (shape == L"Text" && kind == L"NurbsCurve") g = TextCurves(), type = L"crvlist";
    else if (shape == L"Grid" && kind == L"MeshSurface") g = GridMesh(4, 8.0), type = L"polymsh";
    else if (shape == L"Cube" && kind == L"MeshSurface") g = CubeMesh(8.0), type = L"polymsh";
    else if (shape == L"Sphere" && kind == L"MeshSurface") g = SphereMesh(4.0, 8, 16), type = L"polymsh";
    else if (shape == L"Grid" && kind == L"NurbsSurface") g = GridSurface(4, 8.0), type = L"surfmsh";
    else return CStatus::InvalidArgument;
    std::wstring name = ToWstring(Arg(args, 2).GetAsText());
    if (name.empty()) {
        name = shape;
        name[0] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(name[0])));
    }
    SceneObj* parent = nullptr;
    for (const XSI::CRef& r : RefsOf(Arg(args, 3)))
        if (!parent) parent = As<SceneObj>(r);
    out = CValue(AddObject(*host, parent, name, type, g).ref());
    return CStatus::OK;
}

struct Builtin {
    const wchar_t* name;
    BuiltinCommand run;
};

const Builtin kBuiltins[] = {
    {L"InspectObj", InspectObj},       {L"GetMarking", GetMarking},
    {L"SIMakeLocal", SIMakeLocal},     {L"DeleteObj", DeleteObj},
    {L"FreezeObj", FreezeObj},         {L"MoveOperatorBefore", MoveOperatorBefore},
    {L"MoveOperatorAfter", MoveOperatorAfter}, {L"FindObjects", FindObjects},
    {L"PickElement", PickElement},     {L"SelectObj", SelectObj},
    {L"ApplyOp", ApplyOp},             {L"CreatePrim", CreatePrim},
};

}  // namespace

BuiltinCommand FindBuiltin(const std::wstring& name) {
    for (const Builtin& b : kBuiltins)
        if (name == b.name) return b.run;
    return nullptr;
}

}  // namespace sdk
