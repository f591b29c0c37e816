// Kinematics and KinematicState.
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

// Transforms are not animated in the stand-in, so every time gives the same one.
MATH::CTransformation KinematicState::GetTransform(double) const {
    const sdk::KinematicStateObj* k = As<sdk::KinematicStateObj>(m_ref);
    // A state can be bound and still have no scene object behind it, so both are tested before a
    // transform is read.
    if (!k || !k->Object()) return MATH::CTransformation();
    return k->IsGlobal() ? k->Object()->Global() : k->Object()->Local();
}

// Only a local transform is stored on the object, so a global one has to be converted first. The
// time argument is ignored, as it is when reading.
CStatus KinematicState::PutTransform(const MATH::CTransformation& in_transform, double) {
    sdk::KinematicStateObj* k = As<sdk::KinematicStateObj>(m_ref);
    if (!k || !k->Object()) return CStatus::InvalidArgument;
    sdk::SceneObj* object = k->Object();
    // Without a parent, local and global are the same transform, so it can be stored as given.
    if (!k->IsGlobal() || !object->ParentObject()) {
        object->SetLocal(in_transform);
        return CStatus::OK;
    }
    // local = global * inverse(parent's global), in the row-vector convention.
    MATH::CMatrix4 parent = object->ParentObject()->Global().GetMatrix4();
    // A parent matrix with no inverse, such as one scaled to zero on an axis, ends the call before
    // the object is changed.
    if (!parent.InvertInPlace()) return CStatus::Fail;
    MATH::CMatrix4 local;
    // The order of the factors matters. With plain translations, a requested global x of 5 under a
    // parent at x 3 gives a local x of 2.
    local.Mul(in_transform.GetMatrix4(), parent);
    MATH::CTransformation t;
    t.SetMatrix4(local);
    object->SetLocal(t);
    return CStatus::OK;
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
