#pragma once
// The editor side of the debris dialog (resource 322): the editor ID and the
// list of debris models (2442: percentage, model file), kept sorted. Insert
// adds a model through the entry dialog (323), Delete removes the selected
// ones, a double click edits one; menu 248 offers the same. The entry dialog
// edits a copy of one model: percentage 1-100, the model file under
// "Data\Meshes\" and the collision flag. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTDebris;
struct VLTDebrisModel;

class VLTDebrisEditor {
 public:
  static constexpr int kResource = 322;
  static constexpr int kModelList = 2442;
  static constexpr int kModelMenu = 248;
  static constexpr int kNewCommand = 249;
  static constexpr int kEditCommand = 250;
  static constexpr int kDeleteCommand = 251;
  static constexpr int kEntryResource = 323;
  static constexpr int kPercentEdit = 2443;
  static constexpr int kModelButton = 2421;
  static constexpr int kCollisionCheck = 2542;

  // Makes the debris dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTDebris* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTDebris* form, HWND window);

  // Runs the entry dialog on model; true when OK copied the entries back into it.
  static bool EditModel(HWND parent, VLTDebrisModel* model);
  // The list's rows again from the form's sorted models, keeping the top row.
  static void RefillList(VLTDebris* form, HWND list);
};
