/*
 * Keeps every record handed in either linked in the list or deleted at once, so that the
 * destructor has only the linked ones to free.
 */
#include "QRNShared/ExtraData/ExtraSayTopicInfoOnceADay.h"

#include <vector>

ExtraSayTopicInfoOnceADay::ExtraSayTopicInfoOnceADay(SayTopicInfoRecord* record)
    : QXExtraData(kExtraSayTopicInfoOnceADay) {
  if (record != nullptr) {
    PushFront(record);
  }
}

ExtraSayTopicInfoOnceADay::~ExtraSayTopicInfoOnceADay() {
  std::vector<SayTopicInfoRecord*> records;
  for (SayTopicInfoRecord* record : m_records) records.push_back(record);
  // The pointers are copied out first, so the list is already empty when the records it pointed at
  // are deleted.
  m_records.RemoveAll();
  for (SayTopicInfoRecord* record : records) delete record;
}

bool ExtraSayTopicInfoOnceADay::Contains(const SayTopicInfoRecord* record) const {
  return record != nullptr && m_records.Contains(const_cast<SayTopicInfoRecord*>(record));
}

void ExtraSayTopicInfoOnceADay::PushFront(SayTopicInfoRecord* record) {
  if (record != nullptr && !m_records.PushFront(record)) {
    delete record;
  }
}
