// A plug-in that registers an operator without exporting its _Update, beside a command
// that is complete.
#include "xsi.h"

XSIPLUGINCALLBACK XSI::CStatus XSILoadPlugin(XSI::PluginRegistrar& registrar) {
    registrar.PutName(L"missing_callback_plugin");
    registrar.RegisterCommand(L"mc_cmd");
    registrar.RegisterOperator(L"mc_op");
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus mc_cmd_Execute(XSI::CRef&) { return XSI::CStatus::OK; }
