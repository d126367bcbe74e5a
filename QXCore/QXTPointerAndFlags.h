#pragma once
// QXTPointerAndFlags: a pointer and a one-bit flag in one word, the flag in
// bit 0. Objects pointed at must be at least two-byte aligned; a pointer with
// bit 0 set is reported ("Pointer has alignment that overlaps with flags")
// and stored with that bit cleared. Copying is a byte copy.

#include <cstdint>

#include "QXCore/QXAssert.h"

template <class T>
class QXTPointerAndFlags {
 public:
  static constexpr uintptr_t kFlagMask = 1;

  QXTPointerAndFlags() = default;
  QXTPointerAndFlags(T* pointer, bool flag) { Set(pointer, flag); }

  void Set(T* pointer, bool flag) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    QX_ASSERT_FILE("QXCore\\QXTPointerAndFlags", (address & kFlagMask) == 0,
                   "Pointer has alignment that overlaps with flags");
    m_word = (address & ~kFlagMask) | (flag ? kFlagMask : 0);
  }
  void SetPointer(T* pointer) { Set(pointer, GetFlag()); }
  void SetFlag(bool flag) { m_word = (m_word & ~kFlagMask) | (flag ? kFlagMask : 0); }

  T* GetPointer() const { return reinterpret_cast<T*>(m_word & ~kFlagMask); }
  bool GetFlag() const { return (m_word & kFlagMask) != 0; }
  uintptr_t GetWord() const { return m_word; }

  bool operator==(const QXTPointerAndFlags& other) const { return m_word == other.m_word; }

 private:
  uintptr_t m_word = 0;
};
