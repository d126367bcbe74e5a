#pragma once
// QRNQuestObjective: one numbered objective of a quest: the text shown to
// the player, the "or with previous" flag and the targets (quest aliases
// with conditions) that mark where it leads. Owned by its quest, which keeps
// its objectives sorted by index. UI thread only.
//
// Record (inside the quest's QUST record): QOBJ 2 {u16 index} (a 4-byte QOBJ
// gives its low 16 bits), FNAM 4 {flags, bit 0 or-with-previous}, NNAM
// (localized text), then per target with an alias QSTA 8 and its CTDA items.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNFile;
class QRNForm;
class QRNQuest;
class QXString;

class QRNQuestObjective {
 public:
  static constexpr uint32_t kFlagOrWithPrevious = 0x1;

  QRNQuestObjective() = default;
  QRNQuestObjective(const QRNQuestObjective&) = delete;
  QRNQuestObjective& operator=(const QRNQuestObjective&) = delete;

  // Reads QOBJ, FNAM and NNAM in any order from the current sub-record on and
  // stops on NNAM; false when the record ends before NNAM.
  bool Load(QRNFile* file);
  // Reads the current sub-record when it is QOBJ, FNAM or NNAM (the quest's
  // reader hands them over one at a time).
  void LoadChunk(QRNFile* file);
  void Save() const;

  uint16_t GetIndex() const { return m_index; }
  void SetIndex(uint16_t index) { m_index = index; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsOrWithPrevious() const { return (m_flags & kFlagOrWithPrevious) != 0; }
  void SetOrWithPrevious(bool on) { m_flags = on ? (m_flags | kFlagOrWithPrevious) : (m_flags & ~kFlagOrWithPrevious); }
  VLTLocalizedString& GetDisplayText() { return m_displayText; }
  const VLTLocalizedString& GetDisplayText() const { return m_displayText; }
  // The run-time state: 0 none, 1 displayed, 2 completed, 3 completed and
  // displayed, 4 failed, 5 failed and displayed. Not saved with the quest.
  uint8_t GetState() const { return m_state; }
  void SetState(uint8_t state) { m_state = state; }
  QRNQuest* GetQuest() const { return m_quest; }
  void SetQuest(QRNQuest* quest) { m_quest = quest; }
  bool IsInitialized() const { return m_initialized; }

  // Quest, flags, index and text; every target duplicated and appended.
  void CopyFrom(const QRNQuestObjective& other);
  // Index, flags, text, quest, target count or any target pair differ.
  bool IsDifferent(const QRNQuestObjective& other) const;
  // Once: the targets' aliases checked against quest and their conditions
  // initialised; a summary warning (QUESTS) follows when any target warned.
  void InitItem(QRNQuest* quest);

  // ---- targets (owned) ----
  uint32_t GetTargetCount() const { return uint32_t(m_targets.size()); }
  // True while the objective holds a target array (none before the first target and after the last is removed).
  bool HasTargetArray() const { return m_targets.capacity() != 0; }
  QRNQuestTarget* GetTarget(uint32_t index) const { return index < m_targets.size() ? m_targets[index].get() : nullptr; }
  int32_t GetTargetIndex(const QRNQuestTarget* target) const;
  // Takes the target over (null ignored); the array grows by exactly one.
  void AddTarget(QRNQuestTarget* target);
  // A new target (conditions owned by the quest) after the given one, or appended when it is last or absent.
  QRNQuestTarget* InsertTargetAfter(const QRNQuestTarget* target);
  // Swap with the neighbour; nothing at the ends.
  void MoveTargetUp(const QRNQuestTarget* target);
  void MoveTargetDown(const QRNQuestTarget* target);
  // Removes and deletes the target; nothing for one the objective does not hold.
  void RemoveTarget(const QRNQuestTarget* target);
  // Destroys every target and lets the array go.
  void ClearTargets() { std::vector<std::unique_ptr<QRNQuestTarget>>().swap(m_targets); }

  // For the quest's RemoveFormReferences: the targets' condition items that use form go (nothing for null).
  void RemoveFormReferences(QRNForm* form);
  // The check-in test of the targets' condition forms (false at the first
  // failing target), and the lines naming the forms that fail it.
  bool CheckFormsValid(QRNForm* owner, const QRNFormList* list);
  void DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, std::string& text);

 private:
  VLTLocalizedString m_displayText;
  QRNQuest* m_quest = nullptr;
  std::vector<std::unique_ptr<QRNQuestTarget>> m_targets;
  uint16_t m_index = 0;
  uint32_t m_flags = 0;
  uint8_t m_state = 0;
  bool m_initialized = false;
};

// True for the displayed states 1, 3 and 5.
inline bool IsQuestObjectiveDisplayed(const QRNQuestObjective& objective) {
  const uint8_t state = objective.GetState();
  return state == 1 || state == 3 || state == 5;
}

// -1, 0 or 1 by index (unsigned 16-bit); 0 when either is null.
inline int CompareQuestObjectiveIndex(const QRNQuestObjective* a, const QRNQuestObjective* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (a->GetIndex() < b->GetIndex()) return -1;
  return a->GetIndex() > b->GetIndex() ? 1 : 0;
}
