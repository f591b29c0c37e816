// A small plug-in for the stand-in's own tests: a command that applies an operator moving
// every point along X by its property's "Offset", the property, and a menu entry.
#include "xsi.h"

using namespace XSI;

namespace {

CRef ParamDef(const CString& name, CValue::DataType type, const CValue& def, const CValue& min, const CValue& max) {
    CComAPIHandler factory;
    factory.CreateInstance(L"XSI.Factory");
    CValueArray args(11);
    args[0] = name;
    args[1] = static_cast<long>(type);
    args[2] = 0L;
    args[3] = 1L;
    args[4] = name;
    args[5] = name;
    args[6] = def;
    args[7] = min;
    args[8] = max;
    args[9] = min;
    args[10] = max;
    CValue result;
    factory.Call(L"CreateParamDef", result, args);
    return result;
}

}  // namespace

XSIPLUGINCALLBACK CStatus XSILoadPlugin(PluginRegistrar& registrar) {
    registrar.PutAuthor(L"Stand-in tests");
    registrar.PutName(L"offset_plugin");
    registrar.PutVersion(2, 3);
    registrar.RegisterCommand(L"sp_apply");
    registrar.RegisterOperator(L"sp_offset");
    registrar.RegisterProperty(L"sp_settings");
    registrar.RegisterMenu(siMenuTbDeformID, L"sp_menu", false, false);
    Application().LogMessage(L"offset_plugin loaded.");
    return CStatus::OK;
}

XSIPLUGINCALLBACK CStatus XSIUnloadPlugin(const PluginRegistrar& registrar) {
    Application().LogMessage(registrar.GetName() + L" unloaded.");
    return CStatus::OK;
}

XSIPLUGINCALLBACK CStatus sp_apply_Init(CRef& in_context) {
    Command command(Context(in_context).GetSource());
    command.EnableReturnValue(true);
    command.GetArguments().AddWithHandler(L"Objects", L"Collection");
    return CStatus::OK;
}

XSIPLUGINCALLBACK CStatus sp_apply_Execute(CRef& in_context) {
    Context context(in_context);
    const CValueArray arguments = context.GetAttribute(L"Arguments");
    const CValueArray objects = arguments[0];
    CRefArray operators;
    for (long i = 0; i < objects.GetCount(); ++i) {
        X3DObject object(objects[i]);
        CustomProperty settings(object.AddProperty(L"sp_settings", false, L"Settings"));
        CustomOperator op(Application().GetFactory().CreateObject(L"sp_offset"));
        PortGroup group(op.AddPortGroup(L"Main", 1, 1));
        op.AddIOPort(object.GetActivePrimitive(), L"Geom", group.GetIndex());
        op.AddInputPort(settings, L"InSettings", group.GetIndex());
        op.Connect(siConstructionModePrimaryShape);
        op.PutAlwaysEvaluate(false);
        operators.Add(op);
    }
    context.PutAttribute(L"ReturnValue", operators);
    return CStatus::OK;
}

XSIPLUGINCALLBACK CStatus sp_offset_Define(CRef&) { return CStatus::OK; }

XSIPLUGINCALLBACK CStatus sp_offset_DefineLayout(CRef& in_context) {
    PPGLayout layout(Context(in_context).GetSource());
    layout.Clear();
    layout.AddGroup(L"Offset", true, 0);
    layout.AddItem(L"mute");
    layout.AddItem(L"alwaysevaluate");
    layout.EndGroup();
    return CStatus::OK;
}

// Moves every point by "Offset" along X; fails, writing nothing, when "Fail" is on.
XSIPLUGINCALLBACK CStatus sp_offset_Update(CRef& in_context) {
    OperatorContext context(in_context);
    Property settings(context.GetInputValue(L"InSettings", L"Main", 0));
    if (static_cast<bool>(settings.GetParameterValue(L"Fail"))) return CStatus::Fail;
    const double offset = settings.GetParameterValue(L"Offset");
    Primitive input(context.GetInputValue(L"InGeom", L"Main", 0));
    MATH::CVector3Array positions = input.GetGeometry().GetPoints().GetPositionArray();
    for (long i = 0; i < positions.GetCount(); ++i) positions[i] += MATH::CVector3(offset, 0.0, 0.0);
    return Primitive(context.GetOutputTarget()).GetGeometry().GetPoints().PutPositionArray(positions);
}

XSIPLUGINCALLBACK CStatus sp_settings_Define(CRef& in_context) {
    CustomProperty property(Context(in_context).GetSource());
    property.AddParameterFromDef(ParamDef(L"Offset", CValue::siDouble, 1.0, -100.0, 100.0));
    property.AddParameterFromDef(ParamDef(L"Fail", CValue::siBool, false, false, true));
    return CStatus::OK;
}

XSIPLUGINCALLBACK CStatus sp_settings_DefineLayout(CRef& in_context) {
    PPGLayout layout(Context(in_context).GetSource());
    layout.Clear();
    layout.AddTab(L"Main");
    layout.AddGroup(L"Offset", true, 0);
    layout.AddItem(L"Offset");
    layout.AddItem(L"Fail", L"Fail on update");
    layout.EndGroup();
    return CStatus::OK;
}

XSIPLUGINCALLBACK CStatus sp_menu_Init(CRef& in_context) {
    Menu menu(Context(in_context).GetSource());
    MenuItem item;
    menu.AddCommandItem(L"Offset it", L"sp_apply", item);
    item.PutName(L"offset_entry");
    return CStatus::OK;
}
