#pragma once
// TempDialogueRecorder: records one temporary voice take from a capture
// device into "Data\Sound\Voice\Temp.wav" for the response window. One per
// response window; without a capture device it warns once and stays inert.
// UI thread only.

#include "Platform/Win32/Win32.h"

class TempDialogueRecorder {
 public:
  explicit TempDialogueRecorder(HWND responseWindow);
  ~TempDialogueRecorder();
  TempDialogueRecorder(const TempDialogueRecorder&) = delete;
  TempDialogueRecorder& operator=(const TempDialogueRecorder&) = delete;

  // Records one take; false when nothing was recorded.
  bool Record(HWND responseWindow);
};
