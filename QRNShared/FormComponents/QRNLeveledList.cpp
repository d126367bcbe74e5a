// Leveled lists: entries, records, resolution and calculation (see QRNLeveledList.h).

#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Null until a function is installed; until then GetChanceNone takes the value of any chance
// global as 0.
QRNLeveledList::GlobalValueFunction s_globalValue = nullptr;

bool IsLeveledListType(uint8_t type) { return type == kFormTypeLVLN || type == kFormTypeLVLI || type == kFormTypeLVSP; }

uint32_t Random() { return GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFF); }

// The three owner forms of the load warnings, one text each.
void ReportMissing(const char* what, uint32_t id, const QRNForm* owner) {
  if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) for unknown owner.", what, id);
  } else if (owner->GetFormEditorID()[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) for owner object \"%s\".", what, id,
                  owner->GetFormEditorID());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) for owner object (%08X).", what, id,
                  owner->GetFormID());
  }
}

// The stored ID rewritten for the owner's file and looked up; null when absent.
QRNForm* Resolve(uint32_t id, const QRNForm* owner) {
  if (id == 0) return nullptr;
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  return QRNForm::LookupByID(id);
}

void RemoveUser(QRNForm* form, QRNForm* user) {
  if (form != nullptr && user != nullptr) form->RemoveFormUser(user);
}

void AddUser(QRNForm* form, QRNForm* user) {
  if (form != nullptr && user != nullptr) form->AddFormUser(user);
}

}  // namespace

void QRNLeveledList::SetGlobalValueFunction(GlobalValueFunction function) { s_globalValue = function; }
QRNLeveledList::GlobalValueFunction QRNLeveledList::GetGlobalValueFunction() { return s_globalValue; }

QRNLeveledList* GetLeveledListOf(QRNForm* form) {
  // The type byte is tested first, so forms of other types never reach the dynamic cast.
  if (form == nullptr || !IsLeveledListType(form->GetFormType())) return nullptr;
  return dynamic_cast<QRNLeveledList*>(form);
}

namespace {

// How deep a calculation follows nested lists. Entries that would close a
// cycle are refused when they are added, loaded or pasted; this bound keeps a
// calculation finite should one be there anyway.
constexpr uint32_t kMaxEvaluationDepth = 64;
// Counts the nested calculations now open on this thread, so calculations on separate threads do
// not use up each other's depth.
thread_local uint32_t t_evaluationDepth = 0;

struct EvaluationDepth {
  // Counting in the constructor and destructor keeps the depth balanced on every way out of the
  // enclosing scope.
  EvaluationDepth() { ++t_evaluationDepth; }
  ~EvaluationDepth() { --t_evaluationDepth; }
  EvaluationDepth(const EvaluationDepth&) = delete;
  EvaluationDepth& operator=(const EvaluationDepth&) = delete;
  static bool IsTooDeep() {
    // Asked before a new EvaluationDepth is made, so a list is still entered with 63 open and
    // refused with 64.
    if (t_evaluationDepth < kMaxEvaluationDepth) return false;
    ReportWarning(WarningCategory::Forms, "Leveled lists nested deeper than %u; the calculation stops there.",
                  kMaxEvaluationDepth);
    return true;
  }
};

// A list's name in a warning: its editor ID, else its form ID.
std::string ListName(const QRNForm* form) {
  if (form == nullptr) return "(none)";
  const char* editorID = form->GetFormEditorID();
  if (editorID != nullptr && editorID[0] != '\0') return editorID;
  char text[16];
  std::snprintf(text, sizeof text, "%08X", form->GetFormID());
  return text;
}

}  // namespace

// Searches from form through the entries of nested lists, with an explicit stack instead of
// recursion, and returns true as soon as the owner turns up. The visited list makes the search end
// even if the lists it walks already form a cycle.
bool QRNLeveledList::WouldHoldItself(QRNForm* form) {
  QRNForm* owner = GetOwner();
  const uint32_t ownerID = owner != nullptr ? owner->GetFormID() : 0;
  auto isOwner = [&](const QRNForm* candidate) {
    // A different object with the owner's form ID counts as the owner too. ID 0 is left out of
    // this test, since otherwise all forms without an ID would match each other.
    return candidate == owner || (ownerID != 0 && candidate->GetFormID() == ownerID);
  };
  std::vector<QRNLeveledList*> visited;
  std::vector<QRNForm*> pending;
  if (form != nullptr) pending.push_back(form);
  while (!pending.empty()) {
    QRNForm* candidate = pending.back();
    pending.pop_back();
    if (isOwner(candidate)) return true;
    QRNLeveledList* list = GetLeveledListOf(candidate);
    // The entries of an unresolved list are still raw IDs in pointer fields, and following them
    // would read arbitrary memory.
    if (list == nullptr || !list->m_resolved || list == this) continue;
    if (std::find(visited.begin(), visited.end(), list) != visited.end()) continue;
    visited.push_back(list);
    for (const LeveledObject& entry : list->m_entries) {
      if (entry.m_form != nullptr) pending.push_back(entry.m_form);
    }
  }
  return false;
}

