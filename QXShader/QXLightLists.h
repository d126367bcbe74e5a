#pragma once
// The edits of the lists that tie lights to rooms, portals and shared nodes:
// each holds an item at most once.

#include "QXCore/QXTArray.h"

namespace QXLightLists {

// Appends value unless the list has it.
template <class T>
void AddOnce(QXTArray<T>& array, T value) {
  if (!array.Contains(value)) array.Add(value);
}

// Removes value's entry, if any.
template <class T>
void RemoveValue(QXTArray<T>& array, T value) {
  const uint32_t index = array.IndexOf(value);
  if (index != QXTArrayBase::kInvalidIndex) array.RemoveRange(index, 1);
}

}  // namespace QXLightLists
