#include "loaded_plugin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "float_bits.h"
#include "tq_common.h"

namespace vorrel_test {

// The path is widened one char at a time with no decoding, so it has to consist of plain ASCII
// characters.
std::wstring PluginPath() {
    const char* path = VORREL_PLUGIN_PATH;
    return std::wstring(path, path + std::strlen(path));
}

void LoadedPlugin::SetUp() {
    std::wstring error;
    // The message is streamed only after the load has failed, so it sees the text that the call
    // put into error.
    ASSERT_TRUE(host.LoadPlugin(PluginPath(), &error)) << std::string(error.begin(), error.end());
    // Loading may leave entries behind; clearing them lets a test look at the log and journal for
    // its own actions alone.
    host.ClearLogAndJournal();
}

XSI::CRefArray LoadedPlugin::Apply(const std::vector<XSI::CRef>& objects) {
    host.Select(objects);
    XSI::CValue created;
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns the created operators.
    EXPECT_TRUE(host.ClickMenu(XSI::siMenuTbDeformID, L"Vorrel", &created));
    return static_cast<XSI::CRefArray>(created);
}

XSI::Property LoadedPlugin::Settings(const XSI::X3DObject& object, const wchar_t* name) const {
    return XSI::Property(object.GetProperties().GetItem(XSI::CString(name)));
}

Points Evaluated(const XSI::X3DObject& object) {
    // Positions keep the order of the geometry's point array, so index i here pairs with index i
    // of the points an object was made from.
    const XSI::MATH::CVector3Array positions = object.GetActivePrimitive()
                                                   .GetGeometry(XSI::siCurrentTime)
                                                   .GetPoints()
                                                   .GetPositionArray();
    Points points;
    for (long i = 0; i < positions.GetCount(); ++i) points.push_back(positions[i]);
    return points;
}

Points SamplePoints() {
    return {CVector3(0.3, 1.7, -2.2), CVector3(12.5, -3.25, 7.75), CVector3(100.125, 40.5, -60.0),
            CVector3(-5.5, 0.25, 3.0)};
}

Points SampleNormals() {
    return {CVector3(0.0, 1.0, 0.0), CVector3(0.6, 0.0, 0.8), CVector3(1.5, 2.0, -0.5),
            CVector3(0.0, 0.0, -1.0)};
}

// The frequency goes in as the user would type it, without the 0.256 factor that EvaluatorFor
// applies. The transform parameters are not touched, so they must still have their defaults for
// the identity matrix in EvaluatorFor to match.
void PutNoiseSettings(XSI::ProjectItem& property, const NoiseSettings& s) {
    property.PutParameterValue(L"Perlin_frequency", s.frequency);
    property.PutParameterValue(L"Perlin_frequency_mul", s.frequency_mul);
    property.PutParameterValue(L"Perlin_decay", s.decay);
    property.PutParameterValue(L"Perlin_time", s.time);
    property.PutParameterValue(L"Perlin_clamp_min", s.clamp_min);
    property.PutParameterValue(L"Perlin_clamp_max", s.clamp_max);
    property.PutParameterValue(L"Perlin_noise_min", s.noise_min);
    property.PutParameterValue(L"Perlin_noise_max", s.noise_max);
    property.PutParameterValue(L"Perlin_complexity", s.complexity);
}

tq_xsi::tq_cPerlin_noise EvaluatorFor(const NoiseSettings& s) {
    tq_xsi::tq_cPerlin_noise noise;
    noise.active = true;
    noise.type = 0;
    noise.complexity = s.complexity;
    // Reading the property scales the frequency by 0.256, so the same factor is needed here: a
    // setting of 2.5 becomes 0.64.
    noise.frequency = s.frequency * 0.256;
    noise.frequency_mul = s.frequency_mul;
    noise.decay = s.decay;
    noise.time = s.time;
    noise.clamp_min = s.clamp_min;
    noise.clamp_max = s.clamp_max;
    noise.noise_min = s.noise_min;
    noise.noise_max = s.noise_max;
    noise.matrix.identity();
    return noise;
}

CVector3 Displaced(const CVector3& old, const CVector3& normal, double noise, double weight,
                   double displacement) {
    // The product runs left to right and is formed once for all three axes; regrouping it could
    // change the last bit and fail ExpectSameBits. The normal is not normalised, so its length
    // scales the move. With noise 0.5, weight 1 and displacement 2 the amount is 1, and the normal
    // (1.5, 2, -0.5) moves its point by exactly that vector.
    const double amount = noise * weight * displacement;
    return CVector3(old.GetX() + normal.GetX() * amount, old.GetY() + normal.GetY() * amount,
                    old.GetZ() + normal.GetZ() * amount);
}

namespace {

// Fields not set here keep the defaults of PageItem, and ExpectSamePage compares those too.
standin::PageItem entry(standin::PageItem::Kind kind, const std::wstring& name,
                        const std::wstring& label) {
    standin::PageItem item;
    item.kind = kind;
    item.name = name;
    item.label = label;
    return item;
}

standin::PageItem tab(const std::wstring& title) {
    return entry(standin::PageItem::Tab, L"", title);
}

standin::PageItem group(const std::wstring& title) {
    standin::PageItem item = entry(standin::PageItem::Group, L"", title);
    item.border = true;
    return item;
}

standin::PageItem end_group() { return entry(standin::PageItem::EndGroup, L"", L""); }

standin::PageItem combo(const std::wstring& script_name, const std::wstring& label,
                        const std::vector<std::wstring>& labels) {
    standin::PageItem item = entry(standin::PageItem::EnumControl, script_name, label);
    item.controlType = XSI::siControlCombo;
    // Choices are a flat list of label and value pairs: None, V, V inverse becomes None, 0, V, 1,
    // V inverse, 2. The cast to int matters because ExpectSamePage also compares value types.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        item.choices.Add(XSI::CValue(XSI::CString(labels[i].c_str())));
        item.choices.Add(XSI::CValue(static_cast<int>(i)));
    }
    return item;
}

standin::PageItem text(const std::wstring& content, long width, long height) {
    // The content travels in the name field and the label stays empty.
    standin::PageItem item = entry(standin::PageItem::StaticText, content, L"");
    item.width = width;
    item.height = height;
    return item;
}

const char* kind_name(standin::PageItem::Kind kind) {
    // The enum value is the index, so the names must stay in the order in which the kinds are
    // declared, with one name for each kind.
    static const char* const names[] = {"Tab", "Group", "EndGroup", "Row",
                                        "EndRow", "Item", "EnumControl", "StaticText"};
    return names[kind];
}

// Characters are cut down to char without conversion, which is acceptable because the result only
// labels failures and is never compared.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

standin::PageItem plain(const std::wstring& script_name) {
    return entry(standin::PageItem::Item, script_name, L"");
}

void ExpectSameBits(const Points& actual, const Points& expected) {
    // The sizes must match before the loop, which indexes both lists by the size of the first;
    // ASSERT leaves the function if they differ.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        // Bit patterns are stricter than ==: 0.0 and -0.0 are equal as numbers but fail here.
        EXPECT_EQ(BitsOf(actual[i].GetX()), BitsOf(expected[i].GetX()))
            << actual[i].GetX() << " vs " << expected[i].GetX();
        EXPECT_EQ(BitsOf(actual[i].GetY()), BitsOf(expected[i].GetY()))
            << actual[i].GetY() << " vs " << expected[i].GetY();
        EXPECT_EQ(BitsOf(actual[i].GetZ()), BitsOf(expected[i].GetZ()))
            << actual[i].GetZ() << " vs " << expected[i].GetZ();
    }
}

