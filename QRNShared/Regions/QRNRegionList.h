#pragma once
// QRNRegionList: a list of region forms (type 58). Adding keeps a region
// once; DestroyAll destroys the regions it holds. UI thread only.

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
  // A region goes to the end; a region already held is not added again.
  void AddRegion(QRNForm* region) {
    if (region != nullptr && !m_regions.Contains(region)) m_regions.Add(region);
  }
  // The region with that form ID; null when the list holds none.
  QRNForm* FindRegion(uint32_t formID) const {
    for (QRNForm* region : m_regions) {
      if (region != nullptr && region->GetFormID() == formID) return region;
    }
    return nullptr;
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
