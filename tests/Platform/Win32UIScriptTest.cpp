// The scripted input's box steps: leading "boxes" and "boxlog" steps hold
// from the first box on, and the box log gets every box's caption and text;
// mouse steps over a chart; numbered controls inside panes; a message step;
// moving a window and reading a toolbar button.

#include "Platform/Win32/Win32UIScript.h"

#include "Win32FileTestFolder.h"

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32.h"

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Fixture for tests that write a script file, start it and look at what its steps did. The windows
// belong to the test's own thread, so that thread has to keep taking messages while the script
// runs.
class Win32UIScriptTest : public Win32FileTestFolder {
 protected:
  // Starts script.txt and pumps this thread's messages until its last step
  // writes the file "done" (at most 20 s); false when the script does not start.
  bool RunScriptUntilDone() {
    // A script that does not start ends the call here, without the 20 s wait.
    if (!Win32StartUIScript(PathOf("script.txt").c_str())) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The step that writes "done" must come last in a script, since callers read the other steps'
    // files straight afterwards. Running out of time also ends the loop and returns true; the
    // callers' own checks then tell what is absent.
    while (!std::filesystem::exists(PathOf("done")) && std::chrono::steady_clock::now() < until) {
      // Taking messages also lets messages sent from another thread run here; without it such a
      // sender would wait for its answer.
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Removes the message box hook, so that answers set up in one test do not reach the boxes of the
  // next, and then lets the base class clean up.
  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32FileTestFolder::TearDown();
  }
};

TEST_F(Win32UIScriptTest, LeadingBoxStepsAnswerAndLogEveryBoxFromTheFirstOne) {
  // The two lines end differently, \r\n and \n, and both have to be read as whole steps.
  Write("script.txt", "boxlog|" + PathOf("boxes.txt") + "\r\nboxes|no\n");
  ASSERT_TRUE(Win32StartUIScript(PathOf("script.txt").c_str()));
  // Straight after the start, before the script thread could run a step.
  EXPECT_EQ(MessageBoxA(nullptr, "Save the changes?\r\nAll of them.", "Tarnwick", MB_YESNO), IDNO);
  // The scripted answer is returned as it stands, even for a box with just an OK button, and a
  // null caption is logged as "Error".
  EXPECT_EQ(MessageBoxA(nullptr, "Done.", nullptr, MB_OK), IDNO);
  EXPECT_EQ(Read("boxes.txt"), "Tarnwick|Save the changes?\\nAll of them.\nError|Done.\n");
}

TEST_F(Win32UIScriptTest, ABoxLogStartsEmptyAndStaysEmptyWithoutABox) {
  // Old content that starting the script has to clear even though no box follows.
  Write("boxes.txt", "left from before\n");
  Write("script.txt", "boxlog|" + PathOf("boxes.txt") + "\n");
  ASSERT_TRUE(Win32StartUIScript(PathOf("script.txt").c_str()));
  EXPECT_TRUE(std::filesystem::exists(PathOf("boxes.txt")));
  EXPECT_EQ(Read("boxes.txt"), "");
}

namespace {

// Keeps the dispatch id of each event in order of arrival, so a test can compare the whole
// sequence.
struct CountingSink : FlowchartEventSink {
  std::vector<int32_t> ids;
  void Invoke(const FlowchartEvent& event) override { ids.push_back(event.dispatchId); }
};

}  // namespace

TEST_F(Win32UIScriptTest, MouseStepsReachTheChartOverAControlAndTheChartStepDescribesIt) {
  HWND page = CreateWindowExA(0, "Static", "SampleChartScriptPage", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
  // For a child window the menu parameter carries the control id, here the 5349 by which the
  // script steps find the chart's host.
  HWND host = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, page,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(5349)), nullptr, nullptr);
  Flowchart* chart = FlowchartWindow::CreateOver(host);
  ASSERT_NE(chart, nullptr);
  FlowchartBox* box = chart->CreateBox(50, 50, 100, 80);
  box->SetText("SampleLane");
  CountingSink sink;
  // Connected before the script starts, so the click cannot arrive unseen.
  chart->Advise(&sink);
  // The steps find the page by its title and the host by its id. The point 60,60 lies inside the
  // box whose corner is at 50,50.
  Write("script.txt", "mousein|SampleChartScriptPage|5349|516|60|60|2\n"
                      "mousein|SampleChartScriptPage|5349|517|60|60\n"
                      "chart|SampleChartScriptPage|5349|" + PathOf("chart.txt") + "\n");
  ASSERT_TRUE(Win32StartUIScript(PathOf("script.txt").c_str()));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The file is whole once its line has ended.
  auto written = [&] {
    // The emptiness test has to come before back(), which is undefined on an empty string.
    return std::filesystem::exists(PathOf("chart.txt")) && !Read("chart.txt").empty() && Read("chart.txt").back() == '\n';
  };
  // Waits for two separate results, the event and the description file, as this script writes no
  // "done" file.
  while ((sink.ids.empty() || !written()) && std::chrono::steady_clock::now() < until) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The two mouse steps together make exactly one click event.
  EXPECT_EQ(sink.ids, (std::vector<int32_t>{kFlowchartDispatchBoxClicked}));
  EXPECT_EQ(Read("chart.txt"), "box\t50,50,100,80\t00FFFFFF\t0\topaque\tSampleLane\t0\t-\n");
  DestroyWindow(page);
}

