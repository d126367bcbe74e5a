/*
 * Loads, saves, copies and compares a global variable's type letter and float value. Load and
 * SaveData use the same two chunks, FNAM and FLTV, and the shared base handles the rest of the
 * form. Dialog messages go to one set of functions shared by all globals, which must be installed
 * before a dialog is used.
 */
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

constexpr uint32_t kGlobalValueChunk = MakeChunkID("FLTV");

QRNGlobal::DialogFunctions g_globalDialogFunctions;

}  // namespace

void QRNGlobal::SetDialogFunctions(const DialogFunctions& functions) { g_globalDialogFunctions = functions; }

QRNGlobal::QRNGlobal() {
  SetFormType(kFormTypeGLOB);
  InitFormData();
}

void QRNGlobal::InitFormData() {
  m_type = kTypeShort;
  m_value = 0.0f;
}

bool QRNGlobal::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeGLOB) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  // A chunk type of 0 ends the record. Members whose chunk is missing or too short keep their
  // current values.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // Without data the size counts as 0, so the length tests below also guard against a null
    // pointer.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFNAM:
        if (size >= 1) m_type = char(data[0]);
        break;
      case kGlobalValueChunk:
        // The bytes are put in order as an integer first and only then taken as a float:
        // 0x3F800000 gives 1.0.
        if (size >= 4) m_value = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
        break;
      default: break;
    }
  }
  SetInitialized(true);
  return true;
}

void QRNGlobal::SaveData() {
  BeginRecord();
  const uint8_t type = uint8_t(m_type);
  AddChunk(kFNAM, &type, 1);
  AddUInt32Chunk(kGlobalValueChunk, QRNRecordBuffer::FloatBits(m_value), false);
  EndRecord();
}

void QRNGlobal::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNGlobal*>(source);
  // A form of another class, null or this form itself changes nothing.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_type = other->m_type;
  m_value = other->m_value;
}

bool QRNGlobal::IsDifferentForm(QRNForm* other) {
  auto* global = dynamic_cast<QRNGlobal*>(other);
  if (global == nullptr || CompareComponents(global)) return true;
  // The values are compared exactly, so a NaN counts as different even from itself.
  return m_type != global->m_type || m_value != global->m_value;
}

bool QRNGlobal::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return g_globalDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNGlobal::SetFormDialog(HWND window) { g_globalDialogFunctions.SetFormDialog(this, window); }
