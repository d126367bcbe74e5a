#include "QXSystem/QXStorage.h"

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXFixedString.h"

#include <cstddef>
#include <vector>

QXStorage::~QXStorage() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

uint32_t QXStorage::ReadNumber(uint32_t size, uint64_t& out) {
  uint8_t bytes[8];
  const uint32_t status = Read(size, bytes);
  if (status != 0) return status;
  out = 0;
  for (uint32_t i = 0; i < size; ++i) out |= uint64_t(bytes[i]) << (m_bigEndian ? 8 * (size - 1 - i) : 8 * i);
  return status;
}

uint32_t QXStorage::WriteNumber(uint32_t size, uint64_t value) {
  uint8_t bytes[8];
  for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(value >> (m_bigEndian ? 8 * (size - 1 - i) : 8 * i));
  return Write(size, bytes);
}

uint32_t QXStorage::ReadU16(uint16_t& out) {
  uint64_t value = 0;
  const uint32_t status = ReadNumber(2, value);
  if (status == 0) out = uint16_t(value);
  return status;
}

uint32_t QXStorage::ReadU32(uint32_t& out) {
  uint64_t value = 0;
  const uint32_t status = ReadNumber(4, value);
  if (status == 0) out = uint32_t(value);
  return status;
}

uint32_t QXStorage::ReadU64(uint64_t& out) {
  uint64_t value = 0;
  const uint32_t status = ReadNumber(8, value);
  if (status == 0) out = value;
  return status;
}

uint32_t QXStorage::WriteU16(uint16_t value) { return WriteNumber(2, value); }

uint32_t QXStorage::WriteU32(uint32_t value) { return WriteNumber(4, value); }

uint32_t QXStorage::WriteU64(uint64_t value) { return WriteNumber(8, value); }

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
