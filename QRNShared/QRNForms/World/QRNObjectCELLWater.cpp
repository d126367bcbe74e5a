// A cell's water (its height, its form, placed water volumes) and its
// max-height data: 32 x 32 maxima over its ground and objects, found by
// casting a box down the loaded cell, and the four quarter maxima the
// worldspace packs into its own grid (see QRNObjectCELL.h).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

#include "Platform/Havok/hkpAllCdPointCollector.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {

// Kept as a threshold and not one exact value, so that the FLT_MAX that SetWaterHeight stores also
// reads as "not set".
constexpr float kNotSet = 2147483648.0f;  // water heights from 2^31 up mean "not set"
constexpr float kDefaultMatch = 0.001f;
// One side of a cell in world units. It equals the samples of a side times their spacing, 32 * 128
// = 4096, so the sample grid covers the cell exactly; change these constants together.
constexpr float kCellSize = 4096.0f;
constexpr float kSampleSpacing = 128.0f;
constexpr int kSamplesPerSide = 32;
constexpr int kQuarterSamples = 16;
constexpr float kStep = 128.0f;  // the height step of a stored byte
constexpr int32_t kByteLimit = 255;
// Contacts the sweep reports within this of a step count as on the step:
// world units, above the sweep's own error (its tolerance is about a
// millimetre, 0.07 units) and far below a step.
constexpr float kContactTolerance = 0.125f;

// One flag shared by all cells. CollectMaxHeightData and ComputeLowResMaxHeights raise it when
// their data does not fit its bytes, and a later success does not lower it: that takes
// SetMaxHeightError(false).
bool g_maxHeightError = false;

// The quarter maxima packed a byte each; false (with its warning) when one does not fit.
bool PackLowResMaxHeights(const int32_t (&maxima)[2][2], int32_t granule, int32_t gridX, int32_t gridY,
                          uint32_t& packed) {
  // Built in a local and handed over at the end, so the caller's value is untouched when a later
  // quarter fails.
  uint32_t result = 0;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      const int32_t value = maxima[column][row];
      if (value < QRNObjectCELL::kMinimumLowResMaxHeight) {
        PrintWarning("Failed to calculate Max Height data for cell (%i, %i). Maximum low res value of %i is less than "
                     "minimum low res max of %i.",
                     gridX, gridY, value, QRNObjectCELL::kMinimumLowResMaxHeight);
        return false;
      }
      // The added 1 keeps 0 out of the stored bytes for a positive granule. A quarter 1000 above
      // the minimum at a granule of 512 gives 1000 / 512 + 1 = 2. The subtraction runs in 64 bits
      // so that it cannot overflow. The granule must not be 0, which both callers check first.
      const int64_t converted = (int64_t(value) - QRNObjectCELL::kMinimumLowResMaxHeight) / granule + 1;
      if (converted > kByteLimit) {
        PrintWarning("Failed to calculate Max Height data for cell (%i, %i). Maximum low res value of %i will not fit "
                     "in byte storage at Z granule of %i.",
                     gridX, gridY, value, granule);
        return false;
      }
      // The byte order is column first, then row: column 1 of row 0 lands in bits 8 to 15, column
      // 0 of row 1 in bits 16 to 23.
      result |= uint32_t(converted) << (8 * (column + 2 * row));
    }
  }
  packed = result;
  return true;
}

// The point in a reference's own frame (its 3D's world transform undone).
NiPoint3 ToLocal(const NiAVObject* model, const NiPoint3& point) {
  const NiTransform& world = model->GetWorldTransform();
  const NiPoint3 offset = point - world.m_Translate;
  // A scale of 0 would divide by zero below, so it is taken as 1.
  const float scale = world.m_fScale != 0.0f ? world.m_fScale : 1.0f;
  NiPoint3 local;
  // The entries are read down a column of the matrix, not along a row. That multiplies by the
  // transpose, which for a rotation is its inverse.
  local.x = (world.m_Rotate.GetEntry(0, 0) * offset.x + world.m_Rotate.GetEntry(1, 0) * offset.y +
             world.m_Rotate.GetEntry(2, 0) * offset.z) / scale;
  local.y = (world.m_Rotate.GetEntry(0, 1) * offset.x + world.m_Rotate.GetEntry(1, 1) * offset.y +
             world.m_Rotate.GetEntry(2, 1) * offset.z) / scale;
  local.z = (world.m_Rotate.GetEntry(0, 2) * offset.x + world.m_Rotate.GetEntry(1, 2) * offset.y +
             world.m_Rotate.GetEntry(2, 2) * offset.z) / scale;
  return local;
}

}  // namespace

