// The path-search and movement units' 76 INI settings exist from start-up
// with their defaults; fMaxDistanceMoved, which the game's units make twice,
// is made once, with the first default (5.0).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// One default as a type and 32 raw bits, so that a single table can hold all four kinds of
// setting. Int(3) and Unsigned(3) have the same bits, and the type decides which getter the test
// reads them through.
struct Expected {
  const char* key;
  Setting::Type type;
  // Compared exactly, without a tolerance: for a float even a difference in the last bit fails, so
  // a default has to be written here as the same float value that the setting is made with.
  uint32_t bits;
};
// Copies the float's bit pattern instead of converting its value: 0.5f becomes 0x3F000000, where a
// plain conversion to uint32_t would give 0 and lose the fraction.
constexpr Expected Float(float value) { return {nullptr, Setting::kFloat, std::bit_cast<uint32_t>(value)}; }
// Stored as exactly 1 or 0, the same form the test brings GetBool into before comparing.
constexpr Expected Bool(bool value) { return {nullptr, Setting::kBool, value ? 1u : 0u}; }
// A negative value wraps around, -1 becoming 0xFFFFFFFF. The test casts GetInt the same way, so
// negative defaults would compare correctly as well.
constexpr Expected Int(int32_t value) { return {nullptr, Setting::kInt, uint32_t(value)}; }
constexpr Expected Unsigned(uint32_t value) { return {nullptr, Setting::kUnsigned, value}; }

// Ties a key, written as the setting's name, a colon and its INI section, to the default expected
// under it.
struct Row {
  const char* key;
  Expected value;
};

}  // namespace

