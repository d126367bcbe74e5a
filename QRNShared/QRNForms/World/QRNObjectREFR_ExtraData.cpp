// The reference's accessors over its extra-data list that carry rules of
// their own: light values kept as offsets from the base light, owner and lock
// taken over from the destination door, teleport data made on demand,
// multibound markers.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLightObject.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/ExtraObject141.h"
#include "QRNShared/ExtraData/ExtraTimeLeft.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// Form flag 0x2000: a reference whose radius is its own value.
constexpr uint32_t kFlagOwnRadius = 0x2000;
// Tolerance of the light setters. Without it, the rounding error of a value that went through base
// plus offset would be stored as a tiny offset.
constexpr float kCloseEnough = 0.001f;

bool Within(float a, float b) { return std::fabs(a - b) < kCloseEnough; }

// The base light of a light reference, or null.
const QRNBoundObject* BaseLight(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  // Null tells the light accessors below that the reference is no light; their getters then answer
  // 0, GetRadius excepted, and their setters do nothing, SetRadius excepted.
  if (base == nullptr || base->GetFormTypeByte() != kFormTypeLIGH) return nullptr;
  return dynamic_cast<const QRNBoundObject*>(base);
}

// The base light's own values; a light base of another class (a test's
// bare bound object) answers the light defaults.
const QRNObjectLIGH* LightClassOf(const QRNBoundObject* light) { return dynamic_cast<const QRNObjectLIGH*>(light); }
float BaseLightRadius(const QRNBoundObject* light) {
  const QRNObjectLIGH* own = LightClassOf(light);
  return own != nullptr ? float(own->GetRadius()) : 0.0f;
}
float BaseLightTime(const QRNBoundObject* light) {
  const QRNObjectLIGH* own = LightClassOf(light);
  return own != nullptr ? float(own->GetTime()) : 0.0f;
}
float BaseLightFOV(const QRNBoundObject* light) {
  const QRNObjectLIGH* own = LightClassOf(light);
  // The default also serves as the base in SetFOV: for such a light 75 is stored as -15 and read
  // back as 90 - 15 = 75.
  return own != nullptr ? own->GetFOV() : 90.0f;
}
float BaseLightFade(const QRNBoundObject* light) {
  const QRNObjectLIGH* own = LightClassOf(light);
  return own != nullptr ? own->GetFade() : 1.0f;
}

bool IsMultiBoundOrRoomMarker(const QRNForm* base) {
  // The forms are compared by address. Null is ruled out first, so a reference without a base
  // can't match a built-in form that is itself null.
  return base != nullptr && (base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
                             base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker));
}

}  // namespace

// ---- light values ------------------------------------------------------------------------

float QRNObjectREFR::GetRadius() const {
  // For a light the stored radius is an offset: a base of 256 and a stored -56 give 200. For other
  // references it is the radius itself.
  if (const QRNBoundObject* light = BaseLight(this)) return BaseLightRadius(light) + m_extraData->GetRadius();
  // The map marker's default radius is a setting of the map-marker support, which is not built:
  // the marker answers its own value like other references.
  return m_extraData->GetRadius();
}

void QRNObjectREFR::SetRadius(float value) {
  if (const QRNBoundObject* light = BaseLight(this)) {
    const float base = BaseLightRadius(light);
    // A value close to the base is stored as 0, meaning no adjustment; 300 over a base of 256 is
    // stored as 44.
    m_extraData->SetRadius(Within(value, base) ? 0.0f : value - base);
    return;
  }
  // Without the flag the value is dropped and 0 stored, so the flag has to be set before this
  // call.
  m_extraData->SetRadius((GetFlags() & kFlagOwnRadius) != 0 ? value : 0.0f);
}

float QRNObjectREFR::GetFOV() const {
  const QRNBoundObject* light = BaseLight(this);
  return light != nullptr ? BaseLightFOV(light) + m_extraData->GetLightFov() : 0.0f;
}

void QRNObjectREFR::SetFOV(float value) {
  const QRNBoundObject* light = BaseLight(this);
  if (light == nullptr) return;
  const float base = BaseLightFOV(light);
  // Stored as an offset like the radius, so a later change of the base light's FOV shifts this
  // reference's FOV too.
  m_extraData->SetLightFov(Within(value, base) ? 0.0f : value - base);
}