bool QRNObjectCELL::HasMaxHeightError() { return g_maxHeightError; }
void QRNObjectCELL::SetMaxHeightError(bool error) { g_maxHeightError = error; }

float QRNObjectCELL::GetWaterHeight() const {
  if (IsInterior() || (m_cellFlags & kCellFlagHasWater) == 0) return -FLT_MAX;
  // The cell's own height wins while it is below the threshold; otherwise the worldspace's default
  // applies. Where there is no water the result is -FLT_MAX, which loses every std::max against a
  // real height, so callers can combine heights without a special case.
  if (m_waterHeight < kNotSet) return m_waterHeight;
  const QRNWorldSpace* world = GetWorldSpace();
  return world != nullptr ? world->GetDefaultWaterHeight() : -FLT_MAX;
}

void QRNObjectCELL::SetWaterHeight(float height) {
  const QRNWorldSpace* world = GetWorldSpace();
  // A height within 0.001 of the worldspace's default is stored as "not set", so the cell keeps
  // following that default if it changes later.
  if (world != nullptr && std::fabs(height - world->GetDefaultWaterHeight()) <= kDefaultMatch) {
    m_waterHeight = FLT_MAX;
    return;
  }
  m_waterHeight = height;
}

// Gives the highest water surface at the point and returns whether a placed volume contains it.
// The height is written on every path, also when the result is false: then it is the cell's own
// water height, or -FLT_MAX for none.
bool QRNObjectCELL::GetWaterHeightAt(const NiPoint3& point, float& height) const {
  if (IsInterior() && (m_cellFlags & kCellFlagHasWater) == 0) {
    height = -FLT_MAX;
    return false;
  }
  height = GetWaterHeight();
  if (m_loadedData == nullptr) return false;
  bool inside = false;
  // The lock is held over the whole walk of the water references. The loop leaves an iteration
  // only by continue, so the unlock below is always reached; a return added inside would have to
  // unlock first.
  CellRefLockEnter();
  for (uint32_t value : m_loadedData->GetWaterReferences()) {
    QXPointerHandle<QRNObjectREFR> handle;
    handle.SetValue(value);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    // A handle that no longer resolves, or a reference without loaded 3D, gives a null model and
    // is passed over.
    const NiAVObject* model = reference.Get() != nullptr ? reference->Get3D() : nullptr;
    const VLTPrimitive* shape = model != nullptr ? reference->GetExtraDataList().GetPrimitive() : nullptr;
    if (shape == nullptr ||
        (shape->GetShapeType() != VLTPrimitive::kBox && shape->GetShapeType() != VLTPrimitive::kPlane)) {
      continue;
    }
    // The point is tested at the height of the water's surface.
    NiPoint3 local = ToLocal(model, point);
    local.z = 0.0f;
    if (!shape->IsPointInside(local)) continue;
    // The reference's own z is the surface, and overlapping volumes give the highest. With cell
    // water at 0 and volumes at 150 and 200 the result is 200. A volume below the cell's water
    // leaves the height alone but still counts as inside.
    height = std::max(height, reference->GetPosition().z);
    inside = true;
  }
  CellRefLockLeave();
  return inside;
}

QRNForm* QRNObjectCELL::GetWaterType() const {
  // The cell's own type comes first, then the worldspace's, then the built-in default. Interiors
  // skip the worldspace step.
  if (QRNForm* own = m_extraData.GetCellWaterType()) return own;
  const QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
  if (world != nullptr && world->GetWater() != nullptr) return world->GetWater();
  return QRNBuiltInForms::Get(BuiltInForm::DefaultWater);
}

void QRNObjectCELL::SetWaterType(QRNForm* water) {
  const QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
  QRNForm* fallback = world != nullptr ? world->GetWater() : QRNBuiltInForms::Get(BuiltInForm::DefaultWater);
  // A type equal to the inherited one is stored as null, so the cell goes on following its
  // worldspace.
  m_extraData.SetCellWaterType(water == fallback ? nullptr : water);
}

