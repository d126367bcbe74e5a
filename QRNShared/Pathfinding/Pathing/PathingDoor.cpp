/*
 * Answers a path search's questions about one teleport door that is known only by its form ID.
 * Queries about the door's state or place call GetDoor, which looks the form up afresh, and those
 * about the far side go on to the linked door in its teleport data. Only the two arrival locations
 * are kept; a flag inside each location marks it as not yet worked out. GetCachedLocation fills
 * them and Load empties them, both under the one spin lock.
 */
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <cstdio>

#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

// A location not yet worked out.
QXPathingLocation Uncomputed() {
  QXPathingLocation location;
  location.m_flags |= QXPathingLocation::kNoFixedPlace;
  return location;
}

// The flag is the only sign of an empty cache, so a location that carries it is worked out again
// on the next request.
bool IsComputed(const QXPathingLocation& location) {
  return (location.m_flags & QXPathingLocation::kNoFixedPlace) == 0;
}

// Where one arrives through the door's link: the marker in the linked
// door's teleport data (zero without one), in the door's own cell.
QXPathingLocation ArrivalLocation(const QRNObjectREFR& door) {
  const QRNPoint3 marker = door.GetTeleportArrivalPosition();
  return Pathing::MakeLocation(NiPoint3(marker.x, marker.y, marker.z), door.GetParentCell(), door.GetWorldSpace());
}

// Null covers both a door without teleport data and teleport data that names no door, so callers
// have one pointer to test.
const QRNObjectREFR* LinkedDoor(const QRNObjectREFR& door) {
  const TeleportData* teleport = door.GetTeleportData();
  return teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
}

}  // namespace

uint32_t PathingDoor::GetClassTypeKey() { return CalculatePathingTypeKey("PathingDoor"); }

PathingDoor* PathingDoor::CreateForReference(const QRNObjectREFR& reference) {
  return CreateForFormID(reference.GetFormID());
}

// The ID is not checked here; a wrong one shows up later, when GetDoor returns null. The new door
// is returned as a raw pointer that nothing here holds, so the caller has to take it over, as
// GetOtherSideDoor does with a smart pointer.
PathingDoor* PathingDoor::CreateForFormID(uint32_t formID) {
  auto* door = new PathingDoor;
  door->m_doorID = formID;
  return door;
}

// Both locations must start with the flag set, or IsComputed would take the blank ones as results.
PathingDoor::PathingDoor() : m_thisSide(Uncomputed()), m_otherSide(Uncomputed()) {}

// Only the ID is written; the locations can be worked out again from it.
bool PathingDoor::Save(QXPathingStreamWrite& stream) const { return stream.WriteFormRef(m_doorID); }

bool PathingDoor::Load(QXPathingStreamRead& stream) {
  const bool read = stream.ReadFormRef(&m_doorID);
  // The kept locations belong to the ID held before the read, so they are dropped even when the
  // read fails. One guard covers both resets, so no other thread sees one side reset and the other
  // still old.
  QXSpinLockGuard guard(&m_cacheLock);
  m_thisSide = Uncomputed();
  m_otherSide = Uncomputed();
  return read;
}

// The ID is passed by reference, so a visitor such as PathingNumericIDVisitor can replace it in
// place.
void PathingDoor::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) { visitor.Visit(m_doorID); }

// The type key is compared first because the cast is valid only for a PathingDoor. Separate
// objects with the same form ID count as the same door.
bool PathingDoor::IsSameDoor(const QXPathingDoor& other) const {
  return other.GetTypeKey() == GetClassTypeKey() && static_cast<const PathingDoor&>(other).m_doorID == m_doorID;
}

void PathingDoor::GetDescription(char* buffer, size_t size) const {
  if (size == 0) return;
  const QRNObjectREFR* door = GetDoor();
  if (door == nullptr) {
    std::snprintf(buffer, size, "<Unknown Door>");
    return;
  }
  // An editor ID of GateDoor with form ID 0x1a2b gives "GateDoor(00001a2b)". Longer text is cut to
  // fit size, terminator included.
  std::snprintf(buffer, size, "%s(%08x)", door->GetEditorID().c_str(), door->GetFormID());
}

// No pointer is kept between calls. The form type is tested before the cast, since the ID may name
// a form of another kind.
QRNObjectREFR* PathingDoor::GetDoor() const {
  QRNForm* form = Pathing::LookupForm(m_doorID);
  return form != nullptr && form->GetFormType() == kFormTypeREFR ? static_cast<QRNObjectREFR*>(form) : nullptr;
}

// Since a missing door answers true to all four state queries, a caller must not read a true
// IsOpen as proof that IsClosed is false.
bool PathingDoor::IsOpen() const {
  QRNObjectREFR* door = GetDoor();
  return door == nullptr || VLTOpenCloseForm::GetOpenState(door) == VLTOpenCloseForm::kOpen;
}

bool PathingDoor::IsClosed() const {
  QRNObjectREFR* door = GetDoor();
  return door == nullptr || VLTOpenCloseForm::GetOpenState(door) == VLTOpenCloseForm::kClosed;
}

bool PathingDoor::IsOpening() const {
  QRNObjectREFR* door = GetDoor();
  return door == nullptr || VLTOpenCloseForm::GetOpenState(door) == VLTOpenCloseForm::kOpening;
}

