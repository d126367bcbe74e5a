#pragma once
// QRNQuestTarget: one target of a quest objective: a quest alias the
// objective points the player at, a flags byte (bit 0: the compass marker
// ignores locks) and the conditions under which the target counts. Owned by
// its objective; the conditions' owner is the quest. UI thread only.
//
// Record: QSTA 8 {i32 alias, u8 flags, 3 zero bytes}, then its CTDA items;
// a target without an alias (-1) is not written.

#include <cstdint>

#include "QRNShared/AI/QRNCondition.h"

class QRNForm;
class QRNQuest;
class QXString;

class QRNQuestTarget {
 public:
  static constexpr uint8_t kFlagCompassIgnoresLocks = 0x1;
  static constexpr int32_t kNoAlias = -1;

  QRNQuestTarget() = default;
  QRNQuestTarget(const QRNQuestTarget&) = delete;
  QRNQuestTarget& operator=(const QRNQuestTarget&) = delete;

  int32_t GetAlias() const { return m_alias; }
  void SetAlias(int32_t alias) { m_alias = alias; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  bool GetCompassMarkerIgnoresLocks() const { return (m_flags & kFlagCompassIgnoresLocks) != 0; }
  void SetCompassMarkerIgnoresLocks(bool on) {
    m_flags = uint8_t(on ? (m_flags | kFlagCompassIgnoresLocks) : (m_flags & ~kFlagCompassIgnoresLocks));
  }
  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }

  // Reads the current QSTA (alias and flags; a shorter one leaves what it does not reach 0).
  void LoadChunk(QRNFile* file);
  // QSTA then the conditions; nothing without an alias.
  void Save() const;
  // Flags, alias and conditions (their owner becomes quest).
  void CopyFrom(const QRNQuestTarget& other, QRNQuest* quest);
  // Alias, flags or conditions differ.
  bool IsDifferent(const QRNQuestTarget& other) const;
  // An alias the quest does not have (or no quest) is reported (QUESTS) and
  // becomes -1; then the conditions are initialised for the quest. True when
  // the alias was reported.
  bool InitItem(QRNQuest* quest);

 private:
  int32_t m_alias = kNoAlias;
  uint8_t m_flags = 0;
  QRNCondition m_conditions;
};
