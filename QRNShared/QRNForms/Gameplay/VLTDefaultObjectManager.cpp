/*
 * Binds a fixed table of uses to forms, one slot per table row. Two parallel arrays hold the
 * state: Load puts raw form IDs in m_objectIDs, and InitItem later turns them into the pointers in
 * m_objects, once the forms can be looked up. SaveData can run on either side of that step,
 * because it takes the pointer's ID when there is one and the raw ID otherwise. Pairs whose key
 * has no row travel separately in m_unknownPairs, so a load followed by a save keeps them.
 */
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

#include <algorithm>
#include <cstdio>

#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/DefaultObjectTable.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
// A pair is two 32-bit words: the key at offset 0 and the form ID at offset 4.
constexpr uint32_t kDefaultObjectPairSize = 8;
}  // namespace

VLTDefaultObjectManager::VLTDefaultObjectManager() {
  SetFormType(kFormTypeDOBJ);
  SetFormID(kFormID, true);
  SetEditorID("DefaultObjectManager");
}

VLTDefaultObjectManager::~VLTDefaultObjectManager() {
  // Clearing the static pointer here means that deleting the instance by another path than
  // DestroySingleton leaves no dangling singleton; the next GetSingleton then creates a new one.
  if (s_instance == this) s_instance = nullptr;
}

VLTDefaultObjectManager* VLTDefaultObjectManager::GetSingleton() {
  if (s_instance == nullptr) {
    s_instance = new VLTDefaultObjectManager();
  }
  return s_instance;
}

void VLTDefaultObjectManager::DestroySingleton() {
  delete s_instance;
  s_instance = nullptr;
}

const DefaultObjectData* VLTDefaultObjectManager::GetDefaultObjectData(uint32_t index) {
  if (index >= kDefaultObjectCount) {
    QX_REPORT("Out of range error getting default object data!");
    return nullptr;
  }
  return &kDefaultObjectTable[index];
}

// The row count doubles as the "not found" value, so a result must be tested against
// kDefaultObjectCount before it indexes the table.
uint32_t VLTDefaultObjectManager::FindIndexByKey(uint32_t key) {
  for (uint32_t index = 0; index < kDefaultObjectCount; ++index) {
    if (kDefaultObjectTable[index].m_key == key) return index;
  }
  return kDefaultObjectCount;
}

QXTEventSource<uint8_t>& VLTDefaultObjectManager::GetInitializedEventSource() {
  // A function-local static is built on the first call, so the source exists however early a
  // caller asks for it.
  static QXTEventSource<uint8_t> source;
  return source;
}

void VLTDefaultObjectManager::InitFormData() {
  // A clear of all data leaves the manager without its form ID: the next data set gets it back.
  if (GetFormID() != kFormID) SetFormID(kFormID, true);
  for (uint32_t index = 0; index < kDefaultObjectCount; ++index) {
    m_objects[index] = nullptr;
    m_objectIDs[index] = 0;
  }
  m_unknownPairs.clear();
  m_defaultCombatStyle = nullptr;
}

bool VLTDefaultObjectManager::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeDOBJ) return false;
  ReadRecordHeader(file);
  // Clearing the flag lets InitItem run again for the IDs read below; it returns at once while the
  // flag is set.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // Null data counts as size 0, so both loaders make no passes and don't read through the
    // pointer.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kDATA) {
      LoadBareIDs(data, size, swapped);
    } else if (code == kDNAM) {
      LoadPairs(data, size, swapped);
    }
  }
  SetInitialized(false);
  return true;
}

// The older layout: one form ID per row in row order, as many whole words as
// the sub-record holds (at most 298).
void VLTDefaultObjectManager::LoadBareIDs(const uint8_t* data, uint32_t size, bool swapped) {
  // A trailing part word is dropped and the count is capped at the table: 10 bytes give 2 IDs, and
  // 1,200 bytes give 298 rather than 300.
  const uint32_t count = std::min(size / 4, kDefaultObjectCount);
  for (uint32_t index = 0; index < count; ++index) {
    m_objectIDs[index] = QRNRecordBuffer::GetUInt32(data + index * 4, swapped);
    // The old pointer has to go, since InitItem resolves only slots whose pointer is null and
    // SaveData prefers the pointer over the ID.
    m_objects[index] = nullptr;
  }
}

// Pairs usually come in row order, so the row of the pair's own index is tried
// first. A key no row has is kept, so that a save gives it back; a later pair
// of the same key replaces it.
void VLTDefaultObjectManager::LoadPairs(const uint8_t* data, uint32_t size, bool swapped) {
  QX_ASSERT(size % kDefaultObjectPairSize == 0, "Data/size mismatch in DefaultObject data!");
  // Division drops an incomplete last pair: 20 bytes hold 2 pairs, and the last 4 bytes are not
  // read.
  const uint32_t count = size / kDefaultObjectPairSize;
  for (uint32_t pair = 0; pair < count; ++pair) {
    const uint32_t key = QRNRecordBuffer::GetUInt32(data + pair * kDefaultObjectPairSize, swapped);
    const uint32_t formID = QRNRecordBuffer::GetUInt32(data + pair * kDefaultObjectPairSize + 4, swapped);
    // The range test comes first because there may be more pairs than rows. If pair 5 carries the
    // key of row 9, row 5 does not match and the search returns 9.
    const uint32_t row =
        pair < kDefaultObjectCount && kDefaultObjectTable[pair].m_key == key ? pair : FindIndexByKey(key);
    if (row < kDefaultObjectCount) {
      m_objectIDs[row] = formID;
      m_objects[row] = nullptr;
      continue;
    }
    bool replaced = false;
    for (KeyedFormID& kept : m_unknownPairs) {
      if (kept.m_key != key) continue;
      kept.m_formID = formID;
      replaced = true;
      break;
    }
    if (!replaced) m_unknownPairs.push_back({key, formID});
  }
}

