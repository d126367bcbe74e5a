// A worldspace's height data: the low-resolution maximum-height grid (MHDT)
// built from its cells' max-height casts, and the queries of maximum and
// water heights at a point (see QRNWorldSpace.h). UI thread, except the
// water query, which takes the cell-map lock.

#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr float kCellSize = 4096.0f;
constexpr float kHalfCell = 2048.0f;
constexpr int32_t kSampleSpacing = 128;
constexpr int32_t kQuarterBase = QRNObjectCELL::kMinimumLowResMaxHeight;
// Heights are stored in one byte per quarter of a cell, in steps of 256 above kQuarterBase; a byte
// of 10 stands for the base plus 2560.
constexpr int32_t kQuarterGranule = 256;
constexpr uint32_t kEntrySize = 4;
constexpr uint32_t kFormFlagBorderRegion = 0x40;
constexpr uint32_t kFormFlagDeleted = 0x20;
constexpr int32_t kBorderMargin = 10;  // cells around a border region's areas

// Shared by all worldspaces. When set, BuildMaxHeightData first asks each cell to compute its
// heights before loading anything around it, and falls back to loading if that fails.
bool g_reuseMaxHeightData = false;

// Truncated toward zero and shifted right by 12, kept as a 16-bit value.
int16_t GridOf(float value) {
  // By that rule 5000 lies in cell 1 and -100 in cell -1: the arithmetic shift rounds down, where
  // a division would put both sides of zero in cell 0.
  int32_t grid = 0;
  QRNWorldSpace::WorldToGrid(value, &grid);
  return int16_t(grid);
}

// The quarter (0-3) of a cell a world point falls in; the absolute value
// mirrors the quarters of cells at negative coordinates.
uint32_t QuarterOf(float x, float y) {
  // For x = 7000 the remainder is 2904, in the second half of the cell, so bit 0 is set; y decides
  // bit 1 in the same way. For x = -100 the remainder is 100 and the bit stays clear.
  const uint32_t qx = uint32_t(std::trunc(std::fmod(std::fabs(x), kCellSize) / kHalfCell));
  const uint32_t qy = uint32_t(std::trunc(std::fmod(std::fabs(y), kCellSize) / kHalfCell));
  return (qx & 1u) + 2u * (qy & 1u);
}

// A region marked as a border region (and not deleted) of the worldspace.
bool IsBorderRegionOf(const QRNRegion* region, const QRNWorldSpace* world) {
  return region != nullptr && region->GetWorldSpace() == world && (region->GetFlags() & kFormFlagBorderRegion) != 0 &&
         (region->GetFlags() & kFormFlagDeleted) == 0;
}

}  // namespace

void QRNWorldSpace::SetMaxHeightReuse(bool reuse) { g_reuseMaxHeightData = reuse; }
bool QRNWorldSpace::IsMaxHeightReuseOn() { return g_reuseMaxHeightData; }

uint32_t QRNWorldSpace::GetCellKeyAt(const QRNPoint3& point) {
  return PackCoordinates(GridOf(point.x), GridOf(point.y));
}

// Two sources are asked in turn: the cell at the point, if it has a value there, then the
// low-resolution grid. False means that neither can answer.
bool QRNWorldSpace::GetMaxHeightAt(const QRNPoint3& point, float& height) const {
  const int16_t x = GridOf(point.x);
  const int16_t y = GridOf(point.y);
  // The cell's own data answers first.
  if (const QRNObjectCELL* cell = GetCellAt(PackCoordinates(x, y))) {
    float own = 0.0f;
    bool inside = false;
    if (cell->GetMaxHeightAt(point.x, point.y, &own, &inside) && inside) {
      height = own;
      return true;
    }
  }
  const WorldSpaceMaxHeightData* grid = m_maxHeight.get();
  if (grid == nullptr) return false;
  // Outside the rectangle the result is true but height is not written, so the caller's starting
  // value stands. GetMaxHeightInSquare relies on this when it seeds each sample.
  if (x < grid->m_minimumX || x > grid->m_maximumX || y < grid->m_minimumY || y > grid->m_maximumY) return true;
  const uint32_t rows = uint32_t(uint16_t(grid->m_maximumY - grid->m_minimumY + 1));
  // The grid runs column by column, y fastest, four bytes a cell. With 5 rows, a cell 2 columns
  // and 3 rows from the minimum is entry 13, and its quarter 1 is byte 53.
  const uint64_t entry = uint64_t(x - grid->m_minimumX) * rows + uint64_t(y - grid->m_minimumY);
  const uint64_t offset = entry * kEntrySize + QuarterOf(point.x, point.y);
  if (offset >= grid->m_entries.size()) return false;
  height = float(int32_t(grid->m_entries[offset]) * kQuarterGranule + kQuarterBase);
  return true;
}