// True means the entry was refused and the caller has to leave it out. If list A holds B, adding A
// to B starts the search at A, reaches B, which is the owner, and is refused.
bool QRNLeveledList::RefuseNestingCycle(QRNForm* form) {
  if (!WouldHoldItself(form)) return false;
  const std::string own = ListName(GetOwner());
  const std::string other = ListName(form);
  ReportWarning(WarningCategory::Forms,
                "Leveled list '%s' cannot hold '%s': '%s' holds '%s', directly or through other leveled lists.",
                own.c_str(), other.c_str(), other.c_str(), own.c_str());
  return true;
}

// ---- component slots -------------------------------------------------------------

void QRNLeveledList::InitComponent() {
  m_entries.clear();
  m_chanceNone = 0;
  m_flags = 0;
  m_chanceNoneGlobal = nullptr;
  // -1 means that no entry is waiting for a "COED" sub-record.
  m_lastLoadedEntry = -1;
  // An empty list holds no raw IDs, so it counts as resolved.
  m_resolved = true;
}

// Unlike InitComponent, this keeps the chance, the flags and the chance global.
void QRNLeveledList::ResetComponent() {
  m_entries.clear();
  m_lastLoadedEntry = -1;
  m_resolved = true;
}

// Follows the slots as real forms, so the IDs must be resolved first. RemoveFormUsers walks the
// same slots in the same order, and the two must stay matched: a form held by two entries is added
// twice and removed twice.
void QRNLeveledList::AddFormUsers(QRNForm* owner) const {
  for (const LeveledObject& entry : m_entries) {
    AddUser(entry.m_form, owner);
    if (entry.m_extra) entry.m_extra->AddFormUsers(owner);
  }
  AddUser(m_chanceNoneGlobal, owner);
}

void QRNLeveledList::RemoveFormUsers(QRNForm* owner) const {
  for (const LeveledObject& entry : m_entries) {
    RemoveUser(entry.m_form, owner);
    if (entry.m_extra) entry.m_extra->RemoveFormUsers(owner);
  }
  RemoveUser(m_chanceNoneGlobal, owner);
}

void QRNLeveledList::CopyComponent(BaseFormComponent* source) {
  auto* other = dynamic_cast<QRNLeveledList*>(source);
  // Copying a list onto itself would clear the entries it is about to read.
  if (other == nullptr || other == this) return;
  QRNForm* owner = GetOwner();
  // The users have to be released while the old entries are still here; once they are cleared,
  // nothing tells which forms they named.
  RemoveFormUsers(owner);
  m_entries.clear();
  m_entries.reserve(other->m_entries.size());
  for (const LeveledObject& entry : other->m_entries) {
    LeveledObject copy;
    copy.m_form = entry.m_form;
    copy.m_count = entry.m_count;
    copy.m_level = entry.m_level;
    // Each entry owns its extra data, so the copy gets its own object instead of sharing one.
    copy.m_extra = ContainerItemExtra::CopyContent(entry.m_extra.get());
    m_entries.push_back(std::move(copy));
  }
  m_chanceNoneGlobal = other->m_chanceNoneGlobal;
  AddFormUsers(owner);
  // Takes the effective chance: when the source has a chance global, its current value is stored
  // here beside the global itself.
  m_chanceNone = other->GetChanceNone();
  m_flags = other->m_flags;
  m_resolved = other->m_resolved;
}

bool QRNLeveledList::CompareComponent(BaseFormComponent* other) {
  auto* list = dynamic_cast<QRNLeveledList*>(other);
  if (list == nullptr) return true;
  // Compares the effective chances, so lists with the same global match even if their stored
  // chance bytes differ.
  if (m_flags != list->m_flags || GetChanceNone() != list->GetChanceNone() ||
      m_chanceNoneGlobal != list->m_chanceNoneGlobal || m_entries.size() != list->m_entries.size()) {
    return true;
  }
  // Entries are compared position by position, so the same entries in another order count as
  // different.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const LeveledObject& a = m_entries[i];
    const LeveledObject& b = list->m_entries[i];
    if (a.m_form != b.m_form || a.m_level != b.m_level || a.m_count != b.m_count) return true;
    if (!ContainerItemExtra::AreEqual(a.m_extra.get(), b.m_extra.get())) return true;
  }
  return false;
}

