#pragma once
// QRNQuest (form type 77, record QUST): a quest: its stages with their log
// entries, its objectives with their targets (sorted by index), its
// aliases in fill order, the conditions every dialogue line of the quest
// must pass and those the story manager tests before starting it, an
// optional story-manager event that scopes it, the text globals and a few
// settings. The record is read and written sub-record by sub-record; a
// record written by the editor comes back byte for byte. UI thread.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerTreeForm.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class NiRefObject;
class QRNQuestObjective;
class QRNQuestStage;
class QRNTopic;
class QRNTopicInfo;
class VLTLocAlias;
class VLTRefAlias;
class VLTScene;

class QRNQuest : public VLTStoryManagerTreeForm, public QRNFullName {
 public:
  // questFlags.
  static constexpr uint16_t kFlagStartGameEnabled = 0x0001;  // StartsEnabled
  static constexpr uint16_t kFlagAllowRepeatedStages = 0x0008;
  static constexpr uint16_t kFlagEnabledAtInit = 0x0010;
  static constexpr uint16_t kFlagRunOnce = 0x0100;
  static constexpr uint16_t kFlagExcludeFromDialogueExport = 0x0200;
  static constexpr uint16_t kFlagWarnOnAliasFillFailure = 0x0400;
  static constexpr uint16_t kFlagSharedFindConditions = 0x1000;
  static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;

  QRNQuest();
  ~QRNQuest() override;

