/*
 * Runs the life of a form and its basic state: the first form constructed creates the shared maps,
 * the last one destroyed frees them, and each destructor takes its form out of them. Many virtual
 * functions here give neutral answers for concrete form classes to override. Flags, stamp and
 * revision are packed values handled with masks and wrap-around, and a file list is swapped for
 * another pooled list, not edited. Work on components goes through a ComponentTable built on the
 * stack for one call.
 */
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentTable.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/QRNFormSharedState.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>

// ---- Shared state ---------------------------------------------------------

void QRNFormSharedState::Create() {
  s_formIDMap = new FormIDMap(kFormIDMapCapacity);
  s_editorIDMap = new EditorIDMap(kEditorIDMapCapacity);
  s_alteredForms = new QRNFormList(kAlteredFormsCapacity);
  s_usageMap = new UsageMap(kUsageMapBuckets);
}

void QRNFormSharedState::Destroy() {
  // Both maps are detached under their write locks, so a reader holding the matching lock finds a
  // whole map or null. The deletes follow the unlock, when no new reader can reach the old maps.
  // The form-ID lock is taken first; code that takes both in the other order could deadlock with
  // this.
  s_formIDLock.LockForWrite();
  s_editorIDLock.LockForWrite();
  FormIDMap* formIDMap = s_formIDMap;
  EditorIDMap* editorIDMap = s_editorIDMap;
  s_formIDMap = nullptr;
  s_editorIDMap = nullptr;
  s_editorIDLock.UnlockWrite();
  s_formIDLock.UnlockWrite();
  delete editorIDMap;
  delete formIDMap;
  delete s_alteredForms;
  s_alteredForms = nullptr;
  if (s_usageMap != nullptr) {
    for (UsageMap::Iterator it = s_usageMap->Begin(); !it.IsEnd(); it.Next()) {
      delete *it.GetValue();
    }
    delete s_usageMap;
    s_usageMap = nullptr;
  }
}

void QRNFormSharedState::EnsureFormTypeTableChecked() {
  if (!s_formTypeTableChecked) {
    CheckFormEnumStringTable(formEnumString, kFormTypeCount);
    s_formTypeTableChecked = true;
  }
}

// ---- Construction and destruction -----------------------------------------

QRNForm::QRNForm() {
  // The old value decides: 0 means that this is the first live form, and the maps must exist
  // before RegisterInFormIDMap runs below.
  if (QRNFormSharedState::s_liveForms++ == 0) {
    QRNFormSharedState::Create();
  }
  QRNFormSharedState::EnsureFormTypeTableChecked();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // A new ID is drawn only for a form made outside a load. While files are loading, while
  // m_constructingFromRecord is set or without a handler, m_formID stays 0 and RegisterInFormIDMap
  // does nothing.
  if (handler != nullptr && !handler->IsLoadingFiles() && !FormThreadMarks::Get().m_constructingFromRecord) {
    m_formID = handler->GetNextID();
    if (handler->GetActiveFile() != nullptr) {
      AddFile(handler->GetActiveFile());
    }
    // IDs below 0x800 (2048) are kept for built-in forms, so a drawn ID such as 5 is replaced.
    // SetFormID is virtual, but from this constructor the call reaches QRNForm's own version.
    if (m_formID < kFirstFreeFormID) {
      SetFormID(kFirstFreeFormID, true);
    }
    m_stamp = QRNVersionControlServices::MakeFormStamp(m_stamp);
  }
  m_revision = 0;
  RegisterInFormIDMap();
}

QRNForm::~QRNForm() {
  FreeRecordBuffer();
  // Has to come before the count drops: for the last form, Destroy frees the very maps that this
  // call removes the form from.
  UnregisterForm();
  if (--QRNFormSharedState::s_liveForms == 0) {
    QRNFormSharedState::Destroy();
  }
}

void QRNForm::RegisterInFormIDMap() {
  // ID 0 means that no ID was given yet, and temporary forms stay out of the map.
  if (m_formID == 0 || IsTemporary()) {
    return;
  }
  QRNFormSharedState::s_formIDLock.LockForWrite();
  if (QRNFormSharedState::s_formIDMap != nullptr) {
    QRNFormSharedState::s_formIDMap->Insert(m_formID, this);
  }
  QRNFormSharedState::s_formIDLock.UnlockWrite();
}

uint32_t QRNForm::GetLiveFormCount() { return QRNFormSharedState::s_liveForms; }

bool QRNForm::HasFormMaps() { return QRNFormSharedState::s_formIDMap != nullptr; }