bool QRNWorldSpace::GetMaxHeightInSquare(const QRNPoint3& point, float extent, float& maximum) const {
  // Rounds the half-width up to a multiple of the sample spacing: 300 becomes 384, giving 7
  // samples a side from -384 to 384. An extent of 0 leaves the single sample at the centre.
  const int32_t half = (int32_t(std::trunc(extent)) + 127) & ~127;
  const int32_t centreX = int32_t(std::trunc(point.x));
  const int32_t centreY = int32_t(std::trunc(point.y));
  bool all = true;
  for (int32_t y = centreY - half; y <= centreY + half; y += kSampleSpacing) {
    for (int32_t x = centreX - half; x <= centreX + half; x += kSampleSpacing) {
      // maximum is input as well as output: it can only rise, so the caller sets the floor.
      // Seeding the sample with it keeps a point outside the grid, where GetMaxHeightAt writes
      // nothing, from changing the result.
      float sample = maximum;
      if (!GetMaxHeightAt(QRNPoint3{float(x), float(y), 0.0f}, sample)) {
        all = false;
        continue;
      }
      if (sample > maximum) maximum = sample;
    }
  }
  return all;
}

bool QRNWorldSpace::GetWaterHeightAt(const QRNPoint3& point, float& height) const {
  QXSpinLockGuard guard(&GetCellMapLock());
  // The lock spans both the lookup and the cell's query. True means a cell was found at the point.
  const QRNObjectCELL* cell = GetCellAtPosition(point);
  if (cell == nullptr) return false;
  cell->GetWaterHeightAt(NiPoint3(point.x, point.y, point.z), height);
  return true;
}

void QRNWorldSpace::BuildMaxHeightData() {
  // The old grid goes; the rectangle covers the bounds (their far edge is
  // the next cell's, so one column and row more than the cells).
  m_maxHeight.reset();
  // m_maxHeight stays empty until the final move, so during the build GetMaxHeightAt has no grid
  // to fall back on and cannot read a half-filled one.
  auto grid = std::make_unique<WorldSpaceMaxHeightData>();
  GetMaxHeightRectangle(grid->m_minimumX, grid->m_minimumY, grid->m_maximumX, grid->m_maximumY, nullptr);
  // Both ends count, hence the + 1: -3 to 4 makes 8 columns. Cells the map does not hold keep the
  // zeros assigned below, which read back as kQuarterBase.
  const uint16_t columns = uint16_t(grid->m_maximumX - grid->m_minimumX + 1);
  const uint16_t rows = uint16_t(grid->m_maximumY - grid->m_minimumY + 1);
  grid->m_entries.assign(size_t(columns) * rows * kEntrySize, 0);
  QRN* manager = QRN::GetSingletonOrNull();
  if (manager != nullptr) manager->SetWorldSpace(this, false);
  // Paired with the decrement near the end; a return added in between would leave the count
  // raised.
  IncrementMessageBoxSuppressCount();
  // The check-out pass: the worldspace, then every cell of the rectangle the map holds.
  if (!TryCheckOut()) {
    ReportWarning(WarningCategory::MasterFile,
                  "Failed to checkout worldspace '%s'. LowRes MaxHeightData will not be saved.", GetFormEditorID());
  }
  for (uint32_t column = 0; column < columns; ++column) {
    for (uint32_t row = 0; row < rows; ++row) {
      const int32_t x = int16_t(grid->m_minimumX + int32_t(column));
      const int32_t y = int16_t(grid->m_minimumY + int32_t(row));
      QRNObjectCELL* cell = GetCellAt(PackCoordinates(x, y));
      if (cell != nullptr && !cell->TryCheckOut()) {
        ReportWarning(WarningCategory::MasterFile, "Failed to check out cell '%s' (%i, %i). MaxHeightData will not be saved.",
                      cell->GetFormEditorID(), x, y);
      }
    }
  }
  // The fill pass, a column at a time.
  for (uint32_t column = 0; column < columns; ++column) {
    for (uint32_t row = 0; row < rows; ++row) {
      const int32_t x = int16_t(grid->m_minimumX + int32_t(column));
      const int32_t y = int16_t(grid->m_minimumY + int32_t(row));
      QRNObjectCELL* cell = GetCellAt(PackCoordinates(x, y));
      if (cell == nullptr) continue;
      uint32_t packed = 0;
      bool done = g_reuseMaxHeightData && cell->ComputeLowResMaxHeights(kQuarterGranule, packed);
      // Without reuse, or when it fails, the grid around the cell's centre is loaded before the
      // cell collects its heights. If that fails too, packed is cleared so that no partial result
      // gets in.
      if (!done) {
        if (manager != nullptr) {
          const float centre[3] = {float(x) * kCellSize + kHalfCell, float(y) * kCellSize + kHalfCell, 0.0f};
          manager->LoadExteriorGrid(centre, true);
        }
        done = cell->CollectMaxHeightData(kQuarterGranule, packed);
      }
      if (!done) packed = 0;
      uint8_t* entry = grid->m_entries.data() + (size_t(column) * rows + row) * kEntrySize;
      // One byte per quarter, lowest byte first: a packed value of 0x04030201 stores 1, 2, 3, 4
      // for quarters 0 to 3. GetMaxHeightAt reads the same layout, so the two must change
      // together.
      for (uint32_t quarter = 0; quarter < kEntrySize; ++quarter) entry[quarter] = uint8_t(packed >> (8 * quarter));
    }
    // Memory does not grow with the world: the loaded cells go after each column.
    if (manager != nullptr) {
      manager->UnloadCells(false, false);
      QRN::ClearWorld();
      manager->SetWorldSpace(this, false);
    }
  }
  DecrementMessageBoxSuppressCount();
  m_maxHeight = std::move(grid);
}

