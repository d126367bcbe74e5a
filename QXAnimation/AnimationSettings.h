#pragma once
// AnimationSettings: the INI settings of section "Animation" that animation
// graphs read, with their defaults. Register makes them once (start-up and
// tests call it) and reads their values from the INI collection; the
// accessors answer null before. UI thread.

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class AnimationSettings {
 public:
  using INISetting = SettingT<INISettingCollection>;

  static void Register();
  // Whether Register has run.
  static bool IsRegistered();

  static INISetting* RandomizeGraphSeed();     // "bRandomizeGraphSeed:Animation", on
  static INISetting* BoneLODDistanceScale();   // "fBoneLODDistanceScale:Animation", 1.0
  static INISetting* AnimInterpMinTime();      // "fAnimInterpMinTime:Animation", 0.08
  static INISetting* AnimInterpMaxTime();      // "fAnimInterpMaxTime:Animation", 0.25
  static INISetting* AnimInterpNearDist();     // "fAnimInterpNearDist:Animation", 400.0
  static INISetting* AnimInterpFarDist();      // "fAnimInterpFarDist:Animation", 800.0
  static INISetting* AnimInterpSlop();         // "fAnimInterpSlop:Animation", 0.25
  static INISetting* FootIK();                 // "bFootIK:Animation", on
  static INISetting* DriveRagdollWithGraph();  // "bDriveRagdollWithGraph:Animation", on
  static INISetting* AlwaysDriveRagdoll();     // "bAlwaysDriveRagdoll:Animation", off
  static INISetting* LoadCollatedAnimTextData();  // "bLoadCollatedAnimTextData:Animation", on
  // "bDisplayFootIKDebug::Animation" (the key as the game writes it), off.
  static INISetting* DisplayFootIKDebug();
  // The folder prefix of the behaviour file database's name context,
  // "sHkxDBNameContextPrefix:Animation", "meshes\\".
  static INISetting* HkxDBNameContextPrefix();
  static INISetting* MultiThreadBoneUpdate();              // "bMultiThreadBoneUpdate:Animation", on
  static INISetting* SendNonVisibleBehaviorGraphsToSPU();  // "bSendNonVisibleBehaviorGraphsToSPU:Animation", on
  static INISetting* UseSpeedSampler();                    // "bUseSpeedSampler:Animation", on
  static INISetting* AlwaysSaveAllInfo();                  // "bAlwaysSaveAllInfo:Animation", on
  static INISetting* UseVariableCache();                   // "bUseVariableCache:Animation", on
};
