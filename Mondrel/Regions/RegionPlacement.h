#pragma once
// RegionPlacement: the per-point questions of region object generation:
// may an entry be placed at a point and how strongly, the land texture
// there, and how a placed object is sunk, tilted and turned. All read the
// process-wide RegionGenerationState and count refusals in the generation
// statistics of QRNRegionDataObjectsEditor. UI thread only.

#include <cstdint>
#include <span>

#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QXCore/QXMathConstants.h"

struct GameSettingTableEntry;
class QRNLandTexture;
class QRNObjectCELL;
class QRNRegionObject;
struct RegionGenerationRecord;

class RegionPlacement {
 public:
  // The game settings the generation reads, with their defaults: noise mode,
  // density exponent, tree spacing and tree sinking.
  static std::span<const GameSettingTableEntry> GetGameSettings();

  // Degrees to radians, as a float.
  static constexpr float kDegreesToRadians = QXMath::kDegreesToRadians;

  // A float in [0, 1): the shared generator's next 32-bit value times 2^-32.
  static float RandomFraction();
  // In [0, 1]. Mode 0 takes "iRegionGenRandomnessType"; 1 the value noise's
  // first hash, 2 its fractal noise, 3 the same smoothed and interpolated,
  // others (and the point (0, 0, 0)) a random fraction. A positive octave
  // base with a non-zero count rebuilds the shared noise function first.
  static float RegionNoiseValue(float x, float y, float z, int32_t mode, float octaveBase = 0.0f,
                                uint32_t octaveCount = 0);
  // In [-1, 1]: 0 refuses the point (one statistics counter counts why,
  // except for no density), a negative value means the point lies on the
  // huge rock written to hugeRock (given only then). ignore is left out of
  // the spacing test; texture, when given, must lie under the point;
  // sizeDelta scales the entry's footprint.
  static float PlacementTest(const QRNRegionObject* entry, const RegionGenerationRecord* ignore,
                             const QRNLandTexture* texture, float x, float y, float z, float sizeDelta,
                             const RegionGenerationRecord** hugeRock);
  // In [0, 1]: how strongly the entry may paint at a point (density not
  // applied). quad and vertex name a land vertex, -1 for a free point.
  static float PlacementValueAt(const QRNRegionObject* entry, float x, float y, float z, int32_t quad, int32_t vertex);
  // The form ID of the land texture at the point (the run's placements
  // first, then, with readLand, the land's), or 0.
  static uint32_t LandTextureAt(float x, float y, float z, bool readLand);
  // The cell at the point in the generation worldspace (none is created), or null.
  static QRNObjectCELL* GenerationCellAt(float x, float y);
  // The land height at the point in the generation worldspace; with
  // triangleFallback over the loaded mesh triangle when the heights have no
  // answer. False (height 0) without a cell, land or answer.
  static bool GroundHeightAt(float x, float y, bool triangleFallback, float& height);
  // How far the object goes into the ground (the caller lowers z by it).
  static float SinkDepth(const QRNRegionObject* entry, float x, float y);
  // The land normal under the entry's footprint (unit, or (0, 0, 1) when
  // the entry does not conform to the slope, or (0, 0, 0) for a degenerate sum).
  static QRNPoint3 AverageTerrainNormal(const QRNRegionObject* entry, float x, float y);
  // Three angles in radians ((0, 0, 0) for a tree form).
  static QRNPoint3 RandomRotation(const QRNRegionObject* entry, float x, float y, float z);
  // The displacement that pulls the record towards its group (records of
  // the same parent and form).
  static QRNPoint3 ClusterPullVector(const RegionGenerationRecord* record);

  // Into [0, 1]: whole units above 1 are taken off, below 0 added; not a number gives 0.
  static float WrapNoiseValue(float value);

  // The game settings read here, with their defaults; RegisterGameSettings registers them.
  // A region game setting's value; the entry's default while the collection
  // lacks it (before the start-up registration).
  static float FloatSettingValue(const GameSettingTableEntry& entry);
  static int32_t IntSettingValue(const GameSettingTableEntry& entry);
  static int32_t GetRandomnessType();
  static float GetDensityPower();
  // Below 1 the spacing uses 10; the setting itself is left as it is.
  static float GetTreeTrunkToFoliageMultiplier();
  static float GetTreeSinkPower();
};
