#pragma once
// The path search's tunables (section Pathfinding of the settings file).
// Static settings, registered before start-up runs; read on any thread.

class Setting;

namespace QXPathfindingSettings {

const Setting& DefaultPreferredFactor();          // fDefaultPreferredFactor, 0.5
const Setting& DefaultTangentSmoothingFactor();   // fDefaultTangentSmoothingFactor, 1.0
const Setting& DefaultRetryCount();               // iDefaultRetryCount, 3
const Setting& PathingLargeActorRadius();         // fPathingLargeActorRadius, 80.0
const Setting& FindMaxSpeedMinIterationCount();   // iFindMaxSpeedMinIterationCount, 10
const Setting& FindMaxSpeedMinParamIncrementPercent();  // fFindMaxSpeedMinParamIncrementPercent, 0.1

}  // namespace QXPathfindingSettings
