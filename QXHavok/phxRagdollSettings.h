#pragma once
// phxRagdollSettings: the INI settings the ragdoll controllers read
// (sections RagdollAnim, RagdollFeedback and FootIK), with their defaults.
// Register makes them once (start-up and tests call it) and reads their
// values from the INI collection; the accessors answer null before. UI thread.

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class phxRagdollSettings {
 public:
  using INISetting = SettingT<INISettingCollection>;

  static void Register();
  static bool IsRegistered();

  // Switches of section RagdollAnim (all on by default).
  static INISetting* RagdollAnim();      // "bRagdollAnim:RagdollAnim"
  static INISetting* FootIK();           // "bFootIK:RagdollAnim"
  static INISetting* GrabIK();           // "bGrabIK:RagdollAnim"
  static INISetting* LookIK();           // "bLookIK:RagdollAnim"
  static INISetting* RagdollFeedback();  // "bRagdollFeedback:RagdollAnim"
  static INISetting* PoseMatching();     // "bPoseMatching:RagdollAnim"
  // The rigid-body controller's gains and limits at creation, in the
  // control data's order (12 settings: "fHierarchyGain:RagdollAnim" ...
  // "fSnapMaxAngularDistance:RagdollAnim").
  static INISetting* ControlDataSetting(int index);
  static INISetting* FeedbackOnOffGainTimeMS();  // "fFeedbackOnOffGainTimeMS:RagdollAnim", 1000
  static INISetting* FeedbackTimeMS();           // "fFeedbackTimeMS:RagdollAnim", 10000
  static INISetting* FeedbackOnOffGain();        // "fFeedbackOnOffGain:RagdollAnim", 0.3
  static INISetting* FootRagdollFeedback();      // "fRagdollFeedback:FootIK", 0.7

  // The IK passes' settings (sections LookIK, FootIK and GrabIK).
  enum IKValue : int {
    kLookAngleMaxEase,       // "fAngleMaxEase:LookIK", 90 degrees per second
    kLookEaseAngleShutOff,   // "fEaseAngleShutOff:LookIK", 0.5 degrees
    kLookAdditiveHeadAnim,   // "bAdditiveHeadAnim:LookIK", on
    kFootOnOffGain,          // "fOnOffGain:FootIK", 0.5
    kFootGroundAscendingGain,   // 0.4
    kFootGroundDescendingGain,  // 0.4
    kFootRaisedGain,         // 0.9
    kFootPlantedGain,        // 1.0
    kFootPelvisUpDownBias,   // 0.75
    kFootPelvisOffsetDamping,  // 0.2
    kFootVertErrorGain,      // 0.5
    kFootNumFramesEaseOut,   // "iNumFramesFootEaseOut:FootIK", 30
    kFootControllerTetherLen,  // 6.0
    kGrabDriveGain,          // "fDriveGain:GrabIK", 0.25
    kIKReadCount,            // the values below are registered, not read
    kIKValueCount = kIKReadCount + 9
  };
  static INISetting* IK(IKValue value);

  // The editor keeps the foot, grab and pose-matching passes off: called by
  // its start-up before any controller exists.
  static void SwitchOffEditorPasses();

  // The pose-match tolerance every controller reads (0.7; the ragdoll dialog writes it).
  static float GetPoseMatchTolerance() { return s_poseMatchTolerance; }
  static void SetPoseMatchTolerance(float tolerance) { s_poseMatchTolerance = tolerance; }

 private:
  inline static float s_poseMatchTolerance = 0.7f;
};
