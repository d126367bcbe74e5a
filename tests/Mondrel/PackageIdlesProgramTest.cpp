// The package dialog's idles in the running editor: on the begin/end/change
// tab the begin action's idle button opens the idle picker and takes the
// sample idle; on the idles tab the box makes an idle list and Insert adds
// the picked idle. After OK and a save the plugin holds the begin idle after
// the begin marker, and the next start lists the idle on the idles tab.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint32_t kSampleIdleFormID = 0x800 + 78;  // the seed record of form type 78

// Right arrow on the tab control, count times (the next tab each time).
std::string NextTabs(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "key|组件|1777|39\nsleep|200\n";
  return lines;
}

std::string PickFirstIdleScript() {
  return "wait|空闲选择\n"
         "select|空闲选择|2409|0\n"
         "click|空闲选择|1\n"
         "gone|空闲选择\n";
}

}  // namespace

TEST(PackageIdlesProgram, TheBeginIdleAndTheIdleListArePickedSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  const std::string& main = kMainWindowCaption;
  // Tabs: type, 标记, 条件, 时间表, 开始/结束/更改, 空闲.
  const std::string edit = OpenSamplePackageScript("SampleSleep") + NextTabs(4) +
                           "click|组件|2662\n" + PickFirstIdleScript() + NextTabs(1) +
                           "click|组件|2408\n"
                           "sleep|300\n"
                           "key|组件|2409|45\n" +  // Insert
                           PickFirstIdleScript() +
                           "rows|组件|2409|" + (root / "edited.txt").string() + "\n" +
                           "click|组件|1\n"
                           "gone|组件\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "edited.txt").rfind("SampleIDLE\t", 0), 0u) << ReadWholeFile(root / "edited.txt");

  // The begin marker's INAM names the idle.
  const std::string plugin = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  const std::string inam = std::string("INAM\x04\x00", 6) +
                           std::string{char(kSampleIdleFormID & 0xFF), char(kSampleIdleFormID >> 8), 0, 0};
  const size_t begin = plugin.find("POBA");
  ASSERT_NE(begin, std::string::npos);
  EXPECT_EQ(plugin.compare(begin + 6, inam.size(), inam), 0);

  const std::string read = OpenSamplePackageScript("SampleSleep") + NextTabs(5) +
                           "rows|组件|2409|" + (root / "reloaded.txt").string() + "\n" +
                           "click|组件|2\n"
                           "gone|组件\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt").rfind("SampleIDLE\t", 0), 0u) << ReadWholeFile(root / "reloaded.txt");
}
