// The faults a test may inject into a stand-in host, to see how a plug-in meets the
// failures a real host may hand it. Part of every standin::Host.
#ifndef STANDIN_FAULT_INJECTION_H
#define STANDIN_FAULT_INJECTION_H

#include "xsi.h"

namespace sdk {
class HostState;
}

namespace standin {

class SICPPSDK_API FaultInjection {
public:
    // Makes PutPositionArray on geometry written by operators fail with that status.
    void SetPositionWriteFailure(bool fail, XSI::CStatus status = XSI::CStatus::Fail);
    // Makes GetNormalArray hand out that many fewer normals than there are points (none
    // when the geometry has no more points), as a host might; 0 ends it.
    void SetNormalShortfall(long missing);
    // Makes Connect fail for operators onto the object's primitive, as a host refuses
    // them on an object it will not change.
    void SetConnectFailure(const XSI::X3DObject& object, bool fail);

protected:
    FaultInjection() = default;
    ~FaultInjection() = default;

private:
    sdk::HostState& Model();
};

}  // namespace standin

#endif
