#pragma once
// ExtraSayTopicInfoOnceADay (extra type 111): the topic infos an actor has
// said that may be said once a day only, as a list of records the extra owns
// (the topic info and a 32-bit value of the dialogue code). Deleting the
// extra frees every record and every list node. Two extras never count as
// different.

#include <cstdint>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSimpleList.h"

class QRNForm;

struct SayTopicInfoRecord {
  QRNForm* m_topicInfo = nullptr;
  uint32_t m_value = 0;
};

class ExtraSayTopicInfoOnceADay : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraSayTopicInfoOnceADay;
  // Takes record over (when not null) as the list's first item.
  explicit ExtraSayTopicInfoOnceADay(SayTopicInfoRecord* record = nullptr);
  ~ExtraSayTopicInfoOnceADay() override;

  bool Contains(const SayTopicInfoRecord* record) const;
  // Puts record (taken over) at the front; a record that cannot be linked is freed.
  void PushFront(SayTopicInfoRecord* record);
  const QXSimpleList<SayTopicInfoRecord*>& GetRecords() const { return m_records; }

 private:
  QXSimpleList<SayTopicInfoRecord*> m_records;
};