// Looks up each key in the program's own collection and compares the value found there with the
// table. Nothing is registered or loaded here, so the settings have to be in the collection before
// the test runs. A setting that the table does not list goes unnoticed.
TEST(PathfindingSettings, EveryPathSearchAndMovementSettingHasItsDefault) {
  // The prefix of a name agrees with the helper used for its value: f with Float, b with Bool, i
  // with Int and ui with Unsigned. Keep to that when adding a row, since the helper picks the
  // getter.
  const Row rows[] = {
      {"iFindMaxSpeedMinIterationCount:Pathfinding", Int(10)},
      {"fFindMaxSpeedMinParamIncrementPercent:Pathfinding", Float(0.1f)},
      {"fFindClosestEdgesRadius:QXPathing", Float(512.0f)},
      {"fStaticPathTangentSmoothingFactor:Pathfinding", Float(0.5f)},
      {"fLedgeJumpHeightBuffer:Pathfinding", Float(16.0f)},
      {"bUseStraightLineCheckFirst:Pathfinding", Bool(true)},
      {"bUsePathSmoothing:Pathfinding", Bool(true)},
      {"bCreateDebugInfo:Pathfinding", Bool(false)},
      {"bRebuildPathIfSmootherFailed:Pathfinding", Bool(true)},
      {"bUseOldPathSmoothing:Pathfinding", Bool(false)},
      {"bUseRayCasts:Pathfinding", Bool(true)},
      {"bUseAlternateSmoothingForPrime:Pathfinding", Bool(true)},
      {"bUseTangentSmoothing:Pathfinding", Bool(true)},
      {"uiSmallNavmeshInfoPathSC:Pathfinding", Unsigned(3)},
      {"fDefaultZBias:PathingDebug", Float(50.0f)},
      {"fPathGeometryBaseConeWidth:PathingDebug", Float(20.0f)},
      {"bShowRadius:PathingDebug", Bool(false)},
      {"bSHowCurvature:PathingDebug", Bool(false)},
      {"fShowCurvatureMaxRadius:PathingDebug", Float(1024.0f)},
      {"iParamStepCountSC:PathingDebug", Int(30)},
      {"bShowTangents:PathingDebug", Bool(false)},
      {"fPathTangentSizeSC:PathingDebug", Float(2.0f)},
      {"bWarnIfHighLevelSearchFails:Pathfinding", Bool(false)},
      {"fMinimalUsePathingCost:Pathfinding", Float(409600.0f)},
      {"bBackgroundPathing:Pathfinding", Bool(true)},
      {"bDisableUnloadedPaths:Pathfinding", Bool(false)},
      {"iMaxQueuedPathingRequests:Pathfinding", Int(50)},
      {"iMaxHavokRequestsPerFrame:Pathfinding", Int(2)},
      {"fPathManagerDebugInfoWindow:Pathfinding", Float(1.0f)},
      {"fPathingLargeActorRadius:Pathfinding", Float(80.0f)},
      {"fPreferredTriangleMultiplier:Pathfinding", Float(0.01f)},
      {"fAvoidPreferredTriangleMultiplier:Pathfinding", Float(3.0f)},
      {"fAvoidPreferredTriangleCrossingMultiplier:Pathfinding", Float(10.0f)},
      {"fBadTriangleMultiplier:Pathfinding", Float(100.0f)},
      {"fMaxEdgeLength:Pathfinding", Float(512.0f)},
      {"fWaterTriangleCostMultiplier:Pathfinding", Float(4.0f)},
      {"fWaterTriangleCrossingCostMultiplier:Pathfinding", Float(5.0f)},
      {"fMaxFitnessMultiplier:Pathfinding", Float(2.0f)},
      {"iDefaultRetryCount:Pathfinding", Int(3)},
      {"fDefaultPreferredFactor:Pathfinding", Float(0.5f)},
      {"fDefaultTangentSmoothingFactor:Pathfinding", Float(1.0f)},
      {"fMaxHeightFromNavmeshToObstacleBoxBottom:Pathfinding", Float(128.0f)},
      {"fMaxHeightFromObstacleBoxToToNavmesh:Pathfinding", Float(-16.0f)},
      {"fPOVSmootherAvoidNodeCost:Pathfinding", Float(7.0f)},
      {"fMaxDistanceFromNavmeshMult:Pathfinding", Float(0.25f)},
      {"fSmoothingStepHeight:Pathfinding", Float(25.0f)},
      {"fPathGeometryScale:PathingDebug", Float(1.0f)},
      {"bIgnoreThresholds:Pathfinding", Bool(false)},
      {"fPathToAnimLengthMaxMultiplier:Pathfinding", Float(2.0f)},
      {"fShortPathRadiusMult:Pathfinding", Float(2.0f)},
      {"fRotateTowardsPathThreshold:Pathfinding", Float(5.0f)},
      {"fMinNormalizedSpeedForSlowdown:Pathfinding", Float(0.75f)},
      {"fMaxDistFromPathRadiusMult:Pathfinding", Float(5.0f)},
      {"fHeadingToPathTangentMaxAngle:Pathfinding", Float(15.0f)},
      {"fTeleportNodeAngleTolerance:Pathfinding", Float(5.0f)},
      {"fMinDist:Pathfinding", Float(50.0f)},
      {"fMinTimeToNextPoint:Pathfinding", Float(0.3f)},
      {"fMinFrictionSpeed:Pathfinding", Float(2.0f)},
      {"fAvoidanceDistanceRadiusMult:Pathfinding", Float(1.0f)},
      {"fTweeningMaxPercentSpeedDelta:Pathfinding", Float(0.2f)},
      {"fMinCollisionTime:Pathfinding", Float(0.25f)},
      {"fMaxCollisionTime:Pathfinding", Float(1.0f)},
      {"bFacePathVector:Pathfinding", Bool(true)},
      {"fSlowDownMultiplier:Pathfinding", Float(0.5f)},
      {"bUseActorAvoidance:Pathfinding", Bool(true)},
      {"fMaxDistanceMoved:Pathfinding", Float(5.0f)},
      {"fMaxTimeSizeAvoidNode:Pathfinding", Float(1.0f)},
      {"fMinAvoidanceRadius:Pathfinding", Float(256.0f)},
      {"fMaxAvoidanceRadius:Pathfinding", Float(512.0f)},
      {"fAvoidanceTimeDelta:Pathfinding", Float(3.0f)},
      {"iMaxActorsToAvoid:Pathfinding", Int(10)},
      {"fMaxTimeBlockedByActors:Pathfinding", Float(1.0f)},
      {"fAvoidNodeRadiusAdd:Pathfinding", Float(11.0f)},
      {"fAvoidNodeCost:Pathfinding", Float(24.0f)},
      {"fDistFromPathForFollowingRadiusMult:Pathfinding", Float(2.0f)},
      {"fBackPedalAngle:Pathfinding", Float(160.0f)},
  };
  // Stops the build when a row is lost or added by accident; a new setting needs its row and this
  // count changed together.
  static_assert(sizeof(rows) / sizeof(rows[0]) == 76);
  INISettingCollection* collection = INISettingCollection::GetSingleton();
  for (const Row& row : rows) {
    // Adds the key to each failure message of this pass, as the comparisons below show only raw
    // numbers.
    SCOPED_TRACE(row.key);
    const Setting* setting = collection->Find(row.key);
    // The switch below reads through this pointer, so a missing key has to end the test here; the
    // rows after it are then not checked. A wrong value only fails its own row and the loop goes
    // on.
    ASSERT_NE(setting, nullptr);
    // The expected type chooses the getter, and the result is brought into the form its helper
    // stored. Unsigned is handled by the default branch.
    switch (row.value.type) {
      case Setting::kFloat: EXPECT_EQ(std::bit_cast<uint32_t>(setting->GetFloat()), row.value.bits); break;
      case Setting::kBool: EXPECT_EQ(setting->GetBool() ? 1u : 0u, row.value.bits); break;
      case Setting::kInt: EXPECT_EQ(uint32_t(setting->GetInt()), row.value.bits); break;
      default: EXPECT_EQ(setting->GetUnsigned(), row.value.bits); break;
    }
  }
}
