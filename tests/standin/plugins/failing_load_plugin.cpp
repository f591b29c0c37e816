// A plug-in whose XSILoadPlugin registers a command and then fails: the host must
// forget the command and close the library.
#include "xsi.h"

XSIPLUGINCALLBACK XSI::CStatus XSILoadPlugin(XSI::PluginRegistrar& registrar) {
    registrar.PutName(L"failing_load_plugin");
    registrar.RegisterCommand(L"fl_cmd");
    return XSI::CStatus::Fail;
}

XSIPLUGINCALLBACK XSI::CStatus fl_cmd_Execute(XSI::CRef&) { return XSI::CStatus::OK; }
