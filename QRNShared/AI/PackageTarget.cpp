/*
 * Holds what a package acts on: a kind, a count and one value that the kind makes a reference
 * handle, a form pointer or a number. Loading keeps form IDs as read; InitItem later resolves them
 * through the owner's file into the handle or pointer and registers the owner as a user. Saving
 * goes through GetFileValue, which works before and after that step. The kind must be set before
 * the value, because the setters ignore a value the current kind does not use. Dialogs and pages
 * are reached through functions installed from outside.
 */
#include "QRNShared/AI/PackageTarget.h"

#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/PackageObjectTypes.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

#include <cstring>

namespace {

// One selectable interrupt target: its display name and the number of the interrupt override it
// belongs to. The position in the table is what m_number holds and the record stores, so
// reordering entries would change the meaning of saved packages. Entries 2 and 3 share override 3.
struct TargetInterruptEntry {
  const char* m_name;
  int32_t m_override;
};
// The target entries write "GuardWarn" without the blank the location entries have.
const TargetInterruptEntry kTargetInterruptEntries[PackageTarget::kInterruptEntryCount] = {
    {"Spectator: Threat Ref", 1}, {"ObserveDead: Dead Ref", 2},  {"GuardWarn: Guarded Ref", 3},
    {"GuardWarn: Trespasser Ref", 3}, {"Combat: Target Ref", 4}};

constexpr uint32_t kTargetPTDT = MakeChunkID("PTDT");
constexpr uint32_t kTargetPTD2 = MakeChunkID("PTD2");

// Null until SetEditHook is called; EditInDialog then returns false and leaves the target
// unchanged.
PackageTarget::EditHook s_targetEditHook = nullptr;

// This test and TargetHasForm decide which field carries the value. A specific reference is in
// neither group, as it lives in m_handle and is handled separately by the callers.
bool TargetHasNumber(uint8_t kind) {
  return kind == PackageTarget::kObjectType || kind == PackageTarget::kReferenceAlias ||
         kind == PackageTarget::kInterruptReference;
}
bool TargetHasForm(uint8_t kind) { return kind == PackageTarget::kObject || kind == PackageTarget::kLinkedReference; }
// Accepts a null form. The form's editor ID itself must not be null, since its first character is
// read.
const char* TargetEditorIDOrNone(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : "";
  return id[0] != '\0' ? id : "(none)";
}

}  // namespace

// The record must already be in native byte order; Load takes care of that.
void PackageTarget::SetFromRecord(const uint8_t (&record)[kRecordSize]) {
  m_kind = 0xFF;  // forces SetKind to apply the kind's value
  SetKind(record[0]);
  m_count = int32_t(QRNRecordBuffer::GetUInt32(record + 8, false));
  // The value is stored after SetKind, which would otherwise wipe it by resetting m_formID and
  // m_number.
  const uint32_t value = QRNRecordBuffer::GetUInt32(record + 4, false);
  if (m_kind == kSpecificReference || TargetHasForm(m_kind)) {
    // Still the ID as the file wrote it; it becomes a handle or pointer in InitItem, so
    // GetReference gives null for a freshly loaded target.
    m_formID = value;
  } else if (TargetHasNumber(m_kind)) {
    m_number = int32_t(value);
  }
}

void PackageTarget::Load(QRNFile* file) {
  if (file == nullptr) return;
  // Zero-filled, so a short sub-record reads as if padded: with 8 bytes, kind and value are taken
  // and the count is 0.
  uint8_t bytes[16] = {};
  const uint32_t size = file->GetChunkSize();
  if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  uint8_t record[kRecordSize] = {};
  record[0] = bytes[0];
  const bool swap = file->NeedsByteSwap();
  // Value and count are rewritten in native order, the form SetFromRecord expects. The kind is a
  // single byte and needs no swap.
  QRNRecordBuffer::PutUInt32(record + 4, QRNRecordBuffer::GetUInt32(bytes + 4, swap), false);
  QRNRecordBuffer::PutUInt32(record + 8, QRNRecordBuffer::GetUInt32(bytes + 8, swap), false);
  SetFromRecord(record);
}

void PackageTarget::WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const {
  std::memset(record, 0, sizeof record);
  record[0] = m_kind;
  // Takes the value from GetFileValue, so a target can be written whether or not its form ID has
  // been resolved.
  QRNRecordBuffer::PutUInt32(record + 4, GetFileValue(), swapped);
  QRNRecordBuffer::PutUInt32(record + 8, uint32_t(m_count), swapped);
}

void PackageTarget::Save(uint32_t signature) const {
  // There is no return after these reports, so the chunk is still written under the signature
  // passed in.
  if (signature == kTargetPTDT) QX_REPORT("PackageTarget::Save: PTDT_ID is deprecated; save as PTDA_ID.");
  if (signature == kTargetPTD2) QX_REPORT("PackageTarget::Save: PTD2_ID is deprecated; save as PT2A_ID.");
  uint8_t record[kRecordSize];
  WriteRecord(record, IsByteSwappedSave());
  QRNForm::AddChunk(signature, record, sizeof record);
}

