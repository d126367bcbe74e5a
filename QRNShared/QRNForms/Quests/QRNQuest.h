#pragma once
// QRNQuest (form type 77, record QUST): a quest and its stages in list order,
// each stage with its index and its log entries' texts. This is the part the
// editor shell's lists use; the record is kept as read until the quest
// class reads its own sub-records. UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNQuestAlias;
class QRNQuestObjective;

class QRNQuest : public QRNPlaceholderForm {
 public:
  struct Stage {
    int32_t m_index = 0;
    std::vector<std::string> m_logEntries;
  };


  // Appends a stage with index to the stage list; the new stage.
  Stage& AddStage(int32_t index);
  uint32_t GetStageCount() const { return static_cast<uint32_t>(m_stages.size()); }
  // The stage at position (list order), null past the end.
  const Stage* GetStageAt(uint32_t position) const;

  static constexpr uint16_t kFlagStartGameEnabled = 0x0001;
  uint16_t GetQuestFlags() const { return m_questFlags; }
  // Sets or clears bit 0 of the flags; the other bits stay.
  void SetStartGameEnabled(bool on) {
    m_questFlags = uint16_t(on ? (m_questFlags | kFlagStartGameEnabled) : (m_questFlags & ~kFlagStartGameEnabled));
  }
  void SetQuestFlags(uint16_t flags) { m_questFlags = flags; }

  // ---- objectives (owned, sorted by index) ----
  QRNQuest();
  ~QRNQuest() override;
  // Inserts objective (taken over) before the first one whose index is the
  // same or greater, and sets its quest.
  void AddObjective(QRNQuestObjective* objective);
  // Removes and deletes objective; nothing for one of another quest.
  void RemoveObjective(QRNQuestObjective* objective);
  uint32_t GetObjectiveCount() const { return uint32_t(m_objectives.size()); }
  QRNQuestObjective* GetObjectiveAt(uint32_t position) const;
  // The quest alias with that ID. The quest reads no aliases yet (its record
  // is kept as read): always null, so every target alias is unknown.
  const QRNQuestAlias* GetAliasByID(int32_t aliasID) const;

 private:
  uint16_t m_questFlags = 0;
  std::vector<std::unique_ptr<QRNQuestObjective>> m_objectives;
  std::vector<Stage> m_stages;
};
