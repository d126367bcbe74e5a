#pragma once
// Helpers over intrusive singly linked lists: elements of type T linked
// through a fixed field (link, a pointer-to-member such as &Element::m_next),
// the last element's link null.

#include <cstdint>

// Number of elements from head on (0 for a null head).
template <class T>
uint32_t CountListNodes(const T* head, T* T::*link) {
  uint32_t count = 0;
  for (; head != nullptr; head = head->*link) ++count;
  return count;
}

// Bottom-up merge sort; compare(a, b) < 0 means a comes first. Runs of 1, 2,
// 4 ... are merged pairwise until a pass makes a single merge. On a tie the
// element of the second run is taken first, so equal elements are not kept
// in their original order.
template <class T, class Compare>
void MergeSortList(T*& head, T* T::*link, Compare compare) {
  if (head == nullptr) return;
  for (uint32_t run = 1;; run *= 2) {
    T* remaining = head;
    T* sortedHead = nullptr;
    T* sortedTail = nullptr;
    uint32_t merges = 0;
    while (remaining != nullptr) {
      ++merges;
      // The first run starts at remaining; the second right after it.
      T* first = remaining;
      uint32_t firstSize = 0;
      T* second = remaining;
      while (firstSize < run && second != nullptr) {
        ++firstSize;
        second = second->*link;
      }
      uint32_t secondSize = run;
      while (firstSize > 0 || (secondSize > 0 && second != nullptr)) {
        T* taken;
        if (firstSize > 0 && (secondSize == 0 || second == nullptr || compare(first, second) < 0)) {
          taken = first;
          first = first->*link;
          --firstSize;
        } else {
          taken = second;
          second = second->*link;
          --secondSize;
        }
        if (sortedTail != nullptr) {
          sortedTail->*link = taken;
        } else {
          sortedHead = taken;
        }
        sortedTail = taken;
      }
      remaining = second;
    }
    sortedTail->*link = nullptr;
    head = sortedHead;
    if (merges <= 1) return;
  }
}
