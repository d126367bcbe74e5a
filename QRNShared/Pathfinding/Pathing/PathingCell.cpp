/*
 * Names a game cell by identifiers instead of by pointer: a worldspace ID with a grid square or,
 * when the worldspace ID is 0, an interior cell's ID. Saving, keys and comparisons work on those
 * numbers alone. The state, physics and description queries look the form up again on each call
 * through GetCell, so a form that cannot be found gives null or false, not a stale pointer. KeyOf
 * and FromKey are two ends of one 64-bit key, which lets a cell be found by number before any
 * object is made for it.
 */
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"

#include <cstdio>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

// The identifier when such a form exists, else 0.
uint32_t Validated(uint32_t id) { return id != 0 && QRNForm::LookupByID(id) != nullptr ? id : 0; }

}  // namespace

uint32_t PathingCell::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingCell");
  return key;
}

bool PathingCell::Save(QXPathingStreamWrite& stream) const {
  // The worldspace reference goes first because Load reads it to decide what follows. An interior
  // writes 0 here, then its cell reference.
  if (!stream.WriteFormRef(m_worldSpaceID)) return false;
  if (m_worldSpaceID != 0) return stream.WriteInt32(int32_t(QRNWorldSpace::PackCoordinates(m_gridX, m_gridY)));
  return stream.WriteFormRef(m_interiorCellID);
}

bool PathingCell::Load(QXPathingStreamRead& stream) {
  // Cleared before any read, so an object that is loaded again keeps no grid square or interior
  // from its earlier value.
  m_gridX = 0;
  m_gridY = 0;
  m_interiorCellID = 0;
  if (!stream.ReadFormRef(&m_worldSpaceID)) return false;
  bool ok;
  if (m_worldSpaceID != 0) {
    int32_t packed = 0;
    ok = stream.ReadInt32(&packed);
    // Grid (-2, 3) is packed as 0xFFFE0003: the unsigned shift gives 0xFFFE, which the cast turns
    // back into -2, and the low half gives 3.
    m_gridX = int16_t(uint32_t(packed) >> 16);
    m_gridY = int16_t(uint32_t(packed) & 0xFFFF);
  } else {
    ok = stream.ReadFormRef(&m_interiorCellID);
  }
  // Runs even when the second read failed. A missing worldspace leaves both IDs 0, so IsValid
  // turns false although the grid coordinates stay.
  if (!stream.IsMasterFileStream()) {
    m_worldSpaceID = Validated(m_worldSpaceID);
    m_interiorCellID = Validated(m_interiorCellID);
  }
  return ok;
}

void PathingCell::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) {
  visitor.Visit(m_worldSpaceID != 0 ? m_worldSpaceID : m_interiorCellID);
}

uint64_t PathingCell::KeyOf(const QRNObjectCELL& cell) {
  // An exterior cell without a worldspace is keyed like an interior, by its own form ID under a
  // high word of 0.
  const QRNWorldSpace* world = cell.IsInterior() ? nullptr : cell.GetWorldSpace();
  if (world == nullptr) return MakeKey(0, cell.GetFormID());
  return MakeKey(world->GetFormID(), QRNWorldSpace::PackCoordinates(cell.GetGridX(), cell.GetGridY()));
}

PathingCell* PathingCell::ForCell(const QRNObjectCELL& cell) { return FromKey(KeyOf(cell)); }

// The inverse of KeyOf: key 0x00000020FFFE0003 gives worldspace 0x20 and grid (-2, 3). The new
// object is returned as a bare pointer for the caller to hold.
PathingCell* PathingCell::FromKey(uint64_t key) {
  auto* made = new PathingCell;
  made->m_worldSpaceID = uint32_t(key >> 32);
  const uint32_t cellKey = uint32_t(key);
  if (made->m_worldSpaceID != 0) {
    made->m_gridX = int16_t(cellKey >> 16);
    made->m_gridY = int16_t(cellKey & 0xFFFF);
  } else {
    made->m_interiorCellID = cellKey;
  }
  return made;
}

