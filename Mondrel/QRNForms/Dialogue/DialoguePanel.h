#pragma once
// The dialogue panel (dialog 151): the dialogue branches of the page's
// category, their topics, the selected topic's text, priority and subtype,
// and its infos. A host places the page's controls into its window and
// forwards the window's messages to DialoguePanelProc. In quest mode the
// page lists the host quest's topics; in speaker mode the topics of every
// quest that the speaker of the window's quest filter (dialog extra 20) can
// say. The panel edits the real topics and infos directly (check-out first);
// the selected branch is edited through a temporary copy written back when
// the selection leaves it or the panel closes. Its state is the window's
// FlowchartWindowData. The topic dialog (3378) runs the same panel over one
// topic. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNQuest;
class QRNTopic;
class QRNTopicInfo;
class VLTDialogueBranch;
class DialogExtraQuestFilter;

namespace DialoguePanel {

constexpr int kResource = 151;
constexpr int kTopicDialogResource = 3378;
constexpr int kConditionsWindowResource = 3232;

constexpr int kBranchList = 5338;
constexpr int kTopLevelOnlyBox = 5061;
constexpr int kTopicList = 1448;
// The topic list's one row while the quest window's new quest is not confirmed.
constexpr const char* kUnconfirmedQuestText = "Press OK to confirm the new quest, then add its topics and branches.";
constexpr int kTopicText = 1001;
constexpr int kTopicTextCounter = 2181;
constexpr int kPriorityEdit = 2160;
constexpr int kSubtypeCombo = 5446;
constexpr int kInfoList = 1449;
constexpr int kConditionList = 4000;
constexpr int kEditorIDEdit = 5500;      // topic dialog
constexpr int kTopicFlagBox = 5750;      // topic dialog: bit 0x01 of the topic flags
constexpr int kConditionsAnchor = 2159;  // the conditions sub-window goes under it when the host has it
constexpr int kConditionsTabs = 1444;

constexpr uint32_t kTopicMenu = 299;
constexpr uint32_t kInfoMenu = 298;
constexpr uint32_t kBranchMenu = 3129;
constexpr uint32_t kConditionMenu = 3116;
constexpr uint32_t kFormListMenu = 270;

constexpr int kNewCommand = 249;
constexpr int kDeleteCommand = 251;
constexpr int kMenuNewCommand = 40401;
constexpr int kMenuDeleteCommand = 40400;
constexpr int kMoveToBranchCommand = 40835;
constexpr int kMoveToQuestCommand = 40913;
constexpr int kDuplicateInfosCommand = 40410;
constexpr int kMoveInfosToTopicCommand = 40639;
constexpr int kShareInfosCommand = 40970;
constexpr int kDuplicateForVoiceTypesCommand = 40973;

constexpr UINT kClearStateFieldMessage = WM_USER + 23;  // wParam 0: current topic, 1: current info
constexpr UINT kDropFormsMessage = WM_USER + 7;         // to the drop target: lParam the cursor (screen)
constexpr UINT kDragEndedMessage = WM_USER + 24;        // to the panel's window after a drop
constexpr int kDragCursor = 184;
constexpr int kDropCursor = 186;

// Item data below this stands for a subtype row of the topic list (speaker mode).
constexpr uintptr_t kSubtypeRowLimit = 97;
// Label edits of topics and branches keep at most this many bytes.
constexpr uint32_t kMaxLabelBytes = 64;

// Builds the panel on window for the category (0 to 7), replacing an earlier state.
void InitDialoguePanel(HWND window, uint8_t category, bool speakerMode);
// Remembers the column widths, writes back and deletes the branch copy,
// destroys the conditions sub-window and frees the state. Nothing without a state.
void CloseDialoguePanel(HWND window);
// The page's message handler: dragging, WM_USER+23, WM_NOTIFY and WM_COMMAND; 0 for anything else.
LRESULT CALLBACK DialoguePanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same, telling whether the panel took the message (its answer in *result).
bool HandlePanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

// ---- fillers ----
void FillBranchList(HWND window);
// Refills the topic list for category and branch; the row of select (else
// row 0) is selected. The topic selected, null for none or a subtype row.
QRNTopic* FillTopicList(HWND window, uint8_t category, VLTDialogueBranch* branch, QRNTopic* select);
// Speaker mode: every info of the subtype's topics the speaker can say, by quest priority (higher first).
void FillInfoListForSubtype(HWND window, uint16_t subtype);
// Enables or disables 1449, 1001, 5446 and 2160 and empties the info list.
void EnableTopicControls(HWND window, bool enable);
// The topic list's order (list-view callback over item data): subtype rows
// first, by name; topics by the key's column (1 editor ID, 2 the "Starting"
// mark, 3 form ID and 4 priority larger first, 5 display text); a negative
// key reverses; any other key answers "before".
int CALLBACK CompareTopicListItems(LPARAM first, LPARAM second, LPARAM key);

// The topic list's widths back to their defaults for the run (also the branch picker's).
void ResetTopicColumnWidths();

// ---- the page's host ----
// The quest the host edits (quest mode), null while it has none.
QRNQuest* GetHostQuest(HWND window);
// The speaker filter of the window (or of its parent), null for none.
DialogExtraQuestFilter* GetSpeakerFilter(HWND window);
// Whether the speaker of window's filter can say info (true without a filter).
bool InfoPassesSpeakerFilter(HWND window, const QRNTopicInfo* info);
// The same for a filter record (true without one or without a filter form).
bool InfoPassesFilterRecord(const QRNTopicInfo* info, const DialogExtraQuestFilter* filter);
// The state's current topic and info.
QRNTopic* GetCurrentTopic(HWND window);
QRNTopicInfo* GetCurrentInfo(HWND window);

// The quest window's dialogue tabs: set-up with the tab's category, handler and apply.
void InitQuestDialogueTab(HWND dialog, uint8_t category, int windowFlag);
template <uint8_t kCategory>
void InitQuestDialogueTabOf(QRNQuest* /*copy*/, HWND dialog, int windowFlag) {
  InitQuestDialogueTab(dialog, kCategory, windowFlag);
}
bool HandleQuestDialogueTab(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
void CloseQuestDialogueTab(QRNQuest* copy, HWND dialog);

// ---- topic dialog 3378 ----
INT_PTR CALLBACK TopicDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the topic dialog over topic modally; 1.
INT_PTR OpenTopicDialog(QRNTopic* topic, HWND parent);

// ---- the info list (1449) of window, also for other windows that show one ----
// info takes the place of its left or right neighbour in the list; the
// list is refilled. False at the ends or without topic or info.
bool MoveInfoToNeighbour(QRNTopic* topic, HWND window, QRNTopicInfo* info, bool right);
// Duplicate (40410), move to another topic (40639) and copies for voice
// types (40973) of the list's selected infos in topic; current stays
// selected. True for these commands (nothing done without a topic).
bool RunInfoListCommand(HWND window, QRNTopic* topic, QRNTopicInfo* current, int command);

// ---- internals shared by the panel's files ----
// The text limit L - 1 of topic texts (Localization settings).
int GetTopicTextLimit();
// Shows "(%d/%d)" for the topic text, bold past 40 characters.
void UpdateTopicTextCounter(HWND window);
// The branch page from the selected branch's copy (disabled without one or when another user holds it).
void RefreshBranchPage(HWND window);
// Writes the branch copy back into its branch (see the header) and deletes it.
void ReleaseBranchCopy(HWND window);
// Keys on the three lists, the commands, label edits, the drag; each true when taken.
bool HandleListKey(HWND window, int listID, WORD key);
bool HandleCommand(HWND window, int command, int code, HWND control);
bool HandleEndLabelEdit(HWND window, int listID, const char* text, LPARAM row);
bool HandleDragMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void BeginInfoDrag(HWND window);
// Cuts text to at most kMaxLabelBytes bytes, never inside a character.
void CutLabelText(char* text);

}  // namespace DialoguePanel
