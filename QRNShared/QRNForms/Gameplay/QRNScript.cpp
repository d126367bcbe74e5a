/*
 * Holds a script's text, byte code, variables and object references, moves them between record and
 * memory, and takes over the result of a compile. Load keeps form IDs raw; InitItem then resolves
 * them, removes references it cannot find and voids byte code that no longer fits the list or has
 * no text. The header is shared state: its compiled size decides whether byte code is written, and
 * m_isCompiled drops to 0 when a reference is removed. ApplyCompiled runs InitItem itself before
 * it compares the script with the compile buffer, and replaces the contents only when they differ.
 */
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

// The record's sub-record codes (named, as the unity batches share one scope).
namespace script_record {

constexpr uint32_t kSCHR = MakeChunkID("SCHR");
constexpr uint32_t kSCDA = MakeChunkID("SCDA");
constexpr uint32_t kSCTX = MakeChunkID("SCTX");
constexpr uint32_t kSLSD = MakeChunkID("SLSD");
constexpr uint32_t kSCVR = MakeChunkID("SCVR");
constexpr uint32_t kSCRO = MakeChunkID("SCRO");
constexpr uint32_t kSCRV = MakeChunkID("SCRV");

// Indexed by the numeric value of Kind, so the order must follow that enum: object, quest, magic
// effect.
const char *const kTypeNames[3] = {"Object", "任务", "魔法效果"};

// An 8-byte number in the file's byte order: each half reversed and the halves
// exchanged.
uint64_t GetUInt64(const uint8_t *in, bool swapped) {
  uint64_t value = 0;
  std::memcpy(&value, in, sizeof value);
  return swapped ? __builtin_bswap64(value) : value;
}

// Undoes GetUInt64 for the same flag, since reversing eight bytes twice restores them.
void PutUInt64(uint8_t *out, uint64_t value, bool swapped) {
  if (swapped) value = __builtin_bswap64(value);
  std::memcpy(out, &value, sizeof value);
}

}  // namespace script_record

QRNScript::QRNScript() {
  SetFormType(kFormTypeSCPT);
  InitFormData();
}

QRNScript::~QRNScript() { ClearScriptData(); }

void QRNScript::ClearScriptData() {
  // A fresh header has m_isCompiled at 1, so a record with text but no SCHR does not raise the
  // "has text but has not been compiled" warning in Load.
  m_header = ScriptHeader();
  m_text.clear();
  m_hasText = false;
  m_compiledData.clear();
  m_hasCompiledData = false;
  m_parentQuest = nullptr;
  m_parentQuestID = 0;
  m_refObjects.clear();
  m_variables.clear();
}

void QRNScript::InitFormData() {
  ClearScriptData();
  SetFormType(kFormTypeSCPT);
}

void QRNScript::FreeFormData() {
  ClearScriptData();
  QRNForm::FreeFormData();
}

// Null and an empty string differ: after "" GetText returns an empty string, after null it returns
// null. HasText is false for both, so neither writes an SCTX.
void QRNScript::SetText(const char *text) {
  m_hasText = text != nullptr;
  m_text = text != nullptr ? text : "";
}

// bytes must not point into this script's own byte code, which is cleared and refilled before the
// copy. A null pointer with a size of 12 gives twelve zero bytes that count as compiled data.
void QRNScript::SetCompiledData(uint32_t size, const uint8_t *bytes) {
  m_header.m_compiledSize = size;
  m_compiledData.clear();
  m_hasCompiledData = size != 0;
  if (size == 0) return;
  m_compiledData.assign(size, 0);
  if (bytes != nullptr) std::memcpy(m_compiledData.data(), bytes, size);
}

void QRNScript::SetParentQuest(QRNForm *quest) {
  if (m_parentQuest == quest) return;
  if (m_parentQuest != nullptr) m_parentQuest->RemoveFormUser(this);
  m_parentQuest = quest;
  // SaveData falls back to the raw ID when there is no quest pointer, so a leftover value would
  // save the former quest after it was cleared.
  m_parentQuestID = 0;
  if (quest != nullptr) quest->AddFormUser(this);
}

