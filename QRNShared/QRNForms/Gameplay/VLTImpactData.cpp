/*
 * Loads, saves, resolves, copies and compares one impact record. Load fills the fields and leaves
 * each form reference as a raw file ID; InitItem then turns those IDs into form pointers and, with
 * flag bit 0 set, takes the decal data from the first texture set. Until a slot is resolved, its
 * raw ID is what SaveData and IsDifferentForm go by, afterwards the form's own ID. SetReference
 * moves the user records between forms, so a slot that may hold a form is changed through it.
 */
#include "QRNShared/QRNForms/Gameplay/VLTImpactData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"
#include "QXCore/QXString.h"

namespace {

constexpr uint32_t kDecalDataChunk = MakeChunkID("DODT");
// The sub-record of each reference, in record order.
constexpr uint32_t kReferenceChunks[VLTImpactData::kReferenceCount] = {kDNAM, kENAM, kSNAM, kNAM1, kNAM2};

// The sub-record's bytes, at most size of them, after zeros of the rest.
template <size_t N>
void CopyLeading(QRNFile* file, uint8_t (&block)[N]) {
  // A short sub-record leaves zeros, not the InitFormData defaults, in the fields it lacks: a DATA
  // of 20 bytes ends after the sound level, so flags and result read as 0, while an empty one also
  // makes the duration 0 instead of 0.25.
  std::memset(block, 0, N);
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return;
  std::memcpy(block, data, std::min<size_t>(N, file->GetChunkSize()));
}

}  // namespace

VLTImpactData::VLTImpactData() {
  SetFormType(kFormTypeIPCT);
  QRNModel::InitComponent();
  InitFormData();
}

VLTImpactData::~VLTImpactData() = default;

// Nulls the slots without dropping user records, so Load calls ClearReferences first; otherwise
// the forms named before would keep this one as a user. The decal data is not reset here, which is
// why Load sets it separately.
void VLTImpactData::InitFormData() {
  m_duration = 0.25f;
  m_orientation = kProjectileReflection;
  m_angleThreshold = 15.0f;
  m_placementRadius = 16.0f;
  m_soundLevel = kNormal;
  m_flags = 0;
  m_result = kResultDefault;
  m_reserved[0] = m_reserved[1] = 0;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    m_references[i] = nullptr;
    m_referenceIDs[i] = 0;
  }
}

// Goes through SetReference slot by slot so that the user records follow. With one form in both
// texture set slots, the first pass drops the record and adds it again for the second slot, and
// the second pass drops it for good.
void VLTImpactData::ClearReferences() {
  for (uint32_t i = 0; i < kReferenceCount; ++i) SetReference(Reference(i), nullptr);
}

uint32_t VLTImpactData::GetReferenceID(Reference which) const {
  return which < kReferenceCount ? ObjectFormLinks::IDOf(m_references[which], m_referenceIDs[which]) : 0;
}

void VLTImpactData::SetReference(Reference which, QRNForm* form) {
  if (which >= kReferenceCount) return;
  QRNForm* old = m_references[which];
  ObjectFormLinks::Replace(m_references[which], form, this);
  // A raw ID left behind a null slot would be resolved again by InitItem and written by SaveData,
  // bringing the removed reference back.
  m_referenceIDs[which] = 0;
  // One user record stands for every slot that names the form.
  if (old != nullptr && old != form && std::find(std::begin(m_references), std::end(m_references), old) != std::end(m_references)) {
    old->AddFormUser(this);
  }
}