const QRNFormList* QRNForm::GetAlteredForms() { return QRNFormSharedState::s_alteredForms; }

const char* QRNForm::GetSignatureText() const {
  return m_formType < kFormTypeCount ? formEnumString[m_formType].pFormString : "";
}

// ---- Form types -------------------------------------------------------------

const char* QRNForm::GetFormName(uint32_t formType) {
  IFormFactory* factory = formType < kFormTypeCount ? IFormFactory::GetFormFactory(formType) : nullptr;
  if (factory == nullptr) {
    ReportWarning(WarningCategory::Forms, "A form has an invalid ID; discovered in QRNForm::GetFormName().\r\n");
    return "UNKNOWN";
  }
  return factory->GetName();
}

const char* QRNForm::GetTypeName() const { return GetFormName(GetFormType()); }

uint8_t QRNForm::GetFormTypeFromCode(uint32_t code) {
  static uint32_t s_lastCode = 0;
  static uint8_t s_lastType = 0;
  // Type 0 marks the cache as empty, so a match at index 0 is searched for again on each call. A
  // code that matches nothing leaves the cache as it was. The two statics have no lock, so calls
  // must not overlap on several threads.
  if (s_lastType != 0 && code == s_lastCode) {
    return s_lastType;
  }
  // The signature integers are filled by the table check, which may not have run yet.
  QRNFormSharedState::EnsureFormTypeTableChecked();
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    if (formEnumString[type].iFormString == code) {
      s_lastCode = code;
      s_lastType = uint8_t(type);
      return uint8_t(type);
    }
  }
  return kFormTypeNONE;
}

// ---- Component slots of the form part ------------------------------------------

void QRNForm::InitComponent() {}

void QRNForm::ResetComponent() { SetEditorID(""); }

void QRNForm::RemoveComponentReferences(QRNForm*) {}

bool QRNForm::CheckComponentReferences(const QRNFormList*) { return true; }

void QRNForm::ReportComponentReferences(const QRNFormList*, QXString&) {}

void QRNForm::CollectAssetPaths(QXTArray<QXFixedString>&) {}

// ---- Plain slots ------------------------------------------------------------------

void QRNForm::InitFormData() {}
void QRNForm::FreeFormData() {}
bool QRNForm::Load(QRNFile*) { return true; }
bool QRNForm::LoadPartial(QRNFile*) { return true; }
bool QRNForm::PreSaveProcess() { return true; }
void QRNForm::SaveData() {}
void QRNForm::RemapDuplicateReferences(QRNDuplicateMap*) {}
void QRNForm::InitItem() {}
QRNFile* QRNForm::GetLastFile() const { return GetFile(-1); }
uint8_t QRNForm::GetFormType() const { return m_formType; }

void QRNForm::GetDescription(char* buffer, uint32_t size) const {
  if (buffer != nullptr && size > 0) {
    std::snprintf(buffer, size, "%s Form '%s' (%08X)", GetSignatureText(), GetFormEditorID(), m_formID);
  }
}

bool QRNForm::IsFlagBit6Set() const { return (m_flags & (1u << 6)) != 0; }
bool QRNForm::IsFlagBit16Set() const { return (m_flags & (1u << 16)) != 0; }
bool QRNForm::IsFlagBit17Set() const { return (m_flags & (1u << 17)) != 0; }
bool QRNForm::IsFlagBit19Set() const { return (m_flags & (1u << 19)) != 0; }
bool QRNForm::IsFlagBit25Set() const { return (m_flags & (1u << 25)) != 0; }
bool QRNForm::IsFlagBit7Set() const { return false; }
// The bit is stored inverted: clear means shown, so a new form, whose flags start as
// kFlagInitialized, is shown.
bool QRNForm::IsShownOnLocalMap() const { return (m_flags & kFlagNotOnLocalMap) == 0; }
bool QRNForm::IsFlagBit8Set() const { return (m_flags & (1u << 8)) != 0; }

void QRNForm::SetShownOnLocalMap(bool shown) {
  m_flags = shown ? (m_flags & ~kFlagNotOnLocalMap) : (m_flags | kFlagNotOnLocalMap);
}

bool QRNForm::IsIgnoredBySandbox() const { return false; }

