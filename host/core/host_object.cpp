// HostObject: the intrusive count behind every CRef.
#include "host_object.h"

namespace XSI {

// A new object holds no count: the first CRef (or the resolver's caller) takes one.
HostObject::HostObject() : m_refs(0) {}

HostObject::~HostObject() = default;

void HostObject::AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }

void HostObject::Release() {
    // acq_rel: every use of the object by other handles happens before its deletion.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool HostObject::IsA(siClassID in_class) const { return in_class == ClassID(); }

CString HostObject::ClassIDName() const { return CString(L"Object"); }

CString HostObject::FullName() const { return CString(); }

}  // namespace XSI
