// The render window's hotkeys in the real editor: keys pressed in the render
// window run their rows ("." is Delete, F5 reloads the cells), and the main
// window's command 40735 lists the reference module's rows (the 50 base rows
// and its own 25) in the hotkey dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(HotkeysProgram, KeysInTheRenderWindowRunTheirRowsAndTheDialogListsThem) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string rows = (root / "rows.txt").string();
  const std::string script = "wait|" + main + "\n" +
                             "wait|窗口渲染\n"
                             "key|窗口渲染|0|187\n"   // =
                             "key|窗口渲染|0|187\n"   // = again
                             "key|窗口渲染|0|190\n"   // the full stop
                             "key|窗口渲染|0|116\n"   // F5
                             "sleep|300\n"
                             "command|" + main + "|40735\n" +
                             "wait|渲染窗口快捷键\n"
                             "rows|渲染窗口快捷键|5142|" + rows + "\n" +
                             "close|渲染窗口快捷键\n"
                             "gone|渲染窗口快捷键\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  // "=" in the perspective view hides the grid, with no message.
  EXPECT_EQ(CountOccurrences(warnings, "Toggle grid: not available yet"), 0u) << warnings;
  // The full stop is Delete, which the reference module runs (nothing is selected).
  EXPECT_EQ(CountOccurrences(warnings, "Delete selection: not available yet"), 0u) << warnings;
  // F5 (Alt does not count) reloads the cells around the camera, with no message.
  EXPECT_EQ(CountOccurrences(warnings, "Refresh: not available yet"), 0u) << warnings;

  std::istringstream lines(ReadWholeFile(rows));
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  ASSERT_EQ(listed.size(), 75u) << ReadWholeFile(rows);
  // Sorted by function, ascending, on opening.
  EXPECT_EQ(listed.front(), "Anchor the camera\tReferenceEditModule\tSHIFT + F\tSHIFT + F");
  EXPECT_EQ(listed.back(), "Unhide all hidden objects\tReferenceEditModule\tALT + 1\tALT + 1");
}

// Ctrl+Shift+V typed into the render window reaches its row, past the main
// window's shortcuts.
TEST(HotkeysProgram, ControlShiftVInTheRenderWindowRunsThePasteInPlaceRow) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "wait|" + main + "\n" +
                             "wait|窗口渲染\n"
                             "key|窗口渲染|0|86|ctrl,shift\n"  // Ctrl+Shift+V
                             "key|窗口渲染|0|86|ctrl\n"        // Ctrl+V
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  // Both rows reach the reference module's paste, which with nothing copied pastes nothing.
  EXPECT_EQ(CountOccurrences(warnings, "Paste clipboard contents in place: not available yet"), 0u) << warnings;
  EXPECT_EQ(CountOccurrences(warnings, "Paste clipboard contents: not available yet"), 0u) << warnings;
}