// Bit 30 counts only when bits 26 and 27 are both clear. For example, 0x0C000000 has bits 26 and
// 27 and gives 4, 0x04000000 gives 2, 0x08000000 gives 1 and 0x40000000 gives 3.
uint32_t QRNForm::GetNavMeshImportOption() const {
  const bool bit26 = (m_flags & (1u << 26)) != 0;
  const bool bit27 = (m_flags & (1u << 27)) != 0;
  if (bit26) {
    return bit27 ? 4 : 2;
  }
  if (bit27) {
    return 1;
  }
  return (m_flags & (1u << 30)) != 0 ? 3 : 0;
}

void QRNForm::SetNavMeshImportOption(uint32_t option) {
  // The old option has to go first: in a change from 4 to 1, bit 26 would otherwise remain beside
  // bit 27 and read back as 4.
  m_flags &= ~kNavMeshImportBits;
  switch (option) {
    case 1:
      m_flags |= 1u << 27;
      break;
    case 2:
      m_flags |= 1u << 26;
      break;
    case 3:
      m_flags |= 1u << 30;
      break;
    case 4:
      m_flags |= (1u << 26) | (1u << 27);
      break;
    default:
      break;
  }
}

void QRNForm::SaveObjectBounds() {}
void QRNForm::LoadObjectBounds(QRNFile*) {}
bool QRNForm::IsBoundObject() const { return false; }
bool QRNForm::IsObject() const { return false; }
bool QRNForm::UnnamedQuery48() const { return false; }
bool QRNForm::HasWaterType() const { return false; }
const QRNObjectREFR* QRNForm::AsReferenceConst() const { return nullptr; }
QRNObjectREFR* QRNForm::AsReference() { return nullptr; }
// SetFlags calls this after it has stored the new flags, so UpdateBaseUse runs with the changed
// bits in place.
void QRNForm::CountedFlagsChanged() {
  if (QRNObjectREFR* reference = AsReference()) reference->UpdateBaseUse();
}

uint32_t QRNForm::GetPlacedReferenceCount() const {
  // Only bound objects are placed in cells.
  if (!IsBoundObject()) return 0;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr ? handler->CountReferencesOfBase(this) : 0;
}

const char* QRNForm::GetFullName() const {
  // QRNFullName is not a base of QRNForm but a further base of some concrete classes, so the cast
  // goes sideways through the object's dynamic type and gives null for a form without that
  // component.
  const auto* name = dynamic_cast<const QRNFullName*>(this);
  return name != nullptr ? name->GetFullName() : "";
}

// Turns a null c_str() into "", so that GetDescription can pass the result straight to a %s.
const char* QRNForm::GetFormEditorID() const {
  const char* text = m_editorID.c_str();
  return text != nullptr ? text : "";
}

bool QRNForm::HasChildGroup() const { return false; }
bool QRNForm::HasTreeChildren() const { return false; }
bool QRNForm::HoldsChildType(uint8_t) const { return false; }
bool QRNForm::HasAlteredChildren() const { return false; }
bool QRNForm::AddChildFormsToList(QRNFormList*) { return false; }
bool QRNForm::CanDelete() { return true; }
bool QRNForm::CheckOutWithChildren(QRNBitArrayFile*, QRNBitArrayFile*) { return true; }
bool QRNForm::SetChildFormsDeleted(bool, QRNBitArrayFile*, QRNBitArrayFile*) { return true; }
// Only the pointer is dropped; the list belongs to the pool and other forms may share it.
void QRNForm::ClearFileList() { m_fileList = nullptr; }
bool QRNForm::RecompileScripts(void*) { return true; }
bool QRNForm::ValidateFormData() { return true; }
bool QRNForm::OffersNewFormOnRename() const { return true; }
void QRNForm::CollectFormAssetPaths(QXTArray<QXFixedString>&) {}
const char* QRNForm::GetObjectTypeName() const { return ""; }
bool QRNForm::UnnamedQuery94() const { return true; }

// ---- Flags ----------------------------------------------------------------------

namespace {

// Returns the changed value and stores nothing: flags 0x8 with bit 10 set become 0x408. The
// setters below write m_flags directly and so bypass CountedFlagsChanged, which works because none
// of them touches bit 5 (deleted) or bit 14 (temporary). A setter for those two has to go through
// SetFlags.
uint32_t WithBit(uint32_t flags, uint32_t bit, bool set) {
  return set ? (flags | (1u << bit)) : (flags & ~(1u << bit));
}

}  // namespace

