/*
 * Holds the data that a perk entry point's function works with: one number, two numbers, a form,
 * an activate choice or a text. Create picks the class for a data type, Load takes one sub-record
 * at a time, and Save writes the type byte and then calls the class's SaveContent. Classes that
 * name a form share a base that keeps the file's ID until it is resolved to a pointer, and saves
 * whichever of the two is present. GetColumnText fills the list columns 5 and 6, and a table gives
 * each function number its name.
 */
#include "QRNShared/QRNForms/Character/VLTEntryPointFunction.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kEPFT = MakeChunkID("EPFT");
constexpr uint32_t kEPF2 = MakeChunkID("EPF2");
constexpr uint32_t kEPF3 = MakeChunkID("EPF3");
constexpr uint32_t kEPFD = MakeChunkID("EPFD");

// Records up to this form version stored the activation flags alone in EPF3.
constexpr uint16_t kLastVersionWithoutFragmentID = 34;

// The row is the function number, so the order is part of the data. UsesActorValue names rows 5,
// 12, 13 and 14 by number; a row put in before them would shift those.
constexpr EntryPointFunctionInfo kFunctions[entry_point_functions::kFunctionCount] = {
    {"Null Function", 3, 0},
    {"Set Value", 0, 1},
    {"Add Value", 0, 1},
    {"Multiply Value", 0, 1},
    {"Add Range To Value", 0, 2},
    {"Add Actor Value Mult", 0, 2},
    {"Absolute Value", 0, 0},
    {"Negative Absolute Value", 0, 0},
    {"Add Leveled List", 1, 3},
    {"Add Activate Choice", 2, 4},
    {"Select Spell", 4, 5},
    {"Select Text", 5, 6},
    {"Set to Actor Value Mult", 0, 2},
    {"Multiply Actor Value Mult", 0, 2},
    {"Multiply 1 + Actor Value Mult", 0, 2},
    {"Set Text", 6, 7},
};

void CopyText(char* buffer, size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return;
  // snprintf cuts a long text to fit and ends it with a zero, and a null text gives an empty cell.
  std::snprintf(buffer, size, "%s", text != nullptr ? text : "");
}

void FormatValue(char* buffer, size_t size, float value) {
  // Two decimals: 1.5 is shown as 1.50.
  if (buffer != nullptr && size != 0) std::snprintf(buffer, size, "%.02f", double(value));
}

const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

void AddFloatChunk(uint32_t code, float value) {
  uint8_t bytes[4];
  // The byte order is applied to the float's bits as an integer; a float with reversed bytes is
  // never held as a float, where its value could be altered.
  QRNRecordBuffer::PutUInt32(bytes, QRNRecordBuffer::FloatBits(value), IsByteSwappedSave());
  QRNForm::AddChunk(code, bytes, sizeof(bytes));
}

// The current sub-record's data when it has exactly size bytes, else null.
const uint8_t* ChunkOfSize(QRNFile* file, uint32_t size) {
  // The exact size is required, so the loaders that use this fail on a shorter or longer
  // sub-record before changing a field.
  if (file == nullptr || file->GetChunkSize() != size) return nullptr;
  return file->GetChunkPointer();
}
}  // namespace

namespace entry_point_functions {
const EntryPointFunctionInfo* GetFunctionInfo(uint32_t function) {
  // A number past the table gives null, which GetFunctionName turns into an empty name.
  return function < kFunctionCount ? &kFunctions[function] : nullptr;
}
const char* GetFunctionName(uint32_t function) {
  const EntryPointFunctionInfo* info = GetFunctionInfo(function);
  return info != nullptr ? info->m_name : "";
}
// For these functions the first of the two values is an actor value index held in a float, so
// GetColumnText shows a name instead of a number.
bool UsesActorValue(uint32_t function) { return function == 5 || function == 12 || function == 13 || function == 14; }
}  // namespace entry_point_functions

// ---- base ----

