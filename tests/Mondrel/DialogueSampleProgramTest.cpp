// The sample dialogue in the running editor: Find Text on a response lists
// the sample topic with its category on the info tab and the info with its
// quest and responses; the string game-setting export lists the topic
// subtypes' settings; a plugin save writes the plugin's topic and its info
// back byte for byte, the info in the topic's children group right after it.
// No message box on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The file's records and group headers in order, each whole (a group as its 24-byte header).
std::vector<std::string> Entries(const std::string& file) {
  std::vector<std::string> entries;
  for (size_t offset = 0; offset + 24 <= file.size();) {
    uint32_t size = 0;
    std::memcpy(&size, file.data() + offset + 4, 4);
    const size_t length = file.compare(offset, 4, "GRUP") == 0 ? 24 : 24 + size_t(size);
    entries.push_back(file.substr(offset, length));
    offset += length;
  }
  return entries;
}

// The entries from the DIAL top group's header to its end.
std::vector<std::string> DialogueEntries(const std::string& file) {
  std::vector<std::string> dialogue;
  bool inside = false;
  for (const std::string& entry : Entries(file)) {
    const bool group = entry.compare(0, 4, "GRUP") == 0;
    uint32_t type = 0;
    if (group) std::memcpy(&type, entry.data() + 12, 4);
    if (group && type == 0) inside = entry.compare(8, 4, "DIAL") == 0;
    if (inside) dialogue.push_back(entry.substr(0, group ? 16 : entry.size()));  // a group's stamp may differ
  }
  return dialogue;
}

}  // namespace

TEST(DialogueSampleProgram, FindTextListsTheSampleTopicAndItsInfoAndAPluginSaveKeepsTheDialogueRecords) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string before = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const std::string& main = kMainWindowCaption;
  const std::string find = "查找文本";
  const std::filesystem::path exported = root / "settings.txt";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "command|" + main + "|40254\nwait|" + find + "\n" +
                             "settext|" + find + "|1000|Hello there\n"
                             "click|" + find + "|1016\nsleep|500\n" +
                             "rows|" + find + "|1019|" + (root / "topics.txt").string() + "\n" +
                             "rows|" + find + "|1952|" + (root / "infos.txt").string() + "\n" +
                             "close|" + find + "\ngone|" + find + "\n" +
                             "filedialog|" + exported.string() + "\n" +
                             "command|" + main + "|40490\nsleep|500\n" +
                             "command|" + main + "|40127\nsleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "topics.txt"), "Topic\tSampleTopic\n");
  EXPECT_EQ(ReadWholeFile(root / "infos.txt"), "SampleQUST\tHello there. | Farewell.\n");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");

  const std::string settings = ReadWholeFile(exported);
  size_t subtypeSettings = 0;
  for (size_t at = settings.find("sTopicSubtypeText"); at != std::string::npos; at = settings.find("sTopicSubtypeText", at + 1)) {
    ++subtypeSettings;
  }
  EXPECT_EQ(subtypeSettings, 97u);
  EXPECT_NE(settings.find("sTopicSubtypeTextCombatVoicePowerStartShort\tVoicePowerStartShort"), std::string::npos);

  // The plugin's topic, its children group and its info, as they were.
  const std::string after = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const std::vector<std::string> was = DialogueEntries(before);
  const std::vector<std::string> is = DialogueEntries(after);
  ASSERT_EQ(was.size(), 4u);  // the top group, the topic, its children group, the info
  EXPECT_EQ(was[1].substr(0, 4), "DIAL");
  uint32_t childType = 0;
  std::memcpy(&childType, was[2].data() + 12, 4);
  EXPECT_EQ(childType, 7u);
  EXPECT_EQ(was[3].substr(0, 4), "INFO");
  ASSERT_EQ(is.size(), was.size()) << ReadWholeFile(root / "EditorWarnings.txt");
  for (size_t i = 0; i < was.size(); ++i) EXPECT_TRUE(is[i] == was[i]) << "entry " << i;
}
