#pragma once
// ReferenceWaterCurrentPage: the "Water Current" page of the reference dialog
// (template 5530): the linear and angular velocity of the working copy's
// current, each stored when one of its edits loses the focus, with a button
// that zeroes each. A water current zone keeps them in its zone data, any
// other reference in the current of its water data. The page never marks
// its messages handled. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;
struct QRNPoint3;

class ReferenceWaterCurrentPage {
 public:
  static constexpr int kLinearX = 5759, kLinearY = 5760, kLinearZ = 5761;
  static constexpr int kAngularX = 1113, kAngularY = 1115, kAngularZ = 1117;
  static constexpr int kZeroLinearButton = 5088, kZeroAngularButton = 5762;

  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The stored vectors; the zero vector where none is stored.
  static void GetVelocities(const QRNObjectREFR* reference, QRNPoint3& linear, QRNPoint3& angular);
};
