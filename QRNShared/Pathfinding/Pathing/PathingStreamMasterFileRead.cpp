/*
 * Decodes pathing values from a sub-record held in memory, moving a position from 0 up to its
 * size. Numbers, flags and form references go through ReadValue, which checks the bounds;
 * ReadString takes its length from there and copies the characters itself. A failed read moves the
 * position to the end, so later reads fail as well.
 */
#include "QRNShared/Pathfinding/Pathing/PathingStreamMasterFileRead.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFixedString.h"

namespace {

constexpr uint32_t kStringBufferSize = 260;

}  // namespace

// Without a chunk the size is 0, so reads fail before m_data is used.
PathingStreamMasterFileRead::PathingStreamMasterFileRead(QRNFile* file)
    : m_file(file), m_data(file->GetChunkPointer()), m_size(m_data != nullptr ? file->GetChunkSize() : 0) {}

bool PathingStreamMasterFileRead::ReadValue(void* value, uint32_t size) {
  // The position never passes m_size, so the subtraction cannot wrap. With 10 bytes and the
  // position at 8, a 4-byte read fails because 4 > 2.
  if (size > m_size - m_position) {
    std::memset(value, 0, size);
    m_position = m_size;
    return false;
  }
  std::memcpy(value, m_data + m_position, size);
  m_position += size;
  // Reverses the copy, not the file's data: 00 00 00 05 becomes 05 00 00 00, which a little-endian
  // machine reads as 5.
  if (size > 1 && m_file->NeedsByteSwap()) std::reverse(static_cast<uint8_t*>(value), static_cast<uint8_t*>(value) + size);
  return true;
}

bool PathingStreamMasterFileRead::ReadBool(bool* value) {
  uint8_t byte = 0;
  const bool ok = ReadValue(&byte, 1);
  *value = byte != 0;
  return ok;
}

bool PathingStreamMasterFileRead::ReadFormRef(uint32_t* formID) {
  if (!ReadValue(formID, 4)) return false;
  ResolveFormIDLoadOrder(*formID, m_file);
  return true;
}

bool PathingStreamMasterFileRead::ReadString(QXFixedString* value) {
  uint32_t length = 0;
  if (!ReadValue(&length, 4) || length > GetBytesLeft()) {
    *value = QXFixedString("");
    m_position = m_size;
    return false;
  }
  char text[kStringBufferSize];
  uint32_t kept = length;
  // One byte is needed for the terminator, so a string of 260 characters keeps 259 while the
  // position still moves on by 260.
  if (kept >= kStringBufferSize) {
    ReportWarning(WarningCategory::Pathfinding,
                  "PathingStreamMasterFileRead() - temp string buffer is too small, truncating string");
    kept = kStringBufferSize - 1;
  }
  std::memcpy(text, m_data + m_position, kept);
  text[kept] = '\0';
  // The whole string is stepped over, so the next field stays aligned.
  m_position += length;
  *value = QXFixedString(text);
  return true;
}

uint32_t PathingStreamMasterFileRead::GetStreamTypeKey() const {
  static const uint32_t key = CalculatePathingTypeKey("PathingStreamMasterFileRead");
  return key;
}

uint32_t PathingStreamMasterFileRead::GetDataVersion() const { return m_file->GetFormVersion(); }

uint32_t PathingStreamMasterFileRead::GetDynamicVersion() const {
  QX_REPORT("This stream type doesn't return a dynamic version number");
  return 0;
}
