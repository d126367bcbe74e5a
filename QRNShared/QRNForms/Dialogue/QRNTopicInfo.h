#pragma once
// QRNTopicInfo (form type 76, record INFO): one line of dialogue inside a
// topic: its conditions, flags, responses in speaking order, the topics it
// links on to, an optional shared info, fixed speaker, walk-away topic and
// custom output model. It lives in exactly one topic's info array at the
// position the topic keeps in it; on disk each info names its previous info
// (PNAM). The record is read and written sub-record by sub-record; a record
// written by the editor comes back byte for byte. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/EditorPane.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXString.h"

class DialogueExportStream;
class QRNActorBase;
class QRNTopic;
class Flowchart;
class VLTDialogueView;

// An editor panel of a topic info (a script fragment's, the attached
// scripts'): the info holds a counted reference until it is replaced or the info goes.
using TopicInfoPanel = EditorPane;

class QRNTopicInfo : public QRNForm {
 public:
  // infoFlags.
  static constexpr uint16_t kFlagGoodbye = 0x0001;
  static constexpr uint16_t kFlagRandom = 0x0002;
  static constexpr uint16_t kFlagSayOnce = 0x0004;
  static constexpr uint16_t kFlagTrigger = 0x0010;
  static constexpr uint16_t kFlagRandomEnd = 0x0020;
  static constexpr uint16_t kFlagSingleLinkTo = 0x0040;
  static constexpr uint16_t kFlagWalkAway = 0x0080;
  static constexpr uint16_t kFlagWalkAwayInvisibleInMenu = 0x0100;
  static constexpr uint16_t kFlagForceSubtitle = 0x0200;
  static constexpr uint16_t kFlagCanMoveWhileGreeting = 0x0400;
  static constexpr uint16_t kFlagNoLipFile = 0x0800;
  static constexpr uint16_t kFlagPostProcess = 0x1000;  // RequiresPostProcessing
  static constexpr uint16_t kFlagCustomOutputModel = 0x2000;
  static constexpr uint16_t kFlagSpendsFavorPoints = 0x4000;
  static constexpr uint16_t kNoIndex = 0xFFFF;  // in no topic
  // The default object of the dialogue output model.
  static constexpr uint32_t kDefaultOutputModelObject = 146;

  // Whether a sub-record of this type makes an info's temporary data voice
  // data (response data, prompt texts, lip and sound references): a temporary
  // part holding one goes with the voice data, one without with the scripts.
  static bool IsVoiceTemporaryChunk(uint32_t code);

  QRNTopicInfo();
  // Leaves its topic.
  ~QRNTopicInfo() override;
  QRNTopicInfo(const QRNTopicInfo&) = delete;
  QRNTopicInfo& operator=(const QRNTopicInfo&) = delete;