VLTEntryPointFunctionData* VLTEntryPointFunctionData::Create(uint32_t type, VLTPerk* perk, uint16_t fragmentID) {
  // The caller gets a new object to own, or null for a type not listed. The perk and fragment ID
  // matter only to the activate choice.
  switch (type) {
    case kOneValue: return new VLTEntryPointFunctionDataOneValue();
    case kTwoValue: return new VLTEntryPointFunctionDataTwoValue();
    case kLeveledList: return new VLTEntryPointFunctionDataLeveledList();
    case kActivateChoice: {
      auto* choice = new VLTEntryPointFunctionDataActivateChoice();
      // Set before anything is loaded, because loading an older EPF3 asks the perk for a fragment
      // ID.
      choice->SetPerk(perk);
      choice->SetFragmentID(fragmentID);
      return choice;
    }
    case kSpellItem: return new VLTEntryPointFunctionDataSpellItem();
    case kBooleanGraphVariable: return new VLTEntryPointFunctionDataBooleanGraphVariable();
    case kText: return new VLTEntryPointFunctionDataText();
    default: return nullptr;
  }
}

void VLTEntryPointFunctionData::Save() const {
  const uint8_t type = GetType();
  // The type byte goes out ahead of the content, so a reader knows which class to create before
  // the data arrives.
  QRNForm::AddChunk(kEPFT, &type, 1);
  SaveContent();
}

// ---- one value ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataOneValue::Clone() const {
  return new VLTEntryPointFunctionDataOneValue(*this);
}

bool VLTEntryPointFunctionDataOneValue::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataOneValue*>(other);
  // Another class or a null pointer fails the cast and counts as different. The values are
  // compared exactly, so a NaN differs even from itself.
  return theirs == nullptr || theirs->m_value != m_value;
}

bool VLTEntryPointFunctionDataOneValue::Load(QRNFile* file) {
  const uint8_t* data = ChunkOfSize(file, 4);
  if (data == nullptr) return false;
  // The value is put in order as an integer first and only then taken as a float.
  m_value = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap()));
  return true;
}

void VLTEntryPointFunctionDataOneValue::SaveContent() const { AddFloatChunk(kEPFD, m_value); }

void VLTEntryPointFunctionDataOneValue::GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t) const {
  if (column == 5) FormatValue(buffer, size, m_value);
}

// ---- two values ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataTwoValue::Clone() const {
  return new VLTEntryPointFunctionDataTwoValue(*this);
}

bool VLTEntryPointFunctionDataTwoValue::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataTwoValue*>(other);
  return theirs == nullptr || theirs->m_value1 != m_value1 || theirs->m_value2 != m_value2;
}

bool VLTEntryPointFunctionDataTwoValue::Load(QRNFile* file) {
  const uint8_t* data = ChunkOfSize(file, 8);
  if (data == nullptr) return false;
  const bool swap = file->NeedsByteSwap();
  m_value1 = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swap));
  // The two floats lie one after the other, and each is swapped on its own.
  m_value2 = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4, swap));
  return true;
}

void VLTEntryPointFunctionDataTwoValue::SaveContent() const {
  uint8_t bytes[8];
  QRNRecordBuffer::PutUInt32(bytes, QRNRecordBuffer::FloatBits(m_value1), IsByteSwappedSave());
  QRNRecordBuffer::PutUInt32(bytes + 4, QRNRecordBuffer::FloatBits(m_value2), IsByteSwappedSave());
  QRNForm::AddChunk(kEPFD, bytes, sizeof(bytes));
}

void VLTEntryPointFunctionDataTwoValue::GetColumnText(uint32_t column, char* buffer, size_t size,
                                                      uint32_t function) const {
  if (column == 5) {
    // Functions that use no actor value show the first value as a plain number.
    if (!entry_point_functions::UsesActorValue(function)) {
      FormatValue(buffer, size, m_value1);
    } else if (m_value1 < 0.0f || std::isnan(m_value1)) {
      // A negative index means no actor value. NaN needs its own test, since comparing it with 0
      // is false.
      CopyText(buffer, size, "None");
    } else {
      // An index past the table has no name: an empty text.
      const float truncated = std::trunc(m_value1);
      // 24.7 is cut to 24 and shows the name of actor value 24. The limit is 2 to the power 32:
      // converting a larger float, or infinity, to uint32_t is undefined, so those pass null and
      // show an empty text.
      CopyText(buffer, size, truncated < 4294967296.0f ? GetActorValueName(uint32_t(truncated)) : nullptr);
    }
  } else if (column == 6) {
    FormatValue(buffer, size, m_value2);
  }
}

