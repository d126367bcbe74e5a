/*
 * Holds the settings of a particle geometry as one array of 32-bit slots, where the index decides
 * whether a slot is read as a float or an unsigned integer. Floats are stored as their bit
 * patterns, so loading, saving, copying and comparing can treat the array as plain words. Load
 * overwrites the slots that DATA reaches and then raises unusable values to working minimums
 * through ApplyLoadFixUps. The texture is handled by a component beside the array, and dialog
 * calls go through installed functions before the base class.
 */
#include "QRNShared/QRNForms/World/VLTShaderParticleGeometryData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXAssert.h"

namespace {


// The type checks belong to the class header's typed accessors.
constexpr const char* kHeaderFile = "QRN Shared\\QRNForms\\World\\VLTShaderParticleGeometryData.h";

// Shared by all instances; SetDialogFunctions replaces the whole set at once.
QRNTFormDialogFunctions<VLTShaderParticleGeometryData, QRNForm> g_dialogFunctions;

// Together the two tests cover indices 0 to 11 without overlap. An index of 12 or more fits
// neither, so both setters report it and store nothing.
bool IsFloatIndex(uint32_t index) { return index <= 6 || index == 11; }
bool IsUIntIndex(uint32_t index) { return index >= 7 && index <= 10; }

}  // namespace

VLTShaderParticleGeometryData::VLTShaderParticleGeometryData() {
  SetFormType(kFormTypeSPGD);
  SetControlIds(kTexturePathEdit, kTextureEditButton, kTexturePreview);
  // The array has to be filled here, as the slots have no other source of defaults before a Load.
  InitFormData();
}

VLTShaderParticleGeometryData::~VLTShaderParticleGeometryData() { m_values.Clear(true); }

void VLTShaderParticleGeometryData::InitializeValue(uint32_t index) {
  // An index outside the known range is reported and leaves the array untouched.
  if (index >= kValueCount) {
    char message[96];
    std::snprintf(message, sizeof message, "VLTShaderParticleGeometryData - Undefined data type found (id=%d)",
                  int(index));
    ReportAssertionFailure(kHeaderFile, __LINE__, message);
    return;
  }
  if (index >= m_values.GetSize()) m_values.SetSize(index + 1);
  // The box size is the one slot with a default other than zero. It is stored as an integer,
  // without conversion to float bits.
  if (index == kBoxSize) {
    m_values[index] = kDefaultBoxSize;
  } else {
    m_values[index] = 0;  // 0.0 and 0 share their bits
  }
}

void VLTShaderParticleGeometryData::InitFormData() {
  // Sized once up front, so InitializeValue does not have to grow the array slot by slot.
  m_values.SetSize(kValueCount);
  for (uint32_t index = 0; index < kValueCount; ++index) InitializeValue(index);
}

void VLTShaderParticleGeometryData::SetFloat(uint32_t index, float value) {
  if (!IsFloatIndex(index)) {
    ReportAssertionFailure(kHeaderFile, __LINE__, "VLTShaderParticleGeometryData : Unexpected data type - float");
    return;
  }
  if (index >= m_values.GetSize()) m_values.SetSize(index + 1);
  // The bits are kept, not a rounded number: 1.0f is stored as 0x3F800000.
  m_values[index] = QRNRecordBuffer::FloatBits(value);
}

void VLTShaderParticleGeometryData::SetUInt(uint32_t index, uint32_t value) {
  if (!IsUIntIndex(index)) {
    ReportAssertionFailure(kHeaderFile, __LINE__, "VLTShaderParticleGeometryData : Unexpected data type - uint");
    return;
  }
  if (index >= m_values.GetSize()) m_values.SetSize(index + 1);
  m_values[index] = value;
}

// Unlike the setters, the getters do not check the type of the index. An index past the end gives
// 0, and GetFloat on an integer slot reinterprets its bits, so a stored 1 would come back as a
// tiny fraction and not as 1.0.
float VLTShaderParticleGeometryData::GetFloat(uint32_t index) const {
  float value = 0.0f;
  if (index < m_values.GetSize()) std::memcpy(&value, &m_values[index], 4);
  return value;
}

uint32_t VLTShaderParticleGeometryData::GetUInt(uint32_t index) const {
  return index < m_values.GetSize() ? m_values[index] : 0;
}

