// The stand-in host's own API, for tests and tools: make a host, load plug-ins,
// build scenes, select, click menus, set time, evaluate, and look at the log, the
// command journal and the property pages. Not part of the SDK the plug-in sees.
#ifndef STANDIN_STANDIN_H
#define STANDIN_STANDIN_H

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "records.h"
#include "test_hooks.h"
#include "xsi.h"

namespace sdk {
class GeometryData;
class HostState;
}

namespace standin {

// The host's records, under the names the stand-in's users know them by.
using LogEntry = sdk::LogEntry;
using JournalEntry = sdk::JournalEntry;
using AutomationCall = sdk::AutomationCall;
using PageItem = sdk::PageItem;
using Page = sdk::Page;
using RegisteredItem = sdk::RegisteredItem;
using PluginIdentity = sdk::PluginIdentity;
using Callback = sdk::Callback;
using CommandArgument = sdk::CommandArgument;
using CommandDeclaration = sdk::CommandDeclaration;

struct MenuEntry {
    std::wstring label;
    std::wstring name;
    std::wstring command;
};

// A curve of a curve list: its control points (and degree).
struct CurveDesc {
    std::vector<XSI::MATH::CVector3> points;
    int degree = 3;
    bool closed = false;
};

// One NURBS surface: control points U-fastest, counts and knot vectors.
struct SurfaceDesc {
    std::vector<XSI::MATH::CVector3> points;
    long countU = 0, countV = 0;
    std::vector<double> knotsU, knotsV;
    int degreeU = 3, degreeV = 3;
};

// Geometry made once and added to any number of hosts, from any threads at once: they
// all share its points, topology and normals until they change them, so a heavy mesh
// costs its memory and its normals once however many hosts hold it. The normals are the
// given ones, or else made here by the rule of the kind.
class SICPPSDK_API Geometry {
public:
    // Polygon p has sizes[p] corners, taken in order from corners. Invalid when the
    // sizes do not add up to the corners, or the normals are given but not one per point.
    // threads: how many may share making the normals (the same for any number).
    static Geometry PolygonMesh(const std::vector<XSI::MATH::CVector3>& points, const std::vector<long>& sizes,
                                std::vector<long> corners,
                                const std::vector<XSI::MATH::CVector3>& normals = {}, unsigned threads = 1);
    // The same from lists handed over, polygon p's corners being corners[starts[p]] up to
    // corners[starts[p + 1]]: the points are shared, the corners and starts kept as they
    // are, and the normals freed as soon as the geometry holds its own copy, so that the
    // normals made after reuse their memory. Invalid too when the starts do not begin at
    // 0, rise and end at the corners' count.
    static Geometry PolygonMesh(const XSI::MATH::CVector3Array& points, std::vector<std::uint32_t>&& starts,
                                std::vector<std::uint32_t>&& corners, std::vector<XSI::MATH::CVector3>&& normals,
                                unsigned threads);
    static Geometry CurveList(const std::vector<CurveDesc>& curves);
    static Geometry PointCloud(const std::vector<XSI::MATH::CVector3>& points,
                               const std::vector<XSI::MATH::CVector3>& normals = {});

    bool IsValid() const { return m_data != nullptr; }

    Geometry() = default;

private:
    friend class Host;
    explicit Geometry(std::shared_ptr<const sdk::GeometryData> data) : m_data(std::move(data)) {}
    std::shared_ptr<const sdk::GeometryData> m_data;
};

// What tools use; a test reaches a host's faults and hooks through the same object.
class SICPPSDK_API Host : public FaultInjection, public TestHooks {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host that XSI wrappers made on the calling thread address. A new Host
    // becomes current on the thread that makes it, and a host is current while it calls
    // a plug-in (loading, unloading, menus, pages, commands, evaluation).
    void MakeCurrent();
    static Host* Current();

    // --- plug-ins -------------------------------------------------------------------
    // Loads a library, calls XSILoadPlugin and registers its items (running each
    // command's _Init). Returns false with a message naming the library and the
    // missing symbol; the host goes on.
    bool LoadPlugin(const std::wstring& path, std::wstring* error = nullptr);
    // Calls XSIUnloadPlugin of every loaded plug-in, then closes the libraries.
    void UnloadPlugins();
    const std::vector<PluginIdentity>& Plugins() const;
    // The registered command of that name as its _Init declared it (its arguments, and
    // whether it returns a value); none when no command of that name is registered.
    std::optional<CommandDeclaration> RegisteredCommand(const std::wstring& name) const;
    // Errors met while calling plug-ins (a registered item's missing callback, a
    // failed _Update), in order.
    const std::vector<std::wstring>& Errors() const;

