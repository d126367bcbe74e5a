#include "QRNShared/misc/RagDollData.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>

void RagDollData::Initialize() {
  m_entries.clear();
  SetVector(0.0f, 0.0f, 0.0f);
}

void RagDollData::CopyFrom(const RagDollData& other) {
  m_entries = other.m_entries;
  std::memcpy(m_vector, other.m_vector, sizeof m_vector);
}

bool RagDollData::IsNotEqual(const RagDollData& other) const {
  if (m_entries.size() != other.m_entries.size()) return true;
  for (size_t index = 0; index < m_entries.size(); ++index) {
    const Entry& mine = m_entries[index];
    const Entry& theirs = other.m_entries[index];
    if (mine.m_fileWord != theirs.m_fileWord ||
        std::memcmp(mine.m_values, theirs.m_values, sizeof mine.m_values) != 0) {
      return true;
    }
  }
  return std::memcmp(m_vector, other.m_vector, sizeof m_vector) != 0;
}

void RagDollData::Destroy() { m_entries.clear(); }

bool RagDollData::Load(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  const bool swap = file->NeedsByteSwap();
  if (code == MakeChunkID("XRGD")) {
    m_entries.clear();
    if (size % kEntrySize != 0) return false;
    // The count is kept in 8 bits; only that many entries are taken.
    const uint32_t count = (size / kEntrySize) & 0xFF;
    m_entries.resize(count);
    for (uint32_t index = 0; index < count && data != nullptr; ++index) {
      const uint8_t* entry = data + index * kEntrySize;
      m_entries[index].m_fileWord = QRNRecordBuffer::GetUInt32(entry, false);
      for (uint32_t value = 0; value < 6; ++value) {
        m_entries[index].m_values[value] = QRNRecordBuffer::GetUInt32(entry + 4 + value * 4, swap);
      }
    }
    return true;
  }
  if (code == MakeChunkID("XRGB")) {
    uint8_t bytes[12] = {};
    if (data != nullptr) std::memcpy(bytes, data, size < 12 ? size : 12);
    for (uint32_t axis = 0; axis < 3; ++axis) {
      m_vector[axis] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + axis * 4, swap));
    }
    return true;
  }
  return false;
}

void RagDollData::Save() const {
  const bool swapped = IsByteSwappedSave();
  if (!m_entries.empty()) {
    std::vector<uint8_t> bytes(m_entries.size() * kEntrySize);
    for (size_t index = 0; index < m_entries.size(); ++index) {
      uint8_t* entry = bytes.data() + index * kEntrySize;
      QRNRecordBuffer::PutUInt32(entry, m_entries[index].m_fileWord, false);
      for (uint32_t value = 0; value < 6; ++value) {
        QRNRecordBuffer::PutUInt32(entry + 4 + value * 4, m_entries[index].m_values[value], swapped);
      }
    }
    QRNForm::AddChunk(MakeChunkID("XRGD"), bytes.data(), uint32_t(bytes.size()));
  }
  if (m_vector[0] != 0.0f || m_vector[1] != 0.0f || m_vector[2] != 0.0f) {
    uint8_t bytes[12];
    for (uint32_t axis = 0; axis < 3; ++axis) {
      QRNRecordBuffer::PutUInt32(bytes + axis * 4, QRNRecordBuffer::FloatBits(m_vector[axis]), swapped);
    }
    QRNForm::AddChunk(MakeChunkID("XRGB"), bytes, sizeof bytes);
  }
}
