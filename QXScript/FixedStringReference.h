#pragma once
// Holding a reference on an interned string without a QXFixedString object:
// packed code keeps only a string's index and a value word only its pointer,
// yet each holds one reference until it lets go. A fixed string is its one
// pointer, so a second fixed string over the same entry, left undestroyed,
// is one reference more, and destroying a byte copy of one drops it.

#include <cstring>
#include <new>

#include "QXSystem/QXFixedString.h"

namespace QXScript {

inline void TakeFixedStringReference(const QXFixedString& text) {
  alignas(QXFixedString) unsigned char slot[sizeof(QXFixedString)];
  new (slot) QXFixedString(text);
}

// data: the pointer a fixed string holding the reference held (null: nothing).
inline void DropFixedStringReference(const char* data) {
  if (data == nullptr) return;
  static_assert(sizeof(QXFixedString) == sizeof(const char*), "a fixed string is its one pointer");
  alignas(QXFixedString) unsigned char slot[sizeof(QXFixedString)];
  std::memcpy(slot, &data, sizeof(data));
  std::launder(reinterpret_cast<QXFixedString*>(slot))->~QXFixedString();
}

}  // namespace QXScript