void QRNLeveledList::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  if (m_chanceNoneGlobal == deletedForm) m_chanceNoneGlobal = nullptr;
  std::vector<uint8_t> removed;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].m_form == deletedForm) {
      // Indices are collected first and removed after the loop, since erasing here would shift the
      // entries still to be visited. Kept entries just lose the deleted form from their extra
      // data.
      removed.push_back(uint8_t(i));
    } else if (m_entries[i].m_extra) {
      m_entries[i].m_extra->RemoveFormReference(deletedForm);
    }
  }
  RemoveEntriesAt(removed);
}

bool QRNLeveledList::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwner();
  if (m_chanceNoneGlobal != nullptr && !QRNForm::CanCheckInReference(m_chanceNoneGlobal, owner, list)) return false;
  for (const LeveledObject& entry : m_entries) {
    if (entry.m_form != nullptr && !QRNForm::CanCheckInReference(entry.m_form, owner, list)) return false;
    if (entry.m_extra) {
      // The extra data can name two more forms, an owner and a global, and either can block the
      // check-in as the entry's form can.
      QRNForm* forms[] = {entry.m_extra->GetOwner(), entry.m_extra->GetGlobal()};
      for (QRNForm* form : forms) {
        if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) return false;
      }
    }
  }
  return true;
}

void QRNLeveledList::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (CheckComponentReferences(list)) return;
  QRNForm* owner = GetOwner();
  char piece[512];
  auto report = [&](QRNForm* form, const char* format) {
    // Lists just the forms that block the check-in; null slots and acceptable forms are passed
    // over.
    if (form == nullptr || QRNForm::CanCheckInReference(form, owner, list)) return;
    std::snprintf(piece, sizeof piece, format, form->GetFormID(), form->GetFormEditorID());
    message.Append(piece);
  };
  report(m_chanceNoneGlobal, "Chance Global (%08X) '%s', ");
  for (const LeveledObject& entry : m_entries) {
    report(entry.m_form, "(%08X) '%s', ");
    if (entry.m_extra) {
      report(entry.m_extra->GetOwner(), "(%08X) '%s', ");
      report(entry.m_extra->GetGlobal(), "(%08X) '%s', ");
    }
  }
}

bool QRNLeveledList::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                  INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNLeveledList::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNLeveledList::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNLeveledList::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNLeveledList::FillObjectCombo(HWND combo) { s_dialogFunctions.FillObjectCombo(this, combo); }

void QRNLeveledList::CollectAssetPaths(QXTArray<QXFixedString>&) {}

// ---- entry clipboard ----------------------------------------------------------------

namespace {

// One copied entry. The form ID is kept beside the form so that a paste
// after the data was cleared or reloaded never follows a freed form.
struct CopiedEntry {
  QRNForm* m_form = nullptr;
  uint32_t m_formID = 0;
  uint16_t m_count = 1;
  uint16_t m_level = 1;
  std::unique_ptr<ContainerItemExtra> m_extra;
};

std::vector<CopiedEntry>& EntryClipboard() {
  // One clipboard serves all lists, so entries copied from one list can be pasted into another.
  static std::vector<CopiedEntry> clipboard;
  return clipboard;
}

std::unique_ptr<ContainerItemExtra> CopyOf(const ContainerItemExtra* extra) {
  if (extra == nullptr) return nullptr;
  auto copy = std::make_unique<ContainerItemExtra>();
  // Copies the content into a new object, so neither the clipboard nor a list depends on how long
  // the other keeps its extra data.
  copy->CopyFrom(extra);
  return copy;
}

}  // namespace

void QRNLeveledList::ClearEntryClipboard() { EntryClipboard().clear(); }

uint32_t QRNLeveledList::GetEntryClipboardCount() { return uint32_t(EntryClipboard().size()); }

void QRNLeveledList::CopyEntries() const {
  std::vector<CopiedEntry>& clipboard = EntryClipboard();
  // Copying replaces the former content, so copying an empty list leaves the clipboard empty.
  clipboard.clear();
  for (const LeveledObject& entry : m_entries) {
    CopiedEntry copy;
    copy.m_form = entry.m_form;
    copy.m_formID = entry.m_form != nullptr ? entry.m_form->GetFormID() : 0;
    copy.m_count = entry.m_count;
    copy.m_level = entry.m_level;
    copy.m_extra = CopyOf(entry.m_extra.get());
    clipboard.push_back(std::move(copy));
  }
}

