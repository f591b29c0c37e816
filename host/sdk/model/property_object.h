// PropertyObj: a named set of parameters on a scene object. A shared property is a
// per-object view of a scene-wide property until it is made local.
#ifndef SICPPSDK_PROPERTY_OBJECT_H
#define SICPPSDK_PROPERTY_OBJECT_H

#include <string>

#include "parameter_object.h"

namespace sdk {

class PropertyObj : public SdkObject {
public:
    PropertyObj(HostState* host, SdkObject* owner, std::wstring name, std::wstring type, bool custom);
    ~PropertyObj() override;

    XSI::siClassID ClassID() const override { return m_custom ? XSI::siCustomPropertyID : XSI::siPropertyID; }
    bool IsA(XSI::siClassID c) const override;
    XSI::CString ClassIDName() const override { return m_custom ? L"CustomProperty" : L"Property"; }
    XSI::CString Name() const override;
    XSI::CStatus PutName(const XSI::CString& name) override;
    XSI::CString FullName() const override;
    XSI::CString Type() const override;
    XSI::CRef Parent() const override { return XSI::CRef(m_owner); }
    XSI::CRefArray Nested() const override;
    ParamList* Parameters() override;
    std::uint64_t Stamp() const override;

    SdkObject* Owner() const { return m_owner; }
    bool branch = false;  // added as a branch property (to the object's children too)
    void Detach();
    // Shares the parameters of a scene-wide property.
    void ShareFrom(const Counted<PropertyObj>& master) { m_shared = master; }
    // Gives the view its own copies of the shared parameters.
    void MakeLocal();
    // The property's page layout, made on first use and kept, as hosts keep pages.
    XSI::CRef Layout();

private:
    SdkObject* m_owner;
    std::wstring m_name, m_type;
    bool m_custom;
    ParamList m_params;
    Counted<PropertyObj> m_shared;
    Counted<SdkObject> m_layout;
};

}  // namespace sdk

#endif
