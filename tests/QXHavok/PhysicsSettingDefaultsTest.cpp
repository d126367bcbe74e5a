// The physics wrapper's, ragdoll's and IK passes' INI settings: each
// registered once, in the INI collection, with its compiled default (the
// physics section is written both "Havok" and "HAVOK", each key as written).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QXHavok/phxRagdollSettings.h"
#include "QXMain/SettingDefaultsTestSupport.h"

namespace {

using SettingDefaultsTest::DefaultCase;
using SettingDefaultsTest::Where;

const DefaultCase kDefaults[] = {
    {"bWONameSync:Havok", Where::kINI, 1},
    {"bRegisterAllVDBViewers:HAVOK", Where::kINI, 0},
    {"bHavokDebug:HAVOK", Where::kINI, 0},
    {"iHWThread1:General", Where::kINI, 4},
    {"iHWThread2:General", Where::kINI, 4},
    {"iHWThread3:General", Where::kINI, 4},
    {"iHWThread4:General", Where::kINI, 5},
    {"iHWThread5:General", Where::kINI, 5},
    {"iHWThread6:General", Where::kINI, 5},
    {"bDebugMultithreaded:HAVOK", Where::kINI, 0},
    {"bUseConstraintProjector:HAVOK", Where::kINI, 1},
    {"bUseWorldLock:HAVOK", Where::kINI, 1},
    {"uMaxNumPhysicsStepsPerUpdate:HAVOK", Where::kINI, 3},
    {"uMaxNumPhysicsStepsPerUpdateComplex:HAVOK", Where::kINI, 1},
    {"fMaxTimeComplex:HAVOK", Where::kINI, 0.0},
    {"fTimePerSubStep:HAVOK", Where::kINI, 0.008},
    {"iMinNumSubSteps:HAVOK", Where::kINI, 8},
    {"fMaxTime:HAVOK", Where::kINI, 0.0},
    {"bFindContactPointsOnAdd:HAVOK", Where::kINI, 0},
    {"fWarmStartMaxTime:HAVOK", Where::kINI, 4.0},
    {"bAllowDeactivationWhileWarmStarting:HAVOK", Where::kINI, 0},
    {"bRagdollAnim:RagdollAnim", Where::kINI, 1},
    {"bFootIK:RagdollAnim", Where::kINI, 1},
    {"bGrabIK:RagdollAnim", Where::kINI, 1},
    {"bLookIK:RagdollAnim", Where::kINI, 1},
    {"bRagdollFeedback:RagdollAnim", Where::kINI, 1},
    {"bPoseMatching:RagdollAnim", Where::kINI, 1},
    {"fCameraDist:RagdollAnim", Where::kINI, 1000.0},
    {"fHierarchyGain:RagdollAnim", Where::kINI, 0.17},
    {"fVelocityDamping:RagdollAnim", Where::kINI, 0.0},
    {"fAccelerationGain:RagdollAnim", Where::kINI, 1.0},
    {"fVelocityGain:RagdollAnim", Where::kINI, 0.6},
    {"fPositionGain:RagdollAnim", Where::kINI, 0.05},
    {"fPositionMaxLinearVelocity:RagdollAnim", Where::kINI, 14.0},
    {"fPositionMaxAngularVelocity:RagdollAnim", Where::kINI, 18.0},
    {"fSnapGain:RagdollAnim", Where::kINI, 0.1},
    {"fSnapMaxLinearVelocity:RagdollAnim", Where::kINI, 3.0},
    {"fSnapMaxAngularVelocity:RagdollAnim", Where::kINI, 0.3},
    {"fSnapMaxLinearDistance:RagdollAnim", Where::kINI, 0.3},
    {"fSnapMaxAngularDistance:RagdollAnim", Where::kINI, 1.0},
    {"fFeedbackOnOffGainTimeMS:RagdollAnim", Where::kINI, 1000.0},
    {"fFeedbackTimeMS:RagdollAnim", Where::kINI, 10000.0},
    {"fFeedbackOnOffGain:RagdollAnim", Where::kINI, 0.3},
    {"fFeedbackImpulseMult:RagdollAnim", Where::kINI, 500.0},
    {"fMaxTrackingDist:LookIK", Where::kINI, 5000.0},
    {"fMinTrackingDist:LookIK", Where::kINI, 12.0},
    {"fAngleMax:LookIK", Where::kINI, 2.0},
    {"fAngleMaxEase:LookIK", Where::kINI, 90.0},
    {"fEaseAngleShutOff:LookIK", Where::kINI, 0.5},
    {"bAdditiveHeadAnim:LookIK", Where::kINI, 1},
    {"fEyeIKDistanceMax:LookIK", Where::kINI, 2.5},
    {"fOnOffGain:FootIK", Where::kINI, 0.5},
    {"fGroundAscendingGain:FootIK", Where::kINI, 0.4},
    {"fGroundDescendingGain:FootIK", Where::kINI, 0.4},
    {"fFootRaisedGain:FootIK", Where::kINI, 0.9},
    {"fFootPlantedGain:FootIK", Where::kINI, 1.0},
    {"bFootPlacementOn:FootIK", Where::kINI, 1},
    {"fOriginalGroundHeightMS:FootIK", Where::kINI, -0.11},
    {"fAnkleOffset:FootIK", Where::kINI, 0.2},
    {"fPelvisUpDownBias:FootIK", Where::kINI, 0.75},
    {"fPelvisOffsetDamping:FootIK", Where::kINI, 0.2},
    {"fVertErrorGain:FootIK", Where::kINI, 0.5},
    {"iNumFramesFootEaseOut:FootIK", Where::kINI, 30},
    {"fControllerTetherLen:FootIK", Where::kINI, 6.0},
    {"fMaxStepVertError:FootIK", Where::kINI, 3.5},
    {"fMaxFootCastMilliSec:FootIK", Where::kINI, 0.6},
    {"fDriveGain:GrabIK", Where::kINI, 0.25},
    {"uiFeedbackTimeout:RagdollFeedback", Where::kINI, 1500},
    {"fRagdollFeedback:FootIK", Where::kINI, 0.7},
    {"bRigidBodyController:FootIK", Where::kINI, 1},
    {"fCharControllerWarpDistSqr:HAVOK", Where::kINI, 6000000.0},
    {"bAllowCharacterBumper:HAVOK", Where::kINI, 1},
    {"bUseCharacterRB:HAVOK", Where::kINI, 1},
    {"fGoodPosCheckDepth:HAVOK", Where::kINI, 0.1},
    {"fGoodPosCastCheckDepth:HAVOK", Where::kINI, 0.1},
    {"fDesiredVel:RagdollAnim", Where::kINI, 1.5},
    {"fImpulseLimit:RagdollAnim", Where::kINI, 15.0},
    {"fDetectionUpdateTimeSec:RagdollAnim", Where::kINI, 5.0},
    {"fInAirFallingCharGravityMult:Havok", Where::kINI, 1.35},
    {"bUseUnsupportedCast:HAVOK", Where::kINI, 1},
    {"fUnsupportedGravMult:HAVOK", Where::kINI, 4.0},
    {"fUnsupportCastLength:HAVOK", Where::kINI, 1.0},
};

}  // namespace

