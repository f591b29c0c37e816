// Scene objects, their kinematics and the scene tree's names.
#include "scene_object.h"

#include <algorithm>
#include <cmath>

#include "host_state.h"
#include "operator_object.h"
#include "primitive_object.h"
#include "text.h"

namespace sdk {

// Builds the scene tree, names its objects and answers for their transforms. Children are held by
// counted references, while links up to parents and owners are plain pointers, so DetachTree has
// to clear them before an object leaves the tree. AddObject makes an object with its parts, hooks
// it under its parent and enters its name in the scene's index. UnnameTree has to run before
// DetachTree, which empties the child lists it walks. Each object stores only its local transform,
// from which global ones are composed on request.
ObjectClass ClassOfType(const std::wstring& type) {
    if (type == L"cloud") return {XSI::siParticleCloudID, L"ParticleCloud"};
    if (type == L"light") return {XSI::siLightID, L"Light"};
    if (type == L"camera") return {XSI::siCameraID, L"Camera"};
    if (type == L"#model") return {XSI::siModelID, L"Model"};
    if (type == L"null") return {XSI::siNullID, L"X3DObject"};
    return {XSI::siX3DObjectID, L"X3DObject"};
}

SceneObj::SceneObj(HostState* host, SceneObj* parent, std::wstring name, std::wstring type)
    : SdkObject(host), m_parent(parent), m_name(std::move(name)), m_type(std::move(type)),
      m_class(ClassOfType(m_type)) {}

SceneObj::~SceneObj() = default;

bool SceneObj::IsA(XSI::siClassID c) const {
    return c == m_class.id ||
           OneOf(c, {XSI::siX3DObjectID, XSI::siSceneItemID, XSI::siProjectItemID, XSI::siSIObjectID});
}

XSI::CString SceneObj::Name() const { return ToCString(m_name); }

XSI::CStatus SceneObj::PutName(const XSI::CString& name) {
    // A dot is refused because FullName joins names with dots.
    if (name.IsEmpty() || ToWstring(name).find(L'.') != std::wstring::npos) return XSI::CStatus::InvalidArgument;
    // Without this early return, an object given its present name would find that name taken, by
    // itself, and be renamed.
    if (ToWstring(name) == m_name) return XSI::CStatus::OK;
    Scene& scene = Host()->scene;
    // Made unique while the old name is still taken, as it is until the object has the new one.
    std::wstring unique = scene.UniqueObjectName(ToWstring(name));
    // Only the object the index finds under the old name is entered again; one outside the index
    // just changes its name. The old entry has to go before m_name is overwritten.
    const bool inTree = scene.FindObjectByName(m_name) == this;
    if (inTree) scene.Unnamed(m_name, this);
    m_name = std::move(unique);
    if (inTree) scene.Named(m_name, this);
    return XSI::CStatus::OK;
}

XSI::CString SceneObj::FullName() const {
    // The root's name is left out: b under a under the root is "a.b".
    if (!m_parent || m_parent->IsRoot()) return Name();
    return m_parent->FullName() + L"." + Name();
}

XSI::CString SceneObj::Type() const { return ToCString(m_type); }

XSI::CRefArray SceneObj::Nested() const {
    XSI::CRefArray out;
    if (primitive) out.Add(primitive.ref());
    if (kinematics) out.Add(kinematics.ref());
    for (const Counted<PropertyObj>& p : properties) out.Add(p.ref());
    for (const Counted<SceneObj>& c : children) out.Add(c.ref());
    return out;
}

XSI::CStatus SceneObj::Automation(const XSI::CString& member, long flags, const XSI::CValueArray& args,
                                     XSI::CValue& out) {
    if (member == L"Subcomponent") {
        // An object selected as a whole has no sub-component.
        if (args.GetCount() != 0) return XSI::CStatus::InvalidArgument;
        out = XSI::CValue();
        return XSI::CStatus::OK;
    }
    return SdkObject::Automation(member, flags, args, out);
}

XSI::MATH::CTransformation SceneObj::LocalAt(double frame) const {
    if (m_localKeys.empty()) return m_local;
    // A frame before the first key, or one that is not a number, takes the first.
    if (!(frame >= m_localKeys.front().first)) return m_localKeys.front().second;
    // Finds the first key after the frame, and the one before it holds. With keys at 1, 10 and 20,
    // frame 10 stops at 20 and gives key 10, while frame 25 reaches the end and gives key 20. The
    // check above ensures that there is a key to step back to.
    auto after = std::upper_bound(m_localKeys.begin(), m_localKeys.end(), frame,
                                  [](double f, const std::pair<double, XSI::MATH::CTransformation>& k) {
                                      return f < k.first;
                                  });
    return (after - 1)->second;
}

void SceneObj::SetLocal(const XSI::MATH::CTransformation& t) {
    m_local = t;
    // LocalAt ignores m_local while keys exist, so they have to go for the new transform to be
    // seen.
    m_localKeys.clear();
    ++m_transformVersion;
}

bool SceneObj::SetLocalKey(double frame, const XSI::MATH::CTransformation& t) {
    // A NaN compares false with every frame and would break the sorted order that both binary
    // searches rely on.
    if (!std::isfinite(frame)) return false;
    auto at = std::lower_bound(m_localKeys.begin(), m_localKeys.end(), frame,
                               [](const std::pair<double, XSI::MATH::CTransformation>& k, double f) {
                                   return k.first < f;
                               });
    // A key already at this frame is replaced, so frames stay unique; otherwise the insertion
    // point keeps them rising.
    if (at != m_localKeys.end() && at->first == frame)
        at->second = t;
    else
        m_localKeys.insert(at, std::make_pair(frame, t));
    ++m_transformVersion;
    return true;
}

XSI::MATH::CTransformation SceneObj::GlobalAt(double frame) const {
    XSI::MATH::CTransformation g = LocalAt(frame);
    // Parents are applied from the nearest up to and including the root, since the result depends
    // on the order.
    for (const SceneObj* p = m_parent; p; p = p->m_parent) g.MulInPlace(p->LocalAt(frame));
    return g;
}

// Versions only grow, so along an unchanged chain any change raises the sum: versions 1, 3 and 2
// give 6, and a new transform on any of the three gives 7.
std::uint64_t SceneObj::ChainStamp() const {
    std::uint64_t sum = 0;
    for (const SceneObj* p = this; p; p = p->m_parent) sum += p->m_transformVersion;
    return sum;
}

void SceneObj::DetachTree() {
    for (Counted<SceneObj>& c : children) c->DetachTree();
    children.clear();
    // A listed property may have another owner, whose link must stay, so only this object's own
    // are detached.
    for (Counted<PropertyObj>& p : properties)
        if (p->Owner() == this) p->Detach();
    properties.clear();
    if (primitive) primitive->Detach();
    if (kinematics) kinematics->Detach();
    // From here on IsRoot is true for the object, and its full name is its bare name.
    m_parent = nullptr;
}

Counted<SceneObj> AddObject(HostState& host, SceneObj* parent, const std::wstring& name, const std::wstring& type,
                            GeometryData geometry) {
    Scene& scene = host.scene;
    if (!parent) parent = scene.root.get();
    // The unique name is asked for before the object is indexed, so its own entry cannot count as
    // a clash. An empty name falls back to the type.
    Counted<SceneObj> object = Make<SceneObj>(&host, parent, scene.UniqueObjectName(name.empty() ? type : name), type);
    object->primitive = Make<PrimitiveObj>(&host, object.get(), type, std::move(geometry));
    object->kinematics = Make<KinematicsObj>(&host, object.get());
    Counted<PropertyObj> display = Make<PropertyObj>(&host, object.get(), L"display", L"display", false);
    display->ShareFrom(scene.sharedDisplay);
    object->properties.push_back(display);
    parent->children.push_back(object);
    scene.Named(object->NameText(), object.get());
    return object;
}

void UnnameTree(SceneObj& object) {
    for (const Counted<SceneObj>& c : object.children) UnnameTree(*c);
    object.Host()->scene.Unnamed(object.NameText(), &object);
}

XSI::CString KinematicStateObj::FullName() const {
    if (!m_object) return Name();
    return m_object->FullName() + L".kine." + Name();
}

XSI::CRef KinematicStateObj::Parent() const {
    // The states are made inside the KinematicsObj constructor, before AddObject has stored that
    // object, so kinematics can still be null while the object is set.
    return m_object && m_object->kinematics ? m_object->kinematics.ref() : XSI::CRef();
}

KinematicsObj::KinematicsObj(HostState* host, SceneObj* object)
    : SdkObject(host), local(Make<KinematicStateObj>(host, object, false)),
      global(Make<KinematicStateObj>(host, object, true)), m_object(object) {}

XSI::CString KinematicsObj::FullName() const {
    if (!m_object) return Name();
    return m_object->FullName() + L".kine";
}

XSI::CRefArray KinematicsObj::Nested() const {
    XSI::CRefArray out;
    out.Add(local.ref());
    out.Add(global.ref());
    return out;
}

void KinematicsObj::Detach() {
    // Each state keeps its own pointer to the object, so all three are cleared; a detached state's
    // Stamp is then 0.
    m_object = nullptr;
    local->Detach();
    global->Detach();
}

}  // namespace sdk
