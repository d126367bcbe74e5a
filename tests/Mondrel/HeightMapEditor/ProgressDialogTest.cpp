// The shared progress dialog read back through the window model: its two
// templates, the bar's range, steps and wrap, texts that only a template
// with the text line takes, one window however often it is shown, and the
// box for a template without a bar.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"

namespace {

std::string TextOf(HWND window) {
  char text[300] = "";
  if (window != nullptr) GetWindowTextA(window, text, sizeof(text));
  return text;
}

int32_t BarPosition(HWND bar) { return int32_t(SendMessageA(bar, PBM_GETPOS, 0, 0)); }

}  // namespace

TEST(ProgressDialog, TheBarTemplateShowsItsRangeStepsAndWrapsPastTheEnd) {
  ProgressDialog progress(nullptr, nullptr, 0, 8, 1, ProgressDialog::kBarTemplate);
  EXPECT_EQ(progress.GetWindow(), nullptr);
  progress.Show();
  HWND dialog = progress.GetWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(TextOf(dialog), "进度");
  HWND bar = progress.GetBar();
  ASSERT_EQ(bar, GetDlgItem(dialog, ProgressDialog::kBarControl));
  PBRANGE range{};
  SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 8);
  progress.SetTitle("Initializing height map editor...");
  EXPECT_EQ(TextOf(dialog), "Initializing height map editor...");
  progress.SetTitle(nullptr);
  EXPECT_EQ(TextOf(dialog), "Initializing height map editor...");
  progress.Step();
  progress.Step();
  EXPECT_EQ(BarPosition(bar), 2);
  progress.SetRange(0, 4);
  progress.Reset();
  EXPECT_EQ(BarPosition(bar), 0);
  for (int i = 0; i < 4; ++i) progress.Step();
  EXPECT_EQ(BarPosition(bar), 4);
  progress.Step();  // past the end it starts again
  EXPECT_LT(BarPosition(bar), 4);
  progress.SetPos(3);
  EXPECT_EQ(BarPosition(bar), 3);
  // A template without the text line takes no text, and says nothing about it.
  MessageBoxRecorder boxes;
  progress.SetText("Data\\Vardel.qdm");
  EXPECT_EQ(GetDlgItem(dialog, ProgressDialog::kTextControl), nullptr);
  EXPECT_TRUE(boxes.m_boxes.empty());
  progress.Close();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(progress.GetWindow(), nullptr);
  EXPECT_EQ(progress.GetBar(), nullptr);
}

TEST(ProgressDialog, TheTextTemplateShowsItsLineAndShowingTwiceLeavesOneWindow) {
  ProgressDialog progress(nullptr, nullptr, 0, 1000, 1, ProgressDialog::kTextBarTemplate);
  // Closing a dialog never shown does nothing; it can be shown after.
  progress.Close();
  progress.Show();
  HWND first = progress.GetWindow();
  ASSERT_NE(first, nullptr);
  progress.SetText("Data\\Vardel.qdm");
  EXPECT_EQ(TextOf(GetDlgItem(first, ProgressDialog::kTextControl)), "Data\\Vardel.qdm");
  progress.SetText(nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(first, ProgressDialog::kTextControl)), "Data\\Vardel.qdm");
  progress.SetPos(500);
  EXPECT_EQ(BarPosition(progress.GetBar()), 500);
  progress.Show();
  HWND second = progress.GetWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  EXPECT_EQ(BarPosition(progress.GetBar()), 0);
}

TEST(ProgressDialog, ATemplateWithoutABarSaysSoAndLaterCallsChangeNothing) {
  MessageBoxRecorder boxes;
  // The static's distant-LOD dialog has no control 31007.
  ProgressDialog progress(nullptr, nullptr, 0, 8, 1, 440);
  progress.Show();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Invalid Progress Dialog.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Progress Tracking Error");
  EXPECT_NE(progress.GetWindow(), nullptr);
  EXPECT_EQ(progress.GetBar(), nullptr);
  progress.Step();
  progress.SetRange(0, 4);
  progress.SetPos(2);
  progress.Close();
  EXPECT_EQ(progress.GetWindow(), nullptr);
}
