#pragma once
// QRNTopic (form type 75, record DIAL): a dialogue topic: its display text,
// priority, category and subtype, quest and dialogue branch, and the topic
// infos that make up its lines, in dialogue order. The topic owns its infos
// and writes them right after its record, in its children group. The record
// is read and written sub-record by sub-record; a record written by the
// editor comes back byte for byte. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewBox.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

class Flowchart;
class FlowchartTable;
class QRNTopicInfo;
class VLTDialogueView;
class QRNBitArrayFile;

class QRNTopic : public QRNForm, public QRNFullName {
 public:
  static constexpr uint8_t kDefaultPriority = 50;
  static constexpr uint32_t kMaxInfoSlots = 0xFFFF;  // infos index with 16 bits; 0xFFFF is none

  QRNTopic();
  // Destroys the infos and releases the view boxes.
  ~QRNTopic() override;
  QRNTopic(const QRNTopic&) = delete;
  QRNTopic& operator=(const QRNTopic&) = delete;

  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The record, then, when file is the data handler's active file, every
  // info through the handler, so that the INFO records follow it.
  bool SaveRecord(QRNFile* file) override;
  bool SaveForm(QRNFile* file) override;
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  bool FormTypeBelow(const QRNForm* other) const override;
  void InitItem() override;
  bool HoldsChildType(uint8_t formType) const override { return formType == kFormTypeINFO; }
  bool HasAlteredChildren() const override;
  bool AddChildFormsToList(QRNFormList* list) override;
  bool CanDelete() override;
  bool CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  bool OffersNewFormOnRename() const override { return false; }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  // ---- fields ----
  uint8_t GetTopicFlags() const { return m_topicFlags; }
  void SetTopicFlags(uint8_t flags) { m_topicFlags = flags; }
  uint8_t GetCategory() const { return m_category; }
  void SetCategory(uint8_t category) { m_category = category; }
  // Index into the dialogue subtype table (0 to 96; 97 none).
  uint16_t GetSubtype() const { return m_subtype; }
  void SetSubtype(uint16_t subtype) { m_subtype = subtype; }
  // The category of the subtype's table entry; the stored category for a subtype outside the table.
  uint8_t GetSubtypeCategory() const;
  uint8_t GetPriority() const { return m_priority; }
  // Above 100 stores 255, from 1 to 100 the integer part, below 1 stores 0.
  void SetPriority(float priority);
  const char* GetText() const { return QRNFullName::GetFullName(); }
  void SetText(const char* text) { SetFullName(text); }
  // The quest (form type 77), or null.
  QRNForm* GetQuest() const { return m_quest; }
  void SetQuest(QRNForm* quest) { m_quest = quest; }
  // The dialogue branch (form type 115), or null. Setting one registers the
  // topic as the branch's user (and its starting topic when it has none).
  QRNForm* GetBranch() const { return m_branch; }
  void SetBranch(QRNForm* branch);

