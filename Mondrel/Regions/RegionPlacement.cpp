/*
 * Decides whether and how a generated object may stand at a point: accepted or not, how deep it
 * sinks, which way it leans and turns, and how far its group draws it. Ground questions go through
 * the cell found from the world space in RegionGenerationState, so a run must fill that state
 * before calling in; without a world space the lookups find no cell. PlacementTest also reads the
 * run's pending list and adds to the editor's statistics. Tuning values are read from the game
 * settings at each use, with the table's defaults behind them. The state and the one shared noise
 * generator are used without a lock, so calls belong on one thread.
 */
#include "Mondrel/Regions/RegionPlacement.h"

#include <bit>
#include <cmath>
#include <memory>

#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Regions/QRNRegionNoiseFunction.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/Setting.h"

namespace {

// Null when the collection does not exist or lacks the name; the value readers below then take the
// default from the table entry.
const Setting* FindGameSetting(const char* name) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  return settings != nullptr ? settings->Find(name) : nullptr;
}

// Handed out by reference to the pointer, so that RegionNoiseValue can replace the generator in
// place and later calls see the new one.
std::unique_ptr<QRNRegionNoiseFunction>& SharedNoise() {
  static std::unique_ptr<QRNRegionNoiseFunction> noise;
  return noise;
}

// Truncation towards zero that saturates at the int range (a plain
// conversion of an out-of-range float is undefined); non-finite gives 0.
int32_t SaturatingTruncate(float value) {
  if (!std::isfinite(value)) return 0;
  // The constant rounds to 2147483648 as a float, so the test catches the first value that no
  // longer fits; the next float below it, 2147483520, still converts.
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

// The land height at the point, or over the located triangle when the
// height query has no answer; false (height the land's default) without data.
bool LandHeightAt(const QRNObjectLAND& land, float x, float y, float& height) {
  const QRNPoint3 point{x, y, 0.0f};
  if (land.GetHeightAt(point, height)) return true;
  LandPosition position;
  if (!land.LocateTriangle(point, position)) return false;
  height = land.InterpolateTriangleHeight(position);
  return true;
}

// The smooth land normal at the point, when the land gives one.
bool LandNormalAt(const QRNObjectLAND& land, float x, float y, QRNPoint3& normal) {
  return land.GetNormalAt(QRNPoint3{x, y, 0.0f}, normal);
}

// Whether the normal's slope lies inside the entry's slope limits.
bool SlopeInside(const QRNRegionObject& entry, const QRNPoint3& normal) {
  // The limits are in degrees and are converted to radians for the comparison. Both are inclusive,
  // and a slope that is not a number passes, since both comparisons are then false.
  const float slope = QRNRegionObject::SlopeFromNormal(normal.x, normal.y, normal.z);
  return !(slope > float(entry.GetMaxSlope()) * RegionPlacement::kDegreesToRadians ||
           slope < float(entry.GetMinSlope()) * RegionPlacement::kDegreesToRadians);
}

// The cell's objects-region value for the entry.
float CellRegionValue(QRNObjectCELL& cell, const QRNRegionObject& entry, float x, float y) {
  return cell.GetRegionValueAt(QRNPoint3{x, y, 0.0f}, QRNRegionData::kObjects, &entry);
}

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Whether the box [low, high] overlaps the range [otherLow, otherHigh]: an
// edge of the box strictly inside the range, or the range inside the box.
// The last is inclusive, so that a footprint exactly on a reference's (the
// same object at the same place) counts as overlapping.
bool RangesOverlap(float low, float high, float otherLow, float otherHigh) {
  // Ranges that only touch do not overlap: [0, 10] against [10, 20] fails each part. Equal ranges
  // [0, 10] have no edge strictly inside and are caught by the last part. A range without width
  // never counts.
  return (low > otherLow && low < otherHigh) || (high > otherLow && high < otherHigh) ||
         (otherLow >= low && otherLow <= high && otherHigh >= low && otherHigh <= high && otherLow < otherHigh);
}

// Whether a reference of the cell covers the footprint [x +- hx] x [y +- hy], walked last to first.
bool FootprintBlocked(const QRNObjectCELL& cell, float x, float y, float hx, float hy) {
  // Height plays no part here: two objects stacked over the same ground block each other. Deleted
  // references and those that give no bounds are passed over.
  for (uint32_t index = cell.GetReferenceCount(); index-- > 0;) {
    const QRNObjectREFR* reference = cell.GetReferenceAt(index);
    if (reference == nullptr || reference->IsDeleted()) continue;
    NiPoint3 minimum, maximum;
    if (!reference->GetBoundMin(minimum) || !reference->GetBoundMax(maximum)) continue;
    const QRNPoint3& at = reference->GetPosition();
    // The bounds are relative to the reference, so its position is added before they are compared
    // with world coordinates.
    if (RangesOverlap(x - hx, x + hx, minimum.x + at.x, maximum.x + at.x) &&
        RangesOverlap(y - hy, y + hy, minimum.y + at.y, maximum.y + at.y)) {
      return true;
    }
  }
  return false;
}

bool IsTree(const QRNRegionObject& entry) { return (entry.GetFlags() & QRNRegionDataObjectsEditor::kFlagTree) != 0; }
bool IsHugeRock(const QRNRegionObject& entry) {
  return (entry.GetFlags() & QRNRegionDataObjectsEditor::kFlagHugeRock) != 0;
}

// These four have names of their own because the getters read them directly; the table below lists
// the same entries, so that name and default are written once.
constexpr GameSettingTableEntry kRandomnessType = IntGameSetting("iRegionGenRandomnessType", 0);
constexpr GameSettingTableEntry kDensityPower = FloatGameSetting("fRegionObjectDensityPower", 1.0f);
constexpr GameSettingTableEntry kTreeTrunkToFoliage = FloatGameSetting("fTreeTrunkToFoliageMultiplier", 10.0f);
constexpr GameSettingTableEntry kTreeSinkPower = FloatGameSetting("fRegionGenTreeSinkPower", 3.0f);

// The four land-texture match factors are listed for the data's settings;
// placement weighs textures by the region's own entries.
constexpr GameSettingTableEntry kRegionGenerationGameSettings[] = {
    kDensityPower,
    FloatGameSetting("fRegionGenTexGenMatch", 1.2f),
    FloatGameSetting("fRegionGenTexGenNotMatch", 0.9f),
    FloatGameSetting("fRegionGenTexPlacedMatch", 1.0f),
    FloatGameSetting("fRegionGenTexPlacedNotMatch", 1.0f),
    kRandomnessType,
    kTreeTrunkToFoliage,
    kTreeSinkPower,
};
static_assert(IsGameSettingTableSound(kRegionGenerationGameSettings));

bool RandomOdd() { return (GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu) & 1u) != 0; }

}  // namespace

