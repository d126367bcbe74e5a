/*
 * Converts decal data between its fields in memory and the 36-byte record, where seven floats fill
 * bytes 0 to 27, four single bytes follow at 28 to 31 and the colour ends the record at 32. Read
 * and Write both reach the floats through the one ordered list in Floats, so the two directions
 * cannot disagree about their order. Floats move as raw bit patterns, which lets the integer
 * helpers do the byte swapping. Equality is decided on the written bytes.
 */
#include "QRNShared/QRNForms/Gameplay/DecalData.h"

#include <cstring>

#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace {

// Seven floats of 4 bytes end at 28, which is where the passes byte sits; a change to this count
// moves both offsets below.
constexpr uint32_t kDecalFloatCount = 7;
constexpr uint32_t kDecalPassesOffset = 28;
constexpr uint32_t kDecalColorOffset = 32;

// The order of this list is the order of the floats in the record, so rearranging it changes the
// file layout. The index must be below kDecalFloatCount and is not checked. The pointer returned
// leads into data itself, so writing through it changes the field.
float* Floats(DecalData& data, uint32_t index) {
  float* fields[kDecalFloatCount] = {&data.m_minWidth, &data.m_maxWidth,  &data.m_minHeight,    &data.m_maxHeight,
                                &data.m_depth,    &data.m_shininess, &data.m_parallaxScale};
  return fields[index];
}

// Copies the bit pattern instead of converting the value: 1.0f gives 0x3F800000, not 1. Using
// memcpy avoids the undefined behaviour of reading a float through an integer pointer.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

}  // namespace

// The object is built on the first call and lives until the program ends, so callers may keep the
// reference. All of them share the same one.
const DecalData& DecalData::GetDefault() {
  static const DecalData defaults;
  return defaults;
}

// A short record is accepted and fills only what it covers. With size 30 the seven floats, the
// passes and the flags are read, while the padding and the colour keep what they held before,
// which is the defaults only if the object was fresh. Bytes beyond the 36th are ignored.
void DecalData::Read(const uint8_t* data, uint32_t size, bool swapped) {
  if (data == nullptr) return;
  // A float is read only when all four of its bytes are there. With size 10, index 1 passes
  // because 8 <= 10 and index 2 stops the loop because 12 > 10, so two floats are read.
  for (uint32_t index = 0; index < kDecalFloatCount && (index + 1) * 4 <= size; ++index) {
    const uint32_t bits = QRNRecordBuffer::GetUInt32(data + index * 4, swapped);
    std::memcpy(Floats(*this, index), &bits, 4);
  }
  // Each of the four single bytes has its own size test, so a record that ends among them still
  // delivers those it contains.
  if (size > kDecalPassesOffset) m_parallaxPasses = data[kDecalPassesOffset];
  if (size > kDecalPassesOffset + 1) m_flags = data[kDecalPassesOffset + 1];
  if (size > kDecalPassesOffset + 2) m_padding[0] = data[kDecalPassesOffset + 2];
  if (size > kDecalPassesOffset + 3) m_padding[1] = data[kDecalPassesOffset + 3];
  // The colour needs the full 36 bytes; at size 35 it stays as it was.
  if (size >= kDecalColorOffset + 4) m_color = QRNRecordBuffer::GetUInt32(data + kDecalColorOffset, swapped);
}

void DecalData::Write(uint8_t (&out)[kSize], bool swapped) const {
  // Floats takes a non-const object because Read writes through it, so this const method hands it
  // a copy.
  DecalData copy = *this;
  for (uint32_t index = 0; index < kDecalFloatCount; ++index)
    QRNRecordBuffer::PutUInt32(out + index * 4, Bits(*Floats(copy, index)), swapped);
  // These four bytes are written the same way whatever swapped says, as byte order does not apply
  // to single bytes. The padding is written back as it was read, so it survives a load and save.
  out[kDecalPassesOffset] = m_parallaxPasses;
  out[kDecalPassesOffset + 1] = m_flags;
  out[kDecalPassesOffset + 2] = m_padding[0];
  out[kDecalPassesOffset + 3] = m_padding[1];
  QRNRecordBuffer::PutUInt32(out + kDecalColorOffset, m_color, swapped);
}

// Compares what would be saved, not the float values. 0.0f and -0.0f therefore count as different,
// two NaNs with the same bits count as equal, and a difference in the padding bytes alone makes
// two records unequal. Both sides are written with the same byte order, so the choice of false
// does not affect the result.
bool DecalData::operator==(const DecalData& other) const {
  uint8_t left[kSize];
  uint8_t right[kSize];
  Write(left, false);
  other.Write(right, false);
  return std::memcmp(left, right, kSize) == 0;
}
