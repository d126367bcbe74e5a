#pragma once
// The scenes page of the quest window (template 390) and the chart of the
// scene it edits. Selecting a scene in list 5388 makes a working copy of it
// and draws the copy in the chart over static 5349: phases as columns,
// actors as rows, each action as a box (timer) or a table (dialogue,
// package) across the phases it covers. Moves and resizes on the chart flow
// back into the copy; the chart's menu (407) adds, edits, copies, pastes
// and removes. Leaving the scene reads the page back and, when the copy
// differs, copies it into the scene after a check-out. UI thread only.
//
// VLTScene_Editor.cpp: the page, its list and the chart events.
// VLTScene_EditorLayout.cpp: geometry, drawing and reading moves back.
// VLTScene_EditorCommands.cpp: the chart's menu and its commands.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32.h"

class QRNQuest;
class QRNForm;
class VLTBaseAlias;
class VLTScene;
class VLTSceneAction;
class VLTScenePhase;

// The chart items of one scene's drawing, each a counted reference, keyed by
// the scene element it shows, with the layout and the chart commands over
// them. Editor state only: never saved or copied.
class VLTSceneChart {
 public:
  // What a chart item's tag names.
  enum class ElementKind : uint8_t { kNone, kPhase, kAction, kActor };
  struct Element {
    ElementKind m_kind = ElementKind::kNone;
    VLTScenePhase* m_phase = nullptr;
    VLTSceneAction* m_action = nullptr;
    VLTBaseAlias* m_alias = nullptr;
    int32_t m_aliasID = -1;
  };

  // Which chart commands the menu offers for a right-click.
  struct MenuState {
    bool m_show = true;  // false: no menu at all (an actor's row left of the first column)
    bool m_newActor = false;
    bool m_addPhase = false;
    bool m_insertPhase = false;
    bool m_newActionMenu = false;
    bool m_newDialogue = false;
    bool m_newPackage = false;
    bool m_newTimer = false;
    bool m_copy = false;
    bool m_paste = false;
    bool m_edit = false;
    bool m_remove = false;
  };

  // The menu (407, first submenu) and its commands.
  static constexpr uint32_t kMenu = 407;
  static constexpr int kNewActorCommand = 40812;
  static constexpr int kAddPhaseCommand = 40814;
  static constexpr int kInsertPhaseCommand = 40855;
  static constexpr int kNewActionSubmenu = 2;  // position
  static constexpr int kNewDialogueCommand = 40818;
  static constexpr int kNewPackageCommand = 40819;
  static constexpr int kNewTimerCommand = 40820;
  static constexpr int kCopyActionCommand = 40934;
  static constexpr int kPasteActionCommand = 40933;
  static constexpr int kEditCommand = 40821;
  static constexpr int kRemoveCommand = 40822;
  static constexpr int kPlaceholderCommand = 40794;

  // Layout constants (document units).
  static constexpr int32_t kFirstPhaseX = 20;
  static constexpr int32_t kTimerHeight = 44;
  static constexpr int32_t kRowBaseHeight = 41;
  static constexpr int32_t kBandGap = 17;
  static constexpr int32_t kRowGap = 10;

  // Colours and styles of the items.
  static constexpr uint32_t kTimerColor = 0x0000FFFF;
  static constexpr uint32_t kLaneColor = 0x00FFFFFF;
  static constexpr uint32_t kLabelColor = 0x00FFFFFF;
  static constexpr uint32_t kHeaderColor = 0x00CDCDCD;
  static constexpr uint32_t kConditionColor = 0x00CDCDCD;
  static constexpr uint32_t kColumnColor = 0x00CDCDCD;
  static constexpr uint32_t kTagColor = 0x00A0C8C8;
  static constexpr uint32_t kTableColor = 0x00DCDCDC;
  static constexpr uint32_t kPackageTableColor = 0x00D5D0AC;
  static constexpr uint32_t kPackageCellColor = 0x00FFFFFF;
  static constexpr uint32_t kMaxPackageTextBytes = 259;

  // A chart for scene over chart (neither owned). The items it makes stay
  // on the chart until removed or the chart is cleared.
  VLTSceneChart(VLTScene* scene, Flowchart* chart);
  ~VLTSceneChart();
  VLTSceneChart(const VLTSceneChart&) = delete;
  VLTSceneChart& operator=(const VLTSceneChart&) = delete;