  void InitFormData() override;
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // The quest can be deleted or restored when its dialogue branches, topics,
  // scenes and dialogue views are free of other users' check-outs (and the
  // branches and topics allow it themselves).
  bool CanDelete() override;
  // Those forms follow the quest into the new state (deleted or restored),
  // each checked out and changed once; false at the first that cannot be.
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  // The check-in test of the forms the quest names (stage items, objective
  // targets, text globals, aliases, both condition lists, the fragment
  // script), and the lines naming those that fail it.
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The Object Window's folder path: the quest's filter ("" without one).
  void GetModelPath(QXString& path) const override;
  // The stages tab's export: after asking, every stage item's line ("%d\t"
  // stage index, "%s\t" log text, " " and the text of each condition, CR LF)
  // into "questStageExport_<editor ID>.txt" in the working folder. False when
  // cancelled or the file cannot be written; true when the user keeps an
  // existing file.
  bool ExportStagesToFile(HWND owner) const;
  // True when a stage item of any stage has a fragment.
  bool HasStageFragments() const;
  // Empties the snapshot and fills it from the stages: per stage index with
  // a fragment, each item position with its fragment.
  static void BuildFragmentSnapshot(const std::vector<std::unique_ptr<QRNQuestStage>>& stages,
                                    std::unordered_map<uint16_t, std::map<uint32_t, NiRefObject*>>& snapshot);
  // Set by the quest window once it has touched the quest's scripts; a copy
  // compares its scripts only then. Not copied, not saved.
  bool IsWindowTouched() const { return m_windowTouched; }
  void SetWindowTouched(bool touched) { m_windowTouched = touched; }
  // Set by the quest window when the fragment script map held an entry for
  // the quest as the window opened (or after its OK); not copied, not saved.
  bool HadFragmentEntry() const { return m_hadFragmentEntry; }
  void SetHadFragmentEntry(bool had) { m_hadFragmentEntry = had; }
  // The snapshot of the quest's own stages.
  void BuildFragmentSnapshot(std::unordered_map<uint16_t, std::map<uint32_t, NiRefObject*>>& snapshot) const {
    BuildFragmentSnapshot(m_stages, snapshot);
  }
  // The quest window's attached-scripts pane and stage-fragment pane: the
  // editor makes them on first use; the quest holds them counted and
  // releases them when it goes. Not copied, not compared.
  NiRefObject* GetScriptPanel() const { return m_scriptPanel; }
  void SetScriptPanel(NiRefObject* panel) { m_scriptPanel = panel; }
  NiRefObject* GetStageFragmentPanel() const { return m_stageFragmentPanel; }
  void SetStageFragmentPanel(NiRefObject* panel) { m_stageFragmentPanel = panel; }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  // The quest window (the editor installs its code at start-up).
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }
  using DialogFunctions = QRNTFormDialogFunctions<QRNQuest, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  static const DialogFunctions& GetDialogFunctions() { return s_dialogFunctions; }
  // The form list's columns "EditorID", "FormID" and "Priority", and the priority's text ("%d").
  void SetupListViewColumns(HWND listView) override;
  void GetListViewItemText(NMLVDISPINFOA* displayInfo) override;
  // The story manager tests a quest's node with its dialogue conditions.
  QRNCondition* GetConditions() override { return &m_dialogueConditions; }

  uint16_t GetQuestFlags() const { return m_questFlags; }
  void SetQuestFlags(uint16_t flags) { m_questFlags = flags; }
  // Sets or clears bit 0 of the flags; the other bits stay.
  void SetStartGameEnabled(bool on) {
    m_questFlags = uint16_t(on ? (m_questFlags | kFlagStartGameEnabled) : (m_questFlags & ~kFlagStartGameEnabled));
  }
  uint8_t GetPriority() const { return m_priority; }
  void SetPriority(uint8_t priority) { m_priority = priority; }
  uint8_t GetQuestType() const { return m_questType; }
  void SetQuestType(uint8_t type) { m_questType = type; }
  float GetDataFloat() const { return m_dataFloat; }
  // The four-character code of the scoping story event; kNoEvent for none.
  uint32_t GetScopeEvent() const { return m_scopeEvent; }
  void SetScopeEvent(uint32_t event) { m_scopeEvent = event; }
  const std::string& GetObjectWindowFilter() const { return m_objectWindowFilter; }
  void SetObjectWindowFilter(const std::string& filter) { m_objectWindowFilter = filter; }
  uint32_t GetNextAliasID() const { return m_nextAliasID; }
  QRNCondition& GetDialogueConditions() { return m_dialogueConditions; }
  QRNCondition& GetStoryManagerConditions() { return m_storyManagerConditions; }
  // Drops every alias.
  void ClearAliases();
  // Copies of the other list's items in place of the list's own; null empties it.
  void SetDialogueConditions(const QRNCondition* conditions);
  void SetStoryManagerConditions(const QRNCondition* conditions);
  // A new list (the caller's): the dialogue conditions, the last of them no
  // longer joined by "or", then the topic info's conditions in order.
  std::unique_ptr<QRNCondition> BuildCombinedConditions(const QRNTopicInfo* info) const;
  // The text globals: the files' form IDs until InitItem, the globals after.
  uint32_t GetTextGlobalCount() const { return uint32_t(m_textGlobals.size()); }
  uint32_t GetTextGlobalID(uint32_t index) const;
  // The global at index; null past the end or while only its ID is known.
  QRNForm* GetTextGlobalAt(uint32_t index) const;
  // Appends a global (form type 9) and makes the quest its user; false for
  // any other form and for one the quest already holds.
  bool AddTextGlobal(QRNForm* global);
  // Takes the global out and drops the quest's use of it; false when not held.
  bool RemoveTextGlobal(QRNForm* global);

  // ---- dialogue: the quest's topics by category and branch (rebuilt as topics and branches initialise) ----
  // Categories 2 to 7: that category's list (never null); 0 and 1: the
  // branch's list, null when the branch has none or is not registered.
  const std::vector<QRNTopic*>* GetTopicList(uint8_t category, const QRNForm* branch) const;
  // Files topic in the list of its subtype's category and branch and makes
  // this quest its quest; a player or favor topic without a branch joins the
  // category's first branch (a new one when there is none) and is reported.
  void AddTopic(QRNTopic* topic);
  // Takes topic out of its list; a branch whose list empties keeps its entry without a list.
  void RemoveTopic(QRNTopic* topic);
  // Registers branch (without a list) for category 0 or 1 and records it as a user of the quest.
  void AddBranch(uint8_t category, QRNForm* branch);
  // Forgets branch and its list; false for a null or unregistered branch.
  bool RemoveBranch(uint8_t category, QRNForm* branch);
  // True when a topic of any list has subtype (and branch, when one is given).
  bool HasTopicOfSubtype(uint16_t subtype, const QRNForm* branch) const;
  // Every topic of the branch lists and the category lists, each once, in that order.
  std::vector<QRNTopic*> GetAllTopics() const;
  // A test of one topic (the dialogue page's speaker filter).
  class ITopicFilterFunctor {
   public:
    virtual ~ITopicFilterFunctor() = default;
    virtual bool operator()(const QRNTopic* topic) const = 0;
  };
  // The dialogue page's branch rows: a null row is appended when rows holds
  // none, then every branch that keys the topic map of category (0 or 1), in
  // registration order, except deleted ones and, with topLevelOnly, those
  // without TopLevel; with a filter, only branches of which one topic passes it.
  void ListDialogueBranches(std::vector<QRNForm*>& rows, uint8_t category, bool topLevelOnly,
                            const ITopicFilterFunctor* filter) const;

  // ---- scenes (registration order; not owned) ----
  // Makes this quest the scene's, records the quest as the scene's user and lists the scene.
  void AddScene(VLTScene* scene);
  // Undoes AddScene (the scene's first entry); nothing for a scene not listed.
  void RemoveScene(VLTScene* scene);
  VLTScene* GetFirstScene() const { return m_scenes.empty() ? nullptr : m_scenes.front(); }
  uint32_t GetSceneCount() const { return uint32_t(m_scenes.size()); }
  VLTScene* GetSceneAt(uint32_t position) const { return position < m_scenes.size() ? m_scenes[position] : nullptr; }
  // Appends one row per scene to the list view (item data the scene, texts asked for).
  void AddScenesToList(HWND listView) const;

  // ---- stages (file order; owned) ----
  // Appends a stage with index (owned by the quest).
  QRNQuestStage* AddStage(uint16_t index);
  uint32_t GetStageCount() const { return static_cast<uint32_t>(m_stages.size()); }
  // The stage at position (list order), null past the end.
  QRNQuestStage* GetStageAt(uint32_t position) const;
  bool FindStage(uint16_t index) const;
  // Stable sort by index (equal indices keep their order).
  void SortStages();
  void RemoveStage(const QRNQuestStage* stage);
  void ClearStages();

  // ---- objectives (owned, sorted by index) ----
  // Inserts objective (taken over) before the first one whose index is the
  // same or greater, and sets its quest.
  void AddObjective(QRNQuestObjective* objective);
  // Removes and deletes objective; nothing for one of another quest.
  void RemoveObjective(QRNQuestObjective* objective);
  uint32_t GetObjectiveCount() const { return uint32_t(m_objectives.size()); }
  QRNQuestObjective* GetObjectiveAt(uint32_t position) const;
  // The first objective with that index, or null.
  QRNQuestObjective* GetObjectiveByIndex(uint16_t index) const;
  void ClearObjectives();
  // Every objective completed (state 3 when it was displayed: 1, 3 or 5; else 2)
  // or failed (5 when displayed, else 4).
  void CompleteAllObjectives();
  void FailAllObjectives();

  // ---- aliases (fill order; owned) ----
  uint32_t GetAliasCount() const { return uint32_t(m_aliases.size()); }
  VLTBaseAlias* GetAliasAt(uint32_t position) const;
  // Appends an alias (taken over) and records the quest as its owner.
  void AddAlias(VLTBaseAlias* alias);
  // The first alias with that ID, or null; the kind lookups answer null for an alias of the other kind.
  VLTBaseAlias* GetAliasByID(int32_t aliasID) const;
  VLTRefAlias* GetRefAliasByID(int32_t aliasID) const;
  VLTLocAlias* GetLocAliasByID(int32_t aliasID) const;
  VLTBaseAlias* GetAliasByName(const char* name) const;
  // Whether the alias array holds that alias.
  bool HasAlias(const VLTBaseAlias* alias) const;
  // The filter of the alias pickers: accepts an alias or not.
  class IAliasFilterFunctor {
   public:
    virtual ~IAliasFilterFunctor() = default;
    virtual bool operator()(const VLTBaseAlias* alias) const = 0;
  };
  // The aliases with a name that the filter accepts (all named ones without a filter), in fill order.
  std::vector<const VLTBaseAlias*> CollectNamedAliases(const IAliasFilterFunctor* filter) const;
  // The Object Window's alias column: the names joined by ", " (a nameless
  // alias adds an empty name), "-NONE-" without aliases.
  void GetAliasNamesText(std::string& text) const;
  // True when either dialogue branch reaches the other (a branch reaches
  // itself, and every branch its topics' infos link to, transitively); each
  // branch is walked once per direction, so cycles end.
  bool AreBranchesLinked(const QRNForm* first, const QRNForm* second) const;
  // The topic picker's filter, in its picker's order: top-level branches
  // only, same category only, the dialogue view topics are added to (may be
  // null), the topic info being edited (may be null), the picker (list 1018)
  // and its mode (1456, 40639 or 40808).
  struct TopicPickerFilter {
    uint8_t m_topLevelOnly = 0;
    uint8_t m_sameCategory = 0;
    QRNForm* m_view = nullptr;
    const QRNTopicInfo* m_info = nullptr;
    HWND m_picker = nullptr;
    uint32_t m_mode = 0;
  };
  static constexpr uint32_t kPickLinkTopic = 1456;
  static constexpr uint32_t kPickInfoTopic = 40639;
  static constexpr uint32_t kPickViewTopic = 40808;
  // Appends topic to the picker's list unless the filter rejects it (without
  // an edited info, the tests on it reject nothing). Always true: go on.
  static bool FilterPickerTopic(const TopicPickerFilter& filter, QRNTopic* topic);
  // Whether the filter keeps topic (FilterPickerTopic's test).
  static bool PickerKeepsTopic(const TopicPickerFilter& filter, const QRNTopic* topic);
  // Every dialogue view of the quest loses its boxes: each topic's and each
  // dialogue branch's box for that view goes.
  static void ClearDialogueViewBoxes(const QRNQuest* quest);
  // The boxes of the quest's branches and their topics, then of the topics
  // of the other categories, go from the view.
  void RemoveFromDialogueView(QRNForm* view) const;
  // ForcedByOtherAlias on exactly the aliases another alias forces into.
  void UpdateForcedIntoFlags();
  // SharedFindConditions when two find-matching reference aliases have equal condition lists.
  void UpdateSharedConditionsFlag();
  // Each alias's dependencies (a location alias, an alias to create at, a
  // reference alias, a condition's alias) must be filled before it and
  // not created; the offenders are reported (QUESTS).
  void ValidateAliasDependencies();
  // Appends to the list view one row (item data the alias, texts asked for)
  // per reference alias whose ID is not among usedIDs.
  void ListUnusedRefAliases(HWND listView, const std::vector<int32_t>& usedIDs) const;

  // The cell texts of the "Alias Use List" (item an alias of a quest): 0 the
  // quest's editor ID, 1 "Ref" or "Loc", 2 the name, 3 "Y" when the alias
  // reserves its target else "N", 4 the fill text; "" for any other column.
  static void GetAliasUseListText(char* buffer, uint32_t size, void* item, int column);

  // ---- the alias page's edits ----
  // The next alias ID, counted on at once (an alias that is then discarded keeps it used).
  int32_t TakeNextAliasID() { return int32_t(m_nextAliasID++); }
  // Swaps the alias at position with the one before (or after) it; false at
  // the first (or last) position or past the end.
  bool MoveAlias(uint32_t position, bool towardsEnd);
  // Puts a copy of the alias at position directly after it: the next alias
  // ID, owned by this quest, named by the first "%s%03i" (the name or
  // "UNNAMED", a counter from 0) no alias has. The copy; null past the end.
  VLTBaseAlias* DuplicateAliasAt(uint32_t position);
  // Removes and destroys the alias at position (nothing past the end).
  void DeleteAliasAt(uint32_t position);
  // The first of the quest's scenes that lists the alias ID among its actors; null for none.
  VLTScene* FindSceneUsingAlias(int32_t aliasID) const;

  // ---- the checks after loading (the data handler's validation) ----
  // Every quest with a story event that no node under the story manager's
  // root holds is reported (QUESTS).
  static void ReportQuestsMissingFromStoryManager();
  // Every reference alias that may be voiced by an actor of several voice
  // types in the quest's dialogue is reported on the warning channel.
  static void ReportUnsafeAliases();
  // Whether this reference alias of the quest is unsafe (see above).
  bool IsUnsafeAlias(const VLTRefAlias* alias) const;

 private:
  // The dialogue branches, topics, scenes and dialogue views of the quest, each once, in that order.
  std::vector<QRNForm*> CollectDialogueForms() const;
  void ReportAliasDependencyError(const VLTBaseAlias* alias, int32_t dependency);

  static inline DialogFunctions s_dialogFunctions;
  std::vector<VLTScene*> m_scenes;
  std::vector<std::unique_ptr<VLTBaseAlias>> m_aliases;
  uint32_t m_nextAliasID = 0;
  std::string m_objectWindowFilter;
  float m_dataFloat = 0.0f;
  uint16_t m_questFlags = kFlagStartGameEnabled;
  uint8_t m_priority = 0;
  uint8_t m_questType = 0;
  uint32_t m_scopeEvent = kNoEvent;
  bool m_windowTouched = false;
  bool m_hadFragmentEntry = true;
  NiPointer<NiRefObject> m_scriptPanel;
  NiPointer<NiRefObject> m_stageFragmentPanel;
  std::vector<std::unique_ptr<QRNQuestStage>> m_stages;
  std::vector<std::unique_ptr<QRNQuestObjective>> m_objectives;
  QRNCondition m_dialogueConditions;
  QRNCondition m_storyManagerConditions;
  std::vector<AliasFormSlot> m_textGlobals;
  // Categories 0 and 1: each branch (in registration order) with its topics, or none yet.
  struct BranchTopics {
    QRNForm* m_branch;
    std::unique_ptr<std::vector<QRNTopic*>> m_topics;
  };
  std::vector<BranchTopics> m_branchTopics[2];
  std::vector<QRNTopic*> m_categoryTopics[6];  // categories 2 to 7
};

