#pragma once
// VLTScene (form type 122, record SCEN): a scripted sequence a quest plays
// with some of its aliases as actors: phases in order, actors (alias IDs
// with their flags and behaviours) and actions that each run for one actor
// from a start phase to an end phase. Every scene belongs to one quest; a
// scene whose quest is missing after loading loses its phases, actors and
// actions. The record is read and written sub-record by sub-record; a record
// written by the editor comes back byte for byte. UI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/EditorPane.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

class QRNQuest;
class QRNTopic;
class VLTBaseAlias;

class VLTScene : public QRNForm {
 public:
  // flags.
  static constexpr uint32_t kFlagBeginOnQuestStart = 0x01;
  static constexpr uint32_t kFlagStopOnQuestEnd = 0x02;
  static constexpr uint32_t kFlagShowAllText = 0x04;
  static constexpr uint32_t kFlagRepeatConditionsWhileTrue = 0x08;
  static constexpr uint32_t kFlagInterruptible = 0x10;
  // Actor flags.
  static constexpr uint32_t kActorNoPlayerActivation = 0;  // bit numbers
  static constexpr uint32_t kActorOptional = 1;
  // The four behaviours, two bits each (1 pause, 2 end, 0 normal), and "no default" (3).
  enum Behavior : uint32_t { kDeath = 0, kCombat = 1, kDialogue = 2, kObserveCombat = 3, kBehaviorCount = 4 };
  static constexpr uint32_t kNoDefaultBehavior = 3;
  static constexpr uint32_t kNewActorBehaviors = 0x1A;  // DEATH end, COMBAT end, DIALOGUE pause

  VLTScene();
  ~VLTScene() override;
  VLTScene(const VLTScene&) = delete;
  VLTScene& operator=(const VLTScene&) = delete;

  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  // Asks every action in turn; the first refusal refuses.
  bool CanDelete() override;
  // Deletes or restores the dialogue actions' topics with the scene.
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // Becomes a copy of another scene. Unless this scene is a working copy,
  // the topics of the dialogue actions it loses (and the copy does not keep) are deleted.
  void CopyForm(QRNForm* source) override;
  // Components, flags, phases, actions and actors by position, the next
  // index and defaults; with one form ID also the fragments and scripts
  // (the editor's comparison) and the conditions.
  bool IsDifferentForm(QRNForm* other) override;
  bool CheckFormReferences(const QRNFormList* list) override;

  // The editor's comparison of two scenes' fragments and attached scripts
  // (equal: true) and its check-in test of a scene's fragment script
  // (passes: true), installed at start-up; none: equal, passes.
  using FragmentCompareFunction = bool (*)(const VLTScene* first, const VLTScene* second);
  using ScriptSourceCheckFunction = bool (*)(const VLTScene* scene, const QRNFormList* list);
  static void SetFragmentFunctions(FragmentCompareFunction compare, ScriptSourceCheckFunction check) {
    s_fragmentCompare = compare;
    s_scriptSourceCheck = check;
  }

