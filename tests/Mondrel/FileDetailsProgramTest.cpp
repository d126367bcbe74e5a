// The real editor opens the file-details window from the Data dialog's
// Details button for the sample master, shows its records (a picture goes to
// build/tests/screenshots), and the Delete key toggles the ignored flag of
// the selected record in the master file itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

uint32_t WordAt(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

}  // namespace

TEST(FileDetailsProgram, TheDetailsButtonListsTheMastersRecordsAndDeleteTogglesIgnoreInTheFile) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path master = root / "Data" / SampleData::kMasterName;
  const std::string before = ReadWholeFile(master);
  // Row 2 is the first record of the first top group, after the header record and the group.
  const size_t groupOffset = 24 + WordAt(before, 4);
  ASSERT_EQ(before.substr(groupOffset, 4), "GRUP");
  const size_t recordOffset = groupOffset + 24;
  ASSERT_NE(before.substr(recordOffset, 4), "GRUP");
  const uint32_t flags = WordAt(before, recordOffset + 8);
  const std::filesystem::path picture = ScreenshotPath("FileDetails.png");

  const std::string& main = kMainWindowCaption;
  const std::string script = "wait|" + main + "\n" + "command|" + main + "|40017\n" +
                             "wait|数据\n"
                             "click|数据|1185\n"
                             "wait|文件详细资料\n"
                             "select|文件详细资料|1184|2\n"
                             "key|文件详细资料|1184|46\n"
                             "sleep|300\n"
                             "screenshot|文件详细资料|" +
                             picture.string() + "\n" +
                             "close|文件详细资料\n"
                             "gone|文件详细资料\n"
                             "click|数据|2\n"
                             "gone|数据\n"
                             "close|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  const std::string after = ReadWholeFile(master);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(WordAt(after, recordOffset + 8), flags ^ 0x1000u);
  // Nothing but that flag changed.
  std::string expected = before;
  const uint32_t toggled = flags ^ 0x1000u;
  std::memcpy(expected.data() + recordOffset + 8, &toggled, 4);
  EXPECT_TRUE(after == expected);
}