TEST_F(Win32UIScriptTest, ANumberedControlCountsTheWindowsOwnChildrenFirstThenThoseInsideItsPanes) {
  HWND page = CreateWindowExA(0, "Static", "SampleNestedPanesPage", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
  const auto child = [](HWND parent, const char* text, int id) {
    return CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  };
  // Two panes, each with its code page holding a control 7463, and one 7463 of the window's own after them.
  for (const char* text : {"first", "second"}) {
    // Puts the control two levels down: window, pane 100, inner page 101, control 7463.
    HWND pane = child(page, "", 100);
    child(child(pane, "", 101), text, 7463);
  }
  // Created last and yet expected as number 0, which shows that direct children are counted before
  // nested ones, whatever the order of creation.
  child(page, "own", 7463);
  const struct {
    const char* control;
    const char* text;
  } cases[] = {{"7463#0", "own"}, {"7463#1", "first"}, {"7463#2", "second"}};
  std::string script;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Numbers after # count from 0, and each step writes a file of its own: text0, text1 and
    // text2.
    script += std::string("text|SampleNestedPanesPage|") + cases[i].control + "|" + PathOf("text" + std::to_string(i)) + "\n";
  }
  script += "text|SampleNestedPanesPage|0|" + PathOf("done") + "\n";
  Write("script.txt", script);
  ASSERT_TRUE(RunScriptUntilDone());
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Read("text" + std::to_string(i)), cases[i].text) << cases[i].control;
  DestroyWindow(page);
}

namespace {

struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a window procedure gets no pointer to the test's own data.
std::vector<SentMessage> g_sentMessages;

LRESULT CALLBACK RecordUserMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Leaves out the system's messages below WM_USER, such as those of creation, so the test can
  // expect exactly one entry.
  if (message >= WM_USER) g_sentMessages.push_back({message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_F(Win32UIScriptTest, AMessageStepSendsItsNumbersToTheWindow) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &RecordUserMessages;
  windowClass.lpszClassName = "SampleMessageTargetClass";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "SampleMessageTargetClass", "SampleMessageTarget", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  g_sentMessages.clear();
  // Numbers may be decimal or hexadecimal: 1048 is WM_USER (1024) + 24, and 0x20 arrives as 32.
  // Control 0 addresses the window itself.
  Write("script.txt", "message|SampleMessageTarget|0|1048|7|0x20\n"
                      "text|SampleMessageTarget|0|" + PathOf("done") + "\n");
  ASSERT_TRUE(RunScriptUntilDone());
  // Stops the test when nothing was recorded, before element 0 is read.
  ASSERT_EQ(g_sentMessages.size(), 1u);
  EXPECT_EQ(g_sentMessages[0].message, UINT(WM_USER + 24));
  EXPECT_EQ(g_sentMessages[0].wParam, WPARAM(7));
  EXPECT_EQ(g_sentMessages[0].lParam, LPARAM(0x20));
  DestroyWindow(window);
  g_sentMessages.clear();
}

// A move step places the window at its screen point; a toolchecked step
// reads a button's check from the toolbar inside a pane of the window.
TEST_F(Win32UIScriptTest, AMoveStepPlacesTheWindowAndAToolcheckedStepReadsTheToolbarsButton) {
  HWND window = CreateWindowExA(0, "Static", "SampleToolbarHost", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  // The toolbar sits in this pane and not directly in the window, so the toolchecked steps have to
  // search deeper than the direct children.
  HWND pane = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 40, window, nullptr, nullptr, nullptr);
  HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_TOP, 0, 0, 0, 0, pane,
                                 (HMENU)2, nullptr, nullptr);
  ASSERT_NE(toolbar, nullptr);
  // A toolbar has to be told the size of TBBUTTON before buttons are added to it.
  SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON buttons[2] = {};
  // The steps name buttons by command id, so 40382 is the checked one and 40381 the unchecked one.
  buttons[0] = TBBUTTON{0, 40382, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK, {}, 0, 0};
  buttons[1] = TBBUTTON{1, 40381, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, 0};
  SendMessageA(toolbar, TB_ADDBUTTONSA, 2, (LPARAM)buttons);
  Write("script.txt", "move|SampleToolbarHost|123|45\n"
                      "toolchecked|SampleToolbarHost|40382|" + PathOf("checked.txt") + "\n"
                      "toolchecked|SampleToolbarHost|40381|" + PathOf("unchecked.txt") + "\n"
                      "text|SampleToolbarHost|0|" + PathOf("done") + "\n");
  ASSERT_TRUE(RunScriptUntilDone());
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, 123);
  EXPECT_EQ(frame.top, 45);
  EXPECT_EQ(frame.right - frame.left, 200);  // its size kept
  EXPECT_EQ(Read("checked.txt"), "1");
  EXPECT_EQ(Read("unchecked.txt"), "0");
  DestroyWindow(window);
}
