// The navmesh's NAVM record: load, save, the set-up after all files are
// loaded and the preparation before every save.

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamGetSize.h"
#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriteToBuffer.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingStreamMasterFileRead.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

// Reads a navmesh from its record, ties it to its entry in the info map, and prepares and writes
// it back at save time. Load fills the navmesh from the sub-records; a payload it cannot read goes
// as raw bytes into m_keptPayload, which SaveData then writes instead of building one, and for
// which InitItem and PreSaveProcess skip their mesh checks. PreSaveProcess belongs before
// SaveData: it drops stale portal records, splits off disconnected pieces and rebuilds the derived
// data that the payload carries. An autosave skips that work and stores the payload without the
// derived data.
constexpr uint32_t kNVNM = MakeChunkID("NVNM");

// Inserts value at its sorted place unless present (binary search).
template <class T>
void InsertSorted(QXTArray<T>& set, T value) {
  // The set must already be sorted and free of duplicates, and stays so. With {2, 5, 9}, inserting
  // 5 finds it present and changes nothing, while 7 lands at index 2. The place is passed on as an
  // index, so it does not depend on the old storage if the array grows.
  const T* begin = set.GetData();
  const T* end = begin + set.GetSize();
  const T* place = std::lower_bound(begin, end, value);
  if (place != end && *place == value) return;
  set.InsertAt(uint32_t(place - begin), value);
}

// Every value of a sub-record of count x sizeof(T) bytes into the set.
template <class T>
void LoadSet(QRNFile* file, QXTArray<T>& set) {
  // Emptied first, so a second sub-record of the same kind replaces the first rather than merging
  // with it. The values need not be stored in order: each goes through InsertSorted.
  set.Clear(true);
  const uint8_t* data = file->GetChunkPointer();
  // The division drops an incomplete value at the end: 7 bytes of 16-bit values give 3. Without
  // data the count is 0 and the set stays empty.
  const uint32_t count = data != nullptr ? file->GetChunkSize() / uint32_t(sizeof(T)) : 0;
  const bool swap = file->NeedsByteSwap();
  for (uint32_t i = 0; i < count; ++i) {
    if constexpr (sizeof(T) == 4) {
      InsertSorted(set, T(QRNRecordBuffer::GetUInt32(data + 4 * i, swap)));
    } else {
      InsertSorted(set, T(QRNRecordBuffer::GetUInt16(data + 2 * i, swap)));
    }
  }
}

// Whether the payload's cell key (after the version word) is none or a
// pathing cell's: any other key cannot be read.
bool HasKnownCellKey(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  // Version word and key take 4 bytes each, so a payload shorter than 8 bytes has no key to look
  // at and counts as unreadable.
  if (data == nullptr || file->GetChunkSize() < 8) return false;
  const uint32_t key = QRNRecordBuffer::GetUInt32(data + 4, file->NeedsByteSwap());
  return key == 0 || key == PathingCell::GetClassTypeKey();
}

}  // namespace

bool NavMesh::BuildPayload(std::vector<uint8_t>& bytes) const {
  // The same Write runs twice: first into a counter that only yields the size, then into a buffer
  // of exactly that size. Both passes must therefore produce the same bytes, so the navmesh must
  // not change between them.
  MasterFilePathingStreamGetSize counter;
  if (!Write(counter)) return false;
  bytes.assign(counter.GetSize(), 0);
  MasterFilePathingStreamWriteToBuffer writer(bytes.data(), uint32_t(bytes.size()), IsByteSwappedSave());
  // Ending short of the buffer's end means that the two passes disagreed, and counts as a failure
  // just like a failed write.
  return Write(writer) && writer.GetPosition() == bytes.size();
}

