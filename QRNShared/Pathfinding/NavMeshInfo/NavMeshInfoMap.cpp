/*
 * Owns the navmesh infos and keeps three tables in step: m_infos for ownership and lookup by
 * navmesh ID, m_order for a fixed order of visiting and writing, and m_cellLists for lookup by
 * cell. Load fills the first two; InitItem then drops infos without a usable parent and builds the
 * cell lists, after which added infos are listed at once. Before a save, PreSaveProcess refreshes
 * the infos of altered navmeshes, and SaveData writes the record. Lookups, additions and removals
 * take m_lock, while TakeInfo and the cell list helpers take no lock themselves.
 */
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"

#include <algorithm>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QRNShared/Pathfinding/NavMeshInfo/ClearPrecomputedPathFlag.h"
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamGetSize.h"
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriteToBuffer.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingNumericIDVisitor.h"
#include "QRNShared/Pathfinding/Pathing/PathingStreamMasterFileRead.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

constexpr uint32_t kNVER = MakeChunkID("NVER");
constexpr uint32_t kNVMI = MakeChunkID("NVMI");
constexpr uint32_t kNVPP = MakeChunkID("NVPP");
// The memory context of the navmesh info map.
constexpr int kMapMemoryContext = 73;

// The unchecked cast relies on every navmesh linked to an info being a NavMesh.
NavMesh* NavMeshOf(const QXNavmeshInfo& info) { return static_cast<NavMesh*>(info.m_navmesh); }

// The content of a newly read info goes into the one already filed for its
// navmesh, which keeps its link to the navmesh form.
void MoveContent(QXNavmeshInfo& from, QXNavmeshInfo& to) {
  // The target's m_modified mark is left alone as well, and its address does not change, so
  // pointers to it stay good.
  to.m_navmeshID = from.m_navmeshID;
  to.m_parentCell = from.m_parentCell;
  to.m_flags = from.m_flags;
  to.m_centre = from.m_centre;
  to.m_adjacent = std::move(from.m_adjacent);
  to.m_adjacencyCount = from.m_adjacencyCount;
  to.m_standardAdjacencyCount = from.m_standardAdjacencyCount;
  to.m_doors = std::move(from.m_doors);
  to.m_doorCount = from.m_doorCount;
  to.m_preferredFraction = from.m_preferredFraction;
  to.m_bounds = std::move(from.m_bounds);
  from.m_adjacencyCount = 0;
  from.m_doorCount = 0;
}

}  // namespace

NavMeshInfoMap::NavMeshInfoMap() { SetFormType(kFormTypeNAVI); }

NavMeshInfoMap::~NavMeshInfoMap() { Clear(); }

NavMeshInfoMap* NavMeshInfoMap::Get() { return QRN::GetNavMeshInfoMap(); }

NavMeshInfoMap* NavMeshInfoMap::GetIfExists() { return QRN::GetNavMeshInfoMapIfExists(); }

// ---- Tables ---------------------------------------------------------------------------------

QXNavmeshInfo* NavMeshInfoMap::GetNavmeshInfo(uint32_t navmeshID) const {
  // The lock covers the lookup only. The pointer returned is still owned by the map and is good
  // until the info is removed.
  QXReadLockHold lock(m_lock);
  const auto found = m_infos.find(navmeshID);
  return found != m_infos.end() ? found->second.get() : nullptr;
}

bool NavMeshInfoMap::FindNavmeshInfo(uint32_t navmeshID, QXNavmeshInfo*& out) const {
  out = GetNavmeshInfo(navmeshID);
  return out != nullptr;
}

QXNavmeshInfo* NavMeshInfoMap::GetNavmeshInfoByFileID(uint32_t fileID) const {
  uint32_t resolved = fileID;
  // The table is filed under resolved IDs, so the ID is first resolved against the map's last
  // file.
  ResolveFormIDLoadOrder(resolved, GetLastFile());
  return GetNavmeshInfo(resolved);
}

