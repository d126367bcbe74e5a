#pragma once
// QXStorage: a small seekable byte storage behind a reference count.
// Implementations never grow: a transfer that does not fit is refused whole.
// Results of Seek, Read and Write are 0 for success and 1 for a refusal.

#include "QXSystem/QXIntrusiveRefCounted.h"

#include <cstdint>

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
};
