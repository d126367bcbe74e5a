#pragma once
// CellWorldSpaceCache: the process-wide map from an exterior cell to its
// worldspace, asked first by QRNObjectCELL::GetWorldSpace. An entry goes when
// its cell is destroyed or given another worldspace, and all entries go when
// the data handler clears all data, so a cell made later at the same
// address never finds a stale worldspace. UI thread only.

class QRNObjectCELL;
class QRNWorldSpace;

namespace CellWorldSpaceCache {

// The cached worldspace of cell; null when none is cached.
QRNWorldSpace* Find(const QRNObjectCELL* cell);
// Caches worldSpace for cell (null removes the entry).
void Set(const QRNObjectCELL* cell, QRNWorldSpace* worldSpace);
void Remove(const QRNObjectCELL* cell);
void Clear();

}  // namespace CellWorldSpaceCache
