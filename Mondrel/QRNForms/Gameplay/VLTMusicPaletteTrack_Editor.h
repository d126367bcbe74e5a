#pragma once
// The palette track's page (template 5533): duration 5371 (0..3600) and
// fade-out 5387 (0..20), the edited layer (up-down 5809 with its buddy 5808,
// shown 1 to 3) and its track list 5361 (Insert, Delete, pop-up menu 270;
// ">>" 5812 and "<<" 5813 move the selected track). Palettes are not offered
// as sub-tracks. Registered with the track dialog at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTMusicPaletteTrackEditor {
 public:
  static constexpr int kDurationEdit = 5371;
  static constexpr int kFadeOutEdit = 5387;
  static constexpr int kTrackList = 5361;
  static constexpr int kLayerSpin = 5809;
  static constexpr int kLayerEdit = 5808;
  static constexpr int kMoveDownButton = 5812;
  static constexpr int kMoveUpButton = 5813;
  static constexpr uint32_t kListMenu = 270;
  static constexpr int kMenuInsert = 249;
  static constexpr int kMenuDelete = 251;

  static void Install();
};
