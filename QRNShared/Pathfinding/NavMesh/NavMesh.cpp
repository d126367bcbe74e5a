/*
 * Ties an engine navmesh to its form: parent cell, version control, duplication, deletion, record
 * order and the check-in of its doors. Connections to other navmeshes are held twice, as portal
 * records in the navmeshes and as adjacency lists in the infos of the shared NavMeshInfoMap, and
 * DisconnectNavMeshInfo works on both. EnsureNavMeshInfo fills the info from the current geometry,
 * while ClearNavMesh and SetDeleted take it out of the map. Changes pass through SetAltered, which
 * may first ask for a check-out and then marks the cell and the map as well.
 */
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"

#include <cstdio>

#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingNumericIDVisitor.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

// Set while SetAltered checks a navmesh out, so the check-out does not come back into it.
thread_local bool t_inSetAltered = false;

// Removes value from a sorted-or-not set; whether it was there.
template <class T>
bool RemoveValue(QXTArray<T>& set, T value) {
  // Taking out the first match is enough for the vertex sets, because SetVertexP and SetVertexN
  // add a value only when it is absent.
  const uint32_t index = set.IndexOf(value);
  if (index == QXTArray<T>::kInvalidIndex) return false;
  set.RemoveRange(index, 1);
  return true;
}

}  // namespace

NavMesh::NavMesh() { SetFormType(kFormTypeNAVM); }

NavMesh::~NavMesh() {
  // The map files infos by form ID. A temporary navmesh leaves the entry under its ID alone, so
  // destroying one does not take away an info filed there.
  if (!IsTemporary()) {
    if (NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists()) map->DeleteNavmeshInfo(GetFormID());
  }
  if (m_navmeshInfo != nullptr && m_navmeshInfo->m_navmesh == this) m_navmeshInfo->m_navmesh = nullptr;
  m_navmeshInfo = nullptr;
}

// ---- Identity -------------------------------------------------------------------------------

QRNObjectCELL* NavMesh::GetNavMeshGenCell(bool create) {
  if (auto* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(kGenerationCellFormID))) return cell;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (!create || handler == nullptr) return nullptr;
  QRNObjectCELL* cell = handler->NewInteriorCell("NavMeshGenCell");
  if (cell == nullptr) return nullptr;
  // The fixed ID is what lets the lookup at the top find this cell on the next call instead of
  // making a second one.
  cell->SetFormID(kGenerationCellFormID, false);
  return cell;
}

QRNObjectCELL* NavMesh::GetParentCell() const {
  // The flag wins over the pathing cell. Although this is a const getter, it passes create as true
  // and so may make the generation cell as a side effect.
  if ((GetFlags() & kFlagGenerationCell) != 0) return GetNavMeshGenCell(true);
  const auto* cell = dynamic_cast<const PathingCell*>(m_pathingCell.Get());
  return cell != nullptr ? cell->GetCell() : nullptr;
}

void NavMesh::SetPathingCellFromCell(const QRNObjectCELL* cell) {
  // A null cell drops the pathing cell, after which GetParentCell gives null unless the generation
  // flag is set.
  m_pathingCell = cell != nullptr ? Pathing::GetPathingCell(*cell) : QXTSmartPointer<QXPathingCell>();
}

void NavMesh::SetFinalized(bool finalized) {
  SetFlags(finalized ? GetFlags() | kFlagFinalized : GetFlags() & ~kFlagFinalized);
}

void NavMesh::SetHidden(bool hidden) {
  m_editorFlags = hidden ? m_editorFlags | kEditorFlagHidden : m_editorFlags & ~kEditorFlagHidden;
}

// ---- Version control and lifetime -------------------------------------------------------------

bool NavMesh::CheckOutNavMesh(bool showFailure) {
  if (TryCheckOut()) return true;
  if (showFailure) {
    // Starts empty so that the text below stays well formed if no name is written. Both messages
    // are cut to the size of text by snprintf.
    char user[260] = "";
    GetCheckOutUserName(user, sizeof(user));
    const QRNObjectCELL* cell = GetParentCell();
    char text[600];
    if (cell != nullptr && cell->GetEditorID().c_str() != nullptr && cell->GetEditorID().c_str()[0] != '\0') {
      std::snprintf(text, sizeof(text), "NavMesh (%08X) in cell %s checked out by %s.", GetFormID(),
                    cell->GetEditorID().c_str(), user);
    } else {
      std::snprintf(text, sizeof(text), "NavMesh (%08X) checked out by %s.", GetFormID(), user);
    }
    ShowMessageBox(text, "Operation failure", MB_OK);
  }
  return false;
}

