/*
 * Keeps the list of armor and leveled items that make up an outfit. Load only gathers raw IDs from
 * INAM; InitItem looks them up, drops the unusable ones with a warning and moves the rest to the
 * item list. Until then GetItemIDs joins both lists, which lets saving and comparing work in
 * either state. Items in the list are non-null, and this outfit is registered as a user when one
 * is added, so removal has to undo that unless the item itself is being deleted.
 */
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"

#include <algorithm>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// Serves twice: as the type of a direct item, and as the type a leveled item's contents are
// checked against in InitItem.
constexpr uint8_t kOutfitArmorType = 26;

}  // namespace

VLTOutfit::VLTOutfit() { SetFormType(kFormTypeOTFT); }

// The forms named may be gone already when the data is freed: no user records are touched.
VLTOutfit::~VLTOutfit() = default;

bool VLTOutfit::IsValidItem(const QRNForm* form) {
  // Null is refused here, so callers can pass the result of a failed lookup straight in.
  return form != nullptr && (form->GetFormType() == kOutfitArmorType || form->GetFormType() == kFormTypeLVLI);
}

void VLTOutfit::ClearItems() {
  // The user records go first, while the list still tells which forms hold one.
  for (QRNForm* item : m_items) item->RemoveFormUser(this);
  m_items.clear();
  m_loadedIDs.clear();
}

void VLTOutfit::FreeFormData() {
  ClearItems();
  QRNForm::FreeFormData();
}

bool VLTOutfit::AddItem(QRNForm* form) {
  // False covers both an unsuitable form and one already listed; a repeat would also register this
  // outfit as a user twice.
  if (!IsValidItem(form) || std::find(m_items.begin(), m_items.end(), form) != m_items.end()) return false;
  m_items.push_back(form);
  form->AddFormUser(this);
  return true;
}

void VLTOutfit::RemoveItem(QRNForm* form) {
  const auto found = std::find(m_items.begin(), m_items.end(), form);
  // A form that is not listed, null included, is ignored, so no user record is removed that this
  // outfit did not add.
  if (found == m_items.end()) return;
  m_items.erase(found);
  form->RemoveFormUser(this);
}

std::vector<uint32_t> VLTOutfit::GetItemIDs() const {
  std::vector<uint32_t> ids;
  ids.reserve(m_items.size() + m_loadedIDs.size());
  for (const QRNForm* item : m_items) ids.push_back(item->GetFormID());
  // Pending IDs follow the resolved items: two items and three unresolved IDs give five entries.
  ids.insert(ids.end(), m_loadedIDs.begin(), m_loadedIDs.end());
  return ids;
}

bool VLTOutfit::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeOTFT) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == MakeChunkID("INAM")) {
      // Whole IDs only: a trailing part of one is not read.
      const uint8_t* data = file->GetChunkPointer();
      // The division rounds down: 10 bytes give 2 IDs and the last 2 bytes are ignored. A chunk
      // without data gives 0.
      const uint32_t count = data != nullptr ? file->GetChunkSize() / 4 : 0;
      m_loadedIDs.reserve(m_loadedIDs.size() + count);
      for (uint32_t i = 0; i < count; ++i) {
        // Appends, so the IDs of several INAM chunks in one record add up.
        m_loadedIDs.push_back(QRNRecordBuffer::GetUInt32(data + 4 * i, file->NeedsByteSwap()));
      }
    }
  }
  return true;
}

void VLTOutfit::SaveData() {
  BeginRecord();
  const std::vector<uint32_t> ids = GetItemIDs();
  // Four bytes for each ID, so three items make a chunk of 12. An empty outfit still calls
  // AddChunk, with a size of 0.
  std::vector<uint8_t> data(ids.size() * 4);
  for (size_t i = 0; i < ids.size(); ++i) QRNRecordBuffer::PutUInt32(data.data() + 4 * i, ids[i], IsByteSwappedSave());
  AddChunk(MakeChunkID("INAM"), data.data(), uint32_t(data.size()));
  EndRecord();
}

void VLTOutfit::InitItem() {
  if (IsInitialized()) return;
  // Takes the IDs out of the member before the loop. Left there, they would be listed a second
  // time by GetItemIDs beside the items they became.
  const std::vector<uint32_t> loaded = std::move(m_loadedIDs);
  m_loadedIDs.clear();
  for (uint32_t raw : loaded) {
    uint32_t id = raw;
    // Works on a copy of the raw ID, mapped to the load order by way of the form's last file; the
    // warning below shows the mapped value.
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* form = QRNForm::LookupByID(id);
    if (!IsValidItem(form)) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find valid outfit form (%08X) on outfit %s (%08X).", id,
                    GetFormEditorID(), GetFormID());
      // The ID is now in neither list, so the next save leaves it out.
      continue;
    }
    m_items.push_back(form);
    form->AddFormUser(this);
    // Only a warning: a leveled item with other contents stays in the outfit.
    if (form->GetFormType() == kFormTypeLVLI && !QRNLevItem::IsLevItemOfType(form, kOutfitArmorType)) {
      ReportWarning(WarningCategory::MasterFile,
                    "LeveledItem '%s' (%08X) used in outfit '%s' (%08X) contains non-armor objects.",
                    form->GetFormEditorID(), form->GetFormID(), GetFormEditorID(), GetFormID());
    }
  }
  SetInitialized(true);
}

void VLTOutfit::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTOutfit*>(source);
  if (other == nullptr || other == this) return;
  ClearItems();
  m_items = other->m_items;
  // Copying the vector copies only pointers, so this outfit must register itself with each form.
  // Otherwise a later ClearItems would remove user records that were never added.
  for (QRNForm* item : m_items) item->AddFormUser(this);
  m_loadedIDs = other->m_loadedIDs;
  CopyComponents(other);
}

bool VLTOutfit::IsDifferentForm(QRNForm* other) {
  auto* outfit = dynamic_cast<VLTOutfit*>(other);
  if (outfit == nullptr || CompareComponents(outfit)) return true;
  // Compares order as well as content, so the same two items the other way round count as a
  // difference.
  return GetItemIDs() != outfit->GetItemIDs();
}

void VLTOutfit::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  const auto found = std::find(m_items.begin(), m_items.end(), deletedForm);
  // Erased directly, not through RemoveItem, which would also call RemoveFormUser on the form
  // being deleted.
  if (found != m_items.end()) m_items.erase(found);
}

bool VLTOutfit::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* item : m_items) {
    // Needs no null test, since items pass IsValidItem before they are listed. IDs awaiting
    // InitItem are not checked.
    if (!CanCheckInReference(item, this, list)) return false;
  }
  return true;
}

void VLTOutfit::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (QRNForm* item : m_items) ObjectFormLinks::AppendFailing(item, this, list, "form (%08X) '%s', ", message);
}
