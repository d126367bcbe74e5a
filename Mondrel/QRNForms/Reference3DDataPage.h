#pragma once
// Reference3DDataPage: the "3D Data" page of the reference dialog (template
// 254): position, rotation in degrees and scale of the working copy with
// their spins (each moves its edit by the spin delta times the step edit
// beside it; rotations wrap into 0 to 360 degrees), the editor test radius
// and the rotation reset. Typing into an edit moves, turns or scales the
// working copy at once and records the move data as the render window's
// moves do. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class Reference3DDataPage {
 public:
  static constexpr int kPositionX = 1095, kPositionY = 1096, kPositionZ = 1097;
  static constexpr int kRotationX = 1113, kRotationY = 1115, kRotationZ = 1117;
  static constexpr int kScale = 1025, kScaleStep = 1122, kTestRadius = 1026, kResetButton = 5087;

  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Brings degrees into 0 (included) to 360 (excluded).
  static float WrapDegrees(float degrees);
};
