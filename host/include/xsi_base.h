// CBase, SIObject and ProjectItem: the roots of the host's object wrappers.
// Every wrapper holds one CRef and is valid only when the referenced object is of
// its class; wrappers live for one callback call.
#ifndef XSI_BASE_H
#define XSI_BASE_H

#include "xsi_value.h"

namespace XSI {

class Parameter;
class CParameterRefArray;

class SICPPSDK_API CBase {
public:
    CBase();
    CBase(const CBase& in_other);
    virtual ~CBase();
    CBase& operator=(const CBase& in_other);

    bool IsValid() const;
    CRef GetRef() const;
    operator CRef() const;  // NOLINT: wrappers are passed where references are expected
    siClassID GetClassID() const;
    bool IsA(siClassID in_class) const;

protected:
    // Binds to in_ref when it is of class in_required, otherwise to nothing.
    void Bind(const CRef& in_ref, siClassID in_required);
    CRef m_ref;
};

class SICPPSDK_API SIObject : public CBase {
public:
    SIObject();
    SIObject(const CRef& in_ref);  // NOLINT
    SIObject& operator=(const CRef& in_ref);

    CString GetName() const;
    CStatus PutName(const CString& in_name);
    // The unique dotted scene name ("sphere.Vorrel.Displacement").
    CString GetFullName() const;
    // The type name ("polymsh", "crvlist", "surfmsh", "cloud", "null", ...).
    CString GetType() const;
    CString GetClassIDName() const;
    CRef GetParent() const;
    CRefArray GetNestedObjects() const;
};

class SICPPSDK_API ProjectItem : public SIObject {
public:
    ProjectItem();
    ProjectItem(const CRef& in_ref);  // NOLINT
    ProjectItem& operator=(const CRef& in_ref);

    // The parameter of that script name; an invalid Parameter when there is none.
    Parameter GetParameter(const CString& in_scriptName) const;
    // The parameter's value at in_time; an empty value when there is no such parameter.
    CValue GetParameterValue(const CString& in_scriptName, double in_time = siCurrentTime) const;
    CStatus PutParameterValue(const CString& in_scriptName, const CValue& in_value,
                              double in_time = siCurrentTime);
    CParameterRefArray GetParameters() const;
};

class SICPPSDK_API CParameterRefArray : public CRefArray {
public:
    CParameterRefArray();
    CParameterRefArray(const CRefArray& in_refs);  // NOLINT
};

}  // namespace XSI

#endif