QRNScript::Kind QRNScript::GetKind() const {
  // The quest flag wins when a file has both flags set. SetKind writes both bytes, so after it at
  // most one is 1.
  if (m_header.m_isQuestScript != 0) return Kind::kQuest;
  if (m_header.m_isMagicEffectScript != 0) return Kind::kMagicEffect;
  return Kind::kObject;
}

void QRNScript::SetKind(Kind kind) {
  m_header.m_isQuestScript = kind == Kind::kQuest ? 1 : 0;
  m_header.m_isMagicEffectScript = kind == Kind::kMagicEffect ? 1 : 0;
}

const char *QRNScript::GetObjectTypeName() const { return script_record::kTypeNames[static_cast<int>(GetKind())]; }

char QRNScript::FindVariable(const char *name, uint32_t *index) const {
  // The output is zeroed before the null test and the search, so a caller that ignores the return
  // value still sees 0 for not found.
  if (index != nullptr) *index = 0;
  if (name == nullptr) return 0;
  for (const ScriptVariable &variable : m_variables) {
    // The first match in list order wins if two names differ only in case.
    if (strcasecmp(variable.m_name.c_str(), name) != 0) continue;
    if (index != nullptr) *index = variable.m_index;
    return variable.m_isInteger != 0 ? 's' : 'f';
  }
  return 0;
}

// The header's counts are not touched; a caller that needs them at 0 sets them itself, as InitItem
// does for m_refObjectCount.
void QRNScript::ClearLists() {
  m_refObjects.clear();
  m_variables.clear();
}

// ---- Reading
// ---------------------------------------------------------------------

void QRNScript::ReadHeader(QRNFile *file) {
  const uint8_t *data = file->GetChunkPointer();
  if (data == nullptr) return;
  // A short header keeps the fields it does not hold.
  const uint32_t size = file->GetChunkSize();
  const bool swapped = file->NeedsByteSwap();
  // The order of this table is the file layout: word i lies at offset 4 * i.
  uint32_t *words[4] = {&m_header.m_reserved, &m_header.m_refObjectCount, &m_header.m_compiledSize,
                        &m_header.m_lastVariableIndex};
  // Only whole words are taken: a 10-byte header sets the first two and leaves the compiled size
  // and last variable index at their defaults.
  for (uint32_t i = 0; i < 4 && 4 * i + 4 <= size; ++i) *words[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, swapped);
  uint8_t *bytes[4] = {&m_header.m_isQuestScript, &m_header.m_isMagicEffectScript, &m_header.m_isCompiled,
                       &m_header.m_reserved2};
  // The flags are single bytes from offset 16 on and need no swapping. An 18-byte header sets the
  // two type flags and leaves m_isCompiled at 1.
  for (uint32_t i = 0; i < 4 && 16 + i < size; ++i) *bytes[i] = data[16 + i];
}

void QRNScript::ReadVariable(QRNFile *file) {
  ScriptVariable variable;
  const uint8_t *data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const bool swapped = file->NeedsByteSwap();
  // Zeroed first, so whatever a short SLSD lacks reads as 0; bytes beyond the 24 of the payload
  // are ignored.
  uint8_t raw[ScriptVariable::kDataSize] = {};
  std::memcpy(raw, data != nullptr ? data : raw, size < sizeof raw ? size : sizeof raw);
  variable.m_index = QRNRecordBuffer::GetUInt32(raw, swapped);
  std::memcpy(variable.m_reserved, raw + 4, 4);
  // The double is swapped as an integer and then copied bit by bit, so no half-swapped pattern is
  // ever handled as a floating-point number.
  const uint64_t bits = script_record::GetUInt64(raw + 8, swapped);
  std::memcpy(&variable.m_value, &bits, sizeof bits);
  variable.m_isInteger = raw[16];
  std::memcpy(variable.m_reserved2, raw + 17, 7);
  // The name is still empty here; Load fills it from the SCVR that follows.
  m_variables.push_back(variable);
}

