#pragma once
// Sub-record helpers shared by the character forms' loaders. UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"

namespace CharacterRecordChunks {

// The current sub-record as text up to its first zero, at most limit - 1
// bytes: a longer one is cut by the file reader, which warns.
inline std::string ReadText(QRNFile* file, uint32_t limit = 260) {
  std::vector<char> buffer(size_t(limit) + 1, '\0');
  file->GetChunkData(buffer.data(), limit);
  return std::string(buffer.data());
}

// A 4-byte sub-record's u32 (swapped when the file needs it); false, value
// untouched, for a sub-record shorter than 4 bytes.
inline bool ReadUInt32(QRNFile* file, uint32_t& value) {
  if (file->GetChunkSize() < 4) return false;
  uint32_t read = 0;
  file->GetChunkDataUInt32(&read);
  value = read;
  return true;
}

}  // namespace CharacterRecordChunks
