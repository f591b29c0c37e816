// A plug-in that exports, beside its own command, the _Update of an operator that
// another library registers: the host must not take it for that operator's callback.
#include "xsi.h"

XSIPLUGINCALLBACK XSI::CStatus XSILoadPlugin(XSI::PluginRegistrar& registrar) {
    registrar.PutName(L"stray_callback_plugin");
    registrar.RegisterCommand(L"sc_cmd");
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus sc_cmd_Execute(XSI::CRef&) { return XSI::CStatus::OK; }

XSIPLUGINCALLBACK XSI::CStatus mc_op_Update(XSI::CRef&) { return XSI::CStatus::OK; }