float QRNObjectREFR::GetFade() const {
  const QRNBoundObject* light = BaseLight(this);
  if (light == nullptr) return 0.0f;
  const float offset = m_extraData->GetLightFade();
  // FLT_MAX is handed on as it is, not used as an offset, so callers must test for it before
  // treating the fade as a number.
  return offset == FLT_MAX ? offset : BaseLightFade(light) + offset;
}

void QRNObjectREFR::SetFade(float value) {
  const QRNBoundObject* light = BaseLight(this);
  if (light == nullptr) return;
  const float base = BaseLightFade(light);
  // FLT_MAX passes through the subtraction unchanged, because an ordinary fade is far below the
  // rounding step at that size. GetFade then returns it as it was set.
  m_extraData->SetLightFade(Within(value, base) ? 0.0f : value - base);
}

float QRNObjectREFR::GetEndDistanceCap() const {
  if (BaseLight(this) == nullptr) return 0.0f;
  const float cap = m_extraData->GetLightEndDistanceCap();
  // The cap is stored as a full distance, not as an offset. A stored 0 means no cap and gives the
  // whole radius, so a cap of zero can't be expressed.
  return cap == 0.0f ? GetRadius() : cap;
}

void QRNObjectREFR::SetEndDistanceCap(float value) {
  if (BaseLight(this) != nullptr) m_extraData->SetLightEndDistanceCap(value);
}

float QRNObjectREFR::GetShadowDepthBias() const {
  return BaseLight(this) != nullptr ? m_extraData->GetLightShadowDepthBias() : 0.0f;
}

void QRNObjectREFR::SetShadowDepthBias(float value) {
  if (BaseLight(this) != nullptr) m_extraData->SetLightShadowDepthBias(value);
}

float QRNObjectREFR::GetDefaultShadowDepthBias() const {
  if (BaseLight(this) == nullptr) return 0.0f;
  // GetRadius is already the base radius plus the offset; the cap is that radius when none is stored.
  const float radius = std::fmin(GetRadius(), GetEndDistanceCap());
  // The floor of 1 keeps the logarithm defined. A radius of 300 gives d of about 708.5 and a bias
  // of about 10.19; a radius of 200 makes the line negative, so d is 1, the logarithm 0 and the
  // bias its minimum of 2.
  const float d = std::fmax(1.0f, 11.59782f * radius - 2770.8442f);
  return std::fmax(2.0f, 8.063175f * std::log(d) - 42.72844f);
}

float QRNObjectREFR::GetLightTime() const {
  const QRNBoundObject* light = BaseLight(this);
  if (light == nullptr) return 0.0f;
  // The time left is a full value that replaces the base's time; it is not added to it.
  if (const auto* left = m_extraData->Find<ExtraTimeLeft>()) return left->GetValue();
  return BaseLightTime(light);
}

void QRNObjectREFR::SetLightTime(float value) {
  const QRNBoundObject* light = BaseLight(this);
  if (light == nullptr) return;
  // This comparison is exact, unlike the Within test of the other setters. On a match the record
  // is removed, and GetLightTime follows the base light again.
  if (value == BaseLightTime(light)) {
    m_extraData->RemoveExtra(kExtraTimeLeft);
  } else {
    m_extraData->SetTimeLeft(value);
  }
}

// ---- owner, lock, teleport ---------------------------------------------------------------

QRNObjectREFR* QRNObjectREFR::GetDestinationDoor() const {
  const TeleportData* teleport = m_extraData->GetTeleport();
  return teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
}

QRNForm* QRNObjectREFR::GetOwnOwner() const { return m_extraData->GetOwner(); }

QRNForm* QRNObjectREFR::GetOwner() const {
  QRNForm* owner = m_extraData->GetOwner();
  // The reference's own owner wins, and a reference with an NPC base doesn't ask the door. The
  // door's list is read directly below: calling GetOwner on the door would recurse without end for
  // two unowned doors that lead to each other.
  if (owner != nullptr || HasNPCBase()) return owner;
  const QRNObjectREFR* door = GetDestinationDoor();
  return door != nullptr && door != this ? door->GetExtraDataList().GetOwner() : nullptr;
}

