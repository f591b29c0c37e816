// The one list of checks on settings that every face reports: settings that cannot act
// on the geometry at hand, settings that leave the result flat or constant, noise
// coordinates that leave the lattice's 32-bit range, and moves larger than the object
// itself. Each warning names the parameter it is about, so a face can show it beside that
// parameter's control.
#ifndef VORREL_DRIVER_SETTINGS_CHECKS_H
#define VORREL_DRIVER_SETTINGS_CHECKS_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "parameter_plan.h"
#include "standin.h"
#include "tq_perlin_noise.h"
#include "xsi.h"

namespace vorrel {

struct SettingWarning {
    std::string parameter;  // the script name the warning is about
    std::string message;
};

// What the checks read of one object: its name, the box around its points in object
// space, and the transform that carries them into world space (for row vectors, row by
// row), if the object has one.
struct CheckedObject {
    std::string name;
    std::array<double, 3> low{0, 0, 0};
    std::array<double, 3> high{0, 0, 0};
    std::optional<std::array<double, 16>> transform;
    bool nurbs = false;
};

// The box around count points given as x y z; an empty box at the origin for none.
void BoundPoints(const double* xyz, std::size_t count, CheckedObject& object);

// The settings that the checks look at, as the deformer reads them at one frame.
struct SeenSettings {
    bool swim = false;
    bool active = true;
    int surface_decay = 0;
    double displacement = 1.0;
    tq_xsi::tq_cPerlin_noise noise;  // configured as the deformer configures it
};

// The settings property's values at the host's current frame.
SeenSettings SeeSettings(standin::Host& host, const XSI::CustomProperty& property);

// The frames worth looking at for a run from first to last: both ends, and every key of
// the plan strictly between them (the values change only at keys).
std::vector<double> FramesToCheck(double first, double last, const ParameterPlan& plan);

// The warnings for the settings seen at each frame looked at (at least one) over the
// objects; subject names the geometry in the messages ("grid.obj", "the mesh"). A check
// of settings that cannot act fires when they are on at any of the frames; a check of a
// flat or constant result only when it holds at every frame; the check of scale when
// at one of the frames a point can move further than the diagonal of its object's box
// (along a normal of unit length, as the host makes them and as directions are; a file's
// own normals move points by their length. Values move linearly between keys, so a
// setting keyed alone is largest at one of the frames looked at).
std::vector<SettingWarning> CheckSettings(const std::vector<SeenSettings>& frames,
                                          const std::vector<CheckedObject>& objects, const std::string& subject);

}  // namespace vorrel

#endif
