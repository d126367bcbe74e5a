// The real editor on a share whose master has lost its form groups (non-grouped
// masters allowed in the settings): the Data dialog's Details window rebuilds
// them with Ctrl+Shift+G after its confirmation, without a result box, in
// the master on the share: every record stays where it stood, now in groups.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

uint32_t U32At(const std::string& file, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, file.data() + at, 4);
  return value;
}

void PutU32(std::string& file, size_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); }

// The master without its group headers (the header's record count lowered by them).
std::string WithoutGroups(const std::string& master, uint32_t* groups) {
  std::string plain;
  *groups = 0;
  for (size_t at = 0; at + 24 <= master.size();) {
    if (master.compare(at, 4, "GRUP") == 0) {
      ++*groups;
      at += 24;
      continue;
    }
    const size_t length = 24 + size_t(U32At(master, at + 4));
    plain += master.substr(at, length);
    at += length;
  }
  PutU32(plain, 34, U32At(plain, 34) - *groups);
  return plain;
}

// Whether the records after the header record all stand in groups whose
// sizes cover exactly what they hold, from begin to end of the file.
bool GroupsCoverTheFile(const std::string& file) {
  const size_t first = 24 + size_t(U32At(file, 4));
  std::vector<size_t> ends;
  for (size_t at = first; at < file.size();) {
    while (!ends.empty() && ends.back() == at) ends.pop_back();
    if (at + 24 > file.size()) return false;
    if (file.compare(at, 4, "GRUP") == 0) {
      const size_t end = at + U32At(file, at + 4);
      if (end < at + 24 || end > file.size() || (!ends.empty() && end > ends.back())) return false;
      ends.push_back(end);
      at += 24;
      continue;
    }
    if (ends.empty()) return false;  // a record outside every group
    at += 24 + size_t(U32At(file, at + 4));
    if (at > ends.back()) return false;
  }
  while (!ends.empty() && ends.back() == file.size()) ends.pop_back();
  return ends.empty();
}

}  // namespace

TEST(FormGroupsRebuildProgram, CtrlShiftGInTheDetailsWindowGivesTheNetworkMasterItsGroupsAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(UseVersionControlWithMergeRights(root));
  {
    std::string settings = ReadWholeFile(root / "VardelEditor.ini");
    const size_t general = settings.find("[General]\r\n");
    ASSERT_NE(general, std::string::npos);
    settings.insert(general + 11, "bAllowNonGroupedVersionControl=1\r\n");
    std::ofstream(root / "VardelEditor.ini", std::ios::binary | std::ios::trunc) << settings;
  }
  const std::string name = SampleData::kMasterName;
  const std::string grouped = ReadWholeFile(root / "Data" / name);
  uint32_t groups = 0;
  const std::string plain = WithoutGroups(grouped, &groups);
  ASSERT_GT(groups, 5u);
  // The share and the local copy alike, of one time: the load offers no update.
  for (const std::filesystem::path& where : {root / "Data" / name, root / "Net" / name}) {
    std::ofstream(where, std::ios::binary | std::ios::trunc) << plain;
  }
  std::filesystem::last_write_time(root / "Net" / name, std::filesystem::last_write_time(root / "Data" / name));
  const std::filesystem::path boxes = root / "boxes.txt";
  ASSERT_EQ(RunEditorWithScript(root, FileDetailsKeysScript(boxes, {{'G', 3000}})), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string shown = ReadWholeFile(boxes);
  EXPECT_NE(shown.find("Confirm Group Update.|You have chosen to update the form groups in the current file."),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Failure"), std::string::npos) << shown;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("does not contain form groups"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("has an invalid length"), std::string::npos) << warnings;
  // The share's master holds every record where it stood, now inside groups
  // that cover them exactly, the header counting the groups; the local copy
  // is left to the next update.
  const std::string rebuilt = ReadWholeFile(root / "Net" / name);
  uint32_t made = 0;
  EXPECT_TRUE(WithoutGroups(rebuilt, &made) == plain);
  EXPECT_GE(made + 8, groups);
  EXPECT_TRUE(GroupsCoverTheFile(rebuilt));
  EXPECT_TRUE(GroupsCoverTheFile(grouped));
  EXPECT_TRUE(ReadWholeFile(root / "Data" / name) == plain);
}
