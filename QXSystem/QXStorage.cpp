#include "QXSystem/QXStorage.h"

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXFixedString.h"

#include <cstddef>
#include <vector>

QXStorage::~QXStorage() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

uint32_t QXStorage::ReadU16(uint16_t& out) {
  uint8_t bytes[2];
  const uint32_t status = Read(2, bytes);
  if (status != 0) return status;
  out = m_bigEndian ? uint16_t(bytes[0] << 8 | bytes[1]) : uint16_t(bytes[1] << 8 | bytes[0]);
  return status;
}

uint32_t QXStorage::ReadU32(uint32_t& out) {
  uint8_t bytes[4];
  const uint32_t status = Read(4, bytes);
  if (status != 0) return status;
  out = 0;
  for (uint32_t i = 0; i < 4; ++i) out |= uint32_t(bytes[i]) << (m_bigEndian ? 8 * (3 - i) : 8 * i);
  return status;
}

uint32_t QXStorage::WriteU32(uint32_t value) {
  uint8_t bytes[4];
  for (uint32_t i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (m_bigEndian ? 8 * (3 - i) : 8 * i));
  return Write(4, bytes);
}

uint32_t QXStorage::ReadString(QXFixedString& out, bool shortHeader) {
  uint32_t length = 0;
  uint32_t status = 0;
  if (shortHeader) {
    uint16_t shortLength = 0;
    status = ReadU16(shortLength);
    length = shortLength;
  } else {
    status = ReadU32(length);
  }
  if (status != 0) return status;
  if (length == 0) {
    out = "";
    return status;
  }
  // The length comes from the storage: never allocate past what it still holds.
  const uint32_t size = GetSize();
  const uint32_t position = GetPosition();
  if (position > size || length > size - position) return 1;
  std::vector<char> buffer(std::size_t(length) + 1, '\0');
  status = Read(length, buffer.data());
  if (status != 0) return status;
  out = buffer.data();
  return status;
}

uint32_t QXStorage::ReadFixedString(QXFixedString& out, bool shortHeader) {
  QXFixedString text;
  const uint32_t status = ReadString(text, shortHeader);
  if (status == 0) out = text;
  return status;
}