  VLTScene* GetScene() const { return m_scene; }
  // The scene in the quest that the drawn working copy came from (new
  // phases belong to it; pasted topics name it as their user).
  void SetSourceScene(VLTScene* source) { m_source = source; }
  Flowchart* GetChart() const { return m_chart; }
  // Forgets every item (the chart is cleared by its owner).
  void ForgetItems();

  // ---- geometry ----
  int32_t GetPhaseX(uint32_t phase) const;
  int32_t GetPhaseWidth(uint32_t phase) const;
  int32_t GetTotalPhaseWidth() const;
  int32_t GetHeaderHeight() const;
  int32_t GetActionHeight(const VLTSceneAction* action) const;
  // Rows by position in the actor list; the position of an unlisted actor's
  // row is the actor count (a row below the last).
  int32_t GetActorRowHeight(uint32_t actor) const;
  int32_t GetActorRowTop(uint32_t actor) const;
  int32_t GetActionTop(const VLTSceneAction* action) const;
  // The last phase whose left edge is left of x, -1 for none.
  int32_t GetPhaseAtX(float x) const;
  // The alias ID of the last actor whose row top is above y, -1 for none.
  int32_t GetActorAtY(float y) const;

  // ---- drawing ----
  // Creates missing items and places all of them; false (reported) when a
  // chart call failed.
  bool Render();
  // Reads moved and resized items back into the scene when it is editable, then renders.
  bool ApplyEdits();
  // Actor labels at the left of the view, phase tags at its top once the header is out of view.
  void UpdateFloatingLabels(float scrollX, float scrollY);
  // The package rows of a package action's table.
  void FillPackageTable(const VLTSceneAction* action, FlowchartTable* table) const;
  // A package text shortened to fit limit pixels (measured in the table's font).
  static std::string FitPackageText(const char* text, int32_t limit, const FlowchartFont& font);
  static int32_t MeasureText(const char* text, const FlowchartFont& font);

  // The items by element; null when there is none.
  FlowchartBox* FindActionItem(const VLTSceneAction* action) const;
  FlowchartBox* FindPhaseHeader(const VLTScenePhase* phase) const;
  FlowchartBox* FindStartConditionBox(const VLTScenePhase* phase) const;
  FlowchartBox* FindCompletionConditionBox(const VLTScenePhase* phase) const;
  FlowchartBox* FindPhaseColumn(const VLTScenePhase* phase) const;
  FlowchartBox* FindPhaseTag(const VLTScenePhase* phase) const;
  FlowchartBox* FindActorLane(int32_t aliasID) const;
  FlowchartBox* FindActorLabel(int32_t aliasID) const;

  // ---- commands ----
  // The element a tag names (compared, never dereferenced).
  Element Classify(uintptr_t tag) const;
  // The menu for a right-click at the document point on item (a tag, 0 for the empty chart).
  MenuState GetMenuState(uintptr_t item, float docX, float docY) const;
  // Records the item and point and tracks the menu at the screen point over page.
  void ShowMenu(HWND page, POINT screen, float docX, float docY, uintptr_t item);
  // Runs a menu command on the recorded item and point; true when it was one.
  bool RunCommand(HWND page, int command);
  uintptr_t GetSelectedItem() const { return m_selectedItem; }
  void SetClickPoint(uintptr_t item, float docX, float docY) {
    m_selectedItem = item;
    m_clickX = docX;
    m_clickY = docY;
  }

  // The chart commands' steps.
  void AddPhase(VLTScenePhase* before);
  VLTSceneAction* AddNewAction(uint32_t kind, uint32_t phase, int32_t aliasID);
  void CopyAction(const VLTSceneAction* action);
  // The clipboard's action pasted at the phase for the actor; null for an empty clipboard.
  VLTSceneAction* PasteAction(uint32_t phase, int32_t aliasID);
  // Opens the phase's or action's dialog over page; true when it was one.
  bool EditItem(HWND page, uintptr_t item);
  // Opens the form of a table row; true when there was one.
  bool OpenTableRowForm(HWND page, uintptr_t item, int32_t row);
  // Removes a phase, action or actor with its items; a null item stands for
  // the first actor whose alias the quest no longer has. An actor with
  // actions is asked about once when ask is set; No keeps everything (true).
  bool RemoveItem(uintptr_t item, bool ask);
  // Removes every actor whose alias the quest no longer has, without asking.
  void DropActorsWithoutAlias();

  // The process-wide action clipboard.
  static const VLTSceneAction* GetClipboard();
  static void ClearClipboard();

  // True when the scene is being edited and no other user has it checked out.
  bool IsEditable() const;

