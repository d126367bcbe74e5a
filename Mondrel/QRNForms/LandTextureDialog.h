#pragma once
// LandTextureDialog: the editor side of the land texture's dialog (resource
// 230): the texture set (2292, with its preview) and material type (2290)
// combos, friction (2291, 0-100), the second physics value (1061, 0-200),
// the specular exponent (1062, 0-100) and the grass list (1018) with its
// popup menu (3113), moves, deletion and drops from the form lists.
// Installed into the land texture class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNLandTexture;

class LandTextureDialog {
 public:
  static constexpr int kResource = 230;
  static constexpr int kTextureSetCombo = 2292;
  static constexpr int kMaterialTypeCombo = 2290;
  static constexpr int kFrictionEdit = 2291;
  static constexpr int kSecondPhysicsEdit = 1061;
  static constexpr int kSpecularExponentEdit = 1062;
  static constexpr int kGrassList = 1018;
  static constexpr int kGrassMenu = 3113;
  // Commands of the grass list: one place up (key Left), one place down
  // (key Right), and the popup's delete (as the Delete key).
  static constexpr int kMoveUpCommand = 4008;
  static constexpr int kMoveDownCommand = 4009;
  static constexpr int kDeleteCommand = 251;
  // The image of a grass row in the editor's object icons.
  static constexpr int kGrassImage = 9;

  // Makes the land texture's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNLandTexture* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Fills the combos (selecting the current forms), limits the three edits,
  // shows the values and the texture set's preview, builds the grass list
  // (deleted grasses left out) and attaches popup menu 3113.
  static void SetFormDialog(QRNLandTexture* form, HWND window);
  // Reads back the material type, friction, second value and specular
  // exponent (the texture set is taken when its combo changes).
  static void GetFormDialog(QRNLandTexture* form, HWND window);
  // Closes the texture set's preview.
  static void CloseFormDialog(QRNLandTexture* form, HWND window);
};
