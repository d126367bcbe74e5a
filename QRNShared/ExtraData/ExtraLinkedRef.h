#pragma once
// ExtraLinkedRef (extra type 80): the references this one is linked to, each
// under a keyword (null for none). Until resolution the pointers hold the
// form IDs as read. Two extras never count as different.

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
  std::vector<LinkedRefPair>& GetLinks() { return m_links; }
  const std::vector<LinkedRefPair>& GetLinks() const { return m_links; }

 private:
  std::vector<LinkedRefPair> m_links;
};

// Writes one 8-byte "XLKR" sub-record {keyword form ID, reference form ID}
// (0 for none); true.
bool WriteLinkedRefChunk(const LinkedRefPair& pair);