// Null is an ordinary answer, given when the run has no world space or there is no data handler.
// Callers treat it as a point without ground.
QRNObjectCELL* RegionPlacement::GenerationCellAt(float x, float y) {
  QRNWorldSpace* worldSpace = RegionGenerationState::Get().worldSpace;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (worldSpace == nullptr || handler == nullptr) return nullptr;
  return handler->GetCellAtPosition(x, y, worldSpace, false);
}

std::span<const GameSettingTableEntry> RegionPlacement::GetGameSettings() { return kRegionGenerationGameSettings; }

float RegionPlacement::FloatSettingValue(const GameSettingTableEntry& entry) {
  const Setting* setting = FindGameSetting(entry.name);
  // The table keeps each default as raw bits, so a float default has to be reinterpreted; a
  // numeric conversion would turn the bit pattern into a huge number.
  return setting != nullptr ? setting->GetFloat() : std::bit_cast<float>(entry.bits);
}

int32_t RegionPlacement::IntSettingValue(const GameSettingTableEntry& entry) {
  const Setting* setting = FindGameSetting(entry.name);
  return setting != nullptr ? setting->GetInt() : static_cast<int32_t>(entry.bits);
}

int32_t RegionPlacement::GetRandomnessType() { return IntSettingValue(kRandomnessType); }

float RegionPlacement::GetDensityPower() { return FloatSettingValue(kDensityPower); }

float RegionPlacement::GetTreeTrunkToFoliageMultiplier() {
  const float value = FloatSettingValue(kTreeTrunkToFoliage);
  // A value below 1 (or not a number) spaces trees by the default; the setting stays as the data gave it.
  return value >= 1.0f ? value : std::bit_cast<float>(kTreeTrunkToFoliage.bits);
}

float RegionPlacement::GetTreeSinkPower() { return FloatSettingValue(kTreeSinkPower); }