// Setting the same kind again keeps the value; a real change drops the old one, so an ID or number
// is not reread under another meaning. The count survives the change.
void PackageTarget::SetKind(uint8_t kind) {
  if (kind == m_kind) return;
  m_kind = kind;
  if (kind == kLinkedReference) return;  // keeps its value
  m_handle.SetValue(0);
  m_form = nullptr;
  m_formID = 0;
  // Index 0 is a real interrupt entry, so -1 stands for nothing chosen. For an object type, 0 is
  // already the " NONE" entry.
  m_number = kind == kReferenceAlias || kind == kInterruptReference ? -1 : 0;
}

// Changes only the pointer. User lists are not touched here; AddFormUses and RemoveFormUses do
// that.
void PackageTarget::SetForm(QRNForm* form) {
  if (!TargetHasForm(m_kind)) return;
  m_form = form;
  // Without this, setting a null form would let GetFileValue fall back to the old unresolved ID.
  m_formID = 0;
}

void PackageTarget::SetNumber(int32_t number) {
  if (TargetHasNumber(m_kind)) m_number = number;
}

QXPointerHandle<QRNObjectREFR> PackageTarget::GetReferenceHandle() const {
  return m_kind == kSpecificReference ? m_handle : QXPointerHandle<QRNObjectREFR>();
}

// Ignored unless the kind is already a specific reference, so SetKind has to come first.
void PackageTarget::SetReferenceHandle(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_kind != kSpecificReference) return;
  m_handle = handle;
  m_formID = 0;
}

QRNObjectREFR* PackageTarget::GetReference() const {
  if (m_kind != kSpecificReference || m_handle.IsNull()) return nullptr;
  return MakeReferencePointerFromConstHandle(m_handle).Get();
}

// Finds the actual reference at run of the given context. A specific reference ignores the
// context; a linked one follows the context's link for the keyword in m_form; interrupt and self
// both answer the context itself. The handle stays empty for a null context, a missing link or the
// remaining kinds.
QXPointerHandle<QRNObjectREFR> PackageTarget::GetTargetHandle(QRNObjectREFR* contextReference) const {
  QXPointerHandle<QRNObjectREFR> handle;
  switch (m_kind) {
    case kSpecificReference:
      return m_handle;
    case kLinkedReference:
      if (contextReference != nullptr) {
        if (QRNObjectREFR* linked = contextReference->GetExtraDataList().GetLinkedRef(m_form)) linked->GetHandle(handle);
      }
      return handle;
    case kInterruptReference:
    case kSelf:
      if (contextReference != nullptr) contextReference->GetHandle(handle);
      return handle;
    default:
      return handle;
  }
}

// Prefers the ID of the live form and falls back to the ID as read, so saving before InitItem does
// not lose the value. An unset alias of -1 is written as 0xFFFFFFFF, and a kind without a value
// writes 0.
uint32_t PackageTarget::GetFileValue() const {
  if (m_kind == kSpecificReference) {
    if (const QRNObjectREFR* reference = GetReference()) return reference->GetFormID();
    return m_formID;
  }
  if (TargetHasForm(m_kind)) return m_form != nullptr ? m_form->GetFormID() : m_formID;
  if (TargetHasNumber(m_kind)) return uint32_t(m_number);
  return 0;
}

// Copies resolved and unresolved state alike, but registers no form users for the copy.
void PackageTarget::CopyFrom(const PackageTarget* other) {
  if (other == nullptr || other == this) return;
  m_kind = other->m_kind;
  m_handle = other->m_handle;
  m_form = other->m_form;
  m_formID = other->m_formID;
  m_number = other->m_number;
  m_count = other->m_count;
}

// Compares only the field the kind uses, so leftovers in the others do not count. A resolved
// target and one still holding the raw ID differ even if both name the same form.
bool PackageTarget::IsDifferent(const PackageTarget* other) const {
  if (other == nullptr || other->m_kind != m_kind || other->m_count != m_count) return true;
  if (m_kind == kSpecificReference) return !(other->m_handle == m_handle) || other->m_formID != m_formID;
  if (TargetHasForm(m_kind)) return other->m_form != m_form || other->m_formID != m_formID;
  // Kind 5's index is compared too: the form dialog copies back only what differs.
  if (TargetHasNumber(m_kind)) return other->m_number != m_number;
  return false;
}

const char* PackageTarget::GetInterruptEntryName(int32_t index) {
  return index >= 0 && index < kInterruptEntryCount ? kTargetInterruptEntries[index].m_name : "";
}