void VLTDefaultObjectManager::SaveData() {
  BeginRecord();
  std::vector<uint32_t> words;
  // Two words per pair: with 3 unknown pairs this reserves (298 + 3) * 2 = 602 words.
  words.reserve((kDefaultObjectCount + m_unknownPairs.size()) * 2);
  for (uint32_t index = 0; index < kDefaultObjectCount; ++index) {
    words.push_back(kDefaultObjectTable[index].m_key);
    // An empty slot still writes its key, with form ID 0, so the rows keep their places and
    // LoadPairs finds them by position.
    words.push_back(m_objects[index] != nullptr ? m_objects[index]->GetFormID() : m_objectIDs[index]);
  }
  for (const KeyedFormID& kept : m_unknownPairs) {
    words.push_back(kept.m_key);
    words.push_back(kept.m_formID);
  }
  AddUInt32ArrayChunk(kDNAM, words.data(), uint32_t(words.size()), false);
  EndRecord();
}

// Moves one slot from raw ID to form. The ID is taken out of the slot before the lookup, so
// afterwards the slot holds a form or nothing; the local copy serves the lookup and the warning.
void VLTDefaultObjectManager::ResolveSlot(uint32_t index, QRNFile* file) {
  uint32_t id = m_objectIDs[index];
  m_objectIDs[index] = 0;
  if (id == 0) return;
  ResolveFormIDLoadOrder(id, file);
  QRNForm* form = QRNForm::LookupByID(id);
  const DefaultObjectData& row = kDefaultObjectTable[index];
  if (form != nullptr && form->GetFormTypeByte() != row.m_formType) {
    // A sound marker stands for its descriptor where a descriptor is wanted;
    // any other type does not fit.
    const bool marker = form->GetFormTypeByte() == kFormTypeSOUN && row.m_formType == kFormTypeSNDR;
    // The descriptor lookup may itself give null, which ends in the same warning as a missing
    // form.
    form = marker ? GetSoundDescriptorByFormID(form->GetFormID()) : nullptr;
  }
  m_objects[index] = form;
  if (form != nullptr) form->AddFormUser(this);
  if (form == nullptr) {
    ReportWarning(WarningCategory::Forms, "Unable to find valid '%s' default object for ID (%08X).", row.m_name, id);
  }
}

void VLTDefaultObjectManager::InitItem() {
  if (IsInitialized()) return;
  QRNFile* file = GetFile(-1);
  for (uint32_t index = 0; index < kDefaultObjectCount; ++index) {
    // Slots already filled are skipped, so their forms are not looked up or recorded as used a
    // second time.
    if (m_objects[index] == nullptr) ResolveSlot(index, file);
  }
  // An unknown key has no row to say which form type it wants, so only the ID is mapped to the
  // load order; no form is looked up and no user is recorded.
  for (KeyedFormID& kept : m_unknownPairs) ResolveFormIDLoadOrder(kept.m_formID, file);
  for (uint32_t first = 0; first < kDefaultObjectCount; ++first) {
    // Starting at first + 1 compares each two rows once and no row with itself: 298 * 297 / 2 =
    // 44,253 comparisons.
    for (uint32_t second = first + 1; second < kDefaultObjectCount; ++second) {
      if (kDefaultObjectTable[first].m_key != kDefaultObjectTable[second].m_key) continue;
      ReportWarning(WarningCategory::Forms, "Default Object Unique IDs for '%s' and '%s' are the same.",
                    kDefaultObjectTable[first].m_name, kDefaultObjectTable[second].m_name);
      QX_REPORT(
          "Default object IDs are not unique, they are at best poly-unique. You know, unique_n for some value of n, "
          "with n > 1.");
    }
  }
  // The flag is set before the event goes out, so a listener that asks finds the manager
  // initialized.
  SetInitialized(true);
  const uint8_t payload = 0;
  GetInitializedEventSource().SendEvent(&payload);
}

void VLTDefaultObjectManager::ChangeDefaultObject(uint32_t index, QRNForm* form) {
  if (index >= kDefaultObjectCount) return;
  if (m_objects[index] != nullptr) m_objects[index]->RemoveFormUser(this);
  m_objects[index] = form;
  // Without this, choosing null before InitItem would leave the loaded ID behind, to be saved or
  // resolved into the slot again.
  m_objectIDs[index] = 0;
  if (form != nullptr) form->AddFormUser(this);
}

void VLTDefaultObjectManager::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  for (QRNForm*& object : m_objects) {
    // The loop goes on after a match because one form may fill several slots. No user record is
    // taken back from the form being deleted.
    if (object == deletedForm) object = nullptr;
  }
}

bool VLTDefaultObjectManager::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* object : m_objects) {
    // Empty slots pass; the first form that can't be checked in decides the result.
    if (object != nullptr && !CanCheckInReference(object, this, list)) return false;
  }
  return true;
}

void VLTDefaultObjectManager::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (QRNForm* object : m_objects) {
    // Applies the same test as CheckFormReferences but goes through all slots, so the message
    // names each failing form and not just the first.
    if (object == nullptr || CanCheckInReference(object, this, list)) continue;
    char text[260];
    // snprintf cuts a long editor ID so that the text and its terminator fit the 260 bytes.
    std::snprintf(text, sizeof(text), "DefaultObject (%08X) '%s', ", object->GetFormID(), object->GetFormEditorID());
    message.Append(text);
  }
}