// Three cases lead to the same end, an info linked both ways and filled from the present geometry:
// the navmesh already has one, the map holds one under its form ID, or a new one is made. Call it
// again after edits that change doors or neighbours, since the result is read from the refilled
// counts.
bool NavMesh::EnsureNavMeshInfo() {
  NavMeshInfoMap* map = NavMeshInfoMap::Get();
  QXNavmeshInfo* info = m_navmeshInfo;
  if (info == nullptr) {
    QXNavmeshInfo* existing = nullptr;
    if (map->FindNavmeshInfo(GetFormID(), existing)) {
      QX_REPORT("Navmesh doesn't have an info, but there is an info with our form ID in the map");
      // The info already filed for this navmesh is taken over rather than
      // filed a second time under the same key, which would lose it.
      info = existing;
      // Its earlier navmesh (another of the same form ID) lets go of it, so
      // that no navmesh keeps an info that is deleted as another's.
      auto* previous = static_cast<NavMesh*>(info->m_navmesh);
      if (previous != nullptr && previous != this && previous->m_navmeshInfo == info) previous->m_navmeshInfo = nullptr;
      info->m_navmesh = this;
      m_navmeshInfo = info;
      map->FillNavMeshInfo(*info, *this);
    } else {
      auto made = std::make_unique<QXNavmeshInfo>();
      made->m_navmesh = this;
      map->FillNavMeshInfo(*made, *this);
      // The raw pointer is taken before the move, because made is empty once the map owns the
      // info.
      info = made.get();
      m_navmeshInfo = info;
      map->AddNavmeshInfo(std::move(made));
    }
  } else {
    map->FillNavMeshInfo(*info, *this);
  }
  return info->m_doorCount > 0 || info->m_adjacencyCount > 0;
}

void NavMesh::DisconnectNavMeshInfo(const QXNavmeshInfo* info, bool kindZeroOnly) {
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (info == nullptr || map == nullptr) return;
  // Neighbours are matched by this ID, not by pointer, so an info whose navmesh is not linked at
  // the moment is still found.
  const uint32_t target = info->m_navmeshID;
  QXTArray<QXNavmeshInfo*> infos;
  map->GetAllNavmeshInfos(infos);
  for (QXNavmeshInfo* other : infos) {
    // Counting down lets RemoveAdjacency take out the current entry without disturbing the lower
    // ones still to be looked at.
    for (uint32_t index = other->m_adjacencyCount; index > 0; --index) {
      if (other->m_adjacent[index - 1] != target) continue;
      NavMesh* neighbour = static_cast<NavMesh*>(other->m_navmesh);
      // The info has no linked navmesh, so the form is looked up by ID. Its type byte is checked
      // before the static cast, which does no check of its own.
      if (neighbour == nullptr) {
        QRNForm* form = Pathing::LookupForm(other->m_navmeshID);
        if (form == nullptr) {
          QX_REPORT("导航网格信息指的是不存在的窗体。");
        } else if (form->GetFormTypeByte() != kFormTypeNAVM) {
          QX_REPORT("导航网格信息是指一个窗体是不是导航网格.");
        } else {
          neighbour = static_cast<NavMesh*>(form);
        }
      }
      if (neighbour != nullptr && neighbour->CheckOutNavMesh(true)) {
        neighbour->SetAltered(true);
        // Also counted down: removing a record can change the positions above it, but those have
        // been examined already. With records 0 to 4 and matches at 1 and 3, record 3 goes first
        // and 1 is still in place.
        for (uint32_t record = neighbour->GetEdgeExtraInfoCount(); record > 0; --record) {
          const QXNavmeshEdgeExtraInfo& portal = neighbour->m_edgeExtraInfos[record - 1];
          if (portal.navmeshID == target && (!kindZeroOnly || portal.type == 0)) {
            neighbour->RemoveEdgeExtraInfo(uint16_t(record - 1));
          }
        }
      }
      other->RemoveAdjacency(uint16_t(index - 1));
    }
  }
}

