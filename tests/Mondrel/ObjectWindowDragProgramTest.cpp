// The running editor: dragging a row out of the Object Window shows the
// program's drag cursor 184, the drawn image the resources hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/Resources/EditorResources.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// Runs the editor on a scripted session that sends the list a begin-drag notification instead of
// moving the mouse, then compares the cursor descriptions written before and during the drag.
TEST(ObjectWindowDragProgram, DraggingARowShowsTheDragCursor) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::string& main = kMainWindowCaption;
  // The baseline cursor is recorded before the notification, and row 0 is selected first.
  // LVN_BEGINDRAG is an unsigned macro, so the int cast makes the script text -109 rather than
  // 4294967187.
  const std::string script = LoadMasterScript() +
                             "cursor|" + (root / "before.txt").string() + "\n" +
                             "select|物件窗口|1041|0\n"
                             "notify|物件窗口|1041|" + std::to_string((int)LVN_BEGINDRAG) + "|0\n" +
                             "cursor|" + (root / "dragging.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string dragging = ReadWholeFile(root / "dragging.txt");
  EXPECT_EQ(dragging, DescribeCursorLikeTheScript(LoadEditorCursor(184)));
  // A description too coarse to tell cursors 184 and 186 apart would fail here.
  EXPECT_NE(dragging, DescribeCursorLikeTheScript(LoadEditorCursor(186)));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(dragging.rfind("hot 0 0\n", 0), 0u) << dragging;
  EXPECT_NE(ReadWholeFile(root / "before.txt"), dragging);
}
