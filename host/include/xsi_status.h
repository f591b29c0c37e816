// CStatus: the result of a host call. A plain value, safe to return across libraries.
#ifndef XSI_STATUS_H
#define XSI_STATUS_H

namespace XSI {

class CStatus {
public:
    enum Code {
        OK = 0,
        False = 1,
        Fail = -1,
        InvalidArgument = -2,
        NotFound = -3,
        NotImpl = -4,
        AccessDenied = -5,
        OutOfRange = -6
    };

    CStatus() : m_code(OK) {}
    CStatus(Code in_code) : m_code(in_code) {}  // NOLINT: implicit by design

    Code GetCode() const { return m_code; }
    bool Succeeded() const { return m_code == OK || m_code == False; }
    void PutCode(Code in_code) { m_code = in_code; }
    bool operator==(const CStatus& o) const { return m_code == o.m_code; }
    bool operator!=(const CStatus& o) const { return m_code != o.m_code; }
    bool operator==(Code c) const { return m_code == c; }
    bool operator!=(Code c) const { return m_code != c; }

private:
    Code m_code;
};

}  // namespace XSI

#endif