void NavMesh::ClearNavMesh(bool checkOut, bool notify) {
  if (checkOut && !CheckOutNavMesh(false)) return;
  // Removing portals and infos can drop references to this navmesh. The extra reference keeps it
  // alive until the function returns.
  const QXTSmartPointer<NavMesh> hold(this);
  // The order matters: the disconnect reads the info's ID, so it runs while the info exists, and
  // the door portals are taken off their references before Clear empties the navmesh that lists
  // them.
  DisconnectNavMeshInfo(m_navmeshInfo);
  RemoveAllDoorPortals(checkOut);
  Clear();
  if (m_navmeshInfo != nullptr) {
    NavMeshInfoMap::Get()->DeleteNavmeshInfo(GetFormID());
    // The info is gone from the map, and SetDeleted below hands this pointer to
    // DisconnectNavMeshInfo, which returns at once on null.
    m_navmeshInfo = nullptr;
  }
  SetDeleted(true);
  if (notify) NavMeshEditorHooks::NotifyMainWindow();
}

void NavMesh::RegisterDoorPortals() {
  for (uint32_t i = 0; i < GetDoorCount(); ++i) {
    const QXNavmeshDoorPortal* portal = GetDoor(i);
    QRNObjectREFR* reference = portal != nullptr ? GetPortalDoorReference(*portal) : nullptr;
    // An empty slot or a door that no longer exists is passed over; the other portals are still
    // registered.
    if (reference == nullptr) continue;
    const ExtraNavMeshPortal extra(GetFormID(), portal->triangle);
    reference->GetExtraDataList().AddNavMeshPortal(&extra);
    reference->AddFormUser(this);
  }
}

// ---- Editor sets ------------------------------------------------------------------------------

bool NavMesh::HasGenerationID(uint32_t formID) const {
  // The set counts only while the generation flag is set: without it the answer is false even for
  // an ID in the set, and AddGenerationID adds nothing.
  return (GetFlags() & kFlagGenerationCell) != 0 && m_generationIDs.Contains(formID);
}

void NavMesh::AddGenerationID(uint32_t formID) {
  if ((GetFlags() & kFlagGenerationCell) != 0 && !m_generationIDs.Contains(formID)) m_generationIDs.Add(formID);
}

// The two setters keep the sets disjoint by removing the vertex from the other set first.
// SetVertexP(7) followed by SetVertexN(7) leaves 7 in the N set alone.
void NavMesh::SetVertexP(uint16_t vertex) {
  RemoveValue(m_vertexSetN, vertex);
  if (!m_vertexSetP.Contains(vertex)) m_vertexSetP.Add(vertex);
}

void NavMesh::SetVertexN(uint16_t vertex) {
  RemoveValue(m_vertexSetP, vertex);
  if (!m_vertexSetN.Contains(vertex)) m_vertexSetN.Add(vertex);
}

void NavMesh::RemoveVertexP(uint16_t vertex) { RemoveValue(m_vertexSetP, vertex); }
void NavMesh::RemoveVertexN(uint16_t vertex) { RemoveValue(m_vertexSetN, vertex); }
bool NavMesh::IsVertexP(uint16_t vertex) const { return m_vertexSetP.Contains(vertex); }
bool NavMesh::IsVertexN(uint16_t vertex) const { return m_vertexSetN.Contains(vertex); }

void NavMesh::CopyNavmeshDataTo(NavMesh& target) const {
  if (&target == this) return;
  target.m_pathingCell = m_pathingCell;
  target.m_vertices = m_vertices;
  target.m_triangles = m_triangles;
  target.m_edgeExtraInfos = m_edgeExtraInfos;
  target.m_coverTriangles = m_coverTriangles;
  target.m_grid.CopyFrom(m_grid);
  target.m_obstacles = m_obstacles;
  target.m_closedDoors = m_closedDoors;
  target.m_vertexSetP = m_vertexSetP;
  target.m_vertexSetN = m_vertexSetN;
}

void NavMesh::CloneNavMeshInto(NavMesh& target) const {
  CopyNavmeshDataTo(target);
  // The cut entries are copied only when both navmeshes have a map for them; target is not given
  // one here. The test for target being this navmesh also keeps the loop from writing into the map
  // it walks.
  if (&target == this || m_cutTriangles == nullptr || target.m_cutTriangles == nullptr) return;
  CutTriangleMap::Position position = m_cutTriangles->GetFirstPos();
  while (position != nullptr) {
    uint16_t triangle = 0;
    QXTSmartPointer<QXNavmeshObstacleCutRecord> record;
    // GetNext fills in the current entry and moves position on; position becomes null after the
    // last one, which ends the loop.
    m_cutTriangles->GetNext(position, triangle, record);
    // The smart pointer is stored, so both navmeshes refer to the same cut record and a change to
    // the record is seen through either.
    target.m_cutTriangles->SetAt(triangle, record);
  }
}