void NavMeshInfoMap::GetAllNavmeshInfos(QXTArray<QXNavmeshInfo*>& out) const {
  QXReadLockHold lock(m_lock);
  out.Clear(false);
  // Relies on m_order and m_infos naming the same IDs; at() throws for an ID found in m_order
  // alone.
  for (uint32_t id : m_order) out.Add(m_infos.at(id).get());
}

bool NavMeshInfoMap::VisitNavmeshInfos(IInfoVisitor& visitor) const {
  // Taken under the lock, visited without it: the visitor looks infos up itself.
  std::vector<std::pair<uint32_t, QXNavmeshInfo*>> entries;
  {
    QXReadLockHold lock(m_lock);
    entries.reserve(m_order.size());
    for (uint32_t id : m_order) entries.emplace_back(id, m_infos.at(id).get());
  }
  // The entries are bare pointers, so a visitor may change infos but must not destroy those still
  // to come.
  for (const auto& [id, info] : entries) {
    if (info == nullptr) {
      QX_REPORT("NULL info in map");
      continue;
    }
    if (info->m_navmeshID != id) QX_REPORT("Map ID / Navmesh Info ID mismatch");
    if (!visitor.Visit(*info)) return false;
  }
  return true;
}

// Finds the links in the reverse direction: the infos whose own adjacency names this one. Results
// are added to out without clearing it, and the info itself is left out.
void NavMeshInfoMap::GetNavmeshInfosAdjacentTo(const QXNavmeshInfo& info, QXTArray<QXNavmeshInfo*>& out) const {
  const auto namesInfo = [&info](const QXNavmeshInfo* other) {
    if (other == nullptr || other == &info) return false;
    for (uint32_t i = 0; i < other->m_adjacencyCount; ++i) {
      if (other->m_adjacent[i] == info.m_navmeshID) return true;
    }
    return false;
  };
  QXReadLockHold lock(m_lock);
  // Until the cell lists exist, every info has to be searched.
  if (!m_cellListsBuilt) {
    for (uint32_t id : m_order) {
      QXNavmeshInfo* other = m_infos.at(id).get();
      if (namesInfo(other)) out.AddUnique(other);
    }
    return;
  }
  uint64_t key = 0;
  if (!GetCellKey(info, key)) return;
  const uint32_t worldSpace = uint32_t(key >> 32);
  for (const auto& [listKey, list] : m_cellLists) {
    // An exterior info is searched for in all lists of its worldspace, since a neighbour may lie
    // in another grid cell. An interior key has 0 in its upper half and must match whole, so only
    // the info's own cell is searched.
    if (worldSpace == 0 ? listKey != key : uint32_t(listKey >> 32) != worldSpace) continue;
    for (QXNavmeshInfo* other : list) {
      if (namesInfo(other)) out.AddUnique(other);
    }
  }
}

uint32_t NavMeshInfoMap::GetInfoCount() const {
  QXReadLockHold lock(m_lock);
  return uint32_t(m_order.size());
}

bool NavMeshInfoMap::GetCellKey(const QXNavmeshInfo& info, uint64_t& key) {
  return GetCellKey(info.m_parentCell.Get(), key);
}

// Packs the cell into one number: worldspace ID in the upper 32 bits, packed grid coordinates in
// the lower. Worldspace 0x50 gives keys from 0x5000000000 on, while interior cell 0x1234 gives
// just 0x1234. False when the cell is null or not a PathingCell.
bool NavMeshInfoMap::GetCellKey(const QXPathingCell* pathingCell, uint64_t& key) {
  const auto* cell = dynamic_cast<const PathingCell*>(pathingCell);
  if (cell == nullptr) return false;
  if (cell->m_worldSpaceID == 0) {
    key = cell->m_interiorCellID;
  } else {
    key = uint64_t(QRNWorldSpace::PackCoordinates(cell->m_gridX, cell->m_gridY)) |
          (uint64_t(cell->m_worldSpaceID) << 32);
  }
  return true;
}

