#pragma once
// QRNActorBaseDataDialog: the editor side of an actor's base data, the
// controls of the NPC dialog's pages (each control only when the dialog has
// it). Installed into the actor base data component at start-up. UI thread
// only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNActorBaseData;

class QRNActorBaseDataDialog {
 public:
  // Makes the actor base data's dialog slots use this code. Called once at start-up.
  static void Install();

  static bool HandleMessage(QRNActorBaseData* component, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The first missing control of 1063, 5305, 5304, 1013, 1066 is reported.
  static bool Validate(QRNActorBaseData* component, HWND window);
  static void Load(QRNActorBaseData* component, HWND dialog);
  static void Get(QRNActorBaseData* component, HWND dialog);

  // The level edit's range and label, and the controls that depend on flags 0x80 and 0x40000.
  static void SetupLevelControls(QRNActorBaseData* component, HWND dialog);
  // Level (two decimals of the multiplier with flag 0x80), calc min and max,
  // the three offsets, speed, base disposition and bleedout override.
  static void FillStatControls(const QRNActorBaseData* component, HWND dialog);
  // The numeric fields and flags 0x80 and 0x40000 back from the controls;
  // values are kept to the ranges of their edits, calc max at least calc min.
  static void ReadStatControls(QRNActorBaseData* component, HWND dialog);
  // Base disposition, death item (combo 1085) and voice type (combo 2545) back from the controls.
  static void ReadTraitControls(QRNActorBaseData* component, HWND dialog);
  // Template combo 1052: " NONE ", the NPCs that may be the template (not
  // this form, not one whose template chain holds it), then every leveled
  // actor list; the current template selected.
  static void FillTemplateCombo(QRNActorBaseData* component, HWND dialog);
  // The faction list view (1088): one row per entry, the faction as item
  // data, texts by LVN_GETDISPINFO; Refresh keeps the scroll position.
  static void FillFactionList(const QRNActorBaseData* component, HWND list);
  static void RefreshFactionList(const QRNActorBaseData* component, HWND list);

 private:
  static void RefreshFromTemplate(QRNActorBaseData* component, HWND dialog);
  static bool HandleFactionListNotify(QRNActorBaseData* component, HWND dialog, const NMHDR* header, INT_PTR* result);
};
