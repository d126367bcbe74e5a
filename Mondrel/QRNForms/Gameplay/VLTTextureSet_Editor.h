#pragma once
// The editor side of the texture set's dialog (resource 3269): editor ID
// 5500; list 2439 of the texture slots the flags show, whose selected row's
// texture component is edited in the path edit 2496 and browse button 2423;
// boxes 2655 (has a specular map), 2656 (FaceGen textures), 2657
// (model-space normal map); box 1007 (decal data) and the decal controls.
// Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTTextureSet;

class VLTTextureSetEditor {
 public:
  static constexpr int kSlotList = 2439;
  static constexpr int kSpecularBox = 2655;
  static constexpr int kFaceGenBox = 2656;
  static constexpr int kModelSpaceNormalsBox = 2657;
  static constexpr int kDecalBox = 1007;
  static constexpr int kMinWidthEdit = 2550;
  static constexpr int kMaxWidthEdit = 1029;
  static constexpr int kMinHeightEdit = 2551;
  static constexpr int kMaxHeightEdit = 1031;
  static constexpr int kDepthEdit = 1030;
  static constexpr int kShininessEdit = 1032;
  static constexpr int kParallaxScaleEdit = 1026;
  static constexpr int kParallaxPassesEdit = 1027;
  static constexpr int kParallaxBox = 1006;
  static constexpr int kAlphaBlendingBox = 2653;
  static constexpr int kAlphaTestingBox = 2654;
  static constexpr int kSubTexturesBox = 2658;

  // Makes the texture set's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTTextureSet* form, HWND window);
  static void GetFormDialog(VLTTextureSet* form, HWND window);
  static bool HandleMessage(VLTTextureSet* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // The label of a slot's row under flags; null when the row is not listed.
  static const char* GetSlotLabel(uint32_t slot, uint16_t flags);
};
