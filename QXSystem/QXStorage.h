#pragma once
// QXStorage: a small seekable byte storage behind a reference count.
// Implementations never grow: a transfer that does not fit is refused whole.
// Results of Seek, Read and Write are 0 for success and 1 for a refusal.

#include "QXSystem/QXIntrusiveRefCounted.h"

#include <cstdint>

class QXFixedString;

// Held through QXTSmartPointer<QXStorage>.
class QXStorage : public QXIntrusiveRefCounted {
 public:
  enum Origin : uint32_t { kBegin = 0, kCurrent = 1, kEnd = 2 };

  QXStorage() = default;
  // Reports a storage destroyed while still referenced ("Bad refcount") and goes on.
  ~QXStorage() override;
  QXStorage(const QXStorage&) = delete;
  QXStorage& operator=(const QXStorage&) = delete;

  virtual uint32_t GetSize() const = 0;
  virtual uint32_t GetPosition() const = 0;
  virtual uint32_t Seek(int32_t offset, uint32_t origin) = 0;
  virtual uint32_t Read(uint32_t count, void* destination) = 0;
  virtual uint32_t Write(uint32_t count, const void* source) = 0;

  // ---- Typed reads and writes ----
  // Numbers in a big-endian storage are byte-swapped on the way in and out.
  bool IsBigEndian() const { return m_bigEndian; }
  void SetBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
  // 2, 4 or 8 bytes into out; the read status (0 success, out untouched
  // otherwise). A 64-bit field is swapped whole, all eight bytes reversed.
  uint32_t ReadU16(uint16_t& out);
  uint32_t ReadU32(uint32_t& out);
  uint32_t ReadU64(uint64_t& out);
  uint32_t WriteU16(uint16_t value);
  uint32_t WriteU32(uint32_t value);
  uint32_t WriteU64(uint64_t value);
  // A length (16 bits with shortHeader, else 32), then that many bytes of
  // text assigned to out (length 0 assigns ""). A length past what the
  // storage has left is refused (1) and nothing is assigned. The status of the last read.
  uint32_t ReadString(QXFixedString& out, bool shortHeader);
  // ReadString into a temporary string, then assigned to out.
  uint32_t ReadFixedString(QXFixedString& out, bool shortHeader);

 private:
  // The number of size bytes in the storage's byte order, and back.
  uint32_t ReadNumber(uint32_t size, uint64_t& out);
  uint32_t WriteNumber(uint32_t size, uint64_t value);

  bool m_bigEndian = false;
};
