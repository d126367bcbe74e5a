// The record members of QRNForm: building a record in the shared record
// buffer, saving a form and the form-side steps of reading its record.

#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNHealthForm.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

namespace {

// Stamped into each record that BeginRecord starts. It has to stay above kScriptDataVersion, or
// LoadScriptData would skip the VMAD written here.
constexpr uint16_t kRecordFormVersion = 40;
constexpr uint16_t kScriptDataVersion = 17;  // VMAD is read from later form versions only
// In bytes: 1024 KB. A chunk of exactly this size does not yet cause the warning.
constexpr uint32_t kLargeScriptData = 0x100000;

QRNScriptDataPolicy s_scriptDataPolicy;

// The flag word as a record header carries it (the file header keeps all bits).
uint32_t SavedFlags(const QRNForm* form) {
  return form->GetFormTypeByte() == kFormTypeQRN4 ? form->GetFlags() : form->GetFlags() & QRNForm::kSavedFlagsMask;
}

}  // namespace

uint32_t GetCurrentUserGroupStamp() {
  // A save stamps every record and group: the date is read again only when
  // a tenth of a second has passed since this thread last read it.
  thread_local ULONGLONG s_readAt = 0;
  // Both cached values are per thread, so threads that save at the same time need no lock and
  // never see a half-updated pair.
  thread_local uint32_t s_stamp = 0;
  const ULONGLONG tick = GetTickCount64();
  // A zero s_readAt means that this thread has not read the date yet. The stamp can therefore lag
  // behind midnight by up to a tenth of a second.
  if (s_readAt != 0 && tick - s_readAt < 100) return s_stamp;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  // The month count runs over ten years: a year ending in 4 is the first, one ending in 3 the tenth.
  const uint32_t years = (uint32_t(now.wYear) % 10 + 6) % 10 + 1;
  // For 20 March of a year ending in 4, years is 1 and the count is 3 + 12 = 15, so the stamp is
  // 0x0F14. The highest count, December of a year ending in 3, is 12 + 120 = 132 and still fits
  // its byte.
  const uint32_t monthCount = uint32_t(now.wMonth) + 12 * years;
  const uint32_t currentUser = 0;
  s_stamp = (uint32_t(now.wDay) & 0xFF) | (monthCount & 0xFF) << 8 | currentUser << 16;
  // A tick of 0 is stored as 1, because 0 is reserved for "not read yet".
  s_readAt = tick == 0 ? 1 : tick;
  return s_stamp;
}

// The table's integer code wins when it is set; otherwise the code is packed from the text, first
// letter lowest. "ARMO" gives 0x4F4D5241. A shorter text leaves the upper bytes 0, and a missing
// one gives 0.
uint32_t GetFormTypeSignature(uint8_t formType) {
  if (formType >= kFormTypeCount) return 0;
  const FormEnumString& row = formEnumString[formType];
  if (row.iFormString != 0) return row.iFormString;
  const char* text = row.pFormString ? row.pFormString : "";
  uint32_t code = 0;
  for (int i = 0; i < 4 && text[i]; ++i) code |= uint32_t(uint8_t(text[i])) << (8 * i);
  return code;
}

// SaveDataChunk, GetDataChunkExtraSize and LoadDataChunk all take their fields from here, so that
// writing, sizing and reading agree on which components share the DATA chunk.
QRNDataChunkFields GetDataChunkFields(QRNForm* form) {
  QRNDataChunkFields fields;
  if (auto* value = FormComponentCast<QRNValueForm>(form)) fields.m_value = value->GetValueField();
  if (auto* health = FormComponentCast<QRNHealthForm>(form)) fields.m_health = health->GetHealthField();
  if (auto* weight = FormComponentCast<QRNWeightForm>(form)) fields.m_weight = weight->GetWeightField();
  if (auto* damage = FormComponentCast<QRNAttackDamageForm>(form)) fields.m_damage = damage->GetAttackDamageField();
  return fields;
}

