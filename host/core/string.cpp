// CString: wide text whose storage sicoresdk alone allocates and frees.
//
// An empty string holds no storage at all (m_impl is null), so constructing,
// clearing or failing to allocate never throws: any allocation failure leaves
// the string as it was before the call (or empty, for a constructor).
#include <cassert>
#include <cwchar>
#include <new>
#include <string>

#include "xsi_string.h"

namespace XSI {

struct CString::Impl {
    std::wstring text;
    // The narrow form handed out by GetAsciiString; rebuilt on demand.
    mutable std::string narrow;
};

namespace {

const wchar_t kEmptyWide[] = L"";
const char kEmptyNarrow[] = "";

// The text up to its first zero character: a CString never holds an embedded zero.
std::wstring::size_type TextLength(const wchar_t* in_text) {
    return in_text ? std::wcslen(in_text) : 0;
}

}  // namespace

CString::CString() : m_impl(nullptr) {}

CString::CString(const wchar_t* in_text) : m_impl(nullptr) { *this = in_text; }

CString::CString(const CString& in_other) : m_impl(nullptr) { *this = in_other; }

CString::~CString() { delete m_impl; }

CString& CString::operator=(const CString& in_other) {
    if (this == &in_other) return *this;
    if (in_other.IsEmpty()) {
        Clear();
        return *this;
    }
    try {
        if (!m_impl) m_impl = new Impl;
        m_impl->text = in_other.m_impl->text;
    } catch (...) {
    }
    return *this;
}

CString& CString::operator=(const wchar_t* in_text) {
    const std::wstring::size_type n = TextLength(in_text);
    if (n == 0) {
        Clear();
        return *this;
    }
    try {
        // assign() copes with in_text pointing into this string's own text.
        if (!m_impl) m_impl = new Impl;
        m_impl->text.assign(in_text, n);
    } catch (...) {
    }
    return *this;
}

const wchar_t* CString::GetWideString() const {
    return m_impl ? m_impl->text.c_str() : kEmptyWide;
}

const char* CString::GetAsciiString() const {
    if (!m_impl || m_impl->text.empty()) return kEmptyNarrow;
    try {
        // Rewritten in place only where it differs, so that a pointer handed out earlier
        // stays valid (and current) as long as the string is not changed.
        const std::wstring& w = m_impl->text;
        std::string& n = m_impl->narrow;
        if (n.size() != w.size()) n.resize(w.size());
        for (std::wstring::size_type i = 0; i < w.size(); ++i) {
            // The low 8 bits of the character, whatever the width of wchar_t.
            const char c = static_cast<char>(static_cast<unsigned char>(
                static_cast<unsigned long>(w[i]) & 0xFFu));
            if (n[i] != c) n[i] = c;
        }
        return n.c_str();
    } catch (...) {
        return kEmptyNarrow;
    }
}

void CString::PutAsciiString(const char* in_text) {
    if (!in_text || *in_text == '\0') {
        Clear();
        return;
    }
    try {
        std::wstring w;
        for (const char* p = in_text; *p != '\0'; ++p) {
            // Widened with its sign: 0xE9 becomes -23, every bit above the low 8 set.
            w.push_back(static_cast<wchar_t>(static_cast<signed char>(*p)));
        }
        if (!m_impl) m_impl = new Impl;
        m_impl->text.swap(w);
    } catch (...) {
    }
}

unsigned long CString::Length() const {
    return m_impl ? static_cast<unsigned long>(m_impl->text.size()) : 0UL;
}

bool CString::IsEmpty() const { return !m_impl || m_impl->text.empty(); }

const wchar_t& CString::operator[](unsigned long in_index) const {
    assert(in_index < Length() && "CString index out of range");
    if (in_index >= Length()) return kEmptyWide[0];  // a caller error: never rely on this
    return m_impl->text[in_index];
}

wchar_t& CString::operator[](unsigned long in_index) {
    assert(in_index < Length() && "CString index out of range");
    if (in_index >= Length()) {
        thread_local wchar_t s_sink;  // a caller error: writes land nowhere
        s_sink = L'\0';
        return s_sink;
    }
    return m_impl->text[in_index];
}

CString& CString::operator+=(const CString& in_other) {
    if (in_other.IsEmpty()) return *this;
    try {
        if (!m_impl) m_impl = new Impl;
        m_impl->text += in_other.m_impl->text;  // also right when in_other is *this
    } catch (...) {
    }
    return *this;
}

CString& CString::operator+=(const wchar_t* in_text) {
    const std::wstring::size_type n = TextLength(in_text);
    if (n == 0) return *this;
    try {
        if (!m_impl) m_impl = new Impl;
        m_impl->text.append(in_text, n);
    } catch (...) {
    }
    return *this;
}

CString& CString::operator+=(wchar_t in_char) {
    if (in_char == L'\0') return *this;  // the text ends at its first zero
    try {
        if (!m_impl) m_impl = new Impl;
        m_impl->text.push_back(in_char);
    } catch (...) {
    }
    return *this;
}

CString CString::operator+(const CString& in_other) const {
    CString r(*this);
    r += in_other;
    return r;
}

CString CString::operator+(const wchar_t* in_text) const {
    CString r(*this);
    r += in_text;
    return r;
}

CString operator+(const wchar_t* in_left, const CString& in_right) {
    CString r(in_left);
    r += in_right;
    return r;
}

bool CString::operator==(const CString& in_other) const {
    return std::wcscmp(GetWideString(), in_other.GetWideString()) == 0;
}

bool CString::operator==(const wchar_t* in_text) const {
    return std::wcscmp(GetWideString(), in_text ? in_text : kEmptyWide) == 0;
}

bool CString::operator!=(const CString& in_other) const { return !(*this == in_other); }

bool CString::operator!=(const wchar_t* in_text) const { return !(*this == in_text); }

bool CString::operator<(const CString& in_other) const {
    return std::wcscmp(GetWideString(), in_other.GetWideString()) < 0;
}

long CString::FindString(const CString& in_text, long in_start) const {
    const unsigned long len = Length();
    if (in_start < 0) in_start = 0;
    if (static_cast<unsigned long>(in_start) > len) return -1;
    if (in_text.IsEmpty()) return in_start;
    if (!m_impl) return -1;
    const std::wstring::size_type at = m_impl->text.find(in_text.m_impl->text,
                                                         static_cast<std::wstring::size_type>(in_start));
    return at == std::wstring::npos ? -1L : static_cast<long>(at);
}

CString CString::GetSubString(unsigned long in_start, unsigned long in_count) const {
    CString r;
    const unsigned long len = Length();
    if (in_start >= len || in_count == 0) return r;
    const unsigned long n = (in_count > len - in_start) ? len - in_start : in_count;
    try {
        r.m_impl = new Impl;
        r.m_impl->text.assign(m_impl->text, in_start, n);
    } catch (...) {
        r.Clear();
    }
    return r;
}

void CString::Clear() {
    delete m_impl;
    m_impl = nullptr;
}

}  // namespace XSI
