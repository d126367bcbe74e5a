#pragma once
// ActivateParentDialog: the modal editor of one activate parent of a
// reference (resource 3334): the parent picker (2265, 2266, 2267) with its
// view button (2264) and the delay in seconds (2590). The picker lists the
// references that can activate the target without closing an activation
// loop. The dialog is in the framework's list of open dialogs while it
// exists. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNObjectREFR;
struct ActivateParentEntry;

class ActivateParentDialog {
 public:
  static constexpr int kResource = 3334;
  static constexpr int kPickButton = 2265, kCellCombo = 2266, kReferenceCombo = 2267, kViewButton = 2264,
                       kDelayEdit = 2590;

  // Edits entry (a new {null handle, 0.0} entry of the dialog's own when
  // null) for target. OK writes the picked handle and the delay into the
  // entry and answers the handle; Cancel answers 0 and leaves the entry.
  static uint32_t Show(HWND parent, QRNObjectREFR* target, ActivateParentEntry* entry);
  // The picker's filter: the argument is the target.
  static bool IsCandidate(QRNObjectREFR* candidate, void* target);
};