// Replaces the whole policy. Each member is tested by itself before use, so a policy may leave one
// null and only that step is skipped.
void SetScriptDataPolicy(const QRNScriptDataPolicy& policy) { s_scriptDataPolicy = policy; }
const QRNScriptDataPolicy& GetScriptDataPolicy() { return s_scriptDataPolicy; }

// ---- sub-record writers ------------------------------------------------------------

bool QRNForm::AddChunk(uint32_t code, const void* data, uint32_t length) {
  return QRNRecordBuffer::AddChunk(code, data, length);
}
bool QRNForm::AddEmptyChunk(uint32_t code, bool skip) { return QRNRecordBuffer::AddEmptyChunk(code, skip); }
bool QRNForm::AddStringChunk(uint32_t code, const char* text, bool writeEmpty, bool skip) {
  return QRNRecordBuffer::AddStringChunk(code, text, writeEmpty, skip);
}
bool QRNForm::AddUInt32Chunk(uint32_t code, uint32_t value, bool skip) {
  return QRNRecordBuffer::AddUInt32Chunk(code, value, skip);
}
bool QRNForm::AddShortChunk(uint32_t code, uint16_t value, bool skip) {
  return QRNRecordBuffer::AddShortChunk(code, value, skip);
}
bool QRNForm::AddTwoWordChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddTwoWordChunk(code, record, skip);
}
bool QRNForm::AddThreeWordChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddThreeWordChunk(code, record, skip);
}
bool QRNForm::AddFourWordChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddFourWordChunk(code, record, skip);
}
bool QRNForm::AddWordAndRawWordChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddWordAndRawWordChunk(code, record, skip);
}
bool QRNForm::AddWordAndShortChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddWordAndShortChunk(code, record, skip);
}
bool QRNForm::AddFourWordsAndRawWordChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddFourWordsAndRawWordChunk(code, record, skip);
}
bool QRNForm::AddRawAndOneWordChunk(uint32_t code, void* record, bool skip) {
  return QRNRecordBuffer::AddRawAndOneWordChunk(code, record, skip);
}
bool QRNForm::AddUInt32ArrayChunk(uint32_t code, const uint32_t* values, uint32_t count, bool skip) {
  return QRNRecordBuffer::AddUInt32ArrayChunk(code, values, count, skip);
}
bool QRNForm::AddUInt16ArrayChunk(uint32_t code, const uint16_t* values, uint32_t count, bool skip) {
  return QRNRecordBuffer::AddUInt16ArrayChunk(code, values, count, skip);
}
bool QRNForm::ExtendLastChunk(void* subRecordHeader, uint32_t extra) {
  return QRNRecordBuffer::ExtendLastChunk(static_cast<uint8_t*>(subRecordHeader), extra);
}
void QRNForm::FreeRecordBuffer() { QRNRecordBuffer::Free(); }
void QRNForm::CompressRecord() { QRNRecordBuffer::Compress(); }

// ---- building a record -----------------------------------------------------------------

QRNRecordHeader MakeRecordHeader(const QRNForm* form, uint16_t formVersion) {
  QRNRecordHeader header;
  // GetFormType can differ from the stored type byte for a reference, whose record type comes from
  // its base object. SavedFlags looks at the stored byte instead.
  header.m_signature = GetFormTypeSignature(form->GetFormType());
  header.m_flags = SavedFlags(form);
  header.m_formID = form->GetFormID();
  header.m_stamp = form->GetStamp();
  header.m_formVersion = formVersion;
  header.m_revision = form->GetRevision();
  return header;
}

