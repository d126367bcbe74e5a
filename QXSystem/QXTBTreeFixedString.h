#pragma once
// The B-tree instance of the script machine: an ordered set of interned names
// on the calling thread's scrap heap, ordered by the interned pointer.

#include <cstdint>

#include "QXCore/QXTBTree.h"
#include "QXSystem/QXFixedString.h"

struct QXFixedStringPointerOrder {
  static uintptr_t Value(const QXFixedString& key) { return reinterpret_cast<uintptr_t>(key.c_str()); }
};

using QXFixedStringBTree = QXTBTree<QXFixedString, QXFixedStringPointerOrder>;