  // ---- infos ----
  uint32_t GetInfoCount() const { return uint32_t(m_infos.size()); }
  // The info in that slot (null for an empty slot or past the end).
  QRNTopicInfo* GetInfoAt(uint32_t index) const { return index < m_infos.size() ? m_infos[index] : nullptr; }
  QRNTopicInfo* FindInfoByID(uint32_t formID, bool fromEnd) const;
  // Every info's index is its slot.
  void RenumberInfos();
  // Removes the empty slots, keeping the order.
  void CompactInfos();
  // Compacts, clamps position to the count and inserts; does not renumber.
  void InsertInfoAt(uint32_t position, QRNTopicInfo* info);
  // Empties the info's slot; when it was found, compacts and renumbers.
  void RemoveInfo(QRNTopicInfo* info);
  // Forgets info without compacting (the info is being destroyed).
  void ForgetInfo(const QRNTopicInfo* info);
  // Places an info just read: previous 0 first, 0xFFFFFFFF after the last,
  // otherwise after the info of that ID (missing: warned, first). False for null.
  bool AddLoadedInfo(QRNTopicInfo* info, uint32_t previousInfoID);
  // Before InitItem only: an info not in the array goes first.
  void AddInfoIfMissing(QRNTopicInfo* info);
  // Appends info and makes this topic its owner; the last info and info
  // must not be checked out by another user (message and false).
  bool AddInfo(QRNTopicInfo* info);
  // A new info (altered) before position; null when the info before it is
  // checked out by another user. Topic "GOODBYE" gives it the goodbye flag.
  QRNTopicInfo* CreateInfoAt(uint32_t position);
  // Moves info onto target within the topic: down after it, up before it.
  bool MoveInfoTo(QRNTopicInfo* info, QRNTopicInfo* target);
  // Moves info of this topic to the end of target; with moveVoiceFiles its
  // voice and LIP files are renamed for the new topic. The info, the one
  // before it and target's last info must not be checked out by another user.
  bool MoveInfoToTopic(QRNTopicInfo* info, QRNTopic* target, bool moveVoiceFiles);
  // A copy of info (which must be in this topic) made in targetTopic (this
  // topic when null) before position (-1: at the end), altered, with new
  // texts rather than the original's string IDs; null when the info before
  // the position is held by another user.
  QRNTopicInfo* DuplicateInfo(QRNTopicInfo* info, QRNTopic* targetTopic, int32_t position);
  // Copies each info after itself when there is one, else at the end; the
  // copies are appended to results when given. The number of infos given.
  uint32_t DuplicateInfos(const std::vector<QRNTopicInfo*>& infos, std::vector<QRNTopicInfo*>* results);
  // Appends topic to the links of the info at index; false when the info is
  // held by another user, already links to topic, or allows one link and has it.
  bool AddInfoLinkTopic(uint32_t index, QRNTopic* topic);
  // A new info at the end that says sharedInfo's responses under copies of
  // its conditions; null when the last info is held by another user.
  QRNTopicInfo* AddSharedInfoUser(QRNTopicInfo* sharedInfo);

  // Writes "<quest editor ID>_<topic editor ID>" into buffer (size bytes),
  // cut to 26 characters in all: a quest ID of at most 10 characters keeps
  // its length and the topic ID is cut to 25 minus that length, else the
  // quest ID is cut to 10 and the topic ID to 15. Without a quest: "".
  void GetVoiceFilePrefix(char* buffer, uint32_t size) const;

  // The group test shared by topics and infos: a top group by the base
  // rule; a topic's children group (type 7) as FormTypeBelow against the
  // topic its label names; anything else false.
  static bool DialoguePrecedesGroup(const QRNForm* form, const QRNRecordHeader* groupHeader);

  // ---- dialogue views: the topic's box in each view (the view form as kept; a counted box) ----
  FlowchartBox* GetViewNode(const QRNForm* view) const;
  // Stores, replaces (the new box retained, the old released) or, for a null box, removes the view's entry.
  void SetViewNode(QRNForm* view, FlowchartBox* box);
  void RemoveViewNode(const QRNForm* view) { SetViewNode(const_cast<QRNForm*>(view), nullptr); }
  uint32_t GetViewNodeCount() const { return uint32_t(m_viewNodes.size()); }

  // ---- the topic as a chart table (QRNTopicFlowchart.cpp) ----
  // The table's rows: per info that is not deleted, in dialogue order, a bold
  // prompt row when it has a prompt, then its line ("[S] " with fragments in
  // the script store, "G" goodbye, "S" say once, "|" after either, then its
  // responses). The caption is the editor ID, the subtype name in brackets
  // and the display text in bold. Fills table (emptied first with
  // clearFirst), colours the selected info's rows, sizes it to its text
  // (showAllText: caption and every row fitted; limitWidth: only a table
  // wider than iMaximumTopicFlowchartTableWidth is narrowed, else the table
  // takes its width and height) and colours it for view. False for a null
  // chart or table.
  bool FillFlowchartTable(const QRNForm* view, Flowchart* chart, FlowchartTable* table, const QRNTopicInfo* selected,
                          bool showAllText, bool limitWidth, bool clearFirst) const;
  // The info slot whose line is the table row (rows counted as the table
  // has them, deleted infos left out): -1 for a prompt row, 0 for a row past the end.
  int32_t GetInfoIndexForRow(uint32_t row) const;
  // The text colours of the topic's table in view (and its info rows) by
  // version-control holder: the current user's colour, another user's, or 0.
  void ColorViewNode(const QRNForm* view) const;
  // The table row of the info at index (its line, after its prompt row); -1
  // for an empty or deleted slot or an index past the end.
  int32_t GetRowForInfoIndex(uint32_t index) const;

