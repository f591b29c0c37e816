// The one guard at the SDK's boundary. No exception may reach a plug-in: it is built
// against its own C++ runtime (on Windows every DLL carries its own), so it could not
// catch what this library throws, and the SDK it is written for reports every failure
// as a status or an empty result. Each SDK call whose work may throw (allocation,
// mostly) runs that work through Guarded, which gives the call's failure value instead.
#ifndef SICPPSDK_BOUNDARY_H
#define SICPPSDK_BOUNDARY_H

#include "xsi_status.h"

namespace sdk {

template <class Result, class Body>
Result Guarded(const Result& failed, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

// A call that reports a status fails with Fail.
template <class Body>
XSI::CStatus Guarded(Body&& body) noexcept {
    return Guarded(XSI::CStatus(XSI::CStatus::Fail), body);
}

}  // namespace sdk

#endif
