// A plugin whose first record is not the file header, chosen as the active
// file in the running editor: the load says it is not made active, and a
// save to it says why it is not written over; its bytes stay as they were.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(HeadlessPluginProgram, APluginWithoutItsHeaderIsNotMadeActiveAndTheSaveSaysWhyItLeavesIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The sample plugin without its header record, the newest plugin (the third row of the Data dialog).
  std::string plugin = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  ASSERT_GT(plugin.size(), 24u);
  uint32_t headerData = 0;
  std::memcpy(&headerData, plugin.data() + 4, 4);
  plugin.erase(0, 24 + size_t(headerData));
  const std::filesystem::path headless = root / "Data" / "Headless.qdp";
  std::ofstream(headless, std::ios::binary) << plugin;
  std::filesystem::last_write_time(headless, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));

  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|" + main + "\n" + "command|" + main + "|40017\n" +
                             "wait|数据\n"
                             "rows|数据|1056|" + (root / "files.txt").string() + "\n" +
                             "notify|数据|1056|-3|2\n"
                             "notify|数据|1056|-6|2\n"
                             "click|数据|1\n"
                             "gone|数据\n"
                             "sleep|500\n"
                             "filedialog|" + headless.string() + "\n" +
                             "command|" + main + "|40127\n"
                             "sleep|1000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string files = ReadWholeFile(root / "files.txt");
  ASSERT_NE(files.find("Headless.qdp"), std::string::npos) << files;
  EXPECT_GT(files.find("Headless.qdp"), files.find("VardelSample.qdp")) << files;
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("File 'Headless.qdp' is not a valid data file (its first record is not the file header): it is "
                       "not made the active file, and saving does not write over it."),
            std::string::npos)
      << boxes;
  EXPECT_NE(boxes.find("File 'Headless.qdp' did not load as a valid data file (its first record is not the file "
                       "header), so it is not written over."),
            std::string::npos)
      << boxes;
  EXPECT_EQ(ReadWholeFile(headless), plugin);
}