    // --- application ------------------------------------------------------------------
    void SetInteractive(bool interactive);
    // Echo log messages to standard error as they arrive (off by default).
    void SetLogEcho(bool echo);
    const std::vector<LogEntry>& Log() const;
    const std::vector<JournalEntry>& Journal() const;
    // The latest calls, at most the host's number kept (4096), oldest first.
    const std::deque<AutomationCall>& AutomationCalls() const;
    // Clears the automation calls too.
    void ClearLogAndJournal();

    // --- time -------------------------------------------------------------------------
    void SetFrame(double frame);
    double Frame() const;
    void SetFrameRate(double fps);
    double FrameRate() const;

    // --- scene ------------------------------------------------------------------------
    XSI::Model Root() const;
    // Objects are added under parent (the scene root when invalid); names are made
    // unique. Normals come from the geometry unless SetNormals gives them.
    XSI::X3DObject AddPolygonMesh(const std::wstring& name,
                                  const std::vector<XSI::MATH::CVector3>& points,
                                  const std::vector<std::vector<long>>& polygons,
                                  const XSI::X3DObject& parent = XSI::X3DObject());
    XSI::X3DObject AddCurveList(const std::wstring& name, const std::vector<CurveDesc>& curves,
                                const XSI::X3DObject& parent = XSI::X3DObject());
    XSI::X3DObject AddNurbsSurfaceMesh(const std::wstring& name,
                                       const std::vector<SurfaceDesc>& surfaces,
                                       const XSI::X3DObject& parent = XSI::X3DObject());
    XSI::X3DObject AddPointCloud(const std::wstring& name,
                                 const std::vector<XSI::MATH::CVector3>& points,
                                 const XSI::X3DObject& parent = XSI::X3DObject());
    // An object of geometry's kind; invalid when the geometry is.
    XSI::X3DObject AddGeometry(const std::wstring& name, const Geometry& geometry,
                               const XSI::X3DObject& parent = XSI::X3DObject());
    // Objects the deformer must reject: type "null", "light", "camera", or an implicit
    // primitive's type ("sphere", "cube", ...) of class "X3DObject".
    XSI::X3DObject AddObject(const std::wstring& name, const std::wstring& type,
                             const XSI::X3DObject& parent = XSI::X3DObject());
    // Replaces the base geometry's normals (one per point).
    bool SetNormals(const XSI::X3DObject& object, const std::vector<XSI::MATH::CVector3>& normals);
    // Fixes the local transform at every frame (dropping its keys).
    void SetLocalTransform(const XSI::X3DObject& object, const XSI::MATH::CTransformation& t);
    // Keys the local transform at a frame; a keyed transform holds until the next key, and
    // before the first key the first holds. False for an invalid object or a frame that
    // is not finite.
    bool SetTransformKey(const XSI::X3DObject& object, double frame, const XSI::MATH::CTransformation& t);
    // Sets a key of a parameter (it is animated from then on). False for a frame that is
    // not finite or a value with no form of the parameter's type.
    bool SetKey(const XSI::Parameter& parameter, double frame, const XSI::CValue& value);

    // --- selection and menus --------------------------------------------------------------
    void Select(const std::vector<XSI::CRef>& items);
    void ClearSelection();
    XSI::CRefArray Selection() const;
    // A sub-component of points of an object, to select: its first nested object's full
    // name is the object's followed by ".pnts". Empty for an invalid object.
    XSI::CRef PointSubComponent(const XSI::X3DObject& object, const std::vector<long>& indices);
    // The marked parameters' names that "GetMarking" returns.
    void SetMarking(const std::vector<std::wstring>& names);
    // Builds the menu at an anchor (calling each registered menu's _Init) and lists it.
    std::vector<MenuEntry> Menu(int anchor);
    // Runs the entry's command with no arguments. False when there is no such entry.
    bool ClickMenu(int anchor, const std::wstring& label, XSI::CValue* returnValue = nullptr);

    // --- pages --------------------------------------------------------------------------
    // Builds the page of a property or operator through its _DefineLayout.
    Page BuildPage(const XSI::CRef& item);
    // The page as a person reads it: tabs, groups, each control's label with its
    // current value, the choices of a combo.
    std::wstring PrintPage(const XSI::CRef& item);
    // Pages opened by "InspectObj", in order: the inspected items of each call.
    const std::vector<std::vector<XSI::CRef>>& Inspected() const;

    // --- evaluation ------------------------------------------------------------------------
    // An object's points after its operators at the current frame, as
    // GetGeometry(siCurrentTime) gives them but not copied: the array lasts while the
    // pointer is held. Null for an object of this host that has no geometry.
    std::shared_ptr<const XSI::MATH::CVector3Array> EvaluatedPoints(const XSI::X3DObject& object);

private:
    friend class FaultInjection;
    friend class TestHooks;
    struct State;
    sdk::HostState& Model() const;
    std::unique_ptr<State> m_state;
};

}  // namespace standin

#endif
