// CString: the host's wide text. Its storage is owned by sicoresdk, so a string
// may be passed between the host and a plug-in built against another runtime.
#ifndef XSI_STRING_H
#define XSI_STRING_H

#include "xsi_export.h"

namespace XSI {

class SICORE_API CString {
public:
    CString();
    CString(const wchar_t* in_text);  // NOLINT: implicit, as text literals are passed everywhere
    CString(const CString& in_other);
    ~CString();
    CString& operator=(const CString& in_other);
    CString& operator=(const wchar_t* in_text);

    // The zero-ended wide text; valid while the string lives and is not changed.
    const wchar_t* GetWideString() const;
    // The host's narrow form: each character's low 8 bits; valid like GetWideString.
    const char* GetAsciiString() const;
    // Replaces the text by the narrow text up to its zero byte, each byte widened with its sign.
    void PutAsciiString(const char* in_text);

    unsigned long Length() const;
    bool IsEmpty() const;
    // One character; index must be below Length().
    const wchar_t& operator[](unsigned long in_index) const;
    wchar_t& operator[](unsigned long in_index);

    CString& operator+=(const CString& in_other);
    CString& operator+=(const wchar_t* in_text);
    CString& operator+=(wchar_t in_char);
    CString operator+(const CString& in_other) const;
    CString operator+(const wchar_t* in_text) const;

    bool operator==(const CString& in_other) const;
    bool operator==(const wchar_t* in_text) const;
    bool operator!=(const CString& in_other) const;
    bool operator!=(const wchar_t* in_text) const;
    bool operator<(const CString& in_other) const;

    // Searches from in_start; returns -1 when not found.
    long FindString(const CString& in_text, long in_start = 0) const;
    CString GetSubString(unsigned long in_start, unsigned long in_count = ~0UL) const;
    void Clear();

private:
    struct Impl;
    Impl* m_impl;
};

SICORE_API CString operator+(const wchar_t* in_left, const CString& in_right);

}  // namespace XSI

#endif
