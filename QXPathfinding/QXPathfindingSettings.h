#pragma once
// The path search's tunables (section Pathfinding of the settings file).
// Static settings, registered before start-up runs; read on any thread.

class Setting;

namespace QXPathfindingSettings {

const Setting& DefaultPreferredFactor();          // fDefaultPreferredFactor, 0.5
const Setting& DefaultTangentSmoothingFactor();   // fDefaultTangentSmoothingFactor, 1.0
const Setting& DefaultRetryCount();               // iDefaultRetryCount, 3
const Setting& PathingLargeActorRadius();         // fPathingLargeActorRadius, 80.0
const Setting& CreateDebugInfo();                 // bCreateDebugInfo, off
const Setting& UseTangentSmoothing();             // bUseTangentSmoothing, on
const Setting& UseStraightLineCheckFirst();       // bUseStraightLineCheckFirst, on
const Setting& SmallNavmeshInfoPathSC();          // uiSmallNavmeshInfoPathSC, 3
const Setting& UseRayCasts();                     // bUseRayCasts, on
const Setting& BackgroundPathing();               // bBackgroundPathing, on
const Setting& DisableUnloadedPaths();            // bDisableUnloadedPaths, off
const Setting& MaxQueuedPathingRequests();        // iMaxQueuedPathingRequests, 50
const Setting& FindMaxSpeedMinIterationCount();   // iFindMaxSpeedMinIterationCount, 10
const Setting& FindMaxSpeedMinParamIncrementPercent();  // fFindMaxSpeedMinParamIncrementPercent, 0.1

// The search costs, filters and obstacle limits.
const Setting& PreferredTriangleMultiplier();                // fPreferredTriangleMultiplier, 0.01
const Setting& AvoidPreferredTriangleMultiplier();           // fAvoidPreferredTriangleMultiplier, 3
const Setting& AvoidPreferredTriangleCrossingMultiplier();   // fAvoidPreferredTriangleCrossingMultiplier, 10
const Setting& WaterTriangleCostMultiplier();                // fWaterTriangleCostMultiplier, 4
const Setting& WaterTriangleCrossingCostMultiplier();        // fWaterTriangleCrossingCostMultiplier, 5
const Setting& BadTriangleMultiplier();                      // fBadTriangleMultiplier, 100
const Setting& MaxEdgeLength();                              // fMaxEdgeLength, 512
const Setting& MaxFitnessMultiplier();                       // fMaxFitnessMultiplier, 2
const Setting& MinimalUsePathingCost();                      // fMinimalUsePathingCost, 409600
const Setting& WarnIfHighLevelSearchFails();                 // bWarnIfHighLevelSearchFails, off
const Setting& LedgeJumpHeightBuffer();                      // fLedgeJumpHeightBuffer, 16
const Setting& MaxHeightFromNavmeshToObstacleBoxBottom();    // fMaxHeightFromNavmeshToObstacleBoxBottom, 128
const Setting& MaxHeightFromObstacleBoxToNavmesh();          // fMaxHeightFromObstacleBoxToToNavmesh, -16
const Setting& FindClosestEdgesRadius();                     // fFindClosestEdgesRadius:QXPathing, 512
// The point-of-view smoother and its generators.
const Setting& SmoothingStepHeight();                        // fSmoothingStepHeight, 25
const Setting& MaxDistanceFromNavmeshMult();                 // fMaxDistanceFromNavmeshMult, 0.25
const Setting& POVSmootherAvoidNodeCost();                   // fPOVSmootherAvoidNodeCost, 7 (read nowhere)
const Setting& TweeningMaxPercentSpeedDelta();                // fTweeningMaxPercentSpeedDelta, 0.2
const Setting& PathToAnimLengthMaxMultiplier();               // fPathToAnimLengthMaxMultiplier, 2.0
const Setting& IgnoreThresholds();                            // bIgnoreThresholds, off

// The path follower's; angles in degrees.
const Setting& ShortPathRadiusMult();  // fShortPathRadiusMult, 2.0
const Setting& RotateTowardsPathThreshold();  // fRotateTowardsPathThreshold, 5.0
const Setting& MinNormalizedSpeedForSlowdown();  // fMinNormalizedSpeedForSlowdown, 0.75
const Setting& MaxDistFromPathRadiusMult();  // fMaxDistFromPathRadiusMult, 5.0
const Setting& HeadingToPathTangentMaxAngle();  // fHeadingToPathTangentMaxAngle, 15.0
const Setting& TeleportNodeAngleTolerance();  // fTeleportNodeAngleTolerance, 5.0
const Setting& MinDist();  // fMinDist, 50.0
const Setting& MinTimeToNextPoint();  // fMinTimeToNextPoint, 0.3
const Setting& MinFrictionSpeed();  // fMinFrictionSpeed, 2.0
const Setting& AvoidanceDistanceRadiusMult();  // fAvoidanceDistanceRadiusMult, 1.0
const Setting& DistFromPathForFollowingRadiusMult();  // fDistFromPathForFollowingRadiusMult, 2.0
const Setting& BackPedalAngle();  // fBackPedalAngle, 160.0
// The planner's collision steering.
const Setting& MinCollisionTime();    // fMinCollisionTime, 0.25
const Setting& MaxCollisionTime();    // fMaxCollisionTime, 1.0
const Setting& FacePathVector();      // bFacePathVector, on
const Setting& SlowDownMultiplier();  // fSlowDownMultiplier, 0.5
// The actor avoider's.
const Setting& UseActorAvoidance();       // bUseActorAvoidance, on
const Setting& AvoidanceTimeDelta();      // fAvoidanceTimeDelta, 3.0
const Setting& MinAvoidanceRadius();      // fMinAvoidanceRadius, 256.0
const Setting& MaxAvoidanceRadius();      // fMaxAvoidanceRadius, 512.0
const Setting& MaxActorsToAvoid();        // iMaxActorsToAvoid, 10
const Setting& MaxTimeSizeAvoidNode();    // fMaxTimeSizeAvoidNode, 1.0
const Setting& MaxTimeBlockedByActors();  // fMaxTimeBlockedByActors, 1.0
const Setting& AvoidNodeRadiusAdd();      // fAvoidNodeRadiusAdd, 11.0
const Setting& AvoidNodeCost();           // fAvoidNodeCost, 24.0

}  // namespace QXPathfindingSettings
