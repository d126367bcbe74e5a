/*
 * Turns the visibility sub-record into 32-bit words and back, and answers whether a node's bit is
 * set. Load drops the old bits first, so a null file or missing data leaves no bits, which
 * QVisible treats as seeing every node.
 */
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"

#include <vector>

#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QXCore/QXAssert.h"

void TerrainVisibilityData::Load(QRNFile* file) {
  m_bits.reset();
  if (file == nullptr) return;
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return;
  const bool swap = file->NeedsByteSwap();
  // Counted in 64 bits, since eight times a size of 0x20000000 bytes or more no longer fits 32.
  // The cap is a whole number of 32-bit words.
  const uint64_t bits = uint64_t(size) * 8;
  m_bits = std::make_unique<VisibilityBits>(uint32_t(bits > 0xFFFFFFE0u ? 0xFFFFFFE0u : bits), false);
  uint32_t* words = m_bits->GetWords();
  for (uint32_t word = 0; word < m_bits->GetWordCount(); ++word) {
    const uint32_t at = word * 4;
    if (at + 4 <= size) {
      words[word] = QRNRecordBuffer::GetUInt32(data + at, swap);
      continue;
    }
    // The tail: the bytes there are, padded with zero bytes to a whole word.
    uint8_t tail[4] = {0, 0, 0, 0};
    // For 6 bytes, word 0 takes bytes 0 to 3 and word 1 takes bytes 4 and 5 followed by two zeros.
    // Copying them first keeps the read inside the chunk.
    for (uint32_t i = 0; at + i < size; ++i) tail[i] = data[at + i];
    words[word] = QRNRecordBuffer::GetUInt32(tail, swap);
  }
}

bool TerrainVisibilityData::QVisible(const VLTTerrainNode* node) const {
  if (node == nullptr) {
    QX_REPORT("VLTTerrainVisibilityData::QVisible: apNode is NULL");
    return false;
  }
  if (m_bits == nullptr) return true;
  return m_bits->IsSet(node->GetIndex());
}

void TerrainVisibilityData::Save() const {
  if (m_bits == nullptr || m_bits->GetWordCount() == 0) return;
  std::vector<uint8_t> bytes(size_t(m_bits->GetWordCount()) * 4);
  const uint32_t* words = m_bits->GetWords();
  for (uint32_t i = 0; i < m_bits->GetWordCount(); ++i) {
    QRNRecordBuffer::PutUInt32(bytes.data() + size_t(i) * 4, words[i], IsByteSwappedSave());
  }
  QRNRecordBuffer::AddChunk(kTVDT, bytes.data(), uint32_t(bytes.size()));
}

bool TerrainVisibilityData::operator==(const TerrainVisibilityData& other) const {
  const uint32_t count = m_bits != nullptr ? m_bits->GetWordCount() : 0;
  // Unequal counts end here, so the loop touches the bits only when both sides have words.
  if (count != (other.m_bits != nullptr ? other.m_bits->GetWordCount() : 0)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (m_bits->GetWords()[i] != other.m_bits->GetWords()[i]) return false;
  }
  return true;
}
