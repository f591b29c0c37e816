// A library that is not a plug-in: it exports a callback but no XSILoadPlugin.
#include "xsi.h"

XSIPLUGINCALLBACK XSI::CStatus ne_cmd_Execute(XSI::CRef&) { return XSI::CStatus::OK; }