  // ---- the quest ----
  QRNQuest* GetParentQuest() const { return m_parentQuest; }
  void SetParentQuest(QRNQuest* quest) { m_parentQuest = quest; }
  uint32_t GetSceneFlags() const { return m_flags; }
  void SetSceneFlags(uint32_t flags) { m_flags = flags; }
  void SetSceneFlag(uint32_t mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
  QRNCondition& GetConditions() { return m_conditions; }
  uint32_t GetDefaultBehavior(uint32_t behavior) const {
    return behavior < kBehaviorCount ? m_defaultBehaviors[behavior] : kNoDefaultBehavior;
  }
  void SetDefaultBehavior(uint32_t behavior, uint32_t value) {
    if (behavior < kBehaviorCount) m_defaultBehaviors[behavior] = value;
  }

  // ---- actors ----
  uint32_t GetActorCount() const { return uint32_t(m_actorAliases.size()); }
  int32_t GetActorAt(uint32_t position) const { return position < m_actorAliases.size() ? m_actorAliases[position] : -1; }
  uint32_t GetActorFlagsAt(uint32_t position) const { return position < m_actorFlags.size() ? m_actorFlags[position] : 0; }
  uint32_t GetActorBehaviorsAt(uint32_t position) const {
    return position < m_actorBehaviors.size() ? m_actorBehaviors[position] : 0;
  }
  // Nothing for -1 or an actor already there; a new actor starts with the
  // 0x1A behaviours and takes each default that is set.
  void AddActor(int32_t aliasID);
  void RemoveActor(int32_t aliasID);
  // 1 pause, 2 end, 0 normal (and for an alias that is no actor).
  uint32_t GetActorBehavior(int32_t aliasID, uint32_t behavior) const;
  void SetActorBehavior(int32_t aliasID, uint32_t behavior, uint32_t value);
  bool GetActorFlag(int32_t aliasID, uint32_t bit) const;
  void SetActorFlag(int32_t aliasID, uint32_t bit, bool on);
  // The actor whose quest alias is alias, or -1.
  int32_t GetActorIDForAlias(const VLTBaseAlias* alias) const;

  // ---- phases (owned; a phase's position is its number) ----
  uint32_t GetPhaseCount() const { return uint32_t(m_phases.size()); }
  VLTScenePhase* GetPhaseAt(uint32_t position) const { return position < m_phases.size() ? m_phases[position].get() : nullptr; }
  // Takes phase over at position (-1: the end) and moves the actions' phase
  // numbers at or after it on by one; a phase already there stays and its
  // position is the answer (-1 for null).
  int32_t InsertPhase(VLTScenePhase* phase, int32_t position);
  // Gives the phase back to the caller (null when it is not this scene's).
  std::unique_ptr<VLTScenePhase> RemovePhase(const VLTScenePhase* phase);
  VLTScenePhase* FindPhase(const VLTScenePhase* phase) const;

  // ---- actions (owned, in the order added) ----
  uint32_t GetActionCount() const { return uint32_t(m_actions.size()); }
  VLTSceneAction* GetActionAt(uint32_t position) const {
    return position < m_actions.size() ? m_actions[position].get() : nullptr;
  }
  // Takes action over (nothing for one already held); one without an index
  // takes the next one when the scene can be checked out (the scene is then altered).
  void AddAction(VLTSceneAction* action);
  std::unique_ptr<VLTSceneAction> RemoveAction(const VLTSceneAction* action);
  VLTSceneAction* FindAction(const VLTSceneAction* action) const;
  // The next action index (the first is 1).
  uint32_t NextActionIndex() { return ++m_nextActionIndex; }
  uint32_t GetNextActionIndex() const { return m_nextActionIndex; }
  // The first dialogue action on topic, and its actor's quest alias.
  VLTSceneAction* GetDialogueActionForTopic(const QRNTopic* topic) const;
  VLTBaseAlias* GetSpeakerAliasForTopic(const QRNTopic* topic) const;

  // Two actions of one kind and actor whose phase ranges share a phase
  // overlap. Without report the first pair answers; with it every pair is reported.
  bool HasOverlappingActions(bool report) const;
  // False when an action of the kind and actor runs in phase.
  bool IsPhaseFreeForActor(uint32_t kind, int32_t aliasID, uint32_t phase) const;

  // The begin and end fragments' panes and the script list, made by the editor.
  enum Pane : uint32_t { kBeginFragmentPane = 0, kEndFragmentPane = 1, kScriptListPane = 2, kPaneCount = 3 };
  EditorPaneSlot& GetPane(Pane which) { return m_panes[which < kPaneCount ? uint32_t(which) : 0u]; }

 private:
  // The actor's position, or -1.
  int32_t FindActor(int32_t aliasID) const;
  void RemoveActorAt(uint32_t position);
  // Destroys the phases and actions and forgets the actors.
  void ClearSceneData();
  // Reads the action the current ANAM opens (and the ones after a discarded one).
  void LoadActions(QRNFile* file);

  static inline FragmentCompareFunction s_fragmentCompare = nullptr;
  static inline ScriptSourceCheckFunction s_scriptSourceCheck = nullptr;

  std::vector<std::unique_ptr<VLTScenePhase>> m_phases;
  std::vector<int32_t> m_actorAliases;  // the three actor arrays always have one length
  std::vector<uint32_t> m_actorFlags;
  std::vector<uint32_t> m_actorBehaviors;
  std::vector<std::unique_ptr<VLTSceneAction>> m_actions;
  QRNQuest* m_parentQuest = nullptr;
  uint32_t m_parentQuestID = 0;  // PNAM until InitItem
  uint32_t m_flags = 0;
  QRNCondition m_conditions;
  uint32_t m_defaultBehaviors[kBehaviorCount] = {kNoDefaultBehavior, kNoDefaultBehavior, kNoDefaultBehavior,
                                                 kNoDefaultBehavior};
  uint32_t m_nextActionIndex = 0;
  EditorPaneSlot m_panes[kPaneCount];
};

// Reports every loaded scene whose actions overlap (after loading).
void ReportAllSceneOverlaps();
