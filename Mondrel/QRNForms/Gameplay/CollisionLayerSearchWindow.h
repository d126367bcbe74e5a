#pragma once
// The collision layer search window (resource 454, modeless, owned by the
// main window): criteria 5664, available layers 5665, results 5674, Add
// 1235 (a criterion prefixed "~" with box 5672 ticked), Remove 1236. The
// results are every loaded layer that lists each plain criterion's layer and
// none of the "~" ones. UI thread only.

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

class VLTCollisionLayer;

class CollisionLayerSearchWindow {
 public:
  static constexpr int kResource = 454;
  static constexpr int kCriteriaList = 5664;
  static constexpr int kAvailableList = 5665;
  static constexpr int kResultList = 5674;
  static constexpr int kAddButton = 1235;
  static constexpr int kRemoveButton = 1236;
  static constexpr int kNegateBox = 5672;

  // Opens the window; null when it cannot be made.
  static HWND Open(HWND owner);
  // Whether layer meets every criterion: a "~" criterion's layer it must not
  // list, any other it must. No criteria: every layer.
  static bool Matches(const VLTCollisionLayer& layer, const std::vector<std::pair<const VLTCollisionLayer*, bool>>& criteria);

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