// ---- forms ----

uint32_t VLTEntryPointFunctionFormData::GetFormIDToSave() const {
  // The pointer wins over the stored ID. With neither the result is 0, and the classes that save a
  // form then write no EPFD.
  return m_form != nullptr ? m_form->GetFormID() : m_storedID;
}

bool VLTEntryPointFunctionFormData::LoadFormID(QRNFile* file) {
  if (file == nullptr || file->GetChunkSize() != 4) return false;
  uint32_t id = 0;
  if (!file->GetChunkDataUInt32(&id)) return false;
  // The old pointer has to go, or GetFormIDToSave would go on returning its ID instead of the one
  // just read. The new ID stays as the file has it until it is resolved.
  m_form = nullptr;
  m_storedID = id;
  return true;
}

void VLTEntryPointFunctionFormData::RemoveFormReference(QRNForm* form) {
  // Only the pointer is dropped. Resolving has already set the stored ID to 0, so afterwards there
  // is no form to save.
  if (form != nullptr && m_form == form) m_form = nullptr;
}

bool VLTEntryPointFunctionFormData::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  // A link that is not resolved yet has no form to test and passes.
  return m_form == nullptr || QRNForm::CanCheckInReference(m_form, owner, list);
}

void VLTEntryPointFunctionFormData::ReportForm(QRNForm* owner, const QRNFormList* list, const char* format,
                                               QXString& text) {
  // The same test as in CheckFormReferences, so a form is named here exactly when it made that
  // check fail.
  if (m_form == nullptr || QRNForm::CanCheckInReference(m_form, owner, list)) return;
  char piece[600];
  // format must take the form ID and then the editor ID, as the callers' "(%08X) '%s'" does. A
  // text longer than the buffer is cut.
  std::snprintf(piece, sizeof(piece), format, m_form->GetFormID(), m_form->GetFormEditorID());
  text.Append(piece);
}

void VLTEntryPointFunctionFormData::ResolveSpell(QRNForm* owner) {
  // An existing pointer or an ID of 0 means there is nothing to resolve, so a repeated call does
  // nothing.
  if (m_form != nullptr || m_storedID == 0 || owner == nullptr) return;
  // ResolveFormID expects the ID inside the pointer variable and replaces it with the real form.
  // Until it succeeds this is a number and not an address, and must not be followed.
  SpellItem* spell = reinterpret_cast<SpellItem*>(uintptr_t(m_storedID));
  uint32_t id = 0;
  if (!ResolveFormID<SpellItem>(spell, id, owner)) {
    // The variable may still hold the ID as a number; it must not reach m_form.
    spell = nullptr;
    ReportWarning(WarningCategory::MasterFile, "Could not find spell (%08X) for entry point!", id);
  }
  m_form = spell;
  // Cleared on failure too: the warning comes once, and the lost ID is not saved again.
  m_storedID = 0;
}

// ---- levelled list ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataLeveledList::Clone() const {
  return new VLTEntryPointFunctionDataLeveledList(*this);
}

bool VLTEntryPointFunctionDataLeveledList::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataLeveledList*>(other);
  return theirs == nullptr || !SameForm(*theirs);
}

void VLTEntryPointFunctionDataLeveledList::SaveContent() const {
  const uint32_t id = GetFormIDToSave();
  // No list means no EPFD at all, not one holding 0.
  if (id != 0) QRNForm::AddUInt32Chunk(kEPFD, id, false);
}