// In closed form so that no value can keep a loop going (a loop of single
// steps never ends on infinity and takes long on huge values).
float RegionPlacement::WrapNoiseValue(float value) {
  if (!std::isfinite(value)) return 0.0f;
  // The result lies in 0 to 1 with both ends possible. 2.5 loses ceil(1.5) = 2 and gives 0.5, 2.0
  // gives 1.0, and a value of exactly 1 stays. Below zero, -0.25 gains 1 and gives 0.75.
  if (value > 1.0f) value -= std::ceil(value - 1.0f);
  if (value < 0.0f) value -= std::floor(value);
  return value;
}

float RegionPlacement::RandomFraction() { return GetRandomFloatInRange(0.0f, 1.0f); }

// Gives a value from 0 to 1 for a point. Modes 1 to 3 derive it from the position, the others draw
// it at random. Mode 0 asks the setting, whose default is 0 again, so without a changed setting
// the result is random.
float RegionPlacement::RegionNoiseValue(float x, float y, float z, int32_t mode, float octaveBase,
                                        uint32_t octaveCount) {
  std::unique_ptr<QRNRegionNoiseFunction>& noise = SharedNoise();
  if (noise == nullptr) noise = std::make_unique<QRNRegionNoiseFunction>(1, 4);
  // A positive base with a count whose low 16 bits are not zero replaces the shared generator for
  // good: later calls that pass neither go on using it.
  if (octaveBase > 0.0f && (octaveCount & 0xFFFFu) != 0) {
    const int32_t base = SaturatingTruncate(octaveBase);
    noise = std::make_unique<QRNRegionNoiseFunction>(uint16_t(base), uint16_t(octaveCount));
  }
  if (mode == 0) mode = GetRandomnessType();
  // The exact origin draws a random value whatever the mode.
  if (x == 0.0f && y == 0.0f && z == 0.0f) return RandomFraction();
  float u = x;
  float v = y;
  // z acts as a divisor that stretches the pattern: x = 10 with z = 2 samples at 5. At zero the
  // coordinates are used unscaled, which avoids the division.
  if (z != 0.0f) {
    u = x / z;
    v = y / z;
  }
  float value = 0.0f;
  switch (mode) {
    case 1:
      // The coordinates are cut to whole numbers first, so points that share the same whole parts
      // get the same value. The shared generator is not used here.
      value = QRNRegionNoiseFunction::Hash(1, SaturatingTruncate(u), SaturatingTruncate(v));
      break;
    case 2:
      value = noise->Evaluate(u, v, false, false);
      break;
    case 3:
      value = noise->Evaluate(u, v, true, true);
      break;
    default:
      value = RandomFraction();
      break;
  }
  return WrapNoiseValue(value);
}

