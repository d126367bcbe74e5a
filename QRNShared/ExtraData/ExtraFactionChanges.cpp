/*
 * Copies a set of faction ranks, or overlays another array of ranks on it, matching factions by
 * pointer.
 */
#include "QRNShared/ExtraData/ExtraFactionChanges.h"

#include "QXCore/IAssertionHandler.h"

ExtraFactionChanges::ExtraFactionChanges(const ExtraFactionChanges& other)
    : QXExtraData(kExtraFactionChanges), m_flags(other.m_flags), m_value(other.m_value) {
  if (!m_pairs.SetAllocSize(other.m_pairs.GetSize())) {
    GetAssertionHandler()->FatalError("QXTArray - Out of Memory");
  }
  for (const FactionChangePair& pair : other.m_pairs) m_pairs.Add(pair);
}

void ExtraFactionChanges::Merge(const QXTArray<FactionChangePair>& pairs) {
  for (const FactionChangePair& theirs : pairs) {
    bool found = false;
    for (FactionChangePair& mine : m_pairs) {
      if (mine.m_faction == theirs.m_faction) {
        mine.m_rank = theirs.m_rank;
        found = true;
      }
    }
    if (!found) {
      // Later passes see this new pair, so {F, 1} then {F, 3} leave one F with rank 3.
      m_pairs.Add(theirs);
    }
  }
}
