/*
 * Holds one reference in two stages: LoadValue stores the raw form ID, and InitItem turns it into
 * a handle once forms can be looked up. GetReference resolves the handle on each call and gives
 * null before InitItem or after the reference has gone, so the user, check and text methods all
 * allow for that. Saving goes through GetFileValue, which works in either stage.
 */
#include "QRNShared/AI/VLTPackageDataRefOLD.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

IAIWorldLocation* VLTPackageDataRefOLD::CreateWorldLocation(const AIWorldLocationContext& context) {
  QRNObjectREFR* reference = GetReference();
  // Radius 0 is passed because this datum stores none of its own.
  return reference != nullptr ? CreateTargetWorldLocation(reference, context.m_actor, 0.0f) : nullptr;
}

void VLTPackageDataRefOLD::GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR*) const { out = m_handle; }

void VLTPackageDataRefOLD::AdvanceToNextTarget() {
  ReportWarning(WarningCategory::AI, "AdvanceToNextTarget called on VLTPackageDataRefOLD");
}

QRNObjectREFR* VLTPackageDataRefOLD::GetReference() const {
  return m_handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(m_handle).Get();
}

// Both stages are cleared first, so a loaded ID that was never resolved cannot be saved in place
// of the new choice. Null leaves the datum empty.
void VLTPackageDataRefOLD::SetReference(QRNObjectREFR* reference) {
  m_handle.SetValue(0);
  m_formID = 0;
  if (reference != nullptr) reference->GetHandle(m_handle);
}

// A living reference's current ID wins; otherwise the loaded ID is returned. A datum loaded with
// 0x00012345 and saved before InitItem therefore writes 0x00012345 again, while one that is empty
// writes 0.
uint32_t VLTPackageDataRefOLD::GetFileValue() const {
  if (const QRNObjectREFR* reference = GetReference()) return reference->GetFormID();
  return m_formID;
}

void VLTPackageDataRefOLD::InitItem(QRNForm* owner) {
  // An already set handle is kept, so calling this again after success does nothing.
  if (!m_handle.IsNull()) return;
  uint32_t id = m_formID;
  // The raw ID is given up before the lookup. If the lookup fails, the datum is left empty and a
  // later save writes 0, not the ID that was loaded.
  m_formID = 0;
  // The stored ID follows the load order of the owner's file, so it has to be translated before
  // LookupByID can find the form.
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  QRNForm* found = QRNForm::LookupByID(id);
  // A form that exists but is not a reference is treated like a missing one.
  QRNObjectREFR* reference = found != nullptr ? found->AsReference() : nullptr;
  if (reference == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "VLTPackageDataRefOLD: ref not found initializing package data in %s",
                  owner != nullptr ? owner->GetFormEditorID() : "");
    return;
  }
  reference->GetHandle(m_handle);
}

void VLTPackageDataRefOLD::CopyFrom(const IPackageData* other) {
  if (const auto* same = dynamic_cast<const VLTPackageDataRefOLD*>(other)) {
    m_handle = same->m_handle;
    m_formID = same->m_formID;
  }
}

// Does nothing before InitItem, because no reference is known yet.
void VLTPackageDataRefOLD::AddFormUsers(QRNForm* package) {
  if (QRNObjectREFR* reference = GetReference(); reference != nullptr && package != nullptr) reference->AddFormUser(package);
}

void VLTPackageDataRefOLD::RemoveFormUsers(QRNForm* form) {
  if (QRNObjectREFR* reference = GetReference(); reference != nullptr && form != nullptr) reference->RemoveFormUser(form);
}

// Also clears a handle that no longer resolves. The raw form ID is left alone, so a datum still
// waiting for InitItem can be resolved later.
void VLTPackageDataRefOLD::RemoveFormReferences(QRNForm* form) {
  QRNObjectREFR* reference = GetReference();
  if (reference == nullptr || reference == form) m_handle.SetValue(0);
}

// Having no reference counts as passing.
bool VLTPackageDataRefOLD::CheckFormReferences(QRNForm* form, const QRNFormList* list) {
  QRNObjectREFR* reference = GetReference();
  return reference == nullptr || QRNForm::CanCheckInReference(reference, form, list);
}

void VLTPackageDataRefOLD::ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text) {
  // The check fails only with a reference present, so the code below can use it without a null
  // test. Each entry ends in a comma and a space so that several data can append to the same text.
  if (CheckFormReferences(form, list)) return;
  const QRNObjectREFR* reference = GetReference();
  QXString part;
  part.Format("(%08X) '%s', ", reference->GetFormID(), reference->GetFormEditorID());
  text.Append(part.c_str());
}

void VLTPackageDataRefOLD::GetValueText(QXString& text, const QRNForm*) const {
  const QRNObjectREFR* reference = GetReference();
  if (reference == nullptr) {
    text = "(none)";
  } else if (const QRNObjectCELL* cell = reference->GetParentCell()) {
    text.Format("%s (%08X) in %s (%08X)", reference->GetFormEditorID(), reference->GetFormID(), cell->GetFormEditorID(),
                cell->GetFormID());
  } else {
    text.Format("%s (%08X)", reference->GetFormEditorID(), reference->GetFormID());
  }
}

const QXFixedString& VLTPackageDataRefOLD::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

void VLTPackageDataRefOLD::SaveValue() const {
  uint8_t bytes[4];
  QRNRecordBuffer::PutUInt32(bytes, GetFileValue(), IsByteSwappedSave());
  QRNForm::AddChunk(kCNAM, bytes, 4);
}

void VLTPackageDataRefOLD::LoadValue(QRNFile* file) {
  if (!AdvanceToPackageDataChunk(file, kCNAM)) {
    ReportWarning(WarningCategory::MasterFile, "VLTPackageDataRefOLD: invalid chunk ID loading package data in %s",
                  file->GetFileName());
    return;
  }
  // The old handle must go, or InitItem would return early and the newly read ID would never be
  // resolved.
  m_handle.SetValue(0);
  m_formID = 0;
  file->GetChunkDataUInt32(&m_formID);
}

// Compares both stages as stored. A datum still holding a raw ID differs from a resolved one even
// if both mean the same reference, so compare after InitItem. The caller must pass a datum of this
// class.
bool VLTPackageDataRefOLD::IsValueDifferent(const IPackageData* other) const {
  const auto* same = static_cast<const VLTPackageDataRefOLD*>(other);
  return !(same->m_handle == m_handle) || same->m_formID != m_formID;
}