// The scene a form's conditions belong to: a scene itself, a quest's first
// scene, a topic's quest's, a topic info's topic's; a dialog's working copy
// stands for the real form of its ID. Null for anything else.
VLTScene* GetSceneForForm(const QRNForm* form);

// Alias filters: accept an alias of their kind that the inner filter (when given) accepts.
class RefAliasOnly : public QRNQuest::IAliasFilterFunctor {
 public:
  explicit RefAliasOnly(const QRNQuest::IAliasFilterFunctor* inner = nullptr) : m_inner(inner) {}
  bool operator()(const VLTBaseAlias* alias) const override;

 private:
  const QRNQuest::IAliasFilterFunctor* m_inner;
};

class LocAliasOnly : public QRNQuest::IAliasFilterFunctor {
 public:
  explicit LocAliasOnly(const QRNQuest::IAliasFilterFunctor* inner = nullptr) : m_inner(inner) {}
  bool operator()(const VLTBaseAlias* alias) const override;

 private:
  const QRNQuest::IAliasFilterFunctor* m_inner;
};

// Whether quest is node or found below it, through every node's children
// (each node is walked once).
bool TreeContainsQuest(const VLTStoryManagerTreeForm* node, const QRNQuest* quest);

// Resolves a slot still holding its raw file ID to a quest (owner becomes its
// user), warning (MASTERFILE) with missingFormat (ID, owner's editor ID and
// form ID) when the ID names none; the stored ID is cleared. False only when
// the ID was set and gave no quest.
bool ResolveQuestReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat);
