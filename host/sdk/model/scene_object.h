// SceneObj: an object of the scene tree (the root, meshes, curves, clouds, nulls,
// lights, cameras, implicit primitives), with its kinematics.
#ifndef SICPPSDK_SCENE_OBJECT_H
#define SICPPSDK_SCENE_OBJECT_H

#include <string>
#include <utility>
#include <vector>

#include "geometry_data.h"
#include "property_object.h"
#include "xsi_math.h"

namespace sdk {

// Declares the tree node and the two kinds of object that expose its transform. A SceneObj holds
// its children, properties, primitive and kinematics by counted reference, and the kinematics
// holds a local and a global state. Each of them points back up with a raw pointer, which avoids
// reference cycles but means that Detach or DetachTree must run before the target dies. Moves go
// through SetLocal, and the states report them through ChainStamp.
class PrimitiveObj;
class KinematicsObj;
class KinematicStateObj;

struct ObjectClass {
    XSI::siClassID id;
    // ClassOfType fills this with string literals, so nobody has to free it.
    const wchar_t* name;  // as CRef::GetClassIDName gives it
};
// The class of an object of that type ("polymsh", "cloud", "light", ...).
ObjectClass ClassOfType(const std::wstring& type);

class SceneObj : public SdkObject {
public:
    SceneObj(HostState* host, SceneObj* parent, std::wstring name, std::wstring type);
    // Defined in the source file, where the types that are only forward declared here are
    // complete.
    ~SceneObj() override;

    XSI::siClassID ClassID() const override { return m_class.id; }
    bool IsA(XSI::siClassID c) const override;
    XSI::CString ClassIDName() const override { return m_class.name; }
    XSI::CString Name() const override;
    XSI::CStatus PutName(const XSI::CString& name) override;
    XSI::CString FullName() const override;
    XSI::CString Type() const override;
    XSI::CRef Parent() const override { return XSI::CRef(m_parent); }
    XSI::CRefArray Nested() const override;
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;

    // Judged by the missing parent alone, so it also holds for an object that has been detached.
    bool IsRoot() const { return m_parent == nullptr; }
    SceneObj* ParentObject() const { return m_parent; }
    const std::wstring& NameText() const { return m_name; }

    std::vector<Counted<SceneObj>> children;
    std::vector<Counted<PropertyObj>> properties;
    Counted<PrimitiveObj> primitive;
    Counted<KinematicsObj> kinematics;

    // The local transform at a frame: the fixed one, or once keyed the key at or before
    // the frame, held until the next (the first key before it).
    XSI::MATH::CTransformation LocalAt(double frame) const;
    // Fixes the local transform at every frame, dropping its keys.
    void SetLocal(const XSI::MATH::CTransformation& t);
    // Keys the local transform at a frame (a frame that is not finite is refused); a keyed
    // transform is animated from then on.
    bool SetLocalKey(double frame, const XSI::MATH::CTransformation& t);
    bool IsAnimated() const { return !m_localKeys.empty(); }
    // The local transform at a frame composed with every parent's at that frame.
    XSI::MATH::CTransformation GlobalAt(double frame) const;
    // Changes whenever the local transform of this object or of a parent changes.
    std::uint64_t ChainStamp() const;

    // Unhooks the object and all below it from the scene: parents, owners and stacks.
    void DetachTree();

private:
    SceneObj* m_parent;
    std::wstring m_name, m_type;
    ObjectClass m_class;
    XSI::MATH::CTransformation m_local;
    std::vector<std::pair<double, XSI::MATH::CTransformation>> m_localKeys;  // by rising frame
    std::uint64_t m_transformVersion = 1;
};

// Adds a new object of that type under parent (the root when null): primitive,
// kinematics and the shared display property.
Counted<SceneObj> AddObject(HostState& host, SceneObj* parent, const std::wstring& name, const std::wstring& type,
                            GeometryData geometry);
// Takes the object and everything below it out of the scene's name index.
void UnnameTree(SceneObj& object);

// One class serves both states; the flag given at construction decides the name and what IsGlobal
// answers.
class KinematicStateObj : public SdkObject {
public:
    KinematicStateObj(HostState* host, SceneObj* object, bool global)
        : SdkObject(host), m_object(object), m_global(global) {}
    XSI::siClassID ClassID() const override { return XSI::siKinematicStateID; }
    bool IsA(XSI::siClassID c) const override {
        return OneOf(c, {XSI::siKinematicStateID, XSI::siProjectItemID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override { return L"KinematicState"; }
    XSI::CString Name() const override { return m_global ? L"global" : L"local"; }
    XSI::CString FullName() const override;
    XSI::CString Type() const override { return L"kine"; }
    XSI::CRef Parent() const override;
    // Both states use the whole chain, so moving a parent also changes the local state's stamp. A
    // detached state gives 0, which an attached one does not start from, as versions begin at 1.
    std::uint64_t Stamp() const override { return m_object ? m_object->ChainStamp() : 0; }

    SceneObj* Object() const { return m_object; }
    bool IsGlobal() const { return m_global; }
    void Detach() { m_object = nullptr; }

private:
    SceneObj* m_object;
    bool m_global;
};

// Someone may still hold a reference to this object or its states after the scene object is gone,
// so Detach clears the pointer in all three.
class KinematicsObj : public SdkObject {
public:
    KinematicsObj(HostState* host, SceneObj* object);
    XSI::siClassID ClassID() const override { return XSI::siKinematicsID; }
    bool IsA(XSI::siClassID c) const override {
        return OneOf(c, {XSI::siKinematicsID, XSI::siProjectItemID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override { return L"Kinematics"; }
    XSI::CString Name() const override { return L"kine"; }
    XSI::CString FullName() const override;
    XSI::CRef Parent() const override { return XSI::CRef(m_object); }
    XSI::CRefArray Nested() const override;

    void Detach();
    // Built before m_object because they are declared first; their initialisers must therefore use
    // the constructor's argument and not the member.
    Counted<KinematicStateObj> local, global;

private:
    SceneObj* m_object;
};

}  // namespace sdk

#endif