// Returns 0 to refuse the point, otherwise a chance of up to 1, made negative when the object
// would stand inside a huge rock, which *hugeRock then names. Go by the returned value first: a
// refusal after a rock was found leaves *hugeRock set. Pass the record being moved as ignore, or
// it would collide with itself. Each refusal is counted in the statistics, except one for lack of
// density.
float RegionPlacement::PlacementTest(const QRNRegionObject* entry, const RegionGenerationRecord* ignore,
                                     const QRNLandTexture* texture, float x, float y, float z, float sizeDelta,
                                     const RegionGenerationRecord** hugeRock) {
  RegionGenerationStatistics& statistics = QRNRegionDataObjectsEditor::GetGenerationStatistics();
  const RegionGenerationState& state = RegionGenerationState::Get();
  if (hugeRock != nullptr) *hugeRock = nullptr;
  // 1. The data the test needs.
  QRNObjectCELL* cell = nullptr;
  // A null entry, an entry without an object and a missing pending list all leave the cell null,
  // so the one check below covers them and the later steps can use entry and the list freely.
  if (entry != nullptr && entry->GetObject() != nullptr && state.pendingList != nullptr) cell = RegionPlacement::GenerationCellAt(x, y);
  if (cell == nullptr || cell->IsInterior()) {
    ++statistics.badData;
    return 0.0f;
  }
  // 2. Height.
  QRNObjectLAND* land = cell->GetLand();
  // A cell without land is tested as if its ground were at height 0, and the slope step is then
  // skipped.
  float height = 0.0f;
  if (land != nullptr) LandHeightAt(*land, x, y, height);
  if (entry->GetMinHeight() > height || entry->GetMaxHeight() < height) {
    ++statistics.height;
    return 0.0f;
  }
  // 3. Slope.
  QRNPoint3 normal;
  if (land != nullptr && LandNormalAt(*land, x, y, normal) && !SlopeInside(*entry, normal)) {
    ++statistics.slope;
    return 0.0f;
  }
  // 4. Density, weighed by the cell's regions unless an area is being filled.
  float density = entry->GetDensity() / 100.0f;
  if (state.currentArea == nullptr) density *= CellRegionValue(*cell, *entry, x, y);
  // Written as a negation so that a density that is not a number is refused too.
  if (!(density > 0.0f)) return 0.0f;
  // 5. Texture.
  if (texture != nullptr && LandTextureAt(x, y, z, true) != texture->GetFormID()) {
    ++statistics.texture;
    return 0.0f;
  }
  // 6. Spacing against this run's objects.
  const float radius = (sizeDelta + 1.0f) * float(entry->GetRadius());
  for (const std::unique_ptr<RegionGenerationRecord>& record : *state.pendingList) {
    if (record == nullptr || record->entry == nullptr || record->reference == nullptr || record.get() == ignore) {
      continue;
    }
    const QRNPoint3& at = record->reference->GetPosition();
    const float dx = at.x - x;
    const float dy = at.y - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float theirs = record->reference->GetScale() * float(record->entry->GetRadius());
    float need = 0.0f;
    // Between two trees both radii are multiplied: with the default of 10, radii of 20 and 30 need
    // a distance of 500, where other pairs of objects need only 50.
    if (IsTree(*entry) && IsTree(*record->entry)) {
      const float multiplier = GetTreeTrunkToFoliageMultiplier();
      need = multiplier * radius + multiplier * theirs;
    } else {
      need = theirs + radius;
      // A smaller object may stand inside a huge rock if it fits with room to spare. With a rock
      // radius of 1000 and an object radius of 100, a distance of 700 passes, as 700 + 200 is
      // below 1000; at 850 the sum is 1050 and the ordinary spacing of 1100 refuses it. Callers
      // that pass no hugeRock always get the ordinary spacing. Of several such rocks the last in
      // the list is kept.
      if (IsHugeRock(*record->entry) && !IsHugeRock(*entry) && hugeRock != nullptr && theirs > distance &&
          theirs > radius && theirs > distance + 2.0f * radius) {
        *hugeRock = record.get();
        continue;
      }
    }
    if (distance < need) {
      ++statistics.bounds;
      return 0.0f;
    }
  }
  // 7. Footprint against the cell's own references.
  const float extentX = entry->GetObjectExtent(true, false);
  const float extentY = entry->GetObjectExtent(false, true);
  const float halfX = (extentX + extentX * sizeDelta) / 2.0f;
  const float halfY = (extentY + extentY * sizeDelta) / 2.0f;
  if (FootprintBlocked(*cell, x, y, halfX, halfY)) {
    ++statistics.bounds;
    return 0.0f;
  }
  // 8. The density power and the result.
  const float power = GetDensityPower();
  // A power above 1 thins out the middle densities, so 0.5 with power 2 becomes 0.25, while a
  // power below 1 raises them. Powers outside the range leave the density as it is. The clamp
  // comes afterwards because a region value can have taken the density above 1.
  if (power > 0.0f && power <= 100.0f) density = std::pow(density, power);
  density = Clamp01(density);
  return hugeRock != nullptr && *hugeRock != nullptr ? -density : density;
}

// The lighter relative of PlacementTest: height, slope and region or area weight only, with no
// density, texture, spacing or statistics. Unlike there, a point without land gives 0, and an area
// being filled contributes its own weight, which depends on its edge fall-off.
float RegionPlacement::PlacementValueAt(const QRNRegionObject* entry, float x, float y, float, int32_t quad,
                                        int32_t vertex) {
  if (entry == nullptr) return 0.0f;
  QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr) return 0.0f;
  float height = 0.0f;
  // Callers that stand on a land vertex pass its quad and index to read the height directly; a
  // negative value in either means a free point.
  if (quad >= 0 && vertex >= 0) {
    height = land->GetVertexHeight(quad, vertex);
  } else {
    LandHeightAt(*land, x, y, height);
  }
  if (height < entry->GetMinHeight() || height > entry->GetMaxHeight()) return 0.0f;
  QRNPoint3 normal;
  if (LandNormalAt(*land, x, y, normal) && !SlopeInside(*entry, normal)) return 0.0f;
  const QRNRegionPointList* area = RegionGenerationState::Get().currentArea;
  const float value = area != nullptr ? area->GetWeightAt(QRNRegionPoint{x, y}, float(area->GetEdgeFallOff()))
                                      : CellRegionValue(*cell, *entry, x, y);
  if (!(value > 0.0f)) return 0.0f;
  return Clamp01(value);
}

