/*
 * Checks, removes and averages the regions of a list. Both reference methods rely on each region's
 * own CheckFormReferences, and Remove falls back from the pointer to the form ID. GetAverageColour
 * asks the data manager which regions are shown.
 */
#include "QRNShared/Regions/QRNRegionList.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"

bool QRNRegionList::CheckReferences(const QRNFormList* user) {
  bool ok = true;
  for (QRNForm* region : m_regions) {
    // The loop goes on after a failure, so the check runs for every region.
    if (region != nullptr && !region->CheckFormReferences(user)) ok = false;
  }
  return ok;
}

void QRNRegionList::ReportReferences(const QRNFormList* user, QXString& text) {
  for (QRNForm* region : m_regions) {
    if (region != nullptr && !region->CheckFormReferences(user)) region->ReportFormReferences(user, text);
  }
}

bool QRNRegionList::Remove(QRNForm* region) {
  if (region == nullptr) return false;
  uint32_t index = m_regions.IndexOf(region);
  if (index == QXTArrayBase::kInvalidIndex) {
    QRNForm* same = FindRegion(region->GetFormID());
    if (same == nullptr) return false;
    // From here on the listed object is handled, not the one passed in.
    region = same;
    index = m_regions.IndexOf(same);
  }
  const QRNFile* file = region->GetFile(0);
  if (m_ownsRegions && file != nullptr && file->GetStateFlag0()) {
    // The region stays in the list, so its index and the count do not change.
    region->SetDeleted(true);
    return true;
  }
  m_regions.RemoveRange(index, 1);
  return true;
}

uint32_t QRNRegionList::GetAverageColour(bool includeEmpty) const {
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const QRNRegionDataManager* filter = handler != nullptr ? handler->GetRegionDataManager() : nullptr;
  uint64_t sums[3] = {0, 0, 0};
  uint32_t count = 0;
  for (const QRNForm* form : m_regions) {
    // The type test must come before the static_cast below, which checks nothing itself.
    if (form == nullptr || form->GetFormType() != kFormTypeREGN || form->IsDeleted()) continue;
    const auto* region = static_cast<const QRNRegion*>(form);
    // Without a data manager no view filter applies.
    if (filter != nullptr && !filter->ShowsRegion(region, includeEmpty)) continue;
    for (uint32_t channel = 0; channel < 3; ++channel) sums[channel] += (region->GetColour() >> (8 * channel)) & 0xFFu;
    ++count;
  }
  if (count == 0) return kNoRegionColour;
  uint32_t colour = 0;
  // The mean is cut to an integer: channel values 16 and 33 add up to 49 and give 24. The top byte
  // of the result stays 0.
  for (uint32_t channel = 0; channel < 3; ++channel) colour |= uint32_t(sums[channel] / count) << (8 * channel);
  return colour;
}