  // ---- the topic's table in a dialogue view (QRNTopicViewBox.cpp) ----
  // Refills the topic's table in view, or creates one at (0, 0, 200, 130)
  // (fill 0xDCDCDC, the view's in-anchor pattern) filled within the width
  // limit; then each info row gets the view's out-anchor pattern, with
  // drawArrows its link arrows (QRNTopicInfo::AddLinkArrows), and every arrow
  // leaving it its look: dotted (3) for the view's selected info, else solid
  // (1); the setting's segment count; red to the walk-away topic of a
  // walk-away info, else green for a single-link info, else black. Last the
  // tooltip ("%08X - " form ID, subtype name, ", in use by " holder, then the
  // last user, date and file when the stamp names a known user) and the tag
  // (the topic). The table, or null without a chart or view.
  FlowchartTable* CreateViewBox(Flowchart* chart, VLTDialogueView* view, bool drawArrows);
  // The row heights of the topic's table in view fitted to its width again
  // and the table's height set to caption and rows; false without a table
  // there or for a table whose right edge is not beyond its left.
  bool RefitViewBox(Flowchart* chart, const QRNForm* view);

 private:
  // Shows the check-out message for info and answers false when another user has it.
  static bool IsFreeToChange(const QRNTopicInfo* info);
  // Renumbers the infos from position on.
  void RenumberInfosFrom(uint32_t position);
  // Puts info (or null) into a slot, keeping the count of empty slots.
  void SetSlot(uint32_t index, QRNTopicInfo* info);

  uint8_t m_topicFlags = 0;
  uint8_t m_category = 0;
  uint16_t m_subtype = 0;
  uint32_t m_unknownSubtypeCode = 0;  // an SNAM code no subtype has, saved back as read
  uint8_t m_priority = kDefaultPriority;
  QRNForm* m_branch = nullptr;
  uint32_t m_branchID = 0;  // BNAM until InitItem
  QRNForm* m_quest = nullptr;
  uint32_t m_questID = 0;  // QNAM until InitItem
  std::vector<QRNTopicInfo*> m_infos;  // owned; null slots only while loading or moving
  uint32_t m_emptySlots = 0;           // null slots in m_infos
  uint32_t m_orderMark = 0;            // OrderInfosByTopic's mark of the call that lists the topic
  uint32_t m_orderGroup = 0;           // and the topic's group in that call

  friend void OrderInfosByTopic(QRNFormList& list);
  std::vector<DialogueViewBox> m_viewNodes;
};

// Orders a list of forms for the version-control window: the infos that
// belong to a topic leave their places and come first, each topic's infos
// together in dialogue order, the topics in the reverse order of their first
// info in the list; the infos their topics do not hold follow them, then the
// other forms in their order. An info listed twice is listed once.
void OrderInfosByTopic(QRNFormList& list);

// The data handler's topic store orders: higher priority first, then editor
// ID; editor ID alone (both ignore case).
int CompareTopicPriorities(QRNForm* const& first, QRNForm* const& second);
int CompareTopicEditorIDs(QRNForm* const& first, QRNForm* const& second);
// Sorts the data handler's topics in place by priority (byPriority) or by editor ID.
void SortTopicList(bool byPriority);
// Moves topic in the data handler's topic store to its place in priority
// order: before the first topic that CompareTopicPriorities puts after it.
// Nothing for a topic the store does not hold.
void FileTopicByPriority(QRNTopic* topic);