void NavMesh::SaveData() {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  BeginRecord();
  // A deleted navmesh gets neither payload nor vertex sets, and its record is left uncompressed.
  if (IsDeleted()) {
    EndRecord();
    return;
  }
  // Kept bytes go out exactly as they were read. Building a payload here would replace them with
  // that of the empty navmesh in memory.
  if (!m_keptPayload.empty()) {
    AddChunk(kNVNM, m_keptPayload.data(), uint32_t(m_keptPayload.size()));
  } else {
    std::vector<uint8_t> payload;
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler != nullptr && handler->IsAutosaving()) {
      // An autosave stores the navmesh without its grid and cover list (both
      // derived); the navmesh in memory keeps them, so finding triangles
      // still works after it.
      auto* self = const_cast<NavMesh*>(this);
      // Both are copied before the members are cleared and put back once the payload is built, so
      // the gap lasts only for the BuildPayload call.
      QXTArray<uint16_t> cover = m_coverTriangles;
      QXNavmeshGrid grid;
      grid.CopyFrom(m_grid);
      self->m_coverTriangles.Clear(false);
      self->m_grid.Clear();
      BuildPayload(payload);
      self->m_coverTriangles = cover;
      self->m_grid.CopyFrom(grid);
    } else {
      BuildPayload(payload);
    }
    AddChunk(kNVNM, payload.data(), uint32_t(payload.size()));
  }
  if (m_generationIDs.GetSize() > 0) {
    AddUInt32ArrayChunk(kONAM, m_generationIDs.GetData(), m_generationIDs.GetSize(), false);
  }
  if (m_vertexSetP.GetSize() > 0) AddUInt16ArrayChunk(kPNAM, m_vertexSetP.GetData(), m_vertexSetP.GetSize(), false);
  if (m_vertexSetN.GetSize() > 0) AddUInt16ArrayChunk(kNNAM, m_vertexSetN.GetData(), m_vertexSetN.GetSize(), false);
  EndRecord();
  // Compression comes after EndRecord, when the record is complete. A record that was loaded
  // uncompressed is written uncompressed again.
  if (!m_storedUncompressed) CompressRecord();
}

bool NavMesh::Load(QRNFile* file) {
  MemoryContextTracker scope(kMemoryContext, true, __FILE__, __LINE__);
  if (file == nullptr || file->GetFormType() != kFormTypeNAVM) return false;
  // Taken before ReadRecordHeader, which can change the form's ID. Zero means the form had no ID
  // yet, so only a form that already had a different one triggers the warning below.
  const uint32_t previousID = GetFormID();
  ReadRecordHeader(file);
  m_storedUncompressed = (file->GetCurrentHeader().m_flags & QRNFile::kRecordFlagCompressed) == 0;
  if (previousID != 0 && previousID != GetFormID()) {
    ReportWarning(WarningCategory::MasterFile, "Potentially duplicate Navmesh (%08x) encountered in file %s.",
                  GetFormID(), file->GetFileName());
  }
  // Chunk type 0 ends the walk. The step to the next chunk sits in the loop header, so the
  // continue for deleted navmeshes still advances.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // A deleted navmesh keeps only its editor ID, which its record is written back with.
    if (IsDeleted()) {
      if (code == kEDID) LoadEditorIDChunk(file);
      continue;
    }
    {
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
        case kONAM:
          LoadSet(file, m_generationIDs);
          break;
        case kPNAM:
          LoadSet(file, m_vertexSetP);
          break;
        case kNNAM:
          LoadSet(file, m_vertexSetN);
          break;
        case kNVNM: {
          // Old contents and old kept bytes go before reading, so that a reload or a second
          // payload in the same record starts from nothing.
          Clear();
          m_keptPayload.clear();
          PathingStreamMasterFileRead reader(file);
          // The key is tested first, so Read is not even tried on a cell type it cannot handle. A
          // Read that fails midway may have filled part of the navmesh, hence the second Clear
          // below.
          if (!HasKnownCellKey(file) || !Read(reader)) {
            // Kept as read and written back unchanged; the navmesh stays empty.
            const uint8_t* data = file->GetChunkPointer();
            if (data != nullptr) m_keptPayload.assign(data, data + file->GetChunkSize());
            Clear();
            ReportWarning(WarningCategory::MasterFile,
                          "NavMesh (%08X) in file %s: its navmesh data could not be read; it is kept as stored.",
                          GetFormID(), file->GetFileName());
          }
          break;
        }
        default:
          QX_REPORT("Attempted to load an editor-only navmesh in-game.");
          break;
      }
    }
  }
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (map == nullptr) {
    QX_REPORT("Loading Navmesh before the NavMeshInfoMap exists. A load order dependency had not been fulfilled.");
    return true;
  }
  // A deleted navmesh must not leave an info behind in the map. The false returned here marks the
  // deletion, not a read error.
  if (IsDeleted()) {
    map->DestroyNavmeshInfo(GetFormID());
    return false;
  }
  // No check-out here: without version control it would mark an orphan
  // navmesh and the info map altered at every load.
  QXNavmeshInfo* info = nullptr;
  // The link runs both ways: the navmesh points to its info and the info back to the navmesh.
  // RemapExternalLinks relies on the back pointer to reach neighbouring navmeshes. A navmesh with
  // a kept payload gets no new info, as it has no triangles to describe.
  if (map->FindNavmeshInfo(GetFormID(), info)) {
    m_navmeshInfo = info;
    info->m_navmesh = this;
  } else if (m_keptPayload.empty()) {
    EnsureNavMeshInfo();
  }
  return true;
}

