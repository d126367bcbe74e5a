#pragma once
// QRNRegionList: a list of region forms (type 58). Adding keeps a region
// once. A list that owns its regions (the data handler's) destroys them with
// DestroyAll and, on Remove, keeps a region of a master file listed as
// deleted so that the deletion can be saved. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"


class QRNRegionList {
 public:
  // The colour of a list with no region to average.
  static constexpr uint32_t kNoRegionColour = 0x00FFFFFF;

  explicit QRNRegionList(bool ownsRegions = false) : m_ownsRegions(ownsRegions) {}
  virtual ~QRNRegionList() = default;
  QRNRegionList(const QRNRegionList&) = delete;
  QRNRegionList& operator=(const QRNRegionList&) = delete;

  // Every region's CheckFormReferences against user; false when any fails.
  virtual bool CheckReferences(const QRNFormList* user);
  // Appends the references of each region whose check fails to text.
  virtual void ReportReferences(const QRNFormList* user, QXString& text);

  bool OwnsRegions() const { return m_ownsRegions; }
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
  // Removes the region, or the listed region with its form ID. An owning
  // list marks a region of a master file deleted and keeps it; false when
  // neither is listed.
  bool Remove(QRNForm* region);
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
  // The per-channel integer mean of the colours of the listed regions that
  // are not deleted and that the region window shows (the data handler's
  // region data manager decides: in the editor by the data kinds' show
  // flags); white when there is none. includeEmpty goes to that view filter.
  uint32_t GetAverageColour(bool includeEmpty) const;

 private:
  QXTArray<QRNForm*> m_regions;
  bool m_ownsRegions = false;
};
