#pragma once
// ReferenceTeleportPage: the "Teleport" page of the reference dialog
// (template 258): the teleport box (1488), the linked-door picker (1982,
// 1066, 1983), the buttons that show the linked door (1985) and the
// teleport marker (1984) in the render window, the no-alarm box (40626) and
// the teleport name (1067). A newly picked door is checked for pairing
// before it becomes the linked door; the marker follows the door while it
// still stands on the old one. Runs on the dialog's working copy. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferenceTeleportPage {
 public:
  static constexpr int kTeleportBox = 1488, kPickButton = 1982, kCellCombo = 1066, kReferenceCombo = 1983;
  static constexpr int kViewLinkedDoorButton = 1985, kViewMarkerButton = 1984, kNoAlarmBox = 40626,
                       kTeleportNameCombo = 1067;

  // Builds the picker on first use and shows the teleport data; the view buttons' states start at 0.
  static void Fill(QRNObjectREFR* reference, HWND window);
  // True when the page took the message (result 0 then).
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The picker's filter: the argument is the reference being edited.
  static bool IsLinkedDoorCandidate(QRNObjectREFR* candidate, void* edited);
  // Makes door the linked door of the reference's teleport data after the
  // pairing checks (reported under FORMS, the link unchanged, when door
  // already teleports or is checked out by another user; shared lock or
  // ownership data reported under DIALOGUE). The marker moves onto the new
  // door when it still stood on the old one. False when the link stayed.
  static bool LinkDoor(QRNObjectREFR* reference, QRNObjectREFR* door);
};
