#pragma once
// StoryManagerWindow: the editor dialog of an event node (resource 397). The
// tree (5306) shows the event node's subtree: branch and quest nodes and the
// quests listed in quest nodes. Beside it the panel of the selected item
// edits a working copy that goes back into the item when the selection
// leaves it; commands of the context menu (3122) and drags inside the tree
// act on the real forms at once, each after a check-out of every form whose
// links change. Quests dragged from the Object Window drop onto quest nodes.
// The dialog framework runs it on its working copy of the event node: the
// tree's root item is that copy, its children those of the event node being
// edited. UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32User.h"
#include "QXCore/QXTArray.h"

class QRNForm;
class QRNQuest;
class VLTStoryManagerEventNode;
class VLTStoryManagerNodeBase;
class VLTStoryManagerQuestNode;
class VLTStoryManagerTreeForm;

class StoryManagerWindow {
 public:
  static constexpr int kResource = 397;
  static constexpr uint32_t kMenu = 3122;
  static constexpr uint32_t kMenuPlaceholder = 40794;
  static constexpr int kBitmap = 383;
  static constexpr int kTree = 5306;
  static constexpr int kEventCombo = 1227;
  static constexpr int kExpandAllButton = 5593;
  static constexpr int kCollapseAllButton = 5594;
  static constexpr int kSearchEdit = 5596;
  static constexpr int kFindNextButton = 1016;
  static constexpr int kFindAllButton = 1017;
  static constexpr int kResetLabel = 5695;
  static constexpr int kResetEdit = 5450;
  static constexpr int kConditionsGroup = 5334;
  // Tree images.
  static constexpr int kImageEventNode = 1;
  static constexpr int kImageBranchNode = 2;
  static constexpr int kImageQuestNode = 3;
  static constexpr int kImageQuest = 4;
  static constexpr int kImageSearchHit = 5;
  // Context menu commands.
  static constexpr uint32_t kEditQuest = 250;
  static constexpr uint32_t kCopy = 40410;
  static constexpr uint32_t kCut = 5291;
  static constexpr uint32_t kRemoveQuest = 40790;
  static constexpr uint32_t kNewBranchNode = 40787;
  static constexpr uint32_t kNewQuestNode = 40788;
  static constexpr uint32_t kDeleteNode = 40791;
  static constexpr uint32_t kPaste = 40613;
  static constexpr uint32_t kAddQuests = 40837;
  // The preferences key of a node's expanded state (2 expanded, 1 collapsed).
  static constexpr const char* kExpandedKeyFormat = "Story Manager node %08X";

  // Makes the event node's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();
  // The node or quest to select when the next window opens (a node opened from a form list).
  static void RequestSelection(QRNForm* form);
  // Selects form's item in an open window (nothing when it has none).
  static void SelectForm(HWND window, QRNForm* form);
  // The event node at or above a branch or quest node; null when there is none.
  static VLTStoryManagerEventNode* FindEventNodeAbove(QRNForm* node);

  static void Open(VLTStoryManagerEventNode* node, HWND window);
  static bool HandleMessage(VLTStoryManagerEventNode* node, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);

  // Inserts form's item (and its subtree) under parent, or refreshes the
  // label of the item it has there; null form empties the tree. The item.
  static HTREEITEM InsertTreeItem(HWND window, HTREEITEM parent, VLTStoryManagerTreeForm* form);
  static void OnSelectionChange(HWND window, HTREEITEM item, bool leaving);
  static void ShowNodePanel(HWND window);
  static void ShowQuestPanel(HWND window, QRNQuest* copy, QRNQuest* quest, VLTStoryManagerQuestNode* node);
  static void ApplyPanel(HWND window);
  // Fills the tree's context menu for the context form (the placeholder removed).
  static void BuildContextMenu(HWND window, HMENU menu);
  static void HandleCommand(HWND window, uint32_t command);
  static void RemoveQuestItem(HWND window, HTREEITEM item, VLTStoryManagerQuestNode* node, QRNQuest* quest);
  static void RemoveNodeItem(HWND window, VLTStoryManagerNodeBase* node, bool deletion);
  static bool CanDragItem(HWND tree, HTREEITEM item, void* userData);
  // position: 0 before target, 1 after it, 2 onto it.
  static void DropItem(HWND tree, HTREEITEM dragged, HTREEITEM target, int position, void* userData);
  static void DropQuests(HWND window, QRNForm* target, const QXTArray<QRNForm*>& forms);
  // Quests not yet in the node whose story-manager event is none or the node's.
  static bool QuestPickerFilter(QRNForm* form, void* node);
  static void FindNext(HWND window);
  static void FindAll(HWND window);

  // The label of a form's item.
  static std::string GetItemLabel(HWND window, VLTStoryManagerTreeForm* form);
  // The event node the window edits (the stored form; the working copy for a new one).
  static VLTStoryManagerEventNode* GetEditedEventNode(HWND window);
};
