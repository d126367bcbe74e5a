#pragma once
// The editor side of the magic effect dialog (resource 163): archetype,
// casting type, delivery, magic skill and the actor values or form the
// archetype works on, costs and tapers, flag boxes, counter effects, sounds,
// visuals, dual-cast settings, spell-making values, equip ability, perk,
// image space modifier, sound level, script effect AI values, description
// and target conditions. The form part fills editor ID, name, keywords and
// the menu display object. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class EffectSetting;

class EffectSettingEditor {
 public:
  static constexpr int kResource = 163;
  static constexpr int kArchetypeCombo = 1097;
  static constexpr int kCastingTypeCombo = 1081;
  static constexpr int kDeliveryCombo = 2072;
  static constexpr int kMagicSkillCombo = 1089;
  static constexpr int kMinimumSkillEdit = 2073;
  static constexpr int kAssociatedCombo1 = 1091;
  static constexpr int kAssociatedCombo2 = 1093;
  static constexpr int kOpenAssociatedButton = 5264;
  static constexpr int kSecondWeightEdit = 2067;
  static constexpr int kResistCombo = 1092;
  static constexpr int kPerkCombo = 1103;
  static constexpr int kBaseCostEdit = 2066;
  static constexpr int kTaperDurationEdit = 2068;
  static constexpr int kTaperWeightEdit = 2069;
  static constexpr int kTaperCurveEdit = 2074;
  static constexpr int kSkillUsageEdit = 2075;
  static constexpr int kCounterList = 2065;
  static constexpr int kCandidateCombo = 2418;
  static constexpr int kAddCounterButton = 1019;
  static constexpr int kSoundLevelCombo = 1102;
  static constexpr int kCastingArtCombo = 1512;
  static constexpr int kCastingLightCombo = 1094;
  static constexpr int kHitArtCombo = 1513;
  static constexpr int kHitShaderCombo = 1510;
  static constexpr int kEnchantArtCombo = 1514;
  static constexpr int kEnchantShaderCombo = 2167;
  static constexpr int kProjectileCombo = 1511;
  static constexpr int kImpactDataSetCombo = 1022;
  static constexpr int kExplosionCombo = 1020;
  static constexpr int kImageSpaceModifierCombo = 1101;
  static constexpr int kDualCastCombo = 1024;
  static constexpr int kDualCastScaleEdit = 2076;
  static constexpr int kSpellmakingAreaEdit = 2070;
  static constexpr int kSpellmakingTimeEdit = 2071;
  static constexpr int kEquipAbilityCombo = 1100;
  static constexpr int kAIFrequencyEdit = 2077;
  static constexpr int kAIDelayEdit = 2078;
  static constexpr int kDescriptionEdit = 1139;
  static constexpr int kConditionsPlaceholder = 5452;
  static constexpr int kNoDurationCheck = 1016;
  static constexpr int kNoMagnitudeCheck = 1017;
  static constexpr int kSnapToNavmeshCheck = 1014;
  static constexpr int kCounterMenu = 3113;
  static constexpr int kRemoveCommand = 251;
  // The six sound combos, by sound kind.
  static constexpr int kSoundCombos[6] = {1095, 1096, 1098, 1099, 5455, 5456};

  // Makes the magic effect's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(EffectSetting* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(EffectSetting* form, HWND window);
  static void GetFormDialog(EffectSetting* form, HWND window);
  static void CloseFormDialog(EffectSetting* form, HWND window);

  // The open magic effect dialog, or null.
  static HWND GetOpenDialog();

  // Fills 1091/1093 for the stored archetype (a fixed actor value becomes the primary one).
  static void FillAssociatedControls(EffectSetting* form, HWND window);
  // Reads 1091/1093/2067 back for the stored archetype.
  static void ReadAssociatedControls(EffectSetting* form, HWND window);
  // 2067: enabled for the dual value modifier with a second actor value chosen.
  static void UpdateSecondWeightControl(EffectSetting* form, HWND window);
  static void FillFlagControls(EffectSetting* form, HWND window);
  static void ReadFlagControls(EffectSetting* form, HWND window);
  // The three taper edits: zero and disabled while no duration or no magnitude is checked.
  static void UpdateTaperControls(EffectSetting* form, HWND window);
  static void FillCastingTypeCombo(HWND combo);
  static void FillDeliveryCombo(HWND combo);
  // Deletes the counter list's selected row and offers its setting again in the candidate combo.
  static void RemoveSelectedCounterEffect(HWND window);
  // Appends the candidate combo's selected setting to the counter list.
  static void AddSelectedCandidate(HWND window);
};