uint32_t RegionPlacement::LandTextureAt(float x, float y, float z, bool readLand) {
  const RegionGenerationState& state = RegionGenerationState::Get();
  QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
  // Inside a cell z is dropped, so only placements recorded with z = 0 can match there. The match
  // is on exact floats: the caller must pass the very coordinates that were recorded.
  const QRNPoint3 point{x, y, cell != nullptr ? 0.0f : z};
  for (const RegionTexturePlacement& placement : state.texturePlacements) {
    if (placement.point.x == point.x && placement.point.y == point.y && placement.point.z == point.z) {
      if (placement.texture != nullptr) return placement.texture->GetFormID();
      // A recorded point without a texture ends the search and falls through to the land's own
      // texture. With readLand false the answer is then 0.
      break;
    }
  }
  if (!readLand || cell == nullptr || cell->GetLand() == nullptr) return 0;
  const QRNLandTexture* texture = cell->GetLand()->GetTextureAt(x, y);
  return texture != nullptr ? texture->GetFormID() : 0;
}

// On failure without land, height is 0. With triangleFallback false only the direct height query
// counts, and its failure is returned as it is.
bool RegionPlacement::GroundHeightAt(float x, float y, bool triangleFallback, float& height) {
  height = 0.0f;
  QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
  QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  if (land == nullptr) return false;
  if (!triangleFallback) return land->GetHeightAt(QRNPoint3{x, y, 0.0f}, height);
  return LandHeightAt(*land, x, y, height);
}

float RegionPlacement::SinkDepth(const QRNRegionObject* entry, float x, float y) {
  if (entry == nullptr) return 0.0f;
  float sink = entry->GetSink();
  const float variance = entry->GetSinkVariance();
  // With next to no variance the plain sink is returned at once, and the slope factor for trees
  // further down is not applied either.
  if (variance <= 0.01f) return sink;
  // The variance only ever reduces the sink: 10 with a variance of 4 gives between 6 and 10.
  sink -= RandomFraction() * variance;
  if (IsTree(*entry)) {
    QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
    QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
    QRNPoint3 normal;
    if (land != nullptr && LandNormalAt(*land, x, y, normal)) {
      const float slope = QRNRegionObject::SlopeFromNormal(normal.x, normal.y, normal.z);
      // Trees go deeper on steep ground, so that the downhill side of the trunk stays covered. At
      // a slope of 0.5 radians and the default power of 3 the factor is 1.5 cubed, about 3.4.
      if (slope > 0.01f) sink *= std::pow(slope + 1.0f, GetTreeSinkPower());
    }
  }
  return sink;
}

// Entries that do not conform to the slope get straight up. The others get the normal of the
// ground under them, averaged over the footprint when the object is large enough.
QRNPoint3 RegionPlacement::AverageTerrainNormal(const QRNRegionObject* entry, float x, float y) {
  QRNPoint3 result{0.0f, 0.0f, 1.0f};
  if (entry == nullptr || (entry->GetFlags() & QRNRegionObject::kFlagConformToSlope) == 0) return result;
  QRNObjectCELL* cell = RegionPlacement::GenerationCellAt(x, y);
  if (cell == nullptr) return result;
  QRNObjectLAND* land = cell->GetLand();
  const float extent = std::fmax(entry->GetObjectExtent(true, false), entry->GetObjectExtent(false, true));
  // Bounds are 16-bit, so the grid stays small; the clamp only guards a bad extent.
  const int32_t grid = std::isfinite(extent) ? SaturatingTruncate(std::fmin(extent, 65536.0f) / 128.0f) : 0;
  QRNPoint3 normal;
  if (grid > 1) {
    result = {0.0f, 0.0f, 0.0f};
    // An extent of 512 gives a grid of 4 and indices -2 to 1, so 16 samples from -256 to +128
    // around the point. Odd grids round down: 5 samples the same 16 points.
    for (int32_t i = -(grid / 2); i < grid / 2; ++i) {
      for (int32_t j = -(grid / 2); j < grid / 2; ++j) {
        if (land != nullptr && LandNormalAt(*land, x + 128.0f * float(i), y + 128.0f * float(j), normal)) {
          result.x += normal.x;
          result.y += normal.y;
          result.z += normal.z;
        }
      }
    }
    const float length = std::sqrt(result.x * result.x + result.y * result.y + result.z * result.z);
    // Nothing to average, as when there is no land, gives the zero vector here and not straight
    // up; dividing by the length would give values that are not numbers.
    if (length <= 1e-6f) return {0.0f, 0.0f, 0.0f};
    return {result.x / length, result.y / length, result.z / length};
  }
  if (land != nullptr && LandNormalAt(*land, x, y, normal)) result = normal;
  return result;
}

