/*
 * Describes a place as a kind, a radius and the one value that kind uses: a reference handle, a
 * form or a number. Loading keeps form IDs raw; InitItem then resolves them, reports what is
 * missing and registers the owner as a user. GetFileValue turns the value back into one word for
 * saving, with the resolved form first and the raw ID otherwise. Getters check the kind, so a
 * value left over from another kind stays hidden. Use tracking and validity checks share
 * GetUsedForm, and CreateWorldLocation makes the run-time location from a reference.
 */
#include "QRNShared/AI/PackageLocation.h"

#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/VLTAIWorldLocationFactory.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/IAITarget.h"
#include "QRNShared/AI/IPackageData.h"
#include "QXCore/QXAssert.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

namespace {

// The name is the text GetText shows; the override is the number InitItem passes to
// CheckInterruptReferenceOverride.
struct LocationInterruptEntry {
  const char* m_name;
  int32_t m_override;
};
// The position here is what m_number holds and what files store, so reordering entries would
// change the meaning of saved locations. Position and override differ: positions 2 and 3 both have
// override 3, and position 4 has 4.
const LocationInterruptEntry kLocationInterruptEntries[PackageLocation::kInterruptEntryCount] = {
    {"Spectator: Threat Ref", 1}, {"ObserveDead: Dead Ref", 2},  {"Guard Warn: Guarded Ref", 3},
    {"Guard Warn: Trespasser Ref", 3}, {"Combat: Target Ref", 4}};

PackageLocation::EditHook s_locationEditHook = nullptr;

bool LocationHasNoRadius(uint8_t kind) { return kind == PackageLocation::kInCell || kind == PackageLocation::kNone; }
// This is partly a range test, so the numeric order of the kinds matters: a kind placed between
// the two bounds is treated as having a number.
bool LocationHasNumber(uint8_t kind) {
  return kind == PackageLocation::kNearObjectType || (kind >= PackageLocation::kAtReferenceAlias && kind <= PackageLocation::kPackageDataTarget);
}
// kNearReference is left out because it uses the handle; callers that deal with raw form IDs test
// for it separately.
bool LocationHasForm(uint8_t kind) {
  return kind == PackageLocation::kInCell || kind == PackageLocation::kNearObject || kind == PackageLocation::kNearLinkedReference;
}
const char* LocationEditorIDOrNone(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : "";
  return id[0] != '\0' ? id : "(none)";
}

}  // namespace

PackageLocation::PackageLocation(const uint8_t (&record)[kRecordSize]) { SetFromRecord(record); }

// Resets the fields but takes no owner off a form's users; that is the job of RemoveFormUses.
PackageLocation::~PackageLocation() {
  m_kind = kNone;
  m_radius = 0;
  m_form = nullptr;
  m_formID = 0;
  m_number = 0;
  m_handle.SetValue(0);
}

// Expects both words in native byte order: the kind is byte 0, the value starts at byte 4 and the
// radius at byte 8. The previous value is cleared first, so the object can be reused. The form
// stays null until InitItem.
void PackageLocation::SetFromRecord(const uint8_t (&record)[kRecordSize]) {
  m_kind = record[0];
  const uint32_t value = QRNRecordBuffer::GetUInt32(record + 4, false);
  m_radius = LocationHasNoRadius(m_kind) ? 0 : int32_t(QRNRecordBuffer::GetUInt32(record + 8, false));
  m_options = 0;
  m_handle.SetValue(0);
  m_form = nullptr;
  m_formID = 0;
  m_number = 0;
  if (m_kind == kNearReference || LocationHasForm(m_kind)) {
    m_formID = value;
  } else if (m_kind == kPackageDataTarget) {
    // Package data IDs are one byte, so a stored word of 0x105 gives 5.
    m_number = int32_t(value & 0xFF);
  } else if (LocationHasNumber(m_kind)) {
    m_number = int32_t(value);
  }
}

void PackageLocation::Load(QRNFile* file) {
  if (file == nullptr) return;
  uint8_t record[kRecordSize] = {};
  const uint32_t size = file->GetChunkSize();
  // Data of another length is accepted: extra bytes are ignored and missing ones read as zero, so
  // an 8-byte sub-record gives radius 0. The file is not moved on.
  if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(record, data, size < kRecordSize ? size : kRecordSize);
  if (file->NeedsByteSwap()) {
    // The owner's part of the work: the two words into native order.
    const uint32_t value = QRNRecordBuffer::GetUInt32(record + 4, true);
    const uint32_t radius = QRNRecordBuffer::GetUInt32(record + 8, true);
    QRNRecordBuffer::PutUInt32(record + 4, value, false);
    QRNRecordBuffer::PutUInt32(record + 8, radius, false);
  }
  SetFromRecord(record);
}

