// CRef: a counted handle to an object that the host owns; CRefArray: a list of them.
#ifndef XSI_REF_H
#define XSI_REF_H

#include "xsi_decl.h"
#include "xsi_status.h"
#include "xsi_string.h"

namespace XSI {

class HostObject;  // the host's object, opaque to plug-ins

class SICORE_API CRef {
public:
    CRef();
    CRef(const CRef& in_other);
    ~CRef();
    CRef& operator=(const CRef& in_other);

    // Binds the handle to the scene object, property or parameter of that full name.
    // Fails with NotFound (and leaves the handle empty) when the name names nothing.
    CStatus Set(const CString& in_fullName);

    bool IsValid() const;
    siClassID GetClassID() const;
    // The class name as scripts see it ("X3DObject", "ParticleCloud", "Property", ...);
    // empty for an empty handle.
    CString GetClassIDName() const;
    bool IsA(siClassID in_class) const;
    // The full name of the object, empty when it has none.
    CString GetAsText() const;

    bool operator==(const CRef& in_other) const;
    bool operator!=(const CRef& in_other) const;

    // For the host's own use: the object behind the handle, or null. The handle
    // made from a pointer holds its own count on the object.
    HostObject* GetHostObject() const;
    explicit CRef(HostObject* in_object);

private:
    HostObject* m_object;
};

class SICORE_API CRefArray {
public:
    CRefArray();
    explicit CRefArray(long in_count);
    CRefArray(const CRefArray& in_other);
    ~CRefArray();
    CRefArray& operator=(const CRefArray& in_other);

    long GetCount() const;
    const CRef& operator[](long in_index) const;
    CRef& operator[](long in_index);
    // The element at in_index, or an empty reference when out of range.
    CRef GetItem(long in_index) const;
    // The first element whose name (the last part of its full name) is in_name.
    CRef GetItem(const CString& in_name) const;
    void Add(const CRef& in_ref);
    void Clear();
    void Resize(long in_count);
    // The elements' full names joined by ",".
    CString GetAsText() const;

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace XSI

#endif
