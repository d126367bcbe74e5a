#pragma once
// The editor side of the dialogue branch: its page on the dialogue panel
// (check boxes 5064 top level, 5065 blocking, 5066 exclusive, 5067 the
// "normal" box that is shown but never read, and the starting-topic combo box
// 2563) and the branch picker, a modal list of branches run over dialog 3226
// with a BranchPickerRecord. Installed into the branch class at start-up.
// UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32User.h"

class QRNForm;
class QRNQuest;
class VLTDialogueBranch;

// What the branch picker is opened with, and what it hands back.
struct BranchPickerRecord {
  std::vector<VLTDialogueBranch*> m_chosen;  // the selected branches on OK, in list order
  QRNForm* m_scopeForm = nullptr;            // a form whose quest is listed (a dialogue view), or null
  uint32_t m_category = 0;                   // the dialogue category (0 or 1) whose branches are listed
  QRNForm* m_topic = nullptr;                // a topic whose quest is listed when there is no scope form
  VLTDialogueBranch* m_select = nullptr;     // the row to select at start (else the first row)
};

class VLTDialogueBranchEditor {
 public:
  static constexpr int kTopLevelBox = 5064;
  static constexpr int kBlockingBox = 5065;
  static constexpr int kExclusiveBox = 5066;
  static constexpr int kNormalBox = 5067;
  static constexpr int kStartingTopicCombo = 2563;
  // The branch picker runs over the topic picker's dialog, list and quest box.
  static constexpr int kPickerResource = 3226;
  static constexpr int kPickerList = 1018;
  static constexpr int kCurrentQuestOnlyBox = 5062;
  static constexpr uint32_t kPickerMenu = 270;

  // Makes the branch's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  // The base controls, then the branch page (its topics looked up with the
  // dialog's stored branch when there is one).
  static void SetFormDialog(VLTDialogueBranch* branch, HWND window);
  // The base read-back, then the branch page.
  static void GetFormDialog(VLTDialogueBranch* branch, HWND window);

  // Sets the four check boxes from branch's flags and lists realBranch's
  // topics as "%s (%s)" (editor ID, subtype name) in the combo box, the topic
  // as item data, selecting branch's starting topic.
  static void FillBranchPage(const VLTDialogueBranch* branch, HWND window, const VLTDialogueBranch* realBranch);
  // The starting topic from the combo box's selected entry; TopLevel,
  // Blocking and Exclusive from 5064, 5065 and 5066.
  static void ReadBranchPage(VLTDialogueBranch* branch, HWND window);

  // The width the picker gives its quest and branch columns: that of the
  // topic lists' editor-ID column, which the dialogue panel keeps for the run.
  static int GetTopicEditorIDColumnWidth() { return s_topicEditorIDColumnWidth; }
  static void SetTopicEditorIDColumnWidth(int width) { s_topicEditorIDColumnWidth = width; }

  // The flags column of the picker: "T", "B" and "E" for TopLevel, Blocking
  // and Exclusive, in that order, into buffer (at least 4 bytes).
  static void GetFlagsText(const VLTDialogueBranch* branch, char* buffer, uint32_t size);

  // Runs the picker modally over record; 1 when a branch was chosen, else 0.
  static INT_PTR RunBranchPicker(HWND parent, BranchPickerRecord& record);

 private:
  static inline int s_topicEditorIDColumnWidth = 125;
};

// Enables or disables the five controls of the branch page; disabling also
// unchecks the four boxes and empties the combo box.
void EnableBranchPage(HWND window, bool enable);

// The branch picker's procedure; lParam of WM_INITDIALOG is the BranchPickerRecord.
INT_PTR CALLBACK BranchPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Empties the picker's list and lists the branches of the record's category and quest;
// the row of select, else the first row, is selected and shown.
void FillBranchPickerList(HWND window, BranchPickerRecord* record, const VLTDialogueBranch* select);