bool PathingDoor::IsClosing() const {
  QRNObjectREFR* door = GetDoor();
  return door == nullptr || VLTOpenCloseForm::GetOpenState(door) == VLTOpenCloseForm::kClosing;
}

// Looks in the cache under the lock, releases it, runs make, then locks again to store. Running
// make unlocked keeps form lookups and warnings from holding up threads that spin on the same
// lock. A failure stores nothing, so the next call tries, and warns, again.
template <class Make>
bool PathingDoor::GetCachedLocation(QXPathingLocation& cache, QXPathingLocation& out, Make make) const {
  {
    QXSpinLockGuard guard(&m_cacheLock);
    if (IsComputed(cache)) {
      out = cache;
      return true;
    }
  }
  QXPathingLocation made;
  const bool found = make(made);
  QXSpinLockGuard guard(&m_cacheLock);
  // Another thread may have filled the cache while make ran. The first result stays, and out is
  // copied from the cache so that both callers get the same location.
  if (found && !IsComputed(cache)) cache = made;
  out = cache;
  return found;
}

bool PathingDoor::GetThisSideDoorLoc(QXPathingLocation& out) const {
  return GetCachedLocation(m_thisSide, out, [this](QXPathingLocation& made) {
    const QRNObjectREFR* door = GetDoor();
    if (door == nullptr) {
      ReportWarning(WarningCategory::Pathfinding,
                    "PathingDoor::GetThisSideDoorLoc() - could not find door form %08x", m_doorID);
      return false;
    }
    made = ArrivalLocation(*door);
    return true;
  });
}

bool PathingDoor::GetOtherSideDoorLoc(QXPathingLocation& out) const {
  return GetCachedLocation(m_otherSide, out, [this](QXPathingLocation& made) {
    const QRNObjectREFR* door = GetDoor();
    if (door == nullptr) {
      ReportWarning(WarningCategory::Pathfinding,
                    "PathingDoor::GetOtherSideDoorLoc() - could not find door form %08x", m_doorID);
      return false;
    }
    const QRNObjectREFR* linked = LinkedDoor(*door);
    if (linked == nullptr) {
      ReportWarning(WarningCategory::Pathfinding,
                    "PathingDoor::GetOtherSideDoorLoc() - could not find matching teleport door to door %08x",
                    m_doorID);
      return false;
    }
    // The linked door is passed instead of this one, so the marker, cell and worldspace all belong
    // to the far side.
    made = ArrivalLocation(*linked);
    return true;
  });
}

// Unlike the location getters, the heading getters leave out untouched when they fail. They use no
// cache and so take no lock.
bool PathingDoor::GetThisSideHeading(float& out) const {
  const QRNObjectREFR* door = GetDoor();
  if (door == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "PathingDoor::GetThisSideHeading() - could not find door form %08x",
                  m_doorID);
    return false;
  }
  out = door->GetTeleportArrivalRotation().z;
  return true;
}

bool PathingDoor::GetOtherSideHeading(float& out) const {
  const QRNObjectREFR* door = GetDoor();
  if (door == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "PathingDoor::GetOtherSideHeading() - could not find door form %08x",
                  m_doorID);
    return false;
  }
  const QRNObjectREFR* linked = LinkedDoor(*door);
  if (linked == nullptr) {
    ReportWarning(WarningCategory::Pathfinding,
                  "PathingDoor::GetOtherSideHeading() - could not find matching teleport door to door %08x", m_doorID);
    return false;
  }
  out = linked->GetTeleportArrivalRotation().z;
  return true;
}

float PathingDoor::GetAutoLoadFadeDistance() const {
  const QRNObjectREFR* door = GetDoor();
  // The base object may be of another form class, in which case the cast gives null. The test
  // below then treats a missing door, a base that is not a door and a door that is not automatic
  // alike.
  const auto* base = door != nullptr ? dynamic_cast<const QRNObjectDOOR*>(door->GetBaseObject()) : nullptr;
  if (base == nullptr || !base->IsAutomatic()) return 0.0f;
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fDistanceFadeActorAutoLoadDoor");
  // The fallback equals the default in the settings table below, 150; change the two together.
  return setting != nullptr ? setting->GetFloat() : kDefaultAutoLoadFadeDistance;
}

// Makes a new object on each call, which IsSameDoor still matches by form ID. Without a linked
// door it returns false without a warning and leaves out as it was.
bool PathingDoor::GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const {
  const QRNObjectREFR* door = GetDoor();
  const QRNObjectREFR* linked = door != nullptr ? LinkedDoor(*door) : nullptr;
  if (linked == nullptr) return false;
  out = QXTSmartPointer<QXPathingDoor>(CreateForFormID(linked->GetFormID()));
  return true;
}

namespace {

// How far from an automatic load door the path search lets actors fade.
constexpr GameSettingTableEntry kPathingDoorGameSettings[] = {
    FloatGameSetting("fDistanceFadeActorAutoLoadDoor", 150.0f),
};
static_assert(IsGameSettingTableSound(kPathingDoorGameSettings));

}  // namespace

// The span points into a table with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> PathingDoorGameSettings() { return kPathingDoorGameSettings; }
