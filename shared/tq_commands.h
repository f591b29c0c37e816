// The maker's helpers around host commands, automation objects and parameter
// definitions. None of them examines a host status: each passes on what the host
// leaves in the return value.
#ifndef TQ_COMMANDS_H
#define TQ_COMMANDS_H

#include "xsi_base.h"
#include "xsi_decl.h"
#include "xsi_parameter.h"
#include "xsi_sceneitem.h"
#include "xsi_subcomponent.h"
#include "xsi_value.h"

namespace tq_xsi {

// --- parameter definitions, parameters by name, inspector, editors ---------------------------

// One parameter definition made by the factory's "CreateParamDef" from the eleven values.
XSI::CRef tq_CreateParamDef(XSI::CString script_name, XSI::CValue::DataType type,
                            XSI::CValue classification, XSI::CValue capabilities,
                            XSI::CString display_name, XSI::CString description,
                            XSI::CValue default_value, XSI::CValue minimum, XSI::CValue maximum,
                            XSI::CValue suggested_minimum, XSI::CValue suggested_maximum);
// The parameter of that full scene name.
XSI::Parameter GetParamViaCRef(XSI::CString full_name);
// Runs "InspectObj" with the five arguments; returns the command's return value.
XSI::CValue InspectObj(const XSI::CString& objects, const XSI::CString& keywords,
                       const XSI::CString& title, XSI::siInspectMode mode, bool flag);
// In an interactive host, opens and places the Plugin Manager and/or Script Editor views.
void OpenAndResizeEditors(bool plugin_manager, bool script_editor);

// --- scene command wrappers (each runs the host command of the same name) --------------------

XSI::CValue GetMarking();
XSI::CValue MakeLocal(const XSI::CValue& object, XSI::siPropagationType propagation);
void DeleteObj(const XSI::CValue& object);
void FreezeObj(const XSI::CString& object);
void MoveOperatorBefore(const XSI::CString& object, const XSI::CString& op,
                        const XSI::CString& before);
void MoveOperatorAfter(const XSI::CString& object, const XSI::CString& op,
                       const XSI::CString& after);
XSI::CValue FindObjects(const XSI::CString& name, const XSI::CString& type);
// Overwrites picked (element 2 of the command's result), button (element 0) and
// modifier (element 1).
void PickElement(const XSI::CString& filter, const XSI::CString& left_message,
                 const XSI::CString& middle_message, XSI::CRef& picked, XSI::CValue& button,
                 const XSI::CValue& pick_options, XSI::CValue& modifier);
XSI::CValue SelectObj(const XSI::CValue& object, XSI::siSelectMode mode, bool check_branch);
// Replaces created by the operators the command made.
void ApplyOp(const XSI::CString& preset, const XSI::CString& connections, XSI::CValue mode_value,
             XSI::siOperationMode mode, XSI::CRefArray& created, XSI::CValue connect_type);
// "CreatePrim" of a "Text" curve.
XSI::CValue CreateText();

// --- automation walks -------------------------------------------------------------------------

XSI::CParameterRefArray FindObjectsByMarkingAndCapabilities(XSI::CRefArray& objects,
                                                            XSI::CValueArray& markings);
XSI::CLongArray GetIndicesFromSubComponent(XSI::CValue& sub_component);
XSI::CRefArray GetOperators(XSI::X3DObject object);
// One value per selected item: its sub-component when it has one, else the item.
XSI::CValueArray tq_GetSelectionList();
// Empty when the variable is not set.
XSI::CString tq_Get_Environment_Variable(const XSI::CString& name);

// --- SDK objects --------------------------------------------------------------------------------

// The object named by the sub-component's first nested object's full name, less its
// last five characters.
XSI::X3DObject GetX3DObjectFromSubComponent(XSI::SubComponent& sub_component);
// A new implicit primitive under the scene root, sized (Sphere radius, Cube length)
// and given a local display property with that wireframe colour.
XSI::X3DObject tq_AddImplicit(const XSI::CString& name, XSI::CString type, long wire_colour,
                              float size);

}  // namespace tq_xsi

#endif
