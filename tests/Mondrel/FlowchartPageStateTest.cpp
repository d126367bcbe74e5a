// The chart pages' shared state: the chart made over the page's placeholder
// and taken down with the page's window data, the warning when no chart can
// be made, and the labels of the page's form list: cut whole characters at
// their limit, renaming the form and its working copy.

#include "Mondrel/misc/DialogFramework/FlowchartPageState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"

namespace {

constexpr int kPageStateHost = 4711;
constexpr int kPageStateList = 4712;

// The count goes through the caller's int, so a test can still read it after the state is gone;
// that int has to outlive the state.
class CountingPageState : public FlowchartPageState {
 public:
  explicit CountingPageState(HWND page, int* alive) : FlowchartPageState(page), m_alive(alive) { ++*m_alive; }
  ~CountingPageState() override { --*m_alive; }
  void Invoke(const FlowchartEvent&) override {}
  int* m_alive;
};

// TRUE for WM_INITDIALOG leaves the initial focus to the system. The extra list is taken down in
// WM_DESTROY, while the window handle is still valid.
INT_PTR CALLBACK PageStateDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_DESTROY) QRNDialog::DestroyExtraList(dialog);
  return FALSE;
}

// A page with a list and, when asked, the placeholder the chart goes over.
HWND OpenPageStateDialog(bool withHost) {
  Win32DialogTemplate page;
  page.caption = "Chart page harness";
  page.style = WS_POPUP | WS_CAPTION;
  page.cx = 300;
  page.cy = 200;
  // Without this item GetDlgItem finds no window for kPageStateHost, which is how a test gets a
  // page whose chart can't be made.
  if (withHost) page.items.push_back({kPageStateHost, "Static", "", WS_VISIBLE, 0, 100, 5, 190, 190});
  page.items.push_back({kPageStateList, "SysListView32", "", WS_VISIBLE | LVS_REPORT, 0, 5, 5, 90, 190});
  // The dialog is modeless and needs no message loop here; the caller owns the window and ends it
  // with DestroyWindow.
  return CreateDialogIndirectParamA(nullptr, &page, nullptr, &PageStateDialogProc, 0);
}

}  // namespace

TEST(FlowchartPageState, TheChartIsMadeOverThePlaceholderAndGoesWithThePagesWindowData) {
  HWND page = OpenPageStateDialog(true);
  ASSERT_NE(page, nullptr);
  int alive = 0;
  // Open takes the state over through the unique_ptr, so from here on the test reaches it only
  // through Get.
  FlowchartWindowData* data =
      FlowchartPageState::Open(page, std::make_unique<CountingPageState>(page, &alive), kPageStateHost);
  ASSERT_NE(data, nullptr);
  FlowchartPageState* state = FlowchartPageState::Get(page);
  ASSERT_NE(state, nullptr);
  // Chart events go to the state itself, so the window data's sink pointer is good only as long as
  // the state lives.
  EXPECT_EQ(data->m_eventSink, state);
  ASSERT_NE(state->m_chart, nullptr);
  EXPECT_EQ(data->m_chartControl, state->m_chart);
  EXPECT_EQ(FlowchartWindow::FindOver(GetDlgItem(page, kPageStateHost)), state->m_chart);
  {
    MessageBoxRecorder boxes;
    state->EnableListOrWarn(GetDlgItem(page, kPageStateList), "Scene");
    EXPECT_TRUE(boxes.m_boxes.empty());
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kPageStateList)));
  FlowchartPageState::Close(page);
  // The page window still exists at this point: it is Close that destroys the state, not
  // DestroyWindow.
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(FlowchartPageState::Get(page), nullptr);
  EXPECT_EQ(FlowchartWindowData::Get(page), nullptr);
  EXPECT_EQ(FlowchartWindow::FindOver(GetDlgItem(page, kPageStateHost)), nullptr);
  FlowchartPageState::Close(page);  // nothing left to close
  DestroyWindow(page);
}