void NavMesh::TransformVertices(const NiTransform& transform) {
  for (NiPoint3& vertex : m_vertices) vertex = transform * vertex;
  // The grid is derived from the vertex positions and would still describe the old ones without
  // this.
  BuildGrid();
}

void NavMesh::FormatSummary(char* buffer, uint32_t size) const {
  // With no room even for the terminator, nothing is written.
  if (size == 0) return;
  std::snprintf(buffer, size, "[Nav %08X Tri %i, Vert %i] ", GetFormID(), int(GetTriangleCount()),
                int(GetVertexCount()));
}

// ---- Form operations ------------------------------------------------------------------------

void NavMesh::FreeFormData() {
  Clear();
  m_generationIDs.Clear(true);
  m_vertexSetP.Clear(true);
  m_vertexSetN.Clear(true);
  m_navMeshFlags = 0;
  // HasKeptPayload turns false with this, so later SetAltered calls reach the info map again.
  m_keptPayload.clear();
}

QRNForm* NavMesh::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  auto* copy = dynamic_cast<NavMesh*>(QRNForm::CreateDuplicate(makeEditorID, map));
  if (copy == nullptr) return copy;
  copy->m_pathingCell = m_pathingCell;
  // A copy is connected to no other navmesh.
  copy->m_edgeExtraInfos.Clear(true);
  // Bits 0 to 2 of the flags say that the matching edge link is an index into the extra infos.
  // Those records were just cleared, so each such link becomes a border edge and its bit goes.
  // Flags 0x405 lose the bits of edges 0 and 2 and become 0x400, the door flag being left alone;
  // ordinary links inside the navmesh stay.
  for (uint32_t i = 0; i < copy->GetTriangleCount(); ++i) {
    QXNavmeshTriangle& triangle = copy->m_triangles[i];
    for (uint32_t edge = 0; edge < 3; ++edge) {
      if ((triangle.flags & (1u << edge)) == 0) continue;
      triangle.flags &= ~(1u << edge);
      triangle.edgeLinks[edge] = kNone;
    }
  }
  copy->SetAltered(true);
  return copy;
}

// CreateDuplicate files no info itself. This step finds the copy made from this navmesh through
// the map and gives it one; a navmesh that was not duplicated is not in the map and is left out.
void NavMesh::RemapDuplicateReferences(QRNDuplicateMap* map) {
  QRNForm* found = nullptr;
  if (map == nullptr || !map->Find(this, found)) return;
  if (auto* copy = dynamic_cast<NavMesh*>(found)) copy->EnsureNavMeshInfo();
}

void NavMesh::GetDescription(char* buffer, uint32_t size) const {
  if (size == 0) return;
  char cellText[512] = "";
  if (const QRNObjectCELL* cell = GetParentCell()) cell->GetDescription(cellText, sizeof(cellText));
  std::snprintf(buffer, size, "NavMesh (%08X) with %d Triangles in Cell %s", GetFormID(), int(GetTriangleCount()),
                cellText);
}

// The flag and altered state change only on a real transition, but the disconnect and the removal
// of the info run on every call with true, also for a navmesh already marked deleted.
void NavMesh::SetDeleted(bool deleted) {
  if (deleted != IsDeleted()) {
    QRNForm::SetDeleted(deleted);
    // A navmesh new in this plugin simply disappears on save.
    const QRNFile* first = GetFile(0);
    // Undeleting marks the navmesh altered. Deleting does so only when its first file exists and
    // has state flag 0 set; otherwise the altered mark is cleared.
    SetAltered(!deleted || (first != nullptr && first->GetStateFlag0()));
  }
  if (!deleted) return;
  DisconnectNavMeshInfo(m_navmeshInfo);
  if (NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists()) map->DeleteNavmeshInfo(GetFormID());
}

