// The objects reached only by automation (CComAPIHandler): the application, the factory,
// collections, the utilities and environment, construction histories, selection items,
// sub-components and their components.
#ifndef SICPPSDK_AUTOMATION_OBJECTS_H
#define SICPPSDK_AUTOMATION_OBJECTS_H

#include <string>
#include <vector>

#include "collection_object.h"
#include "sdk_object.h"

namespace sdk {

class PrimitiveObj;
class SceneObj;

class ApplicationObj : public SdkObject {
public:
    using SdkObject::SdkObject;
    XSI::siClassID ClassID() const override { return XSI::siApplicationID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siApplicationID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"Application"; }
    XSI::CString Name() const override { return L"Application"; }
    // "Selection": the selection as a collection.
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;
};

// "XSI.Factory": "CreateParamDef" with the eleven values.
class FactoryObj : public SdkObject {
public:
    using SdkObject::SdkObject;
    XSI::siClassID ClassID() const override { return XSI::siFactoryID; }
    XSI::CString ClassIDName() const override { return L"Factory"; }
    XSI::CString Name() const override { return L"Factory"; }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;
};

// "XSI.Utils": "Environment".
class UtilsObj : public SdkObject {
public:
    using SdkObject::SdkObject;
    XSI::siClassID ClassID() const override { return XSI::siAutomationObjectID; }
    XSI::CString ClassIDName() const override { return L"Utils"; }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;
};

// The process environment: "Item"(name) gives the variable's value, "" when unset.
class EnvironmentObj : public SdkObject {
public:
    using SdkObject::SdkObject;
    XSI::siClassID ClassID() const override { return XSI::siAutomationObjectID; }
    XSI::CString ClassIDName() const override { return L"Environment"; }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;
};

// An entry of the selection that is a sub-component: "Subcomponent" gives it.
class SelectionItemObj : public SdkObject {
public:
    SelectionItemObj(HostState* host, XSI::CRef subComponent) : SdkObject(host), m_sub(std::move(subComponent)) {}
    XSI::siClassID ClassID() const override { return XSI::siAutomationObjectID; }
    XSI::CString ClassIDName() const override { return L"CollectionItem"; }
    XSI::CString FullName() const override { return m_sub.GetAsText(); }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;

private:
    XSI::CRef m_sub;
};

// The geometry-side object of a sub-component: named as the object with ".pnts" after.
class ComponentSetObj : public SdkObject {
public:
    ComponentSetObj(HostState* host, const Counted<SceneObj>& object);
    XSI::siClassID ClassID() const override { return XSI::siGeometryID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siGeometryID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"Geometry"; }
    XSI::CString Name() const override { return L"pnts"; }
    XSI::CString FullName() const override;
    XSI::CString Type() const override { return L"pntSubComponent"; }

private:
    Counted<SceneObj> m_object;
};

// Points of one object: "ComponentCollection"; nested: the geometry-side object.
class SubComponentObj : public SdkObject {
public:
    SubComponentObj(HostState* host, const Counted<SceneObj>& object, std::vector<long> indices);
    XSI::siClassID ClassID() const override { return XSI::siSubComponentID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siSubComponentID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"SubComponent"; }
    XSI::CString Name() const override { return L"pnt"; }
    XSI::CString FullName() const override;
    XSI::CString Type() const override { return L"pntSubComponent"; }
    XSI::CRef Parent() const override;
    XSI::CRefArray Nested() const override;
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;

    const std::vector<long>& Indices() const { return m_indices; }

private:
    Counted<SceneObj> m_object;
    std::vector<long> m_indices;
    Counted<ComponentSetObj> m_set;
};

// One point of a sub-component: "Index".
class ComponentObj : public SdkObject {
public:
    ComponentObj(HostState* host, long index) : SdkObject(host), m_index(index) {}
    XSI::siClassID ClassID() const override { return XSI::siComponentID; }
    XSI::CString ClassIDName() const override { return L"Point"; }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;

private:
    long m_index;
};

// Makes a parameter definition from the eleven values of "CreateParamDef".
XSI::CRef CreateParamDef(HostState* host, const XSI::CValueArray& args);

}  // namespace sdk

#endif
