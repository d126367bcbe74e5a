/*
 * Keeps one equip slot reference for a form and moves it between file, memory and the check-in
 * test, and also holds the weapon type name tables. LoadChunk stores a raw form ID in the slot
 * pointer, and InitItem later swaps it for the real form, so code that dereferences the slot, such
 * as SaveChunk, has to run after InitItem. The free functions at the end find the component on a
 * form by its form type.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTEquipType.h"

#include <cstdio>
#include <string>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

const char* const kWeaponTypeNames[] = {"HandToHandMelee", "OneHandSword", "OneHandDagger", "OneHandAxe",
                                        "OneHandMace",     "TwoHandSword", "TwoHandAxe",    "Bow",
                                        "Staff"};
const char* const kWeaponTypeShortNames[] = {"H2H", "1HS", "1HD", "1HA", "1HM", "2HS", "2HA", "Bow", "Staff"};
// Shared by both tables.
const char* const kWeaponTypeTail[] = {"咒术", "Shield", "Torch"};
// Indexes 0 to 8 use the table of the chosen name style; 9 to 11 use the shared tail at index
// minus 9, so 10 gives "Shield" in both styles.
constexpr uint32_t kHeadCount = 9;
constexpr uint32_t kTypeCount = 12;

bool IsEquipTypeFormType(uint8_t type) {
  switch (type) {
    case kFormTypeARMO:
    case kFormTypeINGR:
    case kFormTypeLIGH:
    case kFormTypeWEAP:
    case kFormTypeALCH:
    case kFormTypeSHOU:
    case kFormTypeSPEL:
    case kFormTypeSCRL:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Reads and writes through the virtual accessors, so a derived class that overrides them takes
// part in the copy. A source of another class leaves the slot as it is.
void VLTEquipType::CopyComponent(BaseFormComponent* source) {
  if (VLTEquipType* other = dynamic_cast<VLTEquipType*>(source)) {
    SetEquipSlot(other->GetEquipSlot());
  }
}

// True means different, and a null or foreign component counts as different. Slots are compared as
// pointers, so both sides should be in the same state, raw or resolved.
bool VLTEquipType::CompareComponent(BaseFormComponent* other) {
  const VLTEquipType* theirs = dynamic_cast<VLTEquipType*>(other);
  return theirs == nullptr || theirs->GetEquipSlot() != GetEquipSlot();
}

void VLTEquipType::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && m_equipSlot == deletedForm) m_equipSlot = nullptr;
}

// True means nothing blocks the check-in, which includes an empty slot and a component that is not
// part of a form.
bool VLTEquipType::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = dynamic_cast<QRNForm*>(this);
  return owner == nullptr || m_equipSlot == nullptr || QRNForm::CanCheckInReference(m_equipSlot, owner, list);
}

void VLTEquipType::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  // A failed check implies a non-null slot, so the slot can be dereferenced below without a test
  // of its own.
  if (!CheckComponentReferences(list)) {
    char piece[260];
    std::snprintf(piece, sizeof piece, "equip slot (%08X) '%s', ", m_equipSlot->GetFormID(),
                  m_equipSlot->GetFormEditorID());
    message.Append(piece);
  }
}

bool VLTEquipType::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kETYP) {
    return false;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  SetEquipSlot(reinterpret_cast<QRNForm*>(uintptr_t(id)));
  return true;
}

void VLTEquipType::SaveChunk() const {
  if (m_equipSlot != nullptr) QRNRecordBuffer::AddUInt32Chunk(kETYP, m_equipSlot->GetFormID(), false);
}

// Must run once per load: a second run would take the resolved pointer for a form ID. An ID of 0
// was loaded as null and returns here without a warning.
void VLTEquipType::InitItem(QRNForm* owner) {
  if (m_equipSlot == nullptr || owner == nullptr) {
    return;
  }
  uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(m_equipSlot));
  // The stored ID is relative to the file it came from, so it is mapped to the current load order
  // before the lookup.
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && found->GetFormType() == kFormTypeEQUP) {
    m_equipSlot = found;
    found->AddFormUser(owner);
    return;
  }
  // Clearing the slot keeps the raw ID from being dereferenced later, and SaveChunk then writes no
  // sub-record.
  m_equipSlot = nullptr;
  ReportWarning(WarningCategory::Forms, "Unable to find EquipSlot (%08X) for '%s' (%08X).", id,
                owner->GetFormEditorID(), owner->GetFormID());
}

VLTEquipType* GetFormAsEquipType(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  const uint8_t type = form->GetFormType();
  VLTEquipType* cast = dynamic_cast<VLTEquipType*>(form);
  VLTEquipType* answer = IsEquipTypeFormType(type) ? cast : nullptr;
  // The two differ only when the class has the component but its type is missing from the switch.
  // The caller still gets null then, so a new form type must be added to IsEquipTypeFormType as
  // well.
  if ((answer != nullptr) != (cast != nullptr)) {
    ReportWarning(WarningCategory::Forms, "Form type %s needs to be added to GetFormAsEquipType.",
                  form->GetSignatureText());
  }
  return answer;
}

QRNForm* GetFormEquipSlot(QRNForm* form) {
  const VLTEquipType* component = GetFormAsEquipType(form);
  return component != nullptr ? component->GetEquipSlot() : nullptr;
}

const char* GetWeaponTypeName(uint32_t index) {
  if (index < kHeadCount) return kWeaponTypeNames[index];
  return index < kTypeCount ? kWeaponTypeTail[index - kHeadCount] : nullptr;
}

const char* GetWeaponTypeShortName(uint32_t index) {
  if (index < kHeadCount) return kWeaponTypeShortNames[index];
  return index < kTypeCount ? kWeaponTypeTail[index - kHeadCount] : nullptr;
}

void VLTEquipType::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTEquipType::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }
