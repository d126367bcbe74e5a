/*
 * Keeps one colour on top of the base form's data and carries it through load, save, copy and
 * comparison. The constructor, InitFormData, FreeFormData and the destructor put it back to the
 * unset value. The dialog methods pass to functions installed through SetDialogFunctions, and to
 * the base form for those that are null.
 */
#include "QRNShared/QRNForms/Character/VLTKeyword.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

VLTKeyword::DialogFunctions g_dialogFunctions;

}  // namespace

void VLTKeyword::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

VLTKeyword::VLTKeyword() : VLTKeyword(kFormTypeKYWD) {}

// The InitFormData call runs this class's version even while a derived keyword is being built, as
// virtual calls in a constructor don't reach further down.
VLTKeyword::VLTKeyword(uint8_t formType) {
  SetFormType(formType);
  InitFormData();
  SetInitialized(true);
}

VLTKeyword::~VLTKeyword() { m_color = kUnsetColor; }

void VLTKeyword::InitFormData() { m_color = kUnsetColor; }

void VLTKeyword::FreeFormData() { m_color = kUnsetColor; }

bool VLTKeyword::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != GetFormTypeByte()) return false;
  ReadRecordHeader(file);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kCNAM:
        // A chunk under four bytes is skipped and the colour stays as it was.
        if (file->GetChunkSize() >= 4) file->GetChunkDataUInt32(&m_color);
        break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      default: break;
    }
  }
  SetInitialized(true);
  return true;
}

void VLTKeyword::SaveData() {
  BeginRecord();
  if (!IsByteSwappedSave()) AddUInt32Chunk(kCNAM, m_color, false);
  EndRecord();
}

void VLTKeyword::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTKeyword*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_color = other->m_color;
}

bool VLTKeyword::IsDifferentForm(QRNForm* other) {
  auto* keyword = dynamic_cast<VLTKeyword*>(other);
  // CompareComponents returns true for a difference, not for a match.
  if (keyword == nullptr || CompareComponents(keyword)) return true;
  return m_color != keyword->m_color;
}

void VLTKeyword::GetMarkerColor(float (&rgba)[4]) const {
  // Red sits in the low byte: 0x000080FF gives 1.0, 128 / 255 (about 0.5) and 0. An unset colour
  // comes out as white.
  rgba[0] = float(m_color & 0xFF) / 255.0f;
  rgba[1] = float((m_color >> 8) & 0xFF) / 255.0f;
  rgba[2] = float((m_color >> 16) & 0xFF) / 255.0f;
  rgba[3] = 0.5f;
}

bool VLTKeyword::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // The three function slots are tested one by one, so some may be installed while the rest fall
  // back to QRNForm.
  if (g_dialogFunctions.m_handleMessage != nullptr) {
    return g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
  }
  return QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTKeyword::SetFormDialog(HWND window) {
  if (g_dialogFunctions.m_setFormDialog != nullptr) {
    g_dialogFunctions.m_setFormDialog(this, window);
  } else {
    QRNForm::SetFormDialog(window);
  }
}

void VLTKeyword::GetFormDialog(HWND window) {
  if (g_dialogFunctions.m_getFormDialog != nullptr) {
    g_dialogFunctions.m_getFormDialog(this, window);
  } else {
    QRNForm::GetFormDialog(window);
  }
}