  void InitFormData() override;
  void FreeFormData() override;
  // False at once for another record type. Reads the record and has the
  // current topic place the info after the one PNAM names (a deleted info
  // stays where it is); without a current topic the info stays in none.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Builds the record through SaveData even when the info is deleted: a
  // deleted info keeps its editor ID, flags, topic and previous info.
  bool SaveForm(QRNFile* file) override;
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  bool FormTypeBelow(const QRNForm* other) const override;
  void InitItem() override;
  void GetDescription(char* buffer, uint32_t size) const override;
  void SetAltered(bool altered) override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The info lies in its owner topic's children group (type 7, labelled with the topic's form ID).
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  void ClearFileList() override;
  bool Revert() override { return false; }
  // Renaming an info never offers a new form.
  bool OffersNewFormOnRename() const override { return false; }

  // The editor's dialog code (dialog 3369), installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNTopicInfo, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // Copies this info into other when they differ and other can be checked
  // out (it is then altered); other held by another user shows who has it.
  // False for no other, no difference or a refused check-out.
  virtual bool CopyToInfo(QRNTopicInfo* other);
  // The same with the first responses alone; false when either info has none.
  virtual bool CopyFirstResponseToInfo(QRNTopicInfo* other);

  // ---- topic ----
  // The topic whose array holds the info, or null.
  QRNTopic* GetOwnerTopic() const { return m_ownerTopic; }
  QRNTopic* GetTopic() const { return m_ownerTopic; }
  void SetOwnerTopic(QRNTopic* topic) { m_ownerTopic = topic; }
  void SetTopic(QRNTopic* topic) { m_ownerTopic = topic; }
  // The topic TPIC names (raw ID until InitItem).
  const AliasFormSlot& GetRecordTopic() const { return m_recordTopic; }
  void SetRecordTopic(QRNTopic* topic);
  uint16_t GetInfoIndex() const { return m_infoIndex; }
  void SetInfoIndex(uint16_t index) { m_infoIndex = index; }
  // The dialogue category (0 to 7) of the owner topic's subtype; 8 without one.
  uint8_t GetTopicCategory() const;
  // Whether the line is said outside the dialogue menu: its topic's subtype
  // is not a menu subtype, or it is a goodbye of topic 0xC8 with a single
  // response (its shared info's when it has one). False without a topic.
  bool IsNonMenuInfo() const;

  // ---- fields ----
  uint16_t GetInfoFlags() const { return m_infoFlags; }
  void SetInfoFlags(uint16_t flags) { m_infoFlags = flags; }
  uint16_t GetResetTime() const { return m_resetTime; }
  // fraction of 24 game hours; outside 0 to 1 reports an assertion and is stored all the same.
  void SetResetTime(float fraction);
  uint8_t GetFavorLevel() const { return m_favorLevel; }
  void SetFavorLevel(uint8_t level) { m_favorLevel = level; }
  QRNTopicInfo* GetSharedInfo() const { return m_sharedInfo; }
  void SetSharedInfo(QRNTopicInfo* info) { m_sharedInfo = info; }
  // The fixed speaker, or null when any actor may say the info.
  QRNActorBase* GetSpeaker() const;
  void SetSpeaker(QRNActorBase* speaker);
  QRNForm* GetWalkAwayTopic() const { return m_walkAwayTopic.m_form; }
  void SetWalkAwayTopic(QRNForm* topic) { m_walkAwayTopic.SetForm(topic); }
  // The custom output model (sets or clears the flag with it).
  QRNForm* GetONAMForm() const { return m_customOutputModel.m_form; }
  void SetCustomOutputModel(QRNForm* model);
  void SetCustomOutputModelFlag(bool on);
  const char* GetPrompt() const { return m_prompt.GetText(); }
  void SetPrompt(const char* prompt) { m_prompt.SetText(prompt); }
  const std::vector<AliasFormSlot>& GetLinkToTopics() const { return m_linkToTopics; }
  void AddLinkToTopic(QRNTopic* topic);
  // The info's link arrows in a dialogue view, from row (the info's line in
  // its topic's table) to each link-to topic's table: a link topic whose
  // branch is not in the view brings the branch in with its boxes, a link
  // topic without a table gets one; then every arrow leaving the row takes
  // the arrow settings and is routed when routing is on. The arrows made.
  uint32_t AddLinkArrows(Flowchart* chart, int32_t row, VLTDialogueView* view);
  void ClearLinkToTopics() { m_linkToTopics.clear(); }
  // Takes the link at index out of the list (nothing past the end).
  void RemoveLinkToTopicAt(size_t index);
  // Puts topic into the list at index (at the end past it).
  void InsertLinkToTopicAt(size_t index, QRNForm* topic);
  bool HasLinkToTopic(const QRNForm* topic) const;

  // The condition list (never null). Owned by the info.
  QRNCondition* GetConditions() { return &m_conditions; }
  const QRNCondition* GetConditions() const { return &m_conditions; }
  QRNCondition& GetOrCreateConditions() { return m_conditions; }

  std::vector<QRNResponse>& GetResponses() { return m_responses; }
  const std::vector<QRNResponse>& GetResponses() const { return m_responses; }
  // Forgets the responses' idles as users and deletes the responses.
  void ClearResponses();
  // Renames the voice and LIP files of every response from this info under
  // oldTopic to newInfo under newTopic (an info moving to another topic).
  void RenameVoiceFiles(const QRNTopic* oldTopic, const QRNTopicInfo* newInfo, const QRNTopic* newTopic) const;
  // The number of a new response: the smallest of 1 to 255 that no response
  // carries; 0 (none free) when all are used.
  uint8_t GetNextResponseNumber() const;
  // Swaps the response at index with its successor (down) or predecessor;
  // false when there is none. The info is marked altered.
  bool MoveResponse(size_t index, bool down);
  // Takes the response at index out of the list, forgetting its idles' use.
  void RemoveResponse(size_t index);

  // Replaces text with "<<Shared>> " (with a shared info, whose responses
  // follow) and the responses: "[E] " before one with edits, the texts
  // joined with " | "; with firstOnly it stops after the first (the
  // separator still follows when a second exists).
  void GetResponsesText(QXString& text, bool firstOnly) const;
  // "TopicInfo %08X \"%s\" in Quest %s (%08x) Topic %s (%08x)", or
  // "TopicInfo %08X \"%s\"" when the topic has no quest: the warnings' name of the info.
  void DescribeForWarning(QXString& text) const;

  // ---- the info lists' texts ----
  // The flag letters: "E" (Random with RandomEnd) or "R" (Random), "G", "S",
  // "I", "P" (a prompt), "C" and "W" (WalkAway), "V", "F"; with pad a blank
  // stands for each absent letter; then "O(%2.2f)" with the reset time in
  // hours when there is one.
  void GetFlagsText(QXString& text, bool pad) const;
  // The text of an info list column (indexes as with the quest columns; the
  // list without them asks with index + 3): 0 quest, 1 branch, 2 topic,
  // 3 the responses, 4 form ID, 5 editor ID, 6 flags, 7 response count,
  // 8 and 9 the actor tests on subject and target, 10 and 11 the items of
  // functions 426 and 71, 12 every condition, 13 "Y" with fragments, 14 the
  // quest's priority. Written into text (size bytes, cut to fit).
  void GetListColumnText(uint32_t column, char* text, uint32_t size) const;
  // Whether the editor's script store holds fragments for an info (installed
  // at start-up with the info's dialog); none: never.
  using HasFragmentsFunction = bool (*)(const QRNTopicInfo* info);
  static void SetHasFragmentsFunction(HasFragmentsFunction function) { s_hasFragments = function; }
  // The installed test for this info; false without one.
  bool HasStoredFragments() const { return s_hasFragments != nullptr && s_hasFragments(this); }

  // The panels: the begin and end fragments' and the scripts'.
  enum Panel : uint32_t { kBeginFragmentPanel = 0, kEndFragmentPanel = 1, kScriptPanel = 2, kPanelCount = 3 };
  TopicInfoPanel* GetPanel(Panel which) const { return which < kPanelCount ? m_panels[which].Get() : nullptr; }
  // Retains panel (null empties the slot) and releases the one it replaces.
  void SetPanel(Panel which, TopicInfoPanel* panel);

  // The editor's comparison of two infos' script fragments (installed at
  // start-up with the info's dialog); none: equal.
  using FragmentCompareFunction = bool (*)(const QRNTopicInfo* first, const QRNTopicInfo* second);
  static void SetFragmentCompareFunction(FragmentCompareFunction function) { s_fragmentCompare = function; }

  // ---- who can say the info (the condition scratch reference stands for the actor) ----
  // True for the info's speaker; otherwise every test of the reference itself
  // in the quest's and the info's combined conditions must hold for actor.
  // False for no actor, no quest or no combined list.
  bool CanNPCSay(QRNActorBase* actor) const;
  // Whether an actor of actor's voice type (and sex) can say the info, into
  // *canSay; the answer is the single actor found that can say it (actor
  // itself when the voice type alone decides), null when none or several.
  QRNActorBase* EvaluateVoiceForActor(QRNActorBase* actor, bool* canSay) const;
  // The full dialogue export's rows for actor (WriteDialogueExportRows);
  // nothing for a missing argument; false when the stream fell short.
  bool WriteVoiceFileRows(QRNActorBase* actor, QRNTopic* topic, DialogueExportStream* stream);

  // The previous info PNAM names: the first before this one in the owner
  // topic that is not deleted, or is deleted with form flag 0x1; 0 without.
  uint32_t GetPreviousInfoID() const;

 private:
  static inline FragmentCompareFunction s_fragmentCompare = nullptr;
  static inline HasFragmentsFunction s_hasFragments = nullptr;
  static inline DialogFunctions s_dialogFunctions;

  AliasFormSlot m_recordTopic;
  QRNTopic* m_ownerTopic = nullptr;
  QRNTopicInfo* m_sharedInfo = nullptr;
  uint32_t m_sharedInfoID = 0;  // DNAM until InitItem
  QRNCondition m_conditions;
  uint16_t m_infoIndex = kNoIndex;
  uint8_t m_favorLevel = 0;
  uint16_t m_infoFlags = 0;
  uint16_t m_resetTime = 0;
  AliasFormSlot m_speaker;
  AliasFormSlot m_walkAwayTopic;
  VLTLocalizedString m_prompt;
  std::vector<QRNResponse> m_responses;
  std::vector<AliasFormSlot> m_linkToTopics;
  AliasFormSlot m_customOutputModel;
  EditorPaneSlot m_panels[kPanelCount];
  uint32_t m_orderMark = 0;  // OrderInfosByTopic's mark of the call that placed the info

  friend void OrderInfosByTopic(QRNFormList& list);
};