int32_t QRNObjectREFR::GetOwnerRank() const {
  const int32_t rank = m_extraData->GetRank();
  // -1 stands for no rank; any other value, 0 included, keeps the destination door from being
  // asked.
  if (rank != -1) return rank;
  const QRNObjectREFR* door = GetDestinationDoor();
  return door != nullptr && door != this ? door->GetExtraDataList().GetRank() : -1;
}

void QRNObjectREFR::SetOwner(QRNForm* owner) {
  m_extraData->SetOwner(owner);
  // The pair keeps one owner record. If the other door leads back here, its GetOwner finds the new
  // owner through this reference. Passing null therefore clears both doors.
  if (QRNObjectREFR* door = GetDestinationDoor(); door != nullptr && door != this) door->GetExtraDataList().SetOwner(nullptr);
}

void QRNObjectREFR::ClearOwnership() {
  // The destination may be null, hence the test inside. A door that leads to itself is just
  // cleared twice.
  for (QRNObjectREFR* reference : {this, GetDestinationDoor()}) {
    if (reference == nullptr) continue;
    ExtraDataList& list = reference->GetExtraDataList();
    list.SetOwner(nullptr);
    list.SetGlobal(nullptr);
    list.SetRank(-1);
  }
}

LockRecord* QRNObjectREFR::GetOwnLockData() const { return m_extraData->GetLock(); }

LockRecord* QRNObjectREFR::GetLockData() const {
  // The reference's own lock hides the destination door's. As in GetOwner, the door's list is read
  // directly to avoid endless recursion between linked doors.
  if (LockRecord* lock = m_extraData->GetLock()) return lock;
  const QRNObjectREFR* door = GetDestinationDoor();
  return door != nullptr && door != this ? door->GetExtraDataList().GetLock() : nullptr;
}

LockRecord* QRNObjectREFR::GetOrCreateLockData() {
  // Only the reference's own lock counts here. If just the destination door has one, a new record
  // is made, and from then on GetLockData returns that instead of the door's.
  if (LockRecord* lock = m_extraData->GetLock()) return lock;
  m_extraData->SetLock(std::make_unique<LockRecord>());
  // The list took over the record, so the pointer is read back from there.
  return m_extraData->GetLock();
}

TeleportData* QRNObjectREFR::GetTeleportData() const { return m_extraData->GetTeleport(); }

TeleportData* QRNObjectREFR::GetOrCreateTeleportData() {
  // Existing data is returned untouched; the marker's owner is set below for newly made data only.
  if (TeleportData* teleport = m_extraData->GetTeleport()) return teleport;
  m_extraData->SetTeleport(std::make_unique<TeleportData>());
  TeleportData* teleport = m_extraData->GetTeleport();
  if (teleport != nullptr && teleport->GetMarker() != nullptr) teleport->GetMarker()->GetExtraDataList().SetOwner(this);
  return teleport;
}

void QRNObjectREFR::RemoveTeleportData() {
  m_extraData->RemoveTeleport();
  // The navmesh in front of the door drops its portal; the door's record of it goes here.
  if (const ExtraNavMeshPortal* portal = m_extraData->GetNavMeshPortal()) {
    // The mesh is found by the ID kept in the portal record, so the record must outlive this call.
    // If the ID names no navmesh, just the record is removed.
    if (auto* navMesh = dynamic_cast<NavMesh*>(QRNForm::LookupByID(portal->m_navMeshID))) navMesh->RemoveDoorPortalForDoor(*this);
    m_extraData->RemoveNavMeshPortal();
  }
}

QRNPoint3 QRNObjectREFR::GetTeleportArrivalPosition() const {
  const QRNObjectREFR* door = GetDestinationDoor();
  const TeleportData* teleport = door != nullptr ? door->GetTeleportData() : nullptr;
  // A zero point is the answer when there is no destination door or it has no teleport data;
  // callers can't tell it from a real position at the origin.
  return teleport != nullptr ? teleport->GetMarkerPosition() : QRNPoint3{};
}

QRNPoint3 QRNObjectREFR::GetTeleportArrivalRotation() const {
  const QRNObjectREFR* door = GetDestinationDoor();
  const TeleportData* teleport = door != nullptr ? door->GetTeleportData() : nullptr;
  return teleport != nullptr ? teleport->GetMarkerRotation() : QRNPoint3{};
}

// ---- multibound, markers, plain accessors ------------------------------------------------