int32_t PackageTarget::GetInterruptEntryOverride(int32_t index) {
  return index >= 0 && index < kInterruptEntryCount ? kTargetInterruptEntries[index].m_override : 0;
}

// Resolves the pending ID once. A later call finds the handle or pointer set, or the ID at 0, and
// stops early, so the owner is not registered as a user twice and a missing form is not reported
// again.
void PackageTarget::InitItem(QRNForm* owner) {
  QRNFile* file = owner != nullptr ? owner->GetLastFile() : nullptr;
  const char* ownerID = owner != nullptr ? owner->GetFormEditorID() : "";
  // "... on unknown owner.", else with the owner's editor ID or form ID.
  auto reportMissing = [owner](const char* what, uint32_t id) {
    if (owner == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find Package Target %s (%08X) on unknown owner.", what, id);
    } else {
      ReportMissingPackageForm("Target", what, id, owner);
    }
  };
  switch (m_kind) {
    case kSpecificReference: {
      if (!m_handle.IsNull() || m_formID == 0) break;
      uint32_t id = m_formID;
      // Translates the file-relative ID in a local copy, which the warnings below then print.
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      QRNObjectREFR* reference = found != nullptr ? found->AsReference() : nullptr;
      // Cleared before the checks, so a failed lookup leaves the target empty and it saves as 0.
      m_formID = 0;
      if (reference == nullptr) {
        reportMissing("Reference", id);
        break;
      }
      // This is only a warning: a non-persistent reference is still taken as the target.
      if ((reference->GetFlags() & QRNForm::kFlagPersistent) == 0) {
        ReportWarning(WarningCategory::MasterFile,
                      "Package Target Reference (%08X) on owner object \"%s\" is not persistent. Initialization may fail "
                      "in game.",
                      id, ownerID);
      }
      reference->GetHandle(m_handle);
      if (owner != nullptr) reference->AddFormUser(owner);
      break;
    }
    case kObject: {
      if (m_form != nullptr || m_formID == 0) break;
      uint32_t id = m_formID;
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      m_formID = 0;
      if (found == nullptr) {
        reportMissing("Object", id);
        break;
      }
      // Unlike the keyword case below, any form type is accepted here.
      m_form = found;
      if (owner != nullptr) found->AddFormUser(owner);
      break;
    }
    case kLinkedReference: {
      if (m_form != nullptr || m_formID == 0) break;
      uint32_t id = m_formID;
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      m_formID = 0;
      // An ID that resolves to something other than a keyword is treated like a missing one, so
      // m_form stays null.
      if (found == nullptr || found->GetFormType() != kFormTypeKYWD) {
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to find Package Target Linked Reference Keyword (%08X) on owner object \"%s\".", id, ownerID);
        break;
      }
      m_form = found;
      if (owner != nullptr) found->AddFormUser(owner);
      break;
    }
    case kInterruptReference:
      // The number comes unchecked from the record and is -1 when nothing is chosen, so it is
      // tested before it indexes the table.
      if (m_number >= 0 && m_number < kInterruptEntryCount) {
        const TargetInterruptEntry& entry = kTargetInterruptEntries[m_number];
        CheckInterruptReferenceOverride(owner, entry.m_name, entry.m_override);
      }
      break;
    default:
      break;
  }
}

// The one place that decides which form counts for user lists and check-in tests. It gives null
// before InitItem has resolved the ID, and those callers then do nothing or report the target as
// valid.
QRNForm* PackageTarget::GetUsedForm() const {
  if (m_kind == kSpecificReference) return GetReference();
  if (m_kind == kObject) return m_form;
  return nullptr;
}

void PackageTarget::AddFormUses(QRNForm* owner) const {
  if (QRNForm* form = GetUsedForm(); form != nullptr && owner != nullptr) form->AddFormUser(owner);
}

void PackageTarget::RemoveFormUses(QRNForm* owner) const {
  if (QRNForm* form = GetUsedForm(); form != nullptr && owner != nullptr) form->RemoveFormUser(owner);
}

// Empties the value but keeps the kind, so an object target whose form is deleted shows "(no
// object)".
void PackageTarget::ClearForm(const QRNForm* form) {
  if (form == nullptr) return;
  if (m_kind == kSpecificReference && GetReference() == form) {
    m_handle.SetValue(0);
    m_formID = 0;
  } else if (m_kind == kObject && m_form == form) {
    m_form = nullptr;
    m_formID = 0;
  }
}

bool PackageTarget::CheckFormsValid(QRNForm* referencing, const QRNFormList* list) const {
  QRNForm* form = GetUsedForm();
  return form == nullptr || QRNForm::CanCheckInReference(form, referencing, list);
}

