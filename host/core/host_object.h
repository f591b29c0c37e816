// HostObject: the base of every object that a CRef can point to. Shared by the two
// host libraries only; plug-ins never see it.
#ifndef XSI_HOST_OBJECT_H
#define XSI_HOST_OBJECT_H

#include <atomic>

#include "xsi_decl.h"
#include "xsi_string.h"

namespace XSI {

class SICORE_API HostObject {
public:
    HostObject();  // holds no count: the first CRef made from it takes one
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;
    virtual ~HostObject();

    void AddRef();
    void Release();  // deletes the object with the last count

    virtual siClassID ClassID() const = 0;
    // True for the object's own class and every class it derives from.
    virtual bool IsA(siClassID in_class) const;
    // The name scripts see ("X3DObject", "Property", ...).
    virtual CString ClassIDName() const;
    virtual CString FullName() const;

private:
    std::atomic<long> m_refs;
};

// Finds the object of a full name for CRef::Set; returns it with a count held for
// the caller, or null. Installed by the object model.
using FullNameResolver = HostObject* (*)(const CString& in_fullName);
SICORE_API void SetFullNameResolver(FullNameResolver in_resolver);

}  // namespace XSI

#endif
