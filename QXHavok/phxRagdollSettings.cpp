/*
 * Holds the ragdoll and IK settings with their defaults in one heap object and hands out pointers
 * to its members. Register must run first: it builds the object and lets the INI collection read a
 * value into each setting. The accessors then return the address of a member, so callers see later
 * changes to a setting without asking again. Before Register, and for an index out of range, they
 * return null, which callers have to check.
 */
#include "QXHavok/phxRagdollSettings.h"

namespace {

using INISetting = phxRagdollSettings::INISetting;

// A member's initialiser pairs its default with its INI key, written as name, colon, section. The
// default stands unless the INI collection supplies another value in Register.
struct Settings {
  INISetting m_ragdollAnim{true, "bRagdollAnim:RagdollAnim"};
  INISetting m_footIK{true, "bFootIK:RagdollAnim"};
  INISetting m_grabIK{true, "bGrabIK:RagdollAnim"};
  INISetting m_lookIK{true, "bLookIK:RagdollAnim"};
  INISetting m_ragdollFeedback{true, "bRagdollFeedback:RagdollAnim"};
  INISetting m_poseMatching{true, "bPoseMatching:RagdollAnim"};
  INISetting m_cameraDist{1000.0f, "fCameraDist:RagdollAnim"};  // registered, not read
  // The position in this array is the index that ControlDataSetting takes: 0 is the hierarchy
  // gain, 4 the position gain and 11 the maximum angular snap distance. Inserting or moving an
  // entry shifts what callers get for an index.
  INISetting m_control[12] = {
      {0.17f, "fHierarchyGain:RagdollAnim"},
      {0.0f, "fVelocityDamping:RagdollAnim"},
      {1.0f, "fAccelerationGain:RagdollAnim"},
      {0.6f, "fVelocityGain:RagdollAnim"},
      {0.05f, "fPositionGain:RagdollAnim"},
      {14.0f, "fPositionMaxLinearVelocity:RagdollAnim"},
      {18.0f, "fPositionMaxAngularVelocity:RagdollAnim"},
      {0.1f, "fSnapGain:RagdollAnim"},
      {3.0f, "fSnapMaxLinearVelocity:RagdollAnim"},
      {0.3f, "fSnapMaxAngularVelocity:RagdollAnim"},
      {0.3f, "fSnapMaxLinearDistance:RagdollAnim"},
      {1.0f, "fSnapMaxAngularDistance:RagdollAnim"},
  };
  INISetting m_feedbackOnOffGainTimeMS{1000.0f, "fFeedbackOnOffGainTimeMS:RagdollAnim"};
  INISetting m_feedbackTimeMS{10000.0f, "fFeedbackTimeMS:RagdollAnim"};
  INISetting m_feedbackOnOffGain{0.3f, "fFeedbackOnOffGain:RagdollAnim"};
  INISetting m_feedbackImpulseMult{500.0f, "fFeedbackImpulseMult:RagdollAnim"};     // registered, not read
  // The cast makes the default an unsigned integer, in line with the key's ui prefix; a bare 1500
  // would be a signed int. The frame count in the IK table is cast to int32_t in the same way.
  INISetting m_feedbackTimeout{uint32_t(1500), "uiFeedbackTimeout:RagdollFeedback"};  // registered, not read
  INISetting m_footRagdollFeedback{0.7f, "fRagdollFeedback:FootIK"};
  INISetting m_rigidBodyController{true, "bRigidBodyController:FootIK"};  // registered, not read
  INISetting m_desiredVel{1.5f, "fDesiredVel:RagdollAnim"};                  // registered, not read
  INISetting m_impulseLimit{15.0f, "fImpulseLimit:RagdollAnim"};             // registered, not read
  INISetting m_detectionUpdateTime{5.0f, "fDetectionUpdateTimeSec:RagdollAnim"};  // registered, not read
  // The IK passes' settings, in phxRagdollSettings::IKValue order; "-" marks
  // those registered but not read.
  INISetting m_ik[phxRagdollSettings::kIKValueCount] = {
      {90.0f, "fAngleMaxEase:LookIK"},
      {0.5f, "fEaseAngleShutOff:LookIK"},
      {true, "bAdditiveHeadAnim:LookIK"},
      {0.5f, "fOnOffGain:FootIK"},
      {0.4f, "fGroundAscendingGain:FootIK"},
      {0.4f, "fGroundDescendingGain:FootIK"},
      {0.9f, "fFootRaisedGain:FootIK"},
      {1.0f, "fFootPlantedGain:FootIK"},
      {0.75f, "fPelvisUpDownBias:FootIK"},
      {0.2f, "fPelvisOffsetDamping:FootIK"},
      {0.5f, "fVertErrorGain:FootIK"},
      {int32_t(30), "iNumFramesFootEaseOut:FootIK"},
      {6.0f, "fControllerTetherLen:FootIK"},
      {0.25f, "fDriveGain:GrabIK"},
      {5000.0f, "fMaxTrackingDist:LookIK"},
      {12.0f, "fMinTrackingDist:LookIK"},
      {2.0f, "fAngleMax:LookIK"},
      {2.5f, "fEyeIKDistanceMax:LookIK"},
      {true, "bFootPlacementOn:FootIK"},
      {-0.11f, "fOriginalGroundHeightMS:FootIK"},
      {0.2f, "fAnkleOffset:FootIK"},
      {3.5f, "fMaxStepVertError:FootIK"},
      {0.6f, "fMaxFootCastMilliSec:FootIK"},
  };
};

// Made by Register and kept for the process (the collection holds pointers to them).
Settings* g_settings = nullptr;

}  // namespace

