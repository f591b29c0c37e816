// Primitives and their geometry. A PrimitiveObj is an object's primitive with its base
// geometry and construction stack; a PrimitiveViewObj is the same primitive as one operator
// sees it during evaluation (its input, or the output it writes).
#ifndef SICPPSDK_PRIMITIVE_OBJECT_H
#define SICPPSDK_PRIMITIVE_OBJECT_H

#include <memory>
#include <string>
#include <vector>

#include "geometry_data.h"
#include "sdk_object.h"

namespace sdk {

class OperatorObj;
class PrimitiveObj;

// What PrimitiveObj and PrimitiveViewObj have in common: a type and geometry at a time.
class PrimitiveBase : public SdkObject {
public:
    using SdkObject::SdkObject;
    XSI::siClassID ClassID() const override { return XSI::siPrimitiveID; }
    bool IsA(XSI::siClassID c) const override {
        return OneOf(c, {XSI::siPrimitiveID, XSI::siProjectItemID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override { return L"Primitive"; }
    virtual PrimitiveObj* Real() = 0;
};

class PrimitiveObj : public PrimitiveBase {
public:
    // object: the scene object the primitive belongs to.
    PrimitiveObj(HostState* host, SdkObject* object, std::wstring type, GeometryData base);
    ~PrimitiveObj() override;

    XSI::CString Name() const override;
    XSI::CString FullName() const override;
    XSI::CString Type() const override;
    XSI::CRef Parent() const override;
    XSI::CRefArray Nested() const override;
    ParamList* Parameters() override { return &m_params; }
    std::uint64_t Stamp() const override { return m_baseVersion; }
    XSI::CStatus Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                            XSI::CValue& out) override;
    PrimitiveObj* Real() override { return this; }

    void Detach();

    const std::shared_ptr<GeometryData>& Base() const { return m_base; }
    // Identifies the base's points: a new one with every change of them.
    std::uint64_t BaseId() const { return m_baseId; }
    // Records a change of the base geometry.
    void BaseChanged();
    // The base geometry, writable as a primitive's own.
    XSI::CRef BaseGeometry();
    // An evaluation's result, to be read only.
    XSI::CRef EvaluatedGeometry(std::shared_ptr<const GeometryData> result);
    // Set while its stack is evaluated: a read from inside the evaluation sees the base.
    bool Evaluating() const { return m_evaluating; }
    void SetEvaluating(bool evaluating) { m_evaluating = evaluating; }

    std::vector<Counted<OperatorObj>> stack;  // in evaluation order, bottom first
    bool refusesOperators = false;  // a fault: Connect of an operator onto it fails

private:
    SdkObject* m_object;
    std::wstring m_type;
    ParamList m_params;
    std::shared_ptr<GeometryData> m_base;
    std::uint64_t m_baseVersion = 1;
    std::uint64_t m_baseId;
    bool m_evaluating = false;
};

class PrimitiveViewObj : public PrimitiveBase {
public:
    // An output view is given the evaluation's input, which its data starts as a copy of.
    PrimitiveViewObj(HostState* host, const Counted<PrimitiveObj>& real, std::shared_ptr<GeometryData> data,
                     std::shared_ptr<const GeometryData> input = nullptr)
        : PrimitiveBase(host), m_real(real), m_data(std::move(data)), m_input(std::move(input)) {}

    XSI::CString Name() const override { return m_real->Name(); }
    XSI::CString FullName() const override { return m_real->FullName(); }
    XSI::CString Type() const override { return m_real->Type(); }
    XSI::CRef Parent() const override { return m_real->Parent(); }
    ParamList* Parameters() override { return m_real->Parameters(); }
    PrimitiveObj* Real() override { return m_real.get(); }
    // The geometry an operator reads (an input) or writes (an output).
    XSI::CRef Geometry();

private:
    Counted<PrimitiveObj> m_real;
    std::shared_ptr<GeometryData> m_data;
    std::shared_ptr<const GeometryData> m_input;  // null for an input view
};

class GeometryObj : public SdkObject {
public:
    enum class Access { ReadOnly, Base, Output };
    // input: of an output, the evaluation's input that data starts as a copy of.
    GeometryObj(HostState* host, const Counted<PrimitiveObj>& primitive, std::shared_ptr<GeometryData> data,
                Access access, std::shared_ptr<const GeometryData> input = nullptr);

    XSI::siClassID ClassID() const override;
    bool IsA(XSI::siClassID c) const override {
        return c == ClassID() || OneOf(c, {XSI::siGeometryID, XSI::siSIObjectID});
    }
    XSI::CString ClassIDName() const override;
    XSI::CString Name() const override { return L"Geometry"; }
    XSI::CString FullName() const override;
    XSI::CString Type() const override;
    XSI::CRef Parent() const override { return m_primitive.ref(); }

    const GeometryData& Data() const { return *m_data; }
    // The positions a read sees. An output not yet written holds the primitive's own
    // points, as a host's output target does: this evaluation's points are the input's.
    const XSI::MATH::CVector3Array& Positions() const;
    // Replaces every position; see CPointRefArray::PutPositionArray.
    XSI::CStatus PutPositions(const XSI::MATH::CVector3Array& positions);

private:
    Counted<PrimitiveObj> m_primitive;
    std::shared_ptr<GeometryData> m_data;
    Access m_access;
    std::shared_ptr<const GeometryData> m_input;
};

class NurbsSurfaceObj : public SdkObject {
public:
    NurbsSurfaceObj(HostState* host, const Counted<GeometryObj>& geometry, std::size_t index)
        : SdkObject(host), m_geometry(geometry), m_index(index) {}
    XSI::siClassID ClassID() const override { return XSI::siNurbsSurfaceID; }
    bool IsA(XSI::siClassID c) const override { return OneOf(c, {XSI::siNurbsSurfaceID, XSI::siSIObjectID}); }
    XSI::CString ClassIDName() const override { return L"NurbsSurface"; }
    XSI::CString Name() const override;
    XSI::CString FullName() const override;
    XSI::CRef Parent() const override { return m_geometry.ref(); }

    const GeometryData& Data() const { return m_geometry->Data(); }
    std::size_t Index() const { return m_index; }

private:
    Counted<GeometryObj> m_geometry;
    std::size_t m_index;
};

// The primitive whose stack holds the operator, or null.
PrimitiveObj* StackOwner(const OperatorObj& op);
// The operator's first IO port's target, or null.
PrimitiveObj* OutputPrimitive(const OperatorObj& op);

}  // namespace sdk

#endif
