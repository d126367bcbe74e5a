#pragma once
// ExtraRadioData (extra type 100): the 16-byte radio record: three values of
// the radio data and its position reference (the fourth word). IsNotEqual
// compares the 16 bytes.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class QRNObjectREFR;

struct RadioRecord {
  uint32_t m_words[3] = {0, 0, 0};
  QRNObjectREFR* m_positionReference = nullptr;  // the form ID as read until resolved
};

class ExtraRadioData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraRadioData;
  ExtraRadioData() : QXExtraData(kExtraRadioData) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraRadioData*>(other);
    return m_record.m_words[0] != theirs->m_record.m_words[0] || m_record.m_words[1] != theirs->m_record.m_words[1] ||
           m_record.m_words[2] != theirs->m_record.m_words[2] ||
           m_record.m_positionReference != theirs->m_record.m_positionReference;
  }
  void CopyRecord(const RadioRecord& record) { m_record = record; }
  RadioRecord m_record;
};
