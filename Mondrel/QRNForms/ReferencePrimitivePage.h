#pragma once
// ReferencePrimitivePage: the "Primitive" page of the reference dialog
// (template 355): the kind of the working copy's primitive (none, box,
// sphere), its size (the edits show full sizes, the primitive keeps half
// sizes), the reference's position, the colour control and the collision
// layer with the player-activation box. Changing the kind rebuilds the
// primitive and the 3D. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferencePrimitivePage {
 public:
  static constexpr int kTypeCombo = 2600, kSizeX = 2601, kSizeY = 2602, kSizeZ = 2603, kOriginX = 2604,
                       kOriginY = 2605, kOriginZ = 2606, kLayerCombo = 2607, kKindLabel = 5262,
                       kPlayerActivationBox = 5741;
  static constexpr int kRedEdit = 1109, kGreenEdit = 1033, kBlueEdit = 1110, kRedSpin = 1123, kGreenSpin = 1124,
                       kBlueSpin = 1125, kColorButton = 1122, kSwatch = 1121;
  // Collision layers the page names itself.
  static constexpr uint32_t kNonCollidableLayer = 15, kDefaultLayer = 22;

  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // "Room (master)", "Portal", ... by the base object; "" for other bases.
  static const char* GetKindLabel(const QRNObjectREFR* reference);
};
