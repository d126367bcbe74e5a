#pragma once
// The editor side of the music track's dialog (resource 3366): the kind
// combo 5363, the conditions box 5372 and the tab control 1777 with the
// kind's page and the conditions page (the panel 263). Each kind's page
// (its controls, messages and read-back) is registered here by its editor;
// the tabs, the pages' lifetime and the conditions page are common.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTMusicTrack;
class VLTMusicTrackFormWrapper;

class VLTMusicTrackFormWrapperEditor {
 public:
  static constexpr int kKindCombo = 5363;
  static constexpr int kConditionsBox = 5372;
  static constexpr int kTabs = 1777;
  static constexpr const char* kConditionsTabText = "条件";

  // One kind's page: fill its controls, handle their messages, read them back.
  struct KindPage {
    void (*m_fill)(VLTMusicTrack* track, HWND window) = nullptr;
    bool (*m_handle)(VLTMusicTrack* track, QRNForm* form, HWND window, uint32_t message, WPARAM wParam,
                     LPARAM lParam, INT_PTR* result) = nullptr;
    void (*m_read)(VLTMusicTrack* track, HWND window) = nullptr;
  };

  // Makes the track form's dialog slots and every kind's page use this code.
  // Called once at start-up; tests call it the same way.
  static void Install();
  // A kind's page; its editor calls this from Install.
  static void RegisterKindPage(uint32_t typeID, const KindPage& page);

  static void SetFormDialog(VLTMusicTrackFormWrapper* form, HWND window);
  static void GetFormDialog(VLTMusicTrackFormWrapper* form, HWND window);
  static bool HandleMessage(VLTMusicTrackFormWrapper* form, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  static void CloseFormDialog(VLTMusicTrackFormWrapper* form, HWND window);

  // The shown page: 0 the kind's, 1 the conditions, -1 none.
  static int GetShownPage(HWND window);
};
