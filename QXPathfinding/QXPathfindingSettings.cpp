#include "QXPathfinding/QXPathfindingSettings.h"

#include <cstdint>

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

using PathfindingINI = SettingT<INISettingCollection>;
PathfindingINI fDefaultPreferredFactor(0.5f, "fDefaultPreferredFactor:Pathfinding");
PathfindingINI fDefaultTangentSmoothingFactor(1.0f, "fDefaultTangentSmoothingFactor:Pathfinding");
PathfindingINI iDefaultRetryCount(int32_t(3), "iDefaultRetryCount:Pathfinding");
PathfindingINI fPathingLargeActorRadius(80.0f, "fPathingLargeActorRadius:Pathfinding");
PathfindingINI iFindMaxSpeedMinIterationCount(int32_t(10), "iFindMaxSpeedMinIterationCount:Pathfinding");
PathfindingINI fFindMaxSpeedMinParamIncrementPercent(0.1f, "fFindMaxSpeedMinParamIncrementPercent:Pathfinding");

}  // namespace

namespace QXPathfindingSettings {

const Setting& DefaultPreferredFactor() { return fDefaultPreferredFactor; }
const Setting& DefaultTangentSmoothingFactor() { return fDefaultTangentSmoothingFactor; }
const Setting& DefaultRetryCount() { return iDefaultRetryCount; }
const Setting& PathingLargeActorRadius() { return fPathingLargeActorRadius; }
const Setting& FindMaxSpeedMinIterationCount() { return iFindMaxSpeedMinIterationCount; }
const Setting& FindMaxSpeedMinParamIncrementPercent() { return fFindMaxSpeedMinParamIncrementPercent; }

}  // namespace QXPathfindingSettings
