#pragma once
// DirectionalAmbientPage: the directional-ambient colours of a lighting block
// on any dialog that holds their controls (the cell and lighting template
// dialogs): six axis colours and the reflection colour as colour controls,
// the Fresnel power as edit 2361. The set-from-ambient button (2451) is the
// owner's. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

struct ColorControlIDs;
struct DirectionalAmbientColors;

class DirectionalAmbientPage {
 public:
  static constexpr int kFresnelPowerEdit = 2361;
  static constexpr int kSetFromAmbientButton = 2451;

  // Writes the block into the window's controls, creating the colour controls
  // it lacks; an axis colour control that cannot be made is reported.
  static void Fill(const DirectionalAmbientColors& block, HWND window);
  // Reads the existing colour controls and the Fresnel power (never below 1.0) into the block.
  static void Read(DirectionalAmbientColors& block, HWND window);
  // Offers the message to the axis colour controls, then the reflection
  // colour's; a command from the Fresnel edit counts as handled.
  static bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  // The ids of axis colour 0-5 (X+, X-, Y+, Y-, Z+, Z-) or 6 (the reflection colour).
  static const ColorControlIDs& GetColorIDs(uint32_t index);
};
