// CRef: a counted handle on a HostObject, and the full-name resolver behind CRef::Set.
#include <atomic>

#include "host_object.h"
#include "xsi_ref.h"

namespace XSI {

namespace {

// Each non-empty CRef owns one count on its object: construction and copying take it, destruction
// and reassignment give it back, and the last release deletes the object. Set finds an object by
// name through this resolver, which SetFullNameResolver must install first. Queries forward to the
// object and give a neutral answer when the handle is empty or the object throws.
std::atomic<FullNameResolver> g_resolver{nullptr};

}  // namespace

// The release store pairs with the acquire load in Set, so a thread that sees the resolver also
// sees what was written before its installation. Null makes Set answer NotFound.
void SetFullNameResolver(FullNameResolver in_resolver) {
    g_resolver.store(in_resolver, std::memory_order_release);
}

CRef::CRef() : m_object(nullptr) {}

CRef::CRef(HostObject* in_object) : m_object(in_object) {
    if (m_object) m_object->AddRef();
}

CRef::CRef(const CRef& in_other) : m_object(in_other.m_object) {
    if (m_object) m_object->AddRef();
}

CRef::~CRef() {
    if (m_object) m_object->Release();
}

CRef& CRef::operator=(const CRef& in_other) {
    // Count the new object before releasing the old one: they may be the same.
    HostObject* old = m_object;
    m_object = in_other.m_object;
    if (m_object) m_object->AddRef();
    // Self-assignment with one count goes 1, 2, 1; releasing first would reach 0 and delete the
    // object.
    if (old) old->Release();
    return *this;
}

CStatus CRef::Set(const CString& in_fullName) {
    if (m_object) {
        HostObject* old = m_object;
        // Emptied before the lookup, so a failed Set leaves an empty handle, not the old object.
        m_object = nullptr;
        old->Release();
    }
    const FullNameResolver resolve = g_resolver.load(std::memory_order_acquire);
    if (!resolve) return CStatus::NotFound;
    HostObject* found = nullptr;
    try {
        found = resolve(in_fullName);
    } catch (...) {
        found = nullptr;
    }
    if (!found) return CStatus::NotFound;
    // An AddRef here would add a count that nobody releases.
    m_object = found;  // the resolver's count becomes this handle's
    return CStatus::OK;
}

bool CRef::IsValid() const { return m_object != nullptr; }

siClassID CRef::GetClassID() const {
    if (!m_object) return siUnknownClassID;
    try {
        return m_object->ClassID();
    } catch (...) {
        return siUnknownClassID;
    }
}

CString CRef::GetClassIDName() const {
    if (!m_object) return CString();
    try {
        return m_object->ClassIDName();
    } catch (...) {
        return CString();
    }
}

bool CRef::IsA(siClassID in_class) const {
    if (!m_object) return false;
    try {
        return m_object->IsA(in_class);
    } catch (...) {
        return false;
    }
}

CString CRef::GetAsText() const {
    if (!m_object) return CString();
    try {
        return m_object->FullName();
    } catch (...) {
        return CString();
    }
}

// Compares identity, not names; two empty handles are equal.
bool CRef::operator==(const CRef& in_other) const { return m_object == in_other.m_object; }

bool CRef::operator!=(const CRef& in_other) const { return m_object != in_other.m_object; }

// Takes no count for the caller: the pointer lasts only while some handle holds the object.
HostObject* CRef::GetHostObject() const { return m_object; }

}  // namespace XSI
