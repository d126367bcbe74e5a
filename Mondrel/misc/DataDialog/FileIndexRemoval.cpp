/*
 * Loads the whole data file into memory, rewrites the top byte of its record form IDs there, and
 * replaces the file on disk through a temporary copy. The file object is closed first and not
 * reopened here; its path, byte order and master count are still asked of it afterwards. The walk
 * finds each header from the data size in the one before, so a size that runs past the end stops
 * it, and what was renumbered up to then is still written.
 */
#include "Mondrel/misc/DataDialog/FileIndexRemoval.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kFirstUnreservedID = 0x800;

// Copied byte by byte because a header can start at any address in the buffer.
uint32_t ReadWord(const uint8_t* at, bool swapped) {
  uint32_t value = 0;
  std::memcpy(&value, at, 4);
  return swapped ? __builtin_bswap32(value) : value;
}

void WriteWord(uint8_t* at, uint32_t value, bool swapped) {
  if (swapped) value = __builtin_bswap32(value);
  std::memcpy(at, &value, 4);
}

}  // namespace

bool RemoveFileIndexFromFormIDs(QRNFile* file, uint32_t removed) {
  if (file == nullptr) return false;
  file->CloseQRN();
  std::vector<uint8_t> bytes;
  FILE* in = nullptr;
  if (fopen_s(&in, file->GetPath(), "rb") != 0 || in == nullptr) {
    ReportDefaultWarning("Failed to open file for ID fix.");
    return false;
  }
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
  const bool read = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
  std::fclose(in);
  if (!read || bytes.size() < kHeaderSize) {
    ReportDefaultWarning("Failed to open file for ID fix.");
    return false;
  }
  const bool swapped = file->NeedsByteSwap();
  const uint32_t ownIndex = file->GetMasterCount();
  SetStatusBarText(2, "Removing file index...");
  // The header record first, then records and groups: a group's header is
  // stepped into, a record's data over.
  size_t offset = kHeaderSize + ReadWord(bytes.data() + 4, swapped);
  int lastPercent = -1;
  while (offset + kHeaderSize <= bytes.size()) {
    uint8_t* header = bytes.data() + offset;
    // In a swapped file the four signature bytes are stored in reverse as well, hence the second
    // spelling.
    const bool group = std::memcmp(header, swapped ? "PURG" : "GRUP", 4) == 0;
    const uint32_t dataSize = ReadWord(header + 4, swapped);
    if (group) {
      offset += kHeaderSize;
      continue;
    }
    const uint32_t formID = ReadWord(header + 12, swapped);
    // IDs below 0x800 stay as they are, even when master 0 is the one removed.
    if (formID >= kFirstUnreservedID) {
      const uint32_t index = formID >> 24;
      uint32_t newIndex = index;
      // ownIndex is the count after the removal. With masters 0, 1, 2 and own index 3, removing 1
      // leaves ownIndex 2: index 2 becomes 1, 3 becomes 2, and 1 becomes 2. Higher indices are
      // kept.
      if (index > removed && index <= ownIndex + 1) newIndex = index - 1;
      if (index == removed) newIndex = ownIndex;
      if (newIndex != index) WriteWord(header + 12, (formID & 0xFFFFFF) | (newIndex << 24), swapped);
    }
    if (dataSize > bytes.size() - offset - kHeaderSize) break;  // a damaged record ends the walk
    offset += kHeaderSize + dataSize;
    const int percent = static_cast<int>(offset * 100 / bytes.size());
    if (percent != lastPercent) {
      lastPercent = percent;
      char text[64];
      std::snprintf(text, sizeof(text), "Removing file index...%i%%", percent);
      SetStatusBarText(2, text);
    }
  }
  char temp[700];
  std::snprintf(temp, sizeof(temp), "%s.ids", file->GetPath());
  FILE* out = nullptr;
  bool written = fopen_s(&out, temp, "wb") == 0 && out != nullptr;
  if (written) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its own failure
    // counts too.
    written = std::fclose(out) == 0 && written;
  }
  if (!written || !MoveFileExA(temp, file->GetPath(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp);
    ReportDefaultWarning("Failed to open file for ID fix.");
    return false;
  }
  SetStatusBarText(2, "Removing file index...Done");
  return true;
}