QRNRegion* QRNWorldSpace::GetBorderRegion(bool force) const {
  // force skips the flag test, which lets GetMaxHeightRectangle use a border region even where the
  // worldspace's flag is off.
  if ((GetWorldSpaceFlags() & kDataBorderRegions) == 0 && !force) return nullptr;
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  const uint32_t count = handler->GetFormCount(kFormTypeREGN);
  for (uint32_t i = 0; i < count; ++i) {
    auto* region = dynamic_cast<QRNRegion*>(handler->GetFormAt(kFormTypeREGN, i));
    if (IsBorderRegionOf(region, this)) return region;
  }
  return nullptr;
}

bool QRNWorldSpace::IsInsideBorder(const QRNPoint3& point) const {
  // Without the flag every point counts as inside. With it, a point must lie in an area of at
  // least one border region, so a worldspace with the flag but no such region has nothing inside.
  // GetBorderRegion stops at the first region; here all of them count.
  if ((GetWorldSpaceFlags() & kDataBorderRegions) == 0) return true;
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return false;
  const uint32_t count = handler->GetFormCount(kFormTypeREGN);
  for (uint32_t i = 0; i < count; ++i) {
    auto* region = dynamic_cast<QRNRegion*>(handler->GetFormAt(kFormTypeREGN, i));
    if (!IsBorderRegionOf(region, this)) continue;
    for (uint32_t a = 0; a < region->GetAreaCount(); ++a) {
      if (region->GetArea(a)->IsInside({point.x, point.y})) return true;
    }
  }
  return false;
}

void QRNWorldSpace::BuildMaxHeightDataForAll() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  const uint32_t count = handler->GetFormCount(kFormTypeWRLD);
  for (uint32_t i = 0; i < count; ++i) {
    if (auto* world = dynamic_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, i))) world->BuildMaxHeightData();
  }
}

