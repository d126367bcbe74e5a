#pragma once
// QRNRegionDataManagerEditor: the editor's region data manager. It makes
// every kind of region data (2 to 7) as the editor's blocks, which carry the
// region window's pages; objects data exists only in the editor. Its view
// filter follows the data kinds' show flags.

#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"

class QRNRegion;

class QRNRegionDataManagerEditor : public QRNRegionDataManager {
 public:
  // The editor block of kinds 2 to 7 with its defaults; null for any other kind.
  std::unique_ptr<QRNRegionData> Create(uint32_t kind) const override;
  // The view filter: RegionPassesDataFilter.
  bool ShowsRegion(const QRNRegion* region, bool includeEmpty) const override;
  // True for a region without data when showWithoutData is set; otherwise
  // when the region holds a block whose kind's show flag is set; false for null.
  static bool RegionPassesDataFilter(const QRNRegion* region, bool showWithoutData);
  // Rebuilds the region window's tab row: tabs 0 to 7 ("常规" and the data
  // pages), the selected tab kept.
  static void FillRegionDataTabs(HWND tabs);
  // The data handler makes this manager from now on (and the current one, when it exists, is replaced).
  static void Install();
};
