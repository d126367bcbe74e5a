#pragma once
// QRNProduceFormDialog: the editor side of a flora's or tree's produce: the
// item combo (1227), the harvest sound combo (1228) and the four season
// chances (1004-1007). Installed into the produce component at start-up.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNProduceForm;

class QRNProduceFormDialog {
 public:
  // Makes the produce component's dialog slots use this code. Called once at start-up.
  static void Install();

  // A selection change of 1227 enables or clears the chance and sound
  // controls (EnableProduceControls); reported as not handled.
  static bool HandleMessage(QRNProduceForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Controls 1227 and 1004-1007 must exist (EDITOR warnings naming the season).
  static bool Validate(QRNProduceForm* component, HWND window);
  // 1227: " NONE " and the inventory items; 1228: an empty entry and the
  // sound descriptors; 1004-1007 clamped to 0-100 with the chances.
  static void Load(QRNProduceForm* component, HWND window);
  // Reads each of those controls that exists.
  static void Get(QRNProduceForm* component, HWND window);
  // With an item selected in 1227 the chance edits and 1228 are enabled;
  // without one they are disabled, the chances shown as 0 and 1228 set to its empty entry.
  static void EnableProduceControls(HWND window);
};
