#pragma once
// VLTDialogueView (form type 117, record DLVW): a named chart of a quest's
// dialogue: the branches and the free-standing topics it shows, a dialogue
// category and the show-all-text flag. The chart's layout lives in a view
// file of its own; the record holds only these references.
//
// Record: EDID; QNAM quest (only with one); BNAM per branch; TNAM per topic;
// ENAM category; DNAM 1 byte (bit 0: show every info's full text). Any order
// is read, unknown sub-records are skipped, repeated BNAM and TNAM kept.
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/QRNFormIDListView.h"

class Flowchart;
class FormIDRemapTable;

class VLTDialogueView : public QRNFormIDListView {
 public:
  static constexpr uint8_t kShowAllText = 0x1;

  VLTDialogueView();
  ~VLTDialogueView() override;
  VLTDialogueView(const VLTDialogueView&) = delete;
  VLTDialogueView& operator=(const VLTDialogueView&) = delete;

  void InitFormData() override;
  void FreeFormData() override;
  // False for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Quest, branches and topics; each missing one is reported (QUESTS) and dropped.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  // The quest is not compared; a view changed in its chart is always different.
  bool IsDifferentForm(QRNForm* other) override;
  // A deleted branch leaves the view; topics and the quest stay.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // A deleted view's file (in the resolved local folder) goes when the
  // deletion is saved, so an unsaved deletion keeps the layout.
  bool PreSaveProcess() override;
  // At check-in (with the old-to-new ID map) the view file is renumbered.
  void ReleaseScripts(const FormIDRemapTable* remap) override;

  // ---- the view file: "%08X.xml" (form ID) in the resolved local folder, read-only between writes ----
  std::string GetViewFilePath() const;
  // The chart saved into the view file when editing ends (not for a deleted
  // view or without a chart); false when it was not written.
  bool WriteViewFile(Flowchart* chart);
  // Check-in: the file of the old ID that became this view's is copied onto
  // this view's file (the old one deleted only after a good copy), and the
  // tooltips' form IDs in it follow the map; then the Perforce update.
  void RenameViewFile(const FormIDRemapTable& remap);
  // The renumbering of a view file's text: every tooltip's leading form ID
  // the map changes is rewritten, and the text ends after "</Diagram>".
  // False when nothing changed (the text is left as it was).
  static bool RenumberViewText(std::string& text, const FormIDRemapTable& remap);
  // The view file into the depot: with a chart the chart is what is sent.
  // False without Perforce, or when the file could not be added or submitted
  // (the user is told).
  bool UpdateInPerforce(Flowchart* chart);

  // Appended unless present; the view becomes the form's user.
  void AddBranch(QRNForm* branch);
  void AddTopic(QRNForm* topic);
  // The branch's former index, -1 when absent.
  int32_t RemoveBranch(QRNForm* branch);
  bool HasBranch(const QRNForm* branch) const;
  const std::vector<QRNForm*>& GetBranches() const { return m_branches; }
  const std::vector<QRNForm*>& GetTopics() const { return m_topics; }
  QRNForm* GetQuest() const { return m_quest; }
  void SetQuest(QRNForm* quest);
  uint32_t GetCategory() const { return m_category; }
  void SetCategory(uint32_t category) { m_category = category; }
  uint8_t GetShowAllText() const { return m_showAllText; }
  void SetShowAllText(uint8_t value) { m_showAllText = value; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // ---- while the view is edited in its chart (never saved) ----
  // The anchor patterns of the view's tables: incoming on the left middle, outgoing on the right.
  static constexpr const char* kInAnchorPattern = "TableInPattern";
  static constexpr const char* kOutAnchorPattern = "TableOutPattern";
  // The info selected in the chart, or null.
  QRNForm* GetSelectedInfo() const { return m_selectedInfo; }
  void SetSelectedInfo(QRNForm* info) { m_selectedInfo = info; }

 private:
  void SetUsedList(std::vector<QRNForm*>& list, const std::vector<QRNForm*>& forms);
  // The raw ID mapped to the load order and looked up; null (reported) when it names no fitting form.
  QRNForm* Resolve(uint32_t rawID, uint8_t formType, const char* kind);

  std::vector<QRNForm*> m_branches;
  std::vector<QRNForm*> m_topics;
  std::vector<uint32_t> m_branchIDs;  // BNAM until InitItem
  std::vector<uint32_t> m_topicIDs;   // TNAM until InitItem
  QRNForm* m_quest = nullptr;
  uint32_t m_questID = 0;  // QNAM until InitItem
  uint32_t m_category = 0;
  uint8_t m_showAllText = 0;
  bool m_modified = false;  // changed in the chart; never saved
  QRNForm* m_selectedInfo = nullptr;
};