bool QRNScript::Load(QRNFile *file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSCPT) return false;
  ReadRecordHeader(file);
  // Lets InitItem run again, which otherwise returns at once and would leave the new IDs
  // unresolved.
  SetInitialized(false);
  // The record read replaces what an earlier one left.
  ClearScriptData();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t *data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t value = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == script_record::kSCHR) {
      ReadHeader(file);
    } else if (code == script_record::kSCDA) {
      // The compiled size in the header comes from SCHR and is not adjusted to the bytes found
      // here, so the two can differ after a load.
      m_compiledData.assign(data, data + size);
      m_hasCompiledData = true;
    } else if (code == script_record::kSCTX) {
      // Cut at a zero, never read past the sub-record.
      const void *zero = size != 0 ? std::memchr(data, 0, size) : nullptr;
      // A 10-byte text with a zero at offset 6 gives 6 characters; without a zero all 10 are
      // taken.
      const size_t length = zero != nullptr ? size_t(static_cast<const uint8_t *>(zero) - data) : size_t(size);
      m_text.assign(reinterpret_cast<const char *>(data), length);
      m_hasText = true;
    } else if (code == kQNAM) {
      file->GetChunkDataUInt32(&value);
      m_parentQuestID = value;
    } else if (code == script_record::kSLSD) {
      ReadVariable(file);
    } else if (code == script_record::kSCVR) {
      // A name before any variable names nothing.
      if (!m_variables.empty()) {
        // The name goes to the variable read last, so each SCVR has to follow its own SLSD.
        const void *zero = size != 0 ? std::memchr(data, 0, size) : nullptr;
        const size_t length = zero != nullptr ? size_t(static_cast<const uint8_t *>(zero) - data) : size_t(size);
        m_variables.back().m_name.assign(reinterpret_cast<const char *>(data), length);
      }
    } else if (code == script_record::kSCRO || code == script_record::kSCRV) {
      file->GetChunkDataUInt32(&value);
      // Just one of the two fields is filled, the other stays 0. An entry whose value is 0 ends up
      // with neither, and InitItem removes it.
      ScriptRefObject entry;
      if (code == script_record::kSCRO) {
        entry.m_formID = value;
      } else {
        entry.m_variableIndex = value;
      }
      m_refObjects.push_back(entry);
    }
  }
  // A deleted record carries no script data by design: nothing to report.
  if (!IsDeleted()) {
    // Depends on whether an SCDA was present at all; the next test looks at the header and the
    // text instead, so one script can raise both warnings.
    if (!m_hasCompiledData) {
      ReportWarning(WarningCategory::MasterFile, "Script '%s' in file '%s' has not been compiled.\r\n",
                    GetFormEditorID(), file->GetFileName() != nullptr ? file->GetFileName() : "");
    }
    if (m_header.m_compiledSize == 0 && HasText() && m_header.m_isCompiled == 0) {
      ReportWarning(WarningCategory::Scripts, "Script %s has text but has not been compiled.", GetFormEditorID());
    }
  }
  return true;
}

// ---- Saving
// ----------------------------------------------------------------------

