#pragma once
// The editor side of the weapon's dialog (resource 3325, class "WeaponClass"):
// the identity, flag and component controls on the main dialog and three tab
// pages copied in when their tab is shown (3326 game data, 3327 effects and
// sounds, 3343 rumble). The damage per second (1030) and attacks per second
// (1032) follow the typing. A templated weapon shows the template's data and
// edits only its identity. Installed into the weapon class at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class FrameTimer;
class QRNObjectWEAP;

class QRNObjectWEAPEditor {
 public:
  static constexpr int kResource = 3325;
  static constexpr int kPageCount = 3;
  static constexpr int kPageTemplates[kPageCount] = {3326, 3327, 3343};

  // Main dialog.
  static constexpr int kTemplateCombo = 1052;
  static constexpr int kSkillCombo = 5140;
  static constexpr int kDamagePerSecondEdit = 1030;
  static constexpr int kTabs = 1777;
  static constexpr int kIgnoresResistanceBox = 1006;
  static constexpr int kAutomaticBox = 5242;
  static constexpr int kCannotDropBox = 1687;
  static constexpr int kHideBackpackBox = 1699;
  static constexpr int kPlayableBox = 1204;
  // Page 0.
  static constexpr int kReachEdit = 1014;
  static constexpr int kSpeedEdit = 1013;
  static constexpr int kSightFOVEdit = 1022;
  static constexpr int kProjectileEdit = 1025;
  static constexpr int kKillMoveEdit = 1038;
  static constexpr int kStaggerEdit = 1046;
  static constexpr int kCriticalDamageEdit = 1026;
  static constexpr int kCriticalMultiplierEdit = 1027;
  static constexpr int kCriticalEffectCombo = 2445;
  static constexpr int kEffectOnDeathBox = 1688;
  static constexpr int kResistanceCombo = 1106;
  static constexpr int kOnHitCombo = 1105;
  static constexpr int kMinRangeEdit = 1040;
  static constexpr int kMaxRangeEdit = 1041;
  static constexpr int kFixedRangeBox = 5121;
  static constexpr int kBurstShotBox = 4036;
  static constexpr int kLongBurstsBox = 4037;
  static constexpr int kEmbeddedBox = 1695;
  static constexpr int kEmbeddedNodeEdit = 1061;
  static constexpr int kEmbeddedValueCombo = 1103;
  static constexpr int kDurabilityEdit = 2659;
  // Page 1.
  static constexpr int kFirstPersonCombo = 2446;
  static constexpr int kImpactDataSetCombo = 1094;
  static constexpr int kAttackMultiplierEdit = 2665;
  static constexpr int kAttacksPerSecondEdit = 1032;
  static constexpr int kAttackAnimationCombo = 1096;
  static constexpr int kAnimationTypeCombo = 1165;
  static constexpr int kNoFirstPersonCrosshairBox = 1684;
  static constexpr int kNoThirdPersonCrosshairBox = 40736;
  static constexpr int kDetectionLevelCombo = 1039;
  static constexpr int kHasScopeBox = 1686;
  static constexpr int kScopePathEdit = 2492;
  static constexpr int kScopeEffectCombo = 1102;
  // Page 2.
  static constexpr int kRumbleLeftEdit = 5121;
  static constexpr int kRumbleRightEdit = 5122;
  static constexpr int kRumbleDurationEdit = 5128;
  static constexpr int kAlternateRumbleBox = 5269;

  // Makes the weapon's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();
  // The timer whose frame time an automatic weapon's damage per second uses;
  // null (the default) is the program's frame timer. Tests inject their own.
  static void SetFrameTimer(const FrameTimer* timer);

  static bool HandleMessage(QRNObjectWEAP* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The template's data first, the tabs built anew (the remembered page
  // shown), flags, skill, the rates, the components, the template state and list.
  static void SetFormDialog(QRNObjectWEAP* form, HWND window);
  // The shown page, the main flags, the components, the skill and the template.
  static void GetFormDialog(QRNObjectWEAP* form, HWND window);
  // The shown page (0-2); -1 while none is shown.
  static int GetShownPage(HWND window);
};