bool QRNLeveledList::PasteCopiedEntries() {
  bool added = false;
  for (const CopiedEntry& copy : EntryClipboard()) {
    // Only a form that is still the one of its ID is pasted.
    if (copy.m_form == nullptr || QRNForm::LookupByID(copy.m_formID) != copy.m_form) continue;
    // Which forms fit depends on the list pasted into, so this is tested now and not when the
    // entries were copied.
    if (!IsValidEntryType(copy.m_form->GetFormType())) continue;
    if (RefuseNestingCycle(copy.m_form)) continue;
    // The extra data is copied once more so that the clipboard keeps its own and can be pasted
    // again. A full list returns null here, which does not count as added.
    if (AddEntry(copy.m_level, copy.m_count, copy.m_form, CopyOf(copy.m_extra.get())) != nullptr) added = true;
  }
  return added;
}

// ---- slots 14-17 -----------------------------------------------------------------

uint8_t QRNLeveledList::GetChanceNone() const {
  // A chance global overrides the stored byte.
  if (m_chanceNoneGlobal == nullptr) return m_chanceNone;
  const float value = s_globalValue != nullptr ? s_globalValue(m_chanceNoneGlobal) : 0.0f;
  // Converting a NaN, an infinity or a value outside the 32-bit range to int32_t would be
  // undefined, so such values give 0.
  if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f) return 0;
  // Drops the fraction and keeps the low byte: 25.9 gives 25 and 300 gives 44.
  return uint8_t(uint32_t(int32_t(value)) & 0xFF);
}

void QRNLeveledList::AddItemsToTarget(QRNContainer* target, uint16_t level, void* context) {
  if (target == nullptr) return;
  CalculatedObjectList results;
  results.reserve(16);
  Evaluate(level, 1, results, 0, 1);
  QRNContainer temporary;
  for (const CalculatedObject& item : results) {
    // Default extra data is handed over as null, so a plain item arrives without any.
    temporary.AddItem(item.m_form, item.m_count, item.m_extra.IsDefault() ? nullptr : &item.m_extra);
  }
  temporary.AddItemsToTarget(target, level, context);
}

// ---- entries ----------------------------------------------------------------------

LeveledObject* QRNLeveledList::AddEntry(uint16_t level, uint16_t count, QRNForm* form,
                                        std::unique_ptr<ContainerItemExtra> extra) {
  // Finds the place behind the last entry of the same or a lower level, which keeps the list in
  // ascending level order as PickEntry needs. Adding level 5 to levels 1, 5, 5, 10 inserts at
  // index 3, before the 10.
  size_t position = 0;
  for (; position < m_entries.size() && m_entries[position].m_level <= level; ++position) {
    LeveledObject& entry = m_entries[position];
    // An empty slot met on the way is filled instead of inserting. These are the slots that "LLCT"
    // reserves at level 0, so entries loaded in ascending order fill them one after another.
    if (entry.m_form == nullptr) {
      entry.m_form = form;
      entry.m_count = count;
      entry.m_level = level;
      entry.m_extra = std::move(extra);
      return &entry;
    }
  }
  if (m_entries.size() >= kMaxEntries) {
    ReportWarning(WarningCategory::MasterFile, "Leveled list already holds %u entries; an entry was not added.",
                  kMaxEntries);
    return nullptr;
  }
  LeveledObject entry;
  entry.m_form = form;
  entry.m_count = count;
  entry.m_level = level;
  entry.m_extra = std::move(extra);
  auto inserted = m_entries.insert(m_entries.begin() + std::ptrdiff_t(position), std::move(entry));
  // The pointer holds until the entries next change, as an insertion or removal can move them.
  return &*inserted;
}

// The indices refer to the list as it is before the call. Their order and any repeats do not
// matter, and one past the end is ignored. The users of the removed forms are not touched here.
void QRNLeveledList::RemoveEntriesAt(const std::vector<uint8_t>& indices) {
  if (indices.empty()) return;
  if (indices.size() > kMaxEntries) {
    ReportAssertionFailure(__FILE__, __LINE__, "Too many things to remove!");
    return;
  }
  std::vector<bool> remove(m_entries.size(), false);
  for (uint8_t index : indices) {
    if (index < remove.size()) remove[index] = true;
  }
  std::vector<LeveledObject> kept;
  kept.reserve(m_entries.size());
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Moving the kept entries across in sequence preserves the level order.
    if (!remove[i]) kept.push_back(std::move(m_entries[i]));
  }
  m_entries = std::move(kept);
  m_lastLoadedEntry = -1;
}