void PackageLocation::WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const {
  // The bytes between the kind and the value are not set below, so clearing them makes equal
  // locations produce equal records.
  std::memset(record, 0, sizeof record);
  record[0] = m_kind;
  QRNRecordBuffer::PutUInt32(record + 4, GetFileValue(), swapped);
  QRNRecordBuffer::PutUInt32(record + 8, uint32_t(GetRadius()), swapped);
}

void PackageLocation::Save(uint32_t signature) const {
  uint8_t record[kRecordSize];
  WriteRecord(record, IsByteSwappedSave());
  QRNForm::AddChunk(signature, record, sizeof record);
}

// Setting the current kind again keeps its value. Form uses are not updated here, and
// RemoveFormUses goes by the current kind, so it has to run before the kind changes.
void PackageLocation::SetKind(uint8_t kind) {
  if (kind == m_kind) return;
  m_kind = kind;
  if (kind == kAtPackageLocation) return;  // keeps its value
  m_handle.SetValue(0);
  m_form = nullptr;
  m_formID = 0;
  m_number = 0;
  // Other kinds keep the stored radius. With radius 500, going to kNone makes GetRadius return 0
  // and going back shows 500 again, but passing through kInCell loses it.
  if (kind == kInCell) m_radius = 0;
  // -1 stands for no choice, since 0 is a valid index. It is saved as 0xFFFFFFFF and reads back as
  // -1.
  if (kind == kAtReferenceAlias || kind == kAtLocationAlias || kind == kInterruptReference) m_number = -1;
  // This number is limited to a byte, so 255 takes the place of -1; SetNumber(-1) gives the same
  // result.
  if (kind == kPackageDataTarget) m_number = 255;
}

int32_t PackageLocation::GetRadius() const { return LocationHasNoRadius(m_kind) ? 0 : m_radius; }

void PackageLocation::SetRadius(int32_t radius) {
  if (!LocationHasNoRadius(m_kind)) m_radius = radius;
}

QRNObjectCELL* PackageLocation::GetCell() const {
  // The cast relies on m_form being a cell. InitItem checks the type and SetCell takes a cell, so
  // a caller of SetForm under kInCell must pass one too.
  return m_kind == kInCell && m_form != nullptr ? static_cast<QRNObjectCELL*>(m_form) : nullptr;
}

void PackageLocation::SetCell(QRNObjectCELL* cell) {
  SetKind(kInCell);
  m_form = cell;
  // SetKind does nothing when the kind is already kInCell, so a raw ID could survive it. With a
  // null cell, GetFileValue would then still write that old ID.
  m_formID = 0;
}

void PackageLocation::SetForm(QRNForm* form) {
  // The kind must be set first; under a kind that holds no form the call has no effect.
  if (!LocationHasForm(m_kind)) return;
  m_form = form;
  m_formID = 0;
}

void PackageLocation::SetNumber(int32_t number) {
  if (m_kind == kPackageDataTarget) {
    m_number = number & 0xFF;
  } else if (LocationHasNumber(m_kind)) {
    m_number = number;
  }
}

QXPointerHandle<QRNObjectREFR> PackageLocation::GetReferenceHandle() const {
  return m_kind == kNearReference ? m_handle : QXPointerHandle<QRNObjectREFR>();
}

QRNObjectREFR* PackageLocation::GetReference() const {
  if (m_kind != kNearReference || m_handle.IsNull()) return nullptr;
  return MakeReferencePointerFromConstHandle(m_handle).Get();
}

void PackageLocation::SetReference(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  SetReferenceHandle(handle);
}

// A null handle is accepted and leaves a reference location without a target, which saves as 0.
void PackageLocation::SetReferenceHandle(const QXPointerHandle<QRNObjectREFR>& handle) {
  SetKind(kNearReference);
  m_handle = handle;
  m_formID = 0;
}

// Before InitItem the raw ID is returned, so a location that is loaded and saved unresolved keeps
// its value. Once resolved, the form's current ID is used.
uint32_t PackageLocation::GetFileValue() const {
  if (m_kind == kNearReference) {
    if (const QRNObjectREFR* reference = GetReference()) return reference->GetFormID();
    return m_formID;
  }
  if (LocationHasForm(m_kind)) return m_form != nullptr ? m_form->GetFormID() : m_formID;
  if (m_kind == kPackageDataTarget) return uint32_t(m_number) & 0xFF;
  if (LocationHasNumber(m_kind)) return uint32_t(m_number);
  return 0;
}

