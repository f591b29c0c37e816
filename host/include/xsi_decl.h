// Enumerations and constants shared by the host's classes.
#ifndef XSI_DECL_H
#define XSI_DECL_H

#include "xsi_export.h"

namespace XSI {

// Class identities, answered by CRef::GetClassID and tested by CRef::IsA.
enum siClassID {
    siUnknownClassID = 0,
    siCBaseID,
    siSIObjectID,
    siProjectItemID,
    siSceneItemID,
    siX3DObjectID,
    siModelID,          // the scene root and models
    siParticleCloudID,  // a point cloud object (also an X3DObject)
    siNullID,
    siLightID,
    siCameraID,
    siPropertyID,
    siCustomPropertyID,
    siParameterID,
    siParamDefID,
    siPrimitiveID,
    siGeometryID,
    siPolygonMeshID,
    siNurbsCurveListID,
    siNurbsSurfaceMeshID,
    siNurbsSurfaceID,
    siPointCloudGeometryID,
    siKinematicsID,
    siKinematicStateID,
    siOperatorID,
    siCustomOperatorID,
    siPortGroupID,
    siPortID,
    siContextID,
    siOperatorContextID,
    siCommandID,
    siMenuID,
    siMenuItemID,
    siPPGLayoutID,
    siPPGItemID,
    siPluginRegistrarID,
    siPluginItemID,
    siFactoryID,
    siApplicationID,
    siSubComponentID,
    siComponentID,
    siAutomationObjectID  // a collection or utility reached through CComAPIHandler
};

// Message severities of Application::LogMessage.
enum siSeverityType {
    siFatalMsg = 1,
    siErrorMsg = 2,
    siWarningMsg = 4,
    siInfoMsg = 8,
    siVerboseMsg = 16
};

// Menu anchor points; the deformer uses 25.
enum siMenuAnchorPoints {
    siMenuMainFileProjectID = 1,
    siMenuTbDeformID = 25
};

enum siNurbsFormat {
    siSINurbs = 0,
    siIGESNurbs = 1
};

enum siConstructionMode {
    siConstructionModeDefault = -1,
    siConstructionModeModeling = 0,
    siConstructionModeShapeModeling = 1,
    siConstructionModeAnimation = 2,
    siConstructionModeSecondaryShape = 3,
    siConstructionModePrimaryShape = 4
};

enum siInspectMode {
    siModal = 0,
    siRecycle = 1,
    siLock = 2,
    siFollow = 3
};

enum siPropagationType {
    siDefaultPropagation = 0,
    siNodePropagation = 1,
    siBranchPropagation = 2
};

enum siSelectMode {
    siSelectDefault = 0,
    siSelectNode = 1,
    siSelectBranch = 2
};

enum siOperationMode {
    siPersistentOperation = 0,
    siImmediateOperation = 1
};

// Control types of PPGLayout items.
constexpr const wchar_t siControlCombo[] = L"Combo";
constexpr const wchar_t siControlNumber[] = L"Number";
constexpr const wchar_t siControlCheck[] = L"Check";
constexpr const wchar_t siControlStatic[] = L"Static";

// Attribute names of PPGItem::PutAttribute.
constexpr const wchar_t siUIDecimals[] = L"Decimals";

// The time argument that means "the current evaluation time".
constexpr double siCurrentTime = 1.7976931348623157e308;

}  // namespace XSI

#endif