bool VLTImpactData::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeIPCT) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so without this the IDs read below would stay
  // unresolved after a second load.
  SetInitialized(false);
  // The record read replaces what an earlier one left.
  ClearReferences();
  InitFormData();
  // The older DATA fills only some decal fields and a record may have no DODT, so what neither
  // supplies comes from the defaults and not from an earlier load.
  m_decal = DecalData::GetDefault();
  QRNModel::SetModelPath(nullptr);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t value = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (code == kDATA && file->GetFormVersion() >= kCurrentDataVersion) {
      uint8_t block[kDataSize];
      CopyLeading(file, block);
      m_duration = std::bit_cast<float>(QRNRecordBuffer::GetUInt32(block, swapped));
      m_orientation = QRNRecordBuffer::GetUInt32(block + 4, swapped);
      m_angleThreshold = std::bit_cast<float>(QRNRecordBuffer::GetUInt32(block + 8, swapped));
      m_placementRadius = std::bit_cast<float>(QRNRecordBuffer::GetUInt32(block + 12, swapped));
      m_soundLevel = QRNRecordBuffer::GetUInt32(block + 16, swapped);
      m_flags = block[20];
      m_result = block[21];
      m_reserved[0] = block[22];
      m_reserved[1] = block[23];
    } else if (code == kDATA) {
      // The older layout holds part of the decal data; bytes 16 and 17 are never swapped.
      uint8_t block[kOldDataSize];
      CopyLeading(file, block);
      const auto word = [&](uint32_t offset) { return QRNRecordBuffer::GetUInt32(block + offset, swapped); };
      m_decal.m_minWidth = std::bit_cast<float>(word(0));
      m_duration = std::bit_cast<float>(word(4));
      m_decal.m_parallaxScale = std::bit_cast<float>(word(8));
      m_orientation = word(12);
      m_decal.m_flags = block[16];
      m_decal.m_parallaxPasses = block[17];
      m_decal.m_padding[0] = block[18];
      m_decal.m_padding[1] = block[19];
      m_decal.m_maxWidth = std::bit_cast<float>(word(20));
      m_decal.m_depth = std::bit_cast<float>(word(24));
      m_decal.m_minHeight = std::bit_cast<float>(word(28));
      m_decal.m_maxHeight = std::bit_cast<float>(word(32));
      m_decal.m_shininess = std::bit_cast<float>(word(36));
      m_angleThreshold = std::bit_cast<float>(word(40));
      m_placementRadius = std::bit_cast<float>(word(44));
      m_decal.m_color = word(48);
      m_soundLevel = word(52);
      // This layout has no flags, and 0 keeps bit 0 clear: InitItem then leaves the decal data
      // read here alone, and SaveData writes it out as DODT next to a 24-byte DATA.
      m_flags = 0;
      m_result = kResultDefault;
    } else if (code == kDecalDataChunk) {
      m_decal.Read(file->GetChunkPointer(), file->GetChunkPointer() != nullptr ? file->GetChunkSize() : 0, swapped);
    } else {
      for (uint32_t i = 0; i < kReferenceCount; ++i) {
        // Codes that match no slot are passed over. The slot's pointer is still null from
        // ClearReferences, so the raw ID is what counts until InitItem.
        if (code == kReferenceChunks[i] && file->GetChunkDataUInt32(&value)) m_referenceIDs[i] = value;
      }
    }
  }
  return true;
}

void VLTImpactData::SaveData() {
  BeginRecord();
  (void)SaveModelChunks(kMODL, kMODT);  // nothing without a path
  const bool swapped = IsByteSwappedSave();
  uint8_t block[kDataSize];
  QRNRecordBuffer::PutUInt32(block, std::bit_cast<uint32_t>(m_duration), swapped);
  QRNRecordBuffer::PutUInt32(block + 4, m_orientation, swapped);
  QRNRecordBuffer::PutUInt32(block + 8, std::bit_cast<uint32_t>(m_angleThreshold), swapped);
  QRNRecordBuffer::PutUInt32(block + 12, std::bit_cast<uint32_t>(m_placementRadius), swapped);
  QRNRecordBuffer::PutUInt32(block + 16, m_soundLevel, swapped);
  block[20] = m_flags;
  block[21] = m_result;
  block[22] = m_reserved[0];
  block[23] = m_reserved[1];
  AddChunk(kDATA, block, kDataSize);
  if (!UsesTextureSetDecalData()) {
    uint8_t decal[DecalData::kSize];
    m_decal.Write(decal, swapped);
    AddChunk(kDecalDataChunk, decal, DecalData::kSize);
  }
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    // Before InitItem this is the raw ID read, so a save does not lose an unresolved reference.
    const uint32_t id = GetReferenceID(Reference(i));
    if (id != 0) AddUInt32Chunk(kReferenceChunks[i], id, false);
  }
  EndRecord();
}