void QRNScript::SaveData() {
  BeginRecord();
  if (!IsDeleted()) {
    const bool swapped = IsByteSwappedSave();
    // Built field by field at fixed offsets, so the bytes do not depend on the struct's layout and
    // only the four words are swapped.
    uint8_t header[ScriptHeader::kSize];
    QRNRecordBuffer::PutUInt32(header, m_header.m_reserved, swapped);
    // Written as stored in the header, not recounted from m_refObjects; InitItem compares this
    // number with the list on the next load.
    QRNRecordBuffer::PutUInt32(header + 4, m_header.m_refObjectCount, swapped);
    QRNRecordBuffer::PutUInt32(header + 8, m_header.m_compiledSize, swapped);
    QRNRecordBuffer::PutUInt32(header + 12, m_header.m_lastVariableIndex, swapped);
    header[16] = m_header.m_isQuestScript;
    header[17] = m_header.m_isMagicEffectScript;
    header[18] = m_header.m_isCompiled;
    header[19] = m_header.m_reserved2;
    AddChunk(script_record::kSCHR, header, sizeof header);
    // The byte code from its own bytes: a header size above them never reads
    // past the block.
    if (m_header.m_compiledSize != 0 && m_hasCompiledData && !m_compiledData.empty()) {
      AddChunk(script_record::kSCDA, m_compiledData.data(), uint32_t(m_compiledData.size()));
    }
    if (HasText()) SaveChunkSafe(script_record::kSCTX, m_text.data(), uint32_t(m_text.size()), false);
    // Before InitItem there is only the raw ID; using it keeps the quest of a script that is saved
    // unresolved.
    const uint32_t questID = m_parentQuest != nullptr ? m_parentQuest->GetFormID() : m_parentQuestID;
    if (questID != 0) AddUInt32Chunk(kQNAM, questID, false);
    for (const ScriptVariable &variable : m_variables) {
      uint8_t bytes[ScriptVariable::kDataSize];
      QRNRecordBuffer::PutUInt32(bytes, variable.m_index, swapped);
      std::memcpy(bytes + 4, variable.m_reserved, 4);
      uint64_t bits = 0;
      std::memcpy(&bits, &variable.m_value, sizeof bits);
      script_record::PutUInt64(bytes + 8, bits, swapped);
      bytes[16] = variable.m_isInteger;
      std::memcpy(bytes + 17, variable.m_reserved2, 7);
      AddChunk(script_record::kSLSD, bytes, sizeof bytes);
      // Must come directly after its SLSD, because Load gives a name to the last variable read.
      AddStringChunk(script_record::kSCVR, variable.m_name.c_str(), true, false);
    }
    for (const ScriptRefObject &entry : m_refObjects) {
      // A nonzero form ID decides for SCRO. With no form and a raw ID of 0 the entry is a
      // reference variable and its index is written as SCRV.
      const uint32_t formID = entry.GetSavedFormID();
      if (formID != 0) {
        AddUInt32Chunk(script_record::kSCRO, formID, false);
      } else {
        AddUInt32Chunk(script_record::kSCRV, entry.m_variableIndex, false);
      }
    }
  }
  EndRecord();
}

bool QRNScript::SaveForm(QRNFile *file) {
  // Temporary forms are not written, and false tells the caller that nothing was saved.
  if (IsTemporary() || file == nullptr) return false;
  return SaveRecord(file);
}

// ---- Resolving
// -------------------------------------------------------------------

