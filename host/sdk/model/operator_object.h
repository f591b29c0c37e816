// OperatorObj: a custom operator with its port groups, ports, the host's own "mute" and
// "alwaysevaluate" parameters, and the cache of its last evaluation.
#ifndef SICPPSDK_OPERATOR_OBJECT_H
#define SICPPSDK_OPERATOR_OBJECT_H

#include <memory>
#include <string>
#include <vector>

#include "geometry_data.h"
#include "records.h"
#include "parameter_object.h"

namespace sdk {

class PortGroupObj : public SdkObject {
public:
    PortGroupObj(HostState* host, SdkObject* op, std::wstring name, long index)
        : SdkObject(host), m_op(op), m_name(std::move(name)), m_index(index) {}
    XSI::siClassID ClassID() const override { return XSI::siPortGroupID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siPortGroupID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"PortGroup"; }
    XSI::CString Name() const override;
    XSI::CString FullName() const override;
    long Index() const { return m_index; }

private:
    Counted<SdkObject> m_op;
    std::wstring m_name;
    long m_index;
};

class PortObj : public SdkObject {
public:
    PortObj(HostState* host, SdkObject* op, std::wstring name) : SdkObject(host), m_op(op), m_name(std::move(name)) {}
    XSI::siClassID ClassID() const override { return XSI::siPortID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siPortID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"Port"; }
    XSI::CString Name() const override;
    XSI::CString FullName() const override;

private:
    Counted<SdkObject> m_op;
    std::wstring m_name;
};

// What the last evaluation of an operator depended on, and what it produced.
struct EvaluationCache {
    bool valid = false;
    double frame = 0.0, frameRate = 0.0;
    std::uint64_t inputId = 0;
    std::vector<std::uint64_t> stamps;  // the operator's own, then each input port's
    std::shared_ptr<GeometryData> output;
    std::uint64_t outputId = 0;
};

class OperatorObj : public SdkObject {
public:
    OperatorObj(HostState* host, std::wstring type);
    ~OperatorObj() override;

    XSI::siClassID ClassID() const override { return XSI::siCustomOperatorID; }
    bool IsA(XSI::siClassID c) const override {
        return OneOf(c, {XSI::siCustomOperatorID, XSI::siOperatorID, XSI::siProjectItemID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override { return L"CustomOperator"; }
    XSI::CString Name() const override;
    XSI::CStatus PutName(const XSI::CString& name) override;
    XSI::CString FullName() const override;
    XSI::CString Type() const override;
    XSI::CRef Parent() const override;
    XSI::CRefArray Nested() const override;
    ParamList* Parameters() override { return &m_params; }
    std::uint64_t Stamp() const override;

    const std::wstring& TypeName() const { return m_type; }
    std::vector<PortGroup> groups;
    std::vector<Port> ports;
    bool connected = false;
    long constructionMode = XSI::siConstructionModeDefault;  // of the last Connect call
    // The primitive whose stack holds the operator (see StackOwner in primitive_object.h).
    SdkObject* stackOwner = nullptr;
    EvaluationCache cache;

    bool Muted() const;
    bool AlwaysEvaluate() const;
    // Unhooks the operator from its ports and stack (it keeps its parameters).
    void Disconnect();
    XSI::CRef Layout();

private:
    std::wstring m_type, m_name;
    ParamList m_params;
    Counted<SdkObject> m_layout;
};

}  // namespace sdk

#endif