void NavMesh::CleanVertexSets() {
  const uint32_t vertices = GetVertexCount();
  // Walked from the end, so removing an entry does not shift those still to be visited. A vertex
  // in both sets stays in P only. With 10 vertices, P = {3, 12} and N = {3, 5}: 12 is out of range
  // and goes, 3 leaves N, and the result is P = {3}, N = {5}.
  for (uint32_t i = m_vertexSetP.GetSize(); i > 0; --i) {
    const uint16_t vertex = m_vertexSetP[i - 1];
    if (vertex < vertices) {
      RemoveVertexN(vertex);
    } else {
      m_vertexSetP.RemoveRange(i - 1, 1);
    }
  }
  for (uint32_t i = m_vertexSetN.GetSize(); i > 0; --i) {
    if (m_vertexSetN[i - 1] >= vertices) m_vertexSetN.RemoveRange(i - 1, 1);
  }
}

void NavMesh::InitItem() {
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (map == nullptr) return;
  // Looked up without making it: a generation cell made here would be saved
  // by every save.
  QRNObjectCELL* generationCell = GetNavMeshGenCell(false);
  const bool inGenerationCell = generationCell != nullptr && GetParentCell() == generationCell;
  // The flag is set or cleared afresh from the parent cell, so a value loaded with the record does
  // not outlive a change of cell.
  SetFlags(inGenerationCell ? GetFlags() | kFlagGenerationCell : GetFlags() & ~kFlagGenerationCell);

  QXNavmeshInfo* info = map->GetNavmeshInfo(GetFormID());
  if (info != nullptr) {
    m_navmeshInfo = info;
    info->m_navmesh = this;
  } else if (!IsDeleted() && !inGenerationCell && m_keptPayload.empty()) {
    const QRNObjectCELL* cell = GetParentCell();
    ReportWarning(WarningCategory::MasterFile,
                  "Did not find matching NavMeshInfo for NavMesh ID %08X in cell %s, Creating a temporary one",
                  GetFormID(), cell != nullptr && cell->GetEditorID().c_str() != nullptr ? cell->GetEditorID().c_str() : "");
    EnsureNavMeshInfo();
  }

  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  if (QRNVersionControlServices::IsVersionControlOn() && services != nullptr && IsAltered() &&
      !IsNotCheckedOutByOther()) {
    SetWarningsReported(true);
    // This text stays in the warning when the navmesh has no parent cell.
    char description[512] = "UNKNOWN";
    if (const QRNObjectCELL* cell = GetParentCell()) cell->GetDescription(description, sizeof(description));
    ReportWarning(WarningCategory::MasterFile, "NavMesh ID %08X in cell %s is altered but not checked out to the current user.",
                  GetFormID(), description);
  }

  CleanVertexSets();

  if (IsDeleted()) {
    // Clearing the navmesh can mark the info map altered. Its earlier state is put back, so that
    // merely loading a deleted navmesh does not make the map look edited.
    const bool mapAltered = map->IsAltered();
    ClearNavMesh(false, true);
    map->SetAltered(mapAltered);
    return;
  }
  if (HasKeptPayload()) return;

  // With the global check off, only a navmesh already marked altered is checked, and no problems
  // are collected.
  if (!NavMeshSettings::IsOn(NavMeshSettings::GlobalNavMeshCheck())) {
    if (IsAltered()) CheckNavMesh(*this, false, nullptr);
    return;
  }
  // The whole check with repairs, quietly; the user's own silencing comes back afterwards.
  const int categories[] = {int(WarningCategory::Pathfinding), int(WarningCategory::MasterFile)};
  bool silenced[2];
  for (int i = 0; i < 2; ++i) {
    silenced[i] = IsWarningCategorySilenced(categories[i]);
    SetWarningCategorySilenced(categories[i], true);
  }
  QXTArray<NavMeshProblem> problems;
  CheckNavMesh(*this, true, &problems);
  if (NavMeshSettings::IsOn(NavMeshSettings::GlobalNavMeshCheckDeleteWarningTriangles()) && problems.GetSize() > 0) {
    std::vector<uint16_t> triangles;
    for (const NavMeshProblem& problem : problems) {
      for (uint16_t triangle : {problem.triangleA, problem.triangleB}) {
        // A problem can name one triangle or two; kNone fills the unused place.
        if (triangle != kNone) triangles.push_back(triangle);
      }
    }
    // Several problems can name the same triangle, and deleting one disturbs the indices above it.
    // So the list is sorted, made unique and walked from the top: {7, 2, 7} becomes {2, 7}, then 7
    // is deleted before 2.
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    for (auto it = triangles.rbegin(); it != triangles.rend(); ++it) DeleteTriangle(*it);
    SetAltered(true);
  }
  for (int i = 0; i < 2; ++i) SetWarningCategorySilenced(categories[i], silenced[i]);
}