void NavMesh::SetAltered(bool altered) {
  // A nested call during the check-out finds t_inSetAltered set and skips this block, so it
  // neither asks again nor recurses. The flag is per thread.
  if (QRNVersionControlServices::IsVersionControlOn() && !t_inSetAltered) {
    t_inSetAltered = true;
    // The short-circuit order keeps the check-out, and its message box, for the step from
    // unaltered to altered while another user may hold the form. Clearing the mark or altering
    // again asks nothing. A refusal returns before the form, the cell or the map is touched.
    const bool refused = altered && !IsAltered() && !IsNotCheckedOutByOther() && !CheckOutNavMesh(true);
    t_inSetAltered = false;
    if (refused) return;
  }
  QRNForm::SetAltered(altered);
  // A navmesh kept as read has no info: the map does not change with it.
  NavMeshInfoMap* map = HasKeptPayload() ? nullptr : NavMeshInfoMap::GetIfExists();
  // A temporary navmesh does not mark its cell, though it still reaches the map below. Clearing
  // the mark leaves the cell's own mark as it is.
  if (!IsTemporary()) {
    // The map is not simply cleared, since it is shared by many navmeshes; ClearAlteredIfUnchanged
    // leaves that decision to the map.
    if (!altered) {
      if (map != nullptr) map->ClearAlteredIfUnchanged();
      return;
    }
    if (QRNObjectCELL* cell = GetParentCell()) cell->SetAltered(true);
  }
  if (!altered) {
    if (map != nullptr) map->ClearAlteredIfUnchanged();
  } else if (map != nullptr) {
    map->SetAltered(true);
  }
}

void NavMesh::CopyForm(QRNForm* source) {
  // The component part is copied whatever the source's type; the navmesh part needs a NavMesh
  // other than this one.
  CopyComponent(source);
  auto* other = dynamic_cast<NavMesh*>(source);
  if (other == nullptr || other == this) return;
  // The link to the info is deliberately absent from these copies: an info belongs to one form ID,
  // so this navmesh keeps its own.
  m_pathingCell = other->m_pathingCell;
  m_vertices = other->m_vertices;
  m_triangles = other->m_triangles;
  m_edgeExtraInfos = other->m_edgeExtraInfos;
  m_coverTriangles = other->m_coverTriangles;
  m_grid.CopyFrom(other->m_grid);
  m_doors = other->m_doors;
  m_navMeshFlags = other->m_navMeshFlags;
  m_generationIDs = other->m_generationIDs;
  m_vertexSetP = other->m_vertexSetP;
  m_vertexSetN = other->m_vertexSetN;
  m_keptPayload = other->m_keptPayload;
}

bool NavMesh::IsDifferentForm(QRNForm* other) {
  if (!CompareComponent(other)) return true;
  auto* navMesh = dynamic_cast<NavMesh*>(other);
  if (navMesh == nullptr) return true;
  // Counts only: the arrays' contents are not compared.
  return !(m_pathingCell == navMesh->m_pathingCell) || GetVertexCount() != navMesh->GetVertexCount() ||
         GetTriangleCount() != navMesh->GetTriangleCount() ||
         GetEdgeExtraInfoCount() != navMesh->GetEdgeExtraInfoCount() ||
         m_coverTriangles.GetSize() != navMesh->m_coverTriangles.GetSize() ||
         m_navMeshFlags != navMesh->m_navMeshFlags || m_generationIDs.GetSize() != navMesh->m_generationIDs.GetSize() ||
         m_vertexSetP.GetSize() != navMesh->m_vertexSetP.GetSize() ||
         m_vertexSetN.GetSize() != navMesh->m_vertexSetN.GetSize();
}

bool NavMesh::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  const uint32_t type = groupHeader->GetGroupType();
  // A cell's two children groups are answered here, before the cell is asked. For other groups the
  // navmesh takes its cell's place in the order, and without a cell the plain form rule applies.
  if (type == QRNObjectCELL::kGroupPersistentChildren || type == QRNObjectCELL::kGroupTemporaryChildren) return false;
  const QRNObjectCELL* cell = GetParentCell();
  return cell != nullptr ? cell->PrecedesGroup(groupHeader) : QRNForm::PrecedesGroup(groupHeader);
}

