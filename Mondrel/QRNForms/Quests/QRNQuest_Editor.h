#pragma once
// The quest window (dialog 3365): a tab control (1777) whose pages are the
// controls of a child template copied in while their tab is selected, each
// over the dialog's working copy of the quest. Leaving a tab or pressing OK
// applies its page: the copy is copied into the real quest when it differs
// and the quest can be checked out. The tab table gives each kind its
// caption, template, set-up, message handler and apply step; a kind whose
// page is not built yet is not inserted. The window keeps its place as
// "Quest Window". UI thread only.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Win32/Win32.h"

#include "QXCore/QXSimpleList.h"

class NiRefObject;
class QRNForm;
class QRNQuest;
class QRNQuestObjective;
class QRNQuestStage;
class VLTBaseAlias;
class VLTListViewDialog;
class QRNQuestStageItem;
namespace MRScript {
class FragmentDlg;
class ListDlg;
}  // namespace MRScript

// The quest selection dialog's parameters, filled by the caller: the quest
// left out (may be null), whether an "all" row comes first, and the quests
// preselected on entry and chosen on return.
struct QuestPickerParams {
  QRNQuest* m_excluded = nullptr;
  uint8_t m_allRow = 0;
  QXSimpleList<QRNForm*> m_quests;
};

class QRNQuestEditor {
 public:
  static constexpr int kDialogTemplate = 3365;
  static constexpr int kTabs = 1777;
  static constexpr uint32_t kListMenu = 270;
  static constexpr uint32_t kTargetMenu = 3118;
  static constexpr int kNewCommand = 249;
  static constexpr int kDeleteCommand = 251;
  static constexpr const char* kPlacementName = "Quest Window";

  // Tab kinds (the tab's item data).
  enum TabKind {
    kDataTab = 0,
    kStagesTab = 1,
    kObjectivesTab = 2,
    kAliasesTab = 3,
    kDialogueViewsTab = 4,
    kFirstDialogueTab = 5,
    kScenesTab = 7,
    kScriptsTab = 13,
    kTabKindCount = 14
  };

  // Page set-up (window flag 0 in this window), message handler and apply step of a kind.
  using PageSetup = void (*)(QRNQuest* copy, HWND dialog, int windowFlag);
  using PageHandler = bool (*)(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                               INT_PTR* result);
  using PageApply = void (*)(QRNQuest* copy, HWND dialog);
  struct TabPage {
    const char* m_caption;
    int m_template;
    PageSetup m_setup;  // null: the kind's page is not built, its tab is not inserted
    PageHandler m_handler;
    PageApply m_apply;  // the page's own step after the copy reached the quest
    bool m_copiesIntoQuest;
  };
  // The tab table by kind (kTabKindCount entries).
  static const TabPage* GetTabTable();
  // The first kind whose page has the template; -1 for none.
  static int QuestTabIndexFromTemplate(int templateID);

  // Makes the quest's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(QRNQuest* copy, HWND dialog);
  static void GetFormDialog(QRNQuest* copy, HWND dialog);
  static void CloseFormDialog(QRNQuest* copy, HWND dialog);
  static bool HandleMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // The kind of the page that is open, -1 while none is.
  static int GetOpenTabKind(HWND dialog);
  // Applies the open page of kind (nothing for another kind or none).
  static void CommitQuestTab(HWND dialog, int kind);
  // Runs the page set-up of kind.
  static void InitTabPage(HWND dialog, int kind, int windowFlag);
  // Copies the working copy into the real quest when they differ and the quest can be checked out.
  static bool CommitCopyToQuest(HWND dialog);
  // A window editing a working copy and showing one of its dialogue pages:
  // the page is applied and built again, so it lists the quest's dialogue as
  // it is now. Nothing for another window or page.
  static void RefreshDialogueTab(HWND dialog);

