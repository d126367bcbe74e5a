#pragma once
// RaceDialogState: what the race dialog keeps between its openings (one race
// dialog at a time): the sex whose data its pages show, the sex the radio
// buttons asked for, the preview's turn, and the clipboards of its tint page
// (the copied presets of one tint mask; the copied tint masks and face
// texture sets of both sexes). Races read the shown sex when
// they build a head without an NPC. ClearRaceDialogClipboards runs when all
// data is cleared, so the clipboards never name a destroyed form. UI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"

struct RaceTintClipboard {
  std::vector<RaceFormSlot> m_presetColors;
  std::vector<float> m_presetDefaults;
  RaceFormSlot m_defaultColor;
  bool m_holdsData = false;
};

struct RaceDialogState {
  uint32_t m_shownSex = 0;    // 0 male, 1 female
  uint32_t m_pendingSex = 0;  // taken over at the next page change
  float m_previewAngle = 0.0f;  // radians about the vertical axis
  RaceTintClipboard m_tintClipboard;
  // Per sex the copied tint masks and face texture sets (null: nothing copied).
  std::unique_ptr<RaceHeadData> m_headDataClipboard[2];

  static RaceDialogState& Get();
};

// Empties the race dialog's clipboards (called by the data handler's clear).
void ClearRaceDialogClipboards();
