// The faults a test may inject into a stand-in host.
#include "fault_injection.h"

#include "host_state.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "standin.h"

namespace standin {

// Records the faults a test asks for, most in the host state's fault settings and the refusal to
// connect on the one object's primitive. The downcast holds because this class serves only as a
// base of Host, whose own Model hides this one and so ends the call.
sdk::HostState& FaultInjection::Model() { return static_cast<Host&>(*this).Model(); }

void FaultInjection::SetPositionWriteFailure(bool fail, XSI::CStatus status) {
    Model().faults.positionWrite = fail;
    Model().faults.positionWriteStatus = status;
}

void FaultInjection::SetConnectFailure(const XSI::X3DObject& object, bool fail) {
    sdk::SceneObj* o = sdk::As<sdk::SceneObj>(object.GetRef());
    if (o && o->primitive) o->primitive->refusesOperators = fail;
}

// A negative count is stored as 0, so -2 ends the shortfall just as 0 does.
void FaultInjection::SetNormalShortfall(long missing) { Model().faults.normalShortfall = missing > 0 ? missing : 0; }

}  // namespace standin
