// Container entries: records, resolution and inventory questions (see QRNContainer.h).

#include "QRNShared/FormComponents/QRNContainer.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// While this is null, IsInventoryItem rejects every light, so nothing carries lights until a
// function is installed.
IsCarriedLightFunction s_isCarriedLight = nullptr;

// Items are compared by pointer, so both entries must be in the same state, resolved or raw. The
// extras are compared by content, since each entry owns its own object.
bool EntriesEqual(const ContainerObject& a, const ContainerObject& b) {
  return a.m_count == b.m_count && a.m_item == b.m_item && ContainerItemExtra::AreEqual(a.m_extra.get(), b.m_extra.get());
}

// Dereferences the item, so it may only be given a resolved pointer. Save checks m_resolved before
// calling it for that reason.
bool IsDeletedItem(const QRNForm* item) { return item != nullptr && item->IsDeleted(); }

// The owner part of the resolution warnings.
void ReportForOwner(const char* noOwner, const char* withEditorID, const char* withFormID, uint32_t id,
                    const QRNForm* owner) {
  if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, noOwner, id);
  } else if (owner->GetFormEditorID()[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, withEditorID, id, owner->GetFormEditorID());
  } else {
    ReportWarning(WarningCategory::MasterFile, withFormID, id, owner->GetFormID());
  }
}

}  // namespace

void SetIsCarriedLightFunction(IsCarriedLightFunction function) { s_isCarriedLight = function; }
IsCarriedLightFunction GetIsCarriedLightFunction() { return s_isCarriedLight; }

// Goes by the type alone and therefore accepts every light. IsInventoryItem is the narrower test,
// because it looks at the form itself.
bool IsInventoryItemType(uint8_t formType) {
  switch (formType) {
    case kFormTypeSCRL: case kFormTypeARMO: case kFormTypeBOOK: case kFormTypeINGR: case kFormTypeLIGH:
    case kFormTypeMISC: case kFormTypeAPPA: case kFormTypeWEAP: case kFormTypeAMMO: case kFormTypeKEYM:
    case kFormTypeALCH: case kFormTypeNOTE: case kFormTypeCOBJ: case kFormTypeSLGM: case kFormTypeLVLI:
      return true;
    default:
      return false;
  }
}

// A placed reference is judged by its base object, and one without a base object is no item.
bool IsInventoryItem(const QRNForm* form) {
  if (form == nullptr) return false;
  if (const QRNObjectREFR* reference = form->AsReferenceConst(); reference != nullptr) {
    form = reference->GetBaseObject();
    if (form == nullptr) return false;
  }
  // Lights must be decided before the type table is asked, because the table contains
  // kFormTypeLIGH and would accept them all.
  if (form->GetFormType() == kFormTypeLIGH) return s_isCarriedLight != nullptr && s_isCarriedLight(form);
  return IsInventoryItemType(form->GetFormType());
}

// ---- component slots -------------------------------------------------------------

void QRNContainer::InitComponent() {}

void QRNContainer::ResetComponent() { ClearEntries(); }

// The last-read pointer refers to an entry freed here and has to go with it. An empty list holds
// no raw IDs, so it counts as resolved again until AddEntryFromData adds one.
void QRNContainer::ClearEntries() {
  m_entries.clear();
  m_lastReadEntry = nullptr;
  m_resolved = true;
}

// Registers form once per entry, not once per distinct item: an item in two entries gets two
// AddFormUser calls. RemoveFormUsers walks the entries the same way, so the calls balance as long
// as the entries don't change in between. The items must be resolved, since they are dereferenced.
void QRNContainer::AddFormUsers(QRNForm* form) const {
  if (form == nullptr) return;
  for (const auto& entry : m_entries) {
    if (!entry) continue;
    if (entry->m_item != nullptr) entry->m_item->AddFormUser(form);
    if (entry->m_extra) entry->m_extra->AddFormUsers(form);
  }
}

void QRNContainer::RemoveFormUsers(QRNForm* form) const {
  if (form == nullptr) return;
  for (const auto& entry : m_entries) {
    if (!entry) continue;
    if (entry->m_item != nullptr) entry->m_item->RemoveFormUser(form);
    if (entry->m_extra) entry->m_extra->RemoveFormUsers(form);
  }
}