void QRNLeveledList::RemoveEntry(const LeveledObject* entry) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // The entry is recognised by its address, so the pointer must come from this list as it stands
    // now; any other pointer changes nothing.
    if (&m_entries[i] == entry) {
      m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
      m_lastLoadedEntry = -1;
      return;
    }
  }
}

void QRNLeveledList::SortByLevel() {
  // A stable sort leaves entries of equal level in their present order. PickEntry relies on
  // ascending levels, because it stops at the first entry above its target.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const LeveledObject& a, const LeveledObject& b) { return a.m_level < b.m_level; });
  m_lastLoadedEntry = -1;
}

// ---- records ----------------------------------------------------------------------

bool QRNLeveledList::LoadChunk(QRNFile* file) {
  // True means the sub-record belongs to this component, even when its data could not be read;
  // false leaves it for another reader.
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  const bool swap = file->NeedsByteSwap();
  uint8_t data[12] = {};
  if (code == MakeChunkID("LVLD")) {
    if (ReadComponentChunk(file, data, 1)) SetLVLD(data[0]);
  } else if (code == MakeChunkID("LVLF")) {
    if (ReadComponentChunk(file, data, 1)) m_flags = data[0];
  } else if (code == MakeChunkID("LVLG")) {
    if (ReadComponentChunk(file, data, 4)) {
      m_chanceNoneGlobal = IDAsForm(QRNRecordBuffer::GetUInt32(data, swap));
      m_resolved = false;  // until InitItem looks the ID up
    }
  } else if (code == MakeChunkID("LLCT")) {
    // The count is used only while the list is empty, so entries already loaded are not disturbed.
    if (ReadComponentChunk(file, data, 1) && m_entries.empty()) {
      m_entries.resize(data[0]);
      for (LeveledObject& entry : m_entries) {
        entry.m_count = 0;
        // At level 0 a reserved slot comes within reach of AddEntry for an entry of any level.
        entry.m_level = 0;
      }
    }
  } else if (code == MakeChunkID("LVLO")) {
    // Cleared before reading, so that a "COED" after an unreadable or refused entry is not
    // attached to the entry before it.
    m_lastLoadedEntry = -1;
    if (!ReadComponentChunk(file, data, 12)) return true;
    // The level is at byte 0, the form ID at byte 4 and the count at byte 8; the remaining bytes
    // are not read.
    const uint16_t level = QRNRecordBuffer::GetUInt16(data, swap);
    const uint32_t formID = QRNRecordBuffer::GetUInt32(data + 4, swap);
    const uint16_t count = QRNRecordBuffer::GetUInt16(data + 8, swap);
    LeveledObject* entry = AddEntry(level, count, IDAsForm(formID), nullptr);
    // Kept as an index because a pointer would not survive the entries being moved by a later
    // insertion.
    if (entry != nullptr) m_lastLoadedEntry = int32_t(entry - m_entries.data());
    m_resolved = false;  // until InitItem looks the IDs up
  } else if (code == MakeChunkID("COED")) {
    if (m_lastLoadedEntry >= 0 && size_t(m_lastLoadedEntry) < m_entries.size()) {
      auto extra = std::make_unique<ContainerItemExtra>();
      // The data replaces the entry's extra only after a successful load.
      if (extra->Load(file)) m_entries[size_t(m_lastLoadedEntry)].m_extra = std::move(extra);
    }
  } else {
    return false;
  }
  return true;
}

void QRNLeveledList::SaveLeveledList() const {
  const bool swapped = IsByteSwappedSave();
  // Writes the stored chance byte, not the value of the chance global, which is saved as its own
  // sub-record.
  QRNForm::AddChunk(MakeChunkID("LVLD"), &m_chanceNone, 1);
  QRNForm::AddChunk(MakeChunkID("LVLF"), &m_flags, 1);
  if (m_chanceNoneGlobal != nullptr) {
    // Saved before InitItem (a list read and written straight back), the slots still hold the file's IDs.
    QRNForm::AddUInt32Chunk(MakeChunkID("LVLG"), m_resolved ? m_chanceNoneGlobal->GetFormID() : RawID(m_chanceNoneGlobal),
                            false);
  }
  if (!m_entries.empty()) {
    const uint8_t count = uint8_t(std::min<size_t>(m_entries.size(), kMaxEntries));
    QRNForm::AddChunk(MakeChunkID("LLCT"), &count, 1);
  }
  for (const LeveledObject& entry : m_entries) {
    uint8_t data[12] = {};
    QRNRecordBuffer::PutUInt16(data, entry.m_level, swapped);
    // A resolved slot gives the form's current ID, an unresolved one gives back the number it was
    // loaded with, and an empty one gives 0.
    const uint32_t id = !m_resolved ? RawID(entry.m_form) : entry.m_form != nullptr ? entry.m_form->GetFormID() : 0;
    QRNRecordBuffer::PutUInt32(data + 4, id, swapped);
    QRNRecordBuffer::PutUInt16(data + 8, entry.m_count, swapped);
    QRNForm::AddChunk(MakeChunkID("LVLO"), data, sizeof data);
    // Has to follow its own "LVLO" directly, since loading attaches "COED" to the entry read last.
    if (ContainerItemExtra::HasContent(entry.m_extra.get())) entry.m_extra->Save();
  }
}

