/*
 * Runs the landscape page of the region window and builds canopy shadow masks for the cells under
 * a region's areas. LoadPage binds a block to the page, HandlePageMessage then serves that block,
 * and ClearPage releases it. The build button leads from region to area to cell: the bounding box
 * of an area is walked cell by cell, and a cell that qualifies is sampled into RGBA texels and
 * converted to a compressed texture. HandledCells points at the list of the outermost running
 * build, which is how overlapping areas avoid doing a cell twice.
 */
#include "Mondrel/Regions/QRNRegionDataLandscapeEditor.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QXShader/QXShaderUtil.h"

// The page's helpers, named apart from the other pages' (the files share compile batches).
namespace RegionLandscapePage {

using Editor = QRNRegionDataLandscapeEditor;
constexpr QRNRegionDataEditorPage::Controls kControls = Editor::kControls;

// Null when the page shows nothing or the current data is of another class.
Editor* CurrentBlock() { return dynamic_cast<Editor*>(Editor::GetCurrentData()); }

// The cells the running canopy shadow build has handled; null between builds.
std::vector<QRNObjectCELL*>*& HandledCells() {
  // Points at a local vector of the build method that started first. That method has to set it
  // back to null before returning, or the next build would read a vector that is gone.
  static std::vector<QRNObjectCELL*>* cells = nullptr;
  return cells;
}

bool Handled(const QRNObjectCELL* cell) {
  const std::vector<QRNObjectCELL*>* cells = HandledCells();
  if (cells == nullptr) return false;
  for (const QRNObjectCELL* handled : *cells) {
    if (handled == cell) return true;
  }
  return false;
}

// A world bound's cell coordinate: rounded down, then divided by the cell size rounding down.
int32_t CellOf(float bound) { return int32_t(std::floor(bound)) >> 12; }

// Matches by form ID rather than by address. A cell without a region list counts as not listing
// the region, and null list entries are skipped.
bool ListsRegion(QRNObjectCELL& cell, const QRNRegion& region) {
  const QRNRegionList* regions = cell.GetRegionList(true);
  for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
    const QRNForm* listed = regions->GetAt(i);
    if (listed != nullptr && listed->GetFormID() == region.GetFormID()) return true;
  }
  return false;
}

}  // namespace RegionLandscapePage

bool QRNRegionDataLandscapeEditor::LoadPage(HWND page, QRNRegionData* data) {
  auto* block = dynamic_cast<RegionLandscapePage::Editor*>(data);
  if (block == nullptr) return false;
  SetCurrentData(block);
  block->HandlePageMessage(page, WM_INITDIALOG, 0, 0);
  QRNRegionDataEditorPage::LoadCommonControls(RegionLandscapePage::kControls, page, *block);
  block->GetTexture().LoadDialog(page);
  EnableWindow(GetDlgItem(page, kBuildMasksButton), TRUE);
  RegionWindowContext::RefreshRegionWindow();
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  return true;
}

void QRNRegionDataLandscapeEditor::ClearPage(HWND page) {
  // The texture's dialog part is closed while the block is still current, because the block is
  // reached through the current data. The shared controls below are cleared even when no block was
  // loaded.
  if (RegionLandscapePage::Editor* block = RegionLandscapePage::CurrentBlock()) {
    block->GetTexture().CloseComponentDialog(page);
    SetDlgItemTextA(page, int(block->GetTexture().GetNameControl()), "");
    SetCurrentData(nullptr);
  }
  QRNRegionDataEditorPage::ClearCommonControls(RegionLandscapePage::kControls, page);
  EnableWindow(GetDlgItem(page, kBuildMasksButton), FALSE);
}

bool QRNRegionDataLandscapeEditor::HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Has to run before HandleShowAndDestroy, whose true result ends the method. Comparing the path
  // before and after keeps an untouched page from checking out the region.
  if (message == WM_DESTROY) {
    // The path typed or browsed goes back into the block.
    const std::string before = GetTexturePath();
    GetTexture().GetComponentDialog(page);
    if (before != GetTexturePath()) QRNRegionDataEditorPage::CheckOutRegion(true);
  }
  if (QRNRegionDataEditorPage::HandleShowAndDestroy(GetDescriptor(), page, message, false)) return true;
  // The block is deleted when its enable box is unticked: nothing below runs then.
  if (QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam, nullptr)) {
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kBuildMasksButton && HIWORD(wParam) == BN_CLICKED) {
    BuildRegionCanopyShadows(RegionWindowContext::GetCurrentRegion());
    return true;
  }
  INT_PTR result = 0;
  const bool handled = GetTexture().HandleComponentDialogMessage(page, message, wParam, lParam, &result);
  if (handled && result != 0) SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
  return handled;
}

