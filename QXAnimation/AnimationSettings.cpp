/*
 * Keeps the animation INI settings in one heap block that Register builds on its first call and
 * that is not freed here. Register points g_settings at the new block, then has the INI collection
 * read each setting, so a value from the file can replace the default given in the struct. The
 * accessors at the end are stamped out by one macro and hand back pointers into that block, or
 * null while there is none. Nothing here takes a lock, so Register has to finish before another
 * thread uses an accessor.
 */
#include "QXAnimation/AnimationSettings.h"

namespace {

// The first letter of each key matches the type of its default: b for a bool, f for a float, s for
// text. Keep the two in step when adding a setting.
struct Settings {
  AnimationSettings::INISetting m_randomizeGraphSeed{true, "bRandomizeGraphSeed:Animation"};
  AnimationSettings::INISetting m_boneLODDistanceScale{1.0f, "fBoneLODDistanceScale:Animation"};
  AnimationSettings::INISetting m_animInterpMinTime{0.08f, "fAnimInterpMinTime:Animation"};
  AnimationSettings::INISetting m_animInterpMaxTime{0.25f, "fAnimInterpMaxTime:Animation"};
  AnimationSettings::INISetting m_animInterpNearDist{400.0f, "fAnimInterpNearDist:Animation"};
  AnimationSettings::INISetting m_animInterpFarDist{800.0f, "fAnimInterpFarDist:Animation"};
  AnimationSettings::INISetting m_animInterpSlop{0.25f, "fAnimInterpSlop:Animation"};
  AnimationSettings::INISetting m_footIK{true, "bFootIK:Animation"};
  AnimationSettings::INISetting m_driveRagdollWithGraph{true, "bDriveRagdollWithGraph:Animation"};
  AnimationSettings::INISetting m_alwaysDriveRagdoll{false, "bAlwaysDriveRagdoll:Animation"};
  AnimationSettings::INISetting m_loadCollatedAnimTextData{true, "bLoadCollatedAnimTextData:Animation"};
  AnimationSettings::INISetting m_displayFootIKDebug{false, "bDisplayFootIKDebug::Animation"};
  // The doubled backslash is C++ escaping; the stored default ends in a single one.
  AnimationSettings::INISetting m_hkxDBNameContextPrefix{"meshes\\", "sHkxDBNameContextPrefix:Animation"};
  AnimationSettings::INISetting m_multiThreadBoneUpdate{true, "bMultiThreadBoneUpdate:Animation"};
  AnimationSettings::INISetting m_sendNonVisibleBehaviorGraphsToSPU{true, "bSendNonVisibleBehaviorGraphsToSPU:Animation"};
  AnimationSettings::INISetting m_useSpeedSampler{true, "bUseSpeedSampler:Animation"};
  AnimationSettings::INISetting m_alwaysSaveAllInfo{true, "bAlwaysSaveAllInfo:Animation"};
  AnimationSettings::INISetting m_useVariableCache{true, "bUseVariableCache:Animation"};
};

// Made by Register and kept for the rest of the process (the collection
// holds pointers to them).
Settings* g_settings = nullptr;

}  // namespace

// Only the first call has an effect. Later calls return at once, so they neither make a second set
// nor read the values again, and pointers already handed out stay valid.
void AnimationSettings::Register() {
  if (g_settings != nullptr) return;
  g_settings = new Settings();
  // Every member of Settings has to be listed here as well; one left out would not be read by the
  // loop below.
  INISetting* all[] = {&g_settings->m_randomizeGraphSeed, &g_settings->m_boneLODDistanceScale,
                       &g_settings->m_animInterpMinTime,  &g_settings->m_animInterpMaxTime,
                       &g_settings->m_animInterpNearDist, &g_settings->m_animInterpFarDist,
                       &g_settings->m_animInterpSlop,     &g_settings->m_footIK,
                       &g_settings->m_driveRagdollWithGraph, &g_settings->m_alwaysDriveRagdoll,
                       &g_settings->m_loadCollatedAnimTextData, &g_settings->m_displayFootIKDebug,
                       &g_settings->m_hkxDBNameContextPrefix, &g_settings->m_multiThreadBoneUpdate,
                       &g_settings->m_sendNonVisibleBehaviorGraphsToSPU, &g_settings->m_useSpeedSampler,
                       &g_settings->m_alwaysSaveAllInfo, &g_settings->m_useVariableCache};
  // Settings made after the INI file was read take its values now.
  for (INISetting* setting : all) INISettingCollection::GetSingleton()->ReadSetting(setting);
}

bool AnimationSettings::IsRegistered() { return g_settings != nullptr; }

// Defines one accessor per use. FootIK with m_footIK, for example, becomes
// AnimationSettings::FootIK(), which returns &g_settings->m_footIK after Register and null before
// it. Callers therefore test the pointer before reading a value. A new setting needs a member, a
// place in Register's list, a line below and a declaration in the class.
#define QX_ANIMATION_SETTING(Name, member) \
  AnimationSettings::INISetting* AnimationSettings::Name() { return g_settings != nullptr ? &g_settings->member : nullptr; }
QX_ANIMATION_SETTING(RandomizeGraphSeed, m_randomizeGraphSeed)
QX_ANIMATION_SETTING(BoneLODDistanceScale, m_boneLODDistanceScale)
QX_ANIMATION_SETTING(AnimInterpMinTime, m_animInterpMinTime)
QX_ANIMATION_SETTING(AnimInterpMaxTime, m_animInterpMaxTime)
QX_ANIMATION_SETTING(AnimInterpNearDist, m_animInterpNearDist)
QX_ANIMATION_SETTING(AnimInterpFarDist, m_animInterpFarDist)
QX_ANIMATION_SETTING(AnimInterpSlop, m_animInterpSlop)
QX_ANIMATION_SETTING(FootIK, m_footIK)
QX_ANIMATION_SETTING(DriveRagdollWithGraph, m_driveRagdollWithGraph)
QX_ANIMATION_SETTING(AlwaysDriveRagdoll, m_alwaysDriveRagdoll)
QX_ANIMATION_SETTING(LoadCollatedAnimTextData, m_loadCollatedAnimTextData)
QX_ANIMATION_SETTING(DisplayFootIKDebug, m_displayFootIKDebug)
QX_ANIMATION_SETTING(HkxDBNameContextPrefix, m_hkxDBNameContextPrefix)
QX_ANIMATION_SETTING(MultiThreadBoneUpdate, m_multiThreadBoneUpdate)
QX_ANIMATION_SETTING(SendNonVisibleBehaviorGraphsToSPU, m_sendNonVisibleBehaviorGraphsToSPU)
QX_ANIMATION_SETTING(UseSpeedSampler, m_useSpeedSampler)
QX_ANIMATION_SETTING(AlwaysSaveAllInfo, m_alwaysSaveAllInfo)
QX_ANIMATION_SETTING(UseVariableCache, m_useVariableCache)
#undef QX_ANIMATION_SETTING
