// Every declaration of the host's SDK.
#ifndef XSI_H
#define XSI_H

#include "xsi_application.h"
#include "xsi_base.h"
#include "xsi_comapihandler.h"
#include "xsi_command.h"
#include "xsi_context.h"
#include "xsi_decl.h"
#include "xsi_geometry.h"
#include "xsi_kinematics.h"
#include "xsi_math.h"
#include "xsi_menu.h"
#include "xsi_operator.h"
#include "xsi_parameter.h"
#include "xsi_pluginregistrar.h"
#include "xsi_ppglayout.h"
#include "xsi_ref.h"
#include "xsi_sceneitem.h"
#include "xsi_status.h"
#include "xsi_string.h"
#include "xsi_subcomponent.h"
#include "xsi_value.h"

#endif
