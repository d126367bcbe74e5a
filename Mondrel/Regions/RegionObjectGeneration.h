#pragma once
// RegionObjectGeneration: turns the object lists of regions into placed
// references. For one cell and one top-level entry it walks a jittered grid
// over the cell and creates a reference at every point the placement test
// takes; around each created reference it places the entry's children,
// recursively. When a run has finished creating, the clustering passes pull
// grouped objects towards their siblings, and only then is every created
// reference added to its cell through the data handler. The records of a run
// live in RegionGenerationState's pending list. UI thread only.

#include <cstdint>
#include <span>

#include "QRNShared/QRNForms/World/QRNPoint3.h"

struct GameSettingTableEntry;
class QRNObjectCELL;
class QRNRegionObject;
struct RegionGenerationRecord;

// How a count of steps is shown on a 16-bit progress bar: the bar steps
// once every divisor items over range steps.
struct RegionProgressScale {
  uint32_t divisor = 1;
  uint32_t range = 0;
};

class RegionObjectGeneration {
 public:
  static constexpr float kCellSize = 4096.0f;
  // Cell flag 0x40: the cell was changed by hand. Area and region runs
  // leave it alone and no child object is placed in it.
  static constexpr uint16_t kCellFlagHandChanged = 0x40;

  // "iRegionGenClusterPasses" (2), "iRegionGenClusterAttempts" (10) and "fRegionGenNoiseFactor" (0).
  static std::span<const GameSettingTableEntry> GetGameSettings();
  // The passes (below 1: none), the tries per record and pass (below 0: 0) and the grid jitter.
  static int32_t GetClusterPasses();
  static int32_t GetClusterAttempts();
  static float GetNoiseFactor();

  // The jittered-grid walk of one top-level entry over one exterior cell,
  // both far edges included.
  static void GenerateRegionObjectInCell(QRNObjectCELL* cell, const QRNRegionObject* entry);
  // Places one child entry around the reference of parent; recursive.
  static void PlaceRegionObjectChildren(RegionGenerationRecord* parent, const QRNRegionObject* child);
  // One clustering pass over the pending list; the progress bar steps every divisor records.
  static void ClusterGeneratedObjectsPass(uint32_t divisor);
  // The clustering passes, then every pending reference goes into its cell
  // (stamped as the region system's) and the pending list is emptied; the
  // Cell View is brought to the cell at centre.
  static void ClusterAndPlaceGeneratedObjects(const QRNPoint3& centre);
  // Moves the children of a record that moved by (dx, dy, dz), each where the placement test takes it.
  static void MoveChildRecords(RegionGenerationRecord* record, float dx, float dy, float dz);

  // A random size change of the entry: a fraction of its size variance,
  // negative at random when the entry's size sign flag is set.
  static float SizeDelta(const QRNRegionObject* entry);
  // The bar for count items: one step an item up to 32,767 items, above
  // that one step every count / 32,767 items (a 16-bit range never wraps).
  static RegionProgressScale ProgressScale(uint64_t count);
};
