#pragma once
// The editor side of the door's dialog (resource 196): the open, close and
// loop sound buttons, the door flags, the marker flag and the list of random
// teleport destinations (interior cells and worldspaces: dropped on it, sorted
// by a header click, removed with the Delete key or the popup menu). The form
// part fills the rest. Installed into the door class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectDOOR;

class QRNObjectDOOREditor {
 public:
  static constexpr int kResource = 196;
  static constexpr int kOpenSoundButton = 1486;
  static constexpr int kCloseSoundButton = 1452;
  static constexpr int kLoopSoundButton = 1453;
  static constexpr int kAutomaticCheck = 5242;
  static constexpr int kHiddenCheck = 1006;
  static constexpr int kMinimalUseCheck = 1007;
  static constexpr int kSlidingCheck = 1684;
  static constexpr int kNoCombatOpenCheck = 1008;
  static constexpr int kMarkerCheck = 2299;
  static constexpr int kDestinationList = 1018;
  static constexpr int kScriptsPlaceholder = 5646;
  static constexpr uint32_t kDestinationMenu = 3113;
  static constexpr int kDeleteCommand = 251;

  // Makes the door's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectDOOR* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectDOOR* form, HWND window);
  static void GetFormDialog(QRNObjectDOOR* form, HWND window);

  // The list's order of two destinations for a sort value (1 + column, negative descending).
  static int CompareDestinations(const QRNForm* a, const QRNForm* b, int32_t sortValue);
};
