// The running editor: dragging a row out of the Object Window shows the
// program's drag cursor 184, the drawn image the resources hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The cursor as the script's cursor step writes it.
std::string DescribeCursorLikeTheScript(HCURSOR cursor) {
  Win32CursorImage image;
  if (!Win32GetCursorImage(cursor, &image)) return "system\n";
  std::string text = "hot " + std::to_string(image.hotX) + " " + std::to_string(image.hotY) + "\n";
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.pixels[(size_t)y * (size_t)image.width + (size_t)x];
      text += pixel >> 24 == 0 ? '.' : pixel == 0xFF000000u ? '#' : pixel == 0xFFFFFFFFu ? 'o' : '?';
    }
    text += "\n";
  }
  return text;
}

}  // namespace

TEST(ObjectWindowDragProgram, DraggingARowShowsTheDragCursor) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
                             "cursor|" + (root / "before.txt").string() + "\n" +
                             "select|物件窗口|1041|0\n"
                             "notify|物件窗口|1041|" + std::to_string((int)LVN_BEGINDRAG) + "|0\n" +
                             "cursor|" + (root / "dragging.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string dragging = ReadWholeFile(root / "dragging.txt");
  EXPECT_EQ(dragging, DescribeCursorLikeTheScript(LoadEditorCursor(184)));
  EXPECT_NE(dragging, DescribeCursorLikeTheScript(LoadEditorCursor(186)));
  EXPECT_EQ(dragging.rfind("hot 0 0\n", 0), 0u) << dragging;
  EXPECT_NE(ReadWholeFile(root / "before.txt"), dragging);
}