// Needs an active exterior cell with its loaded data, because the casts meet only what is in the
// physics world. On failure both the cell's stored data and the packed argument keep their values;
// a granule of 0 skips the quarter maxima and also leaves packed alone.
bool QRNObjectCELL::CollectMaxHeightData(int32_t granule, uint32_t& packed) {
  const int32_t gridX = IsInterior() ? 0 : GetGridX();
  const int32_t gridY = IsInterior() ? 0 : GetGridY();
  if (IsInterior() || m_exterior == nullptr || m_loadState != kLoadStateActive || m_loadedData == nullptr) {
    PrintWarning("Calling CollectMaxHeightData on cell (%i, %i) before cell has complete data.", gridX, gridY);
    return false;
  }
  // The lowest point the casts go down to: the land's, else the default land height.
  float minimumCast = QRNObjectLAND::kDefaultHeight;
  if (m_land != nullptr && m_land->GetLandData() != nullptr) {
    float top = 0.0f;
    m_land->GetHeightBounds(minimumCast, top);
  } else if (const QRNWorldSpace* world = GetWorldSpace()) {
    minimumCast = world->GetDefaultLandHeight();
  }
  // The box, swept in the cell's world.
  NiPointer<phxBoxShape> box = new phxBoxShape(NiPoint3(64.0f, 64.0f, 128.0f));
  phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(box->GetShape());
  phxWorld* world = FindPhysicsWorld();
  // Without a physics world the phantom is never added and every sample takes the land-height
  // branch below.
  if (world != nullptr) world->AddPhantomAtOnce(phantom);
  float minimum = FLT_MAX;
  float maximum = -FLT_MAX;
  const float water = GetWaterHeight();
  // INT_MIN marks a quarter in which no cast has met anything yet.
  int32_t quarters[2][2] = {{INT_MIN, INT_MIN}, {INT_MIN, INT_MIN}};
  auto samples = std::make_unique<float[]>(kSamplesPerSide * kSamplesPerSide);
  QRN* manager = QRN::GetSingletonOrNull();
  hkpAllCdPointCollector collector;
  for (int column = 0; column < kSamplesPerSide; ++column) {
    for (int row = 0; row < kSamplesPerSide; ++row) {
      // The half spacing puts each cast in the middle of its square. For grid x 1 and column 3, x
      // is 4096 + 64 + 384 = 4544.
      const float x = float(gridX) * kCellSize + kSampleSpacing / 2 + kSampleSpacing * float(column);
      const float y = float(gridY) * kCellSize + kSampleSpacing / 2 + kSampleSpacing * float(row);
      // One collector serves all the casts, so the hits of the previous one must be dropped first.
      collector.reset();
      phantom->LinearCast(NiPoint3(x, y, kMaxHeightCastStart), NiPoint3(x, y, minimumCast), collector);
      float& sample = samples[column * kSamplesPerSide + row];
      if (!collector.hasHit() || world == nullptr) {
        // Nothing met: the land's own height there.
        float height = 0.0f;
        const float at[3] = {x, y, 0.0f};
        if (manager == nullptr || !manager->GetLandHeight(at, height)) {
          PrintWarning("Invalid height data for point (%.0f, %.0f)", double(x), double(y));
          height = 0.0f;
        }
        if (height < minimumCast) {
          PrintWarning("Land height %.0f is less than min cast height of %.0f.", double(height), double(minimumCast));
          height = minimumCast;
        }
        // Without water the height is -FLT_MAX and the land's height stands. These samples are not
        // rounded to a step and do not enter the minimum or maximum here.
        sample = std::max(height, water);
        continue;
      }
      // Sorted hits start with the nearest along the cast, and the cast runs downwards, so the
      // first one is the highest surface.
      collector.sortHits();
      const float hitZ = world->FromWorldPosition(collector.getHits()[0].m_contact).z;
      const float value = std::max(hitZ, water);
      // Rounds up to a whole step, so the stored height does not fall below the surface by more
      // than the tolerance. A contact at 256.07 gives 255.945 / 128, rounded up to 2 steps, or
      // 256; without the tolerance it would jump to 384.
      sample = std::ceil((value - kContactTolerance) / kStep) * kStep;
      minimum = std::min(minimum, sample);
      maximum = std::max(maximum, sample);
      int32_t& quarter = quarters[column / kQuarterSamples][row / kQuarterSamples];
      if (hitZ > float(quarter)) quarter = std::max(quarter, int32_t(value));
    }
  }
  // Removed ahead of the returns below, so a cell that fails leaves no phantom behind in the
  // world.
  if (world != nullptr) world->RemovePhantomAtOnce(phantom);
  // Every sample a byte above the lowest.
  bool success = true;
  if (minimum == FLT_MAX) {
    // No cast met anything: the samples are the land's own heights.
    for (int i = 0; i < kSamplesPerSide * kSamplesPerSide; ++i) {
      minimum = std::min(minimum, samples[i]);
      maximum = std::max(maximum, samples[i]);
    }
  }
  // A byte holds up to 255 steps, so the span between lowest and highest sample may be at most 255
  // * 128 = 32640 units.
  if ((maximum - minimum) / kStep > float(kByteLimit)) {
    PrintWarning("Failed to calculate Max Height data for cell (%i, %i). Maximum delta of %.0f will not fit in byte "
                 "storage at Z granule of %i.",
                 gridX, gridY, double(maximum - minimum), int32_t(kStep));
    success = false;
  }
  uint32_t quarterBytes = 0;
  if (success && granule != 0) success = PackLowResMaxHeights(quarters, granule, gridX, gridY, quarterBytes);
  if (!success) {
    g_maxHeightError = true;
    return false;
  }
  // The new data replaces the old only now, so a failed cell keeps what it had.
  auto data = std::make_unique<MaxHeightData>();
  data->m_baseHeight = minimum;
  for (int i = 0; i < kSamplesPerSide * kSamplesPerSide; ++i) {
    // With a minimum of 256, a sample at 640 is stored as (640 - 256) / 128 = 3.
    const float steps = (samples[i] - minimum) / kStep;
    data->m_heights[i] = uint8_t(std::clamp(int32_t(steps), 0, kByteLimit));
  }
  m_exterior->m_maxHeight = std::move(data);
  if (granule != 0) packed = quarterBytes;
  return true;
}

