#pragma once
// The pathing debug display's tunables (section PathingDebug of the
// settings file). Static settings, registered before start-up runs; read on
// the thread that draws.

class Setting;

namespace QXPathingDebugSettings {

Setting& PathGeometryScale();        // fPathGeometryScale, 1
Setting& PathGeometryBaseConeWidth();  // fPathGeometryBaseConeWidth, 20
Setting& ShowTangents();             // bShowTangents, 0
Setting& PathTangentSize();          // fPathTangentSizeSC, 2
Setting& ShowCurvature();            // bSHowCurvature, 0
Setting& ShowRadius();               // bShowRadius, 0
Setting& ShowCurvatureMaxRadius();   // fShowCurvatureMaxRadius, 1024
Setting& ParamStepCount();           // iParamStepCountSC, 30
Setting& DefaultZBias();             // fDefaultZBias, 50

}  // namespace QXPathingDebugSettings
