// The linked-reference pairs (see ExtraLinkedRef.h).

#include "QRNShared/ExtraData/ExtraLinkedRef.h"

#include <algorithm>

namespace {

// Orders links by reference address, then by keyword address. The second key matters when one
// reference is linked under two keywords: without it, equal sets could sort differently and
// compare as different.
bool PairLess(const LinkedRefPair& a, const LinkedRefPair& b) {
  const uintptr_t referenceA = reinterpret_cast<uintptr_t>(a.m_reference);
  const uintptr_t referenceB = reinterpret_cast<uintptr_t>(b.m_reference);
  if (referenceA != referenceB) return referenceA < referenceB;
  return reinterpret_cast<uintptr_t>(a.m_keyword) < reinterpret_cast<uintptr_t>(b.m_keyword);
}

}  // namespace

bool ExtraLinkedRef::RemoveLink(const QRNForm* keyword) {
  for (auto pair = m_links.begin(); pair != m_links.end(); ++pair) {
    if (pair->m_keyword != keyword) continue;
    // Erasing invalidates the iterator, so the loop must not go on after this.
    m_links.erase(pair);
    return true;
  }
  return false;
}

bool ExtraLinkedRef::IsNotEqual(const QXExtraData* other) const {
  const auto* theirs = static_cast<const ExtraLinkedRef*>(other);
  if (theirs == this) return false;
  if (m_links.size() != theirs->m_links.size()) return true;
  // Sorting reorders the links of both extras although both are const here, so an index or
  // iterator taken from GetLinks earlier may now name another pair.
  std::sort(m_links.begin(), m_links.end(), PairLess);
  std::sort(theirs->m_links.begin(), theirs->m_links.end(), PairLess);
  for (size_t index = 0; index < m_links.size(); ++index) {
    const LinkedRefPair& mine = m_links[index];
    const LinkedRefPair& their = theirs->m_links[index];
    if (mine.m_reference != their.m_reference || mine.m_keyword != their.m_keyword) return true;
  }
  return false;
}
