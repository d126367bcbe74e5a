#pragma once
// VLTRelationshipDialog: the editor side of the relationship dialog (3372):
// the two NPC lists (only unique NPCs that this relationship may tie to the
// other NPC), the association types, the levels and the secret flag, and the
// idle marker dialog's sandbox box (3261). Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTIdleMarker;
class VLTRelationship;

class VLTRelationshipDialog {
 public:
  // Makes the forms' dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTRelationship* form, HWND window);
  static void GetFormDialog(VLTRelationship* form, HWND window);
  // A new choice in either NPC list refills both against it.
  static bool HandleMessage(VLTRelationship* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Whether the NPC list of form offers npc with other chosen on the far side.
  static bool OffersNPC(const VLTRelationship* form, const QRNForm* npc, const QRNForm* other);

  static void SetIdleMarkerDialog(VLTIdleMarker* form, HWND window);
  static void GetIdleMarkerDialog(VLTIdleMarker* form, HWND window);
};
