/*
 * Implements three kinds of place an actor can be sent to or kept within: around a reference,
 * around a point, or a whole interior cell. The creation routines choose the space and work out
 * the limits from game settings, and the objects then answer distance, containment and heading
 * queries from what was stored. Distance and containment for the first two kinds pass through the
 * shared IsInSameSpace test, since coordinates from different spaces cannot be compared.
 * Registration separately offers the same classes by name through the factory.
 */
#include "QRNShared/AI/VLTAIWorldLocationFactory.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/Setting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Large enough to stand for the whole cell, yet its square, about 4.84e18, still fits in a float.
constexpr float kInteriorCellRadius = 2.2e9f;

// Looks the setting up on each call, so a changed setting affects later calls. For the settings
// listed in the table at the end, the fallbacks passed in repeat the table's defaults; change both
// together.
float AISetting(const char* name, float fallback) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetFloat() : fallback;
}

// Turns an exterior cell into null, so that callers can treat "no cell" and "exterior cell" alike.
QRNObjectCELL* InteriorOrNull(QRNObjectCELL* cell) { return cell != nullptr && cell->IsInterior() ? cell : nullptr; }

QRNObjectREFR* Resolve(const QXPointerHandle<QRNObjectREFR>& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

// Stays squared to avoid a square root; compare the result with squared distances only.
float SquaredDistance(const QRNPoint3& a, const QRNPoint3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The height reaches both up and down from the centre, and both limits are inclusive. With radius
// 100 and height 50, a point offset by (60, 80, 50) is inside: 3600 + 6400 equals 10000, and 50
// equals the height.
bool IsWithinCylinder(const QRNPoint3& centre, const QRNPoint3& point, float radius, float height) {
  const float dx = centre.x - point.x, dy = centre.y - point.y;
  return std::fabs(centre.z - point.z) <= height && dx * dx + dy * dy <= radius * radius;
}

bool IsMarker(const QRNForm* base, BuiltInForm which) {
  // The null test comes first so that a missing base never matches, even if the built-in form
  // itself were null.
  return base != nullptr && base == QRNBuiltInForms::Get(which);
}

// "LocRef".
class VLTAIWorldLocationRefRadius : public VLTAIWorldLocation {
 public:
  // The reference is looked up through this handle for each query, so position, angle and cell are
  // those it has at the time of the query.
  QXPointerHandle<QRNObjectREFR> m_handle;
  float m_radius = 0.0f;
  float m_height = 0.0f;
  // In radians, converted once when the location is created.
  float m_angleTolerance = 0.0f;
  bool m_nearDestination = true;

  QRNObjectREFR* Reference() const { return Resolve(m_handle); }
  const QRNForm* Base() const {
    const QRNObjectREFR* reference = Reference();
    return reference != nullptr ? reference->GetBaseObject() : nullptr;
  }
  // Going through the creation routine again is harmless while the settings stay the same. A
  // requested radius of 10 at a marker was widened to 25 and flagged near; the clone asks for 25,
  // which is still not above the minimum of 25, so the radius and the flag come out the same.
  IAIWorldLocation* Clone() const override { return CreateRefRadiusLocation(Reference(), m_radius, m_height); }
  float GetDistanceSquared(const QRNObjectREFR* reference) const override {
    const QRNObjectREFR* mine = Reference();
    // FLT_MAX makes an unreachable or missing reference compare as farther than any real one.
    if (mine == nullptr || reference == nullptr || !IsInSameSpace(reference)) return FLT_MAX;
    return SquaredDistance(mine->GetPosition(), reference->GetPosition());
  }
  bool IsWithin(const QRNObjectREFR* reference) const override {
    const QRNObjectREFR* mine = Reference();
    return mine != nullptr && reference != nullptr && IsInSameSpace(reference) &&
           IsWithinCylinder(mine->GetPosition(), reference->GetPosition(), m_radius, m_height);
  }
  float GetHeading() const override {
    const QRNObjectREFR* mine = Reference();
    return mine != nullptr ? mine->GetAngle().z : 0.0f;
  }
  const QRNPoint3* GetPosition() const override {
    static const QRNPoint3 zero;
    const QRNObjectREFR* mine = Reference();
    // This hands out the address of the reference's position and not a copy, so do not keep the
    // pointer beyond the immediate use.
    return mine != nullptr ? &mine->GetPosition() : &zero;
  }
  QRNObjectCELL* GetInteriorCell() const override {
    const QRNObjectREFR* mine = Reference();
    // Despite the name this can be an exterior cell. IsInSameSpace and IsValid pass the result
    // through InteriorOrNull for that reason, and other callers have to check it too.
    return mine != nullptr ? mine->GetParentCell() : nullptr;
  }
  QRNWorldSpace* GetWorldSpace() const override {
    const QRNObjectREFR* mine = Reference();
    return mine != nullptr ? mine->GetWorldSpace() : nullptr;
  }
  float GetRadius() const override { return m_radius; }
  // Fails without a base object, for the four form types listed, and for the two marker statics;
  // any other static passes.
  bool TestTargetBase() const override {
    const QRNForm* base = Base();
    if (base == nullptr) return false;
    const uint8_t type = base->GetFormType();
    if (type == kFormTypeSCOL || type == kFormTypeTREE || type == kFormTypeFLOR || type == kFormTypeFURN) return false;
    // A marker static fails the static's own test.
    if (type == kFormTypeSTAT && (IsMarker(base, BuiltInForm::XMarker) || IsMarker(base, BuiltInForm::XMarkerHeading))) {
      return false;
    }
    return true;
  }
  bool UsesHeading() const override {
    const QRNForm* base = Base();
    // A plain XMarker is left out: only the heading marker and IDLM bases give a direction to
    // face.
    return IsMarker(base, BuiltInForm::XMarkerHeading) || (base != nullptr && base->GetFormType() == kFormTypeIDLM);
  }
  bool IsNearDestination() const override { return m_nearDestination; }
  float GetAngleTolerance() const override { return m_angleTolerance; }
  bool GetWorldLocation(VLTWorldLocation& out) const override {
    const QRNObjectREFR* mine = Reference();
    // A missing reference yields a default location and still answers true, so use IsValid to
    // learn whether there is a reference.
    if (mine == nullptr) {
      out = VLTWorldLocation{};
      return true;
    }
    return mine->GetWorldLocation(out);
  }
  bool HasPoint() const override { return true; }
  QXPointerHandle<QRNObjectREFR> GetReferenceHandle() const override { return m_handle; }
  bool IsValid() const override {
    // A reference that is in neither a worldspace nor an interior cell does not count as a place.
    return Reference() != nullptr && (GetWorldSpace() != nullptr || InteriorOrNull(GetInteriorCell()) != nullptr);
  }
  const char* GetTypeName() const override { return "LocRef"; }
};

// "LocPt".
class VLTAIWorldLocationPointRadius : public VLTAIWorldLocation {
 public:
  QRNPoint3 m_point;
  // CreatePointRadiusLocation stores only an interior cell here; for an exterior one it stays null
  // and m_worldSpace names the space.
  QRNObjectCELL* m_cell = nullptr;
  QRNWorldSpace* m_worldSpace = nullptr;
  float m_radius = 0.0f;
  float m_heading = 0.0f;
  bool m_special = false;
  bool m_nearDestination = true;

  IAIWorldLocation* Clone() const override {
    return CreatePointRadiusLocation(m_point, m_cell, m_worldSpace, m_radius);
  }
  float GetDistanceSquared(const QRNObjectREFR* reference) const override {
    if (reference == nullptr || !IsInSameSpace(reference)) return FLT_MAX;
    return SquaredDistance(m_point, reference->GetPosition());
  }
  bool IsWithin(const QRNObjectREFR* reference) const override {
    // The radius serves as the height as well, with no minimum height: at radius 50 a point 60
    // units straight above is outside.
    return reference != nullptr && IsInSameSpace(reference) &&
           IsWithinCylinder(m_point, reference->GetPosition(), m_radius, m_radius);
  }
  float GetHeading() const override { return m_heading; }
  const QRNPoint3* GetPosition() const override { return &m_point; }
  QRNObjectCELL* GetInteriorCell() const override { return m_cell; }
  QRNWorldSpace* GetWorldSpace() const override { return m_worldSpace; }
  float GetRadius() const override { return m_radius; }
  bool TestTargetBase() const override { return false; }
  bool UsesHeading() const override { return m_special; }
  bool IsNearDestination() const override { return m_nearDestination; }
  // Read from the setting at each call, whereas the reference kind keeps the tolerance it was
  // created with.
  float GetAngleTolerance() const override { return AISetting("fDefaultAngleTolerance", 5.0f) * QXMath::kDegreesToRadians; }
  bool GetWorldLocation(VLTWorldLocation& out) const override {
    out.m_position = m_point;
    // The cell wins when both are set. The casts give the two branches a common type, which the
    // conditional operator needs.
    out.m_space = m_cell != nullptr ? static_cast<QRNForm*>(m_cell) : static_cast<QRNForm*>(m_worldSpace);
    return true;
  }
  bool HasPoint() const override { return true; }
  QXPointerHandle<QRNObjectREFR> GetReferenceHandle() const override { return {}; }
  bool IsValid() const override { return m_worldSpace != nullptr || m_cell != nullptr; }
  const char* GetTypeName() const override { return "LocPt"; }
};

// "LocCell".
class VLTAIWorldLocationInteriorCell : public VLTAIWorldLocation {
 public:
  QRNObjectCELL* m_cell = nullptr;
  // The cell's centre, computed once at creation. It is offered as a position, although HasPoint
  // answers false because the location means the whole cell.
  QRNPoint3 m_point;

  IAIWorldLocation* Clone() const override { return CreateInteriorCellLocation(m_cell); }
  float GetDistanceSquared(const QRNObjectREFR* reference) const override {
    // Inside the cell the distance is zero wherever the reference stands, so this kind cannot rank
    // references within the cell.
    return reference != nullptr && reference->GetParentCell() == m_cell ? 0.0f : FLT_MAX;
  }
  bool IsWithin(const QRNObjectREFR* reference) const override {
    return reference != nullptr && reference->GetParentCell() == m_cell;
  }
  float GetHeading() const override { return 1.0f; }
  const QRNPoint3* GetPosition() const override { return &m_point; }
  QRNObjectCELL* GetInteriorCell() const override { return m_cell; }
  QRNWorldSpace* GetWorldSpace() const override { return nullptr; }
  float GetRadius() const override { return kInteriorCellRadius; }
  bool TestTargetBase() const override { return false; }
  bool UsesHeading() const override { return false; }
  bool IsNearDestination() const override { return true; }
  // No angle can exceed this, so any facing is accepted.
  float GetAngleTolerance() const override { return FLT_MAX; }
  bool GetWorldLocation(VLTWorldLocation& out) const override {
    out.m_position = m_point;
    out.m_space = m_cell;
    return true;
  }
  bool HasPoint() const override { return false; }
  QXPointerHandle<QRNObjectREFR> GetReferenceHandle() const override { return {}; }
  bool IsValid() const override { return m_cell != nullptr; }
  const char* GetTypeName() const override { return "LocCell"; }
};

bool s_worldLocationsRegistered = false;

}  // namespace

// Interiors are compared by cell, everything else by worldspace. Two different exterior cells of
// one worldspace are therefore the same space, while an interior and an exterior never match,
// because one side is null and the other is not.
bool VLTAIWorldLocation::IsInSameSpace(const QRNObjectREFR* reference) const {
  if (reference == nullptr) return false;
  QRNObjectCELL* mine = InteriorOrNull(GetInteriorCell());
  QRNObjectCELL* theirs = InteriorOrNull(reference->GetParentCell());
  if (mine == nullptr && theirs == nullptr) return GetWorldSpace() == reference->GetWorldSpace();
  return mine == theirs;
}

VLTAIWorldLocationFactory& GetAIWorldLocationFactory() {
  static VLTAIWorldLocationFactory factory;
  return factory;
}

void RegisterAIWorldLocationTypes() {
  if (s_worldLocationsRegistered) return;
  s_worldLocationsRegistered = true;
  // The creators are static because the factory is given their addresses, which must stay valid
  // after this function returns.
  static const QXTDerivedCreator<VLTAIWorldLocationRefRadius, IAIWorldLocation> refRadius;
  static const QXTDerivedCreator<VLTAIWorldLocationPointRadius, IAIWorldLocation> pointRadius;
  static const QXTDerivedCreator<VLTAIWorldLocationInteriorCell, IAIWorldLocation> interiorCell;
  GetAIWorldLocationFactory().Register("LocRef", &refRadius);
  GetAIWorldLocationFactory().Register("LocPt", &pointRadius);
  GetAIWorldLocationFactory().Register("LocCell", &interiorCell);
}

IAIWorldLocation* CreateRefRadiusLocation(QRNObjectREFR* reference, float radius) {
  return CreateRefRadiusLocation(reference, radius, radius);
}

// The base object picks the minimum radius and the tolerance; the larger of requested and minimum
// radius is kept. With default settings, a marker asked for radius 10 gets 25, 5 degrees and the
// near flag, while furniture asked for 40 keeps 40, gets 1 degree and is not near. A null
// reference still gives a location, using the general minimum.
IAIWorldLocation* CreateRefRadiusLocation(QRNObjectREFR* reference, float radius, float height) {
  auto* location = new VLTAIWorldLocationRefRadius();
  if (reference != nullptr) reference->GetHandle(location->m_handle);
  // The height has its own minimum, whatever the base: a request for 60 becomes 100 by default.
  location->m_height = std::max(height, AISetting("fAIMinLocationHeight", 100.0f));
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  float minimum = 0.0f;
  float tolerance = 0.0f;
  if (IsMarker(base, BuiltInForm::XMarker) || IsMarker(base, BuiltInForm::XMarkerHeading)) {
    minimum = AISetting("fAIMarkerDestinationRadius", 25.0f);
    tolerance = AISetting("fHeadingMarkerAngleTolerance", 5.0f);
  } else if (base != nullptr && base->GetFormType() == kFormTypeFURN) {
    minimum = AISetting("fAIFurnitureDestinationRadius", 25.0f);
    tolerance = AISetting("fFurnitureMarkerAngleTolerance", 1.0f);
  } else {
    minimum = AISetting("fAIDistanceRadiusMinLocation", 100.0f);
    tolerance = AISetting("fDefaultAngleTolerance", 5.0f);
  }
  location->m_radius = std::max(radius, minimum);
  location->m_angleTolerance = tolerance * QXMath::kDegreesToRadians;
  // Compares the requested radius, not the widened one, with the minimum.
  location->m_nearDestination = radius <= minimum;
  return location;
}

IAIWorldLocation* CreatePointRadiusLocation(const QRNPoint3& point, QRNObjectCELL* cell, QRNWorldSpace* worldSpace,
                                            float radius) {
  auto* location = new VLTAIWorldLocationPointRadius();
  location->m_point = point;
  location->m_radius = radius;
  // The setting decides only the flag here. A radius of 60 stays 60 and is not widened, unlike
  // around a reference.
  location->m_nearDestination = AISetting("fAIDistanceRadiusMinLocation", 100.0f) >= radius;
  if (cell != nullptr) {
    // An exterior cell is dropped on the next line, so its worldspace has to be taken from it here
    // or the location would have no space at all.
    if (worldSpace == nullptr) worldSpace = cell->GetWorldSpace();
    location->m_cell = InteriorOrNull(cell);
  }
  location->m_worldSpace = worldSpace;
  return location;
}

IAIWorldLocation* CreateInteriorCellLocation(QRNObjectCELL* cell) {
  // Null takes the same way out as an exterior cell, before anything is allocated, so callers must
  // be ready for a null result.
  if (cell == nullptr || !cell->IsInterior()) {
    QX_REPORT("Cannot create VLTAIWorldLocationInteriorCell from an exterior cell.");
    return nullptr;  // the location would name an exterior cell as interior
  }
  auto* location = new VLTAIWorldLocationInteriorCell();
  location->m_cell = cell;
  NiPoint3 centre;
  cell->ComputeInteriorCenter(centre);
  location->m_point = QRNPoint3{centre.x, centre.y, centre.z};
  return location;
}

namespace {

// What AI world locations allow around references and points (units, degrees).
constexpr GameSettingTableEntry kAIWorldLocationGameSettings[] = {
    FloatGameSetting("fAIDistanceRadiusMinLocation", 100.0f),
    FloatGameSetting("fAIMinLocationHeight", 100.0f),
    FloatGameSetting("fAIMarkerDestinationRadius", 25.0f),
    FloatGameSetting("fAIFurnitureDestinationRadius", 25.0f),
    FloatGameSetting("fHeadingMarkerAngleTolerance", 5.0f),
    FloatGameSetting("fFurnitureMarkerAngleTolerance", 1.0f),
};
// Checks the table at compile time, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kAIWorldLocationGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> AIWorldLocationGameSettings() { return kAIWorldLocationGameSettings; }
