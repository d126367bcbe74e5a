#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

void TerrainVisibilityData::Load(QRNFile* file) {
  m_words.clear();
  m_bitCount = 0;
  if (file == nullptr) return;
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return;
  const bool swap = file->NeedsByteSwap();
  m_words.reserve(size / 4);
  for (uint32_t i = 0; i + 4 <= size; i += 4) m_words.push_back(QRNRecordBuffer::GetUInt32(data + i, swap));
  m_bitCount = uint32_t(m_words.size() * 32);
}

bool TerrainVisibilityData::IsBitSet(uint32_t bit) const {
  return bit < m_bitCount && (m_words[bit / 32] & (1u << (bit % 32))) != 0;
}

void TerrainVisibilityData::Save() const {
  std::vector<uint8_t> bytes(m_words.size() * 4);
  for (size_t i = 0; i < m_words.size(); ++i) QRNRecordBuffer::PutUInt32(bytes.data() + i * 4, m_words[i], IsByteSwappedSave());
  QRNRecordBuffer::AddChunk(kTVDT, bytes.data(), uint32_t(bytes.size()));
}
