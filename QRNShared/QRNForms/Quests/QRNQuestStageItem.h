#pragma once
// QRNQuestStageItem: one log entry of a quest stage: the journal text, the
// conditions under which this entry applies, whether reaching it completes
// or fails the quest, and the quest to start next. Owned by its stage; the
// conditions' owner is the quest. UI thread only.
//
// Record (inside QUST, after the stage's INDX): QSDT 1 {flags}, CTDA items,
// CNAM log text (not when empty), NAM0 4 {next quest form ID} when set.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNFile;
class QRNForm;
class QRNQuest;

class QRNQuestStageItem {
 public:
  static constexpr uint8_t kFlagCompleteQuest = 0x01;
  static constexpr uint8_t kFlagFailQuest = 0x02;

  QRNQuestStageItem() = default;
  QRNQuestStageItem(const QRNQuestStageItem&) = delete;
  QRNQuestStageItem& operator=(const QRNQuestStageItem&) = delete;

  // At a QSDT (its flags) or an old script sub-record (read past): moves on
  // and reads a directly following NAM0. The file is left on the first
  // sub-record not consumed; false at the end of the record.
  bool Load(QRNFile* file);
  // The current NAM0 as the next quest's form ID.
  void LoadNextQuest(QRNFile* file);
  void LoadLogText(QRNFile* file) { m_logText.Load(file); }
  void Save() const;
  // The conditions resolve with the quest; the next quest must be a quest
  // ("Unable to find next quest (%08X) on quest stage.", MASTERFILE).
  void InitItem(QRNQuest* quest);
  void CopyFrom(const QRNQuestStageItem& other, QRNQuest* quest);
  bool IsDifferent(const QRNQuestStageItem& other) const;

  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  VLTLocalizedStringDL& GetLogText() { return m_logText; }
  const VLTLocalizedStringDL& GetLogText() const { return m_logText; }
  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }
  // The next quest: the file's form ID until InitItem, then the quest.
  QRNForm* GetNextQuest() const { return m_nextQuest; }
  uint32_t GetNextQuestID() const;
  // The item's script fragment, made and used by the editor (null until it
  // makes one); counted, never copied or compared.
  NiRefObject* GetFragment() const { return m_fragment; }
  void SetFragment(NiRefObject* fragment) { m_fragment = fragment; }
  void SetNextQuest(QRNForm* quest) {
    m_nextQuest = quest;
    m_nextQuestID = 0;
  }

 private:
  QRNCondition m_conditions;
  QRNForm* m_nextQuest = nullptr;
  uint32_t m_nextQuestID = 0;
  VLTLocalizedStringDL m_logText;
  uint8_t m_flags = 0;
  NiPointer<NiRefObject> m_fragment;
};