 private:
  FlowchartBox* CreateStyledBox(uint32_t color, int32_t style, bool fixed);
  FlowchartTable* CreateActionTable(const VLTSceneAction* action);
  FlowchartBox* FindOrCreate(std::unordered_map<const void*, FlowchartBoxRef>& map, const void* key, uint32_t color,
                             int32_t style, bool fixed, uintptr_t tag);
  void DeleteFrom(std::unordered_map<const void*, FlowchartBoxRef>& map, const void* key);
  void RenderAction(VLTSceneAction* action);
  // The rows of a dialogue action's table from its topic.
  void FillDialogueTable(const VLTSceneAction* action, FlowchartTable* table);
  // True when either fragment pane of the phase holds text.
  bool PhaseHasFragments(VLTScenePhase* phase) const;
  void RenderPhase(uint32_t position);
  void RenderActor(uint32_t position);
  void OrderItems();
  // The row position of an alias (the actor count for an unlisted one).
  uint32_t GetRowOf(int32_t aliasID) const;
  // The tallest action of each kind for the actor (0 for none).
  void GetBandHeights(int32_t aliasID, int32_t heights[3]) const;
  const void* AliasKey(int32_t aliasID) const { return reinterpret_cast<const void*>(intptr_t(aliasID) + 1); }
  VLTBaseAlias* GetAlias(int32_t aliasID) const;
  bool RemovePhase(VLTScenePhase* phase);
  bool RemoveAction(VLTSceneAction* action);
  bool RemoveActor(int32_t aliasID, bool ask);

  VLTScene* m_scene;
  VLTScene* m_source = nullptr;
  Flowchart* m_chart;
  std::unordered_map<const void*, FlowchartBoxRef> m_timerBoxes;
  std::unordered_map<const void*, FlowchartBoxRef> m_actionTables;
  std::unordered_map<const void*, FlowchartBoxRef> m_phaseHeaders;
  std::unordered_map<const void*, FlowchartBoxRef> m_startConditionBoxes;
  std::unordered_map<const void*, FlowchartBoxRef> m_completionConditionBoxes;
  std::unordered_map<const void*, FlowchartBoxRef> m_phaseColumns;
  std::unordered_map<const void*, FlowchartBoxRef> m_phaseTags;
  std::unordered_map<const void*, FlowchartBoxRef> m_actorLanes;
  std::unordered_map<const void*, FlowchartBoxRef> m_actorLabels;
  uintptr_t m_selectedItem = 0;
  float m_clickX = 0.0f;
  float m_clickY = 0.0f;
};

// The scenes page of the quest window (kind 7).
namespace VLTSceneEditor {

constexpr int kPageTemplate = 390;
constexpr int kSceneList = 5388;
constexpr int kEditorIDEdit = 5500;
constexpr int kChartHost = 5349;
constexpr int kZoomInButton = 3682;
constexpr int kZoomOutButton = 3683;
constexpr int kSceneDataButton = 5399;
constexpr int kBehaviorGridButton = 5400;
constexpr int kFlagsGridButton = 5401;
constexpr int kBeginCheck = 5408;      // flag bit 0
constexpr int kStopCheck = 5409;       // flag bit 1
constexpr int kShowAllTextCheck = 5407;  // flag bit 2
constexpr int kInterruptibleCheck = 5744;  // flag bit 4
constexpr uint32_t kMaxLabelBytes = 64;

// The quest window's page functions.
void InitScenesTab(QRNQuest* copy, HWND page, int windowFlag);
bool HandleScenesTabMessage(QRNQuest* copy, HWND page, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
void CloseScenesTab(QRNQuest* copy, HWND page);

// Begins (true) or ends (false) editing scene on the page; ending stores the changes.
void SetEditedScene(HWND page, VLTScene* scene, bool begin);
// The page's working copy, its source scene and its chart; null when none.
VLTScene* GetWorkingCopy(HWND page);
VLTScene* GetSourceScene(HWND page);
VLTSceneChart* GetSceneChart(HWND page);
// Fills the page from the working copy, and reads it back; reading answers
// false when the page went while the compile error window was open.
void FillPage(HWND page);
[[nodiscard]] bool ReadPage(HWND page);
// The scene list's flag column text: "B" for bit 0, then "E" for bit 1.
std::string GetFlagColumnText(uint32_t flags);
// A dialogue action whose scene is to open it for editing when next shown; null clears.
void SetPendingAction(const VLTSceneAction* action);
// Handles one chart event (the page's sink).
void HandleChartEvent(HWND page, const FlowchartEvent& event);

}  // namespace VLTSceneEditor
