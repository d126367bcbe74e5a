#pragma once
// ExtraLock (extra type 42): owns the reference's lock record. Two locks
// differ in their flags, key or further words, or when their levels fall into
// different difficulty classes (GetLockLevelClass).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>
#include <memory>

class QRNForm;

struct LockRecord {
  // Flag bit of a leveled lock (its level follows the player's).
  static constexpr uint8_t kFlagLeveled = 0x4;
  uint8_t m_level = 0;
  QRNForm* m_key = nullptr;  // the key's form ID as read until resolved
  uint8_t m_flags = 0;
  uint32_t m_further[2] = {0, 0};
};

class ExtraLock : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLock;
  explicit ExtraLock(std::unique_ptr<LockRecord> record) : QXExtraData(kExtraLock), m_record(std::move(record)) {}
  bool IsNotEqual(const QXExtraData* other) const override;
  LockRecord* GetRecord() const { return m_record.get(); }
  void SetRecord(std::unique_ptr<LockRecord> record) { m_record = std::move(record); }

 private:
  std::unique_ptr<LockRecord> m_record;
};

// The difficulty class 0 to 5 of a lock level, by the game settings
// "iLockLevelMaxVeryEasy" to "iLockLevelMaxVeryHard" (signed comparisons).
int32_t GetLockLevelClass(int32_t level);
// The highest level of a class ("iLockLevelMaxImpossible" for 5, as 8 bits); 0 for other classes.
int32_t GetLockLevelClassMaximum(int32_t levelClass);
// The name of a class 0 to 5 ("sLockLevelNameVeryEasy" ... "sLockLevelNameImpossible"); "" for others.
const char* GetLockLevelClassName(int32_t levelClass);
// GetLockLevelClass of the record's 8-bit level.
int32_t GetLockRecordLevelClass(const LockRecord* record);
