// What the plug-in tests share: a stand-in host with the plug-in library loaded, the
// scene pieces the tests deform, and the expected displacement computed from the noise
// evaluator independently of the plug-in.
#ifndef VORREL_TESTS_PLUGIN_LOADED_PLUGIN_H
#define VORREL_TESTS_PLUGIN_LOADED_PLUGIN_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "standin.h"
#include "tq_perlin_noise.h"
#include "xsi.h"

namespace vorrel_test {

using XSI::MATH::CVector3;
using Points = std::vector<CVector3>;

// The built plug-in library.
std::wstring PluginPath();

class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override;

    // Selects the objects and clicks the deformer's menu entry; the created operators.
    XSI::CRefArray Apply(const std::vector<XSI::CRef>& objects);
    // The settings property that the apply command put on the object.
    XSI::Property Settings(const XSI::X3DObject& object, const wchar_t* name = L"Vorrel") const;

    standin::Host host;
};

// A loaded plug-in and one settings property, on an object of its own.
class PluginWithSettings : public LoadedPlugin {
protected:
    void SetUp() override {
        LoadedPlugin::SetUp();
        owner = host.AddObject(L"holder", L"null");
        property = owner.AddProperty(L"tq_xsiVorrel_property", false, L"Vorrel");
        ASSERT_TRUE(property.IsValid());
    }
    XSI::X3DObject owner;
    XSI::Property property;
};

// Point positions of the object's geometry at the current time, after its operators.
Points Evaluated(const XSI::X3DObject& object);

// A sample of points off the noise lattice, with normals of different lengths and
// directions (one longer than 1, one pointing down), one normal per point.
Points SamplePoints();
Points SampleNormals();

// The noise parameters that the deformation tests change; the rest keep their defaults.
struct NoiseSettings {
    double frequency = 1.0;
    double frequency_mul = 2.0;
    double decay = 0.5;
    double time = 0.0;
    double clamp_min = 0.0;
    double clamp_max = 1.0;
    double noise_min = 0.0;
    double noise_max = 1.0;
    int complexity = 3;
};

// Writes the settings into the property's noise parameters.
void PutNoiseSettings(XSI::ProjectItem& property, const NoiseSettings& settings);
// An evaluator configured field by field from the settings, with the identity transform.
tq_xsi::tq_cPerlin_noise EvaluatorFor(const NoiseSettings& settings);

// old + normal * (noise * weight * displacement), in the order the deformer multiplies.
CVector3 Displaced(const CVector3& old, const CVector3& normal, double noise, double weight,
                   double displacement);

// Every component equal to the last bit.
void ExpectSameBits(const Points& actual, const Points& expected);

// A plain item: the parameter under its display name, with the default control.
standin::PageItem plain(const std::wstring& script_name);
// The groups of the two noise layout operations.
std::vector<standin::PageItem> ExpectedNoiseFeatures();
std::vector<standin::PageItem> ExpectedNoiseTransform();
// The settings property's page, as its layout callback must build it.
standin::Page ExpectedSettingsPage();
// Compares two pages entry by entry, naming the first difference.
void ExpectSamePage(const standin::Page& actual, const standin::Page& expected);

}  // namespace vorrel_test

#endif
