#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"

#include <cstdio>

#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t PathingDoor::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingDoor");
  return key;
}

PathingDoor* PathingDoor::CreateForReference(const QRNObjectREFR& reference) {
  return CreateForFormID(reference.GetFormID());
}

PathingDoor* PathingDoor::CreateForFormID(uint32_t formID) {
  auto* door = new PathingDoor;
  door->m_doorID = formID;
  return door;
}

bool PathingDoor::Save(QXPathingStreamWrite& stream) const { return stream.WriteFormRef(m_doorID); }

bool PathingDoor::Load(QXPathingStreamRead& stream) { return stream.ReadFormRef(&m_doorID); }

void PathingDoor::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) { visitor.Visit(m_doorID); }

bool PathingDoor::IsSameDoor(const QXPathingDoor& other) const {
  const auto* door = dynamic_cast<const PathingDoor*>(&other);
  return door != nullptr && door->m_doorID == m_doorID;
}

void PathingDoor::GetDescription(char* buffer, size_t size) const {
  if (size == 0) return;
  const QRNForm* form = QRNForm::LookupByID(m_doorID);
  const char* name = form != nullptr ? form->GetEditorID().c_str() : nullptr;
  std::snprintf(buffer, size, "%s", name != nullptr ? name : "");
}

namespace {

// The location of a door's teleport marker, in the pathing cell of the cell it stands in.
bool MarkerLocation(const QRNObjectREFR* door, QXPathingLocation& out) {
  const TeleportData* teleport = door != nullptr ? door->GetTeleportData() : nullptr;
  const QRNObjectREFR* marker = teleport != nullptr ? teleport->GetMarker() : nullptr;
  if (marker == nullptr || marker->GetParentCell() == nullptr) return false;
  const QRNPoint3& position = marker->GetPosition();
  out = QXPathingLocation(NiPoint3(position.x, position.y, position.z),
                          QXTSmartPointer<QXPathingCell>(PathingCell::ForCell(*marker->GetParentCell())));
  return true;
}

}  // namespace

QRNObjectREFR* PathingDoor::GetDoor() const { return dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(m_doorID)); }

bool PathingDoor::GetThisSideDoorLoc(QXPathingLocation& out) const {
  const QRNObjectREFR* door = GetDoor();
  if (door == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "PathingDoor::GetThisSideDoorLoc() - could not find door form %08x",
                  m_doorID);
    return false;
  }
  return MarkerLocation(door, out);
}

bool PathingDoor::GetOtherSideDoorLoc(QXPathingLocation& out) const {
  const QRNObjectREFR* door = GetDoor();
  const TeleportData* teleport = door != nullptr ? door->GetTeleportData() : nullptr;
  return teleport != nullptr && MarkerLocation(teleport->GetLinkedDoor(), out);
}

bool PathingDoor::GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const {
  const QRNObjectREFR* door = GetDoor();
  const TeleportData* teleport = door != nullptr ? door->GetTeleportData() : nullptr;
  const QRNObjectREFR* linked = teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
  if (linked == nullptr) return false;
  auto* other = new PathingDoor;
  other->m_doorID = linked->GetFormID();
  out = other;
  return true;
}
