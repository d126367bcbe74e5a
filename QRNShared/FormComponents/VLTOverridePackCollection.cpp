/*
 * Keeps four form-list pointers in one array and runs each operation as a loop over it, so slot,
 * sub-record code and message text share one index. LoadChunk leaves raw form IDs in the pointers;
 * InitItem turns them into forms and empties the slots it cannot use, so it has to run before
 * anything that follows the pointers, such as SaveChunks, AddFormUses or the reference checks.
 * ValidateForQuest then also looks at the owner quest of the packages. List entries and package
 * quests come through two installed functions, and the checks are lenient while these are absent.
 */
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
// Indexed by slot in the order of Situation: 0 SPOR, 1 OCOR, 2 GWOR, 3 ECOR. Reordering one table
// without the others would fill the wrong field or name the wrong list in a warning.
constexpr uint32_t kCodes[VLTOverridePackCollection::kListCount] = {MakeChunkID("SPOR"), MakeChunkID("OCOR"),
                                                                   MakeChunkID("GWOR"), MakeChunkID("ECOR")};
constexpr const char* kReportTexts[] = {
    "spectator override packlist (%08X) '%s', ", "observe corpse override packlist (%08X) '%s', ",
    "guard warn override packlist (%08X) '%s', ", "enter combat override packlist (%08X) '%s', "};
// Arguments in order: the form ID that was looked up, the owner's editor ID, the owner's form ID.
constexpr const char* kMissingTexts[] = {
    "Could not find spectator override package (%08X) on owner '%s' (%08X).",
    "Could not find observe corpse override package (%08X) on owner '%s' (%08X).",
    "Could not find guard warn override package (%08X) on owner '%s' (%08X).",
    "Could not find enter combat override package (%08X) on owner '%s' (%08X)."};
constexpr const char* kListNames[] = {"Spectator Override Packlist", "Observe Corpse Override Packlist",
                                      "Guard Warn Override Packlist", "Enter Combat Override Packlist"};

// Both stay null until installed, so the code below tests them before each call.
FormListEntriesFunction s_listEntries = nullptr;
PackageOwnerQuestFunction s_ownerQuest = nullptr;

// Null-tolerant helpers for warning arguments: a null owner or quest prints as an empty name and
// 00000000.
const char* EditorID(const QRNForm* form) { return form != nullptr ? form->GetEditorID().c_str() : ""; }
uint32_t FormID(const QRNForm* form) { return form != nullptr ? form->GetFormID() : 0; }
}  // namespace

void SetFormListEntriesFunction(FormListEntriesFunction function) { s_listEntries = function; }
void SetPackageOwnerQuestFunction(PackageOwnerQuestFunction function) { s_ownerQuest = function; }
FormListEntriesFunction GetFormListEntriesFunction() { return s_listEntries; }
PackageOwnerQuestFunction GetPackageOwnerQuestFunction() { return s_ownerQuest; }
QRNForm* GetPackageOwnerQuest(const QRNForm* package) {
  return package != nullptr && s_ownerQuest != nullptr ? s_ownerQuest(package) : nullptr;
}

bool ListContainsOnlyType(const QRNForm* list, uint8_t formType) {
  std::vector<QRNForm*> entries;
  // With no list, no installed function or a failed read there is nothing to judge, so the answer
  // is true and InitItem keeps the list.
  if (list == nullptr || s_listEntries == nullptr || !s_listEntries(list, entries)) {
    return true;
  }
  // A null entry counts as a wrong type. An empty list passes, because the loop never runs.
  for (const QRNForm* entry : entries) {
    if (entry == nullptr || entry->GetFormType() != formType) return false;
  }
  return true;
}

bool IsPackageListForQuest(const QRNForm* form, const QRNForm* quest) {
  if (form == nullptr) {
    return true;
  }
  if (form->GetFormType() != kFormTypeFLST) {
    return false;
  }
  std::vector<QRNForm*> entries;
  if (s_listEntries == nullptr || !s_listEntries(form, entries)) {
    return true;
  }
  for (const QRNForm* entry : entries) {
    if (entry == nullptr || entry->GetFormType() != kFormTypePACK) return false;
    const QRNForm* owner = s_ownerQuest != nullptr ? s_ownerQuest(entry) : nullptr;
    // A package without an owner quest fits any quest. One with an owner fails when quest is null
    // and must otherwise match by form ID: owner 0x1234 passes for quest 0x1234, but for quest
    // 0x1235 it fails the whole list.
    if (owner != nullptr && (quest == nullptr || owner->GetFormID() != quest->GetFormID())) return false;
  }
  return true;
}

void VLTOverridePackCollection::InitComponent() {
  for (QRNForm*& list : m_lists) list = nullptr;
}

void VLTOverridePackCollection::CopyComponent(BaseFormComponent* source) {
  // A null source or one of another class leaves the fields as they are.
  if (const VLTOverridePackCollection* other = dynamic_cast<VLTOverridePackCollection*>(source)) {
    for (uint32_t i = 0; i < kListCount; ++i) m_lists[i] = other->m_lists[i];
  }
}

// True means different, hence true for another class. Lists are compared by pointer, not by their
// entries.
bool VLTOverridePackCollection::CompareComponent(BaseFormComponent* other) {
  const VLTOverridePackCollection* theirs = dynamic_cast<VLTOverridePackCollection*>(other);
  if (theirs == nullptr) {
    return true;
  }
  for (uint32_t i = 0; i < kListCount; ++i) {
    if (m_lists[i] != theirs->m_lists[i]) return true;
  }
  return false;
}

