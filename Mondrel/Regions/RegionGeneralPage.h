#pragma once
// RegionGeneralPage: the region window's first page (dialog 253): the
// region's editor ID, the edge falloff of its areas, its map colour, the
// border-region flag and the region's navmesh commands, which go to the
// render window's navmesh module. The page works only while the region
// window exists; its region is the page's creation parameter. UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNRegion;

class RegionGeneralPage {
 public:
  static constexpr int kName = 1048;
  static constexpr int kFallOff = 1049;
  static constexpr int kSwatch = 1047;
  static constexpr int kChooseColour = 1044;
  static constexpr int kNoColour = 1015;
  static constexpr int kBorder = 2282;
  static constexpr int kApply = 1057;
  static constexpr int kGenerateNavMeshes = 1058;
  static constexpr int kRemoveAutoNavMeshes = 1059;
  static constexpr int kRemoveAllNavMeshes = 1060;
  static constexpr int kFinalizeNavMeshes = 1061;
  static constexpr uint32_t kBorderFlag = 0x40;

  static INT_PTR CALLBACK DialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  // The page's region (null when none is open).
  static QRNRegion* GetRegion();
};
