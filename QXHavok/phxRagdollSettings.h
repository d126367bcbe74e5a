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

  // The editor keeps the foot, grab and pose-matching passes off: called by
  // its start-up before any controller exists.
  static void SwitchOffEditorPasses();

  // The pose-match tolerance every controller reads (0.7; the ragdoll dialog writes it).
  static float GetPoseMatchTolerance() { return s_poseMatchTolerance; }
  static void SetPoseMatchTolerance(float tolerance) { s_poseMatchTolerance = tolerance; }

 private:
  inline static float s_poseMatchTolerance = 0.7f;
};
