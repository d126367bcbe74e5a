/*
 * Loads, saves, resolves and compares a record made of five form references and one flags word. A
 * reference lives either as a pointer or, until InitItem resolves it, as the raw ID from the file,
 * and GetReferenceID answers for both states. Load, SaveData and IsDifferentForm all go through
 * the same six-word image, so the order of those words is the record's layout. Load must come
 * before InitItem, which turns the IDs into pointers once and then marks the form initialized.
 */
#include "QRNShared/Magic/VLTDualCastData.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kDualCastWordCount = 6;

// Indexed by Reference, so the texts must stay in the enum's order. Each takes the missing ID,
// then the editor ID and the form ID of this data.
constexpr const char* kDualCastMissing[VLTDualCastData::kReferenceCount] = {
    "Could not find projectile (%08X) for Dual Cast Data '%s' (%08X).",
    "Could not find explosion (%08X) for Dual Cast Data '%s' (%08X).",
    "Could not find effect shader (%08X) for Dual Cast Data '%s' (%08X).",
    "Could not find hit effect art (%08X) for Dual Cast Data '%s' (%08X).",
    "Could not find impact data set (%08X) for Dual Cast Data '%s' (%08X)."};

}  // namespace

VLTDualCastData::VLTDualCastData() : QRNBoundObject(kFormTypeDUAL) {}

// The forms named may be gone already when the data is freed: no user records are touched.
VLTDualCastData::~VLTDualCastData() = default;

uint8_t VLTDualCastData::ReferenceFormType(Reference which) {
  // Effect shaders, art objects and impact data sets have no class yet: their form type is tested.
  constexpr uint8_t kTypes[kReferenceCount] = {kFormTypePROJ, kFormTypeEXPL, kFormTypeEFSH, kFormTypeARTO,
                                               kFormTypeIPDS};
  // An index out of range gives 0 instead of reading past the table.
  return which < kReferenceCount ? kTypes[which] : 0;
}

uint32_t VLTDualCastData::GetReferenceID(Reference which) const {
  return which < kReferenceCount ? ObjectFormLinks::IDOf(m_references[which], m_referenceIDs[which]) : 0;
}

void VLTDualCastData::SetReference(Reference which, QRNForm* form) {
  if (which >= kReferenceCount) return;
  ObjectFormLinks::Replace(m_references[which], form, this);
  m_referenceIDs[which] = 0;
}

void VLTDualCastData::GetDataWords(uint32_t (&words)[6]) const {
  for (uint32_t i = 0; i < kReferenceCount; ++i) words[i] = GetReferenceID(Reference(i));
  words[5] = m_flags;
}

// Compares by ID first, so a word that did not change keeps its resolved pointer. A changed word
// drops the pointer and leaves the raw ID for InitItem to resolve.
void VLTDualCastData::SetDataWords(const uint32_t (&words)[6]) {
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    if (words[i] == GetReferenceID(Reference(i))) continue;
    SetReference(Reference(i), nullptr);
    // Must follow SetReference, which zeroes the stored ID.
    m_referenceIDs[i] = words[i];
  }
  m_flags = words[5];
}

bool VLTDualCastData::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Without this, InitItem would return early on a reloaded form and the new IDs would stay
  // unresolved.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kDATA) {
      uint32_t words[kDualCastWordCount];
      // Starts from the current values, so a short chunk changes just the words it covers: 20
      // bytes replace the five IDs (5 x 4) and keep the flags.
      GetDataWords(words);
      ObjectRecordWords::Overlay(words, kDualCastWordCount, file->GetChunkPointer(), file->GetChunkSize(),
                                 file->NeedsByteSwap());
      SetDataWords(words);
    }
  }
  return true;
}

void VLTDualCastData::SaveData() {
  BeginRecord();
  uint32_t words[kDualCastWordCount];
  GetDataWords(words);
  // The six words of 4 bytes fill exactly the 24 bytes of kDataSize; a new word has to change both
  // constants and the [6] arrays.
  uint8_t block[kDataSize];
  ObjectRecordWords::Write(words, kDualCastWordCount, block, IsByteSwappedSave());
  AddChunk(kDATA, block, kDataSize);
  EndRecord();
}

void VLTDualCastData::InitItem() {
  if (IsInitialized()) return;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    ObjectFormLinks::ResolveSlot(this, m_references[i], m_referenceIDs[i], ReferenceFormType(Reference(i)),
                                 kDualCastMissing[i]);
  }
  SetInitialized(true);
}

void VLTDualCastData::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTDualCastData*>(source);
  // A null source fails the cast as well, so null, another type and the form itself all leave this
  // data as it is.
  if (other == nullptr || other == this) return;
  ObjectFormLinks::CopySlots(m_references, m_referenceIDs, other->m_references, other->m_referenceIDs, this);
  m_flags = other->m_flags;
  CopyComponents(other);
}

bool VLTDualCastData::IsDifferentForm(QRNForm* other) {
  auto* dual = dynamic_cast<VLTDualCastData*>(other);
  // A form of another type, or null, counts as different.
  if (dual == nullptr || CompareComponents(dual)) return true;
  return ObjectFormLinks::DataWordsDiffer(*this, *dual, &VLTDualCastData::GetDataWords);
}

void VLTDualCastData::RemoveFormReferences(QRNForm* deletedForm) {
  ObjectFormLinks::ClearSlotsNaming(m_references, deletedForm);
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

bool VLTDualCastData::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (QRNForm* reference : m_references) {
    if (reference != nullptr && !CanCheckInReference(reference, this, list)) return false;
  }
  return true;
}

void VLTDualCastData::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  for (QRNForm* reference : m_references) {
    ObjectFormLinks::AppendFailing(reference, this, list, "form (%08X) '%s', ", message);
  }
}

void VLTDualCastData::GetModelPath(QXString& path) const { path = GetFormEditorID(); }