void QRNWorldSpace::GetMaxHeightRectangle(int16_t& minimumX, int16_t& minimumY, int16_t& maximumX, int16_t& maximumY,
                                          bool* border) const {
  minimumX = GridOf(GetMinimumX());
  minimumY = GridOf(GetMinimumY());
  maximumX = GridOf(GetMaximumX());
  maximumY = GridOf(GetMaximumY());
  // A border region decides instead: its areas' bounds and 10 cells around.
  if (border != nullptr) *border = false;
  if (const QRNRegion* region = GetBorderRegion(true)) {
    float low[2] = {FLT_MAX, FLT_MAX};
    float high[2] = {-FLT_MAX, -FLT_MAX};
    for (uint32_t i = 0; i < region->GetAreaCount(); ++i) {
      const QRNRegionPointList* area = region->GetArea(i);
      low[0] = std::min(low[0], area->GetMinX());
      low[1] = std::min(low[1], area->GetMinY());
      high[0] = std::max(high[0], area->GetMaxX());
      high[1] = std::max(high[1], area->GetMaxY());
    }
    // A region without areas leaves the map bounds in place; without this test the FLT_MAX
    // starting values would be turned into grid coordinates. For areas spanning x from 8192 to
    // 20480 the cells are 2 to 5, widened to -8 to 15.
    if (region->GetAreaCount() != 0) {
      if (border != nullptr) *border = true;
      minimumX = int16_t(GridOf(low[0]) - kBorderMargin);
      minimumY = int16_t(GridOf(low[1]) - kBorderMargin);
      maximumX = int16_t(GridOf(high[0]) + kBorderMargin);
      maximumY = int16_t(GridOf(high[1]) + kBorderMargin);
    }
  }
}

bool QRNWorldSpace::IsLODLandObject(const QRNForm* base) {
  constexpr uint32_t kFormFlagLODLand = 0x80;
  return base != nullptr && base->GetFormType() == kFormTypeSTAT && (base->GetFlags() & kFormFlagLODLand) != 0;
}

void QRNWorldSpace::AddLODLandRef(QRNObjectREFR* reference) {
  constexpr int32_t kLowestCell = -32767;
  constexpr int32_t kHighestCell = 32766;
  if (reference == nullptr || (reference->GetFlags() & kFormFlagDeleted) != 0) return;
  const QRNForm* base = reference->GetBaseObject();
  if (!IsLODLandObject(base)) return;
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  const uint32_t value = handle.GetValue();
  // A reference is placed once: while its handle is in this list, later calls change nothing, even
  // if it has moved. The handle goes in before the bound test, so the zero-size warning comes once
  // per reference.
  for (uint32_t added : m_lodLandAdded) {
    if (added == value) return;
  }
  m_lodLandAdded.push_back(value);
  const auto* bounded = dynamic_cast<const QRNBoundObject*>(base);
  const float boundRadius = bounded != nullptr ? bounded->GetBoundRadius() : 0.0f;
  if (!(boundRadius > 0.0f)) {
    ReportWarning(WarningCategory::Cells,
                  "LOD Land Static '%s' (%08X) has 0 bound size. References to this object may not correctly be added "
                  "to all cells they overlap.",
                  base->GetFormEditorID(), base->GetFormID());
  }
  const float radius = boundRadius * reference->GetScale();
  // The extra cell covers a position near a cell's edge. A scaled radius of 5000 gives a reach of
  // 2, so 5 by 5 cells; a radius of 0 still gives 3 by 3.
  const int32_t reach = int32_t(uint32_t(int32_t(std::trunc(radius))) >> 12) + 1;
  const QRNPoint3& at = reference->GetPosition();
  const int32_t cellX = int32_t(std::trunc(at.x)) >> 12;
  const int32_t cellY = int32_t(std::trunc(at.y)) >> 12;
  for (int32_t x = cellX - reach; x <= cellX + reach; ++x) {
    if (x < kLowestCell || x > kHighestCell) {
      ReportAssertionFailure(__FILE__, __LINE__, "Invalid Cell X in AddLODLandRef");
      continue;
    }
    for (int32_t y = cellY - reach; y <= cellY + reach; ++y) {
      if (y < kLowestCell || y > kHighestCell) {
        ReportAssertionFailure(__FILE__, __LINE__, "Invalid Cell Y in AddLODLandRef");
        continue;
      }
      m_lodLandRefs[PackCoordinates(x, y)].push_back(value);
    }
  }
}

// Null means no reference was recorded for the key. The vector belongs to the worldspace, and a
// later AddLODLandRef may grow it, which can invalidate iterators and element pointers taken from
// it.
const std::vector<uint32_t>* QRNWorldSpace::GetLODLandRefs(uint32_t key) const {
  const auto found = m_lodLandRefs.find(key);
  return found != m_lodLandRefs.end() ? &found->second : nullptr;
}
