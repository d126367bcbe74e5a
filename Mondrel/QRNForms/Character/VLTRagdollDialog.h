#pragma once
// VLTRagdollDialog: the editor side of the ragdoll dialog (376): the editor
// ID, a tab control whose six pages (377 general, 3335 feedback, 3339 foot
// IK, 3340 look IK, 3341 grab IK, 3342 pose matching) are created inside it
// when their tab is shown, filled from the form and read back on leaving the
// page and on OK. Preview shows the ragdoll's skeleton model in preview
// control 2175 (its bodies in the control's physics world), builds a ragdoll
// controller on it, shows its answers as the three statuses and steps it on
// a 50 ms timer. With the mouse over the preview, Space or Ctrl let go on the
// feedback page push the body under it; Space on the pose matching page holds
// that body on a mouse spring until it is let go. Every tick the shown
// page's values reach the controller (the feedback gains, the pose matching
// sliders). The IK pages add, edit and remove their legs, heads and arms.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTRagdoll;
class phxRagdollController;

class VLTRagdollDialog {
 public:
  static constexpr int kResource = 376;
  static constexpr int kTabs = 1777;
  static constexpr int kPageCount = 6;
  static constexpr int kPageTemplates[kPageCount] = {377, 3335, 3339, 3340, 3341, 3342};
  static constexpr int kBodyPartDataCombo = 1086;
  static constexpr int kPreviewActorCombo = 5092;
  static constexpr int kPreviewButton = 2331;

  // Makes the ragdoll's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTRagdoll* form, HWND window);
  static void GetFormDialog(VLTRagdoll* form, HWND window);
  static bool HandleMessage(VLTRagdoll* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The template id of the page shown, 0 while none is.
  static int ShownPage(HWND window);
  // The ragdoll controller of the window's last successful Preview, or null.
  static phxRagdollController* GetPreviewController(HWND window);
};