void NavMeshInfoMap::AddToCellList(QXNavmeshInfo* info) {
  uint64_t key = 0;
  if (!GetCellKey(*info, key)) return;
  QXTArray<QXNavmeshInfo*>& list = m_cellLists[key];
  if (!list.Contains(info)) list.Add(info);
}

// The list is found through the info's present parent cell, so that must still be the cell it was
// listed under.
void NavMeshInfoMap::RemoveFromCellList(QXNavmeshInfo* info) {
  uint64_t key = 0;
  if (!GetCellKey(*info, key)) return;
  const auto found = m_cellLists.find(key);
  if (found == m_cellLists.end()) return;
  const uint32_t index = found->second.IndexOf(info);
  if (index != QXTArray<QXNavmeshInfo*>::kInvalidIndex) found->second.RemoveRange(index, 1);
  // An emptied list is erased, so a list that exists holds at least one info.
  if (found->second.GetSize() == 0) m_cellLists.erase(found);
}

const QXTArray<QXNavmeshInfo*>* NavMeshInfoMap::GetInfosForCell(const QRNObjectCELL* cell) const {
  if (cell == nullptr) return nullptr;
  // Made only to compute the key; the smart pointer releases it on return.
  const QXTSmartPointer<QXPathingCell> pathingCell(PathingCell::ForCell(*cell));
  return GetInfosForPathingCell(*pathingCell);
}

const QXTArray<QXNavmeshInfo*>* NavMeshInfoMap::GetInfosForPathingCell(const QXPathingCell& cell) const {
  uint64_t key = 0;
  if (!GetCellKey(&cell, key)) return nullptr;
  QXReadLockHold lock(m_lock);
  const auto found = m_cellLists.find(key);
  // The pointer leads into m_cellLists and the lock ends here, so it is good only while that list
  // exists. A cell without infos gives null.
  return found != m_cellLists.end() ? &found->second : nullptr;
}

// Takes ownership of the info. One already filed under the same ID is unlinked from its navmesh
// and destroyed.
void NavMeshInfoMap::AddNavmeshInfo(std::unique_ptr<QXNavmeshInfo> info) {
  if (!info) return;
  {
    QXWriteLockHold lock(m_lock);
    // Kept for the cell list, because info is empty once it has moved into the table.
    QXNavmeshInfo* added = info.get();
    std::unique_ptr<QXNavmeshInfo> replaced = TakeInfo(info->m_navmeshID);
    // The link is cut only if the navmesh still points back at this info; it may be linked to
    // another by now.
    if (replaced && replaced->m_navmesh != nullptr && replaced->m_navmesh->GetNavmeshInfo() == replaced.get()) {
      replaced->m_navmesh->SetNavmeshInfo(nullptr);
    }
    m_order.push_back(info->m_navmeshID);
    m_infos[info->m_navmeshID] = std::move(info);
    // Before that, InitItem will list the info together with the loaded ones.
    if (m_cellListsBuilt) AddToCellList(added);
  }
  SetAltered(true);
}

// Takes the info out of all tables and hands it to the caller, null when the ID is not filed.
// Cutting the navmesh's link to it is left to the caller.
std::unique_ptr<QXNavmeshInfo> NavMeshInfoMap::TakeInfo(uint32_t navmeshID) {
  const auto found = m_infos.find(navmeshID);
  if (found == m_infos.end()) return nullptr;
  std::unique_ptr<QXNavmeshInfo> info = std::move(found->second);
  m_infos.erase(found);
  // Lists that hold infos by address (the editor's pending list) let it go.
  NavMeshEditorHooks::ForgetInfo(info.get());
  // Precomputed paths name infos, so they are all dropped when one goes.
  PrecomputedNavmeshInfoPathMap::Clear();
  m_order.erase(std::find(m_order.begin(), m_order.end(), navmeshID));
  // Tests the lists rather than m_cellListsBuilt, because InitItem calls this after filling them
  // but before setting that flag.
  if (!m_cellLists.empty()) RemoveFromCellList(info.get());
  return info;
}

