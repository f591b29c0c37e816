// Counted<T>: a typed, counting pointer to a host object, for the host's own storage.
#ifndef SICPPSDK_COUNTED_H
#define SICPPSDK_COUNTED_H

#include <utility>

#include "host_object.h"
#include "xsi_ref.h"

namespace sdk {

template <class T>
class Counted {
public:
    Counted() : m_p(nullptr) {}
    explicit Counted(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    Counted(const Counted& o) : m_p(o.m_p) {
        if (m_p) m_p->AddRef();
    }
    Counted(Counted&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U>
    Counted(const Counted<U>& o) : Counted(o.get()) {}  // NOLINT: up-casts only
    ~Counted() { reset(); }
    Counted& operator=(Counted o) {
        std::swap(m_p, o.m_p);
        return *this;
    }
    void reset() {
        T* old = m_p;
        m_p = nullptr;
        if (old) old->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    XSI::CRef ref() const { return XSI::CRef(m_p); }
    bool operator==(const Counted& o) const { return m_p == o.m_p; }
    bool operator!=(const Counted& o) const { return m_p != o.m_p; }

private:
    T* m_p;
};

template <class T, class... Args>
Counted<T> Make(Args&&... args) {
    return Counted<T>(new T(std::forward<Args>(args)...));
}

// The object behind a reference when it is of C++ class T, else null.
template <class T>
T* As(const XSI::CRef& ref) {
    return dynamic_cast<T*>(ref.GetHostObject());
}

}  // namespace sdk

#endif
