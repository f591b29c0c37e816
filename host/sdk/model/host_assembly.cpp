// A host's state put together and taken apart: the application, the scene's root with its
// kinematics, and the display property every object shares until made its own. Above
// every object of the model, since it makes them.
#include "automation_objects.h"
#include "command_object.h"
#include "host_state.h"
#include "parameter_object.h"
#include "property_object.h"
#include "scene_object.h"

namespace sdk {

XSI::HostObject* ResolveFullName(const XSI::CString& fullName);

HostState::HostState() {
    XSI::SetFullNameResolver(&ResolveFullName);
    application = Make<ApplicationObj>(this);
    Counted<SceneObj>& root = scene.root;
    Counted<PropertyObj>& sharedDisplay = scene.sharedDisplay;
    root = Make<SceneObj>(this, nullptr, L"Scene_Root", L"#model");
    scene.Named(root->NameText(), root.get());
    root->kinematics = Make<KinematicsObj>(this, root.get());
    sharedDisplay = Make<PropertyObj>(this, root.get(), L"display", L"display", false);
    ParamDesc wirecol = HostParamDesc(L"wirecol", XSI::CValue::siInt4, 0L, 0L, 1023L);
    wirecol.displayName = L"Wireframe color";
    sharedDisplay->Parameters()->push_back(Make<ParameterObj>(this, sharedDisplay.get(), wirecol));
    root->properties.push_back(sharedDisplay);
}

HostState::~HostState() {
    if (Current() == this) SetCurrent(nullptr);
    scene.selection.clear();
    recorder.inspected.clear();
    registry.commands.clear();
    scene.root->DetachTree();
    scene.sharedDisplay->Detach();
}

}  // namespace sdk
