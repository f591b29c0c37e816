// SceneItem, X3DObject, Model, Property and CustomProperty.

#include "boundary.h"
#include "context_object.h"
#include "host_state.h"
#include "plugin_calls.h"
#include "primitive_object.h"
#include "scene_object.h"
#include "text.h"
#include "xsi_geometry.h"
#include "xsi_kinematics.h"
#include "xsi_sceneitem.h"

namespace XSI {

using sdk::As;
using sdk::Counted;
using sdk::Make;

namespace {

// A name not yet taken by a property of the object: base, base1, base2, ...
std::wstring UniquePropertyName(const sdk::SceneObj& object, const std::wstring& base) {
    // Compares whole names exactly, over the properties of this one object; another object may use
    // the same name.
    auto taken = [&](const std::wstring& name) {
        for (const Counted<sdk::PropertyObj>& p : object.properties)
            if (sdk::ToWstring(p->Name()) == name) return true;
        return false;
    };
    if (!taken(base)) return base;
    // Takes the first free number, not one past the highest: with "Noise" and "Noise2" taken, the
    // result is "Noise1". The loop ends because an object has finitely many properties.
    for (unsigned long n = 1;; ++n) {
        const std::wstring candidate = base + std::to_wstring(n);
        if (!taken(candidate)) return candidate;
    }
}

// One row of the table AddPrimitive searches. A null entry in params means there is no parameter
// in that slot, and the size beside it is then never read.
struct ImplicitShape {
    const wchar_t* name;  // as AddPrimitive takes it
    const wchar_t* type;  // the object's type
    const wchar_t* params[2];
    double sizes[2];
};

// The type column also serves as the object's name when the caller gives none. "Torus", for
// instance, makes an object of type "torus" with Radius 3 and SectionRadius 1, while "Null",
// "Light" and "Camera" get no size parameters at all.
const ImplicitShape kShapes[] = {
    {L"Sphere", L"sphere", {L"Radius", nullptr}, {1.0, 0.0}},
    {L"Cube", L"cube", {L"Length", nullptr}, {8.0, 0.0}},
    {L"Cylinder", L"cylinder", {L"Radius", L"Height"}, {1.0, 4.0}},
    {L"Cone", L"cone", {L"Radius", L"Height"}, {1.0, 4.0}},
    {L"Torus", L"torus", {L"Radius", L"SectionRadius"}, {3.0, 1.0}},
    {L"Disc", L"disc", {L"Radius", nullptr}, {4.0, 0.0}},
    {L"Grid", L"grid", {L"ULength", L"VLength"}, {8.0, 8.0}},
    {L"Null", L"null", {nullptr, nullptr}, {0.0, 0.0}},
    {L"Light", L"light", {nullptr, nullptr}, {0.0, 0.0}},
    {L"Camera", L"camera", {nullptr, nullptr}, {0.0, 0.0}},
};

}  // namespace

SceneItem::SceneItem() = default;
SceneItem::SceneItem(const CRef& in_ref) { Bind(in_ref, siSceneItemID); }
SceneItem& SceneItem::operator=(const CRef& in_ref) {
    Bind(in_ref, siSceneItemID);
    return *this;
}

// Makes a property of a registered type on this object and lets the plug-in fill it through its
// Define callback. An invalid item or an unregistered type gives an empty Property and leaves the
// object unchanged.
Property SceneItem::AddProperty(const CString& in_type, bool in_branch, const CString& in_name) {
    sdk::SceneObj* object = As<sdk::SceneObj>(m_ref);
    if (!object) return Property();
    sdk::HostState* host = object->Host();
    return sdk::Guarded(Property(), [&]() -> Property {
        const std::wstring type = sdk::ToWstring(in_type);
        // The kind is part of the lookup: a command or operator registered under this name does
        // not count as a property type.
        if (!host->registry.FindItem(type, sdk::RegisteredItem::Property)) {
            host->recorder.Error(L"AddProperty: no property type named \"" + type + L"\" is registered");
            return Property();
        }
        // An empty name falls back on the type, and either one is then made unique. Adding type
        // "Noise" twice without a name gives "Noise" and "Noise1".
        const std::wstring name = UniquePropertyName(*object, in_name.IsEmpty() ? type : sdk::ToWstring(in_name));
        Counted<sdk::PropertyObj> property = Make<sdk::PropertyObj>(host, object, name, type, true);
        property->branch = in_branch;
        // Attached before Define runs, so the callback works on a property that is already in the
        // object's list. The next property's unique name depends on this entry too.
        object->properties.push_back(property);
        Counted<sdk::ContextObj> context = Make<sdk::ContextObj>(host, property.ref());
        bool found = false;
        // The found flag tells a missing callback from one that ran and failed, so just one of the
        // two errors is recorded. Neither takes the property off again: it stays on the object and
        // is returned.
        const CStatus status = sdk::CallPlugin(*host, type, L"Define", context.ref(), &found);
        if (!found) host->recorder.Error(L"AddProperty: no callback " + type + L"_Define");
        else if (status != CStatus::OK) host->recorder.Error(type + L"_Define failed");
        return Property(property.ref());
    });
}

CRefArray SceneItem::GetProperties() const {
    CRefArray out;
    if (const sdk::SceneObj* object = As<sdk::SceneObj>(m_ref))
        for (const Counted<sdk::PropertyObj>& p : object->properties) out.Add(p.ref());
    return out;
}

X3DObject::X3DObject() = default;
X3DObject::X3DObject(const CRef& in_ref) { Bind(in_ref, siX3DObjectID); }
X3DObject& X3DObject::operator=(const CRef& in_ref) {
    Bind(in_ref, siX3DObjectID);
    return *this;
}

Primitive X3DObject::GetActivePrimitive() const {
    const sdk::SceneObj* object = As<sdk::SceneObj>(m_ref);
    // An object may have no primitive, so both pointers are tested before wrapping; GetKinematics
    // does the same for its own.
    return object && object->primitive ? Primitive(object->primitive.ref()) : Primitive();
}

Kinematics X3DObject::GetKinematics() const {
    const sdk::SceneObj* object = As<sdk::SceneObj>(m_ref);
    return object && object->kinematics ? Kinematics(object->kinematics.ref()) : Kinematics();
}

// Lists direct children only; a caller that wants the whole subtree must recurse.
CRefArray X3DObject::GetChildren() const {
    CRefArray out;
    if (const sdk::SceneObj* object = As<sdk::SceneObj>(m_ref))
        for (const Counted<sdk::SceneObj>& c : object->children) out.Add(c.ref());
    return out;
}

// Makes an implicit shape under this object. The caller's io_object is assigned only on success;
// an invalid parent or a type not in the table returns InvalidArgument and leaves it as it was.
CStatus X3DObject::AddPrimitive(const CString& in_type, const CString& in_name, X3DObject& io_object) {
    sdk::SceneObj* parent = As<sdk::SceneObj>(m_ref);
    if (!parent) return CStatus::InvalidArgument;
    for (const ImplicitShape& shape : kShapes) {
        if (in_type != shape.name) continue;
        return sdk::Guarded([&]() -> CStatus {
            const std::wstring name = in_name.IsEmpty() ? std::wstring(shape.type) : sdk::ToWstring(in_name);
            // The geometry is default-constructed: the shape is described by its type and size
            // parameters, and no points are worked out from them here.
            Counted<sdk::SceneObj> object =
                sdk::AddObject(*parent->Host(), parent, name, shape.type, sdk::GeometryData());
            // Turns the row's filled slots into parameters of the new primitive: two for
            // "Cylinder", one for "Sphere", none for "Null".
            for (int i = 0; i < 2; ++i) {
                if (!shape.params[i]) continue;
                sdk::ParamDesc desc = sdk::HostParamDesc(shape.params[i], CValue::siDouble, shape.sizes[i], 0.0, 1e6);
                object->primitive->Parameters()->push_back(
                    Make<sdk::ParameterObj>(parent->Host(), object->primitive.get(), desc));
            }
            // Assigned last, so an exception while the parameters are being made cannot leave the
            // caller with a half-built object.
            io_object = X3DObject(object.ref());
            return CStatus::OK;
        });
    }
    return CStatus::InvalidArgument;
}

Model::Model() = default;
Model::Model(const CRef& in_ref) { Bind(in_ref, siModelID); }
Model& Model::operator=(const CRef& in_ref) {
    Bind(in_ref, siModelID);
    return *this;
}

Property::Property() = default;
Property::Property(const CRef& in_ref) { Bind(in_ref, siPropertyID); }
Property& Property::operator=(const CRef& in_ref) {
    Bind(in_ref, siPropertyID);
    return *this;
}

CustomProperty::CustomProperty() = default;
CustomProperty::CustomProperty(const CRef& in_ref) { Bind(in_ref, siCustomPropertyID); }
CustomProperty& CustomProperty::operator=(const CRef& in_ref) {
    Bind(in_ref, siCustomPropertyID);
    return *this;
}

// Adds a parameter described by a definition object. An invalid property returns quietly, as there
// is no host to record an error with; a wrong definition is recorded under the property's full
// name.
Parameter CustomProperty::AddParameterFromDef(const CRef& in_paramDef) {
    sdk::PropertyObj* property = As<sdk::PropertyObj>(m_ref);
    const sdk::ParamDefObj* def = As<sdk::ParamDefObj>(in_paramDef);
    if (!property) return Parameter();
    if (!def) {
        property->Host()->recorder.Error(sdk::ToWstring(property->FullName()) +
                                         L": AddParameterFromDef needs a parameter definition");
        return Parameter();
    }
    return sdk::Guarded(Parameter(), [&]() -> Parameter {
        // Script names are unique within a property. A duplicate is refused with an error, not
        // renamed as AddProperty does with property names.
        if (sdk::FindParameter(property->Parameters(), sdk::ToCString(def->desc.scriptName))) {
            property->Host()->recorder.Error(sdk::ToWstring(property->FullName()) + L": a parameter named \"" +
                                             def->desc.scriptName + L"\" already exists");
            return Parameter();
        }
        Counted<sdk::ParameterObj> p = Make<sdk::ParameterObj>(property->Host(), property, def->desc);
        // The list and the returned wrapper refer to the same object, so changes made through the
        // returned Parameter reach the property's own.
        property->Parameters()->push_back(p);
        return Parameter(p.ref());
    });
}

}  // namespace XSI
