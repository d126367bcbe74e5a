/*
 * Holds the pathfinding tuning values as static setting objects, each pairing a built-in default
 * with a text key for the ini settings, and hands them out through small accessors. The objects
 * have internal linkage, so code elsewhere can name only the accessors; a setting meant for such
 * callers needs both a definition and an accessor. An accessor returns a const reference to the
 * base type Setting and does no work of its own: nothing here clamps a value or compares it with
 * another setting, so readers apply their own limits.
 */
#include "QXPathfinding/QXPathfindingSettings.h"

#include <cstdint>

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

using PathfindingINI = SettingT<INISettingCollection>;
// In the key, the name stands before the colon and the ini section after it, so an
// fDefaultPreferredFactor line under Pathfinding replaces this 0.5. The C++ name plays no part in
// the match; changing the key leaves values already set in ini files without effect.
PathfindingINI fDefaultPreferredFactor(0.5f, "fDefaultPreferredFactor:Pathfinding");
PathfindingINI fDefaultTangentSmoothingFactor(1.0f, "fDefaultTangentSmoothingFactor:Pathfinding");
// The prefix tells the value's type: f for float, b for bool, i for int32_t, ui for uint32_t. The
// cast on integers fixes the signedness, so the default's type and the prefix have to change
// together.
PathfindingINI iDefaultRetryCount(int32_t(3), "iDefaultRetryCount:Pathfinding");
PathfindingINI fPathingLargeActorRadius(80.0f, "fPathingLargeActorRadius:Pathfinding");
PathfindingINI bCreateDebugInfo(false, "bCreateDebugInfo:Pathfinding");
PathfindingINI bUseTangentSmoothing(true, "bUseTangentSmoothing:Pathfinding");
PathfindingINI bUseStraightLineCheckFirst(true, "bUseStraightLineCheckFirst:Pathfinding");
// Unsigned, unlike the other integer settings here. A plain 3 would be an int and could select a
// different constructor.
PathfindingINI uiSmallNavmeshInfoPathSC(uint32_t(3), "uiSmallNavmeshInfoPathSC:Pathfinding");
PathfindingINI bUseRayCasts(true, "bUseRayCasts:Pathfinding");
PathfindingINI bBackgroundPathing(true, "bBackgroundPathing:Pathfinding");
PathfindingINI bDisableUnloadedPaths(false, "bDisableUnloadedPaths:Pathfinding");
PathfindingINI iMaxQueuedPathingRequests(int32_t(50), "iMaxQueuedPathingRequests:Pathfinding");
PathfindingINI iFindMaxSpeedMinIterationCount(int32_t(10), "iFindMaxSpeedMinIterationCount:Pathfinding");
PathfindingINI fFindMaxSpeedMinParamIncrementPercent(0.1f, "fFindMaxSpeedMinParamIncrementPercent:Pathfinding");
// A factor below 1 shrinks what it multiplies and one above 1 raises it: 0.01 turns 500 into 5,
// while the 3.0 of the next setting turns it into 1500. A value of 1.0 is neutral.
PathfindingINI fPreferredTriangleMultiplier(0.01f, "fPreferredTriangleMultiplier:Pathfinding");
PathfindingINI fAvoidPreferredTriangleMultiplier(3.0f, "fAvoidPreferredTriangleMultiplier:Pathfinding");
PathfindingINI fAvoidPreferredTriangleCrossingMultiplier(10.0f, "fAvoidPreferredTriangleCrossingMultiplier:Pathfinding");
PathfindingINI fWaterTriangleCostMultiplier(4.0f, "fWaterTriangleCostMultiplier:Pathfinding");
// Held apart from the factor above, so tuning one leaves the other as it was.
PathfindingINI fWaterTriangleCrossingCostMultiplier(5.0f, "fWaterTriangleCrossingCostMultiplier:Pathfinding");
PathfindingINI fBadTriangleMultiplier(100.0f, "fBadTriangleMultiplier:Pathfinding");
PathfindingINI fMaxEdgeLength(512.0f, "fMaxEdgeLength:Pathfinding");
PathfindingINI fMaxFitnessMultiplier(2.0f, "fMaxFitnessMultiplier:Pathfinding");
PathfindingINI fMinimalUsePathingCost(409600.0f, "fMinimalUsePathingCost:Pathfinding");
PathfindingINI bWarnIfHighLevelSearchFails(false, "bWarnIfHighLevelSearchFails:Pathfinding");
PathfindingINI fLedgeJumpHeightBuffer(16.0f, "fLedgeJumpHeightBuffer:Pathfinding");
PathfindingINI fMaxHeightFromNavmeshToObstacleBoxBottom(128.0f, "fMaxHeightFromNavmeshToObstacleBoxBottom:Pathfinding");
// The default is negative, so a reader must keep the sign. The key has To twice where the accessor
// has it once; the ini match depends on the doubled spelling.
PathfindingINI fMaxHeightFromObstacleBoxToToNavmesh(-16.0f, "fMaxHeightFromObstacleBoxToToNavmesh:Pathfinding");
// This key belongs to the section QXPathing, while the others here use Pathfinding. The same name
// under Pathfinding would be a different key.
PathfindingINI fFindClosestEdgesRadius(512.0f, "fFindClosestEdgesRadius:QXPathing");
PathfindingINI fSmoothingStepHeight(25.0f, "fSmoothingStepHeight:Pathfinding");
// The smoother's switches, the physics requests per frame, the path manager's
// debug window and the most a path may move (5.0: the key is made once).
PathfindingINI fStaticPathTangentSmoothingFactor(0.5f, "fStaticPathTangentSmoothingFactor:Pathfinding");
// This and the next three are separate switches: nothing here ties them together, so changing one
// leaves the others at their own values.
PathfindingINI bUsePathSmoothing(true, "bUsePathSmoothing:Pathfinding");
PathfindingINI bRebuildPathIfSmootherFailed(true, "bRebuildPathIfSmootherFailed:Pathfinding");
PathfindingINI bUseOldPathSmoothing(false, "bUseOldPathSmoothing:Pathfinding");
PathfindingINI bUseAlternateSmoothingForPrime(true, "bUseAlternateSmoothingForPrime:Pathfinding");
PathfindingINI iMaxHavokRequestsPerFrame(int32_t(2), "iMaxHavokRequestsPerFrame:Pathfinding");
PathfindingINI fPathManagerDebugInfoWindow(1.0f, "fPathManagerDebugInfoWindow:Pathfinding");
PathfindingINI fMaxDistanceMoved(5.0f, "fMaxDistanceMoved:Pathfinding");
// A share of the actor's height, not a distance: at 0.25, an actor 128 units tall gets 32 units.
PathfindingINI fMaxDistanceFromNavmeshMult(0.25f, "fMaxDistanceFromNavmeshMult:Pathfinding");
PathfindingINI fPOVSmootherAvoidNodeCost(7.0f, "fPOVSmootherAvoidNodeCost:Pathfinding");
PathfindingINI fTweeningMaxPercentSpeedDelta(0.2f, "fTweeningMaxPercentSpeedDelta:Pathfinding");
PathfindingINI fPathToAnimLengthMaxMultiplier(2.0f, "fPathToAnimLengthMaxMultiplier:Pathfinding");
PathfindingINI bIgnoreThresholds(false, "bIgnoreThresholds:Pathfinding");
// The path follower's.
PathfindingINI fShortPathRadiusMult(2.0f, "fShortPathRadiusMult:Pathfinding");
PathfindingINI fRotateTowardsPathThreshold(5.0f, "fRotateTowardsPathThreshold:Pathfinding");
PathfindingINI fMinNormalizedSpeedForSlowdown(0.75f, "fMinNormalizedSpeedForSlowdown:Pathfinding");
PathfindingINI fMaxDistFromPathRadiusMult(5.0f, "fMaxDistFromPathRadiusMult:Pathfinding");
PathfindingINI fHeadingToPathTangentMaxAngle(15.0f, "fHeadingToPathTangentMaxAngle:Pathfinding");
PathfindingINI fTeleportNodeAngleTolerance(5.0f, "fTeleportNodeAngleTolerance:Pathfinding");
PathfindingINI fMinDist(50.0f, "fMinDist:Pathfinding");
PathfindingINI fMinTimeToNextPoint(0.3f, "fMinTimeToNextPoint:Pathfinding");
PathfindingINI fMinFrictionSpeed(2.0f, "fMinFrictionSpeed:Pathfinding");
PathfindingINI fAvoidanceDistanceRadiusMult(1.0f, "fAvoidanceDistanceRadiusMult:Pathfinding");
PathfindingINI fDistFromPathForFollowingRadiusMult(2.0f, "fDistFromPathForFollowingRadiusMult:Pathfinding");
// Stored as written. No angle is converted in this file, so a reader has to know the unit and
// convert it where needed.
PathfindingINI fBackPedalAngle(160.0f, "fBackPedalAngle:Pathfinding");
// The planner's collision steering.
PathfindingINI fMinCollisionTime(0.25f, "fMinCollisionTime:Pathfinding");
// Forms a range with the setting above. Whoever edits one has to keep the minimum at or below the
// maximum, as the defaults 0.25 and 1.0 are.
PathfindingINI fMaxCollisionTime(1.0f, "fMaxCollisionTime:Pathfinding");
PathfindingINI bFacePathVector(true, "bFacePathVector:Pathfinding");
PathfindingINI fSlowDownMultiplier(0.5f, "fSlowDownMultiplier:Pathfinding");
// The actor avoider's.
PathfindingINI bUseActorAvoidance(true, "bUseActorAvoidance:Pathfinding");
PathfindingINI fAvoidanceTimeDelta(3.0f, "fAvoidanceTimeDelta:Pathfinding");
PathfindingINI fMinAvoidanceRadius(256.0f, "fMinAvoidanceRadius:Pathfinding");
// Keep this at or above the minimum radius before it; the defaults span 256 to 512.
PathfindingINI fMaxAvoidanceRadius(512.0f, "fMaxAvoidanceRadius:Pathfinding");
PathfindingINI iMaxActorsToAvoid(int32_t(10), "iMaxActorsToAvoid:Pathfinding");
PathfindingINI fMaxTimeSizeAvoidNode(1.0f, "fMaxTimeSizeAvoidNode:Pathfinding");
PathfindingINI fMaxTimeBlockedByActors(1.0f, "fMaxTimeBlockedByActors:Pathfinding");
// An amount to add, where the RadiusMult settings are factors: a radius of 20 becomes 31 with this
// default, but 40 with a factor of 2.0.
PathfindingINI fAvoidNodeRadiusAdd(11.0f, "fAvoidNodeRadiusAdd:Pathfinding");
PathfindingINI fAvoidNodeCost(24.0f, "fAvoidNodeCost:Pathfinding");

}  // namespace