void VLTOverridePackCollection::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr || deletedForm->GetFormType() != kFormTypeFLST) {
    return;
  }
  // The same list may sit in several slots, so the loop goes on after a match.
  for (QRNForm*& list : m_lists) {
    if (list == deletedForm) list = nullptr;
  }
}

// Stops at the first list that fails. ReportComponentReferences repeats the same test over all
// four slots to name each failing one.
bool VLTOverridePackCollection::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwningForm();
  for (QRNForm* form : m_lists) {
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) return false;
  }
  return true;
}

void VLTOverridePackCollection::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwningForm();
  for (uint32_t i = 0; i < kListCount; ++i) {
    QRNForm* form = m_lists[i];
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) {
      QXString text;
      text.Format(kReportTexts[i], form->GetFormID(), form->GetEditorID().c_str());
      message.Append(text.c_str());
    }
  }
}

void VLTOverridePackCollection::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  for (uint32_t i = 0; i < kListCount; ++i) {
    if (code != kCodes[i]) continue;
    uint8_t bytes[4] = {};
    if (ReadComponentChunk(file, bytes, 4)) {
      // The ID is parked in the pointer and is not an address: it must not be dereferenced until
      // InitItem has replaced it. When the read fails the slot keeps its earlier value.
      m_lists[i] = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(bytes, file->NeedsByteSwap())));
    }
    return;
  }
}

void VLTOverridePackCollection::SaveChunks() const {
  for (uint32_t i = 0; i < kListCount; ++i) {
    // The ID is read through the pointer, so the slots must already be resolved.
    if (m_lists[i] != nullptr) QRNRecordBuffer::AddUInt32Chunk(kCodes[i], m_lists[i]->GetFormID(), false);
  }
}

// Run this once after loading: a second call would take the resolved pointers for raw form IDs.
void VLTOverridePackCollection::InitItem(QRNForm* owner) {
  for (uint32_t i = 0; i < kListCount; ++i) {
    // Reverses the parking done by LoadChunk: pointer value 0x00012345 gives form ID 0x00012345,
    // and 0 means the slot was not filled.
    uint32_t formID = uint32_t(reinterpret_cast<uintptr_t>(m_lists[i]));
    if (formID == 0) continue;
    // The ID is adjusted to the load order through the owner's last file before the lookup;
    // without an owner it is looked up as stored.
    if (owner != nullptr) ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    QRNForm* form = QRNForm::LookupByID(formID);
    // An ID that finds a form of another type is handled like one that finds nothing. Emptying the
    // slot also keeps the raw ID from being taken for a pointer later.
    if (form == nullptr || form->GetFormType() != kFormTypeFLST) {
      m_lists[i] = nullptr;
      ReportWarning(WarningCategory::MasterFile, kMissingTexts[i], formID, EditorID(owner), FormID(owner));
      continue;
    }
    m_lists[i] = form;
    if (owner != nullptr) form->AddFormUser(owner);
  }
  // The entry check needs real forms, so it follows the resolving loop, after which each slot is
  // either null or a form list.
  for (uint32_t i = 0; i < kListCount; ++i) {
    QRNForm* list = m_lists[i];
    if (list == nullptr || ListContainsOnlyType(list, kFormTypePACK)) continue;
    // Only the slot is emptied; the local pointer still supplies the name and ID for the warning.
    m_lists[i] = nullptr;
    ReportWarning(WarningCategory::MasterFile,
                  "%s '%s' (%08X) on owner '%s' (%08X) contains a non-package form. This packlist will not be used.",
                  kListNames[i], EditorID(list), FormID(list), EditorID(owner), FormID(owner));
  }
}

// Expects resolved slots, so InitItem goes first. With a null quest, a package that has an owner
// quest fails its list.
void VLTOverridePackCollection::ValidateForQuest(QRNForm* quest) {
  for (uint32_t i = 0; i < kListCount; ++i) {
    QRNForm* list = m_lists[i];
    if (list == nullptr || IsPackageListForQuest(list, quest)) continue;
    m_lists[i] = nullptr;
    ReportWarning(WarningCategory::MasterFile,
                  "%s '%s' (%08X) contains an invalid package for owner quest '%s' (%08X). This packlist will not be "
                  "used.",
                  kListNames[i], EditorID(list), FormID(list), EditorID(quest), FormID(quest));
  }
}

void VLTOverridePackCollection::AddFormUses(QRNForm* form) {
  if (form == nullptr) return;
  // A list held in two slots gets two calls, and RemoveFormUses mirrors that, so the two stay
  // balanced as long as the slots do not change in between.
  for (QRNForm* list : m_lists) {
    if (list != nullptr) list->AddFormUser(form);
  }
}

void VLTOverridePackCollection::RemoveFormUses(QRNForm* form) {
  if (form == nullptr) return;
  for (QRNForm* list : m_lists) {
    if (list != nullptr) list->RemoveFormUser(form);
  }
}

// A cross-cast from the component to the form class that also inherits it; null when the object is
// not a form.
QRNForm* VLTOverridePackCollection::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void VLTOverridePackCollection::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTOverridePackCollection::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }
