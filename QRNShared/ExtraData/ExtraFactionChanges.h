#pragma once
// ExtraFactionChanges (extra type 91): the faction ranks a reference's actor
// has beyond its base's, as {faction, rank} pairs, with a flag byte and a
// 32-bit value of the actor code. Two extras never count as different.

#include <cstdint>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXTArray.h"

class QRNForm;

struct FactionChangePair {
  QRNForm* m_faction = nullptr;
  int8_t m_rank = 0;
};

class ExtraFactionChanges : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraFactionChanges;
  ExtraFactionChanges() : QXExtraData(kExtraFactionChanges) {}
  // A copy of other: its flag byte, its pairs in order (the array reserved for
  // all of them at once; a failed reservation is reported as out of memory)
  // and its value.
  explicit ExtraFactionChanges(const ExtraFactionChanges& other);

  // For each pair of pairs in order: every pair of this array with the same
  // faction takes its rank; a faction this array lacks is appended.
  void Merge(const QXTArray<FactionChangePair>& pairs);

  QXTArray<FactionChangePair>& GetPairs() { return m_pairs; }
  const QXTArray<FactionChangePair>& GetPairs() const { return m_pairs; }

  uint8_t m_flags = 0;
  uint32_t m_value = 0;

 private:
  QXTArray<FactionChangePair> m_pairs;
};
