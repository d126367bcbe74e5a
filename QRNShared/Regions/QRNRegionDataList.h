#pragma once
// QRNRegionDataList: a region's data blocks, owned; new blocks go to the
// front. Add keeps one block per kind; the loader's PushBack does not
// check (a record with two blocks of a kind keeps both) and keeps the
// blocks in the order read, so a save writes them back as they were.
// UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/Regions/QRNRegionData.h"

class QRNRegionDataList {
 public:
  QRNRegionDataList() = default;
  QRNRegionDataList(const QRNRegionDataList&) = delete;
  QRNRegionDataList& operator=(const QRNRegionDataList&) = delete;

  // The first block of that kind, or null.
  QRNRegionData* FindByType(uint32_t kind) const;
  // Refuses null and a block whose kind is present already (it is then
  // destroyed); the block becomes the first entry. Returns the block kept or null.
  QRNRegionData* Add(std::unique_ptr<QRNRegionData> data);
  // The block becomes the first entry whatever its kind; returns it.
  QRNRegionData* PushFront(std::unique_ptr<QRNRegionData> data);
  // The block becomes the last entry whatever its kind; returns it.
  QRNRegionData* PushBack(std::unique_ptr<QRNRegionData> data);
  // Destroys the first block of that kind; false when there is none.
  bool RemoveByType(uint32_t kind);
  void RemoveAll() { m_data.clear(); }
  // Every block valid (an empty list is).
  bool AllValid() const;
  // A clone of each block added to target (kinds already there are refused).
  void CloneInto(QRNRegionDataList& target) const;
  uint32_t GetCount() const { return uint32_t(m_data.size()); }
  QRNRegionData* GetAt(uint32_t index) const { return index < m_data.size() ? m_data[index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<QRNRegionData>> m_data;
};
