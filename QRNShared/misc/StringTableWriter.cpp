/*
 * Builds a string table file in two streams: the ID and offset entries go straight to the output,
 * while the texts go to a temporary file and are appended once the entries are complete. The
 * constructor opens both files and reserves the header, Add collects pairs in a map, and Write
 * produces the file and fills in the header last. The flags m_failed and m_written gate Add and
 * Write, so the pairs are written at most once.
 */
#include "QRNShared/misc/StringTableWriter.h"

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/misc/LocalizationLog.h"
#include "QRNShared/misc/StringTable.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

bool WriteAll(QXSystemFile& file, const void* data, uint32_t count) {
  uint64_t written = 0;
  // A short write counts as a failure even when the call itself reports success.
  return file.Write(data, count, &written) == QXFileCode::Success && written == count;
}

bool WriteUInt32(QXSystemFile& file, uint32_t value) {
  uint8_t bytes[4];
  QRNRecordBuffer::PutUInt32(bytes, value, false);
  return WriteAll(file, bytes, 4);
}

}  // namespace

StringTableWriter::StringTableWriter(bool lengthPrefixed, const char* dataFileName, const char* extension,
                                     const char* language)
    : m_lengthPrefixed(lengthPrefixed) {
  BuildStringTablePath(m_path, sizeof(m_path), dataFileName, extension, language, true);
  std::snprintf(m_tempPath, sizeof(m_tempPath), "%s_temp", m_path);
  if (m_output.Open(m_path, QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false) != QXFileCode::Success ||
      m_temp.Open(m_tempPath, QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false) != QXFileCode::Success) {
    LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not open file for write:\t%s", m_path);
    m_failed = true;
    Close();
    return;
  }
  // The header, rewritten at the end.
  if (!WriteUInt32(m_output, 0) || !WriteUInt32(m_output, 0)) m_failed = true;
}

StringTableWriter::~StringTableWriter() { Close(); }

void StringTableWriter::Close() {
  m_output.Close();
  // The test limits the deletion to a temporary file that this writer holds open. Write ends with
  // Close and the destructor calls it again, when there is nothing left to delete.
  if (m_temp.IsOpen()) {
    m_temp.Close();
    QXSystemFile::Delete(m_tempPath);
  }
}

void StringTableWriter::Add(uint32_t id, const char* text) {
  if (m_failed || m_written) return;
  if (id == 0 || id == 0xFFFFFFFFu) {
    LocalizationLog(LocalizationLogLevel::Warning, "Text Compile: Attempting to use reserved ID 0x%08X. Skipping.", id);
    return;
  }
  m_pairs[id] = text ? text : "";
}

bool StringTableWriter::Write() {
  if (m_failed || m_written) return false;
  // Set before the work starts, so a write that fails halfway cannot be repeated on partly filled
  // files.
  m_written = true;
  // The map keeps the pairs in ascending ID order, one per ID.
  std::unordered_map<std::string, uint32_t> offsets;
  uint32_t dataSize = 0;
  bool ok = true;
  // With length prefixes and the texts 5 "Yes", 7 "No", 9 "Yes", ID 5 gets offset 0 and takes 4 +
  // 4 bytes, ID 7 gets offset 8 and takes 4 + 3, and ID 9 reuses offset 0. The data size is then
  // 15. An offset points at the prefix, not at the first character.
  for (const auto& [id, text] : m_pairs) {
    const auto found = offsets.find(text);
    uint32_t offset;
    if (found != offsets.end()) {
      offset = found->second;
      LocalizationLog(LocalizationLogLevel::Information, "Text Compile: Reusing offset for string (ID/offset):\t0x%08X\t0x%08X",
                      id, offset);
    } else {
      offset = dataSize;
      LocalizationLog(LocalizationLogLevel::Information, "Text Compile: Adding new string (ID/offset):\t0x%08X\t0x%08X",
                      id, offset);
    }
    ok = ok && WriteUInt32(m_output, id) && WriteUInt32(m_output, offset);
    if (found == offsets.end()) {
      // The stored length includes the terminating zero, so an empty text still takes one byte.
      const uint32_t length = static_cast<uint32_t>(text.size()) + 1;
      if (m_lengthPrefixed) {
        ok = ok && WriteUInt32(m_temp, length);
        dataSize += 4;
      }
      ok = ok && WriteAll(m_temp, text.c_str(), length);
      dataSize += length;
      offsets.emplace(text, offset);
    }
  }
  // The staged data block goes after the entries.
  uint64_t position = 0;
  ok = ok && m_temp.Seek(0, 0, &position) == QXFileCode::Success;
  char buffer[65536];
  // 70000 bytes are copied as 65536 and then 4464. A read that gives less than the chunk asked for
  // ends the copy as a failure.
  for (uint32_t left = dataSize; ok && left > 0;) {
    const uint32_t chunk = left < sizeof(buffer) ? left : static_cast<uint32_t>(sizeof(buffer));
    uint64_t read = 0;
    ok = m_temp.Read(buffer, chunk, &read) == QXFileCode::Success && read == chunk && WriteAll(m_output, buffer, chunk);
    left -= chunk;
  }
  // The header is filled in only if everything before it succeeded. The size covers the texts with
  // their prefixes and terminators, not the header or the entries.
  ok = ok && m_output.Seek(0, 0, &position) == QXFileCode::Success &&
       WriteUInt32(m_output, static_cast<uint32_t>(m_pairs.size())) && WriteUInt32(m_output, dataSize);
  if (!ok) LocalizationLog(LocalizationLogLevel::Error, "Text Compile: Could not write file:\t%s", m_path);
  Close();
  return ok;
}