// Repeated calls return at once, so the addresses already handed to the collection stay valid and
// values changed since the first call are not read over.
void phxRagdollSettings::Register() {
  if (g_settings != nullptr) return;
  g_settings = new Settings();
  Settings& s = *g_settings;
  // The single settings are listed by hand, while the two arrays are walked whole below. A new
  // single member has to be added here too, or it keeps its default whatever the INI file says.
  INISetting* all[] = {&s.m_ragdollAnim, &s.m_footIK, &s.m_grabIK, &s.m_lookIK, &s.m_ragdollFeedback,
                       &s.m_poseMatching, &s.m_cameraDist, &s.m_feedbackOnOffGainTimeMS, &s.m_feedbackTimeMS,
                       &s.m_feedbackOnOffGain, &s.m_feedbackImpulseMult, &s.m_feedbackTimeout,
                       &s.m_footRagdollFeedback, &s.m_rigidBodyController, &s.m_desiredVel,
                       &s.m_impulseLimit, &s.m_detectionUpdateTime};
  for (INISetting* setting : all) INISettingCollection::GetSingleton()->ReadSetting(setting);
  for (INISetting& setting : s.m_control) INISettingCollection::GetSingleton()->ReadSetting(&setting);
  for (INISetting& setting : s.m_ik) INISettingCollection::GetSingleton()->ReadSetting(&setting);
}

// The range test comes before the array is indexed, so a negative value or kIKValueCount itself
// gives null instead of an address outside the table.
INISetting* phxRagdollSettings::IK(IKValue value) {
  return g_settings != nullptr && value >= 0 && value < kIKValueCount ? &g_settings->m_ik[value] : nullptr;
}

bool phxRagdollSettings::IsRegistered() { return g_settings != nullptr; }

void phxRagdollSettings::SwitchOffEditorPasses() {
  // Registering first makes the pointer valid and gets the INI values read before they are
  // overridden. A later Register call returns early, so it cannot switch the three passes on
  // again.
  Register();
  g_settings->m_footIK.SetBool(false);
  g_settings->m_grabIK.SetBool(false);
  g_settings->m_poseMatching.SetBool(false);
}

// Valid indices are 0 to 11; 12 or -1 gives null. The literal 12 has to follow the length of
// m_control.
INISetting* phxRagdollSettings::ControlDataSetting(int index) {
  return g_settings != nullptr && index >= 0 && index < 12 ? &g_settings->m_control[index] : nullptr;
}

// Generates one accessor per line below: the first argument becomes the method's name, the second
// the member whose address it returns, or null before Register.
#define PHX_RAGDOLL_SETTING(Name, member) \
  INISetting* phxRagdollSettings::Name() { return g_settings != nullptr ? &g_settings->member : nullptr; }
PHX_RAGDOLL_SETTING(RagdollAnim, m_ragdollAnim)
PHX_RAGDOLL_SETTING(FootIK, m_footIK)
PHX_RAGDOLL_SETTING(GrabIK, m_grabIK)
PHX_RAGDOLL_SETTING(LookIK, m_lookIK)
PHX_RAGDOLL_SETTING(RagdollFeedback, m_ragdollFeedback)
PHX_RAGDOLL_SETTING(PoseMatching, m_poseMatching)
PHX_RAGDOLL_SETTING(FeedbackOnOffGainTimeMS, m_feedbackOnOffGainTimeMS)
PHX_RAGDOLL_SETTING(FeedbackTimeMS, m_feedbackTimeMS)
PHX_RAGDOLL_SETTING(FeedbackOnOffGain, m_feedbackOnOffGain)
PHX_RAGDOLL_SETTING(FootRagdollFeedback, m_footRagdollFeedback)
#undef PHX_RAGDOLL_SETTING
