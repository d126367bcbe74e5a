/*
 * Keeps a record that pairs an art object with an effect shader and a set of flags, and moves it
 * between file, memory and editor dialog. Each of the two forms has a pointer and a raw ID: Load
 * fills the raw IDs and clears the pointers, then InitItem turns IDs into pointers and registers
 * this form as their user. Saving, copying and comparing take both halves into account, so they
 * also work between those two steps. The dialog methods pass through one set of installed
 * functions before reaching the base class.
 */
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace {


// One set serves all instances. Each member is tested for null before it is called, so a function
// that is not installed is simply passed over.
QRNTFormDialogFunctions<VLTReferenceEffect, QRNForm> g_dialogFunctions;

// The pointer wins over the raw ID. Before InitItem the pointer is null and the ID from the file
// is used; afterwards the raw ID is 0, so a null pointer yields 0.
uint32_t SavedID(const QRNForm* form, uint32_t rawID) { return form != nullptr ? form->GetFormID() : rawID; }

}  // namespace

// InitFormData need not run here, because the member initializers in the class already give the
// same empty state.
VLTReferenceEffect::VLTReferenceEffect() { SetFormType(kFormTypeRFCT); }

void VLTReferenceEffect::InitFormData() {
  m_artObject = nullptr;
  m_effectShader = nullptr;
  m_flags = 0;
  m_artObjectID = 0;
  m_effectShaderID = 0;
}

void VLTReferenceEffect::FreeFormData() { InitFormData(); }

bool VLTReferenceEffect::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  const bool swap = file->NeedsByteSwap();
  // The step to the next sub-record sits in the loop header, so a break inside the switch still
  // advances. A type of 0 ends the loop.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kDATA: {
        // The fields a short sub-record does not reach keep their earlier values.
        uint8_t bytes[kDataSize];
        // The buffer is seeded in the file's byte order because the same swap is applied when
        // reading it back. With an 8-byte DATA, both IDs come from the file and the flags return
        // unchanged from bytes 8 to 11.
        QRNRecordBuffer::PutUInt32(bytes, SavedID(m_artObject, m_artObjectID), swap);
        QRNRecordBuffer::PutUInt32(bytes + 4, SavedID(m_effectShader, m_effectShaderID), swap);
        QRNRecordBuffer::PutUInt32(bytes + 8, m_flags, swap);
        file->GetChunkData(bytes, kDataSize);
        m_artObjectID = QRNRecordBuffer::GetUInt32(bytes, swap);
        m_effectShaderID = QRNRecordBuffer::GetUInt32(bytes + 4, swap);
        m_flags = QRNRecordBuffer::GetUInt32(bytes + 8, swap);
        m_artObject = nullptr;
        m_effectShader = nullptr;
        // Without this, InitItem would return at once on a form that was already initialized, and
        // the new raw IDs would stay unresolved.
        SetInitialized(false);
        break;
      }
      case kVMAD: LoadScriptData(file); break;
      case kEDID: LoadEditorIDChunk(file); break;
      default: break;  // OBND among them: the reference effect keeps no bounds
    }
  }
  return true;
}

void VLTReferenceEffect::SaveData() {
  BeginRecord();
  uint8_t bytes[kDataSize];
  const bool swap = IsByteSwappedSave();
  QRNRecordBuffer::PutUInt32(bytes, SavedID(m_artObject, m_artObjectID), swap);
  QRNRecordBuffer::PutUInt32(bytes + 4, SavedID(m_effectShader, m_effectShaderID), swap);
  QRNRecordBuffer::PutUInt32(bytes + 8, m_flags, swap);
  AddChunk(kDATA, bytes, kDataSize);
  EndRecord();
}

