#pragma once
// VLTDialogueBranch (form type 115, record DLBR): the player-dialogue topics
// of one quest that start with one topic. Its quest, the dialogue category of
// its topics (0 or 1), its flags and starting topic; every sub-record is
// always written. The branch's topics are the quest's, not stored here.
// UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/Dialogue/DialogueViewBox.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class Flowchart;
class QRNTopic;
class VLTDialogueView;

class VLTDialogueBranch : public QRNForm {
 public:
  // branchFlags.
  static constexpr uint32_t kFlagTopLevel = 0x1;
  static constexpr uint32_t kFlagBlocking = 0x2;
  static constexpr uint32_t kFlagExclusive = 0x4;

  VLTDialogueBranch();
  ~VLTDialogueBranch() override;
  VLTDialogueBranch(const VLTDialogueBranch&) = delete;
  VLTDialogueBranch& operator=(const VLTDialogueBranch&) = delete;

  void InitFormData() override;
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves quest and starting topic; each that is missing (or 0) is reported.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // False when a topic of the branch is checked out by another user or refuses to be deleted.
  bool CanDelete() override;
  // Each topic of the branch takes the new state; false at the first topic another user has.
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  bool OffersNewFormOnRename() const override { return false; }

  uint32_t GetBranchFlags() const { return m_branchFlags; }
  void SetBranchFlags(uint32_t flags) { m_branchFlags = flags; }
  uint32_t GetCategory() const { return m_category; }
  void SetCategory(uint32_t category) { m_category = category; }
  QRNForm* GetQuest() const { return m_quest; }
  void SetQuest(QRNForm* quest);
  QRNForm* GetStartingTopic() const { return m_startingTopic; }
  // The branch stops using the old topic and becomes the new one's user.
  void SetStartingTopic(QRNForm* topic);

  // The quest's topics of this branch (none without a quest).
  std::vector<QRNTopic*> GetTopics() const;

  // The editor's code of the branch page, installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<VLTDialogueBranch, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- dialogue views: the branch's box in each view (a counted box) ----
  FlowchartBox* GetViewBox(const QRNForm* view) const { return DialogueViewBoxes::Find(m_viewBoxes, view); }
  // Stores, replaces (the new box retained, the old released) or, for a null box, removes the view's entry.
  void SetViewBox(QRNForm* view, FlowchartBox* box) { DialogueViewBoxes::Set(m_viewBoxes, view, box); }
  // (VLTDialogueBranchViewBox.cpp) The branch's box in view's chart, made at
  // (0, 0, 400, 200) when missing (tag: the branch; caption: the editor ID;
  // tooltip "%08X %s%s" with the holder and the last user, date and file),
  // then every topic's table made or refreshed and the box updated. The box,
  // or null without a chart or view.
  FlowchartBox* CreateViewBox(Flowchart* chart, VLTDialogueView* view);
  // Caption (" *" when altered), text colour by holder, fill by flags
  // (blocking 0xCCF0CC, top level 0x60CCF0, else 0xF0CCCC), frame.
  void UpdateViewBox(const QRNForm* view);
  // The box set round its topics' tables in view with a margin of kViewBoxMargin.
  void FitViewBox(const QRNForm* view);
  // Every topic's table (deleted from chart first when asked) and the box
  // itself forgotten for view.
  void RemoveViewBoxes(const QRNForm* view, Flowchart* chart, bool deleteBoxes);
  static constexpr float kViewBoxMargin = 25.0f;

 private:
  uint32_t m_branchFlags = kFlagTopLevel;
  QRNForm* m_quest = nullptr;
  uint32_t m_questID = 0;  // QNAM until InitItem
  QRNForm* m_startingTopic = nullptr;
  uint32_t m_startingTopicID = 0;  // SNAM until InitItem

  uint32_t m_category = 0;
  std::vector<DialogueViewBox> m_viewBoxes;  // released with the branch

  static inline DialogFunctions s_dialogFunctions;
};