void QRNContainer::CopyComponent(BaseFormComponent* source) {
  auto* other = dynamic_cast<QRNContainer*>(source);
  // Copying from itself would clear the source before it is read.
  if (other == nullptr || other == this) return;
  QRNForm* owner = GetOwner();
  // The users must be released while the old entries still exist, since RemoveFormUsers finds the
  // items through them. The matching AddFormUsers call runs once the copies are in place.
  RemoveFormUsers(owner);
  ClearEntries();
  // The copy holds the entries in reverse order.
  m_entries.reserve(other->m_entries.size());
  for (auto it = other->m_entries.rbegin(); it != other->m_entries.rend(); ++it) {
    if (!*it) continue;
    auto copy = std::make_unique<ContainerObject>();
    copy->m_count = (*it)->m_count;
    copy->m_item = (*it)->m_item;
    // Each copy gets its own extra, because an entry frees its extra when it is destroyed. The
    // item pointer is shared, since items are not owned.
    copy->m_extra = ContainerItemExtra::CopyContent((*it)->m_extra.get());
    m_entries.push_back(std::move(copy));
  }
  AddFormUsers(owner);
}

// True means different, and a component of another class also counts as different. The order of
// the entries plays no part, so a copy made in reverse order by CopyComponent does not differ from
// its source on that account.
bool QRNContainer::CompareComponent(BaseFormComponent* other) {
  auto* container = dynamic_cast<QRNContainer*>(other);
  if (container == nullptr) return false;
  uint32_t nonEmpty = 0;
  for (const auto& entry : m_entries) {
    if (!entry) continue;
    ++nonEmpty;
    bool found = false;
    for (const auto& theirs : container->m_entries) {
      if (theirs && EntriesEqual(*entry, *theirs)) {
        found = true;
        break;
      }
    }
    if (!found) return true;
  }
  // Empty slots on this side were left out of the count, while the other side is counted with its
  // slots. Two entries here against three there is a difference even when both of ours were found.
  return container->m_entries.size() != nonEmpty;
}

// Entries of the deleted form are dropped whole, while an entry that only names it in its extra
// stays and loses that reference. Empty slots are kept, so later "CNTO" data can still fill them.
void QRNContainer::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  std::vector<std::unique_ptr<ContainerObject>> kept;
  kept.reserve(m_entries.size());
  for (auto& entry : m_entries) {
    if (entry && entry->m_item == deletedForm) {
      // Dropped entries are freed when m_entries is replaced below, so the last-read pointer must
      // not keep pointing at one. Kept entries only change their slot, not their address, and the
      // pointer stays valid for them.
      if (m_lastReadEntry == entry.get()) m_lastReadEntry = nullptr;
      continue;
    }
    if (entry && entry->m_extra) entry->m_extra->RemoveFormReference(deletedForm);
    kept.push_back(std::move(entry));
  }
  m_entries = std::move(kept);
}

bool QRNContainer::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwner();
  for (const auto& entry : m_entries) {
    if (!entry) continue;
    // An entry can refer to three forms: its item, and the owner and global of its extra.
    // ReportComponentReferences builds the same list, and both need the same change if an extra
    // gains another form, or a failed check would go unexplained.
    QRNForm* forms[] = {entry->m_item, entry->m_extra ? entry->m_extra->GetOwner() : nullptr,
                        entry->m_extra ? entry->m_extra->GetGlobal() : nullptr};
    for (QRNForm* form : forms) {
      if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) return false;
    }
  }
  return true;
}

// Applies the test of CheckComponentReferences but goes on after a failure, so that the message
// names each offending form. A form used by two entries is named twice, and each piece ends in ",
// ".
void QRNContainer::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwner();
  char piece[512];
  for (const auto& entry : m_entries) {
    if (!entry) continue;
    QRNForm* forms[] = {entry->m_item, entry->m_extra ? entry->m_extra->GetOwner() : nullptr,
                        entry->m_extra ? entry->m_extra->GetGlobal() : nullptr};
    for (QRNForm* form : forms) {
      if (form == nullptr || QRNForm::CanCheckInReference(form, owner, list)) continue;
      std::snprintf(piece, sizeof piece, "(%08X) '%s', ", form->GetFormID(), form->GetFormEditorID());
      message.Append(piece);
    }
  }
}

bool QRNContainer::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNContainer::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNContainer::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNContainer::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNContainer::CollectAssetPaths(QXTArray<QXFixedString>&) {}

void QRNContainer::AddItemsToTarget(QRNContainer* target, uint16_t level, void* context) {
  // Adding to itself would insert into m_entries while the loop walks it and invalidate the
  // iterators.
  if (target == nullptr || target == this) return;
  for (const auto& entry : m_entries) {
    if (!entry || entry->m_item == nullptr || entry->m_count == 0) continue;
    const int32_t count = std::abs(entry->m_count);
    if (QRNLeveledList* list = GetLeveledListOf(entry->m_item); list != nullptr) {
      // The list is asked once per unit, so an entry of three makes three separate calls.
      // AddCalculatedItems differs: it evaluates a list once with the whole count.
      for (int32_t i = 0; i < count; ++i) list->AddItemsToTarget(target, level, context);
    } else if (IsInventoryItem(entry->m_item)) {
      target->AddItem(entry->m_item, count, entry->m_extra.get());
    }
  }
}