void QRNScript::InitItem() {
  if (IsInitialized()) return;
  MemoryContextTracker scope(19, true, __FILE__, __LINE__);
  if (m_parentQuestID != 0) {
    // Kept for the warning, because the member is zeroed before the outcome is known. An ID that
    // cannot be resolved is therefore not written by the next save.
    const uint32_t rawID = m_parentQuestID;
    QRNForm *quest = LookupByID(rawID);
    m_parentQuestID = 0;
    // The type test matters as much as the lookup: an ID that belongs to another kind of form is
    // treated as not found.
    if (quest != nullptr && quest->GetFormType() == kFormTypeQUST) {
      m_parentQuest = quest;
      quest->AddFormUser(this);
    } else {
      m_parentQuest = nullptr;
      ReportWarning(WarningCategory::MasterFile, "Unable to find parent quest (%08X) for script '%s' (%08X).", rawID,
                    GetFormEditorID(), GetFormID());
    }
  }
  uint32_t valid = 0;
  // Counts removed entries too, so a warning names the place in the list as it was read, from 0:
  // if the second of three is bad, it prints 1 even when the first was erased.
  int32_t number = 0;
  for (auto entry = m_refObjects.begin(); entry != m_refObjects.end(); ++number) {
    bool ok = true;
    if (entry->m_form == nullptr && entry->m_formID != 0) {
      const uint32_t rawID = entry->m_formID;
      uint32_t formID = rawID;
      // Works on a copy, so the warning below can show the ID as the file had it.
      ResolveFormIDLoadOrder(formID, GetLastFile());
      QRNForm *form = LookupByID(formID);
      if (form != nullptr) {
        entry->m_form = form;
        entry->m_formID = 0;
        form->AddFormUser(this);
      } else {
        ok = false;
        ReportWarning(WarningCategory::MasterFile, "Could not find referenced object (%08X) on Script (%08X) '%s'.",
                      rawID, GetFormID(), GetFormEditorID());
      }
    } else if (entry->m_form == nullptr && entry->m_variableIndex == 0) {
      ok = false;
      ReportWarning(WarningCategory::MasterFile, "Referenced object %d on Script (%08X) '%s' is invalid.", number,
                    GetFormID(), GetFormEditorID());
    }
    if (ok) {
      ++valid;
      ++entry;
    } else {
      // erase returns the following entry, so the loop must not advance again. Later entries move
      // down one place, and as the byte code refers to objects by position, it no longer matches
      // and is marked out of date.
      entry = m_refObjects.erase(entry);
      m_header.m_isCompiled = 0;
    }
  }
  // With a count of 3 in the header and one form missing, valid is 2: the compiled size becomes 0
  // and SaveData writes no SCDA. A script whose compiled size is already 0 is not reported.
  if (valid != m_header.m_refObjectCount && m_header.m_compiledSize != 0) {
    ReportWarning(WarningCategory::MasterFile,
                  "Referenced object list on Script (%08X) '%s' is corrupt.  "
                  "Expected %d objects, found %d.",
                  GetFormID(), GetFormEditorID(), int(m_header.m_refObjectCount), int(valid));
    m_header.m_compiledSize = 0;
  }
  // m_hasCompiledData is tested beside the size because the mismatch check above may just have set
  // the size to 0 while the bytes are still held.
  if (!HasText() && (m_header.m_compiledSize != 0 || m_hasCompiledData || m_header.m_reserved != 0 ||
                     m_header.m_refObjectCount != 0)) {
    ReportWarning(WarningCategory::Scripts, "Script '%s' has compiled data but no text. Stripping compiled data.",
                  GetFormEditorID());
    SetCompiledData(0, nullptr);
    m_header.m_reserved = 0;
    m_header.m_refObjectCount = 0;
    // The local variables go along with the references; without text there is nothing to compile
    // them from again.
    ClearLists();
  }
  SetInitialized(true);
}

// ---- References
// ------------------------------------------------------------------

void QRNScript::RemoveFormReferences(QRNForm *deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  if (m_parentQuest == deletedForm) m_parentQuest = nullptr;
  const size_t before = m_refObjects.size();
  for (auto entry = m_refObjects.begin(); entry != m_refObjects.end();) {
    // Both branches yield the next entry to look at, so the loop header has no increment.
    entry = entry->m_form == deletedForm ? m_refObjects.erase(entry) : entry + 1;
  }
  // Only a real removal makes the byte code out of date; deleting an unrelated form leaves the
  // flag alone.
  if (m_refObjects.size() != before) m_header.m_isCompiled = 0;
}

bool QRNScript::CheckReferencedObjects(const QRNFormList *list) {
  for (const ScriptRefObject &entry : m_refObjects) {
    // Entries without a form pointer, such as reference variables, have nothing to check in and
    // are skipped.
    if (entry.m_form != nullptr && !CanCheckInReference(entry.m_form, this, list)) return false;
  }
  return true;
}

void QRNScript::ReportReferencedObjects(const QRNFormList *list, QXString &message) {
  for (const ScriptRefObject &entry : m_refObjects) {
    if (entry.m_form == nullptr || CanCheckInReference(entry.m_form, this, list)) continue;
    char line[600];
    // snprintf cuts the line to the buffer, so a very long editor ID shortens the text and does
    // not overrun it.
    snprintf(line, sizeof line, "referenced object (%08X) '%s', ", entry.m_form->GetFormID(),
             entry.m_form->GetFormEditorID());
    message.Append(line);
  }
}

