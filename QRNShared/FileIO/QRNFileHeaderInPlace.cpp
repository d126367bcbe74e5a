// Rewriting a data file's header record in place (the Data dialog's author,
// summary and master edits).

#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNFileStream.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kRecordHeaderSize = 24;

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  FILE* file = nullptr;
  if (fopen_s(&file, path, "rb") != 0 || file == nullptr) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  return ok;
}

// Writes the new file and waits until it is on disk, as a save does: the
// rename that follows must never put a half-written file in place.
bool WriteWholeFile(const char* path, const uint8_t* head, size_t headSize, const uint8_t* rest, size_t restSize) {
  QRNFileStream stream(0);
  if (!stream.Open(path, QRNFileStream::Mode::CreateAlways)) return false;
  bool ok = stream.Write(head, static_cast<uint32_t>(headSize));
  ok = ok && (restSize == 0 || stream.Write(rest, static_cast<uint32_t>(restSize)));
  ok = ok && stream.FlushToDisk();
  return stream.Close() && ok;
}

}  // namespace

namespace {

// Holds the header-refresh mode on for one rewrite.
struct HeaderRefreshScope {
  HeaderRefreshScope() : m_previous(QRNFile::IsHeaderRefreshMode()) { QRNFile::SetHeaderRefreshMode(true); }
  ~HeaderRefreshScope() { QRNFile::SetHeaderRefreshMode(m_previous); }
  HeaderRefreshScope(const HeaderRefreshScope&) = delete;
  HeaderRefreshScope& operator=(const HeaderRefreshScope&) = delete;
  bool m_previous;
};

}  // namespace

bool QRNFile::UpdateHeaderInPlace() {
  const HeaderRefreshScope refresh;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(m_path, bytes)) {
    ReportWarning(WarningCategory::MasterFile, "Could not read '%s' to update its header.", m_path);
    return false;
  }
  uint32_t dataSize = 0;
  const bool otherOrder = NeedsByteSwap();
  if (bytes.size() < kRecordHeaderSize || std::memcmp(bytes.data(), otherOrder ? "4NRQ" : "QRN4", 4) != 0) {
    ReportWarning(WarningCategory::MasterFile, "'%s' does not start with a data file header; it was left as it is.",
                  m_path);
    return false;
  }
  std::memcpy(&dataSize, bytes.data() + 4, 4);
  if (otherOrder) dataSize = __builtin_bswap32(dataSize);
  if (dataSize > bytes.size() - kRecordHeaderSize) {
    ReportWarning(WarningCategory::MasterFile, "The header record of '%s' is damaged; the file was left as it is.",
                  m_path);
    return false;
  }
  // The header is written in the file's own byte order.
  const bool swapped = IsByteSwappedSave();
  SetByteSwappedSave(otherOrder);
  BuildHeaderRecord();
  std::vector<uint8_t> header(QRNRecordBuffer::GetData(), QRNRecordBuffer::GetData() + QRNRecordBuffer::GetLength());
  QRNRecordBuffer::Free();
  SetByteSwappedSave(swapped);
  // Only the texts and masters change: version, record count and next form
  // ID stay as the file has them (the HEDR data right after the record header).
  constexpr size_t kHedrData = kRecordHeaderSize + 6;
  constexpr size_t kHedrSize = 12;
  if (dataSize >= 6 + kHedrSize && header.size() >= kHedrData + kHedrSize &&
      std::memcmp(bytes.data() + kRecordHeaderSize, header.data() + kRecordHeaderSize, 4) == 0) {
    std::memcpy(header.data() + kHedrData, bytes.data() + kHedrData, kHedrSize);
  }

  char tempPath[700];
  std::snprintf(tempPath, sizeof(tempPath), "%s.hdr", m_path);
  const size_t restOffset = kRecordHeaderSize + dataSize;
  if (!WriteWholeFile(tempPath, header.data(), header.size(), bytes.data() + restOffset, bytes.size() - restOffset) ||
      !MoveFileExA(tempPath, m_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(tempPath);
    ReportWarning(WarningCategory::MasterFile, "Could not write the new header of '%s'; the file was left as it is.",
                  m_path);
    return false;
  }
  return true;
}