void PackageLocation::CopyFrom(const PackageLocation* other, bool force) {
  // An empty source leaves this location alone unless force is set, so copying kNone over an
  // existing place has to be asked for. Form uses are not adjusted for either location.
  if (other == nullptr || other == this || (other->m_kind == kNone && !force)) return;
  m_kind = other->m_kind;
  m_radius = other->m_radius;
  m_options = other->m_options;
  m_handle = other->m_handle;
  m_form = other->m_form;
  m_formID = other->m_formID;
  m_number = other->m_number;
}

// Compares what the kind makes visible: radii go through GetRadius, so one hidden under kNone does
// not count, and m_options is ignored. A resolved form and the same form still held as a raw ID
// count as different.
bool PackageLocation::IsDifferent(const PackageLocation* other) const {
  if (other == nullptr || other->m_kind != m_kind || other->GetRadius() != GetRadius()) return true;
  if (m_kind == kNearReference) return !(other->m_handle == m_handle) || other->m_formID != m_formID;
  if (LocationHasForm(m_kind)) return other->m_form != m_form || other->m_formID != m_formID;
  if (LocationHasNumber(m_kind)) return other->m_number != m_number;
  return false;
}

const char* PackageLocation::GetInterruptEntryName(int32_t index) {
  return index >= 0 && index < kInterruptEntryCount ? kLocationInterruptEntries[index].m_name : "";
}

int32_t PackageLocation::GetInterruptEntryOverride(int32_t index) {
  return index >= 0 && index < kInterruptEntryCount ? kLocationInterruptEntries[index].m_override : 0;
}

// Resolves the raw ID against the load order of the owner's last file. The ID is cleared before
// the result is checked, so a failed lookup is reported once and then saves as 0. A form that is
// already set is skipped without registering the owner; AddFormUses does that.
void PackageLocation::InitItem(QRNForm* owner) {
  QRNFile* file = owner != nullptr ? owner->GetLastFile() : nullptr;
  switch (m_kind) {
    case kNearReference: {
      if (!m_handle.IsNull() || m_formID == 0) {
        // A reference location with neither handle nor ID is reported, whereas the cell, object
        // and keyword cases pass over an ID of 0 silently.
        if (m_handle.IsNull() && m_formID == 0) ReportMissingPackageForm("Location", "Reference", 0, owner);
        break;
      }
      uint32_t id = m_formID;
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      QRNObjectREFR* reference = found != nullptr ? found->AsReference() : nullptr;
      m_formID = 0;
      if (reference == nullptr) {
        ReportMissingPackageForm("Location", "Reference", id, owner);
        m_handle.SetValue(0);
        break;
      }
      // This is a warning and no refusal: the reference is still taken and the owner registered.
      if ((reference->GetFlags() & QRNForm::kFlagPersistent) == 0) {
        ReportWarning(WarningCategory::MasterFile,
                      "Package Location Reference (%08X) on owner object \"%s\" is not persistent. Initialization may "
                      "fail in game.",
                      id, owner != nullptr ? owner->GetFormEditorID() : "");
      }
      reference->GetHandle(m_handle);
      if (owner != nullptr) reference->AddFormUser(owner);
      break;
    }
    case kInCell: {
      if (m_form != nullptr || m_formID == 0) break;
      uint32_t id = m_formID;
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      m_formID = 0;
      if (found == nullptr || found->GetFormType() != kFormTypeCELL) {
        ReportMissingPackageForm("Location", "Cell", id, owner);
        break;
      }
      QRNObjectCELL* cell = static_cast<QRNObjectCELL*>(found);
      const char* ownerID = owner != nullptr ? owner->GetFormEditorID() : "";
      // A cell without navmesh data cannot be reached by path search.
      if (cell->GetNavMeshCount() == 0) {
        ReportWarning(WarningCategory::MasterFile, "Unreachable Package Location Cell (%08X) '%s' on owner object \"%s\".",
                      id, cell->GetFormEditorID(), ownerID);
      }
      if (!cell->IsInterior()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Invalid Package Location Cell (%08X) '%s' (%i, %i) on owner object \"%s\". Only Interior cells "
                      "are allowed",
                      id, cell->GetFormEditorID(), int(cell->GetGridX()), int(cell->GetGridY()), ownerID);
        // Leaving here keeps m_form null, so an exterior cell is dropped and the location saves
        // with value 0.
        break;
      }
      m_form = cell;
      if (owner != nullptr) cell->AddFormUser(owner);
      break;
    }
    case kNearObject: {
      if (m_form != nullptr || m_formID == 0) break;
      uint32_t id = m_formID;
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      m_formID = 0;
      if (found == nullptr) {
        ReportMissingPackageForm("Location", "Object", id, owner);
        break;
      }
      // No form type is checked for this kind, unlike the cell and keyword cases.
      m_form = found;
      if (owner != nullptr) found->AddFormUser(owner);
      break;
    }
    case kNearLinkedReference: {
      if (m_form != nullptr || m_formID == 0) break;
      uint32_t id = m_formID;
      ResolveFormIDLoadOrder(id, file);
      QRNForm* found = QRNForm::LookupByID(id);
      m_formID = 0;
      if (found == nullptr || found->GetFormType() != kFormTypeKYWD) {
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to find Package Location Linked Ref Keyword (%08X) on owner object \"%s\".", id,
                      owner != nullptr ? owner->GetFormEditorID() : "");
        break;
      }
      m_form = found;
      if (owner != nullptr) found->AddFormUser(owner);
      break;
    }
    case kInterruptReference:
      // An index outside the five entries is kept as read and not checked.
      if (m_number >= 0 && m_number < kInterruptEntryCount) {
        const LocationInterruptEntry& entry = kLocationInterruptEntries[m_number];
        CheckInterruptReferenceOverride(owner, entry.m_name, entry.m_override);
      }
      break;
    default:
      break;
  }
}