// Rebuilds the quarter maxima from the stored bytes, without any casts. Those bytes were rounded
// up to steps, so a result can be higher than the one from CollectMaxHeightData: a contact at 300
// counts as 300 there, but as 384 here.
bool QRNObjectCELL::ComputeLowResMaxHeights(int32_t granule, uint32_t& packed) const {
  if (IsInterior() || m_exterior == nullptr || m_exterior->m_maxHeight == nullptr || granule == 0) return false;
  const MaxHeightData& data = *m_exterior->m_maxHeight;
  int32_t quarters[2][2] = {{INT_MIN, INT_MIN}, {INT_MIN, INT_MIN}};
  for (int column = 0; column < kSamplesPerSide; ++column) {
    for (int row = 0; row < kSamplesPerSide; ++row) {
      const int32_t height = int32_t(data.m_baseHeight + float(data.m_heights[column * kSamplesPerSide + row]) * kStep);
      int32_t& quarter = quarters[column / kQuarterSamples][row / kQuarterSamples];
      quarter = std::max(quarter, height);
    }
  }
  if (!PackLowResMaxHeights(quarters, granule, GetGridX(), GetGridY(), packed)) {
    g_maxHeightError = true;
    return false;
  }
  return true;
}

namespace {

// The cell's lists of counted objects hold each object once.
template <class T>
void AddOnce(std::vector<NiPointer<T>>& list, T* object) {
  // Null is ignored, so the lists never hold an empty entry through this path.
  if (object == nullptr || std::find(list.begin(), list.end(), object) != list.end()) return;
  list.emplace_back(object);
}

// Erasing drops the list's counted reference, which destroys the object if it was the last one.
// The result says whether the object was in the list.
template <class T>
bool RemoveFrom(std::vector<NiPointer<T>>& list, T* object) {
  const auto found = std::find(list.begin(), list.end(), object);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

void QRNObjectCELL::AddWaterObject(uint32_t list, NiAVObject* geometry) {
  // A list number out of range is ignored, as it is in the removal and the count below.
  if (list < kWaterObjectLists) AddOnce(m_waterObjects[list], geometry);
}

void QRNObjectCELL::RemoveWaterObject(uint32_t list, NiAVObject* geometry) {
  if (list < kWaterObjectLists) RemoveFrom(m_waterObjects[list], geometry);
}

void QRNObjectCELL::AddPlaceableWater(phxPlaceableWater* phantom) { AddOnce(m_placeableWater, phantom); }

bool QRNObjectCELL::RemovePlaceableWater(phxPlaceableWater* phantom) { return RemoveFrom(m_placeableWater, phantom); }

uint32_t QRNObjectCELL::GetWaterObjectCount(uint32_t list) const {
  return list < kWaterObjectLists ? uint32_t(m_waterObjects[list].size()) : 0;
}

void QRNObjectCELL::SetWaterObjectsDisabled(bool disabled) {
  QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull();
  if (system == nullptr) return;
  for (const auto& objects : m_waterObjects) {
    for (const NiPointer<NiAVObject>& geometry : objects) {
      // Geometry that the water system has no object for is passed over.
      if (QRNWaterObject* object = system->FindWaterObject(geometry)) object->SetDisabled(disabled);
    }
  }
}
