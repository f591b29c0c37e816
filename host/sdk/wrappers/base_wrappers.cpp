// CBase, SIObject, ProjectItem and CParameterRefArray.
#include "boundary.h"
#include "host_state.h"
#include "parameter_object.h"
#include "sdk_object.h"
#include "text.h"
#include "xsi_base.h"
#include "xsi_parameter.h"

namespace XSI {

using sdk::As;
using sdk::SdkObject;

// Provides the reference handling that the other wrappers build on, and the common queries on
// names, types, parents and parameters. Each wrapper holds one CRef, which Bind accepts only if it
// has the required class. Methods look up the object behind that reference on every call and
// return an empty value or a failure status when there is none. Parameter access by name goes
// through FindOrReport, so failed lookups on an object with a host are recorded.
CBase::CBase() = default;
CBase::CBase(const CBase& in_other) = default;
CBase::~CBase() = default;
CBase& CBase::operator=(const CBase& in_other) = default;

bool CBase::IsValid() const { return m_ref.IsValid(); }
CRef CBase::GetRef() const { return m_ref; }
CBase::operator CRef() const { return m_ref; }
siClassID CBase::GetClassID() const { return m_ref.GetClassID(); }
bool CBase::IsA(siClassID in_class) const { return m_ref.IsA(in_class); }

// A reference of the wrong class is replaced by an empty one and the former binding is lost.
// Assigning an unsuitable object therefore makes the wrapper invalid instead of leaving it as it
// was.
void CBase::Bind(const CRef& in_ref, siClassID in_required) {
    m_ref = in_ref.IsA(in_required) ? in_ref : CRef();
}

SIObject::SIObject() = default;
SIObject::SIObject(const CRef& in_ref) { Bind(in_ref, siSIObjectID); }
SIObject& SIObject::operator=(const CRef& in_ref) {
    Bind(in_ref, siSIObjectID);
    return *this;
}

CString SIObject::GetName() const {
    // A parameter's name is the one its page shows; scripts know it by its script name.
    if (const sdk::ParameterObj* p = As<sdk::ParameterObj>(m_ref))
        if (!p->Desc().displayName.empty()) return sdk::ToCString(p->Desc().displayName);
    const SdkObject* o = As<SdkObject>(m_ref);
    return o ? o->Name() : CString();
}

// An empty wrapper gives InvalidArgument; an exception while renaming becomes Fail through
// Guarded.
CStatus SIObject::PutName(const CString& in_name) {
    SdkObject* o = As<SdkObject>(m_ref);
    if (!o) return CStatus::InvalidArgument;
    return sdk::Guarded([&]() -> CStatus {
        return o->PutName(in_name);
    });
}

CString SIObject::GetFullName() const { return m_ref.GetAsText(); }

CString SIObject::GetType() const {
    const SdkObject* o = As<SdkObject>(m_ref);
    return o ? o->Type() : CString();
}

CString SIObject::GetClassIDName() const { return m_ref.GetClassIDName(); }

CRef SIObject::GetParent() const {
    const SdkObject* o = As<SdkObject>(m_ref);
    return o ? o->Parent() : CRef();
}

CRefArray SIObject::GetNestedObjects() const {
    const SdkObject* o = As<SdkObject>(m_ref);
    return o ? o->Nested() : CRefArray();
}

ProjectItem::ProjectItem() = default;
ProjectItem::ProjectItem(const CRef& in_ref) { Bind(in_ref, siProjectItemID); }
ProjectItem& ProjectItem::operator=(const CRef& in_ref) {
    Bind(in_ref, siProjectItemID);
    return *this;
}

namespace {

// Returns null both for an empty owner and for an unknown name, but only the second is recorded,
// since an empty owner has no host to record it in.
sdk::ParameterObj* FindOrReport(const CRef& owner, const CString& name) {
    SdkObject* o = As<SdkObject>(owner);
    if (!o) return nullptr;
    sdk::ParameterObj* p = sdk::FindParameter(o->Parameters(), name);
    if (!p && o->Host())
        o->Host()->recorder.Error(sdk::ToWstring(o->FullName()) + L": no parameter named \"" + sdk::ToWstring(name) +
                                  L"\"");
    return p;
}

}  // namespace

Parameter ProjectItem::GetParameter(const CString& in_scriptName) const {
    sdk::ParameterObj* p = FindOrReport(m_ref, in_scriptName);
    return p ? Parameter(CRef(p)) : Parameter();
}

// An unknown name is recorded by GetParameter, and GetValue is then called on an empty Parameter.
// PutParameterValue checks for that case first.
CValue ProjectItem::GetParameterValue(const CString& in_scriptName, double in_time) const {
    return GetParameter(in_scriptName).GetValue(in_time);
}

CStatus ProjectItem::PutParameterValue(const CString& in_scriptName, const CValue& in_value, double in_time) {
    Parameter p = GetParameter(in_scriptName);
    // Also the result when the item itself is empty, so NotFound alone does not show which of the
    // two was missing.
    if (!p.IsValid()) return CStatus::NotFound;
    return p.PutValue(in_value, in_time);
}

// Collects references to the parameters in list order as they stand now; parameters added later do
// not appear in the array. An item without parameters gives an empty array.
CParameterRefArray ProjectItem::GetParameters() const {
    CRefArray out;
    SdkObject* o = As<SdkObject>(m_ref);
    if (o)
        if (sdk::ParamList* params = o->Parameters())
            for (const sdk::Counted<sdk::ParameterObj>& p : *params) out.Add(p.ref());
    return CParameterRefArray(out);
}

CParameterRefArray::CParameterRefArray() = default;
CParameterRefArray::CParameterRefArray(const CRefArray& in_refs) : CRefArray(in_refs) {}

}  // namespace XSI