void VLTEntryPointFunctionDataLeveledList::InitItem(QRNForm* owner) {
  if (m_form != nullptr || m_storedID == 0 || owner == nullptr) return;
  uint32_t id = m_storedID;
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  // A form of another class counts as not found.
  auto* list = found != nullptr ? dynamic_cast<QRNLevItem*>(found) : nullptr;
  if (list != nullptr) {
    // The lookup by ID is done by hand here, so the use by the owner has to be registered by hand
    // as well, and only for a list that is kept.
    list->AddFormUser(owner);
  } else if (owner->GetFormEditorID()[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, "Unable to find leveled list (%08X) on owner object \"%s\".", id,
                  owner->GetFormEditorID());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find leveled list (%08X) on owner object (%08X).", id,
                  owner->GetFormID());
  }
  m_form = list;
  // Cleared whether or not the list was found, so the next call returns at the top.
  m_storedID = 0;
}

void VLTEntryPointFunctionDataLeveledList::GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t) const {
  if (column == 5) CopyText(buffer, size, EditorIDOf(m_form));
}

void VLTEntryPointFunctionDataLeveledList::ReportFormReferences(QRNForm* owner, const QRNFormList* list,
                                                                QXString& text) {
  ReportForm(owner, list, "Leveled List (%08X) '%s', ", text);
}

// ---- spell ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataSpellItem::Clone() const {
  return new VLTEntryPointFunctionDataSpellItem(*this);
}

bool VLTEntryPointFunctionDataSpellItem::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataSpellItem*>(other);
  return theirs == nullptr || !SameForm(*theirs);
}

void VLTEntryPointFunctionDataSpellItem::SaveContent() const {
  const uint32_t id = GetFormIDToSave();
  // As with the levelled list, an ID of 0 writes nothing.
  if (id != 0) QRNForm::AddUInt32Chunk(kEPFD, id, false);
}

void VLTEntryPointFunctionDataSpellItem::GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t) const {
  if (column == 5) CopyText(buffer, size, EditorIDOf(m_form));
}

void VLTEntryPointFunctionDataSpellItem::ReportFormReferences(QRNForm* owner, const QRNFormList* list,
                                                              QXString& text) {
  ReportForm(owner, list, "Spell (%08X) '%s', ", text);
}

// ---- activate choice ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataActivateChoice::Clone() const {
  return new VLTEntryPointFunctionDataActivateChoice(*this);
}

bool VLTEntryPointFunctionDataActivateChoice::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataActivateChoice*>(other);
  // Label, flags, fragment ID and form all count; one difference is enough.
  return theirs == nullptr || !m_label.IsEqual(theirs->m_label) || m_flags != theirs->m_flags ||
         m_fragmentID != theirs->m_fragmentID || !SameForm(*theirs);
}

// Called once for each sub-record, with the code deciding which part is filled, so label, flags
// and spell do not depend on each other's order. A code that is not handled here is accepted and
// ignored.
bool VLTEntryPointFunctionDataActivateChoice::Load(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  if (code == kEPF2) {
    m_label.Load(file);
    return true;
  }
  if (code == kEPF3) {
    // Version 34 still takes the two-byte form; from 35 on the sub-record has four bytes, flags
    // first and the fragment ID at offset 2.
    if (file->GetFormVersion() <= kLastVersionWithoutFragmentID) {
      // The flags alone; the fragment ID comes from the perk, which registers it when the entry is added.
      uint16_t flags = 0;
      if (!file->ReadUInt16(&flags)) return false;
      m_flags = flags;
      // Without a perk to ask, the choice is marked as having no fragment.
      m_fragmentID = m_perk != nullptr ? m_perk->GetNextFragmentID() : kNoFragment;
      return true;
    }
    const uint8_t* data = ChunkOfSize(file, 4);
    if (data == nullptr) return false;
    m_flags = QRNRecordBuffer::GetUInt16(data, file->NeedsByteSwap());
    m_fragmentID = QRNRecordBuffer::GetUInt16(data + 2, file->NeedsByteSwap());
    return true;
  }
  if (code == kEPFD) return LoadFormID(file);
  return true;
}

