/*
 * A last-in, first-out list of voxel coordinates, held as one page in memory with older full pages
 * in a temporary file. Push spills the page as soon as it fills, and Pop reads the file's last
 * page back once memory is empty. m_count covers the page in memory, m_total the spilled entries
 * as well.
 */
#include "QRNShared/LOS/VLTLOSGenPagedStack.h"

#include <unistd.h>

#include <filesystem>

#include "QXCore/QXAssert.h"

namespace {

// Signed, because LoadBuffer negates it to seek back from the end of the file.
constexpr long kPageBytes = long(VLTLOSGenPagedStack::kPageEntries) * long(VLTLOSGenPagedStack::kEntrySize);

void PutI16(uint8_t* at, int16_t value) {
  // Low byte first; going through uint16_t keeps the sign bits, so -2 is stored as FE FF and
  // GetI16 returns -2.
  at[0] = uint8_t(uint16_t(value));
  at[1] = uint8_t(uint16_t(value) >> 8);
}

int16_t GetI16(const uint8_t* at) { return int16_t(uint16_t(at[0] | (at[1] << 8))); }

}  // namespace

VLTLOSGenPagedStack::VLTLOSGenPagedStack() : m_buffer(size_t(kPageBytes)) {}

VLTLOSGenPagedStack::~VLTLOSGenPagedStack() { EndUse(); }

void VLTLOSGenPagedStack::Push(const VLTLOSGenStackEntry& entry) {
  uint8_t* at = m_buffer.data() + size_t(m_count) * kEntrySize;
  PutI16(at, entry.x);
  PutI16(at + 2, entry.y);
  PutI16(at + 4, entry.z);
  ++m_count;
  ++m_total;
  // Spilling here leaves m_count at 0, so the next Push has room in the buffer.
  if (m_count == kPageEntries) Spill();
}

VLTLOSGenStackEntry VLTLOSGenPagedStack::Pop() {
  if (m_total == 0) return {};
  if (m_count == 0) LoadBuffer();
  // Still 0 only when the load failed, which has also set m_total to 0.
  if (m_count == 0) return {};
  --m_count;
  --m_total;
  const uint8_t* at = m_buffer.data() + size_t(m_count) * kEntrySize;
  return {GetI16(at), GetI16(at + 2), GetI16(at + 4)};
}

void VLTLOSGenPagedStack::Spill() {
  if (m_file == nullptr) {
    // A unique name in the temporary folder: two runs never share a file.
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "VLTLOSGenStack-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    // mkstemp has replaced the X's in pattern, so it now holds the real file name.
    if (descriptor >= 0) {
      m_file = fdopen(descriptor, "w+b");
      if (m_file == nullptr) close(descriptor);
      m_path = pattern;
    }
  }
  const size_t written = m_file != nullptr ? std::fwrite(m_buffer.data(), 1, size_t(kPageBytes), m_file) : 0;
  QX_ASSERT(written == size_t(kPageBytes), "Error writing to file");
  if (written != size_t(kPageBytes)) {
    // The page could not be kept: its entries are dropped rather than read back wrong.
    m_total -= m_count;
  } else {
    ++m_spills;
  }
  m_count = 0;
}

void VLTLOSGenPagedStack::LoadBuffer() {
  QX_ASSERT(m_file != nullptr, "Invalid file when calling LoadBuffer()");
  if (m_file == nullptr) {
    m_total = 0;
    return;
  }
  std::fseek(m_file, -kPageBytes, SEEK_END);
  const long page = std::ftell(m_file);
  const size_t read = page >= 0 ? std::fread(m_buffer.data(), 1, size_t(kPageBytes), m_file) : 0;
  QX_ASSERT(read == size_t(kPageBytes), "Error reading from file");
  if (read != size_t(kPageBytes)) {
    m_total = 0;
    return;
  }
  m_count = kPageEntries;
  std::fflush(m_file);
  // Cutting the page off keeps the file a stack: with three pages, the one at byte 12582912 is
  // read, the file shrinks to that length and the next spill is written there.
  if (ftruncate(fileno(m_file), page) != 0) QX_ASSERT(false, "Error writing to file");
  std::fseek(m_file, page, SEEK_SET);
}

void VLTLOSGenPagedStack::EndUse() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  // The path is tested apart from the file, so a file that fdopen could not open is deleted too.
  if (!m_path.empty()) {
    std::error_code error;
    std::filesystem::remove(m_path, error);
  }
  m_path.clear();
  m_count = 0;
  m_total = 0;
}
