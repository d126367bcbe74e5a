#pragma once
// The editor side of a camera path's page in the camera path window (3285):
// the editor ID, whether a camera shot is required, the zoom mode, the shot
// list and the conditions panel. The shot list moves the selected shot with
// the arrow keys, inserts a shot chosen from every camera shot with Insert
// (or the list's menu, 249) and removes the selected shots with Delete (251);
// camera shots dragged onto it go to the front. Installed at start-up.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class VLTCameraPath;
class VLTCameraShot;

class VLTCameraPathEditor {
 public:
  static constexpr int kShotRequiredCheck = 2539;
  static constexpr int kZoomRadios[3] = {1033, 1034, 1035};
  static constexpr int kShotList = 4002;
  static constexpr int kConditionsList = 4000;
  static constexpr uint32_t kShotMenu = 270;
  static constexpr int kInsertShotCommand = 249;
  static constexpr int kDeleteShotCommand = 251;

  // Makes the camera path's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTCameraPath* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTCameraPath* form, HWND window);
  static void GetFormDialog(VLTCameraPath* form, HWND window);

  // The shot list's operations (exposed for the window's tests).
  static void FillShotList(VLTCameraPath* form, HWND list);
  // Inserts the shot picked from every camera shot at the selected shot; false when none was picked.
  static bool InsertPickedShot(VLTCameraPath* form, HWND window);
  static void DeleteSelectedShots(VLTCameraPath* form, HWND window);
  static void MoveSelectedShot(VLTCameraPath* form, HWND window, bool towardsFront);
  // True from the shot list's menu until its command arrives: commands 249 and 251 then belong to the list.
  static bool IsShotMenuPending() { return s_shotMenuPending; }

 private:
  static inline bool s_shotMenuPending = false;
};
