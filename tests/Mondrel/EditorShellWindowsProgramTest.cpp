// The shell's windows in the real editor after the sample master loads: the
// Cell View's cell list carries the owner column and its object rows the
// owner, lock, location reference type and leveled base columns; the Object
// Window's activators show their bound size; the preview window opens from
// the menu (its dialog from the resource script).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(EditorShellWindowsProgram, TheCellViewObjectWindowAndPreviewShowTheirColumnsAndWindows) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const uint32_t activators = IFormFactory::GetFormFactory(kFormTypeACTI)->GetObjectCategory();
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << activators << "\r\n";
  const std::filesystem::path picture = ScreenshotPath("PreviewWindow.png");
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "rows|单元视野|1155|" + (root / "cells.txt").string() + "\n" +
                             "select|单元视野|1155|0\n"
                             "rows|单元视野|1156|" + (root / "objects.txt").string() + "\n" +
                             "rows|物件窗口|1041|" + (root / "activators.txt").string() + "\n" +
                             "command|" + main + "|40121\n"
                             "wait|预览\n"
                             "screenshot|预览|" + picture.string() + "\n" +
                             "close|预览\n"
                             "gone|预览\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  // The cell list's seven columns: the last, the owner, is empty for the sample cell.
  const auto cells = ReadRowCells(root / "cells.txt");
  ASSERT_FALSE(cells.empty()) << ReadWholeFile(root / "cells.txt");
  ASSERT_EQ(cells.front().size(), 7u) << ReadWholeFile(root / "cells.txt");
  EXPECT_EQ(cells.front()[6], "");
  // The sample reference (rows that are not references show " -" for the
  // owner): no owner, no lock, no location reference type, no
  // persistent location, enabled, no leveled base.
  const auto objects = ReadRowCells(root / "objects.txt");
  const auto reference = std::find_if(objects.begin(), objects.end(),
                                      [](const std::vector<std::string>& row) { return row.size() == 9 && row[3] != " -"; });
  ASSERT_NE(reference, objects.end()) << ReadWholeFile(root / "objects.txt");
  EXPECT_EQ(std::vector<std::string>(reference->begin() + 3, reference->end()),
            (std::vector<std::string>{"", "", "--", "--", "", ""}))
      << ReadWholeFile(root / "objects.txt");
  // The sample activator's bound size (its record carries no bounds): 0.
  const auto rows = ReadRowCells(root / "activators.txt");
  const auto activator = std::find_if(rows.begin(), rows.end(),
                                      [](const std::vector<std::string>& row) { return row[0] == "SampleACTI"; });
  ASSERT_NE(activator, rows.end()) << ReadWholeFile(root / "activators.txt");
  ASSERT_GE(activator->size(), 6u);
  EXPECT_EQ((*activator)[5], "0") << ReadWholeFile(root / "activators.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 100u);
}