// ---- entries ----------------------------------------------------------------------

ContainerObject* QRNContainer::AddItem(QRNForm* item, int32_t count, const ContainerItemExtra* extra) {
  if (item == nullptr || count == 0) return nullptr;
  for (const auto& entry : m_entries) {
    // The same item with a different extra stays a separate entry. Adding 3 to an entry of 5 with
    // an equal extra gives one entry of 8, at its old position.
    if (entry && entry->m_item == item && ContainerItemExtra::AreEqual(entry->m_extra.get(), extra)) {
      entry->m_count += count;
      return entry.get();
    }
  }
  auto entry = std::make_unique<ContainerObject>();
  entry->m_count = count;
  entry->m_item = item;
  // The caller keeps its extra; the entry gets a copy of its own. Without an extra the entry's
  // pointer stays null.
  if (extra != nullptr) {
    entry->m_extra = std::make_unique<ContainerItemExtra>();
    entry->m_extra->CopyFrom(extra);
  }
  return AddEntry(std::move(entry));
}

// The returned pointer stays valid when the vector grows or shifts, because the vector holds
// owning pointers and not the entries themselves. It ends when the entry is removed.
ContainerObject* QRNContainer::AddEntry(std::unique_ptr<ContainerObject> entry) {
  if (!entry) return nullptr;
  ContainerObject* added = entry.get();
  m_entries.insert(m_entries.begin(), std::move(entry));
  return added;
}

ContainerObject* QRNContainer::AddEntryFromData(uint32_t formID, int32_t count) {
  auto entry = std::make_unique<ContainerObject>();
  entry->m_count = count;
  // The ID is stored in the pointer field and must not be dereferenced until InitItem has replaced
  // it.
  entry->m_item = IDAsForm(formID);
  m_resolved = false;  // until InitItem looks the IDs up
  ContainerObject* added = entry.get();
  // Filling the slots from the front keeps the file's order. With two slots reserved and items A,
  // B and C read, A and B fill the slots and C goes in front, giving C, A, B.
  for (auto& slot : m_entries) {
    if (!slot) {
      slot = std::move(entry);
      return added;
    }
  }
  return AddEntry(std::move(entry));
}

void QRNContainer::ReserveEntries(uint32_t count) {
  // Does nothing once there are entries, so a second "COCT" neither resizes the list nor discards
  // what was read.
  if (!m_entries.empty() || count == 0) return;
  m_entries.resize(count);
}

void QRNContainer::RemoveEntry(const ContainerObject* entry) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // The null test keeps a null argument from matching, and erasing, an empty reserved slot.
    if (m_entries[i].get() == entry && entry != nullptr) {
      if (m_lastReadEntry == entry) m_lastReadEntry = nullptr;
      m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
      return;
    }
  }
}

// ---- records ----------------------------------------------------------------------

bool QRNContainer::LoadChunk(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  const bool swap = file->NeedsByteSwap();
  uint8_t data[8] = {};
  if (code == MakeChunkID("COCT")) {
    if (!ReadComponentChunk(file, data, 4)) return true;
    uint32_t count = QRNRecordBuffer::GetUInt32(data, swap);
    // Each "CNTO" takes 14 bytes of the record; more slots could never be filled.
    // (counted in the record's inflated data: a compressed record's stored size is smaller).
    const uint32_t fitting = file->GetRecordDataLength() / 14;
    if (count > fitting) {
      ReportWarning(WarningCategory::MasterFile,
                    "Container count %u of form (%08X) is larger than its record can hold; %u used.", count,
                    file->GetFormID(), fitting);
      count = fitting;
    }
    ReserveEntries(count);
  } else if (code == MakeChunkID("CNTO")) {
    if (!ReadComponentChunk(file, data, 8)) {
      // Without this, a "COED" following the unreadable "CNTO" would be attached to the entry
      // before it.
      m_lastReadEntry = nullptr;
      return true;
    }
    const uint32_t formID = QRNRecordBuffer::GetUInt32(data, swap);
    const int32_t count = int32_t(QRNRecordBuffer::GetUInt32(data + 4, swap));
    m_lastReadEntry = AddEntryFromData(formID, count);
  } else if (code == MakeChunkID("COED")) {
    if (m_lastReadEntry != nullptr) {
      auto extra = std::make_unique<ContainerItemExtra>();
      // An extra that fails to load is dropped and the entry keeps what it had. The pointer is
      // cleared either way, so one "CNTO" takes at most one "COED".
      if (extra->Load(file)) m_lastReadEntry->m_extra = std::move(extra);
      m_lastReadEntry = nullptr;
    }
  } else {
    return false;
  }
  return true;
}

