#pragma once
// RegionGenerationState: what a region generation run works on: the
// worldspace it generates in, the pending list of the object records made in
// this run, the land texture placements and the area being filled. One
// process-wide set; the placement tests and samplers read it, the
// generation fills it. UI thread only.

#include <memory>
#include <vector>

#include "QRNShared/QRNForms/World/QRNPoint3.h"

class QRNLandTexture;
class QRNObjectREFR;
class QRNRegionObject;
class QRNRegionPointList;
class QRNWorldSpace;

// One generated object of the run: its reference, the entry that placed it,
// the record it was placed around (null at the top) and the land texture it
// was placed on (or null). Pointers are not owned.
struct RegionGenerationRecord {
  QRNObjectREFR* reference = nullptr;
  QRNRegionObject* entry = nullptr;
  RegionGenerationRecord* parent = nullptr;
  QRNLandTexture* landTexture = nullptr;
};

// A land texture the run paints at a point.
struct RegionTexturePlacement {
  QRNPoint3 point;
  QRNLandTexture* texture = nullptr;
};

using RegionGenerationRecordList = std::vector<std::unique_ptr<RegionGenerationRecord>>;

class RegionGenerationState {
 public:
  static RegionGenerationState& Get();

  // Clears every member (no worldspace, no pending list, no area).
  void Reset();

  // The worldspace generated in; null: no run.
  QRNWorldSpace* worldSpace = nullptr;
  // The records of this run; null: no pending list. Not owned.
  RegionGenerationRecordList* pendingList = nullptr;
  std::vector<RegionTexturePlacement> texturePlacements;
  // The area being filled, or null (then the cells' region values weigh the points). Not owned.
  const QRNRegionPointList* currentArea = nullptr;
};
