#pragma once
// The editor side of the texture set's dialog (resource 3269): editor ID
// 5500; list 2439 of the texture slots the flags show, whose selected row's
// texture component is edited in the path edit 2496 and browse button 2423;
// boxes 2655 (has a specular map), 2656 (FaceGen textures), 2657
// (model-space normal map); box 1007 (decal data) and the decal controls.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Mondrel/QRNForms/Gameplay/DecalDataControls.h"
#include "Platform/Win32/Win32.h"

class VLTTextureSet;

// The decal controls' IDs are the shared decal controls'.
class VLTTextureSetEditor : public DecalDataControls {
 public:
  static constexpr int kSlotList = 2439;
  static constexpr int kSpecularBox = 2655;
  static constexpr int kFaceGenBox = 2656;
  static constexpr int kModelSpaceNormalsBox = 2657;
  static constexpr int kDecalBox = 1007;

  // Makes the texture set's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTTextureSet* form, HWND window);
  static void GetFormDialog(VLTTextureSet* form, HWND window);
  static bool HandleMessage(VLTTextureSet* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // The label of a slot's row under flags; null when the row is not listed.
  static const char* GetSlotLabel(uint32_t slot, uint16_t flags);
};
