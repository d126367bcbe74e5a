#pragma once
// QXMemStorage: QXStorage over a memory block that it does not own.
// QXMemStorageAllocated owns its block, taken from an allocator such as
// QXMemStorageScrapAllocator (the calling thread's scrap heap; such a
// storage must then stay on that thread).

#include "QXSystem/QXStorage.h"

class QXMemStorage : public QXStorage {
 public:
  QXMemStorage(void* data, uint32_t size) : m_size(size), m_position(0), m_data(static_cast<uint8_t*>(data)) {}
  // Forgets the size and the buffer; the buffer belongs to whoever made the storage.
  ~QXMemStorage() override {
    m_size = 0;
    m_data = nullptr;
  }

  uint32_t GetSize() const override { return m_size; }
  uint32_t GetPosition() const override { return m_position; }
  // Begin: offset in [0, size). Current: the new position in [0, size).
  // End: offset <= 0 and -offset < size, position = size + offset. Another
  // origin answers 0 without moving. A refusal (1) leaves the position alone.
  uint32_t Seek(int32_t offset, uint32_t origin) override;
  // Refused (1, nothing copied) when position + count passes the size.
  uint32_t Read(uint32_t count, void* destination) override;
  uint32_t Write(uint32_t count, const void* source) override;

  uint8_t* GetData() const { return m_data; }

 protected:
  uint32_t m_size;
  uint32_t m_position;
  uint8_t* m_data;
};

// Blocks from the calling thread's scrap heap.
struct QXMemStorageScrapAllocator {
  static void* Allocate(uint32_t size);
  static void Free(void* block);
};

template <class Allocator>
class QXMemStorageAllocated : public QXMemStorage {
 public:
  // A storage of size bytes; size 0 when the allocation failed.
  explicit QXMemStorageAllocated(uint32_t size) : QXMemStorage(Allocator::Allocate(size), size) {
    if (!m_data) m_size = 0;
  }
  ~QXMemStorageAllocated() override { Allocator::Free(m_data); }
};