void NavMesh::SetSaveChecks(bool on) { s_saveChecks = on; }

void NavMesh::WarnIfOverlapping() {
  QRNObjectCELL* cell = GetParentCell();
  // The test for no triangles also protects the random range below: its upper end is the count
  // minus 1, which would wrap around at 0.
  if (cell == nullptr || (GetFlags() & kFlagGenerationCell) != 0 || GetTriangleCount() == 0) return;
  // Up to ten distinct triangle centres, picked at random.
  static QXTArray<NiPoint3> s_samples;
  // The array is static and still holds the samples of the previous navmesh.
  s_samples.Clear(false);
  std::uniform_int_distribution<uint32_t> pick(0, GetTriangleCount() - 1);
  static std::mt19937 s_random(uint32_t(std::random_device{}()));
  // Picks can repeat, and repeated centres are dropped, so there may be fewer samples than picks.
  for (uint32_t i = 0; i < std::min(GetTriangleCount(), 10u); ++i) {
    const NiPoint3 centre = GetTriangleCenter(pick(s_random));
    bool known = false;
    for (const NiPoint3& sample : s_samples) known = known || (sample.x == centre.x && sample.y == centre.y && sample.z == centre.z);
    if (!known) s_samples.Add(centre);
  }
  // Half of the samples, rounded down but at least one: 10 samples need 5 hits, 3 need 1, and a
  // single sample needs 1.
  const uint32_t needed = std::max(1u, s_samples.GetSize() / 2);
  bool overlapping = false;
  {
    NavMeshArray::ReadScope lock;
    const NavMeshArray& navMeshes = cell->GetNavMeshArray();
    for (uint32_t i = 0; NavMesh* other = navMeshes.PeekNavMeshLocked(i); ++i) {
      if (other->IsDeleted() || other->GetFormID() == GetFormID()) continue;
      // Counted anew for each navmesh: the hits must fall on one other navmesh, not be spread over
      // several.
      uint32_t hits = 0;
      for (const NiPoint3& sample : s_samples) hits += other->HasTriangleAt(sample) ? 1 : 0;
      overlapping = overlapping || hits >= needed;
    }
  }
  if (!overlapping) return;
  ReportWarning(WarningCategory::MasterFile, "Potentially overlapping navmesh detected while saving Navmesh (%08x) in cell %s (%08x)",
                GetFormID(), cell->GetEditorID().c_str() != nullptr ? cell->GetEditorID().c_str() : "", cell->GetFormID());
}

void NavMesh::CleanEdgeExtraInfos() {
  // Checked out before the first record or link that goes, not by every save:
  // a save that changes nothing takes no navmesh from the shared check-out
  // files and leaves its owner as it was. The cleaning goes on either way.
  bool checkedOut = false;
  const auto beforeChange = [this, &checkedOut] {
    if (!checkedOut) CheckOutNavMesh(false);
    checkedOut = true;
  };
  const auto usedByAnEdge = [this](uint32_t record) {
    for (const QXNavmeshTriangle& triangle : m_triangles) {
      for (uint32_t edge = 0; edge < 3; ++edge) {
        // Bit 0, 1 or 2 of the flags tells that the edge's link is an index into the portal
        // records; without it the same field holds a neighbouring triangle's index. For edge 2 the
        // mask is 4.
        if ((triangle.flags & (1u << edge)) != 0 && triangle.edgeLinks[edge] == record) return true;
      }
    }
    return false;
  };
  for (uint32_t record = 0; record < GetEdgeExtraInfoCount();) {
    if (usedByAnEdge(record)) {
      ++record;
    } else {
      // The last record moves into the slot: the same index is looked at again.
      beforeChange();
      RemoveEdgeExtraInfo(uint16_t(record));
    }
  }
  for (uint32_t index = 0; index < GetTriangleCount(); ++index) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      QXNavmeshTriangle& triangle = m_triangles[index];
      if ((triangle.flags & (1u << edge)) == 0) continue;
      // Read anew for each edge, because removing a record can renumber the links of edges not yet
      // visited.
      const uint16_t link = triangle.edgeLinks[edge];
      // The link points past the records, so there is nothing to remove. The edge loses its flag
      // and its link and becomes a border edge.
      if (link >= GetEdgeExtraInfoCount()) {
        beforeChange();
        triangle.flags &= ~(1u << edge);
        triangle.edgeLinks[edge] = kNone;
        continue;
      }
      const QXNavmeshEdgeExtraInfo& record = m_edgeExtraInfos[link];
      if (record.navmeshID == 0) {
        beforeChange();
        RemoveEdgeExtraInfo(link);
        continue;
      }
      // Records of this kind are kept without looking for a partner; the others go when no
      // matching edge is found.
      if (record.type == kPortalKind) continue;
      QXNavmesh* other = nullptr;
      uint16_t otherTriangle = kNone;
      int32_t otherEdge = -1;
      if (!GetMatchingEdge(index, edge, other, otherTriangle, otherEdge)) {
        beforeChange();
        RemoveEdgeExtraInfo(link);
      }
    }
  }
}

