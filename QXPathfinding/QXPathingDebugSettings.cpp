/*
 * Defines the pathing debug settings as static objects with their defaults and hands them out as
 * plain Setting references, so callers read the value current at each call without knowing the INI
 * type.
 */
#include "QXPathfinding/QXPathingDebugSettings.h"

#include <cstdint>

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

using PathingDebugINI = SettingT<INISettingCollection>;
// Scales both the node cones and the ribbon's offset to each side.
PathingDebugINI fPathGeometryScale(1.0f, "fPathGeometryScale:PathingDebug");
PathingDebugINI fPathGeometryBaseConeWidth(20.0f, "fPathGeometryBaseConeWidth:PathingDebug");
PathingDebugINI bShowTangents(false, "bShowTangents:PathingDebug");
PathingDebugINI fPathTangentSizeSC(2.0f, "fPathTangentSizeSC:PathingDebug");
PathingDebugINI bSHowCurvature(false, "bSHowCurvature:PathingDebug");
PathingDebugINI bShowRadius(false, "bShowRadius:PathingDebug");
// Curvature samples are drawn only when their radius, taken without its sign, is below this.
PathingDebugINI fShowCurvatureMaxRadius(1024.0f, "fShowCurvatureMaxRadius:PathingDebug");
// The cast makes the default an int32_t, matching the GetInt that reads it.
PathingDebugINI iParamStepCountSC(int32_t(30), "iParamStepCountSC:PathingDebug");
PathingDebugINI fDefaultZBias(50.0f, "fDefaultZBias:PathingDebug");

}  // namespace

namespace QXPathingDebugSettings {

Setting& PathGeometryScale() { return fPathGeometryScale; }
Setting& PathGeometryBaseConeWidth() { return fPathGeometryBaseConeWidth; }
Setting& ShowTangents() { return bShowTangents; }
Setting& PathTangentSize() { return fPathTangentSizeSC; }
Setting& ShowCurvature() { return bSHowCurvature; }
Setting& ShowRadius() { return bShowRadius; }
Setting& ShowCurvatureMaxRadius() { return fShowCurvatureMaxRadius; }
Setting& ParamStepCount() { return iParamStepCountSC; }
Setting& DefaultZBias() { return fDefaultZBias; }

}  // namespace QXPathingDebugSettings
