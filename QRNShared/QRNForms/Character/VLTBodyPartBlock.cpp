/*
 * Converts a body part block between its fields and the 84 stored bytes, and compares two blocks.
 * VisitFields holds the offset list once: Read passes it a Reader that fills the fields, Write a
 * Writer that fills the bytes. The form slots are handled outside that list, since their words
 * keep one byte order and their value comes either from a resolved form or from a stored ID.
 */
#include "QRNShared/QRNForms/Character/VLTBodyPartBlock.h"

#include <bit>
#include <cstring>

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {


// The fields laid over the file bytes: one reader/writer for both directions.
template <class Visitor>
void VisitFields(Visitor& v) {
  v.Float(0, v.block.m_damageMult);
  v.Byte(4, v.block.m_flags);
  v.Byte(5, v.block.m_partType);
  v.Byte(6, v.block.m_healthPercent);
  v.Signed(7, v.block.m_actorValue);
  v.Byte(8, v.block.m_toHitChance);
  v.Byte(9, v.block.m_explodeChance);
  v.Byte(10, v.block.m_explodableDebrisCount);
  v.Byte(11, v.block.m_reserved11);
  v.Float(20, v.block.m_ikAngle);
  v.Float(24, v.block.m_explodableDebrisScale);
  v.Byte(28, v.block.m_severableDebrisCount);
  for (uint32_t i = 0; i < 3; ++i) v.Byte(29 + i, v.block.m_reserved29[i]);
  v.Float(40, v.block.m_severableDebrisScale);
  for (uint32_t i = 0; i < 3; ++i) v.Float(44 + 4 * i, v.block.m_goreTranslation[i]);
  for (uint32_t i = 0; i < 3; ++i) v.Float(56 + 4 * i, v.block.m_goreRotation[i]);
  v.Byte(76, v.block.m_severableDecalCount);
  v.Byte(77, v.block.m_explodableDecalCount);
  for (uint32_t i = 0; i < 2; ++i) v.Byte(78 + i, v.block.m_reserved78[i]);
  v.Float(80, v.block.m_limbScale);
}

// Tests the size before each field, so a short chunk leaves the later ones alone: with 28 bytes
// the float at 24 still fits (24 + 4 <= 28), the byte at 28 does not.
struct Reader {
  VLTBodyPartBlock& block;
  const uint8_t* data;
  uint32_t size;
  bool swap;
  void Byte(uint32_t offset, uint8_t& field) {
    if (offset < size) field = data[offset];
  }
  void Signed(uint32_t offset, int8_t& field) {
    if (offset < size) field = int8_t(data[offset]);
  }
  void Float(uint32_t offset, float& field) {
    if (offset + 4 <= size) field = std::bit_cast<float>(QRNRecordBuffer::GetUInt32(data + offset, swap));
  }
};

// Has no size test: the output must hold kSize bytes, and the last float ends exactly there (80 +
// 4 = 84).
struct Writer {
  const VLTBodyPartBlock& block;
  uint8_t* out;
  bool swap;
  void Byte(uint32_t offset, uint8_t field) { out[offset] = field; }
  void Signed(uint32_t offset, int8_t field) { out[offset] = uint8_t(field); }
  void Float(uint32_t offset, float field) { QRNRecordBuffer::PutUInt32(out + offset, std::bit_cast<uint32_t>(field), swap); }
};

}  // namespace

void VLTBodyPartBlock::Read(const uint8_t* data, uint32_t size, bool swap) {
  if (data == nullptr) return;
  if (size > kSize) size = kSize;
  Reader reader{*this, data, size, swap};
  VisitFields(reader);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (kSlotOffsets[i] + 4 > size) continue;
    // GetFormIDOf prefers the pointer, so an old one left here would hide the ID just read.
    m_forms[i] = nullptr;
    m_formIDs[i] = QRNRecordBuffer::GetUInt32(data + kSlotOffsets[i], false);
  }
}

void VLTBodyPartBlock::Write(uint8_t (&out)[kSize], bool swap) const {
  std::memset(out, 0, kSize);
  Writer writer{*this, out, swap};
  VisitFields(writer);
  for (uint32_t i = 0; i < kSlotCount; ++i) QRNRecordBuffer::PutUInt32(out + kSlotOffsets[i], GetFormIDOf(i), false);
}

uint32_t VLTBodyPartBlock::GetFormIDOf(uint32_t slot) const {
  if (slot >= kSlotCount) return 0;
  return m_forms[slot] != nullptr ? m_forms[slot]->GetFormID() : m_formIDs[slot];
}

bool VLTBodyPartBlock::IsDifferent(const VLTBodyPartBlock& other) const {
  uint8_t mine[kSize];
  uint8_t theirs[kSize];
  // Comparing the written bytes compares floats by their bits: 0.0 and -0.0 differ, identical NaNs
  // match.
  Write(mine, false);
  other.Write(theirs, false);
  if (std::memcmp(mine, theirs, kSize) != 0) return true;
  // The bytes are the same for a resolved slot and an unresolved one with the same ID; the
  // pointers tell them apart.
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (m_forms[i] != other.m_forms[i]) return true;
  }
  return false;
}
