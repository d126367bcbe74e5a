#pragma once
// Base of objects that others reach through 32-bit handles (placed references
// among them). Count word: bits 0-9 the reference count (0 to 1,023), bit 10
// set while the object has a handle entry, bits 11-31 that entry's index. The
// count shares its word with the handle bits, so a reference carries no extra
// field for its handle. Counts change only through interlocked operations.

#include <cstdint>

class QXHandleRefObject {
 public:
  static constexpr uint32_t kCountMask = 0x3FF;
  static constexpr uint32_t kHasHandleBit = 0x400;
  static constexpr uint32_t kIndexShift = 11;

  QXHandleRefObject() = default;
  QXHandleRefObject(const QXHandleRefObject&) = delete;
  QXHandleRefObject& operator=(const QXHandleRefObject&) = delete;
  virtual ~QXHandleRefObject() = default;

  // One reference up. At 1,023 the increment is refused after the report,
  // since it would carry into the handle bits.
  void IncRefCount();
  // One reference down; DeleteThis runs when the count reaches 0. A release
  // with no count held is reported and changes nothing.
  void DecRefCount();

  uint32_t GetRefCount() const { return GetWord() & kCountMask; }
  bool HasHandle() const { return (GetWord() & kHasHandleBit) != 0; }
  uint32_t GetHandleIndex() const { return GetWord() >> kIndexShift; }
  uint32_t GetWord() const { return __atomic_load_n(&m_word, __ATOMIC_SEQ_CST); }

 protected:
  // Destroys the object when its last reference goes (delete this).
  virtual void DeleteThis();

 private:
  friend class QXPointerHandleManager;
  uint32_t m_word = 0;
};
