// The location's reference data: the lists of persistent references, unique
// actors, special references and exterior cells collected from the world,
// written on every save (in full, or as additions and removals against the
// defining master) and checked after loading.

#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QXMain/MessageHandler.h"

namespace {


// Form flag of a reference that starts disabled.
constexpr uint32_t kFlagInitiallyDisabled = 0x800;

using RefHandle = QXPointerHandle<QRNObjectREFR>;

// Gives null both for the null handle and for one that no longer resolves, so callers test one
// result for both cases.
QRNObjectREFR* Resolve(const RefHandle& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

// The worldspace a reference is in: its parent cell's, else (persistent
// references without an exterior cell) that of the cell that holds it.
QRNWorldSpace* GetReferenceWorldSpace(QRNObjectREFR* reference) {
  // The holding cell is asked only when there is no parent cell. An interior cell gives null,
  // which lets GetParentSpaceRecord tell exterior from interior references.
  QRNObjectCELL* cell = reference->GetParentCell();
  if (cell == nullptr) cell = reference->GetChildCell();
  return cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
}

// Uses the same packing as GetCellKey, so keys from a cell and from a position compare directly.
// Grid (-2, 3) gives 0xFFFE0003.
uint32_t PackCellKey(const QRNObjectCELL* cell) {
  return QRNWorldSpace::PackCoordinates(cell->GetGridX(), cell->GetGridY());
}

// The worldspaces of a map in form ID order, so that saves are reproducible.
template <class Map>
std::vector<QRNWorldSpace*> WorldsInFormIDOrder(const Map& map) {
  // The maps are keyed by pointer, so their own order follows memory addresses and can change from
  // run to run; form IDs give a stable one.
  std::vector<QRNWorldSpace*> worlds;
  for (const auto& [world, value] : map) worlds.push_back(world);
  std::sort(worlds.begin(), worlds.end(),
            [](const QRNWorldSpace* a, const QRNWorldSpace* b) { return a->GetFormID() < b->GetFormID(); });
  return worlds;
}

// The count passed on is in words, not entries: two persistent references make six words, two
// special references eight.
void AddWords(uint32_t code, const std::vector<uint32_t>& words) {
  QRNForm::AddUInt32ArrayChunk(code, words.data(), uint32_t(words.size()), false);
}

// The two lists of the enable state of the written references.
struct EnableStateRecords {
  // Form IDs of the references that start disabled and have no enable state parent.
  std::vector<uint32_t> m_disabled;
  std::vector<uint8_t> m_links;  // 12 bytes each, in the save's byte order

  // Files a reference under at most one of the two lists. A parent that resolves wins over the
  // initially disabled flag; when the parent handle is null or resolves to nothing, the flag
  // decides.
  void Record(QRNObjectREFR* reference) {
    ExtraRefHandle parentHandle;
    reference->GetExtraDataList().GetEnableStateParent(parentHandle);
    if (QRNObjectREFR* parent = parentHandle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(parentHandle).Get()) {
      // Only the two IDs turn in a byte-swapped save; the flag byte and the padding do not.
      const bool swap = IsByteSwappedSave();
      // Bytes 0 to 3 hold the reference ID, 4 to 7 the parent ID and 8 the flag. Clearing the
      // array first keeps the padding in bytes 9 to 11 at zero instead of stray stack contents.
      uint8_t entry[12] = {};
      QRNRecordBuffer::PutUInt32(entry, reference->GetFormID(), swap);
      QRNRecordBuffer::PutUInt32(entry + 4, parent->GetFormID(), swap);
      entry[8] = reference->GetExtraDataList().IsEnableStateParentFlag(0) ? 1 : 0;
      m_links.insert(m_links.end(), entry, entry + 12);
    } else if ((reference->GetFlags() & kFlagInitiallyDisabled) != 0) {
      m_disabled.push_back(reference->GetFormID());
    }
  }
};

// The reference's editor location: its parent cell's location, else that of
// the worldspace of the cell that holds it, else its persistence location.
QRNForm* GetEditorLocation(QRNObjectREFR* reference) {
  // A parent cell decides alone, even when its location is null; the two fallbacks serve only
  // references without a parent cell.
  if (QRNObjectCELL* cell = reference->GetParentCell()) return cell->GetLocation();
  QRNObjectCELL* holder = reference->GetChildCell();
  QRNWorldSpace* world = holder != nullptr && !holder->IsInterior() ? holder->GetWorldSpace() : nullptr;
  if (world != nullptr) {
    if (QRNForm* location = world->GetLocation()) return location;
  }
  return reference->GetExtraDataList().GetLocation();
}

}  // namespace

// ---- gathering -----------------------------------------------------------------------------

bool VLTLocation::IsPersistAllLocation() const {
  // Compared by address; without a default object manager no location counts as this one.
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr && defaults->GetDefaultObject(kPersistAllLocationIndex) == this;
}

void VLTLocation::GatherUsers(std::vector<QRNForm*>& users) const {
  std::unordered_set<const QRNForm*> gathered;
  // The list serves as a queue and grows while it is walked, so the loop below goes by index: a
  // push_back may move the storage and would invalidate iterators.
  std::vector<const QRNForm*> pending{this};
  // Breadth first; an encounter zone's users count as the location's.
  for (size_t next = 0; next < pending.size(); ++next) {
    const QRNFormList* list = pending[next]->GetUsers();
    if (list == nullptr) continue;
    for (QRNForm* user : *list) {
      // The set admits a user once, however many zones lead to it. That also ends the walk when
      // encounter zones refer back to one another. The location itself is left out of its own
      // users.
      if (user == nullptr || user == this || !gathered.insert(user).second) continue;
      users.push_back(user);
      if (user->GetFormType() == kFormTypeECZN) pending.push_back(user);
    }
  }
}

// Position (5000, -100) lies in grid (1, -1), as 5000 >> 12 is 1 and -100 >> 12 is -1, and gives
// the key 0x0001FFFF. If either coordinate cannot be turned into a grid number, the result names
// no cell.
uint32_t VLTLocation::GetCellKey(float x, float y) {
  int32_t gridX = 0;
  int32_t gridY = 0;
  if (!QRNWorldSpace::WorldToGrid(x, &gridX) || !QRNWorldSpace::WorldToGrid(y, &gridY)) return kNoCellKey;
  return QRNWorldSpace::PackCoordinates(gridX, gridY);
}

// Starts from parent space 0 and kNoCellKey and fills in what applies. An exterior reference gets
// its worldspace's ID, an interior one its cell's ID with the key untouched, and a reference in
// neither keeps both defaults. Saving compares this entry as a whole with the master's, so a
// change here changes what counts as moved.
UnloadedRefData VLTLocation::GetParentSpaceRecord(QRNObjectREFR* reference) {
  UnloadedRefData entry;
  entry.m_refID = reference->GetFormID();
  QRNObjectCELL* cell = reference->GetParentCell();
  if (QRNWorldSpace* world = GetReferenceWorldSpace(reference)) {
    entry.m_parentSpaceID = world->GetFormID();
    // Only an ordinary exterior cell supplies a key; a reference whose parent cell is missing or
    // is the persistent cell still names its worldspace but keeps kNoCellKey.
    if (cell != nullptr && !cell->IsInterior() && !cell->IsPersistentCell()) entry.m_cellKey = PackCellKey(cell);
  } else if (cell != nullptr && cell->IsInterior()) {
    entry.m_parentSpaceID = cell->GetFormID();
  }
  return entry;
}

bool VLTLocation::CollectReferenceData(HandleList& persistentRefs, HandleList& uniqueRefs, HandleList& specialRefs,
                                       CellsByWorldSpace& cells) {
  // Returning false makes SaveReferenceData write no reference data for this location.
  if (IsPersistAllLocation()) return false;
  std::vector<QRNForm*> users;
  GatherUsers(users);
  // A cell reached both as a user and through its worldspace gives its candidates once.
  std::unordered_set<uint32_t> candidates;
  auto addCandidates = [&](const QRNObjectCELL* cell) {
    HandleList found;
    cell->CollectLocationRefTypeHandles(found);
    for (const RefHandle& handle : found) {
      // Handle values identify references here; the first sighting wins, so the output keeps the
      // order of discovery.
      if (candidates.insert(handle.GetValue()).second) specialRefs.push_back(handle);
    }
  };
  for (QRNForm* user : users) {
    if (QRNObjectREFR* reference = user->AsReference()) {
      // A reference may have been gathered through an encounter zone without naming this location
      // itself, so its own extra data is checked. Deleted references are dropped, which turns them
      // into removals in a difference save.
      if (reference->GetExtraDataList().GetLocation() != this || reference->IsDeleted()) continue;
      RefHandle handle;
      reference->GetHandle(handle);
      if (handle.IsNull()) continue;
      persistentRefs.push_back(handle);
      if (IsUniqueActorBase(reference->GetBaseObject())) uniqueRefs.push_back(handle);
    } else if (user->GetFormType() == kFormTypeCELL) {
      auto* cell = dynamic_cast<QRNObjectCELL*>(user);
      if (cell == nullptr) continue;
      // Candidates are taken from a cell that is a direct or encounter zone user before its own
      // location is looked at; the tests after this concern only the exterior cell list.
      addCandidates(cell);
      if (cell->IsInterior() || cell->GetLocation() != this) continue;
      QRNWorldSpace* world = cell->GetWorldSpace();
      // When the whole worldspace has this location, its cells are not listed one by one.
      // ValidateReferenceData applies the same rule, and the two must stay in step or valid cells
      // would draw warnings.
      if (world != nullptr && world->GetLocation() != this) cells[world].push_back(cell);
    } else if (user->GetFormType() == kFormTypeWRLD) {
      auto* world = dynamic_cast<QRNWorldSpace*>(user);
      if (world == nullptr) continue;
      auto visit = [&](QRNObjectCELL* cell) {
        // A worldspace may contain cells assigned to other locations, so each cell must name this
        // one before its candidates count.
        if (cell != nullptr && !cell->IsPersistentCell() && cell->GetLocation() == this) addCandidates(cell);
      };
      visit(world->GetPersistentCell());
      world->GetCellMap().ForEach(visit);
    }
  }
  // The unique list needs no test: its handles are all in the persistent list too.
  return !persistentRefs.empty() || !specialRefs.empty() || !cells.empty();
}

// ---- saving --------------------------------------------------------------------------------

bool VLTLocation::IsDifferenceSave() const {
  // No defining file means there is nothing to compare with, so full lists are written. When there
  // is a check-in master it alone decides: differences are written if it has masters of its own
  // and is not the defining file. Otherwise the defining file's state flag decides, and a
  // byte-swapped save always gets full lists.
  QRNFile* defining = GetFile(0);
  if (defining == nullptr) return false;
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  QRNFile* checkInMaster = services != nullptr ? services->GetCheckInMasterFile() : nullptr;
  if (checkInMaster == nullptr) return !IsByteSwappedSave() && defining->GetStateFlag0();
  return checkInMaster->GetMasterCount() > 0 && defining != checkInMaster;
}

// The lists share one scheme: entries met again are ticked off, new or changed ones are written as
// additions, and those left over as removals. With A, B and C in the master, and A unchanged, B
// moved and D new in the world, the additions are B and D and the removal is C. Loaded lists are
// only read here, not updated.
void VLTLocation::SaveReferenceData() {
  // The world's lists; nothing at all without them.
  HandleList persistentRefs, uniqueRefs, specialRefs;
  CellsByWorldSpace cells;
  if (!CollectReferenceData(persistentRefs, uniqueRefs, specialRefs, cells)) return;
  // Full lists, or differences against the defining master.
  const bool difference = IsDifferenceSave();
  EnableStateRecords enableStates;

  // Persistent references.
  {
    std::vector<UnloadedRefData> master;
    // The location keeps no member for the master's persistent list, unlike its other lists, so it
    // is read again from the defining file. If that yields nothing, every reference counts as an
    // addition and none as removed.
    if (difference) ReadMasterPersistentRefs(master);
    std::unordered_map<uint32_t, size_t> byID;
    for (size_t i = 0; i < master.size(); ++i) byID.emplace(master[i].m_refID, i);
    std::vector<bool> found(master.size(), false);
    std::vector<uint32_t> written;
    for (const RefHandle& handle : persistentRefs) {
      QRNObjectREFR* reference = Resolve(handle);
      if (reference == nullptr) continue;
      const UnloadedRefData entry = GetParentSpaceRecord(reference);
      if (difference) {
        auto it = byID.find(entry.m_refID);
        if (it != byID.end()) {
          // Ticked before the comparison, so that a moved reference is written as an addition with
          // its new place and is not listed as removed as well.
          found[it->second] = true;
          if (master[it->second] == entry) continue;
        }
      }
      written.insert(written.end(), {entry.m_refID, entry.m_parentSpaceID, entry.m_cellKey});
      enableStates.Record(reference);
    }
    // A full save passes its list on even when empty; a difference save adds a sub-record only
    // when there is something in it.
    if (!difference) {
      AddWords(kLCPR, written);
    } else if (!written.empty()) {
      AddWords(kACPR, written);
    }
    std::vector<uint32_t> removed;
    for (size_t i = 0; i < master.size(); ++i) {
      if (!found[i]) removed.push_back(master[i].m_refID);
    }
    if (!removed.empty()) AddWords(kRCPR, removed);
  }

  // Unique actors.
  {
    // Left empty in a full save, which also keeps the removal loop below from running.
    std::vector<bool> found(difference ? m_uniqueNPCs.size() : 0, false);
    std::vector<uint32_t> written;
    for (const RefHandle& handle : uniqueRefs) {
      QRNObjectREFR* reference = Resolve(handle);
      if (reference == nullptr) continue;
      QRNForm* actor = reference->GetBaseObject();
      QRNForm* editorLocation = GetEditorLocation(reference);
      if (difference) {
        bool same = false;
        for (size_t i = 0; i < m_uniqueNPCs.size(); ++i) {
          const UniqueNPCData& entry = m_uniqueNPCs[i];
          // Entries are matched by actor, not by reference, and one already ticked is passed over.
          // Two placed references of the same actor are thus paired with two stored entries in
          // list order.
          if (entry.m_actor != actor || found[i]) continue;
          found[i] = true;
          // The pair counts as unchanged only if both the reference and its editor location agree;
          // otherwise the entry is written again as an addition.
          same = entry.m_refID == reference->GetFormID() && entry.m_editorLocation == editorLocation;
          break;
        }
        if (same) continue;
      }
      written.insert(written.end(), {actor != nullptr ? actor->GetFormID() : 0, reference->GetFormID(),
                                     editorLocation != nullptr ? editorLocation->GetFormID() : 0});
      enableStates.Record(reference);
    }
    if (!difference) {
      AddWords(kLCUN, written);
    } else if (!written.empty()) {
      AddWords(kACUN, written);
    }
    std::vector<uint32_t> removed;
    for (size_t i = 0; i < found.size(); ++i) {
      // Removals here carry the actor's ID, whereas those of persistent and special references
      // carry the reference's ID. Entries without an actor have no ID to write.
      if (!found[i] && m_uniqueNPCs[i].m_actor != nullptr) removed.push_back(m_uniqueNPCs[i].m_actor->GetFormID());
    }
    if (!removed.empty()) AddWords(kRCUN, removed);
  }

  // Special references.
  {
    std::unordered_map<uint32_t, size_t> byID;
    if (difference) {
      for (size_t i = 0; i < m_specialRefs.size(); ++i) byID.emplace(m_specialRefs[i].m_where.m_refID, i);
    }
    std::vector<bool> found(difference ? m_specialRefs.size() : 0, false);
    std::vector<uint32_t> written;
    for (const RefHandle& handle : specialRefs) {
      QRNObjectREFR* reference = Resolve(handle);
      QRNForm* type = reference != nullptr ? reference->GetLocationRefType() : nullptr;
      // Covers both a handle that no longer resolves and a reference without a type. Neither is
      // ticked off, so in a difference save a stored entry for it becomes a removal.
      if (type == nullptr) continue;
      const UnloadedRefData where = GetParentSpaceRecord(reference);
      if (difference) {
        auto it = byID.find(where.m_refID);
        if (it != byID.end()) {
          found[it->second] = true;
          const SpecialRefData& master = m_specialRefs[it->second];
          // A new type alone is enough to write the entry again, even if the reference has not
          // moved.
          if (master.m_type == type && master.m_where == where) continue;
        }
      }
      written.insert(written.end(), {type->GetFormID(), where.m_refID, where.m_parentSpaceID, where.m_cellKey});
      enableStates.Record(reference);
    }
    if (!difference) {
      AddWords(kLCSR, written);
    } else if (!written.empty()) {
      AddWords(kACSR, written);
    }
    std::vector<uint32_t> removed;
    for (size_t i = 0; i < found.size(); ++i) {
      if (!found[i]) removed.push_back(m_specialRefs[i].m_where.m_refID);
    }
    if (!removed.empty()) AddWords(kRCSR, removed);
  }

  // Exterior cells, per worldspace in form ID order.
  std::unordered_set<const QRNWorldSpace*> handled;
  // Each worldspace gets sub-records of its own, with its form ID as the first word and the cell
  // keys after it.
  for (QRNWorldSpace* world : WorldsInFormIDOrder(cells)) {
    const std::vector<QRNObjectCELL*>& worldCells = cells[world];
    if (!difference) {
      std::vector<uint32_t> words{world->GetFormID()};
      for (const QRNObjectCELL* cell : worldCells) words.push_back(PackCellKey(cell));
      AddWords(kLCEC, words);
      continue;
    }
    // A working copy of the stored keys, from which every key still in use is struck out; the rest
    // are removals. Stored keys K1, K2, K3 against present cells K2, K4 give K4 as added and K1,
    // K3 as removed.
    std::vector<uint32_t> left;
    if (auto it = m_exteriorCells.find(world); it != m_exteriorCells.end()) left = it->second;
    std::vector<uint32_t> added{world->GetFormID()};
    for (const QRNObjectCELL* cell : worldCells) {
      const uint32_t key = PackCellKey(cell);
      auto it = std::find(left.begin(), left.end(), key);
      if (it == left.end()) {
        added.push_back(key);
      } else {
        left.erase(it);
      }
    }
    // The first word is the worldspace's ID, so a size of 1 means no new cell.
    if (added.size() > 1) AddWords(kACEC, added);
    if (!left.empty()) {
      left.insert(left.begin(), world->GetFormID());
      AddWords(kRCEC, left);
    }
    handled.insert(world);
  }
  if (difference) {
    // Worldspaces without any collected cell never entered the loop above, so all their stored
    // keys are removed here.
    for (QRNWorldSpace* world : WorldsInFormIDOrder(m_exteriorCells)) {
      if (handled.count(world) != 0) continue;
      std::vector<uint32_t> removed{world->GetFormID()};
      const std::vector<uint32_t>& keys = m_exteriorCells[world];
      removed.insert(removed.end(), keys.begin(), keys.end());
      AddWords(kRCEC, removed);
    }
  }

  // The enable state of the written references.
  if (!enableStates.m_disabled.empty()) AddWords(difference ? kACID : kLCID, enableStates.m_disabled);
  if (!enableStates.m_links.empty()) {
    AddChunk(difference ? kACEP : kLCEP, enableStates.m_links.data(), uint32_t(enableStates.m_links.size()));
  }
}

// The output is cleared first, so every failure leaves it empty and returns false. The caller
// cannot tell an unreadable file from a record without entries.
bool VLTLocation::ReadMasterPersistentRefs(std::vector<UnloadedRefData>& out) {
  out.clear();
  QRNFile* file = GetFile(0);
  // A reader that is open belongs to someone else's walk: it is not moved.
  if (file == nullptr || file->IsOpen()) return false;
  if (!file->OpenForRead()) return false;
  if (file->SeekToForm(this) && file->LoadRecordData()) {
    const bool swap = file->NeedsByteSwap();
    // A code of 0 ends the walk, either because the record has no sub-record or because NextChunk
    // found no further one.
    for (uint32_t code = file->GetChunkType(); code != 0; code = file->NextChunk() ? file->GetChunkType() : 0) {
      if (code != kLCPR) continue;
      const uint8_t* data = file->GetChunkPointer();
      // Whole entries only: a sub-record of 40 bytes gives three, and the last 4 bytes are
      // ignored.
      const uint32_t count = file->GetChunkSize() / 12;
      if (data == nullptr) continue;
      out.reserve(out.size() + count);
      for (uint32_t i = 0; i < count; ++i) {
        UnloadedRefData entry{QRNRecordBuffer::GetUInt32(data + i * 12, swap),
                              QRNRecordBuffer::GetUInt32(data + i * 12 + 4, swap),
                              QRNRecordBuffer::GetUInt32(data + i * 12 + 8, swap)};
        // The IDs are stored relative to the file's own masters and must be turned into load order
        // IDs before they can match live forms. The cell key is no form ID and stays as read.
        ResolveFormIDLoadOrder(entry.m_refID, file);
        ResolveFormIDLoadOrder(entry.m_parentSpaceID, file);
        out.push_back(entry);
      }
    }
  }
  // Reached whether or not the record was found, so the file opened above does not stay open and
  // block the next call, which refuses an open file.
  file->CloseQRN();
  return !out.empty();
}

// ---- validation ----------------------------------------------------------------------------

void VLTLocation::CheckParentSpace(QRNObjectREFR* reference, const UnloadedRefData& entry) {
  // The kind of form the stored ID names selects the checks: a cell, a worldspace, or neither. The
  // warn helper reads this form, so it may be used only in the two branches where it is not null;
  // the last branch reports the bare ID instead.
  QRNForm* space = LookupByID(entry.m_parentSpaceID);
  const char* refEditorID = reference->GetFormEditorID();
  const uint32_t refID = reference->GetFormID();
  auto warn = [&](const char* format) {
    ReportWarning(WarningCategory::MasterFile, format, space->GetFormEditorID(), space->GetFormID(), refEditorID, refID);
  };
  if (space != nullptr && space->GetFormType() == kFormTypeCELL) {
    auto* cell = dynamic_cast<QRNObjectCELL*>(space);
    if (cell == nullptr || !cell->IsInterior()) {
      warn("Parent space '%s' (%08X) for ref '%s' (%08X) is a not a valid cell.");
      // The remaining checks presume an interior cell, so they are skipped here; below, by
      // contrast, a wrong key and a wrong cell can both be reported.
      return;
    }
    if (entry.m_cellKey != kNoCellKey) {
      warn("Parent space '%s' (%08X) for ref '%s' (%08X) is an interior but its data does not have the sentinel key.");
    }
    if (reference->GetParentCell() != cell) {
      warn("Parent space '%s' (%08X) for ref '%s' (%08X) is a not its current parent cell.");
    }
  } else if (space != nullptr && space->GetFormType() == kFormTypeWRLD) {
    if (GetReferenceWorldSpace(reference) == space) {
      const QRNPoint3& position = reference->GetPosition();
      // The key is worked out from the position, not taken from the cell. Moving a reference from
      // x 4000 to 4200 takes it from grid X 0 to 1, so an entry with the old key draws the
      // warning.
      if (GetCellKey(position.x, position.y) != entry.m_cellKey) {
        warn("Parent space '%s' (%08X) for ref '%s' (%08X) currently has the ref under a different cell key.");
      }
    } else {
      warn("Parent space '%s' (%08X) for ref '%s' (%08X) is not its current parent worldspace.");
    }
  } else {
    ReportWarning(WarningCategory::MasterFile, "Failed to find valid parent space (%08X) for ref '%s' (%08X)",
                  entry.m_parentSpaceID, refEditorID, refID);
  }
}

void VLTLocation::ValidateReferenceData() {
  // Remembered so that the end of the method can tell whether this run added any warnings.
  const uint32_t warnings = GetWarningCount();
  // Paired with the decrement near the end; a return added in between would leave message boxes
  // suppressed.
  IncrementMessageBoxSuppressCount();
  // Null both when no form has the ID and when the form is not a reference.
  auto reference = [](uint32_t formID) -> QRNObjectREFR* {
    QRNForm* form = LookupByID(formID);
    return form != nullptr ? form->AsReference() : nullptr;
  };
  auto warn = [](const char* format, auto... arguments) {
    ReportWarning(WarningCategory::MasterFile, format, arguments...);
  };

  // Persistent references: the master's list, then the added one.
  std::unordered_set<uint32_t> seenPersistent;
  std::vector<UnloadedRefData> persistent;
  ReadMasterPersistentRefs(persistent);
  persistent.insert(persistent.end(), m_addedPersistentRefs.begin(), m_addedPersistentRefs.end());
  for (const UnloadedRefData& entry : persistent) {
    QRNObjectREFR* found = reference(entry.m_refID);
    if (found == nullptr) {
      warn("Failed to find ref (%08X).", entry.m_refID);
      continue;
    }
    RefHandle handle;
    found->GetHandle(handle);
    // Noted as soon as the reference exists, even if its entry proves outdated below; the later
    // pass over the users then does not report it as missing too.
    seenPersistent.insert(handle.GetValue());
    if (found->GetExtraDataList().GetLocation() != this) {
      warn("Ref '%s' (%08X) is in the unloaded ref data for the location but no longer uses it for its persistence "
           "location.",
           found->GetFormEditorID(), found->GetFormID());
    }
    CheckParentSpace(found, entry);
  }

  // Unique actors.
  std::unordered_set<uint32_t> seenUnique;
  for (const std::vector<UniqueNPCData>* list : {&m_uniqueNPCs, &m_addedUniqueNPCs}) {
    for (const UniqueNPCData& entry : *list) {
      QRNForm* actor = entry.m_actor;
      // With no actor there is nothing to compare, and the warnings below name the actor.
      if (actor == nullptr) continue;
      if (!IsUniqueActorBase(actor)) {
        warn("Unique NPC '%s' (%08X) is not tagged as unique.", actor->GetFormEditorID(), actor->GetFormID());
      }
      QRNObjectREFR* found = reference(entry.m_refID);
      if (found == nullptr) {
        warn("Ref (%08X) for Unique NPC '%s' (%08X) could not be found.", entry.m_refID, actor->GetFormEditorID(),
             actor->GetFormID());
        continue;
      }
      RefHandle handle;
      found->GetHandle(handle);
      seenUnique.insert(handle.GetValue());
      if (found->GetBaseObject() != actor) {
        warn("Ref (%08X) for Unique NPC '%s' (%08X) no longer uses that NPC as a base object.", entry.m_refID,
             actor->GetFormEditorID(), actor->GetFormID());
      }
      if (found->GetExtraDataList().GetLocation() != this) {
        warn("Ref (%08X) for Unique NPC '%s' (%08X) no longer uses this location for persistence.", entry.m_refID,
             actor->GetFormEditorID(), actor->GetFormID());
      }
    }
  }

  // Special references.
  std::unordered_set<uint32_t> seenSpecial;
  for (const std::vector<SpecialRefData>* list : {&m_specialRefs, &m_addedSpecialRefs}) {
    for (const SpecialRefData& entry : *list) {
      QRNObjectREFR* found = reference(entry.m_where.m_refID);
      if (found == nullptr) {
        warn("Failed to find ref (%08X).", entry.m_where.m_refID);
        continue;
      }
      RefHandle handle;
      found->GetHandle(handle);
      seenSpecial.insert(handle.GetValue());
      // An entry whose type is null is not compared, as the warning needs the type's name and ID.
      if (found->GetLocationRefType() != entry.m_type && entry.m_type != nullptr) {
        warn("Special ref '%s' (%08X) no longer uses location ref type '%s' (%08X).", found->GetFormEditorID(),
             found->GetFormID(), entry.m_type->GetFormEditorID(), entry.m_type->GetFormID());
      }
      CheckParentSpace(found, entry.m_where);
      QRNObjectCELL* cell = found->GetParentCell();
      // A reference without a parent cell gives no cell location to compare, so it draws no
      // warning here.
      if (cell != nullptr && cell->GetLocation() != this) {
        warn("Special ref '%s' (%08X) no longer in location.", found->GetFormEditorID(), found->GetFormID());
      }
    }
  }

  // The master's exterior cells.
  for (QRNWorldSpace* world : WorldsInFormIDOrder(m_exteriorCells)) {
    for (uint32_t key : m_exteriorCells[world]) {
      // Undoes the packing with the signs kept: 0xFFFE0003 gives x = -2 from the arithmetic shift
      // and y = 3 from the signed low half.
      const int32_t x = int32_t(key) >> 16;
      const int32_t y = int16_t(key & 0xFFFF);
      QRNObjectCELL* cell = world->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
      if (cell == nullptr) {
        warn("Could not find exterior cell (%i, %i) in world '%s' (%08X)", x, y, world->GetFormEditorID(),
             world->GetFormID());
      } else if (cell->GetLocation() != this) {
        warn("Exterior cell (%i, %i) in world '%s' (%08X) is no longer tagged to this location.", x, y,
             world->GetFormEditorID(), world->GetFormID());
      }
    }
  }

  // The forms that use the location.
  auto hasKey = [](const LocationCellKeys& map, QRNWorldSpace* world, uint32_t key) {
    auto it = map.find(world);
    return it != map.end() && std::find(it->second.begin(), it->second.end(), key) != it->second.end();
  };
  auto checkCandidates = [&](const HandleList& candidates) {
    for (const RefHandle& handle : candidates) {
      QRNObjectREFR* found = Resolve(handle);
      // Only a reference that some stored or added entry led to is in the set; the others are
      // reported with whatever type they have now.
      if (found == nullptr || seenSpecial.count(handle.GetValue()) != 0) continue;
      QRNForm* type = found->GetLocationRefType();
      warn("Special Ref '%s' (%08X) with type '%s' (%08X) is not in the Special Ref data.", found->GetFormEditorID(),
           found->GetFormID(), type != nullptr ? type->GetFormEditorID() : "", type != nullptr ? type->GetFormID() : 0);
    }
  };
  std::vector<QRNForm*> users;
  GatherUsers(users);
  // The reverse direction: the passes above went from the lists to the world, this one goes from
  // the world to the lists and finds what they lack.
  for (QRNForm* user : users) {
    if (QRNObjectREFR* found = user->AsReference()) {
      if (found->GetExtraDataList().GetLocation() != this) continue;
      RefHandle handle;
      found->GetHandle(handle);
      if (seenPersistent.count(handle.GetValue()) == 0) {
        warn("Ref '%s' (%08X) uses location but is not in the unloaded ref data.", found->GetFormEditorID(),
             found->GetFormID());
      }
      // Tested apart from the persistent list, so a unique actor's reference that is in neither
      // gives two warnings.
      if (IsUniqueActorBase(found->GetBaseObject()) && seenUnique.count(handle.GetValue()) == 0) {
        warn("Unique NPC Ref '%s' (%08X) is not in the Unique NPC data.", found->GetFormEditorID(), found->GetFormID());
      }
    } else if (user->GetFormType() == kFormTypeCELL) {
      auto* cell = dynamic_cast<QRNObjectCELL*>(user);
      if (cell == nullptr) continue;
      HandleList candidates;
      cell->CollectLocationRefTypeHandles(candidates);
      checkCandidates(candidates);
      if (cell->IsInterior() || cell->GetLocation() != this) continue;
      QRNWorldSpace* world = cell->GetWorldSpace();
      if (world == nullptr || world->GetLocation() == this) continue;
      const uint32_t key = PackCellKey(cell);
      // A cell may be known from either map: the master's keys or those added on top of them.
      if (!hasKey(m_exteriorCells, world, key) && !hasKey(m_addedExteriorCells, world, key)) {
        warn("Cell (%i, %i) in world '%s' (%08X) is not in exterior cell data.", cell->GetGridX(), cell->GetGridY(),
             world->GetFormEditorID(), world->GetFormID());
      }
    } else if (user->GetFormType() == kFormTypeWRLD) {
      auto* world = dynamic_cast<QRNWorldSpace*>(user);
      if (world == nullptr) continue;
      HandleList candidates;
      world->GetCellMap().ForEach([&](QRNObjectCELL* cell) {
        if (!cell->IsPersistentCell() && cell->GetLocation() == this) cell->CollectLocationRefTypeHandles(candidates);
      });
      checkCandidates(candidates);
    }
  }

  // Suppression ends before the summary is reported, so the single warnings raise no boxes of
  // their own while the summary can.
  DecrementMessageBoxSuppressCount();
  if (GetWarningCount() != warnings) {
    SetForceNextWarningBox(true);
    ReportWarning(WarningCategory::MasterFile, "Warnings were encountered validating unloaded ref data for Location '%s' (%08X).",
                  GetFormEditorID(), GetFormID());
  }
}

void VLTLocation::ValidateAllLocations() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeLCTN, [](QRNForm* form) -> uint32_t {
    auto* location = dynamic_cast<VLTLocation*>(form);
    // No reference data is collected for that default location, so checking it would report each
    // reference that uses it as absent from the lists.
    if (location != nullptr && !location->IsPersistAllLocation()) location->ValidateReferenceData();
    return 1;
  });
}