// Inside one cell the kind of record, the form ID or the persistent flag decides. Between
// different cells, or against a form that is not a cell child, the parent cell is compared in the
// navmesh's place, which keeps a cell's children together.
bool NavMesh::FormTypeBelow(const QRNForm* other) const {
  if (other == nullptr) return false;
  const QRNObjectCELL* cell = GetParentCell();
  if (cell == nullptr) return QRNForm::FormTypeBelow(other);
  const uint8_t type = other->GetFormTypeByte();
  if (QRNObjectCELL::IsCellChildFormType(type)) {
    const QRNObjectCELL* otherCell = QRNObjectCELL::GetCellOfChild(other);
    if (otherCell == cell) {
      if (type == kFormTypeLAND) return false;
      // Form IDs give navmeshes of one cell a strict order: 0x30 against 0x20 is true, the reverse
      // is false, and a navmesh against itself is false.
      if (type == kFormTypeNAVM) return GetFormID() > other->GetFormID();
      return (other->GetFlags() & kFlagPersistent) == 0;
    }
    if (otherCell != nullptr) return cell->FormTypeBelow(otherCell);
  }
  return cell->FormTypeBelow(other);
}

bool NavMesh::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool) const {
  return QRNGroupChain::FormIsInGroup(this, groupHeader, anywhere);
}

void NavMesh::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  QRNGroupChain::FillGroupAfter(this, header, parent);
}

void NavMesh::RemapFormIDs(const FormIDRemapTable& table) {
  PathingNumericIDVisitor visitor(table);
  VisitNumericIDs(visitor);
  // The visitor handles the IDs the engine navmesh stores. The generation set belongs to the form
  // class, so it is remapped here, in place through the reference.
  for (uint32_t& id : m_generationIDs) table.Remap(id);
}

bool NavMesh::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (uint32_t i = 0; i < GetDoorCount(); ++i) {
    QRNObjectREFR* door = GetPortalDoorReference(*GetDoor(i));
    // A portal whose door is gone does not hold up the check-in.
    if (door != nullptr && !CanCheckInReference(door, this, list)) return false;
  }
  return true;
}

void NavMesh::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (uint32_t i = 0; i < GetDoorCount(); ++i) {
    QRNObjectREFR* door = GetPortalDoorReference(*GetDoor(i));
    // The condition mirrors the one in CheckFormReferences, so that the doors named are the ones
    // that made it fail; a change to either belongs in both.
    if (door == nullptr || CanCheckInReference(door, this, list)) continue;
    char text[600];
    std::snprintf(text, sizeof(text), "door (%08X) '%s', ", door->GetFormID(), door->GetFormEditorID());
    message.Append(text);
  }
}

bool NavMesh::UndoCheckOut(QRNBitArrayFile* checkOutBits) {
  // The edit selection is dropped before the undo is tried, and stays dropped when the undo is
  // refused.
  NavMeshEditorHooks::ClearEditSelection();
  if (!QRNForm::UndoCheckOut(checkOutBits)) return false;
  if (!IsAltered()) {
    // A navmesh of a version-controlled master stays in it; one new in the plugin leaves the plugin.
    QRNFile* first = GetFile(0);
    AddFile(first != nullptr && first->GetStateFlag0() ? first : nullptr);
  }
  return true;
}

void NavMesh::SetFormDialog(HWND window) {
  QRNForm::SetFormDialog(window);
  // Shown as the flag stands: a box always cleared would clear the flag on OK.
  CheckDlgButton(window, kInitiallyDisabledControl,
                 (GetFlags() & kFlagInitiallyDisabled) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void NavMesh::GetFormDialog(HWND window) {
  QRNForm::GetFormDialog(window);
  // The box is the only source for the flag here, so SetFormDialog must have filled it in first.
  const bool checked = IsDlgButtonChecked(window, kInitiallyDisabledControl) == BST_CHECKED;
  SetFlags(checked ? GetFlags() | kFlagInitiallyDisabled : GetFlags() & ~kFlagInitiallyDisabled);
}

void NavMesh::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  const QRNObjectREFR* reference = deletedForm != nullptr ? deletedForm->AsReferenceConst() : nullptr;
  if (reference == nullptr) return;
  // The portals of the triangle in front of the deleted door go.
  for (uint32_t i = 0; i < GetDoorCount(); ++i) {
    // The stored ID is compared rather than the looked-up reference, so a match does not depend on
    // the deleted door still being found by lookup.
    if (GetPortalDoorID(*GetDoor(i)) != reference->GetFormID()) continue;
    RemoveDoorPortalsOfTriangle(GetDoor(i)->triangle);
    // The removal changes the door array that the loop is indexing, so the walk ends with it
    // instead of going on with a stale index.
    return;
  }
}
