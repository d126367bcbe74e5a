#pragma once
// VLTBodyPartDataDialog: the editor side of the body part data dialog
// (3277): the skeleton (loaded and checked against the parts when the
// dialog opens), the ragdoll combo box (ragdolls made for this body part
// data) and the sortable list of the parts: Enter or a double click edits
// the selected part in dialog 340, Insert adds one in front, Delete removes
// the selection (also through the list's popup menu). Installed at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTBodyPart;
class VLTBodyPartData;

class VLTBodyPartDataDialog {
 public:
  static constexpr int kResource = 3277;
  static constexpr int kRagdollCombo = 5238;
  static constexpr int kPartList = 2461;
  static constexpr uint32_t kPopupMenu = 270;

  // Makes the body part data's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTBodyPartData* form, HWND window);
  static bool HandleMessage(VLTBodyPartData* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void CloseFormDialog(VLTBodyPartData* form, HWND window);
  // The list's text of a part in column 0 to 8 into buffer.
  static void GetPartText(const VLTBodyPart* part, int column, char* buffer, size_t size);
  // Sort order of two parts for a sort key (column + 1, negative descending).
  static int CompareParts(const VLTBodyPart* a, const VLTBodyPart* b, int key);
};