std::vector<standin::PageItem> ExpectedNoiseFeatures() {
    standin::PageItem frequency = plain(L"Perlin_frequency");
    // Built apart from the list because it is the one noise item that carries an attribute.
    frequency.attributes.emplace_back(XSI::siUIDecimals, XSI::CValue(5));
    return {
        group(L"Features"), combo(L"Perlin_type", L"Type", {L"Perlin"}), plain(L"Perlin_complexity"),
        plain(L"Perlin_decay"), frequency, plain(L"Perlin_frequency_mul"), plain(L"Perlin_time"),
        end_group(),
        group(L"Range"), plain(L"Perlin_noise_min"), plain(L"Perlin_noise_max"), end_group(),
        group(L"Clamp"), plain(L"Perlin_clamp_min"), plain(L"Perlin_clamp_max"), end_group(),
    };
}

std::vector<standin::PageItem> ExpectedNoiseTransform() {
    return {
        group(L"Scaling"), plain(L"Perlin_sclx"), plain(L"Perlin_scly"), plain(L"Perlin_sclz"),
        end_group(),
        group(L"Rotation"), plain(L"Perlin_rotx"), plain(L"Perlin_roty"), plain(L"Perlin_rotz"),
        combo(L"Perlin_rot_order", L"Rotation order", {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"}),
        end_group(),
        group(L"Position"), plain(L"Perlin_posx"), plain(L"Perlin_posy"), plain(L"Perlin_posz"),
        end_group(),
    };
}

standin::Page ExpectedSettingsPage() {
    const std::vector<standin::PageItem> features = ExpectedNoiseFeatures();
    const std::vector<standin::PageItem> transform = ExpectedNoiseTransform();
    standin::Page page;
    page.items = {
        tab(L"Overview"),
        group(L"Settings"), plain(L"Mute"), plain(L"Displacement"), plain(L"Swim"),
        combo(L"Surface_decay", L"Nurbs surface decay", {L"None", L"V", L"V inverse"}),
        end_group(),
    };
    // No tab is added before the features, so they continue the Overview tab; the transform groups
    // get a tab of their own.
    page.items.insert(page.items.end(), features.begin(), features.end());
    page.items.push_back(tab(L"Transform"));
    page.items.insert(page.items.end(), transform.begin(), transform.end());
    const std::vector<standin::PageItem> about = {
        tab(L"About"),
        group(L"Info"),
        text(L"Vorrel v1 - a fractal 4D Perlin noise deformer, moving points along their normals\n"
             L"Tested on host version 5.1",
             350, 40),
        end_group(),
        group(L"Disclaimer"), text(tq_xsi::gc_oDisclaimer.GetWideString(), 350, 420), end_group(),
    };
    page.items.insert(page.items.end(), about.begin(), about.end());
    return page;
}

void ExpectSamePage(const standin::Page& actual, const standin::Page& expected) {
    // Only the shared length is walked, and the sizes are compared last. A missing entry is
    // therefore reported first at the place where the pages diverge, not just as a different
    // count.
    const std::size_t common = std::min(actual.items.size(), expected.items.size());
    for (std::size_t i = 0; i < common; ++i) {
        const standin::PageItem& a = actual.items[i];
        const standin::PageItem& e = expected.items[i];
        SCOPED_TRACE("entry " + std::to_string(i) + " (" + kind_name(e.kind) + " " + narrow(e.name) +
                     narrow(e.label) + ")");
        EXPECT_EQ(a.kind, e.kind) << kind_name(a.kind);
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.label, e.label);
        EXPECT_EQ(a.controlType, e.controlType);
        EXPECT_TRUE(a.choices == e.choices) << "choices differ";
        // Types are checked on top of equality, so that a choice holding the right number in
        // another type is reported as well.
        for (long c = 0; c < e.choices.GetCount() && c < a.choices.GetCount(); ++c)
            EXPECT_EQ(a.choices[c].GetType(), e.choices[c].GetType()) << "choice " << c;
        EXPECT_EQ(a.border, e.border);
        EXPECT_EQ(a.width, e.width);
        EXPECT_EQ(a.height, e.height);
        // A different count ends the whole comparison here, since the loop below indexes both
        // attribute lists.
        ASSERT_EQ(a.attributes.size(), e.attributes.size());
        for (std::size_t k = 0; k < e.attributes.size(); ++k) {
            EXPECT_EQ(a.attributes[k].first, e.attributes[k].first);
            EXPECT_TRUE(a.attributes[k].second == e.attributes[k].second);
            EXPECT_EQ(a.attributes[k].second.GetType(), e.attributes[k].second.GetType());
        }
    }
    EXPECT_EQ(actual.items.size(), expected.items.size());
}

}  // namespace vorrel_test