// The one place that decides which form counts for use tracking, ClearForm and the validity
// checks. Before InitItem it returns null for a loaded location, so those calls then do nothing.
QRNForm* PackageLocation::GetUsedForm() const {
  if (m_kind == kNearReference) return GetReference();
  if (m_kind == kInCell || m_kind == kNearObject) return m_form;
  return nullptr;
}

void PackageLocation::AddFormUses(QRNForm* owner) const {
  if (QRNForm* form = GetUsedForm(); form != nullptr && owner != nullptr) form->AddFormUser(owner);
}

void PackageLocation::RemoveFormUses(QRNForm* owner) const {
  if (QRNForm* form = GetUsedForm(); form != nullptr && owner != nullptr) form->RemoveFormUser(owner);
}

// Falls back to a kind that needs no form, so the location stays usable after its target is gone.
// A reference location with radius 500 becomes near editor location with 500; a cell location ends
// up with radius 0.
void PackageLocation::ClearForm(const QRNForm* form) {
  if (form != nullptr && GetUsedForm() == form) {
    const int32_t radius = m_radius;
    SetKind(kNearEditorLocation);
    m_radius = radius;
  }
}

bool PackageLocation::CheckFormsValid(QRNForm* referencing, const QRNFormList* list) const {
  // A location that uses no form counts as valid.
  QRNForm* form = GetUsedForm();
  return form == nullptr || QRNForm::CanCheckInReference(form, referencing, list);
}

void PackageLocation::DescribeInvalidForms(QRNForm* referencing, const QRNFormList* list, QXString& text) const {
  QRNForm* form = GetUsedForm();
  if (form == nullptr || QRNForm::CanCheckInReference(form, referencing, list)) return;
  const char* format = m_kind == kNearReference ? "PL Refr (%08X) '%s', "
                       : m_kind == kInCell      ? "PL Cell (%08X) '%s', "
                                                : "PL Obj (%08X) '%s', ";
  QXString part;
  part.Format(format, form->GetFormID(), form->GetFormEditorID());
  text.Append(part.c_str());
}