uint32_t PathingCell::GetCellKey() const {
  return m_worldSpaceID != 0 ? QRNWorldSpace::PackCoordinates(m_gridX, m_gridY) : m_interiorCellID;
}

QRNObjectCELL* PathingCell::GetCell() const {
  if (m_worldSpaceID != 0) {
    // The cast gives null both for a failed lookup and for a form of another kind.
    auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(m_worldSpaceID));
    return world != nullptr ? world->GetCellAt(QRNWorldSpace::PackCoordinates(m_gridX, m_gridY)) : nullptr;
  }
  return m_interiorCellID != 0 ? dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(m_interiorCellID)) : nullptr;
}

QRNForm* PathingCell::GetWorldSpace() const {
  return m_worldSpaceID != 0 ? dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(m_worldSpaceID)) : nullptr;
}

QRNObjectCELL* PathingCell::GetInteriorCell() const { return m_worldSpaceID == 0 ? GetCell() : nullptr; }

QRNForm* PathingCell::GetSpaceForm() const {
  if (m_worldSpaceID != 0) return GetWorldSpace();
  return GetInteriorCell();
}

bool PathingCell::IsCellLoaded(const QRNObjectCELL& cell) {
  const uint8_t state = cell.GetLoadState();
  return state == 4 || state == 6 || state == 7;
}

bool PathingCell::IsLoaded() const {
  const QRNObjectCELL* cell = GetCell();
  return cell != nullptr && IsCellLoaded(*cell);
}

bool PathingCell::IsAttached() const {
  const QRNObjectCELL* cell = GetCell();
  // State 7 is also one that IsCellLoaded accepts, so an attached cell counts as loaded too.
  return cell != nullptr && cell->GetLoadState() == 7;
}

phxWorld* PathingCell::GetPhysicsWorld() const {
  const QRNObjectCELL* cell = GetCell();
  return cell != nullptr ? cell->GetPhysicsWorld() : nullptr;
}

bool PathingCell::IsInSameSpace(const QXPathingCell& other) const {
  const auto* cell = dynamic_cast<const PathingCell*>(&other);
  if (cell == nullptr) return false;
  // Two exterior cells match on the worldspace alone, whatever their grid squares. An exterior and
  // an interior differ here, since one of the two IDs is 0.
  if (m_worldSpaceID != 0 || cell->m_worldSpaceID != 0) return m_worldSpaceID == cell->m_worldSpaceID;
  return m_interiorCellID == cell->m_interiorCellID;
}

void PathingCell::GetDescription(char* buffer, size_t size) const {
  if (size == 0) return;
  const QRNObjectCELL* cell = GetCell();
  if (m_worldSpaceID != 0) {
    const QRNForm* world = QRNForm::LookupByID(m_worldSpaceID);
    const char* worldName = world != nullptr ? world->GetEditorID().c_str() : nullptr;
    if (worldName == nullptr) worldName = "";
    const char* cellName = cell != nullptr ? cell->GetEditorID().c_str() : nullptr;
    // With an editor ID the text reads like "Gate (Valley[-2,3])", without one like
    // "Valley[-2,3]".
    if (cellName != nullptr && cellName[0] != '\0') {
      std::snprintf(buffer, size, "%s (%s[%d,%d])", cellName, worldName, m_gridX, m_gridY);
    } else {
      std::snprintf(buffer, size, "%s[%d,%d]", worldName, m_gridX, m_gridY);
    }
    return;
  }
  const char* name = cell != nullptr ? cell->GetEditorID().c_str() : nullptr;
  if (name != nullptr) {
    std::snprintf(buffer, size, "%s (%08x)", name, m_interiorCellID);
  } else {
    std::snprintf(buffer, size, "(Unknown Cell %08x)", m_interiorCellID);
  }
}
