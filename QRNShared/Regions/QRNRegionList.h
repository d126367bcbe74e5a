#pragma once
// QRNRegionList: a list of region forms (type 58). Add keeps a region once;
// DestroyAll destroys the regions it holds. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXTArray.h"

class QRNRegionList {
 public:
  QRNRegionList() = default;
  QRNRegionList(const QRNRegionList&) = delete;
  QRNRegionList& operator=(const QRNRegionList&) = delete;

  // New regions go to the front; a region already held is not added again.
  void AddFront(QRNForm* region) {
    if (region != nullptr && !m_regions.Contains(region)) m_regions.InsertAt(0, region);
  }
  void Remove(QRNForm* region) {
    const uint32_t index = m_regions.IndexOf(region);
    if (index != QXTArrayBase::kInvalidIndex) m_regions.RemoveRange(index, 1);
  }
  bool Contains(QRNForm* region) const { return m_regions.Contains(region); }
  uint32_t GetCount() const { return m_regions.GetSize(); }
  // The region at index, in list order; null past the end.
  QRNForm* GetAt(uint32_t index) const { return index < m_regions.GetSize() ? m_regions[index] : nullptr; }
  // Destroys every region and empties the list.
  void DestroyAll() {
    QXTArray<QRNForm*> regions = m_regions;
    m_regions.Clear(true);
    for (QRNForm* region : regions) delete region;
  }

 private:
  QXTArray<QRNForm*> m_regions;
};
