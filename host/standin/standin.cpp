// The stand-in's own API, over the host state of sicppsdk.
#include "standin.h"

#include "automation_objects.h"
#include "command_object.h"
#include "commands.h"
#include "context_object.h"
#include "evaluation.h"
#include "host_state.h"
#include "menu_object.h"
#include "operator_object.h"
#include "pages.h"
#include "plugin_calls.h"
#include "plugin_loader.h"
#include "primitive_object.h"
#include "property_object.h"
#include "scene_object.h"
#include "text.h"

namespace standin {

// The host's state with the host it belongs to, which Current finds from the state.
struct Host::State : sdk::HostState {
    // The back pointer stays good for the state's whole life: the Host owns the state and can be
    // neither copied nor moved.
    explicit State(Host* host) : owner(host) {}
    Host* const owner;
};

namespace {

// Null when the wrapper is empty or refers to something other than a scene object; callers test
// for it.
sdk::SceneObj* ObjectOf(const XSI::X3DObject& object) { return sdk::As<sdk::SceneObj>(object.GetRef()); }

// The parent for a new object: the given one when it belongs to this host, else the root.
sdk::SceneObj* ParentFor(sdk::HostState& host, const XSI::X3DObject& parent) {
    // Comparing the hosts keeps an object of one host from being hung into another host's tree.
    // Such a parent is replaced by the root without an error.
    sdk::SceneObj* p = ObjectOf(parent);
    return p && p->Host() == &host ? p : host.scene.root.get();
}

// The last step of every Add method. The geometry comes by value and is moved on, so a caller may
// pass a temporary or a copy.
XSI::X3DObject Added(sdk::HostState& host, const XSI::X3DObject& parent, const std::wstring& name,
                     const std::wstring& type, sdk::GeometryData geometry) {
    return XSI::X3DObject(sdk::AddObject(host, ParentFor(host, parent), name, type, std::move(geometry)).ref());
}

}  // namespace

// MakeCurrent must come after m_state is set, since it is that pointer it hands over.
Host::Host() : m_state(new State(this)) { MakeCurrent(); }

sdk::HostState& Host::Model() const { return *m_state; }

Host::~Host() {
    // Plug-ins go first, while the state still exists, because their unload calls run against it.
    UnloadPlugins();
    m_state.reset();
}

void Host::MakeCurrent() { sdk::HostState::SetCurrent(m_state.get()); }

Host* Host::Current() {
    sdk::HostState* state = sdk::HostState::Current();
    // The cast is unchecked: it relies on the current state being a Host::State, as those set by
    // MakeCurrent are.
    return state ? static_cast<State*>(state)->owner : nullptr;
}

bool Host::LoadPlugin(const std::wstring& path, std::wstring* error) {
    std::wstring message;
    bool loaded = false;
    try {
        loaded = sdk::LoadPlugin(m_state.get(), path, message);
    } catch (...) {
        // When an exception lands here, the assignment to loaded never took place, so the method
        // returns false.
        message = path + L": the host ran out of memory while loading";
    }
    // Written on success as well, so text from an earlier call does not linger in the caller's
    // string.
    if (error) *error = message;
    return loaded;
}

void Host::UnloadPlugins() { sdk::UnloadPlugins(m_state.get()); }

const std::vector<PluginIdentity>& Host::Plugins() const { return m_state->registry.identities; }

std::optional<CommandDeclaration> Host::RegisteredCommand(const std::wstring& name) const {
    const auto found = m_state->registry.commands.find(name);
    if (found == m_state->registry.commands.end()) return std::nullopt;
    const sdk::CommandObj& command = *found->second;
    // Returned as a copy, which stays usable after the plug-ins are unloaded.
    return CommandDeclaration{command.name, command.returnValue, command.arguments};
}

const std::vector<std::wstring>& Host::Errors() const { return m_state->recorder.errors; }

void Host::SetInteractive(bool interactive) { m_state->interactive = interactive; }

void Host::SetLogEcho(bool echo) { m_state->recorder.echo = echo; }

const std::vector<LogEntry>& Host::Log() const { return m_state->recorder.log; }

const std::vector<JournalEntry>& Host::Journal() const { return m_state->recorder.journal; }

const std::deque<AutomationCall>& Host::AutomationCalls() const { return m_state->recorder.automationCalls; }

void Host::ClearLogAndJournal() {
    m_state->recorder.Clear();
}

void Host::SetFrame(double frame) { m_state->clock.frame = frame; }

double Host::Frame() const { return m_state->clock.frame; }

void Host::SetFrameRate(double fps) {
    // Zero, negative and NaN rates are ignored and the old rate stays; NaN fails the comparison.
    if (fps > 0.0) m_state->clock.frameRate = fps;
}

double Host::FrameRate() const { return m_state->clock.frameRate; }

XSI::Model Host::Root() const { return XSI::Model(m_state->scene.root.ref()); }

XSI::X3DObject Host::AddPolygonMesh(const std::wstring& name, const std::vector<XSI::MATH::CVector3>& points,
                                    const std::vector<std::vector<long>>& polygons, const XSI::X3DObject& parent) {
    // Flattens the polygons into sizes and one run of corners: {0,1,2} and {2,1,3,4} become sizes
    // {3,4} and corners {0,1,2,2,1,3,4}. The sizes therefore add up to the corner count by
    // construction.
    std::vector<long> sizes, corners;
    sizes.reserve(polygons.size());
    for (const std::vector<long>& polygon : polygons) {
        sizes.push_back(static_cast<long>(polygon.size()));
        corners.insert(corners.end(), polygon.begin(), polygon.end());
    }
    return AddGeometry(name, Geometry::PolygonMesh(points, sizes, std::move(corners)), parent);
}

XSI::X3DObject Host::AddCurveList(const std::wstring& name, const std::vector<CurveDesc>& curves,
                                  const XSI::X3DObject& parent) {
    return AddGeometry(name, Geometry::CurveList(curves), parent);
}

XSI::X3DObject Host::AddNurbsSurfaceMesh(const std::wstring& name, const std::vector<SurfaceDesc>& surfaces,
                                         const XSI::X3DObject& parent) {
    std::vector<XSI::MATH::CVector3> points;
    sdk::GeometryTopology t;
    for (const SurfaceDesc& s : surfaces) {
        // A 4 by 3 surface must bring exactly 12 points. One surface that does not fit rejects the
        // whole call, and the scene is untouched because nothing is added until the loop is done.
        if (s.countU < 0 || s.countV < 0 || static_cast<std::size_t>(s.countU * s.countV) != s.points.size())
            return XSI::X3DObject();
        sdk::SurfaceData d;
        // Must be taken before this surface's points are appended: it is the index of its first
        // point in the shared list. Surfaces of 4 by 4 and 3 by 3 points start at 0 and 16.
        d.first = static_cast<long>(points.size());
        d.countU = s.countU;
        d.countV = s.countV;
        d.knotsU = s.knotsU;
        d.knotsV = s.knotsV;
        d.degreeU = s.degreeU;
        d.degreeV = s.degreeV;
        t.surfaces.push_back(d);
        points.insert(points.end(), s.points.begin(), s.points.end());
    }
    // Goes straight to Added, since AddGeometry has no name for surface meshes and would label
    // this one "cloud".
    return Added(*m_state, parent, name, L"surfmsh",
                 sdk::GeometryData(sdk::GeometryKind::SurfaceMesh, points, std::move(t)));
}

XSI::X3DObject Host::AddPointCloud(const std::wstring& name, const std::vector<XSI::MATH::CVector3>& points,
                                   const XSI::X3DObject& parent) {
    return AddGeometry(name, Geometry::PointCloud(points), parent);
}

XSI::X3DObject Host::AddGeometry(const std::wstring& name, const Geometry& geometry, const XSI::X3DObject& parent) {
    if (!geometry.IsValid()) return XSI::X3DObject();
    // Anything that is neither a polygon mesh nor a curve list is named "cloud"; a new kind of
    // Geometry needs its own branch here.
    const std::wstring type = geometry.m_data->Kind() == sdk::GeometryKind::PolygonMesh ? L"polymsh"
                              : geometry.m_data->Kind() == sdk::GeometryKind::CurveList ? L"crvlist"
                                                                                        : L"cloud";
    return Added(*m_state, parent, name, type, *geometry.m_data);
}

XSI::X3DObject Host::AddObject(const std::wstring& name, const std::wstring& type, const XSI::X3DObject& parent) {
    if (type.empty()) return XSI::X3DObject();
    return Added(*m_state, parent, name, type, sdk::GeometryData());
}

bool Host::SetNormals(const XSI::X3DObject& object, const std::vector<XSI::MATH::CVector3>& normals) {
    sdk::SceneObj* o = ObjectOf(object);
    // GiveNormals may refuse the list, and then the method returns before BaseChanged. The
    // primitive is told of a change only when there was one.
    if (!o || !o->primitive || !o->primitive->Base()->GiveNormals(normals)) return false;
    o->primitive->BaseChanged();
    return true;
}

std::shared_ptr<const XSI::MATH::CVector3Array> Host::EvaluatedPoints(const XSI::X3DObject& object) {
    sdk::SceneObj* o = ObjectOf(object);
    // An object of another host gives null too, as does one without a primitive or whose base
    // geometry has kind None.
    if (!o || o->Host() != m_state.get() || !o->primitive || o->primitive->Base()->Kind() == sdk::GeometryKind::None)
        return nullptr;
    const std::shared_ptr<const sdk::GeometryData> evaluated = sdk::Evaluate(*o->primitive, m_state->clock.frame);
    // The aliasing constructor: the result points at the points but shares ownership of the whole
    // evaluated geometry, so the array lives as long as the caller holds it and nothing is copied.
    return std::shared_ptr<const XSI::MATH::CVector3Array>(evaluated, &evaluated->Points());
}

void Host::SetLocalTransform(const XSI::X3DObject& object, const XSI::MATH::CTransformation& t) {
    // An invalid object is passed over silently; SetTransformKey reports it as false.
    if (sdk::SceneObj* o = ObjectOf(object)) o->SetLocal(t);
}

bool Host::SetTransformKey(const XSI::X3DObject& object, double frame, const XSI::MATH::CTransformation& t) {
    sdk::SceneObj* o = ObjectOf(object);
    return o && o->SetLocalKey(frame, t);
}

bool Host::SetKey(const XSI::Parameter& parameter, double frame, const XSI::CValue& value) {
    sdk::ParameterObj* p = sdk::As<sdk::ParameterObj>(parameter.GetRef());
    return p && p->PutKey(frame, value).Succeeded();
}

void Host::Select(const std::vector<XSI::CRef>& items) {
    // The new list replaces the old selection. Invalid refs are dropped, while order and
    // duplicates are kept: A, an empty ref, B, A selects A, B, A.
    m_state->scene.selection.clear();
    for (const XSI::CRef& r : items)
        if (r.IsValid()) m_state->scene.selection.push_back(r);
}

void Host::ClearSelection() { m_state->scene.selection.clear(); }

XSI::CRefArray Host::Selection() const {
    XSI::CRefArray out;
    for (const XSI::CRef& r : m_state->scene.selection) out.Add(r);
    return out;
}

XSI::CRef Host::PointSubComponent(const XSI::X3DObject& object, const std::vector<long>& indices) {
    sdk::SceneObj* o = ObjectOf(object);
    if (!o) return XSI::CRef();
    // Only makes the component; it is not selected until the caller passes it to Select.
    return sdk::Make<sdk::SubComponentObj>(m_state.get(), sdk::Counted<sdk::SceneObj>(o), indices).ref();
}

void Host::SetMarking(const std::vector<std::wstring>& names) { m_state->scene.marking = names; }

std::vector<MenuEntry> Host::Menu(int anchor) {
    sdk::HostState& host = *m_state;
    std::vector<MenuEntry> entries;
    // A copy: a menu's _Init may register more items.
    const std::vector<RegisteredItem> items = host.registry.items;
    for (const RegisteredItem& item : items) {
        if (item.kind != RegisteredItem::Menu || item.menuAnchor != anchor) continue;
        // A fresh menu object for each call, so entries from an earlier listing do not pile up.
        sdk::Counted<sdk::MenuObj> menu = sdk::Make<sdk::MenuObj>(&host, item.name);
        sdk::Counted<sdk::ContextObj> context = sdk::Make<sdk::ContextObj>(&host, menu.ref());
        const XSI::CStatus status = sdk::CallPlugin(host, item.name, L"Init", context.ref());
        // A failed _Init is recorded but does not stop the listing: entries it added before
        // failing are still returned, and the remaining menus are still asked.
        if (status != XSI::CStatus::OK) host.recorder.Error(item.name + L"_Init failed");
        for (const sdk::Counted<sdk::MenuItemObj>& e : menu->entries)
            entries.push_back(MenuEntry{e->label, e->name, e->command});
    }
    return entries;
}

bool Host::ClickMenu(int anchor, const std::wstring& label, XSI::CValue* returnValue) {
    // The command's arguments name objects of this host.
    sdk::CurrentHostScope scope(m_state.get());
    // The menu is built anew for each click, so every _Init at this anchor runs again. The list is
    // the loop's own and outlives the command call. Of several entries with the same label, the
    // first one runs.
    for (const MenuEntry& e : Menu(anchor)) {
        if (e.label != label) continue;
        XSI::CValueArray args;
        XSI::CValue result;
        sdk::ExecuteCommand(m_state.get(), e.command, args, result);
        // The result is handed over whatever the command did; true means only that an entry
        // matched. Without a match, returnValue is not touched.
        if (returnValue) *returnValue = result;
        return true;
    }
    return false;
}

Page Host::BuildPage(const XSI::CRef& item) { return sdk::BuildPage(m_state.get(), item); }

std::wstring Host::PrintPage(const XSI::CRef& item) { return sdk::PrintPage(m_state.get(), item); }

const std::vector<std::vector<XSI::CRef>>& Host::Inspected() const { return m_state->recorder.inspected; }

}  // namespace standin