// The caller becomes the owner. The navmesh's link to the info is not touched here;
// DestroyNavmeshInfo cuts it.
std::unique_ptr<QXNavmeshInfo> NavMeshInfoMap::RemoveNavmeshInfo(uint32_t navmeshID) {
  std::unique_ptr<QXNavmeshInfo> info;
  {
    QXWriteLockHold lock(m_lock);
    info = TakeInfo(navmeshID);
  }
  if (info) SetAltered(true);
  return info;
}

void NavMeshInfoMap::DestroyNavmeshInfo(uint32_t navmeshID) {
  std::unique_ptr<QXNavmeshInfo> info = RemoveNavmeshInfo(navmeshID);
  if (info && info->m_navmesh != nullptr && info->m_navmesh->GetNavmeshInfo() == info.get()) {
    info->m_navmesh->SetNavmeshInfo(nullptr);
  }
}

// Differs from DestroyNavmeshInfo in when the map becomes altered: only if the info has a navmesh
// whose first file has state flag 0 set.
void NavMeshInfoMap::DeleteNavmeshInfo(uint32_t navmeshID) {
  std::unique_ptr<QXNavmeshInfo> info;
  {
    QXWriteLockHold lock(m_lock);
    info = TakeInfo(navmeshID);
  }
  if (!info) return;
  NavMesh* navMesh = NavMeshOf(*info);
  if (navMesh != nullptr && navMesh->GetNavmeshInfo() == info.get()) navMesh->SetNavmeshInfo(nullptr);
  const QRNFile* first = navMesh != nullptr ? navMesh->GetFile(0) : nullptr;
  if (first != nullptr && first->GetStateFlag0()) SetAltered(true);
}

void NavMeshInfoMap::Clear() {
  NavMeshEditorHooks::ForgetInfo(nullptr);
  {
    QXWriteLockHold lock(m_lock);
    // The links have to go first, as m_infos.clear() destroys the infos they point to.
    for (auto& [id, info] : m_infos) {
      if (info->m_navmesh != nullptr && info->m_navmesh->GetNavmeshInfo() == info.get()) {
        info->m_navmesh->SetNavmeshInfo(nullptr);
      }
    }
    PrecomputedNavmeshInfoPathMap::Clear();
    m_infos.clear();
    m_order.clear();
    m_cellLists.clear();
  }
}

void NavMeshInfoMap::ClearPrecomputedPathFlags() {
  ClearPrecomputedPathFlag visitor(*this);
  VisitNavmeshInfos(visitor);
}

bool NavMeshInfoMap::HasAlteredNavMesh() const {
  const QRNFormList* altered = QRNForm::GetAlteredForms();
  if (altered == nullptr) return false;
  for (const QRNForm* form : *altered) {
    if (form == nullptr || form->GetFormTypeByte() != kFormTypeNAVM) continue;
    const auto* navMesh = dynamic_cast<const NavMesh*>(form);
    // An altered navmesh that still has its kept payload does not count.
    if (navMesh != nullptr && !navMesh->HasKeptPayload()) return true;
  }
  return false;
}

// True when no altered navmesh lies outside the list. A null list therefore passes only when no
// navmesh is altered.
bool NavMeshInfoMap::AreAllAlteredNavMeshesIn(const QRNFormList* list) const {
  const QRNFormList* altered = QRNForm::GetAlteredForms();
  if (altered == nullptr) return true;
  for (QRNForm* form : *altered) {
    if (form == nullptr || form->GetFormTypeByte() != kFormTypeNAVM) continue;
    if (list == nullptr || !list->Contains(form)) return false;
  }
  return true;
}

void NavMeshInfoMap::ClearAlteredIfUnchanged() {
  if (!IsAltered() || HasAlteredNavMesh()) return;
  {
    QXReadLockHold lock(m_lock);
    for (const auto& [id, info] : m_infos) {
      if (info->m_modified) return;
    }
  }
  // Called after the read hold has ended, because SetAltered(false) takes the same lock for
  // writing.
  SetAltered(false);
}