const NiPoint3* QRNObjectREFR::GetMultiBoundHalfExtents() const {
  if (!IsMultiBoundOrRoomMarker(m_baseObject)) return nullptr;
  const MultiBoundMarkerData* data = m_extraData->GetMultiBoundData();
  // The pointer leads into the marker's data record, so it must not be kept after that record is
  // replaced or removed.
  return data != nullptr ? &data->GetHalfExtents() : nullptr;
}

void QRNObjectREFR::SetMultiBoundRef(QRNObjectREFR* marker) {
  if (marker == this) return;
  // A reference of the wrong kind is ignored and the earlier link stays. Null passes both tests
  // and reaches the list as the new value.
  if (marker != nullptr && !IsMultiBoundOrRoomMarker(marker->GetBaseObject())) return;
  m_extraData->SetMultiBoundRef(marker);
}

QRNObjectREFR* QRNObjectREFR::GetMultiBoundRef() const { return m_extraData->GetMultiBoundRef(); }

void QRNObjectREFR::ClearMultiBound() { m_extraData->SetMultiBound(nullptr); }

MapMarkerData* QRNObjectREFR::GetMapMarkerData() const { return m_extraData->GetMapMarker(); }

const char* QRNObjectREFR::GetMapMarkerName() const {
  MapMarkerData* data = m_extraData->GetMapMarker();
  const char* name = data != nullptr ? data->GetFullName().GetFullName() : nullptr;
  // Missing data and a missing name both give an empty string, so the result can be printed
  // without a null test.
  return name != nullptr ? name : "";
}

QRNForm* QRNObjectREFR::GetLocationRefType() const { return m_extraData->GetLocationRefType(); }

void QRNObjectREFR::GetSpawnContainer(QXPointerHandle<QRNObjectREFR>& out) const { m_extraData->GetSpawnContainer(out); }

QRNForm* QRNObjectREFR::GetEmittanceSource() const { return m_extraData->GetEmittanceSource(); }

void QRNObjectREFR::SetEmittanceSource(QRNForm* source) {
  // Only lights and regions are accepted; another form leaves the earlier source in place, while
  // null is passed on to the list.
  if (source != nullptr && source->GetFormTypeByte() != kFormTypeLIGH && source->GetFormTypeByte() != kFormTypeREGN) {
    return;
  }
  m_extraData->SetEmittanceSource(source);
}

QRNObjectREFR* QRNObjectREFR::GetRandomTeleportMarker() const { return m_extraData->GetRandomTeleportMarker(); }

void QRNObjectREFR::SetRandomTeleportMarker(QRNObjectREFR* marker) { m_extraData->SetRandomTeleportMarker(marker); }

QRNForm* QRNObjectREFR::GetEncounterZone() const {
  // The nearest zone wins: the reference's own, then its cell's, then the worldspace's. An
  // interior cell ends the search, since no worldspace is asked for it.
  if (QRNForm* zone = m_extraData->GetEncounterZone()) return zone;
  const QRNObjectCELL* cell = m_parentCell;
  if (cell != nullptr) {
    if (QRNForm* zone = cell->GetEncounterZone()) return zone;
  }
  // An uninitialised cell answers none (its zone is still a form ID); the worldspace's is known.
  const QRNWorldSpace* world = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
  return world != nullptr ? world->GetEncounterZone() : nullptr;
}

void* QRNObjectREFR::GetExtra141Object() const {
  const auto* extra = m_extraData->Find<ExtraObject141>();
  return extra != nullptr ? extra->GetValue() : nullptr;
}

bool QRNObjectREFR::UpdateLightObject() {
  const auto* extra = m_extraData->Find<ExtraLightObject>();
  if (extra == nullptr) return false;
  auto* light = dynamic_cast<QRNObjectLIGH*>(GetBaseObject());
  // True is returned in this case alone: light data is present but the base is no light. Both a
  // reference without light data and one just updated return false.
  if (light == nullptr) return true;
  light->UpdateLightAnimation(extra->GetValue(), this);
  return false;
}

bool QRNObjectREFR::IsNPCFlag4() const {
  const auto* npc = dynamic_cast<const QRNNPC*>(GetBaseObject());
  return npc != nullptr && (npc->GetActorBaseFlags() & 0x4u) != 0;
}

bool QRNObjectREFR::IsParentCellLoaded() const {
  return m_parentCell != nullptr && QRNObjectCELL::IsLoaded(m_parentCell, false);
}