void QRNForm::SetInitialized(bool set) { m_flags = WithBit(m_flags, 3, set); }
void QRNForm::SetFlagBit0(bool set) { m_flags = WithBit(m_flags, 0, set); }
void QRNForm::SetFlagBit4(bool set) { m_flags = WithBit(m_flags, 4, set); }
void QRNForm::SetFlagBit6(bool set) { m_flags = WithBit(m_flags, 6, set); }
void QRNForm::SetFlagBit7(bool set) { m_flags = WithBit(m_flags, 7, set); }
void QRNForm::SetFlagBit10(bool set) { m_flags = WithBit(m_flags, 10, set); }
void QRNForm::SetFlagBit11(bool set) { m_flags = WithBit(m_flags, 11, set); }
void QRNForm::SetFlagBit20(bool set) { m_flags = WithBit(m_flags, 20, set); }
void QRNForm::SetFlagBit25(bool set) { m_flags = WithBit(m_flags, 25, set); }
void QRNForm::SetFlagBit28(bool set) { m_flags = WithBit(m_flags, 28, set); }
void QRNForm::SetFlagBit31(bool set) { m_flags = WithBit(m_flags, 31, set); }

// ---- Revision and stamp ----------------------------------------------------------

uint8_t QRNForm::GetPreviousRevision() const { return m_revision == 0 ? 15 : uint8_t(m_revision - 1); }

uint8_t QRNForm::IncrementRevision() {
  // The revision runs in a ring of 16 values, 0 to 15. The test is >= so that a larger number put
  // in by SetRevision also returns to 0.
  m_revision = m_revision >= 15 ? 0 : uint8_t(m_revision + 1);
  return m_revision;
}

uint8_t QRNForm::DecrementRevision() {
  m_revision = m_revision == 0 ? 15 : uint8_t(m_revision - 1);
  return m_revision;
}

uint32_t QRNForm::GetCheckOutDay() const { return m_stamp & 0xFF; }

uint32_t QRNForm::GetCheckOutMonth() const {
  // The second byte of the stamp counts months. A count of 25 gives 25 % 12 = 1, and 24 gives 0,
  // which stands for month 12.
  const uint32_t month = ((m_stamp >> 8) & 0xFF) % 12;
  return month == 0 ? 12 : month;
}

uint32_t QRNForm::GetCheckOutYear() const {
  const uint32_t monthCount = (m_stamp >> 8) & 0xFF;
  // One is taken off before the division so that month 12 stays in the year it ends: 24 gives 2003
  // + 23 / 12 = 2004, and 25 gives 2003 + 24 / 12 = 2005.
  return monthCount >= 12 ? 2003 + (monthCount - 1) / 12 : 2011;
}

// ---- File list --------------------------------------------------------------------

QRNFile* QRNForm::GetFile(int32_t index) const {
  // A list can be present and yet empty, since AddFile with a null file may have dropped its only
  // entry.
  if (m_fileList == nullptr || m_fileList->GetCount() == 0) {
    return nullptr;
  }
  const uint32_t count = m_fileList->GetCount();
  if (index < 0 || uint32_t(index) >= count) {
    return m_fileList->GetFile(count - 1);
  }
  return m_fileList->GetFile(uint32_t(index));
}

QRNFile* QRNForm::GetLastMasterFile() const { return QRNFileArray::FindFlaggedFile(m_fileList, false); }

QRNFile* QRNForm::GetFirstMasterFile() const { return QRNFileArray::FindFlaggedFile(m_fileList, true); }

void QRNForm::AddFile(QRNFile* file) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && handler->IsAutosaving()) {
    return;
  }
  if (file == nullptr) {
    if (m_fileList != nullptr && m_fileList->GetCount() > 0) {
      m_fileList = m_fileList->WithoutFile(m_fileList->GetFile(m_fileList->GetCount() - 1));
    }
    return;
  }
  // One step of replacement is followed, and what comes after, the flag test included, looks at
  // the replacement.
  if (file->GetReplacedBy() != nullptr) {
    file = file->GetReplacedBy();
  }
  const QRNFileArray* list = m_fileList;
  // A file with state flag 0 pushes out the entries without it: adding flagged C to flagged A and
  // unflagged B first gives [A], then [A, C]. When no entry is flagged, FlaggedOnly returns null
  // and the list starts over with the file alone.
  if (list != nullptr && file->GetStateFlag0()) {
    list = list->FlaggedOnly();
  }
  m_fileList = list != nullptr ? list->WithFile(file) : QRNFileArray::GetSingle(file);
}

// ---- Component fan-outs --------------------------------------------------------------