// Marking an info marks the map too, but taking the mark off one info leaves the map altered.
void NavMeshInfoMap::SetNavMeshInfoModified(QXNavmeshInfo& info, bool modified) {
  info.m_modified = modified;
  if (modified) SetAltered(true);
}

// Clearing the map's mark also clears the mark of every info. That takes the write lock, so a
// caller clearing it must not hold m_lock.
void NavMeshInfoMap::SetAltered(bool altered) {
  QRNForm::SetAltered(altered);
  if (altered) return;
  QXWriteLockHold lock(m_lock);
  for (auto& [id, info] : m_infos) info->m_modified = false;
}

void NavMeshInfoMap::FixupNumericIDs(QXPathingNumericIDVisitor& visitor) {
  // Renamed infos wait here until all old keys are gone. If 1 becomes 2 and 2 becomes 1, filing
  // the first straight under 2 would overwrite the second before it was handled.
  std::vector<std::pair<uint32_t, std::unique_ptr<QXNavmeshInfo>>> moved;
  for (size_t index = 0; index < m_order.size(); ++index) {
    const uint32_t key = m_order[index];
    QXNavmeshInfo& info = *m_infos.at(key);
    if (key == 0) QX_REPORT("NavMeshInfoMap::FixupNumericIDs() - There is an info with ID 0 in the map...");
    info.VisitNumericIDs(visitor);
    uint32_t newKey = key;
    visitor.Visit(newKey);
    if (newKey == key) continue;
    moved.emplace_back(newKey, std::move(m_infos.at(key)));
    m_infos.erase(key);
    // Replaced in place, so the order of the infos does not change.
    m_order[index] = newKey;
  }
  for (auto& [key, info] : moved) {
    if (info->m_navmeshID != key) {
      QX_REPORT("NavMeshInfoMap::FixupNumericIDs() - Fixing navmesh info didn't change it's internal navmesh id");
    }
    // Only the owning pointer moves; the info keeps its address, so the entries of the cell lists
    // stay good.
    m_infos[key] = std::move(info);
  }
  // The cell lists: word 1 (the worldspace) is visited; word 0 is not.
  std::map<uint64_t, QXTArray<QXNavmeshInfo*>> lists;
  for (auto& [key, list] : m_cellLists) {
    uint32_t worldSpace = uint32_t(key >> 32);
    if (worldSpace != 0) visitor.Visit(worldSpace);
    // The lower half is carried over unchanged: a key of worldspace 0x50 that is renumbered to
    // 0x60 keeps its grid coordinates.
    lists[(uint64_t(worldSpace) << 32) | (key & 0xFFFFFFFFu)] = list;
  }
  m_cellLists = std::move(lists);
}

void NavMeshInfoMap::RemapFormIDs(const FormIDRemapTable& table) {
  PathingNumericIDVisitor visitor(table);
  FixupNumericIDs(visitor);
}

// ---- Record -----------------------------------------------------------------------------------

