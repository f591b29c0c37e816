// Parameter definitions through the factory, parameters by full name, the property
// inspector and the editor views. None of these examines the host's status: each
// passes on whatever the host leaves in the result.
#include "tq_commands.h"

#include "tq_common.h"
#include "xsi_application.h"
#include "xsi_comapihandler.h"

namespace tq_xsi {

XSI::CRef tq_CreateParamDef(XSI::CString script_name, XSI::CValue::DataType type,
                            XSI::CValue classification, XSI::CValue capabilities,
                            XSI::CString display_name, XSI::CString description,
                            XSI::CValue default_value, XSI::CValue minimum, XSI::CValue maximum,
                            XSI::CValue suggested_minimum, XSI::CValue suggested_maximum) {
    // The definition is made through the host's automation object, by method name and argument
    // position, so the compiler cannot catch values given in the wrong order.
    XSI::CComAPIHandler factory;
    factory.CreateInstance(L"XSI.Factory");

    // Element i is argument i + 1 of the factory's method.
    XSI::CValueArray arguments(11);
    arguments[0] = script_name;
    // The enum is sent as its number, in a long.
    arguments[1] = static_cast<long>(type);
    arguments[2] = classification;
    arguments[3] = capabilities;
    arguments[4] = display_name;
    arguments[5] = description;
    arguments[6] = default_value;
    arguments[7] = minimum;
    arguments[8] = maximum;
    arguments[9] = suggested_minimum;
    arguments[10] = suggested_maximum;

    XSI::CValue definition;
    factory.Call(L"CreateParamDef", definition, arguments);
    return static_cast<XSI::CRef>(definition);
}

// The lookup happens in Set, and its status is dropped. A name that matches nothing still yields a
// Parameter object, so the caller has to test it before use.
XSI::Parameter GetParamViaCRef(XSI::CString full_name) {
    XSI::CRef reference;
    reference.Set(full_name);
    return XSI::Parameter(reference);
}

XSI::CValue InspectObj(const XSI::CString& objects, const XSI::CString& keywords,
                       const XSI::CString& title, XSI::siInspectMode mode, bool flag) {
    // Arguments are matched by position, so the array has to keep the command's own order.
    XSI::CValueArray arguments(5);
    arguments[0] = objects;
    arguments[1] = keywords;
    arguments[2] = title;
    arguments[3] = static_cast<int>(mode);
    arguments[4] = flag;

    XSI::CValue result;
    XSI::Application().ExecuteCommand(L"InspectObj", arguments, result);
    return result;
}

void OpenAndResizeEditors(bool plugin_manager, bool script_editor) {
    const XSI::Application application;
    // Without a user interface there is no desktop layout to put views in, so a batch run returns
    // before any script.
    if (!application.IsInteractive()) return;
    if (plugin_manager)
        application.ExecuteScriptCode(
            L"set oView = Desktop.ActiveLayout.CreateView( \"Plugin Manager\", \"view\" )\n"
            L"oView.move 111, 73\n"
            L"oView.resize 512, 376\n",
            L"VBScript");
    // Both views are 512 by 376 and share the left edge at 111. The first spans 73 to 73 + 376 =
    // 449 downwards, so this one, starting at 509, sits 60 below it.
    if (script_editor)
        application.ExecuteScriptCode(
            L"set oView = Desktop.ActiveLayout.CreateView( \"Script Editor\", \"view\" )\n"
            L"oView.move 111, 509\n"
            L"oView.resize 512, 376\n",
            L"VBScript");
}

}  // namespace tq_xsi