// Checked in a fresh run of this program, so that no earlier test's change
// of a setting can hide or fake a default.
TEST(PhysicsSettingDefaults, EverySettingStartsAtItsDefaultInTheINICollection) {
  // The death test style is a flag of the whole test program, not of this test, so its current
  // value is kept as a string of its own before the flag is overwritten, ready to be put back at
  // the end.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // This must come before EXPECT_EXIT, which reads the style when it starts. With "threadsafe" the
  // child process runs the test program again from its start and only this test in it, up to the
  // statement; a plain fork would inherit the settings as earlier tests left them. Register runs
  // in the child alone, so the parent's settings stay untouched. The result comes back as an exit
  // code: no mismatch gives 0 and passes, while 1 or 80 mismatches both give 1 and fail. The empty
  // pattern accepts whatever the child prints to its error output.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The ragdoll and IK settings are made by their registration, which start-up runs.
  EXPECT_EXIT(
      {
        phxRagdollSettings::Register();
        std::exit(SettingDefaultsTest::CountMismatches(kDefaults) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Only the parent gets here, since the child ends in std::exit. EXPECT_EXIT records a failure
  // without leaving the test, so the old style returns even when a default is wrong; an ASSERT
  // form would return early and leave later death tests running in the "threadsafe" style.
  GTEST_FLAG_SET(death_test_style, style);
}
