#pragma once
// ExtraLinkedRef (extra type 80): the references this one is linked to, each
// under a keyword (null for none), at most one link per keyword. Until
// resolution the pointers hold the form IDs as read. The links on both ends
// (the target's ExtraLinkedRefChildren) are kept by the ExtraDataList
// operations; this class only holds the pairs.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>
#include <vector>

class QRNForm;
class QRNObjectREFR;

struct LinkedRefPair {
  QRNForm* m_keyword = nullptr;
  QRNObjectREFR* m_reference = nullptr;
};

class ExtraLinkedRef : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLinkedRef;
  ExtraLinkedRef() : QXExtraData(kExtraLinkedRef) {}

  // Replaces the reference of the link with the same keyword, or appends a link.
  void SetLink(QRNForm* keyword, QRNObjectREFR* reference) {
    for (LinkedRefPair& pair : m_links) {
      if (pair.m_keyword == keyword) {
        pair.m_reference = reference;
        return;
      }
    }
    m_links.push_back({keyword, reference});
  }
  // Erases the first link with the keyword; false when there is none.
  bool RemoveLink(const QRNForm* keyword);
  std::vector<LinkedRefPair>& GetLinks() { return m_links; }
  const std::vector<LinkedRefPair>& GetLinks() const { return m_links; }

  // True when the pair counts differ; otherwise both arrays are sorted in
  // place by (reference, keyword) as unsigned values and compared pair by
  // pair, so the order in which links were made does not matter.
  bool IsNotEqual(const QXExtraData* other) const override;

 private:
  // Sorting for a comparison does not change what the extra holds.
  mutable std::vector<LinkedRefPair> m_links;
};

// Writes one 8-byte "XLKR" sub-record {keyword form ID, reference form ID}
// (0 for none); true.
bool WriteLinkedRefChunk(const LinkedRefPair& pair);
