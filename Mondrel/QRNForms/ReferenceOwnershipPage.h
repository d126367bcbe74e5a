#pragma once
// ReferenceOwnershipPage: the "所有权" page of the reference dialog (template
// 259): the owner NPC (1021), or the owner faction (1023) with the required
// rank (1169). An NPC owner disables the faction list, a faction owner the
// NPC list; a choice in either list replaces the whole ownership. Ownership
// shown from the teleport destination door (the reference has none of its
// own) cannot be edited here. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceOwnershipPage {
 public:
  static constexpr int kNPCCombo = 1021, kFactionCombo = 1023, kRankCombo = 1169;

  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
