#pragma once
// QRNRegionDataManagerEditor: the editor's region data manager. It makes
// every kind of region data (2 to 7), objects data included, which exists
// only in the editor; the region window's pages for them come with the
// region editor. Its view filter says which regions the region window shows.

#include <cstdint>
#include <memory>

#include "QRNShared/Regions/QRNRegionDataManager.h"

class QRNRegion;

class QRNRegionDataManagerEditor : public QRNRegionDataManager {
 public:
  std::unique_ptr<QRNRegionData> Create(uint32_t kind) const override;
  // The view filter for any kind of data.
  bool ShowsRegion(const QRNRegion* region, bool includeEmpty) const override;
  // Whether the region window shows the region for the data kind: every region.
  static bool IsShownInView(const QRNRegion* region, uint32_t kind);
  // The data handler makes this manager from now on (and the current one, when it exists, is replaced).
  static void Install();
};
