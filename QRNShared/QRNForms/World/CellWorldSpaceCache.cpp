/*
 * Keeps all entries in one function-local table that Find, Set, Remove and Clear share, with no
 * lock of its own.
 */
#include "QRNShared/QRNForms/World/CellWorldSpaceCache.h"

#include <unordered_map>

namespace {

std::unordered_map<const QRNObjectCELL*, QRNWorldSpace*>& Entries() {
  static std::unordered_map<const QRNObjectCELL*, QRNWorldSpace*> entries;
  return entries;
}

}  // namespace

namespace CellWorldSpaceCache {

QRNWorldSpace* Find(const QRNObjectCELL* cell) {
  const auto& entries = Entries();
  const auto found = entries.find(cell);
  return found != entries.end() ? found->second : nullptr;
}

void Set(const QRNObjectCELL* cell, QRNWorldSpace* worldSpace) {
  if (cell == nullptr) return;
  // A null worldspace is never stored, so a null from Find means only that nothing is cached for
  // the cell.
  if (worldSpace == nullptr) {
    Entries().erase(cell);
  } else {
    Entries()[cell] = worldSpace;
  }
}

void Remove(const QRNObjectCELL* cell) { Entries().erase(cell); }

void Clear() { Entries().clear(); }

}  // namespace CellWorldSpaceCache