// Applies the same test as CheckFormsValid, so text is added exactly when that one fails. It
// appends, and the part ends in a comma, so several owners' findings can be gathered in one
// string.
void PackageTarget::DescribeInvalidForms(QRNForm* referencing, const QRNFormList* list, QXString& text) const {
  QRNForm* form = GetUsedForm();
  if (form == nullptr || QRNForm::CanCheckInReference(form, referencing, list)) return;
  QXString part;
  part.Format(m_kind == kSpecificReference ? "PT Refr (%08X) '%s', " : "PT Object (%08X) '%s', ", form->GetFormID(),
              form->GetFormEditorID());
  text.Append(part.c_str());
}

// Replaces the text. The count reads differently by kind: a distance for a reference, a quantity
// for an object, a value for an object type. Object type 3 with count 50 gives "Books of value
// 50".
void PackageTarget::GetText(QXString& text, const QRNForm* owner) const {
  QXString prefix;
  switch (m_kind) {
    case kSpecificReference: {
      const QRNObjectREFR* reference = GetReference();
      if (m_count >= 1) prefix.Format("%d units from ", m_count);
      text.Format("%s'%s' in '%s'", prefix.c_str(), TargetEditorIDOrNone(reference),
                  TargetEditorIDOrNone(reference != nullptr ? static_cast<const QRNForm*>(reference->GetParentCell()) : nullptr));
      break;
    }
    case kObject:
      if (m_form == nullptr) {
        text = "(no object)";
        break;
      }
      if (m_count >= 1) prefix.Format("%d x ", m_count);
      text.Format("%s%s (%08X)", prefix.c_str(), m_form->GetFormEditorID(), m_form->GetFormID());
      break;
    case kObjectType:
      // Type 0 is the " NONE" entry, so no value is shown for it.
      if (m_count > 0 && m_number != 0) prefix.Format(" of value %d", m_count);
      text.Format("%s%s", GetPackageObjectTypeName(m_number), prefix.c_str());
      break;
    case kLinkedReference:
      text = "Linked Reference";
      break;
    case kReferenceAlias: {
      const IPackageOwner* package = AsPackageOwner(owner);
      // Declared outside the test below because shown may point into it until Format has run.
      QXString name;
      const char* shown = "<error! non-quest pkg>";
      // The error text remains when the owner is no package owner or the alias lookup fails; an
      // alias found with an empty name shows as "<NONE>".
      if (package != nullptr && package->GetQuestAliasName(m_number, name)) shown = name.c_str()[0] != '\0' ? name.c_str() : "<NONE>";
      text.Format("Alias: %s", shown);
      break;
    }
    case kInterruptReference:
      text = GetInterruptEntryName(m_number);
      break;
    case kSelf:
      text = "Self";
      break;
    default:
      text = "";
      break;
  }
}

void PackageTarget::SetEditHook(EditHook hook) { s_targetEditHook = hook; }

namespace {
PackageTarget::PageFunctions& TargetPageFunctions() {
  // Built on the first call, so functions can be installed during another source's static
  // initialisation, whatever the order.
  static PackageTarget::PageFunctions functions;
  return functions;
}
}  // namespace

void PackageTarget::SetPageFunctions(const PageFunctions& functions) { TargetPageFunctions() = functions; }

void PackageTarget::ShowOnPage(HWND page, PackageTarget* target) {
  if (TargetPageFunctions().m_show != nullptr) TargetPageFunctions().m_show(page, target);
}

bool PackageTarget::HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Without an installed handler the answer is false and the target is unchanged.
  return TargetPageFunctions().m_handle != nullptr && TargetPageFunctions().m_handle(page, *this, message, wParam, lParam);
}

bool PackageTarget::EditInDialog(HWND parent, const char* datumType) {
  return s_targetEditHook != nullptr && s_targetEditHook(*this, parent, datumType);
}

// How much of the AI's work runs per frame: path requests started and
// tracked, reference enumerations and detection updates. The game reads
// them; the editor only keeps them.
SettingT<INISettingCollection> iPathRequestsAllowedPerFrame(int32_t(2), "iPathRequestsAllowedPerFrame:Pathfinding");
SettingT<INISettingCollection> iMaxPathRequestsPerFrameTracked(int32_t(32),
                                                               "iMaxPathRequestsPerFrameTracked:Pathfinding");
SettingT<INISettingCollection> iEnumRefsAllowedPerFrame(int32_t(1), "iEnumRefsAllowedPerFrame:General");
SettingT<INISettingCollection> iUpdateDetectionsAllowedPerFrame(int32_t(100), "iUpdateDetectionsAllowedPerFrame:General");

namespace {

// How far from the package's owner a target is searched for.
constexpr GameSettingTableEntry kPackageTargetGameSettings[] = {
    FloatGameSetting("fTargetSearchRadius", 20000.0f),
};
// Checked at compile time, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kPackageTargetGameSettings));

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it.
std::span<const GameSettingTableEntry> PackageTargetGameSettings() { return kPackageTargetGameSettings; }