// Turns the IDs left by LoadChunk into forms and registers owner as their user. It expects raw IDs
// in every slot, so a second run would take the pointers for IDs.
void QRNLeveledList::InitItem(QRNForm* owner) {
  std::vector<uint8_t> missing;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    LeveledObject& entry = m_entries[i];
    const uint32_t id = RawID(entry.m_form);
    // Slots reserved by "LLCT" that no "LVLO" filled go without a warning.
    QRNForm* form = id != 0 ? Resolve(id, owner) : nullptr;
    entry.m_form = form;
    if (form != nullptr && GetLeveledListOf(form) != nullptr && RefuseNestingCycle(form)) {
      // The list that resolves last of a cycle drops the entry that closes it.
      entry.m_form = nullptr;
      missing.push_back(uint8_t(i));
    } else if (form != nullptr) {
      AddUser(form, owner);
    } else {
      if (id != 0) ReportMissing("Leveled Object Form", id, owner);
      missing.push_back(uint8_t(i));
    }
    if (entry.m_extra) entry.m_extra->InitItem(owner);
  }
  // Removal waits until the loop is done, so the collected indices still fit. Only then is the
  // list marked resolved, which lets other lists follow its entries.
  RemoveEntriesAt(missing);
  m_resolved = true;
  if (m_chanceNoneGlobal != nullptr) {
    const uint32_t id = RawID(m_chanceNoneGlobal);
    QRNForm* global = Resolve(id, owner);
    // A form of another type is reported like a missing one and dropped, after which the stored
    // chance byte applies.
    if (global == nullptr || global->GetFormType() != kFormTypeGLOB) {
      ReportMissing("Leveled Chance Global", id, owner);
      m_chanceNoneGlobal = nullptr;
    } else {
      m_chanceNoneGlobal = global;
      AddUser(global, owner);
    }
  }
  m_lastLoadedEntry = -1;
}

// ---- calculation ------------------------------------------------------------------

void QRNLeveledList::PickEntry(uint16_t level, bool recurse, uint32_t mode, uint32_t passThrough, QRNForm*& form,
                               uint16_t& count, ContainerItemExtra*& extra) {
  form = nullptr;
  count = 0;
  extra = nullptr;
  const uint8_t chanceNone = GetChanceNone();
  // A chance of 25 gives nothing for the draws 0 to 24, and 100 or more gives nothing every time.
  // A chance of 0 skips the draw.
  if (chanceNone > 0 && Random() % 100 < chanceNone) return;

  int32_t target = level;
  int32_t lower = level;
  if ((GetCalculateFromAllLevels() && mode == 0) || mode == 1) {
    const int32_t difference = GetLevelDifferenceMax();
    // Entries from this level up to the target share one draw. With level 7 and a difference of 3
    // that is 4 to 7; a difference of 0 sets -1, which lies below every level.
    lower = difference != 0 ? target - difference : -1;
  }
  int32_t groupFirst = -1;
  uint32_t groupSize = 1;
  int32_t groupLevel = 0;
  bool accumulate = false;
  bool raise = mode == 2;
  // Gathers a run of neighbouring entries to draw from. Normally each higher level starts a new
  // run, so the highest level within reach wins: levels 1, 5, 5, 10 at level 7 leave the two 5s.
  // Once a run starts at or above lower, it takes in all later entries up to the target; with
  // lower at -1 the same list gives 1, 5, 5.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const int32_t entryLevel = m_entries[i].m_level;
    if (entryLevel > target) {
      // Mode 2 moves up once to the next higher level and drops the run found so far: levels 1, 5,
      // 5, 10 at level 7 give the 10. If no entry is higher, the earlier run stands.
      if (!raise) break;
      if (lower == target) {
        groupFirst = -1;
        groupSize = 1;
        groupLevel = 0;
        lower = entryLevel;
      }
      target = entryLevel;
      raise = false;
    }
    if (entryLevel <= groupLevel || (groupLevel != 0 && accumulate)) {
      ++groupSize;
    } else {
      groupFirst = int32_t(i);
      groupSize = 1;
      groupLevel = entryLevel;
      accumulate = entryLevel >= lower;
    }
  }
  if (groupFirst < 0) return;
  // Each entry of the run has about the same chance, so a form listed twice there is twice as
  // likely.
  size_t chosen = size_t(groupFirst) + Random() % groupSize;
  if (chosen >= m_entries.size()) chosen = m_entries.size() - 1;
  LeveledObject& entry = m_entries[chosen];
  form = entry.m_form;
  count = entry.m_count;
  extra = entry.m_extra.get();
  if (!recurse) return;
  // The outer count multiplies the nested one, so 3 of a list that yields 4 gives 12. Extra data
  // from the nested entry replaces that of the outer one.
  if (QRNLeveledList* nested = GetLeveledListOf(form); nested != nullptr && nested != this) {
    if (EvaluationDepth::IsTooDeep()) {
      form = nullptr;
      count = 0;
      extra = nullptr;
      return;
    }
    EvaluationDepth depth;
    QRNForm* nestedForm = nullptr;
    uint16_t nestedCount = 0;
    ContainerItemExtra* nestedExtra = nullptr;
    nested->PickEntry(level, recurse, mode, passThrough, nestedForm, nestedCount, nestedExtra);
    form = nestedForm;
    count = uint16_t(count * nestedCount);
    if (nestedExtra != nullptr) extra = nestedExtra;
  }
}