void VLTImpactData::InitItem() {
  if (IsInitialized()) return;
  // 1. The texture sets.
  for (Reference which : {kTextureSet, kSecondaryTextureSet}) {
    ResolveTextureSetReference(m_references[which], m_referenceIDs[which], this,
                               "Unable to find texture set (%08X) on impact data %s (%08X).");
  }
  // 2. The sounds: a descriptor itself, or the descriptor a sound names.
  for (Reference which : {kSound1, kSound2}) {
    // A slot already pointing at a form is kept, and one without an ID has nothing to look up and
    // earns no warning.
    if (m_references[which] != nullptr || m_referenceIDs[which] == 0) continue;
    uint32_t id = 0;
    m_references[which] = ObjectFormLinks::ResolveSound(this, m_referenceIDs[which], id);
    if (m_references[which] == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find sound (%08X) on impact data %s (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // Cleared on failure too: the slot is then empty, and the next save leaves out its SNAM or
    // NAM1.
    m_referenceIDs[which] = 0;
  }
  // 3. The hazard.
  ResolveHazardReference(m_references[kHazard], m_referenceIDs[kHazard], this,
                         "Unable to find hazard (%08X) on impact data %s (%08X).");
  // 4. The decal data follows the texture set.
  if (UsesTextureSetDecalData()) TakeTextureSetDecalData();
  SetInitialized(true);
}

// Needs the first texture set slot resolved, hence its place at the end of InitItem; the second
// slot is not looked at. The form's own values are overwritten, so clearing flag bit 0 later does
// not bring them back.
void VLTImpactData::TakeTextureSetDecalData() {
  const auto* set = dynamic_cast<const VLTTextureSet*>(m_references[kTextureSet]);
  const DecalData* decal = set != nullptr ? set->GetDecalData() : nullptr;
  m_decal = decal != nullptr ? *decal : DecalData::GetDefault();
}

void VLTImpactData::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTImpactData*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_duration = other->m_duration;
  m_orientation = other->m_orientation;
  m_angleThreshold = other->m_angleThreshold;
  m_placementRadius = other->m_placementRadius;
  m_soundLevel = other->m_soundLevel;
  m_flags = other->m_flags;
  m_result = other->m_result;
  m_reserved[0] = other->m_reserved[0];
  m_reserved[1] = other->m_reserved[1];
  m_decal = other->m_decal;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    // SetReference zeroes the raw ID, so the source's ID must be copied after it; the other way
    // round an unresolved reference would be lost in the copy.
    SetReference(Reference(i), other->m_references[i]);
    m_referenceIDs[i] = other->m_referenceIDs[i];
  }
}

bool VLTImpactData::IsDifferentForm(QRNForm* other) {
  auto* impact = dynamic_cast<VLTImpactData*>(other);
  if (impact == nullptr || CompareComponents(impact)) return true;
  if (m_duration != impact->m_duration || m_orientation != impact->m_orientation ||
      m_angleThreshold != impact->m_angleThreshold || m_placementRadius != impact->m_placementRadius ||
      m_soundLevel != impact->m_soundLevel || m_flags != impact->m_flags || m_result != impact->m_result ||
      m_reserved[0] != impact->m_reserved[0] || m_reserved[1] != impact->m_reserved[1]) {
    return true;
  }
  // The flags are equal by now, so this form's bit 0 speaks for both. When it is set, the decal
  // data is the texture set's, and comparing the references below has to suffice.
  if (!UsesTextureSetDecalData() && !(m_decal == impact->m_decal)) return true;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    if (GetReferenceID(Reference(i)) != impact->GetReferenceID(Reference(i))) return true;
  }
  return false;
}

void VLTImpactData::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  ObjectFormLinks::ClearSlotsNaming(m_references, deletedForm);
}

bool VLTImpactData::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  // A slot that still holds just a raw ID is null here and passes unchecked.
  for (QRNForm* form : m_references) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void VLTImpactData::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Indexed by slot, so the order must follow the Reference enum; a new reference needs its format
  // here and its code in kReferenceChunks.
  static constexpr const char* kFormats[kReferenceCount] = {"texture set (%08X) '%s', ", "texture set (%08X) '%s', ",
                                                            "sound (%08X) '%s', ", "sound (%08X) '%s', ",
                                                            "Hazard (%08X) '%s', "};
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    ObjectFormLinks::AppendFailing(m_references[i], this, list, kFormats[i], message);
  }
}
