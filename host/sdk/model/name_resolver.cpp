// Full names to objects for CRef::Set, in the calling thread's host. A name is walked
// part by part: objects, then their properties, primitive and kinematics, then parameters
// and operators. An object's name alone also finds it, as object names are unique.
#include "host_state.h"
#include "operator_object.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "text.h"

namespace sdk {

namespace {

SdkObject* FindParam(SdkObject* owner, const XSI::CString& name) { return FindParameter(owner->Parameters(), name); }

SdkObject* Step(SdkObject* at, const XSI::CString& part) {
    if (SceneObj* object = dynamic_cast<SceneObj*>(at)) {
        // Object names are unique scene-wide: the index finds the child, if it is one.
        SceneObj* named = object->Host()->scene.FindObjectByName(ToWstring(part));
        if (named && named->ParentObject() == object) return named;
        for (const Counted<PropertyObj>& p : object->properties)
            if (p->Name() == part) return p.get();
        if (object->primitive && object->primitive->Name() == part) return object->primitive.get();
        if (object->kinematics && object->kinematics->Name() == part) return object->kinematics.get();
        return nullptr;
    }
    if (KinematicsObj* kine = dynamic_cast<KinematicsObj*>(at)) {
        if (part == L"local") return kine->local.get();
        if (part == L"global") return kine->global.get();
        return nullptr;
    }
    if (PrimitiveObj* prim = dynamic_cast<PrimitiveObj*>(at)) {
        for (const Counted<OperatorObj>& op : prim->stack)
            if (op->Name() == part) return op.get();
    }
    return FindParam(at, part);
}

}  // namespace

XSI::HostObject* ResolveFullName(const XSI::CString& fullName) {
    HostState* host = HostState::Current();
    if (!host) return nullptr;
    const std::wstring text = ToWstring(fullName);
    std::vector<std::wstring> parts;
    std::wstring::size_type start = 0;
    while (true) {
        const std::wstring::size_type dot = text.find(L'.', start);
        parts.push_back(text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start));
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    SdkObject* at = nullptr;
    std::size_t next = 1;
    if (parts[0] == L"Scene_Root") {
        at = host->scene.root.get();
    } else {
        at = Step(host->scene.root.get(), ToCString(parts[0]));
        if (!dynamic_cast<SceneObj*>(at)) at = host->scene.FindObjectByName(parts[0]);
    }
    for (; at && next < parts.size(); ++next) at = Step(at, ToCString(parts[next]));
    if (!at) {
        host->recorder.Error(L"CRef::Set: nothing is named \"" + text + L"\"");
        return nullptr;
    }
    at->AddRef();
    return at;
}

}  // namespace sdk