bool QRNScript::CheckFormReferences(const QRNFormList *list) {
  // The script's own references are looked at only when the base form's have passed.
  return QRNForm::CheckFormReferences(list) && CheckReferencedObjects(list);
}

void QRNScript::ReportFormReferences(const QRNFormList *list, QXString &message) {
  QRNForm::ReportFormReferences(list, message);
  ReportReferencedObjects(list, message);
}

// ---- Compiles
// ---------------------------------------------------------------------

bool QRNScript::IsDifferentFromCompile(const ScriptCompileBuffer &buffer) const {
  const char *editorID = GetFormEditorID();
  // The name counts only when both sides have one, and a change of case alone is no difference.
  if (editorID[0] != '\0' && !buffer.m_name.empty() && strcasecmp(editorID, buffer.m_name.c_str()) != 0) return true;
  if (m_header.m_compiledSize != buffer.m_header.m_compiledSize ||
      m_header.m_refObjectCount != buffer.m_header.m_refObjectCount) {
    return true;
  }
  // The lengths are compared first, so memcmp runs only when the script holds as many bytes as it
  // is asked to read.
  if (m_compiledData.size() != buffer.m_codeLength ||
      (buffer.m_codeLength != 0 && std::memcmp(m_compiledData.data(), buffer.m_code.data(), buffer.m_codeLength) != 0)) {
    return true;
  }
  // Equal sizes let the loop use one index for both lists. The order matters: the same variables
  // in another order count as different.
  if (m_variables.size() != buffer.m_variables.size()) return true;
  for (size_t i = 0; i < m_variables.size(); ++i) {
    const ScriptVariable &mine = m_variables[i];
    const ScriptVariable &theirs = buffer.m_variables[i];
    if (mine.m_isInteger != theirs.m_isInteger || mine.m_index != theirs.m_index || mine.m_value != theirs.m_value ||
        mine.m_name != theirs.m_name) {
      return true;
    }
  }
  if (m_refObjects.size() != buffer.m_refObjects.size()) return true;
  for (size_t i = 0; i < m_refObjects.size(); ++i) {
    // Forms are compared by pointer, which works only once the script's IDs are resolved. When
    // both pointers are null, the raw IDs and variable indices decide.
    if (m_refObjects[i].m_form != buffer.m_refObjects[i].m_form) return true;
    if (m_refObjects[i].m_form == nullptr && m_refObjects[i].GetSavedFormID() != buffer.m_refObjects[i].GetSavedFormID()) {
      return true;
    }
    if (m_refObjects[i].m_variableIndex != buffer.m_refObjects[i].m_variableIndex) return true;
  }
  return false;
}

void QRNScript::ApplyCompiled(const ScriptCompileBuffer &buffer) {
  // Without this a script not yet resolved would hold null pointers where the compile has forms,
  // and would look different although nothing changed.
  InitItem();
  if (buffer.m_name.empty()) {
    // The old contents stay in memory; SaveData leaves them out for a deleted script.
    SetDeleted(true);
    return;
  }
  // An equal result leaves the script as it is, so compiling unchanged source does not mark it
  // altered.
  if (!IsDifferentFromCompile(buffer)) return;
  SetEditorID(buffer.m_name.c_str());
  const uint8_t isCompiled = buffer.m_header.m_isCompiled;
  m_header = buffer.m_header;
  m_header.m_isCompiled = isCompiled;
  // Has to follow the header assignment, because it sets the compiled size to the number of code
  // bytes.
  SetCompiledData(buffer.m_codeLength, buffer.m_code.data());
  ClearLists();
  // Without byte code both lists stay empty, even if the buffer has variables.
  if (m_header.m_compiledSize != 0) {
    for (const ScriptRefObject &entry : buffer.m_refObjects) {
      m_refObjects.push_back(entry);
      // The pointer was copied with the entry, but the form learns of its new user only here.
      if (entry.m_form != nullptr) entry.m_form->AddFormUser(this);
    }
    m_variables = buffer.m_variables;
  }
  // A script deleted earlier comes back once a different, named result is applied.
  SetDeleted(false);
  SetAltered(true);
}