namespace QXPathfindingSettings {

// The reference names a static object, so it stays valid until static destruction at exit. A
// caller that keeps it sees the value the object holds at each read; one that copies the value
// misses later changes. Static objects in other source files have no fixed construction order
// against these, so their initialisers should not read settings through these accessors.
const Setting& DefaultPreferredFactor() { return fDefaultPreferredFactor; }
const Setting& DefaultTangentSmoothingFactor() { return fDefaultTangentSmoothingFactor; }
const Setting& DefaultRetryCount() { return iDefaultRetryCount; }
const Setting& PathingLargeActorRadius() { return fPathingLargeActorRadius; }
const Setting& CreateDebugInfo() { return bCreateDebugInfo; }
const Setting& UseTangentSmoothing() { return bUseTangentSmoothing; }
const Setting& UseStraightLineCheckFirst() { return bUseStraightLineCheckFirst; }
// The return type hides what the setting holds: a uint32_t here, an int32_t in DefaultRetryCount.
// Readers have to go by the type in the definition.
const Setting& SmallNavmeshInfoPathSC() { return uiSmallNavmeshInfoPathSC; }
const Setting& UseRayCasts() { return bUseRayCasts; }
const Setting& BackgroundPathing() { return bBackgroundPathing; }
const Setting& DisableUnloadedPaths() { return bDisableUnloadedPaths; }
const Setting& MaxQueuedPathingRequests() { return iMaxQueuedPathingRequests; }
const Setting& FindMaxSpeedMinIterationCount() { return iFindMaxSpeedMinIterationCount; }
const Setting& FindMaxSpeedMinParamIncrementPercent() { return fFindMaxSpeedMinParamIncrementPercent; }
const Setting& PreferredTriangleMultiplier() { return fPreferredTriangleMultiplier; }
const Setting& AvoidPreferredTriangleMultiplier() { return fAvoidPreferredTriangleMultiplier; }
const Setting& AvoidPreferredTriangleCrossingMultiplier() { return fAvoidPreferredTriangleCrossingMultiplier; }
const Setting& WaterTriangleCostMultiplier() { return fWaterTriangleCostMultiplier; }
const Setting& WaterTriangleCrossingCostMultiplier() { return fWaterTriangleCrossingCostMultiplier; }
const Setting& BadTriangleMultiplier() { return fBadTriangleMultiplier; }
const Setting& MaxEdgeLength() { return fMaxEdgeLength; }
const Setting& MaxFitnessMultiplier() { return fMaxFitnessMultiplier; }
const Setting& MinimalUsePathingCost() { return fMinimalUsePathingCost; }
const Setting& WarnIfHighLevelSearchFails() { return bWarnIfHighLevelSearchFails; }
const Setting& LedgeJumpHeightBuffer() { return fLedgeJumpHeightBuffer; }
const Setting& MaxHeightFromNavmeshToObstacleBoxBottom() { return fMaxHeightFromNavmeshToObstacleBoxBottom; }
// Returns the setting whose key carries the doubled To; a search for the accessor's name alone
// will not find the ini key.
const Setting& MaxHeightFromObstacleBoxToNavmesh() { return fMaxHeightFromObstacleBoxToToNavmesh; }
const Setting& FindClosestEdgesRadius() { return fFindClosestEdgesRadius; }
const Setting& SmoothingStepHeight() { return fSmoothingStepHeight; }
const Setting& MaxDistanceFromNavmeshMult() { return fMaxDistanceFromNavmeshMult; }
const Setting& POVSmootherAvoidNodeCost() { return fPOVSmootherAvoidNodeCost; }

const Setting& TweeningMaxPercentSpeedDelta() { return fTweeningMaxPercentSpeedDelta; }
const Setting& PathToAnimLengthMaxMultiplier() { return fPathToAnimLengthMaxMultiplier; }
const Setting& IgnoreThresholds() { return bIgnoreThresholds; }

const Setting& ShortPathRadiusMult() { return fShortPathRadiusMult; }
const Setting& RotateTowardsPathThreshold() { return fRotateTowardsPathThreshold; }
const Setting& MinNormalizedSpeedForSlowdown() { return fMinNormalizedSpeedForSlowdown; }
const Setting& MaxDistFromPathRadiusMult() { return fMaxDistFromPathRadiusMult; }
const Setting& HeadingToPathTangentMaxAngle() { return fHeadingToPathTangentMaxAngle; }
const Setting& TeleportNodeAngleTolerance() { return fTeleportNodeAngleTolerance; }
const Setting& MinDist() { return fMinDist; }
const Setting& MinTimeToNextPoint() { return fMinTimeToNextPoint; }
const Setting& MinFrictionSpeed() { return fMinFrictionSpeed; }
const Setting& AvoidanceDistanceRadiusMult() { return fAvoidanceDistanceRadiusMult; }
const Setting& DistFromPathForFollowingRadiusMult() { return fDistFromPathForFollowingRadiusMult; }
const Setting& BackPedalAngle() { return fBackPedalAngle; }

const Setting& MinCollisionTime() { return fMinCollisionTime; }
const Setting& MaxCollisionTime() { return fMaxCollisionTime; }
const Setting& FacePathVector() { return bFacePathVector; }
const Setting& SlowDownMultiplier() { return fSlowDownMultiplier; }

const Setting& UseActorAvoidance() { return bUseActorAvoidance; }
const Setting& AvoidanceTimeDelta() { return fAvoidanceTimeDelta; }
const Setting& MinAvoidanceRadius() { return fMinAvoidanceRadius; }
const Setting& MaxAvoidanceRadius() { return fMaxAvoidanceRadius; }
const Setting& MaxActorsToAvoid() { return iMaxActorsToAvoid; }
const Setting& MaxTimeSizeAvoidNode() { return fMaxTimeSizeAvoidNode; }
const Setting& MaxTimeBlockedByActors() { return fMaxTimeBlockedByActors; }
const Setting& AvoidNodeRadiusAdd() { return fAvoidNodeRadiusAdd; }
// Not the same setting as POVSmootherAvoidNodeCost: the defaults are 24.0 here and 7.0 there, and
// changing one does not touch the other.
const Setting& AvoidNodeCost() { return fAvoidNodeCost; }

}  // namespace QXPathfindingSettings
