// Scene items: objects with properties, 3D objects, models, properties.
#ifndef XSI_SCENEITEM_H
#define XSI_SCENEITEM_H

#include "xsi_base.h"
#include "xsi_parameter.h"

namespace XSI {

class Property;
class Primitive;
class Kinematics;

class SICPPSDK_API SceneItem : public ProjectItem {
public:
    SceneItem();
    SceneItem(const CRef& in_ref);  // NOLINT
    SceneItem& operator=(const CRef& in_ref);

    // Creates a property of the registered type and runs its definition callback.
    // A taken name gets a number appended ("Vorrel", "Vorrel1", ...). An unknown type
    // gives an invalid Property.
    Property AddProperty(const CString& in_type, bool in_branch = false,
                         const CString& in_name = L"");
    CRefArray GetProperties() const;
};

class SICPPSDK_API X3DObject : public SceneItem {
public:
    X3DObject();
    X3DObject(const CRef& in_ref);  // NOLINT
    X3DObject& operator=(const CRef& in_ref);

    Primitive GetActivePrimitive() const;
    Kinematics GetKinematics() const;
    CRefArray GetChildren() const;
    // Adds a child object with a new primitive of the given type ("Sphere", "Cube",
    // "Grid", "Null", ...), written into io_object.
    CStatus AddPrimitive(const CString& in_type, const CString& in_name, X3DObject& io_object);
};

class SICPPSDK_API Model : public X3DObject {
public:
    Model();
    Model(const CRef& in_ref);  // NOLINT
    Model& operator=(const CRef& in_ref);
};

class SICPPSDK_API Property : public SceneItem {
public:
    Property();
    Property(const CRef& in_ref);  // NOLINT
    Property& operator=(const CRef& in_ref);
};

class SICPPSDK_API CustomProperty : public Property {
public:
    CustomProperty();
    CustomProperty(const CRef& in_ref);  // NOLINT
    CustomProperty& operator=(const CRef& in_ref);

    // Adds a parameter built from a definition made by the factory's "CreateParamDef".
    // An invalid definition gives an invalid Parameter and adds nothing.
    Parameter AddParameterFromDef(const CRef& in_paramDef);
};

}  // namespace XSI

#endif