void QRNLeveledList::AddCalculatedObject(CalculatedObjectList& list, QRNForm* form, int32_t count,
                                         const ContainerItemExtra* extra) {
  for (CalculatedObject& item : list) {
    if (item.m_form != form) continue;
    // Items merge only when form and extra data both agree; null extra data equals default data.
    // Otherwise the same form gets a line of its own.
    if ((extra == nullptr && item.m_extra.IsDefault()) || (extra != nullptr && !item.m_extra.IsDifferent(extra))) {
      item.m_count += count;
      return;
    }
  }
  CalculatedObject item;
  item.m_form = form;
  item.m_count = count;
  if (extra != nullptr) item.m_extra.CopyFrom(extra);
  list.push_back(item);
}

void QRNLeveledList::Evaluate(uint16_t level, uint32_t count, CalculatedObjectList& results, uint32_t mode,
                              uint32_t passThrough) {
  if (level == 0) level = 1;
  if (count == 0) return;
  uint16_t target = level;
  if ((GetCalculateFromAllLevels() && mode == 0) || mode == 1) {
    uint16_t highest = 0;
    for (const LeveledObject& entry : m_entries) highest = std::max(highest, entry.m_level);
    // Without this, a high level would leave the range of shared levels empty. With entries up to
    // 10, a request for 30 and a difference of 5, the range would start at 25; lowering the target
    // to 10 makes it 5 to 10.
    if (highest < level) target = highest;
  }
  CalculatedObjectList temporary;
  temporary.reserve(16);
  auto handle = [&](QRNForm* form, uint16_t pickedCount, const ContainerItemExtra* extra) {
    if (form == nullptr || pickedCount == 0) return;
    if (QRNLeveledList* nested = GetLeveledListOf(form); nested != nullptr) {
      // A list that holds itself would never end; it yields nothing.
      if (nested != this && !EvaluationDepth::IsTooDeep()) {
        EvaluationDepth depth;
        // The nested list gets the requested level, not the lowered target, so it applies its own
        // limit. Its items land in temporary and are multiplied with the rest below.
        nested->Evaluate(level, pickedCount, temporary, mode, passThrough);
      }
    } else if (form->IsBoundObject()) {
      AddCalculatedObject(temporary, form, pickedCount, extra);
    }
  };
  auto pickOne = [&]() {
    QRNForm* form = nullptr;
    uint16_t picked = 0;
    ContainerItemExtra* extra = nullptr;
    // Recursion is off because handle follows nested lists itself and can collect several items
    // from one.
    PickEntry(target, false, mode, passThrough, form, picked, extra);
    handle(form, picked, extra);
  };
  if (GetCalculateForEachItem()) {
    // Draws afresh for each requested item, so a count of 3 can give three different results. The
    // other branch draws once and multiplies: an entry with count 2 then gives 6 of the same form.
    // This branch does not look at the use-all flag.
    for (uint32_t i = 0; i < count; ++i) pickOne();
  } else {
    if (GetUseAll()) {
      // One draw decides for the whole list, after which all entries are used whatever their
      // level. PickEntry makes this draw itself, so the other paths do not repeat it.
      if (Random() % 100 >= GetChanceNone()) {
        for (const LeveledObject& entry : m_entries) handle(entry.m_form, entry.m_count, entry.m_extra.get());
      }
    } else {
      pickOne();
    }
    for (CalculatedObject& item : temporary) {
      // Multiplied in 64 bits and then limited, so a huge count stops at the largest 32-bit number
      // instead of wrapping round.
      const int64_t product = int64_t(item.m_count) * int64_t(count);
      item.m_count = int32_t(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
    }
  }
  // Adding through AddCalculatedObject merges these items with what earlier calls left in results.
  for (const CalculatedObject& item : temporary) AddCalculatedObject(results, item.m_form, item.m_count, &item.m_extra);
}

// ---- texts ------------------------------------------------------------------------

void QRNLeveledList::GetEntriesText(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (m_entries.empty()) {
    std::snprintf(buffer, size, "-NONE-");
    return;
  }
  size_t length = 0;
  char piece[512];
  for (const LeveledObject& entry : m_entries) {
    const char* editorID = entry.m_form != nullptr ? entry.m_form->GetFormEditorID() : "";
    const int written = std::snprintf(piece, sizeof piece, "%s - %i (%i), ", editorID, int(entry.m_level),
                                      int(entry.m_count));
    if (written < 0) break;
    const size_t pieceLength = std::strlen(piece);
    // An entry that does not fit with its terminator is left out whole, and the text ends there.
    if (length + pieceLength >= size) break;
    std::memcpy(buffer + length, piece, pieceLength + 1);
    length += pieceLength;
  }
  // Cuts the separator behind the last entry by ending the text at its comma.
  if (length >= 2 && buffer[length - 2] == ',' && buffer[length - 1] == ' ') buffer[length - 2] = '\0';
}

void QRNLeveledList::WriteExportColumn(QXString& out, const QRNLeveledList* component, bool header) {
  if (header) {
    out.Append("Leveled List\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    char text[1021];
    component->GetEntriesText(text, sizeof text);
    out.Append(text);
    out.Append("\t");
  }
}

// Casts across to the form this list is part of; null when it is not part of one, as the callers
// must allow for.
QRNForm* QRNLeveledList::GetOwner() { return dynamic_cast<QRNForm*>(this); }

bool QRNLeveledList::HoldsEntryOfType(uint8_t formType) const {
  std::vector<const QRNLeveledList*> visited;
  std::vector<const QRNLeveledList*> pending{this};
  while (!pending.empty()) {
    const QRNLeveledList* list = pending.back();
    pending.pop_back();
    // Unresolved lists are skipped because their slots hold IDs, and visited ones so that a cycle
    // cannot keep the search going.
    if (!list->m_resolved || std::find(visited.begin(), visited.end(), list) != visited.end()) continue;
    visited.push_back(list);
    for (const LeveledObject& entry : list->m_entries) {
      if (entry.m_form == nullptr) continue;
      // The type is tested before going deeper, so asking for a leveled list type finds the nested
      // list itself.
      if (entry.m_form->GetFormType() == formType) return true;
      if (const QRNLeveledList* nested = GetLeveledListOf(entry.m_form)) pending.push_back(nested);
    }
  }
  return false;
}

namespace {

// Special loot of levelled lists.
constexpr GameSettingTableEntry kLeveledListGameSettings[] = {
    FloatGameSetting("fSpecialLootMinPCLevelBase", 0.0f),
    FloatGameSetting("fSpecialLootMinPCLevelMult", 0.5f),
    FloatGameSetting("fSpecialLootMinZoneLevelBase", 0.0f),
    FloatGameSetting("fSpecialLootMinZoneLevelMult", 0.5f),
    FloatGameSetting("fSpecialLootMaxPCLevelBase", 0.0f),
    FloatGameSetting("fSpecialLootMaxPCLevelMult", 1.0f),
    FloatGameSetting("fSpecialLootMaxZoneLevelBase", 0.0f),
    FloatGameSetting("fSpecialLootMaxZoneLevelMult", 1.5f),
    FloatGameSetting("fSpecialLootWeighting", 4.0f),
};
// Checked while compiling, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kLeveledListGameSettings));

}  // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const GameSettingTableEntry> LeveledListGameSettings() { return kLeveledListGameSettings; }