void VLTReferenceEffect::InitItem() {
  // A second run would find both raw IDs at 0 and overwrite the resolved pointers with null.
  if (IsInitialized()) return;
  const auto resolve = [this](uint32_t& rawID, uint8_t formType, const char* format) -> QRNForm* {
    if (rawID == 0) return nullptr;
    uint32_t formID = rawID;
    // Cleared before the lookup, so a failed ID is gone as well and a later save writes 0 for it.
    rawID = 0;
    ResolveFormIDLoadOrder(formID, GetLastFile());
    QRNForm* form = LookupByID(formID);
    // An existing form of the wrong type is treated like a missing one: it gains no user and the
    // warning is given.
    if (form != nullptr && form->GetFormType() == formType) {
      form->AddFormUser(this);
      return form;
    }
    ReportWarning(WarningCategory::MasterFile, format, formID, GetFormEditorID(), GetFormID());
    return nullptr;
  };
  m_artObject = resolve(m_artObjectID, kFormTypeARTO, "Could not find art object (%08X) for VLTReferenceEffect '%s' (%08X).");
  m_effectShader = resolve(m_effectShaderID, kFormTypeEFSH,
                           "Could not find effect shader (%08X) for VLTReferenceEffect '%s' (%08X).");
  SetInitialized(true);
}

void VLTReferenceEffect::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this) return;
  auto* other = source->GetFormType() == kFormTypeRFCT ? dynamic_cast<VLTReferenceEffect*>(source) : nullptr;
  if (other != nullptr) {
    // This form leaves the user lists of its old forms before the pointers are overwritten, since
    // afterwards the old forms could no longer be reached from here.
    if (m_artObject != nullptr) m_artObject->RemoveFormUser(this);
    if (m_effectShader != nullptr) m_effectShader->RemoveFormUser(this);
    m_artObject = other->m_artObject;
    m_effectShader = other->m_effectShader;
    m_artObjectID = other->m_artObjectID;
    m_effectShaderID = other->m_effectShaderID;
    if (m_artObject != nullptr) m_artObject->AddFormUser(this);
    if (m_effectShader != nullptr) m_effectShader->AddFormUser(this);
    m_flags = other->m_flags;
  }
  CopyComponents(source);
}

// Differing components settle the answer first. A form of another type with equal components
// counts as not different, since there are no effect fields to compare. The raw IDs matter before
// InitItem: two loaded forms then both hold null pointers and differ only by ID.
bool VLTReferenceEffect::IsDifferentForm(QRNForm* other) {
  if (CompareComponents(other)) return true;
  auto* effect = other->GetFormType() == kFormTypeRFCT ? dynamic_cast<VLTReferenceEffect*>(other) : nullptr;
  if (effect == nullptr) return false;
  return m_artObject != effect->m_artObject || m_effectShader != effect->m_effectShader || m_flags != effect->m_flags ||
         m_artObjectID != effect->m_artObjectID || m_effectShaderID != effect->m_effectShaderID;
}

void VLTReferenceEffect::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // Two separate tests, each pointer being cleared on its own match.
  if (m_artObject == deletedForm) m_artObject = nullptr;
  if (m_effectShader == deletedForm) m_effectShader = nullptr;
}

void VLTReferenceEffect::SetDialogFunctions(const QRNTFormDialogFunctions<VLTReferenceEffect, QRNForm>& functions) {
  g_dialogFunctions = functions;
}

bool VLTReferenceEffect::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                             INT_PTR* result) {
  // An installed function that returns true ends the handling; on false the base class still gets
  // the message.
  if (g_dialogFunctions.m_handleMessage != nullptr &&
      g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result)) {
    return true;
  }
  return QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTReferenceEffect::SetFormDialog(HWND window) {
  // The installed function runs first and the base part follows in every case.
  if (g_dialogFunctions.m_setFormDialog != nullptr) g_dialogFunctions.m_setFormDialog(this, window);
  QRNForm::SetFormDialog(window);
}

void VLTReferenceEffect::GetFormDialog(HWND window) {
  if (g_dialogFunctions.m_getFormDialog != nullptr) g_dialogFunctions.m_getFormDialog(this, window);
  QRNForm::GetFormDialog(window);
}