bool NavMeshInfoMap::Load(QRNFile* file) {
  MemoryContextTracker scope(kMapMemoryContext, true, __FILE__, __LINE__);
  if (file == nullptr || file->GetFormType() != kFormTypeNAVI) return false;
  const uint32_t previousID = GetFormID();
  ReadRecordHeader(file);
  // An earlier ID of 0 means that no header has been read yet, so the first load never warns.
  if (previousID != 0 && previousID != GetFormID()) {
    ReportWarning(WarningCategory::MasterFile, "Potentially duplicate Navmesh map (%08x) encountered in file %s.",
                  GetFormID(), file->GetFileName());
  }
  // A chunk type of 0 ends the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kVMAD:
        LoadScriptData(file);
        break;
      case kEDID:
        LoadEditorIDChunk(file);
        break;
      case kOBND:
        LoadObjectBounds(file);
        break;
      case kNVPP: {
        // The infos it names were read first. A damaged one leaves no paths
        // (reported): they are derived data that the next save rebuilds.
        PathingStreamMasterFileRead reader(file);
        PrecomputedNavmeshInfoPathMap::Load(reader);
        break;
      }
      case kNVMI: {
        auto info = std::make_unique<QXNavmeshInfo>();
        PathingStreamMasterFileRead reader(file);
        // A refused info is dropped: its navmesh makes a new one as it loads.
        if (!info->Load(reader)) break;
        const auto existing = m_infos.find(info->m_navmeshID);
        if (existing != m_infos.end()) {
          // An info read again overwrites the filed one in place, which keeps its address and its
          // position in m_order.
          MoveContent(*info, *existing->second);
        } else {
          // The cell lists are not touched here; InitItem builds them from m_order.
          m_order.push_back(info->m_navmeshID);
          m_infos[info->m_navmeshID] = std::move(info);
        }
        break;
      }
      default:
        // NVER's value is not used; anything else is skipped.
        break;
    }
  }
  return true;
}

void NavMeshInfoMap::InitItem() {
  // The lists are built once, so a repeated call does nothing.
  if (m_cellListsBuilt) return;
  // Gathered first and taken out after the loop, because TakeInfo erases from m_order, which the
  // loop is walking.
  std::vector<uint32_t> dropped;
  const QRNObjectCELL* generationCell = NavMesh::GetNavMeshGenCell(false);
  for (uint32_t id : m_order) {
    QXNavmeshInfo& info = *m_infos.at(id);
    if (NavMeshSettings::IsOn(NavMeshSettings::FixNavmeshInfosOnLoad())) RemoveDuplicateConnections(info);
    const auto* cell = dynamic_cast<const PathingCell*>(info.m_parentCell.Get());
    const QRNForm* space = cell != nullptr ? cell->GetSpaceForm() : nullptr;
    if (space == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "导航网格信息 %08x 没有父级空间.已忽略.", info.m_navmeshID);
      dropped.push_back(id);
    } else if (generationCell != nullptr && space == generationCell) {
      dropped.push_back(id);
    } else {
      AddToCellList(&info);
    }
  }
  for (uint32_t id : dropped) {
    std::unique_ptr<QXNavmeshInfo> info = TakeInfo(id);
    if (info->m_navmesh != nullptr && info->m_navmesh->GetNavmeshInfo() == info.get()) {
      info->m_navmesh->SetNavmeshInfo(nullptr);
    }
  }
  m_cellListsBuilt = true;
  if (NavMeshSettings::IsOn(NavMeshSettings::GlobalNavMeshCheck())) {
    CheckNavmeshInfos();
  } else {
    ValidateNavmeshBounds();
  }
  SetInitialized(true);
}

bool NavMeshInfoMap::PreSaveProcess() {
  // Each path returns true, so this step does not stop a save.
  if (!IsAltered() || NavMeshEditorHooks::IsGenerationRunning()) return true;
  bool modified = false;
  {
    QXReadLockHold lock(m_lock);
    for (const auto& [id, info] : m_infos) modified = modified || info->m_modified;
  }
  // The map is marked, but neither a navmesh nor an info is behind it, so the mark is taken off
  // and the costly steps are skipped.
  if (!HasAlteredNavMesh() && !modified) {
    SetAltered(false);
    return true;
  }
  QXTArray<QXNavmeshInfo*> infos;
  GetAllNavmeshInfos(infos);
  NavMeshProgress& progress = NavMeshProgress::Get();
  progress.SetStep("Updating Navmesh Infos");
  for (QXNavmeshInfo* info : infos) {
    NavMesh* navMesh = NavMeshOf(*info);
    // Only infos with a live, altered navmesh are brought up to date; the others keep what they
    // have.
    if (navMesh == nullptr || !navMesh->IsAltered() || navMesh->IsDeleted()) continue;
    progress.ShowDots();
    navMesh->EnsureNavMeshInfo();
  }
  CheckNavmeshInfos();
  progress.SetStep("Precomputing Road paths");
  // Comes last, so that the paths are computed from infos already refreshed and checked.
  Precompute();
  return true;
}

