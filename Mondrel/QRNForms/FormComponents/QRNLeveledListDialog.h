#pragma once
// QRNLeveledListDialog: the editor side of the leveled list page of the
// leveled actor, item and spell dialogs: the entry list, the selected entry's
// controls, chance none and its global, the calculation flags, copy and paste
// of entry lists, dropping forms onto the list, and the preview of what the
// list gives. Installed into the leveled list component at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNLeveledList;
struct LeveledObject;

class QRNLeveledListDialog {
 public:
  // Makes the leveled list component's dialog slots use this code. Called once at start-up.
  static void Install();

  static bool HandleMessage(QRNLeveledList* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Reports the first missing one of the list, all-levels, object, level and count controls.
  static bool Validate(QRNLeveledList* component, HWND window);
  static void Load(QRNLeveledList* component, HWND window);
  // Reads the selected entry, chance none, its global and the flags back.
  static void Get(QRNLeveledList* component, HWND window);
  // Empties combo and lists every form of the inventory item types (no empty entry).
  static void FillObjectCombo(QRNLeveledList* component, HWND combo);
  // Appends the forms of formType passing filter (null: all), without clearing combo.
  static void AddFormsToCombo(HWND combo, uint8_t formType, bool (*filter)(QRNForm* form));

 private:
  static void SetupEntryList(const QRNLeveledList* component, HWND list);
  // Refills the rows, keeping the list's scroll position.
  static void RefillEntryList(const QRNLeveledList* component, HWND list);
  static void GetEntryDisplayInfo(const QRNLeveledList* component, void* displayInfo);
  // The entry behind a row's data when it is still one of the list's; else null.
  static LeveledObject* FindEntry(QRNLeveledList* component, const void* data);
  static LeveledObject* GetSelectedEntry(QRNLeveledList* component, HWND window);
  static int GetEntryIndex(const QRNLeveledList* component, const LeveledObject* entry);
  static void EnableEntryControls(HWND window, bool enable);
  static void ShowEntry(HWND window, LeveledObject& entry);
  static void ReadEntry(QRNLeveledList* component, HWND window, LeveledObject& entry);
  static void ShowFlags(const QRNLeveledList* component, HWND window);
  static void InsertEntry(QRNLeveledList* component, HWND window);
  static void DeleteSelectedEntries(QRNLeveledList* component, HWND window);
  static void PasteEntries(QRNLeveledList* component, HWND window);
  static void DropForms(QRNLeveledList* component, HWND window, const void* screenPoint);
  static void ShowPreview(QRNLeveledList* component, HWND window);
  static void EntryFieldChanged(QRNLeveledList* component, HWND window, int control);
};
