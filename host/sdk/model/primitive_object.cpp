// Primitives, their views during evaluation, geometry and NURBS surfaces.
#include "primitive_object.h"

#include "collection_object.h"
#include "host_state.h"
#include "operator_object.h"
#include "text.h"

namespace sdk {

// Keeps a primitive's base geometry and operator stack, and hands geometry out through wrappers
// that decide whether it may be written. The base is held by shared pointer, so a wrapper from
// BaseGeometry works on the same data, and a successful write through it comes back to
// BaseChanged. Evaluation results go out read only, while an output view's wrapper also carries
// the evaluation's input, by which reads tell whether the output has been written. Wrappers hold a
// counted primitive, but the primitive's link to its scene object is a plain pointer that Detach
// has to clear.
PrimitiveObj::PrimitiveObj(HostState* host, SdkObject* object, std::wstring type, GeometryData base)
    : PrimitiveBase(host), m_object(object), m_type(std::move(type)),
      m_base(std::make_shared<GeometryData>(std::move(base))), m_baseId(host->scene.NextBufferId()) {}

PrimitiveObj::~PrimitiveObj() { Detach(); }

XSI::CString PrimitiveObj::Name() const { return ToCString(m_type); }

XSI::CString PrimitiveObj::FullName() const {
    if (!m_object) return Name();
    return m_object->FullName() + L"." + Name();
}

XSI::CString PrimitiveObj::Type() const { return ToCString(m_type); }

XSI::CRef PrimitiveObj::Parent() const { return XSI::CRef(m_object); }

XSI::CRefArray PrimitiveObj::Nested() const {
    XSI::CRefArray out;
    for (const Counted<ParameterObj>& p : m_params) out.Add(p.ref());
    return out;
}

XSI::CStatus PrimitiveObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                      XSI::CValue& out) {
    if (member == L"ConstructionHistory") {
        if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
        // Listed from the top of the stack down, as a history reads.
        Counted<CollectionObj> history = Make<CollectionObj>(Host(), L"ConstructionHistory");
        // The stack is kept bottom first, so a stack of A then B is listed as B, A.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) history->items.push_back(it->ref());
        out = XSI::CValue(history.ref());
        return XSI::CStatus::OK;
    }
    return SdkObject::Automation(member, flags, args, out);
}

XSI::CRef PrimitiveObj::BaseGeometry() {
    return Make<GeometryObj>(Host(), Counted<PrimitiveObj>(this), m_base, GeometryObj::Access::Base).ref();
}

XSI::CRef PrimitiveObj::EvaluatedGeometry(std::shared_ptr<const GeometryData> result) {
    // The const is cast away only because GeometryObj holds one pointer type for all kinds of
    // access; ReadOnly makes PutPositions refuse before it touches the data.
    return Make<GeometryObj>(Host(), Counted<PrimitiveObj>(this), std::const_pointer_cast<GeometryData>(std::move(result)),
                             GeometryObj::Access::ReadOnly)
        .ref();
}

// Stamp reports the version and BaseId the buffer id, so both have to move together. PutPositions
// calls this only after the points were stored, so a refused write leaves both as they were.
void PrimitiveObj::BaseChanged() {
    ++m_baseVersion;
    m_baseId = Host()->scene.NextBufferId();
}

void PrimitiveObj::Detach() {
    m_object = nullptr;
    std::vector<Counted<OperatorObj>> ops;
    // The operators are moved to a local list first, so nothing Disconnect does to the stack can
    // upset this loop, and the local references keep them alive until it ends. A second call, as
    // from the destructor after DetachTree, finds the stack empty.
    ops.swap(stack);
    for (Counted<OperatorObj>& op : ops) op->Disconnect();
    for (Counted<ParameterObj>& p : m_params) p->Detach();
}

XSI::CRef PrimitiveViewObj::Geometry() {
    return Make<GeometryObj>(Host(), m_real, m_data,
                             m_input ? GeometryObj::Access::Output : GeometryObj::Access::ReadOnly, m_input)
        .ref();
}

GeometryObj::GeometryObj(HostState* host, const Counted<PrimitiveObj>& primitive,
                         std::shared_ptr<GeometryData> data, Access access, std::shared_ptr<const GeometryData> input)
    : SdkObject(host), m_primitive(primitive), m_data(std::move(data)), m_access(access), m_input(std::move(input)) {}

const XSI::MATH::CVector3Array& GeometryObj::Positions() const {
    const GeometryData& base = *m_primitive->Base();
    // Addresses are compared, not values: the output counts as unwritten only while it uses the
    // very array of the input.
    const bool unwritten = m_input && &m_data->Points() == &m_input->Points();
    // The base stands in only when the counts agree. With 8 base points and 12 in the evaluation,
    // the 12 are returned, so the array's length fits the count PutPositions asks for.
    return unwritten && base.PointCount() == m_data->PointCount() ? base.Points() : m_data->Points();
}

XSI::siClassID GeometryObj::ClassID() const {
    switch (m_data->Kind()) {
        case GeometryKind::PolygonMesh: return XSI::siPolygonMeshID;
        case GeometryKind::CurveList: return XSI::siNurbsCurveListID;
        case GeometryKind::SurfaceMesh: return XSI::siNurbsSurfaceMeshID;
        case GeometryKind::PointCloud: return XSI::siPointCloudGeometryID;
        case GeometryKind::None: break;
    }
    return XSI::siGeometryID;
}

XSI::CString GeometryObj::ClassIDName() const {
    switch (m_data->Kind()) {
        case GeometryKind::PolygonMesh: return L"PolygonMesh";
        case GeometryKind::CurveList: return L"NurbsCurveList";
        case GeometryKind::SurfaceMesh: return L"NurbsSurfaceMesh";
        case GeometryKind::PointCloud: return L"PointCloudGeometry";
        case GeometryKind::None: break;
    }
    return L"Geometry";
}

XSI::CString GeometryObj::FullName() const { return m_primitive->FullName(); }

XSI::CString GeometryObj::Type() const { return m_primitive->Type(); }

XSI::CStatus GeometryObj::PutPositions(const XSI::MATH::CVector3Array& positions) {
    if (m_access == Access::ReadOnly) return XSI::CStatus::AccessDenied;
    if (positions.GetCount() != m_data->PointCount()) return XSI::CStatus::InvalidArgument;
    // The simulated fault comes after the access and count checks, so a wrong call still gets its
    // own error while the fault is set.
    if (m_access == Access::Output && Host()->faults.positionWrite) return Host()->faults.positionWriteStatus;
    if (!m_data->PutPoints(positions)) return XSI::CStatus::Fail;
    if (m_access == Access::Base) m_primitive->BaseChanged();
    return XSI::CStatus::OK;
}

// The cast is unchecked, so stackOwner must be null or point to a PrimitiveObj.
PrimitiveObj* StackOwner(const OperatorObj& op) { return static_cast<PrimitiveObj*>(op.stackOwner); }

PrimitiveObj* OutputPrimitive(const OperatorObj& op) {
    for (const Port& p : op.ports)
        if (p.kind != Port::Input)
            if (PrimitiveObj* prim = As<PrimitiveObj>(p.target)) return prim;
    return nullptr;
}

XSI::CString NurbsSurfaceObj::Name() const {
    return ToCString(L"surface" + std::to_wstring(static_cast<unsigned long>(m_index)));
}

XSI::CString NurbsSurfaceObj::FullName() const { return m_geometry->FullName() + L"." + Name(); }

}  // namespace sdk
