// Kinematics and KinematicState.
#include "host_state.h"
#include "scene_object.h"
#include "xsi_kinematics.h"

namespace XSI {

using sdk::As;

KinematicState::KinematicState() = default;
KinematicState::KinematicState(const CRef& in_ref) { Bind(in_ref, siKinematicStateID); }
KinematicState& KinematicState::operator=(const CRef& in_ref) {
    Bind(in_ref, siKinematicStateID);
    return *this;
}

// The transform at the time asked for (siCurrentTime: the evaluation's or the host's
// frame), so that a keyed object is where it stands at that time.
MATH::CTransformation KinematicState::GetTransform(double in_time) const {
    const sdk::KinematicStateObj* k = As<sdk::KinematicStateObj>(m_ref);
    if (!k || !k->Object()) return MATH::CTransformation();
    const double frame = k->Host()->clock.ResolveFrame(in_time);
    return k->IsGlobal() ? k->Object()->GlobalAt(frame) : k->Object()->LocalAt(frame);
}

// On a keyed object the transform is keyed at the time; otherwise it is fixed.
CStatus KinematicState::PutTransform(const MATH::CTransformation& in_transform, double in_time) {
    sdk::KinematicStateObj* k = As<sdk::KinematicStateObj>(m_ref);
    if (!k || !k->Object()) return CStatus::InvalidArgument;
    sdk::SceneObj* object = k->Object();
    const double frame = k->Host()->clock.ResolveFrame(in_time);
    MATH::CTransformation local = in_transform;
    if (k->IsGlobal() && object->ParentObject()) {
        // local = global * inverse(parent's global), in the row-vector convention.
        MATH::CMatrix4 parent = object->ParentObject()->GlobalAt(frame).GetMatrix4();
        if (!parent.InvertInPlace()) return CStatus::Fail;
        MATH::CMatrix4 product;
        product.Mul(in_transform.GetMatrix4(), parent);
        local = MATH::CTransformation();
        local.SetMatrix4(product);
    }
    if (!object->IsAnimated()) {
        object->SetLocal(local);
        return CStatus::OK;
    }
    return object->SetLocalKey(frame, local) ? CStatus::OK : CStatus::InvalidArgument;
}

Kinematics::Kinematics() = default;
Kinematics::Kinematics(const CRef& in_ref) { Bind(in_ref, siKinematicsID); }
Kinematics& Kinematics::operator=(const CRef& in_ref) {
    Bind(in_ref, siKinematicsID);
    return *this;
}

// The two states are separate objects held by the kinematics object; which one is wrapped decides
// whether PutTransform converts through the parent.
KinematicState Kinematics::GetLocal() const {
    const sdk::KinematicsObj* k = As<sdk::KinematicsObj>(m_ref);
    return k ? KinematicState(k->local.ref()) : KinematicState();
}

KinematicState Kinematics::GetGlobal() const {
    const sdk::KinematicsObj* k = As<sdk::KinematicsObj>(m_ref);
    return k ? KinematicState(k->global.ref()) : KinematicState();
}

}  // namespace XSI