  // ---- quest data page (3227), QRNQuest_EditorData.cpp ----
  static void InitDataPage(QRNQuest* copy, HWND dialog, int windowFlag);
  static bool HandleDataPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result);
  // Reads the page into the copy and commits it (priority refusal undone), then drops the conditions panel.
  static void ApplyDataPage(QRNQuest* copy, HWND dialog);
  // The quest-type names, index 0-9.
  static const char* GetQuestTypeName(uint32_t type);
  static constexpr uint32_t kQuestTypeCount = 10;

  // ---- stages page (3240), QRNQuest_EditorStages.cpp ----
  static void InitStagesPage(QRNQuest* copy, HWND dialog, int windowFlag);
  static bool HandleStagesPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result);
  static void CloseStagesPage(QRNQuest* copy, HWND dialog);
  // The index a stage renamed to text takes: the number (0-65535, not a
  // number 0), raised with wrap-around past the indices other stages have.
  static uint16_t NextFreeStageIndex(const QRNQuest* quest, const char* text);

  // ---- quest selection dialog (3234), QRNQuest_EditorLists.cpp ----
  static constexpr int kPickerTemplate = 3234;
  static constexpr int kPickerList = 1018;
  // Its dialog procedure; the parameters come with WM_INITDIALOG. Ends with 1
  // when a row was selected on OK, else 0.
  static INT_PTR CALLBACK QuestPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The null "all" row first when asked, then every quest but the left-out
  // and deleted ones by editor ID; the block's quests are selected (the "all"
  // row when there are none) and the block's list emptied.
  static void FillQuestPicker(HWND dialog, QuestPickerParams* params);

  // Jumps: the tab is selected and opened, then the row of the first stage
  // (objective) equal to the one looked for; false when the window has none.
  static bool ShowStageInQuestWindow(HWND dialog, const QRNQuestStage* stage);
  static bool ShowObjectiveInQuestWindow(HWND dialog, const QRNQuestObjective* objective);
  // The dialogue jumps, each doing nothing (false) while its page is not
  // built: a branch (and, when given, its topic) on the player dialogue tab;
  // a dialogue view on the views tab; a scene on the scenes tab; a topic
  // info on its topic's category tab, a scene topic's info through the scene
  // whose actions name the topic.
  static bool ShowBranchInQuestWindow(HWND dialog, const QRNForm* branch, const QRNForm* topic);
  static bool ShowDialogueItemInQuestWindow(HWND dialog, const QRNForm* view);
  static bool ShowSceneInQuestWindow(HWND dialog, const QRNForm* scene);
  static bool ShowTopicInfoInQuestWindow(HWND dialog, const QRNForm* info);
  // Every form of the array as a row of the list dialog, in order (a null element adds none).
  static void AddArrayToListDialog(VLTListViewDialog* dialog, const std::vector<QRNForm*>& forms);
  // The first scene among the topic's users whose actions name it; null for none.
  static QRNForm* FindSceneOfTopic(const QRNForm* topic);
  // Opening the window at one of the quest's forms or rows: the request is
  // set before the window opens and taken by the data page's set-up, the
  // page a new window shows first. A topic info of a scene topic also has
  // the scene open the dialogue action that says it for editing.
  struct OpenRequest {
    QRNForm* m_quest = nullptr;
    const QRNForm* m_form = nullptr;  // a topic, dialogue branch, topic info, dialogue view or scene
    const QRNQuestStage* m_stage = nullptr;
    const QRNQuestObjective* m_objective = nullptr;
  };
  // Opens the request's quest window (or brings it forward; a window open
  // already goes there at once) at the request's place. Null when no window
  // opened; no request outlives the call.
  static HWND OpenQuestWindowAt(const OpenRequest& request);
  // Takes a request made for the window's quest: its tab and rows are
  // selected and the request cleared. False when there was none.
  static bool TakeOpenRequest(HWND dialog);
  // The list controls the jumps select rows in.
  static constexpr int kBranchList = 5338;
  static constexpr int kTopicList = 1448;
  static constexpr int kInfoList = 1449;
  static constexpr int kDialogueViewList = 5350;
  static constexpr int kSceneList = 5388;

  // ---- objectives page (3245, QuestObjectivesPage) ----
  static void InitObjectivesPage(QRNQuest* copy, HWND dialog, int windowFlag);
  static bool HandleObjectivesPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result);
  static void CloseObjectivesPage(QRNQuest* copy, HWND dialog);

  // ---- alias dialogs (3363, 3364), QRNQuest_EditorAliasDialogs.cpp ----
  static constexpr int kNewRefAliasCommand = 40795;
  static constexpr int kNewLocAliasCommand = 40797;
  static constexpr int kEditAliasCommand = 250;
  // Installs both alias kinds' dialogs (from Install).
  static void InstallAliasDialogs();
  // Runs the alias's dialog modally over alias (the quest being edited); true on OK.
  static bool RunAliasDialog(HWND owner, VLTBaseAlias* alias, QRNQuest* quest);
  static INT_PTR CALLBACK AliasDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The selected alias of the list edited on a copy: on OK it takes the
  // copy's data, its name checked (a refused rename keeps the old name).
  // Nothing without a selected row.
  static void EditAlias(HWND list, QRNQuest* quest);
  // A new reference (or location) alias with the next alias ID, kept on OK
  // with an accepted name; the list is refilled.
  static void NewAlias(HWND list, QRNQuest* quest, bool location);
  // ---- the window's scripts, QRNQuest_EditorScripts.cpp ----
  static constexpr int kRecompileButton = 2198;
  static constexpr int kScriptListPlaceholder = 5646;
  static constexpr int kStageFragmentPlaceholder = 5467;
  // The stage-fragment pane's modes in the quest's own window and in another form's.
  static constexpr uint16_t kStageFragmentMode = 5;
  static constexpr uint16_t kStageFragmentModeOtherForm = 7;
  // The quest's panes, made on first use (the quest holds them); the
  // IfMade forms answer null instead of making one.
  static MRScript::ListDlg* GetScriptPanel(QRNQuest* quest);
  static MRScript::ListDlg* ScriptPanelIfMade(const QRNQuest* quest);
  static MRScript::FragmentDlg* GetStageFragmentPanel(QRNQuest* quest);
  static MRScript::FragmentDlg* StageFragmentPanelIfMade(const QRNQuest* quest);
  // Into the working copy: the stored stage fragments (fresh records) and
  // the quest's attached scripts; the copy is marked as window-touched.
  static void LoadWindowScripts(QRNQuest* copy);
  // OK: the copy's fragments and aliases into the fragment script map (the
  // script written and compiled) and its attached scripts to the quest,
  // each only when changed and the quest checks out. False when the dialog
  // went away meanwhile (while the compile error window was open).
  static bool CommitWindowScripts(QRNQuest* copy, QRNQuest* quest, HWND dialog);
  // The scripts tab (417): the attached-scripts pane in place of 5646;
  // leaving the tab takes the pane's controls away again.
  static void ShowScriptPage(QRNQuest* copy, HWND dialog, int windowFlag);
  static bool HandleScriptPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result);
  static void HideScriptPage(QRNQuest* copy, HWND dialog);
  // With stage fragments and a fragment script name: the script's entry in
  // the script panel (made when missing) gets one "Alias_%s" property per alias.
  static void SyncFragmentAliasProperties(QRNQuest* quest);
  // The fragment script's properties in the property editor; true when edited.
  static bool EditFragmentScriptProperties(QRNQuest* quest, HWND dialog);
  // True without stage fragments; else whether the map renamed the fragment script.
  static bool RenameFragmentScript(QRNQuest* quest, const std::string& name);
  // The stages' fragments written into the "temp/" source folder and compiled; report gets the messages.
  static bool TestFragmentScript(QRNQuest* quest, std::string& report);
  // Button 2198: every script of the quest compiled, the mass-recompile flag set meanwhile.
  static void RecompileQuestScripts(QRNQuest* copy, HWND dialog);
  // The script side of the quest comparison (installed by Install).
  static bool QuestScriptsDiffer(QRNQuest* temporaryQuest,
                                 const std::unordered_map<uint16_t, std::map<uint32_t, NiRefObject*>>& snapshot);
  // The stages page's fragment pane on 5467, the current item's fragment
  // shown in it and read back from it, and its controls taken away.
  static void CreateStageFragmentPane(QRNQuest* copy, HWND dialog);
  static void ShowStageItemFragment(QRNQuest* copy, const QRNQuestStageItem* item);
  static void ApplyStageItemFragment(QRNQuest* copy, QRNQuestStageItem* item);
  // A test compile's fragment of text for the item: a function of the
  // quest's fragment script (named first when it has none) at once.
  static void MakeStageItemFragment(QRNQuest* copy, QRNQuestStageItem* item, const std::string& text);
  static void CloseStageFragmentPane(QRNQuest* copy);
  // A window closed without OK drops the fragment-script entry made while it was open.
  static void DropWindowFragmentEntry(const QRNQuest* copy);
  // The stage item the stages page shows, null for none.
  static QRNQuestStageItem* GetCurrentStageItem(HWND dialog);
};