bool NavMesh::PreSaveProcess() {
  // A navmesh whose stored payload could not be read is written back as read.
  if (!m_keptPayload.empty()) return true;
  // An empty navmesh is turned into a deleted one. This comes before the autosave test, so it
  // happens in autosaves too.
  if (GetTriangleCount() == 0 && !IsDeleted()) SetDeleted(true);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // An autosave leaves the navmesh as it is (its record goes without the derived grid and cover list).
  if (handler != nullptr && handler->IsAutosaving()) return true;
  if (IsDeleted()) return true;
  CleanEdgeExtraInfos();
  // Cleared first, so the mark of an earlier save goes unless the check below fails again.
  m_navMeshFlags &= ~kNavMeshFlagWarnings;
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const bool checkIn = services != nullptr && services->GetCheckInMasterFile() != nullptr;
  if (s_saveChecks && !checkIn && !IsByteSwappedSave()) {
    WarnIfOverlapping();
    // A failed check does not stop the save. The navmesh is not split and its info is not
    // refilled, but the grid and the triangle list are still rebuilt for the payload.
    if (!CheckNavMesh(*this, true, nullptr)) {
      char description[600];
      GetDescription(description, sizeof(description));
      ReportWarning(WarningCategory::MasterFile, "NavMesh: Navmesh (%08X) in Cell %s has warnings that need to be fixed",
                    GetFormID(), description);
      BuildGrid();
      BuildFlaggedTriangleList();
      m_navMeshFlags |= kNavMeshFlagWarnings;
      return true;
    }
  }
  // 6. Every connected piece but that of triangle 0 becomes a navmesh of its own.
  const uint32_t finalized = GetFlags() & kFlagFinalized;
  const bool inGenerationCell = (GetFlags() & kFlagGenerationCell) != 0;
  QXTArray<QXTSmartPointer<NavMesh>> pieces;
  SplitDisconnectedPieces(pieces);
  for (const QXTSmartPointer<NavMesh>& piece : pieces) {
    // The pieces get the same preparation as this navmesh gets below, now that their triangles are
    // in place; the info made during the split dates from when they were still empty.
    piece->EnsureNavMeshInfo();
    piece->RegisterDoorPortals();
    piece->BuildGrid();
    piece->BuildFlaggedTriangleList();
    piece->SetAltered(true);
    piece->SetFinalized(finalized != 0);
    if (inGenerationCell) {
      piece->SetFlags(piece->GetFlags() | kFlagGenerationCell);
      piece->m_generationIDs = m_generationIDs;
    }
  }
  NavMeshEditorHooks::AddSplitNavMeshes(pieces);
  // 7. The refill keeps the road-marker flag: the info map's preparation may
  // have computed it already in this save, and computes it again otherwise.
  const uint8_t road = m_navmeshInfo != nullptr ? uint8_t(m_navmeshInfo->m_flags & QXNavmeshInfo::kFlagRoad) : 0;
  // The refill comes after the split, so that info, grid and list describe only the triangles that
  // stayed here.
  EnsureNavMeshInfo();
  if (m_navmeshInfo != nullptr) m_navmeshInfo->m_flags |= road;
  RegisterDoorPortals();
  BuildGrid();
  BuildFlaggedTriangleList();
  SetFlags((GetFlags() & ~kFlagFinalized) | finalized);
  return true;
}