// Starts the record and writes the parts common to forms in a fixed order: editor ID, script data,
// object bounds. Type-specific chunks follow, then EndRecord. Both ends skip temporary forms by
// the same test, so a Begin is never left without its End.
void QRNForm::BeginRecord() {
  if (IsTemporary()) return;
  QRNRecordBuffer::Begin(MakeRecordHeader(this, kRecordFormVersion));

  const char* editorID = GetEditorID().c_str();
  // The length includes the terminating zero, so "Iron" takes 5 bytes. A form without an editor ID
  // gets no EDID chunk at all.
  if (editorID && editorID[0]) AddChunk(kEDID, editorID, static_cast<uint32_t>(std::strlen(editorID)) + 1);

  // Attached scripts, serialised by the script machine's bind policy.
  const QRNScriptDataPolicy& policy = s_scriptDataPolicy;
  // The size is asked for first, because the block must have exactly the length that
  // m_saveObjectData will fill. Size 0 means there is nothing to write.
  const uint32_t scriptSize = policy.m_getObjectDataSize ? policy.m_getObjectDataSize(GetFormType(), this) : 0;
  if (scriptSize && policy.m_saveObjectData) {
    ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
    void* block = heap->Allocate(scriptSize, 0);
    // If allocation or serialising fails, VMAD is left out and the rest of the record is still
    // built.
    if (block && policy.m_saveObjectData(GetFormType(), this, block, scriptSize, IsByteSwappedSave())) {
      // Has to run before the block goes back to the scrap heap, since it reads from it.
      AddChunk(kVMAD, block, scriptSize);
    }
    heap->Deallocate(block);
  }
  SaveObjectBounds();
}

void QRNForm::EndRecord() {
  if (IsTemporary()) return;
  QRNRecordBuffer::End();
}

void QRNForm::SaveDataChunk(const void* data, uint32_t length) {
  QRNRecordBuffer::SaveDataChunk(data, length, GetDataChunkFields(this));
}

// The const_cast is there because GetDataChunkFields takes a form it may hand out for writing;
// here the fields serve only to compute a size.
uint32_t QRNForm::GetDataChunkExtraSize() const {
  return QRNRecordBuffer::GetDataChunkExtraSize(GetDataChunkFields(const_cast<QRNForm*>(this)));
}

void QRNForm::LoadDataChunk(QRNFile* file, void* destination, uint32_t length) {
  QRNRecordBuffer::LoadDataChunk(file, destination, length, GetDataChunkFields(this), GetFormTypeByte());
}

// ---- saving -------------------------------------------------------------------------------

bool QRNForm::SaveRecord(QRNFile* file) {
  if (IsTemporary() || !file) return false;
  if (file->CanBuildRecordOnWorker(this)) return file->QueueFormBuild(this) == 0;
  SaveData();
  return file->WriteForm(this) == 0;
}

// A live form goes through SaveRecord. A deleted one gets only a header, with no chunks built for
// it.
bool QRNForm::SaveForm(QRNFile* file) {
  if (IsTemporary() || !file) return false;
  if (!IsDeleted()) return SaveRecord(file);
  // A deleted reference is written with the record type its base object
  // gives it, and stored as a plain reference again afterwards.
  const bool reference = GetFormTypeByte() == kFormTypeREFR;
  // The stored type byte is overwritten for the duration of the header write, so GetFormType has
  // to be evaluated before the change.
  if (reference) SetFormType(GetFormType());
  const bool written = file->WriteDeletedHeader(this);
  // Restored whether or not the header was written, so a failed write does not leave the reference
  // with a foreign type.
  if (reference) SetFormType(kFormTypeREFR);
  // Closes the form only if a header was actually written for it.
  if (written) file->CloseForm();
  return true;
}

bool QRNForm::LoadRecord(QRNFile* file) { return Load(file); }

// ---- reading ------------------------------------------------------------------------------

uint8_t QRNForm::ReadRecordHeader(QRNFile* file) {
  if (!file) return GetFormTypeByte();
  file->FillFormFromHeader(this);
  return GetFormTypeByte();
}

