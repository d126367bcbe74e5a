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

#include "Platform/Win32/Win32.h"

#include "QXCore/QXSimpleList.h"

class QRNForm;
class QRNQuest;
class QRNQuestObjective;
class QRNQuestStage;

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
  // The first scene among the topic's users whose actions name it; null for none.
  static QRNForm* FindSceneOfTopic(const QRNForm* topic);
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
};
