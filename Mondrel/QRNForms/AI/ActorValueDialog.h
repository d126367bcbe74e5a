#pragma once
// ActorValueDialog: the editor side of the actor value window (resource
// 3281): read-only stored name (2475) and type (1029), the abbreviation
// (1061, 15 characters), the four skill floats (1062-1065, 4 decimals), the
// skill category (5599) and the perk tree button (3), the last six enabled
// only for values with skill data; the name, description and icon through
// their components. Also the main window's abbreviation export (40758) and
// import (40761). Installed into the actor value class at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class ActorValueInfo;

class ActorValueDialog {
 public:
  static constexpr int kResource = 3281;
  static constexpr uint32_t kExportCommand = 40758;
  static constexpr uint32_t kImportCommand = 40761;

  // Makes the actor value's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(ActorValueInfo* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(ActorValueInfo* form, HWND window);
  static void GetFormDialog(ActorValueInfo* form, HWND window);

  // The save dialog, the overwrite question and the export; the status bar says when it is done.
  static void RunExport(HWND owner);
  // The open dialog and the import; the status bar says when it is done.
  static void RunImport(HWND owner);
};