// The owner is needed for the names of aliases and package data. If it is null or no package
// owner, the placeholder texts are shown instead.
void PackageLocation::GetText(QXString& text, const QRNForm* owner) const {
  const IPackageOwner* package = AsPackageOwner(owner);
  switch (m_kind) {
    case kNearReference: {
      const QRNObjectREFR* reference = GetReference();
      text.Format("'%s' in '%s' radius %d", LocationEditorIDOrNone(reference),
                  LocationEditorIDOrNone(reference != nullptr ? static_cast<const QRNForm*>(reference->GetParentCell()) : nullptr),
                  GetRadius());
      break;
    }
    case kInCell:
      text.Format("In cell '%s'", LocationEditorIDOrNone(m_form));
      break;
    case kNearPackageStart:
      text.Format("Near package start location, radius %d", GetRadius());
      break;
    case kNearEditorLocation:
      text.Format("Near editor location, radius %d", GetRadius());
      break;
    case kNearLinkedReference:
      text.Format("Near linked reference, radius %d", GetRadius());
      break;
    case kAtPackageLocation:
      text.Format("At package location, radius %d", GetRadius());
      break;
    case kAtReferenceAlias:
    case kAtLocationAlias: {
      // Declared outside the if because shown may point into its buffer until Format has run.
      QXString name;
      const char* shown = "<error! non-quest pkg>";
      // The error text stays when there is no package or the alias lookup fails; "<NONE>" means
      // the lookup succeeded but the name is empty.
      if (package != nullptr && package->GetQuestAliasName(m_number, name)) shown = name.c_str()[0] != '\0' ? name.c_str() : "<NONE>";
      text.Format("Alias: %s, radius %d", shown, GetRadius());
      break;
    }
    case kInterruptReference:
      text = GetInterruptEntryName(m_number);
      break;
    case kPackageDataTarget: {
      QXString name;
      const char* shown = "<Target>";
      if (package != nullptr && package->GetPackageDataName(uint8_t(m_number), name)) shown = name.c_str()[0] != '\0' ? name.c_str() : "<NONE>";
      text.Format("Target: %s, radius %d", shown, GetRadius());
      break;
    }
    case kNearSelf:
      text.Format("Near Self, radius %d", GetRadius());
      break;
    default:
      text = "";
      break;
  }
}

void PackageLocation::SetEditHook(EditHook hook) { s_locationEditHook = hook; }

bool PackageLocation::EditInDialog(HWND parent, const QRNForm* owner) {
  // Without a hook the result is false and nothing changes. The hook receives this object itself,
  // so it can edit it in place.
  return s_locationEditHook != nullptr && s_locationEditHook(*this, parent, owner);
}

void PackageLocation::ShowRadiusAndText(HWND page, bool second, const QRNForm* owner) const {
  // A page can show two locations, each with its own set of control IDs; second picks the set here
  // and in EnableControls.
  const int radiusID = second ? 2713 : 2712;
  // The cast keeps the bit pattern and TRUE asks for signed display, so a radius of -1 shows as
  // "-1".
  SetDlgItemInt(page, radiusID, UINT(GetRadius()), TRUE);
  QXString text;
  GetText(text, owner);
  SetDlgItemTextA(page, second ? 2717 : 2710, text.c_str());
  EnableWindow(GetDlgItem(page, radiusID), m_kind != kInCell);
}

void PackageLocation::EnableControls(HWND page, bool second, bool enable) const {
  // Follows enable alone, whatever the kind. To keep the radius field disabled for a cell, call
  // ShowRadiusAndText after this.
  EnableWindow(GetDlgItem(page, second ? 2713 : 2712), enable);
  EnableWindow(GetDlgItem(page, second ? 2715 : 2716), enable);
  EnableWindow(GetDlgItem(page, second ? 2717 : 2710), enable);
  // The last button needs an actual reference or cell to go to, so it stays disabled for the other
  // kinds and for unresolved targets.
  const bool canGoTo = GetReference() != nullptr || GetCell() != nullptr;
  EnableWindow(GetDlgItem(page, second ? 2735 : 2734), enable && canGoTo);
}

// Kinds other than a reference or a package data target give null, as does a target that yields no
// reference, so the caller must handle null.
IAIWorldLocation* PackageLocation::CreateWorldLocation(const AIWorldLocationContext& context) {
  QRNObjectREFR* reference = nullptr;
  if (m_kind == kNearReference) {
    reference = GetReference();
  } else if (m_kind == kPackageDataTarget && context.m_packageData != nullptr) {
    IPackageData* datum = context.m_packageData->GetByUniqueID(uint8_t(m_number));
    if (const auto* target = dynamic_cast<const IAITarget*>(datum)) {
      QXPointerHandle<QRNObjectREFR> handle;
      // The reference is asked for with the context's actor on each call and is not stored, so one
      // location can give different results for different actors.
      target->GetTargetReference(handle, context.m_actor);
      reference = handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
    } else if (datum != nullptr) {
      // Reached when the ID names package data that is not a target; an ID with no data at all
      // gives null without a report.
      QX_REPORT("A dynamic cast failed; this would become a static cast and badness in release!");
    }
  }
  return reference != nullptr ? CreateRefRadiusLocation(reference, float(GetRadius())) : nullptr;
}