void QRNRegionDataLandscapeEditor::BuildRegionCanopyShadows(QRNRegion* region) {
  if (region == nullptr || region->GetAreaCount() == 0) return;
  std::vector<QRNObjectCELL*> cells;
  // Only the call that installed the list takes it away again. With two areas over the same cell,
  // the second area finds the cell in this list and skips it.
  const bool outermost = RegionLandscapePage::HandledCells() == nullptr;
  if (outermost) RegionLandscapePage::HandledCells() = &cells;
  for (uint32_t i = 0; i < region->GetAreaCount(); ++i) BuildAreaCanopyShadows(region, region->GetArea(i));
  if (outermost) RegionLandscapePage::HandledCells() = nullptr;
}

void QRNRegionDataLandscapeEditor::BuildAreaCanopyShadows(QRNRegion* region, QRNRegionPointList* area) {
  if (region == nullptr || area == nullptr || region->GetAreaCount() == 0 || !area->IsValid()) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  std::vector<QRNObjectCELL*> cells;
  // Called on its own, the method uses its local list; within a region build it keeps using the
  // caller's. The early returns above come before this line, so they leave no pointer behind.
  if (RegionLandscapePage::HandledCells() == nullptr) RegionLandscapePage::HandledCells() = &cells;
  // Bounds become inclusive cell coordinates: -0.5 floors to -1 and shifts to cell -1, 4095.9
  // gives cell 0, and 4096 gives cell 1.
  const int32_t minX = RegionLandscapePage::CellOf(area->GetMinX());
  const int32_t maxX = RegionLandscapePage::CellOf(area->GetMaxX());
  const int32_t minY = RegionLandscapePage::CellOf(area->GetMinY());
  const int32_t maxY = RegionLandscapePage::CellOf(area->GetMaxY());
  for (int32_t y = minY; y <= maxY; ++y) {
    for (int32_t x = minX; x <= maxX; ++x) {
      // A cell the area does not reach never lists the region: it is not created for nothing.
      const QRNRegionPoint low{float(x * kCellUnits), float(y * kCellUnits)};
      const QRNRegionPoint high{float((x + 1) * kCellUnits), float((y + 1) * kCellUnits)};
      const bool reaches = area->OverlapsRect(low, high);
      QRNObjectCELL* cell = handler->GetCellFromCellCoord(x, y, region->GetWorldSpace(), reaches);
      if (cell == nullptr || RegionLandscapePage::Handled(cell)) continue;
      // The region test comes first so that cells which do not list the region are not checked
      // out. A cell that refuses the check-out is not recorded as handled, so a later overlapping
      // area tries it again.
      if (!RegionLandscapePage::ListsRegion(*cell, *region) || !cell->TryCheckOut()) continue;
      BuildCellCanopyShadowMask(cell);
      cell->SetAltered(true);
      RegionLandscapePage::HandledCells()->push_back(cell);
    }
  }
  if (RegionLandscapePage::HandledCells() == &cells) RegionLandscapePage::HandledCells() = nullptr;
}

NiPixelDataPtr QRNRegionDataLandscapeEditor::SampleCanopyShadowMask(QRNObjectCELL* cell) {
  if (cell == nullptr) return nullptr;
  NiPixelDataPtr pixels = new NiPixelData(kMaskSize, kMaskSize, NiPixelData::kRGBA32, 1);
  if (!pixels->IsValid()) return nullptr;
  uint8_t* texels = pixels->GetPixels(0);
  const int32_t originX = cell->GetGridX() * kCellUnits;
  const int32_t originY = cell->GetGridY() * kCellUnits;
  for (uint32_t j = 0; j < kMaskSize; ++j) {
    for (uint32_t i = 0; i < kMaskSize; ++i) {
      // Samples sit at the low corner of a texel: 64 steps of 64 units span the 4096-unit cell,
      // and the last sample lies at 4032. Cell -1 starts at -4096.
      const QRNPoint3 point{float(originX + kMaskTexelUnits * int32_t(i)), float(originY + kMaskTexelUnits * int32_t(j)),
                            0.0f};
      const float value = cell->GetRegionValueAt(point, QRNRegionData::kLandscape, nullptr);
      uint8_t* texel = texels + (size_t(j) * kMaskSize + i) * 4;
      texel[0] = texel[1] = texel[2] = 255;
      // The fraction is cut off, so 0.5 gives 127. The value has to lie between 0 and 1 for the
      // byte to hold it.
      texel[3] = uint8_t(value * 255.0f);
    }
  }
  return pixels;
}

NiSourceTexturePtr QRNRegionDataLandscapeEditor::BuildCellCanopyShadowMask(QRNObjectCELL* cell) {
  NiPixelDataPtr pixels = SampleCanopyShadowMask(cell);
  if (pixels == nullptr) return nullptr;
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::FormatPrefs::TRUE_COLOR_32;
  // The pixel data has a single level, so no mip levels are asked for.
  prefs.m_eMipMapped = NiTexture::FormatPrefs::NO;
  NiSourceTexturePtr source = NiSourceTexture::CreateFromPixelData(pixels, "Canopy Shadow Mask", prefs);
  if (source == nullptr) return nullptr;
  // The mask's information is in alpha alone, and DXT5 stores alpha in its own interpolated block
  // beside the colour.
  return QXShaderUtil::ConvertTexture(source, D3DFMT_DXT5);
}
