// Kinematics: an object's local and global transforms.
#ifndef XSI_KINEMATICS_H
#define XSI_KINEMATICS_H

#include "xsi_base.h"
#include "xsi_math.h"

namespace XSI {

class SICPPSDK_API KinematicState : public ProjectItem {
public:
    KinematicState();
    KinematicState(const CRef& in_ref);  // NOLINT
    KinematicState& operator=(const CRef& in_ref);

    // The global state composes the object's local transform with its parents'.
    MATH::CTransformation GetTransform(double in_time = siCurrentTime) const;
    CStatus PutTransform(const MATH::CTransformation& in_transform, double in_time = siCurrentTime);
};

class SICPPSDK_API Kinematics : public ProjectItem {
public:
    Kinematics();
    Kinematics(const CRef& in_ref);  // NOLINT
    Kinematics& operator=(const CRef& in_ref);

    KinematicState GetLocal() const;
    KinematicState GetGlobal() const;
};

}  // namespace XSI

#endif
