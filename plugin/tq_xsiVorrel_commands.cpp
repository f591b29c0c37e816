// The apply command: a settings property and a wired deform operator for every
// geometry object among its arguments, then one inspector on the new properties.
#include "tq_xsiVorrel_common.h"

#include "tq_commands.h"
#include "xsi_application.h"
#include "xsi_command.h"
#include "xsi_context.h"
#include "xsi_export.h"
#include "xsi_geometry.h"
#include "xsi_kinematics.h"
#include "xsi_operator.h"
#include "xsi_sceneitem.h"

namespace {

// Only objects whose points the operator can move: meshes, curves, surfaces, clouds.
bool is_deformable_geometry(const XSI::CRef& item) {
    // The class is tested first because it alone is not enough: an X3DObject can also be a null,
    // say, which the type test then turns away.
    const XSI::CString class_name = item.GetClassIDName();
    if (!(class_name == L"X3DObject" || class_name == L"ParticleCloud")) return false;
    const XSI::CString type = XSI::SIObject(item).GetType();
    return type == L"polymsh" || type == L"crvlist" || type == L"surfmsh" || type == L"cloud";
}

// Puts a new settings property and operator on the object; returns the operator.
XSI::CRef apply_to(XSI::X3DObject& object, const XSI::Application& application,
                   XSI::CRefArray& properties) {
    // The property is made before the operator because it is itself one of the operator's inputs
    // below.
    const XSI::Property property = object.AddProperty(L"tq_xsiVorrel_property", false, L"Vorrel");

    XSI::CustomOperator op(application.GetFactory().CreateObject(L"tq_xsiVorrel"));
    // The update fetches its inputs by these group and port names, the in/out port
    // Deformed_primitive being read as InDeformed_primitive. A name changed here must change there
    // too.
    const XSI::PortGroup group(op.AddPortGroup(L"Group_deformed", 1, 1, L"", L"", 0));
    op.AddIOPort(object.GetActivePrimitive(), L"Deformed_primitive", group.GetIndex(), -1, 0);
    op.AddInputPort(object.GetKinematics().GetGlobal(), L"InDeformed_ks", group.GetIndex(), -1, 0);
    op.AddInputPort(property, L"InCustom_property", group.GetIndex(), -1, 0);
    // Connecting comes after the last port is added, since it puts the operator on the objects its
    // ports name.
    op.Connect(XSI::siConstructionModePrimaryShape);
    op.PutAlwaysEvaluate(false);

    properties.Add(property);
    return op;
}

}  // namespace

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_apply_Init(XSI::CRef& in_context) {
    const XSI::Context context(in_context);
    XSI::Command command(context.GetSource());
    // Without this the host would not hand the ReturnValue set by the execute callback to the
    // caller.
    command.EnableReturnValue(true);
    XSI::ArgumentArray arguments = command.GetArguments();
    // The only argument, so the execute callback finds the collection at index 0.
    arguments.AddWithHandler(L"Objects", L"Collection", L"");
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_apply_Execute(XSI::CRef& in_context) {
    XSI::Context context(in_context);
    const XSI::Application application;

    const XSI::CValueArray arguments = context.GetAttribute(L"Arguments");
    XSI::CValueArray objects;
    // With no arguments objects stays empty, and the call ends at the message below.
    if (arguments.GetCount() > 0) objects = arguments[0];

    // Filtering comes before any change to the scene. In a mixed collection the unsuitable objects
    // are dropped silently, and the message appears only when nothing is left.
    XSI::CValueArray accepted;
    for (long i = 0; i < objects.GetCount(); ++i) {
        const XSI::CRef item = objects[i];
        if (is_deformable_geometry(item)) accepted.Add(item);
    }
    if (accepted.GetCount() == 0) {
        application.LogMessage(L"Please select one or more geometry object(s).", XSI::siInfoMsg);
        // Having nothing to deform is not treated as a failure, so a calling script carries on; no
        // ReturnValue is set in this case.
        return XSI::CStatus::OK;
    }

    // Filled in step by apply_to and the loop, so that properties[i] and operators[i] belong to
    // the same object.
    XSI::CRefArray properties;
    XSI::CRefArray operators;
    for (long i = 0; i < accepted.GetCount(); ++i) {
        XSI::X3DObject object(static_cast<XSI::CRef>(accepted[i]));
        operators.Add(apply_to(object, application, properties));
    }

    // The property names go as one text in one call after the loop, which gives a single inspector
    // however many objects were accepted.
    tq_xsi::InspectObj(properties.GetAsText(), L"", L"", XSI::siRecycle, true);
    context.PutAttribute(L"ReturnValue", operators);
    return XSI::CStatus::OK;
}
