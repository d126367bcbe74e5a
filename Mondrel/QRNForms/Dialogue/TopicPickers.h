#pragma once
// The topic, subtype and category pickers: one dialog (resource 3226, list
// 1018, check boxes 5061 top-level branches only, 5062 current quest only,
// 5063 current category only) run with one of three procedures. The caller
// fills a TopicPickerContext, hands it as the dialog's parameter and reads
// the chosen topics or items afterwards; every procedure ends the dialog with
// 1 when something was chosen, else 0. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32User.h"
#include "QXCore/QXSimpleList.h"

class QRNForm;
class QRNQuest;

struct TopicPickerContext {
  // Modes: the id of the calling control or command.
  static constexpr uint32_t kModeTopicListSubtypes = 1448;   // subtype picker from the topic list
  static constexpr uint32_t kModeBranchListSubtypes = 5338;  // subtype picker from the branch list
  static constexpr uint32_t kModeLinkTopics = 1456;          // topics an info links to
  static constexpr uint32_t kModeMoveInfos = 40639;          // topics infos move to or are shared with
  static constexpr uint32_t kModeViewTopics = 40808;         // topics added to a dialogue view
  static constexpr uint32_t kModeCategories = 5544;          // category picker
  // The category that stands for every category.
  static constexpr uint32_t kAnyCategory = 8;

  QXSimpleList<QRNForm*> m_chosenTopics;  // filled by the topic picker, in list order
  std::vector<uint32_t> m_chosenItems;    // subtype indices or categories, in list order
  QRNForm* m_scopeForm = nullptr;         // a form whose quest limits the topics (a dialogue view), or null
  QRNQuest* m_quest = nullptr;            // the quest the caller works on
  QRNForm* m_info = nullptr;              // the info the caller works on; the branch for the subtype picker
  uint32_t m_category = kAnyCategory;     // 0 to 7, or kAnyCategory
  uint32_t m_mode = 0;
};

namespace TopicPickers {

constexpr int kResource = 3226;
constexpr int kList = 1018;
constexpr int kTopLevelOnlyBox = 5061;
constexpr int kCurrentQuestOnlyBox = 5062;
constexpr int kCurrentCategoryOnlyBox = 5063;
// The topic picker's context menu (new 249, delete 251).
constexpr uint32_t kPopupMenu = 270;

// Runs dialog 3226 modally with procedure over context; the dialog's result (1 chosen, 0 not).
INT_PTR Run(HWND parent, DLGPROC procedure, TopicPickerContext& context);

}  // namespace TopicPickers

INT_PTR CALLBACK TopicPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SubtypePickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CategoryPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Empties list 1018 of the picker window and fills it for the context's mode;
// in the topic modes the row of select, when given and listed, is selected.
void FillPickerList(HWND window, TopicPickerContext* context, QRNForm* select);

// The topic picker's row order (list-view sort callback over topics): a null
// row first; then by quest editor ID, by branch editor ID ("--" for none) and,
// within a branch, by subtype name when the subtypes differ, else by topic
// editor ID, all ignoring case; a negative order reverses.
int CALLBACK CompareTopicsByQuestAndBranch(LPARAM first, LPARAM second, LPARAM order);
