#pragma once
// QRNContainerDialog: the editor side of the container page (the container,
// NPC inventory and alias dialogs and the preview dialog): the entry list
// with its sorting, the selected entry's item, count, owner and condition,
// inserting, deleting and dropping items, and the leveled preview. Installed
// into the container component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNContainer;
struct ContainerObject;

class QRNContainerDialog {
 public:
  // Makes the container component's dialog slots use this code. Called once at start-up.
  static void Install();

  static bool HandleMessage(QRNContainer* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Reports a dialog without the entry list (2035).
  static bool Validate(QRNContainer* component, HWND window);
  static void Load(QRNContainer* component, HWND window);
  // Reads the selected entry back from the entry controls.
  static void Get(QRNContainer* component, HWND window);

 private:
  static void SetupEntryList(HWND list);
  // Refills the rows of the shown entries, keeping the scroll position, and sorts them.
  static void RefillEntryList(const QRNContainer* component, HWND list);
  static void GetEntryDisplayInfo(const QRNContainer* component, void* displayInfo);
  static ContainerObject* FindEntry(const QRNContainer* component, const void* data);
  static ContainerObject* GetSelectedEntry(const QRNContainer* component, HWND window);
  static void EnableEntryControls(HWND window, bool enable);
  static void ShowEntry(HWND window, ContainerObject& entry);
  static void ReadEntry(HWND window, ContainerObject& entry);
  static void InsertEntry(QRNContainer* component, HWND window);
  static void DeleteSelectedEntries(QRNContainer* component, HWND window);
  static void DropForms(QRNContainer* component, HWND window);
  static void ShowPreview(QRNContainer* component, HWND window);
  static void EntriesChanged(HWND window);
};