void VLTShaderParticleGeometryData::ApplyLoadFixUps() {
  // Starts at the present size, so values already read are kept and just the missing tail gets
  // defaults.
  for (uint32_t index = m_values.GetSize(); index < kValueCount; ++index) InitializeValue(index);
  if (GetUInt(kSubtextureCountX) == 0) SetUInt(kSubtextureCountX, 1);
  if (GetUInt(kSubtextureCountY) == 0) SetUInt(kSubtextureCountY, 1);
  if (GetUInt(kBoxSize) == 0) SetUInt(kBoxSize, kDefaultBoxSize);
  // "1.0 or less" also takes a NaN density, which no box could be filled with.
  const float density = GetFloat(kParticleDensity);
  // A density of 0.5 becomes 1.0 while 2.5 stays. The negated test matters: every comparison with
  // NaN is false, so a plain "<= 1.0f" would let NaN through.
  if (!(density > 1.0f)) SetFloat(kParticleDensity, 1.0f);
}

bool VLTShaderParticleGeometryData::Load(QRNFile* file) {
  // A record of another type is refused before its header is read, leaving this form unchanged.
  if (file == nullptr || file->GetFormType() != kFormTypeSPGD) return false;
  ReadRecordHeader(file);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kICON: QRNTexture::LoadChunk(this, file); break;
      case kVMAD: LoadScriptData(file); break;
      case kDATA: {
        // Whole values only: a DATA of 46 bytes gives 11 values and its last 2 bytes are ignored.
        const uint32_t count = file->GetChunkSize() / 4;
        if (count == 0) break;
        // The array grows to the sub-record's count; a shorter one leaves the later values as they were.
        if (m_values.GetSize() < count && !m_values.SetSize(count)) break;
        QXTArray<uint32_t> read(count);
        read.SetSize(count);
        file->GetChunkUInt32Array(read.GetData(), count);
        // Copies exactly the values read. With 40 bytes of DATA, slots 0 to 9 are replaced and
        // those from 10 on are kept.
        for (uint32_t i = 0; i < count; ++i) m_values[i] = read[i];
        break;
      }
      default: break;
    }
  }
  // Runs after the last sub-record, and so also covers a record that has no DATA.
  ApplyLoadFixUps();
  return true;
}

void VLTShaderParticleGeometryData::SaveData() {
  BeginRecord();
  // The array is written at its current size, so extra values from a longer DATA are saved again.
  AddUInt32ArrayChunk(kDATA, m_values.GetData(), m_values.GetSize(), false);
  QRNTexture::SaveChunk(this, kICON);
  EndRecord();
}

void VLTShaderParticleGeometryData::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this) return;
  // Components are copied from a form of any type; the values follow only when the source is of
  // this type too.
  CopyComponents(source);
  if (source->GetFormType() != kFormTypeSPGD) return;
  auto* other = dynamic_cast<VLTShaderParticleGeometryData*>(source);
  if (other == nullptr) return;
  m_values = other->m_values;
}

bool VLTShaderParticleGeometryData::IsDifferentForm(QRNForm* other) {
  if (CompareComponents(other)) return true;
  if (other->GetFormType() != kFormTypeSPGD) return false;
  auto* geometry = dynamic_cast<VLTShaderParticleGeometryData*>(other);
  if (geometry == nullptr) return false;
  // Comparing sizes first keeps memcmp within both arrays. The comparison is by bits, so 0.0 and
  // -0.0 count as different.
  if (m_values.GetSize() != geometry->m_values.GetSize()) return true;
  return m_values.GetSize() > 0 &&
         std::memcmp(m_values.GetData(), geometry->m_values.GetData(), size_t{m_values.GetSize()} * 4) != 0;
}

void VLTShaderParticleGeometryData::SetDialogFunctions(
    const QRNTFormDialogFunctions<VLTShaderParticleGeometryData, QRNForm>& functions) {
  g_dialogFunctions = functions;
}

bool VLTShaderParticleGeometryData::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                        INT_PTR* result) {
  // A true result from the installed function keeps the message from the components.
  if (g_dialogFunctions.m_handleMessage != nullptr &&
      g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result)) {
    return true;
  }
  // The form part walks the components, the texture among them.
  return QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTShaderParticleGeometryData::SetFormDialog(HWND window) {
  // Installed code goes first, then the base part, whether or not a function is installed.
  if (g_dialogFunctions.m_setFormDialog != nullptr) g_dialogFunctions.m_setFormDialog(this, window);
  QRNForm::SetFormDialog(window);
}

void VLTShaderParticleGeometryData::GetFormDialog(HWND window) {
  if (g_dialogFunctions.m_getFormDialog != nullptr) g_dialogFunctions.m_getFormDialog(this, window);
  QRNForm::GetFormDialog(window);
}

// Closing involves no installed function; the window goes straight to the texture component.
void VLTShaderParticleGeometryData::CloseFormDialog(HWND window) { QRNTexture::CloseComponentDialog(window); }
