#pragma once
// The single track's page (template 3368): the track and finale files (edits
// 5376 and 5381, chosen through buttons 3681 and 3683), the loop box 5364
// with its start, end and count (5365, 5367, 5368), and the cue points
// (edit 5377 with Add 3682, list 5378 and Remove 5380). Registered with the
// track dialog at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class VLTMusicSingleTrackEditor {
 public:
  static constexpr int kTrackEdit = 5376;
  static constexpr int kTrackButton = 3681;
  static constexpr int kFinaleEdit = 5381;
  static constexpr int kFinaleButton = 3683;
  static constexpr int kLoopBox = 5364;
  static constexpr int kLoopStartEdit = 5365;
  static constexpr int kLoopEndEdit = 5367;
  static constexpr int kLoopCountEdit = 5368;
  static constexpr int kLoopStartLabel = 5373;
  static constexpr int kLoopEndLabel = 5374;
  static constexpr int kLoopCountLabel = 102;
  static constexpr int kCueEdit = 5377;
  static constexpr int kAddCueButton = 3682;
  static constexpr int kCueList = 5378;
  static constexpr int kRemoveCueButton = 5380;
  static constexpr int kEditCueButton = 5379;

  static void Install();
};
