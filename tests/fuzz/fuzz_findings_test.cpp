// Faults the fuzz targets found in the stand-in host, each with the smallest case that
// shows it. (The file faults are rows of tests/broken_files.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "standin.h"
#include "xsi.h"

namespace {

std::wstring PluginPath() {
    const char* path = VORREL_PLUGIN_PATH;
    return std::wstring(path, path + std::strlen(path));
}

// A NaN frame once fell between no two keys and read past the end of them.
TEST(FuzzFindings, AnAnimatedParameterAtAFrameThatIsNotANumberTakesItsFirstKey) {
    standin::Host host;
    ASSERT_TRUE(host.LoadPlugin(PluginPath()));
    const XSI::X3DObject cloud = host.AddPointCloud(L"cloud", {XSI::MATH::CVector3(0.0, 0.0, 0.0)});
    host.Select({cloud.GetRef()});
    ASSERT_TRUE(host.ClickMenu(XSI::siMenuTbDeformID, L"Vorrel"));
    const XSI::Property settings(cloud.GetProperties().GetItem(L"Vorrel"));
    const XSI::Parameter displacement = settings.GetParameter(L"Displacement");
    ASSERT_TRUE(host.SetKey(displacement, 1.0, 2.0));
    ASSERT_TRUE(host.SetKey(displacement, 10.0, 3.0));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(static_cast<double>(displacement.GetValue(nan)), 2.0);
    host.SetFrame(nan);
    EXPECT_EQ(static_cast<double>(displacement.GetValue()), 2.0);
}

// Orders outside 0..5 reach the host unchanged from a scripted Perlin_rot_order; holding
// one in the enumeration was undefined.
TEST(FuzzFindings, ARotationOrderOutsideTheListTurnsAsXyz) {
    XSI::MATH::CTransformation xyz, outside;
    xyz.SetRotationFromXYZAnglesValues(0.3, -1.1, 2.0, XSI::MATH::CRotation::siXYZ);
    outside.SetRotationFromXYZAnglesValues(0.3, -1.1, 2.0, static_cast<XSI::MATH::CRotation::RotationOrder>(10));
    const XSI::MATH::CMatrix4 a = xyz.GetMatrix4(), b = outside.GetMatrix4();
    for (short r = 0; r < 4; ++r)
        for (short c = 0; c < 4; ++c) EXPECT_EQ(a.GetValue(r, c), b.GetValue(r, c)) << r << ", " << c;
}

}  // namespace
