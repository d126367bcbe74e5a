/*
 * Loads, saves, copies and compares a reusable set of interior lighting values, and routes the
 * four dialog slots through one table of function pointers shared by all templates. Load fills
 * m_data and the separate directional-ambient block chunk by chunk, and SaveData writes the two
 * back as separate chunks. A slot whose pointer is null goes to QRNFormIDListView instead.
 */
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {


VLTLightingTemplate::DialogFunctions g_dialogFunctions;

}  // namespace

void VLTLightingTemplate::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool VLTLightingTemplate::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                              INT_PTR* result) {
  // Each slot tests its own pointer, so a partly filled table overrides some slots and leaves the
  // others to the base class.
  if (g_dialogFunctions.m_handleMessage != nullptr) {
    return g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
  }
  return QRNFormIDListView::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTLightingTemplate::SetFormDialog(HWND window) {
  if (g_dialogFunctions.m_setFormDialog != nullptr) {
    g_dialogFunctions.m_setFormDialog(this, window);
  } else {
    QRNFormIDListView::SetFormDialog(window);
  }
}

void VLTLightingTemplate::GetFormDialog(HWND window) {
  if (g_dialogFunctions.m_getFormDialog != nullptr) {
    g_dialogFunctions.m_getFormDialog(this, window);
  } else {
    QRNFormIDListView::GetFormDialog(window);
  }
}

void VLTLightingTemplate::CloseFormDialog(HWND window) {
  if (g_dialogFunctions.m_closeFormDialog != nullptr) {
    g_dialogFunctions.m_closeFormDialog(this, window);
  } else {
    QRNFormIDListView::CloseFormDialog(window);
  }
}

VLTLightingTemplate::VLTLightingTemplate() {
  SetFormType(kFormTypeLGTM);
  // Called from a constructor, so this class's version runs even when a derived class overrides
  // it.
  InitFormData();
}

void VLTLightingTemplate::InitFormData() {
  m_data = InteriorLightingData::Zeroed();
  m_data.m_fogMax = 1.0f;
}

NiColor VLTLightingTemplate::ToVector(uint32_t color) {
  // The low byte is red and the top byte is ignored: 0x00FF8000 gives (0, 128/255 = 0.502, 1.0).
  return NiColor(float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f);
}

uint32_t VLTLightingTemplate::GetDirectionalAmbientColor(uint32_t index) const {
  return index < 7 ? m_directionalAmbient.GetWord(index) : 0;
}

bool VLTLightingTemplate::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeLGTM) return false;
  ReadRecordHeader(file);
  const bool swap = file->NeedsByteSwap();
  // Chunk type 0 ends the record. The step expression runs after unknown chunks too, so they are
  // skipped.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kDATA:
        // Field by field: a short DATA leaves the fields it does not reach as they were.
        m_data.ReadFrom(file->GetChunkPointer(), file->GetChunkSize(), swap);
        break;
      case kDALC: m_directionalAmbient.Load(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      default: break;
    }
  }
  // Done after the loop, when both colours have their final values whatever the chunk order. A
  // later save writes the substituted colour.
  if (m_data.m_fogFarColor == 0) m_data.m_fogFarColor = m_data.m_fogNearColor;
  return true;
}

void VLTLightingTemplate::SaveData() {
  BeginRecord();
  uint8_t bytes[InteriorLightingData::kSize];
  // The buffer is written whole, so a record loaded from a short DATA is saved at full size.
  m_data.WriteTo(bytes, IsByteSwappedSave());
  AddChunk(kDATA, bytes, sizeof(bytes));
  m_directionalAmbient.SaveDALC();
  EndRecord();
}

void VLTLightingTemplate::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTLightingTemplate*>(source);
  // The cast gives null for a null source or another form type; the copy then changes nothing.
  if (other == nullptr || other == this) return;
  m_data = other->m_data;
  m_directionalAmbient = other->m_directionalAmbient;
  CopyComponents(other);
}

bool VLTLightingTemplate::IsDifferentForm(QRNForm* other) {
  auto* lighting = dynamic_cast<VLTLightingTemplate*>(other);
  if (lighting == nullptr) return true;
  if (m_data != lighting->m_data || m_directionalAmbient != lighting->m_directionalAmbient) return true;
  // True means a difference here, as in the tests above.
  return CompareComponents(lighting);
}