void VLTEntryPointFunctionDataActivateChoice::SaveContent() const {
  m_label.Save(kEPF2, false, false);
  uint8_t bytes[4];
  // EPF3 is written with four bytes even if the shorter form was loaded. The two halves are
  // swapped separately; one 32-bit swap would also exchange their places.
  QRNRecordBuffer::PutUInt16(bytes, m_flags, IsByteSwappedSave());
  QRNRecordBuffer::PutUInt16(bytes + 2, m_fragmentID, IsByteSwappedSave());
  QRNForm::AddChunk(kEPF3, bytes, sizeof(bytes));
  const uint32_t id = GetFormIDToSave();
  if (id != 0) QRNForm::AddUInt32Chunk(kEPFD, id, false);
}

void VLTEntryPointFunctionDataActivateChoice::GetColumnText(uint32_t column, char* buffer, size_t size,
                                                            uint32_t) const {
  if (column == 5) {
    // An empty label leaves the buffer as the caller passed it.
    if (m_label.GetLength() != 0) CopyText(buffer, size, m_label.GetText());
  } else if (column == 6) {
    CopyText(buffer, size, EditorIDOf(m_form));
  }
}

void VLTEntryPointFunctionDataActivateChoice::ReportFormReferences(QRNForm* owner, const QRNFormList* list,
                                                                   QXString& text) {
  ReportForm(owner, list, "Spell (%08X) '%s', ", text);
}

// ---- plain text ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataBooleanGraphVariable::Clone() const {
  return new VLTEntryPointFunctionDataBooleanGraphVariable(*this);
}

bool VLTEntryPointFunctionDataBooleanGraphVariable::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataBooleanGraphVariable*>(other);
  // Compared without regard to case, so changing only the case of the name does not count as a
  // difference.
  return theirs == nullptr || strcasecmp(m_text.c_str(), theirs->m_text.c_str()) != 0;
}

bool VLTEntryPointFunctionDataBooleanGraphVariable::Load(QRNFile* file) {
  if (file == nullptr) return false;
  const uint8_t* data = file->GetChunkPointer();
  // Without data the size is forced to 0, which keeps memchr from being called on a null pointer
  // and makes the text empty.
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  // Up to the first zero, never past the sub-record (a text without its zero is taken whole).
  const void* zero = size != 0 ? std::memchr(data, 0, size) : nullptr;
  // For the five bytes "abc", zero, "d" the zero is found at 3 and the text is "abc". Without a
  // zero the length is the full size.
  const size_t length = zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
  std::string text(reinterpret_cast<const char*>(data != nullptr ? data : reinterpret_cast<const uint8_t*>("")), length);
  m_text = text.c_str();
  return true;
}

void VLTEntryPointFunctionDataBooleanGraphVariable::SaveContent() const {
  QRNForm::AddStringChunk(kEPFD, m_text.c_str(), true, false);
}

void VLTEntryPointFunctionDataBooleanGraphVariable::GetColumnText(uint32_t column, char* buffer, size_t size,
                                                                  uint32_t) const {
  if (column == 5) CopyText(buffer, size, m_text.c_str());
}

// ---- localized text ----

VLTEntryPointFunctionData* VLTEntryPointFunctionDataText::Clone() const {
  return new VLTEntryPointFunctionDataText(*this);
}

bool VLTEntryPointFunctionDataText::IsDifferent(const VLTEntryPointFunctionData* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointFunctionDataText*>(other);
  return theirs == nullptr || !m_text.IsEqual(theirs->m_text);
}

// There is no size to check for a text, so only a null file makes this fail.
bool VLTEntryPointFunctionDataText::Load(QRNFile* file) {
  if (file == nullptr) return false;
  m_text.Load(file);
  return true;
}

void VLTEntryPointFunctionDataText::SaveContent() const { m_text.Save(kEPFD, true, false); }

void VLTEntryPointFunctionDataText::GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t) const {
  // CopyText takes a null text as empty, so the result of GetText can be passed on unchecked.
  if (column == 5) CopyText(buffer, size, m_text.GetText());
}
