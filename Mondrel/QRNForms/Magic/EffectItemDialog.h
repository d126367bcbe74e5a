#pragma once
// The effect dialog (resource 267): edits one effect item of a magic item on
// a working copy: its magic effect (from those the item's effect filter
// passes), magnitude, area and duration (in seconds, minutes, hours or
// days), with the base, effect and item cost labels, the taper labels and
// the conditions panel over the copy's conditions.
// OK writes the copy's values back through the refusing setters. UI thread only.

#include "Platform/Win32/Win32.h"

class EffectItem;
class MagicItem;

class EffectItemDialog {
 public:
  static constexpr int kResource = 267;
  static constexpr int kSettingCombo = 2073;
  static constexpr int kMagnitudeEdit = 2075;
  static constexpr int kAreaEdit = 2074;
  static constexpr int kDurationEdit = 1524;
  static constexpr int kUnitCombo = 2087;
  static constexpr int kTaperLabel = 2068;
  static constexpr int kTotalTimeLabel = 5395;
  static constexpr int kBaseCostLabel = 2076;
  static constexpr int kEffectCostLabel = 2077;
  static constexpr int kItemCostLabel = 2078;
  static constexpr int kConditionsPlaceholder = 2085;  // the conditions panel's place (hidden)

  // Gives effect its dialog context from item and runs the dialog modally;
  // true when the user confirmed (effect then holds the new values).
  static bool Run(EffectItem* effect, MagicItem* item, HWND parent);
};
