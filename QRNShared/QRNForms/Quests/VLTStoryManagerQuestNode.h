#pragma once
// VLTStoryManagerQuestNode (form type 113, record SMQN): a story manager
// node that lists quests in order, each with its flags and reset hours, and
// the number of them to run. Before InitItem the quest entries are the raw
// form IDs read from the file (the quests stay null). The flag and hour maps
// are keyed by the quest's form ID. UI thread.

#include <cstdint>
#include <unordered_map>

#include "QRNShared/QRNForms/Quests/VLTStoryManagerNodeBase.h"
#include "QXCore/QXTArray.h"

class QRNQuest;

class VLTStoryManagerQuestNode : public VLTStoryManagerNodeBase {
 public:
  // Quest flag bit 0: the reset hours default to 24.0 when the file gives none.
  static constexpr uint32_t kQuestFlagDefaultHours = 0x1;
  static constexpr float kDefaultResetHours = 24.0f;

  VLTStoryManagerQuestNode();
  ~VLTStoryManagerQuestNode() override;

  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void SaveNodeData() override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  uint32_t GetChildCount() const override { return m_quests.GetSize(); }
  VLTStoryManagerTreeForm* GetChildAt(uint32_t index) const override;
  void Accept(IStoryManagerNodeVisitor& visitor) override { visitor.VisitQuestNode(this, 1); }
  // The node panel adds the quest counts and the two quest-node flags.
  void LoadNodeDialog(HWND panel) override;
  void GetNodeDialog(HWND panel) override;

  uint32_t GetQuestCount() const { return m_quests.GetSize(); }
  QRNQuest* GetQuest(uint32_t index) const { return index < m_quests.GetSize() ? m_quests[index] : nullptr; }
  // The entry's quest form ID: the quest's or, before InitItem, the raw ID read.
  uint32_t GetQuestID(uint32_t index) const;
  // Adds quest at index (-1 appends) and makes the node its user; a quest
  // already listed is not added again. The quest's index; -1 for null.
  int32_t AddQuest(QRNQuest* quest, int32_t index);
  // Takes quest out and drops the node's use of it; its former index, -1 when absent.
  int32_t RemoveQuest(QRNQuest* quest);
  // Hours (0 without an entry); Set inserts or replaces.
  float GetQuestResetHours(const QRNQuest* quest) const;
  void SetQuestResetHours(const QRNQuest* quest, float hours);
  uint32_t GetQuestFlags(const QRNQuest* quest) const;
  void SetQuestFlags(const QRNQuest* quest, uint32_t flags);
  uint32_t GetNumQuestsToRun() const { return m_numQuestsToRun; }
  void SetNumQuestsToRun(uint32_t count) { m_numQuestsToRun = count; }

 private:
  QXTArray<QRNQuest*> m_quests;
  QXTArray<uint32_t> m_questIDs;  // the raw IDs until InitItem, parallel to m_quests
  std::unordered_map<uint32_t, uint32_t> m_questFlags;
  std::unordered_map<uint32_t, float> m_questHours;
  uint32_t m_numQuestsToRun = 1;
};