// An empty list writes nothing at all, while a list whose entries are all skipped still writes a
// "COCT" of 0.
void QRNContainer::Save() const {
  if (m_entries.empty()) return;
  uint32_t written = 0;
  // Saved before InitItem (a container read and written straight back), the items are still the file's IDs.
  const auto skipped = [this](const ContainerObject* entry) {
    // Raw IDs must not reach IsDeletedItem, which would dereference them. Before resolution only
    // empty slots are skipped.
    return entry == nullptr || (m_resolved && IsDeletedItem(entry->m_item));
  };
  // "COCT" comes before the entries, so they are counted first, with the same test as in the
  // writing loop. The two loops must agree or the count won't match the "CNTO" sub-records that
  // follow.
  for (const auto& entry : m_entries) {
    if (!skipped(entry.get())) ++written;
  }
  QRNForm::AddUInt32Chunk(MakeChunkID("COCT"), written, false);
  for (const auto& entry : m_entries) {
    if (skipped(entry.get())) continue;
    // An unresolved item is written back as the ID that was read. A resolved one gives its current
    // form ID, and a null item gives 0.
    const uint32_t id = !m_resolved ? RawID(entry->m_item) : entry->m_item != nullptr ? entry->m_item->GetFormID() : 0;
    uint32_t record[2] = {id, uint32_t(entry->m_count)};
    QRNForm::AddTwoWordChunk(MakeChunkID("CNTO"), record, false);
    // Must directly follow its own "CNTO", because LoadChunk attaches an extra to the last entry
    // read.
    if (ContainerItemExtra::HasContent(entry->m_extra.get())) entry->m_extra->Save();
  }
}

// Expects each item to hold a raw ID, so it must run once after a load and not on entries that
// already hold pointers. Afterwards the list has no empty slots and no null items, and owner is
// registered as a user of each remaining item.
void QRNContainer::InitItem(QRNForm* owner) {
  m_lastReadEntry = nullptr;
  m_resolved = true;  // the loop below replaces every raw ID
  for (size_t i = 0; i < m_entries.size();) {
    std::unique_ptr<ContainerObject>& entry = m_entries[i];
    if (entry) {
      const uint32_t storedID = RawID(entry->m_item);
      uint32_t id = storedID;
      // The stored ID is relative to the file it came from, so it is translated with the owner's
      // last file before the lookup. The warnings show the translated ID.
      ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
      QRNForm* found = id != 0 ? QRNForm::LookupByID(id) : nullptr;
      // A form that exists but is not a bound object is treated like a missing one: the entry is
      // reported and removed.
      entry->m_item = found != nullptr && found->IsBoundObject() ? found : nullptr;
      if (entry->m_item != nullptr) {
        // The entry is only reported here and stays in the list with its count unchanged.
        if (entry->m_count < 1) {
          ReportForOwner(
              "Container object (%08X) has a count of less then 1 so no item is really added but will cause issues "
              "in game",
              "Container object (%08X) has a count of less then 1 so no item is really added but will cause issues "
              "in game on owner object \"%s\".",
              "Container object (%08X) has a count of less then 1 so no item is really added but will cause issues "
              "in game on owner object (%08X).",
              id, owner);
        }
        if (owner != nullptr) entry->m_item->AddFormUser(owner);
      } else {
        ReportForOwner("Unable to find container object (%08X) on unknown owner.",
                       "Unable to find container object (%08X) on owner object \"%s\".",
                       "Unable to find container object (%08X) on owner object (%08X).", id, owner);
      }
      if (entry->m_extra) entry->m_extra->InitItem(owner);
    }
    if (!entry || entry->m_item == nullptr) {
      m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
      // The index is not advanced after an erase, because the next entry has moved into this
      // position.
      continue;
    }
    ++i;
  }
}

// ---- inventory questions ------------------------------------------------------------

bool QRNContainer::HasItem(const QRNForm* item, uint32_t* index) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i] && m_entries[i]->m_item == item) {
      if (index != nullptr) *index = uint32_t(i);
      return true;
    }
  }
  return false;
}