void QRNForm::LoadEditorIDChunk(QRNFile* file) {
  if (!file) return;
  // Only the bytes the chunk fills are terminated: no need to clear all 512.
  char editorID[512];
  editorID[0] = '\0';
  file->GetChunkData(editorID, sizeof(editorID));
  const uint32_t size = file->GetChunkSize();
  // A chunk of 5 bytes is terminated at index 5, while one of 600 bytes is cut and terminated at
  // index 511. A chunk that already carries its own zero simply gets a second one.
  editorID[size < sizeof(editorID) ? size : sizeof(editorID) - 1] = '\0';
  SetEditorID(editorID);
}

void QRNForm::LoadScriptData(QRNFile* file) {
  // Form version 18 is the first whose VMAD is read. In the other cases the chunk is left
  // untouched.
  if (!file || file->GetFormVersion() <= kScriptDataVersion || file->GetChunkType() != kVMAD) return;
  const uint32_t size = file->GetChunkSize();
  if (size > kLargeScriptData) {
    // Must come directly before the warning it applies to. The warning does not stop the load: the
    // data is still read and bound below. A chunk of 2,097,152 bytes is reported as 2048 KB.
    SetForceNextWarningBox(true);
    ReportWarning(WarningCategory::Scripts,
                  "%i KB VM script data found for %s form '%s' (%08X). This data will not be loaded in game.",
                  int(size / 1024), GetSignatureText(), GetFormEditorID(), GetFormID());
  }
  const QRNScriptDataPolicy& policy = s_scriptDataPolicy;
  // Tested after the size warning, so an oversized chunk is reported even when no policy is
  // installed.
  if (!policy.m_loadObjectData || size == 0) return;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  void* block = heap->Allocate(size, 0);
  if (!block) return;
  // This call takes no length, so the block has to be as large as the whole chunk.
  file->GetWholeChunkData(block);
  // The bytes are handed over as they stand in the file; the last argument tells the policy
  // whether to reverse them.
  policy.m_loadObjectData(GetFormType(), this, block, size, file->NeedsByteSwap());
  heap->Deallocate(block);
}

// ---- group placement -----------------------------------------------------------------------

bool QRNForm::IsInTopGroup(const QRNRecordHeader* groupHeader, bool, bool) const {
  return groupHeader && groupHeader->IsGroup() && groupHeader->GetGroupType() == 0 &&
         groupHeader->GetGroupLabel() == GetFormTypeSignature(GetFormType());
}

void QRNForm::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  if (!header) return;
  // A form of a top group needs only that group, opened at file level.
  *header = QRNRecordHeader();
  if (parent && parent->IsGroup()) return;
  header->m_signature = QRNRecordHeader::kGroupSignature;
  // In a group header the flags word holds the label and the form ID word holds the group type.
  // These are the two values IsInTopGroup compares.
  header->m_flags = GetFormTypeSignature(GetFormType());
  header->m_formID = 0;
  header->m_stamp = GetCurrentUserGroupStamp();
}

// Tells whether this form sorts before the given group, by comparing form type numbers. The
// comparison is strict, so a form never precedes the top group of its own type.
bool QRNForm::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  if (!groupHeader || !groupHeader->IsGroup()) return false;
  const uint8_t type = GetFormType();
  switch (groupHeader->GetGroupType()) {
    case 0: return type < GetFormTypeFromCode(groupHeader->GetGroupLabel());
    // Nested groups carry no form type in their label, so each kind is placed by a fixed type:
    // WRLD for 1, 4 and 5, DIAL for 7, CELL for 2, 3 and 6.
    case 1:
    case 4:
    case 5: return type < kFormTypeWRLD;
    case 7: return type < kFormTypeDIAL;
    case 2:
    case 3:
    case 6: return type < kFormTypeCELL;
    default: return false;
  }
}

// A strict order by type number: forms of equal type are not below each other, and a null other
// gives false.
bool QRNForm::FormTypeBelow(const QRNForm* other) const { return other && GetFormType() < other->GetFormType(); }