// The tests go from the widest to the narrowest. A byte-swapped save writes all infos; otherwise a
// modified info, one without a linked navmesh, or one in a cell listed in recomputed is written
// whatever the navmesh's own state.
bool NavMeshInfoMap::IsInfoWritten(const QXNavmeshInfo& info, const QXTArray<const QRNObjectCELL*>& recomputed) const {
  if (IsByteSwappedSave() || info.m_modified) return true;
  const NavMesh* navMesh = NavMeshOf(info);
  if (navMesh == nullptr) return true;
  const auto* cell = dynamic_cast<const PathingCell*>(info.m_parentCell.Get());
  if (cell != nullptr && recomputed.Contains(cell->GetCell())) return true;
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  // With a check-in master file, the navmesh's file decides and its altered mark is not asked.
  if (const QRNFile* master = services != nullptr ? services->GetCheckInMasterFile() : nullptr) {
    return navMesh->GetFile(-1) == master;
  }
  return navMesh->IsAltered();
}

// Runs write twice, first to count the bytes and then to fill a buffer of exactly that size, so
// write must produce the same output both times. Its second argument is true only in the second
// run, which lets it report a problem once. If either run returns false, the chunk is left out.
template <typename Write>
void NavMeshInfoMap::AddStreamedChunk(uint32_t code, const Write& write) {
  MasterFilePathingStreamGetSize counter;
  if (!write(counter, false)) return;
  std::vector<uint8_t> bytes(counter.GetSize(), 0);
  MasterFilePathingStreamWriteToBuffer writer(bytes.data(), uint32_t(bytes.size()), IsByteSwappedSave());
  if (write(writer, true)) AddChunk(code, bytes.data(), uint32_t(bytes.size()));
}

void NavMeshInfoMap::SaveData() {
  MemoryContextTracker scope(kMapMemoryContext, true, __FILE__, __LINE__);
  // Cells with several infos that lack bounds get them now.
  QXTArray<const QRNObjectCELL*> recomputed;
  // The list is kept to the end, because IsInfoWritten uses it to write the infos of these cells
  // even if nothing else changed.
  CollectCellsNeedingBounds(recomputed);
  // The bounds are computed before the record is begun, so the infos written below already carry
  // them.
  if (!NavMeshEditorHooks::IsGenerationRunning() && recomputed.GetSize() != 0) {
    if (NavMeshSettings::IsOn(NavMeshSettings::UseTaskletsToRecomputeBounds())) {
      RecomputeBoundsWithTasklets(recomputed);
    } else {
      NavMeshProgress& progress = NavMeshProgress::Get();
      progress.SetStep("Computing Bounds for Navmeshes");
      for (uint32_t index = 0; index < recomputed.GetSize(); ++index) {
        RecomputeBoundsForCell(recomputed[index]);
        // With 4 cells this shows 25, 50, 75 and 100 percent.
        progress.ShowPercent(100.0f * float(index + 1) / float(recomputed.GetSize()));
      }
      progress.SetStep("Computing Bounds for Navmeshes Complete");
    }
  }
  BeginRecord();
  AddUInt32Chunk(kNVER, kVersion, false);
  QXTArray<QXNavmeshInfo*> infos;
  GetAllNavmeshInfos(infos);
  // Infos are written in the order of m_order, so an unchanged set is saved in the same sequence
  // each time.
  for (const QXNavmeshInfo* info : infos) {
    if (!IsInfoWritten(*info, recomputed)) continue;
    AddStreamedChunk(kNVMI, [info](QXPathingStreamWrite& stream, bool) { return info->Save(stream); });
  }
  // The road paths after the infos they name.
  AddStreamedChunk(kNVPP,
                   [this](QXPathingStreamWrite& stream, bool report) {
    return PrecomputedNavmeshInfoPathMap::Save(stream, report);
  });
  EndRecord();
}