// Adds the counts with their sign, so entries of 5 and -2 give 3. GetTotalWeight uses absolute
// counts and would weigh the same entries as 7 items.
int32_t QRNContainer::CountItem(const QRNForm* item) const {
  int32_t total = 0;
  for (const auto& entry : m_entries) {
    if (entry && entry->m_item == item) total += entry->m_count;
  }
  return total;
}

// Changes only the item pointers. Counts, extras and the forms' user lists stay as they are, and
// two entries that end up with the same item are not merged.
void QRNContainer::ReplaceItem(QRNForm* oldItem, QRNForm* newItem) {
  for (const auto& entry : m_entries) {
    if (entry && entry->m_item == oldItem) entry->m_item = newItem;
  }
}

float QRNContainer::GetTotalWeight() const {
  float total = 0.0f;
  for (const auto& entry : m_entries) {
    if (!entry || entry->m_item == nullptr || IsDeletedItem(entry->m_item)) continue;
    total += GetFormWeight(entry->m_item) * float(std::abs(entry->m_count));
  }
  return total;
}

void QRNContainer::GetItemsText(char* buffer, uint32_t size) const {
  // "-NONE-" and its terminator need 7 bytes. A smaller buffer is left untouched, not even
  // terminated, so callers should pass one larger than 6 bytes.
  if (buffer == nullptr || size <= 6) return;
  buffer[0] = '\0';
  bool any = false;
  for (const auto& entry : m_entries) any = any || entry != nullptr;
  if (!any) {
    std::snprintf(buffer, size, "-NONE-");
    return;
  }
  size_t length = 0;
  char piece[512];
  bool cut = false;
  for (const auto& entry : m_entries) {
    if (!entry) continue;
    std::snprintf(piece, sizeof piece, "%i %s, ", entry->m_count,
                  entry->m_item != nullptr ? entry->m_item->GetFormEditorID() : "");
    const size_t pieceLength = std::strlen(piece);
    // A piece is copied only if more than 3 bytes remain after its characters, so "..." and its
    // terminator fit whenever a later piece doesn't. With 12 bytes, "5 Foo, " is copied (7 + 3 <
    // 12); "3 Bar, " is not (7 + 3 >= 5), and the text ends as "5 Foo, ...".
    if (pieceLength + 3 >= size - length) {
      std::memcpy(buffer + length, "...", 4);
      cut = true;
      break;
    }
    std::memcpy(buffer + length, piece, pieceLength + 1);
    length += pieceLength;
  }
  // Removes the ", " after the last piece, so "5 Foo, " becomes "5 Foo". A cut text already ends
  // in "..." and is left alone.
  if (!cut && length >= 2) buffer[length - 2] = '\0';
}

void QRNContainer::AddCalculatedItems(uint16_t level, QRNContainer& target) const {
  // Level 0 yields nothing. The target must be another container, because AddItem could insert
  // into the entries being walked.
  if (level == 0 || &target == this) return;
  for (const auto& entry : m_entries) {
    if (!entry || entry->m_item == nullptr || entry->m_count == 0) continue;
    const int32_t count = std::abs(entry->m_count);
    QRNLeveledList* list =
        entry->m_item->GetFormType() == kFormTypeLVLI ? GetLeveledListOf(entry->m_item) : nullptr;
    // Anything that isn't a leveled item list is passed on with its absolute count and its extra,
    // without asking IsInventoryItem as AddItemsToTarget does.
    if (list == nullptr) {
      target.AddItem(entry->m_item, count, entry->m_extra.get());
      continue;
    }
    CalculatedObjectList results;
    results.reserve(16);
    // The count parameter has 16 bits, so larger counts are held at 65535: 70000 would otherwise
    // wrap to 4464.
    list->Evaluate(level, uint16_t(count > 0xFFFF ? 0xFFFF : count), results, 0, 1);
    // A default extra is passed as null, so that a new entry in target doesn't get an extra object
    // that says nothing.
    for (const CalculatedObject& item : results) target.AddItem(item.m_form, item.m_count, item.m_extra.IsDefault() ? nullptr : &item.m_extra);
  }
}

// A form inherits from its components, so this casts sideways from the component to the form
// within the same object. Callers must expect null.
QRNForm* QRNContainer::GetOwner() { return dynamic_cast<QRNForm*>(this); }

// Each path appends exactly one tab, also for a missing component, so that the columns after this
// one stay aligned.
void QRNContainer::WriteExportColumn(QXString& out, const QRNContainer* component, bool header) {
  if (header) {
    out.Append("Inventory\t");
    return;
  }
  if (component != nullptr) {
    char items[1020] = {};
    component->GetItemsText(items, sizeof items);
    out.Append(items);
  }
  out.Append("\t");
}
