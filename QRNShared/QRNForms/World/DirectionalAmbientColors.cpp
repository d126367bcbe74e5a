/*
 * Converts the lighting block between its fields, eight numbered words and file bytes. GetWord and
 * SetWord are the only field access that the LightingWords templates use, so comparing, reading
 * and writing all follow the same word order. Load and Save add the byte order of the file or of
 * the save, and SetFromAmbient computes a block from a single colour.
 */
#include "QRNShared/QRNForms/World/DirectionalAmbientColors.h"

#include <cmath>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace {

// Axis weights of SetFromAmbient, per 128, for red, green and blue.
constexpr uint32_t kAmbientWeights[6][3] = {
    {141, 128, 134}, {115, 128, 122}, {128, 134, 128}, {128, 122, 128}, {61, 61, 58}, {195, 195, 198}};

// Scales channel by weight/128 and then to a byte, dropping the fraction: weight 141 with channel
// 0.5 gives about 140.4, so 140.
uint32_t ChannelByte(uint32_t weight, float channel) {
  const float value = float(float(weight) * channel / 128.0f) * 255.0f;
  // Bright colours weighted above 128 pass 255: they are clamped, not wrapped.
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value >= 255.0f) return 255;
  return uint32_t(value);
}

}  // namespace

DirectionalAmbientColors::DirectionalAmbientColors() { Initialize(); }

void DirectionalAmbientColors::Initialize() {
  for (uint32_t& color : m_colors) color = 0x00FFFFFF;
  m_reflectionColor = 0;
  m_fresnelPower = 1.0f;
}

// Because the Fresnel power is left out, the two blocks can still compare unequal after a copy.
void DirectionalAmbientColors::Copy(const DirectionalAmbientColors& source) {
  for (uint32_t i = 0; i < 6; ++i) m_colors[i] = source.m_colors[i];
  m_reflectionColor = source.m_reflectionColor;
}

uint32_t DirectionalAmbientColors::GetWord(uint32_t index) const {
  if (index < 6) return m_colors[index];
  if (index == 6) return m_reflectionColor;
  // The float travels as its bit pattern, so it is swapped and compared like the colours: 0.0 and
  // -0.0 count as different. An index past 7 reads as 0, and SetWord ignores it.
  return index == 7 ? QRNRecordBuffer::FloatBits(m_fresnelPower) : 0;
}

void DirectionalAmbientColors::SetWord(uint32_t index, uint32_t value) {
  if (index < 6) {
    m_colors[index] = value;
  } else if (index == 6) {
    m_reflectionColor = value;
  } else if (index == 7) {
    m_fresnelPower = QRNRecordBuffer::BitsFloat(value);
  }
}

bool DirectionalAmbientColors::operator==(const DirectionalAmbientColors& other) const {
  return LightingWords::Equal(*this, other);
}

void DirectionalAmbientColors::ReadFrom(const uint8_t* data, uint32_t size, bool swap) {
  // With a size of 30, for example, seven words are read and the Fresnel power stays as it was.
  LightingWords::Read(*this, data, size, swap);
}

void DirectionalAmbientColors::WriteTo(uint8_t* out, bool swap) const { LightingWords::Write(*this, out, swap); }

void DirectionalAmbientColors::Load(QRNFile* file) {
  if (file == nullptr) return;
  ReadFrom(file->GetChunkPointer(), file->GetChunkSize(), file->NeedsByteSwap());
}

void DirectionalAmbientColors::Save(uint32_t signature, bool skipInSwappedSave) const {
  const bool swapped = IsByteSwappedSave();
  if (swapped && skipInSwappedSave) return;
  uint8_t bytes[kSize];
  WriteTo(bytes, swapped);
  QRNRecordBuffer::AddChunk(signature, bytes, kSize);
}

void DirectionalAmbientColors::SetFromAmbient(DirectionalAmbientColors& block, float red, float green, float blue) {
  for (uint32_t axis = 0; axis < 6; ++axis) {
    const uint32_t* weights = kAmbientWeights[axis];
    // Each channel is at most 255, so the shifted bytes can't overlap and the top byte stays 0. A
    // grey of 0.5 on axis 0 gives 140, 127 and 133, packed as 0x00857F8C.
    block.m_colors[axis] =
        ChannelByte(weights[0], red) | ChannelByte(weights[1], green) << 8 | ChannelByte(weights[2], blue) << 16;
  }
  block.m_reflectionColor = 0;
  block.m_fresnelPower = 2.0f;
}

uint32_t LightingWords::Get(const uint8_t* in, bool swap) { return QRNRecordBuffer::GetUInt32(in, swap); }

void LightingWords::Put(uint8_t* out, uint32_t value, bool swap) { QRNRecordBuffer::PutUInt32(out, value, swap); }

void UnpackColorBytes(uint32_t value, int32_t* byte3, int32_t* byte2, int32_t* byte1, int32_t* byte0) {
  // Null outputs are skipped, so a caller can ask for just some bytes. 0x00857F8C gives 0, 133,
  // 127 and 140 from byte3 down to byte0.
  if (byte3 != nullptr) *byte3 = int32_t(value >> 24);
  if (byte2 != nullptr) *byte2 = int32_t((value >> 16) & 0xFF);
  if (byte1 != nullptr) *byte1 = int32_t((value >> 8) & 0xFF);
  if (byte0 != nullptr) *byte0 = int32_t(value & 0xFF);
}
