#pragma once
// RegionGenerationState: what a region generation run works on: the
// worldspace it generates in, the pending list of the object records made in
// this run, the cells already generated, the land texture placements, the
// area being filled, the removal-only switch and where progress is shown.
// One process-wide set; the placement tests and samplers read it, the
// generation drivers own its lists for a run (the outermost driver that
// finds one missing makes it and takes it away at its end). UI thread only.

#include <memory>
#include <vector>

#include "QRNShared/QRNForms/World/QRNPoint3.h"

class QRNLandTexture;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNRegionObject;
class QRNRegionPointList;
class QRNWorldSpace;
class RegionGenerationProgress;

// One generated object of the run: its reference (and the reference's
// handle), the entry that placed it, the record it was placed around (null
// at the top) and the land texture it was placed on (or null). Until the run
// adds the reference to its cell the record's owner holds the reference;
// the other pointers are not owned.
struct RegionGenerationRecord {
  uint32_t handle = 0;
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
  // Whether the texture placements are open (a cell's textures are being generated).
  bool texturePlacementsOpen = false;
  // The area being filled, or null (then the cells' region values weigh the points). Not owned.
  const QRNRegionPointList* currentArea = nullptr;
  // The cells generated in this run; null: no visited list. Not owned.
  std::vector<QRNObjectCELL*>* visitedCells = nullptr;
  // While set no region contributes objects (textures are not affected);
  // the clear commands set it for their run.
  bool removalOnly = false;
  // Where the run shows its status and progress, or null (nothing shown). Not owned.
  RegionGenerationProgress* progress = nullptr;
};
