// The reference scene: one object of each geometry kind, deformed with settings far
// from the defaults, over a few frames of animated noise time. Every target deforms it
// and must reproduce the committed positions to the bit.
#ifndef VORREL_TESTS_GOLDEN_REFERENCE_SCENE_H
#define VORREL_TESTS_GOLDEN_REFERENCE_SCENE_H

#include <string>
#include <vector>

#include "position_records.h"
#include "standin.h"

namespace vorrel_test {

struct SceneObject {
    std::string name;
    XSI::X3DObject object;
    std::vector<XSI::MATH::CVector3> rest;  // the positions before deformation
};

// Adds the objects to the host's scene, without the deformer.
std::vector<SceneObject> AddReferenceObjects(standin::Host& host);
// Gives an object's settings property the reference settings, its noise time keyed to
// change between the first and the last reference frame.
void PutReferenceSettings(standin::Host& host, XSI::ProjectItem& settings, const std::string& object_name);
// The frames the scene is evaluated at.
std::vector<int> ReferenceFrames();
// Each object's deformed positions at each frame, frame by frame.
PositionRecords DeformedPositions(standin::Host& host, const std::vector<SceneObject>& objects);

}  // namespace vorrel_test

#endif
