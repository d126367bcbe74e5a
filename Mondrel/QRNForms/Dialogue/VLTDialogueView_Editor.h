#pragma once
// The dialogue views page of the quest window (template 399). List 5350
// shows the quest's dialogue views; selecting one makes a working copy of it
// and draws the copy in the chart over static 5544: each branch of the view
// as a box round its topics, each topic as a table with a row per info, each
// info's link as an arrow from its row. Leaving the view (another row,
// another page, OK) reads the page back, writes the layout to the view's
// file and, when the copy differs, copies it into the view after a
// check-out. The chart's menu is 3122. UI thread only.
//
// VLTDialogueView_EditorTab.cpp: the page, its list and editing a view.
// VLTDialogueView_EditorChart.cpp: filling the chart, layouts, the view file.
// VLTDialogueView_EditorSink.cpp: the chart's events.
// VLTDialogueView_EditorCommands.cpp: the chart's menu and its commands.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNQuest;
class QRNTopic;
class QRNTopicInfo;
class VLTDialogueBranch;
class VLTDialogueView;

class VLTDialogueViewEditor {
 public:
  static constexpr int kViewList = 5350;
  static constexpr int kChartHost = 5544;
  static constexpr int kZoomInButton = 3682;
  static constexpr int kZoomOutButton = 3683;
  static constexpr int kShowAllTextCheck = 5407;
  static constexpr uint32_t kMenu = 3122;
  static constexpr uint32_t kListMenu = 270;
  static constexpr int kPlaceholderCommand = 40794;
  static constexpr int kMaxLabelBytes = 64;

  // Menu commands.
  static constexpr int kCreateBranchCommand = 40782;
  static constexpr int kInsertBranchCommand = 40800;
  static constexpr int kRemoveBranchCommand = 40801;
  static constexpr int kAddTopicCommand = 40802;
  static constexpr int kNewInfoCommand = 40803;
  static constexpr int kDeleteTopicCommand = 40804;
  static constexpr int kDeleteInfoCommand = 40805;
  static constexpr int kDeleteBranchCommand = 40806;
  static constexpr int kSetDialogueTypeCommand = 40807;
  static constexpr int kInsertTopicCommand = 40808;
  static constexpr int kBreakLinkCommand = 40836;
  static constexpr int kMarkWalkAwayCommand = 40852;
  static constexpr int kUnmarkWalkAwayCommand = 40853;
  static constexpr int kMarkInvisibleContinueCommand = 40854;
  static constexpr int kUnmarkInvisibleContinueCommand = 40855;
  static constexpr int kEditCommand = 250;
  static constexpr int kCopyInfoCommand = 40410;
  static constexpr int kMoveToTopicCommand = 40639;

  // ---- the page (the quest window's tab table calls these) ----
  static void InitDialogueViewsTab(QRNQuest* copy, HWND page, int windowFlag);
  static bool HandleDialogueViewsTabMessage(QRNQuest* copy, HWND page, uint32_t message, WPARAM wParam,
                                            LPARAM lParam, INT_PTR* result);
  // Ends the edit of the view (stored when changed) and takes the chart down.
  static void CloseDialogueViewsTab(QRNQuest* copy, HWND page);
  // Starts editing view (begin) or ends the edit in progress.
  static void SetEditedDialogueView(HWND page, VLTDialogueView* view, bool begin);
  static VLTDialogueView* GetWorkingCopy(HWND page);
  static VLTDialogueView* GetEditedView(HWND page);
  static Flowchart* GetChart(HWND page);

  // ---- the chart (VLTDialogueView_EditorChart.cpp) ----
  // Clears the chart and makes every branch and topic of the quest (of every
  // quest when none) forget its items in view.
  static void ClearDialogueViewChart(Flowchart* chart, VLTDialogueView* view, QRNQuest* quest);
  // Fills the page from the working copy: the check box, the anchor
  // patterns, the view file or, without a good one, a layout of every
  // branch and topic of the view; the arrows routed.
  static void FillPage(HWND page, VLTDialogueView* view);
  // Reads the page back into the working copy and writes the view file.
  static void ReadPage(HWND page, VLTDialogueView* view);
  // Loads the view file into the chart and reconciles it with the view:
  // boxes of branches the view no longer holds and tables of deleted or
  // foreign topics are deleted, the others become their forms' items, and
  // every branch and topic is laid out without arranging (new forms get
  // their items). False (the chart left empty) when there is no good file.
  static bool LoadViewFile(VLTDialogueView* view, Flowchart* chart);
  static void LayoutBranch(VLTDialogueView* view, Flowchart* chart, VLTDialogueBranch* branch, bool arrange);
  static void LayoutTopic(VLTDialogueView* view, Flowchart* chart, QRNTopic* topic, bool arrange);
  // The live topic or branch a chart item shows (its tag, else the form ID
  // its tooltip starts with); null for anything else.
  static QRNTopic* GetTableTopic(const FlowchartBox* item);
  static VLTDialogueBranch* GetBoxBranch(const FlowchartBox* item);
  // Selects the info of a topic's table row (none with a null topic).
  static void SelectInfo(HWND page, QRNTopic* topic, int32_t row);
  // Redraws a topic's table (with its arrows when asked) and refits its branch's box.
  static void RedrawTopic(HWND page, QRNTopic* topic, bool arrows);
  // Opens the info's editor dialog modally (nothing when another user has
  // it checked out), then redraws its topic's table and refits its branch's box.
  static void EditViewInfo(HWND page, QRNTopicInfo* info);
  // Describes a chart tag for the chart dump: the form ID of a topic or
  // branch the tag names, else the tag in hex.
  static std::string DescribeTag(uintptr_t tag);

  // ---- events and commands ----
  static void HandleChartEvent(HWND page, const FlowchartEvent& event);
  // The context menu at a document point for a form (a topic, info or
  // branch; null for the empty chart) or, with linkDestination, an arrow.
  static void ShowDialogueViewMenu(HWND page, float x, float y, QRNForm* form, QRNTopic* linkDestination);
  static bool HandleCommand(HWND page, int command);
  // The commands the menu offers for what was right-clicked, in menu order.
  static std::vector<int> GetMenuCommands(const VLTDialogueView* view, QRNForm* form, QRNTopic* linkDestination);
};
