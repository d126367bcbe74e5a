#pragma once
// ReferenceNavMeshPage: the "NavMesh Import Option" page of the reference
// dialog (template 3323): the inherit box 2725 and the radios 2727
// (collision geometry), 2728 (bounding box), 2729 (filter) and 2730
// (ground). The stored option is 0 (inherit from the base object), 1
// bounding box, 2 filter, 3 ground or 4 collision geometry. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectREFR;

class ReferenceNavMeshPage {
 public:
  static constexpr int kInheritBox = 2725, kCollisionRadio = 2727, kBoundingBoxRadio = 2728, kFilterRadio = 2729,
                       kGroundRadio = 2730;

  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Stores the page's choice in the reference; nothing while the page is
  // not shown or no box is checked.
  static void Read(QRNObjectREFR* reference, HWND window);
  // The radio an option shows: 1 bounding box, 2 filter, 3 ground, anything else collision geometry.
  static int RadioOfOption(uint32_t option);
};