namespace {

// Scripts, references, land, navmeshes and packages keep their own component data.
bool SkipsComponentFanOut(uint8_t formType) {
  // The range test depends on the order of the form type constants, so a type inserted between
  // REFR and PHZD is skipped as well. Only initializing, resetting and restarting ask this
  // function; copying, comparing and reference checks build the table for any type.
  return formType == kFormTypeSCPT || (formType >= kFormTypeREFR && formType <= kFormTypePHZD) ||
         formType == kFormTypeLAND || formType == kFormTypeNAVM || formType == kFormTypePACK;
}

}  // namespace

void QRNForm::WriteComponentExportHeader(QXString& line) {
  ComponentTable table;
  table.ExportHeaders(line);
}

void QRNForm::WriteComponentExportRow(QXString& line) {
  ComponentTable table;
  table.Build(this);
  table.ExportData(line);
}

void QRNForm::InitAllComponents() {
  const uint8_t formType = GetFormType();
  if (SkipsComponentFanOut(formType)) {
    return;
  }
  ComponentTable table;
  table.Build(this);
  // Of a cell, only the full name is initialized, and only when the table has an entry for it.
  if (formType == kFormTypeCELL) {
    if (BaseFormComponent* fullName = table.GetEntry(ComponentSlot::FullName)) {
      fullName->InitComponent();
    }
    return;
  }
  table.InitComponents();
}

void QRNForm::ResetAllComponents() {
  const uint8_t formType = GetFormType();
  if (SkipsComponentFanOut(formType) || formType == kFormTypeCELL) {
    // The qualified name calls the base version directly, so only the editor ID is emptied and no
    // override runs.
    QRNForm::ResetComponent();
    return;
  }
  ComponentTable table;
  table.Build(this);
  table.ResetComponents();
}

void QRNForm::RestartComponentsForRead() {
  const uint8_t formType = GetFormType();
  if (SkipsComponentFanOut(formType) || formType == kFormTypeCELL) return;
  ComponentTable table;
  table.Build(this);
  // Without its form entry the table no longer reaches QRNForm::ResetComponent, which would empty
  // the editor ID. Only the local table changes, not the form.
  table.SetEntry(uint32_t(ComponentSlot::Form), nullptr);
  table.ResetComponents();
  table.InitComponents();
}

void QRNForm::CopyComponents(QRNForm* source) {
  if (source == nullptr) {
    return;
  }
  ComponentTable table;
  ComponentTable sourceTable;
  table.Build(this);
  sourceTable.Build(source);
  table.CopyComponents(&sourceTable);
}

bool QRNForm::CompareComponents(QRNForm* other) {
  if (other == nullptr) {
    return true;
  }
  ComponentTable table;
  ComponentTable otherTable;
  table.Build(this);
  otherTable.Build(other);
  return table.CompareComponents(&otherTable);
}


void QRNForm::RemoveFormReferences(QRNForm* deletedForm) {
  // The table is made for this one call, so it cannot go stale when the form changes between
  // calls.
  ComponentTable table;
  table.Build(this);
  table.RemoveReferences(deletedForm);
}

bool QRNForm::CheckFormReferences(const QRNFormList* list) {
  ComponentTable table;
  table.Build(this);
  return table.CheckReferences(list);
}

bool QRNForm::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  ComponentTable table;
  table.Build(this);
  return table.HandleDialogMessage(window, message, wParam, lParam, result);
}

bool QRNForm::ValidateFormDialog(HWND window) {
  const uint8_t formType = GetFormType();
  // These four types pass at once; the dialog checks of their components are not run from here.
  if (formType == kFormTypeFACT || formType == kFormTypeRACE || formType == kFormTypeQUST ||
      formType == kFormTypeSMEN) {
    return true;
  }
  ComponentTable table;
  table.Build(this);
  return table.ValidateDialog(window);
}

void QRNForm::SetFormDialog(HWND window) {
  ComponentTable table;
  table.Build(this);
  table.LoadDialog(window);
}

void QRNForm::GetFormDialog(HWND window) {
  ComponentTable table;
  table.Build(this);
  table.GetDialog(window);
}

void QRNForm::CloseFormDialog(HWND window) {
  ComponentTable table;
  table.Build(this);
  table.CloseDialog(window);
}

void QRNForm::GetInfoTipText(char* text, uint32_t size) const {
  if (text == nullptr || size == 0) return;
  QXString description;
  GetCheckOutDescription(description);
  // The description is an argument and not the format, so a percent sign in it is printed as it
  // stands.
  std::snprintf(text, size, "%s", description.c_str());
}

namespace {

// Deleting a form that others use.
SettingT<INISettingCollection> bConfirmOnCheckDelete(true, "bConfirmOnCheckDelete:General");

}  // namespace