TEST(FlowchartPageState, APageWithoutAChartDisablesItsListAndSaysWhy) {
  HWND page = OpenPageStateDialog(false);
  ASSERT_NE(page, nullptr);
  int alive = 0;
  // Open still returns window data when the placeholder is absent; only m_chart stays null, and
  // the page remains usable up to the warning.
  ASSERT_NE(FlowchartPageState::Open(page, std::make_unique<CountingPageState>(page, &alive), kPageStateHost),
            nullptr);
  FlowchartPageState* state = FlowchartPageState::Get(page);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->m_chart, nullptr);
  {
    MessageBoxRecorder boxes;
    // The name passed in becomes the start of the warning text, and the list is disabled in the
    // same call.
    state->EnableListOrWarn(GetDlgItem(page, kPageStateList), "Dialogue view");
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].text,
              "Dialogue view editing will not be available as the FlowChartX DLL failed to register successfully.");
    EXPECT_EQ(boxes.m_boxes[0].caption, "警告");
  }
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kPageStateList)));
  FlowchartPageState::Close(page);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(FlowchartWindowData::Get(page), nullptr);
  DestroyWindow(page);
}

TEST(FlowchartPageState, AnEditedLabelIsCutAtItsLimitWithoutSplittingACharacter) {
  // The limit counts bytes, not characters. Each of these Chinese characters takes three bytes in
  // UTF-8: a limit of 4 falls inside the second one, so the cut goes back to 3, and a limit of 2
  // leaves an empty text.
  struct Case {
    const char* text;
    size_t limit;
    const char* cut;
  } const cases[] = {
      {"SceneLabel", 20, "SceneLabel"}, {"SceneLabel", 5, "Scene"}, {"场景", 4, "场"}, {"场景", 6, "场景"}, {"场", 2, ""},
  };
  for (const Case& c : cases) {
    // CutLabel shortens the text in place, so each case gets a writable copy, with one byte more
    // for the terminator.
    std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
    FlowchartPageState::CutLabel(text.data(), c.limit);
    EXPECT_STREQ(text.data(), c.cut) << c.text << " " << c.limit;
  }
}

TEST(FlowchartPageState, AnEditedLabelRenamesTheFormAndItsWorkingCopyCutAtTheLimit) {
  HWND page = OpenPageStateDialog(false);
  ASSERT_NE(page, nullptr);
  QRNObjectSTAT source, working;
  source.SetEditorID("PageStateLabelSource");
  working.MakeTemporary();
  working.SetEditorID("PageStateLabelSource");
  // 21 characters and 60 X's make 81, so the limit of 64 keeps the whole word and 43 of the X's.
  const std::string label = "PageStateLabelRenamed" + std::string(60, 'X');
  NMLVDISPINFOA info = {};
  info.item.pszText = const_cast<char*>(label.c_str());
  // Starting at -1, neither TRUE nor FALSE, shows that the call really wrote the result.
  INT_PTR result = -1;
  EXPECT_TRUE(FlowchartPageState::EndLabelEdit(page, &info, &source, &working, 64, &result));
  EXPECT_EQ(result, TRUE);
  // A dialog procedure answers a notification through DWLP_MSGRESULT; TRUE there makes the list
  // view keep the edited label.
  EXPECT_EQ(GetWindowLongPtrA(page, DWLP_MSGRESULT), TRUE);
  EXPECT_EQ(std::string(source.GetFormEditorID()), label.substr(0, 64));
  EXPECT_EQ(std::string(working.GetFormEditorID()), label.substr(0, 64));
  EXPECT_TRUE(source.IsAltered());
  // A cancelled edit and an edit without a working copy rename nothing.
  info.item.pszText = nullptr;
  // A list view reports a cancelled edit with a null pszText. The result still holds TRUE from the
  // first call, so FALSE must have been written anew.
  EXPECT_FALSE(FlowchartPageState::EndLabelEdit(page, &info, &source, &working, 64, &result));
  EXPECT_EQ(result, FALSE);
  info.item.pszText = const_cast<char*>("PageStateLabelOther");
  EXPECT_FALSE(FlowchartPageState::EndLabelEdit(page, &info, &source, nullptr, 64, &result));
  // The name from the first edit stands, so the source isn't renamed on its own when its working
  // copy is missing.
  EXPECT_EQ(std::string(source.GetFormEditorID()), label.substr(0, 64));
  DestroyWindow(page);
}
