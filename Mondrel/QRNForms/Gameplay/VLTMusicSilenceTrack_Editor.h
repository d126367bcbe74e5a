#pragma once
// The silent track's page (template 3367): the duration edit 5371 (0..3600,
// four decimals), stored on every change. Registered with the track dialog
// at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTMusicSilenceTrackEditor {
 public:
  static constexpr int kDurationEdit = 5371;

  static void Install();
};
