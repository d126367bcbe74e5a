#pragma once
// QRNRegionDataLandscapeEditor: a region's landscape block in the editor,
// with its page in the region window (tab "Landscape", dialog template
// 3214): the canopy shadow texture, and the command that builds a canopy
// shadow mask for every cell the region covers. UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/Regions/QRNRegionDataLandscape.h"

class QRNObjectCELL;
class QRNRegion;
class QRNRegionPointList;

class QRNRegionDataLandscapeEditor : public QRNTRegionDataEditor<QRNRegionDataLandscape, QRNRegionDataLandscapeEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kLandscape;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2117, 2118, 2119, 2120};
  // The landscape page keeps the focus where it is when the region has no landscape block.
  static constexpr bool kFocusEnableWhenEmpty = false;
  static constexpr int kBuildMasksButton = 1016;
  // A mask's edge in texels, and the world units between two texels.
  static constexpr uint32_t kMaskSize = 64;
  static constexpr int32_t kMaskTexelUnits = 64;
  static constexpr int32_t kCellUnits = 4096;

  bool HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;

  static int GetPageDialogID() { return 3214; }
  // The tab title.
  static const char* GetPageTitle() { return "Landscape"; }
  static bool LoadPage(HWND page, QRNRegionData* data);
  static void ClearPage(HWND page);

  // Builds the mask of every cell the region's areas cover, each cell once
  // (checked out and marked altered); nothing for a region without areas.
  static void BuildRegionCanopyShadows(QRNRegion* region);
  // The cells of the area's bounding box that list the region and can be
  // checked out get their mask, unless this build handled them already.
  // Cells the area does not reach are never created.
  static void BuildAreaCanopyShadows(QRNRegion* region, QRNRegionPointList* area);
  // The cell's mask converted to the renderer's compressed format; null
  // without a cell or a renderer.
  static NiSourceTexturePtr BuildCellCanopyShadowMask(QRNObjectCELL* cell);
  // The mask's texels before conversion: 64 x 64 RGBA, row 0 at the cell's
  // southern edge, white with the cell's landscape region value as alpha.
  static NiPixelDataPtr SampleCanopyShadowMask(QRNObjectCELL* cell);
};