QRNPoint3 RegionPlacement::RandomRotation(const QRNRegionObject* entry, float x, float y, float z) {
  if (entry == nullptr || entry->GetObject() == nullptr || entry->GetObject()->GetFormType() == kFormTypeTREE) {
    return {0.0f, 0.0f, 0.0f};
  }
  int16_t variance[3];
  entry->GetAngleVariance(variance[0], variance[1], variance[2]);
  static constexpr uint8_t kSignFlags[3] = {QRNRegionDataObjectsEditor::kFlagSignX,
                                            QRNRegionDataObjectsEditor::kFlagSignY,
                                            QRNRegionDataObjectsEditor::kFlagSignZ};
  float angle[3];
  for (int axis = 0; axis < 3; ++axis) {
    angle[axis] = float(variance[axis]);
    if ((entry->GetFlags() & kSignFlags[axis]) != 0) {
      // With the flag set the sign of the stored variance is ignored and drawn anew; without it
      // the stored sign gives the direction of the turn.
      angle[axis] = RandomOdd() ? -std::fabs(angle[axis]) : std::fabs(angle[axis]);
    }
  }
  // The sample point is shifted by the angle itself, so that in the position-driven modes axes
  // with different variances do not all read the same noise value.
  return {kDegreesToRadians * angle[0] * RegionNoiseValue(x + angle[0], y, z, 0),
          kDegreesToRadians * angle[1] * RegionNoiseValue(x, y + angle[1], z, 0),
          kDegreesToRadians * angle[2] * RegionNoiseValue(x + angle[2], y + angle[2], z, 0)};
}

// Only computes the pull; moving the record is left to the caller. The group is the other pending
// records with the same parent and the same object, and records without a parent match each other.
QRNPoint3 RegionPlacement::ClusterPullVector(const RegionGenerationRecord* record) {
  const RegionGenerationRecordList* pending = RegionGenerationState::Get().pendingList;
  if (pending == nullptr || record == nullptr || record->reference == nullptr || record->entry == nullptr ||
      record->entry->GetObject() == nullptr) {
    return {0.0f, 0.0f, 0.0f};
  }
  const QRNPoint3 origin = record->reference->GetPosition();
  const uint32_t formID = record->entry->GetObject()->GetFormID();
  // The group and its smallest distance.
  std::vector<QRNPoint3> offsets;
  float nearest = 0.0f;
  for (const std::unique_ptr<RegionGenerationRecord>& other : *pending) {
    if (other == nullptr || other.get() == record || other->reference == nullptr || other->entry == nullptr ||
        other->parent != record->parent || other->entry->GetObject() == nullptr ||
        other->entry->GetObject()->GetFormID() != formID) {
      continue;
    }
    const QRNPoint3& at = other->reference->GetPosition();
    const QRNPoint3 offset{at.x - origin.x, at.y - origin.y, at.z - origin.z};
    offsets.push_back(offset);
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    // Zero stands for none found yet, so siblings at the very same spot do not set the nearest
    // distance.
    if (distance > 0.0f && (nearest == 0.0f || distance < nearest)) nearest = distance;
  }
  // Covers both no siblings and siblings that all share the spot. Past this line there is at least
  // one offset, so the share below never divides by zero.
  if (nearest == 0.0f) return {0.0f, 0.0f, 0.0f};
  const float share = 1.0f / float(offsets.size());
  QRNPoint3 sum{0.0f, 0.0f, 0.0f};
  for (const QRNPoint3& offset : offsets) {
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    if (!(distance > 0.0f)) continue;
    // Each sibling pulls with the length of the nearest distance, whatever its own. Siblings at
    // 100 and 400 along +x each add 100 x 0.5 = 50, so the sum is 100. The pull can therefore not
    // be longer than the way to the nearest sibling.
    const float weight = nearest / distance * share;
    sum.x += weight * offset.x;
    sum.y += weight * offset.y;
    sum.z += weight * offset.z;
  }
  // Clustering from 0 to 100 maps to a factor from 0.1 to 1, so even 0 pulls a little. At 50 the
  // factor is 0.55, and the sum of 100 above becomes a move of 55.
  const float factor = Clamp01(float(record->entry->GetClustering()) / 100.0f * 0.9f + 0.1f);
  return {factor * sum.x, factor * sum.y, factor * sum.z};
}
