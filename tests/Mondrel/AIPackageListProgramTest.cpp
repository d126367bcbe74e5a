// The AI dialog's package list in the running editor: the sample NPC's AI
// dialog opens from its AI page; WM_USER+24 fills the list with every
// package of the data, sorted; a click on the EditorID header sorts by it
// and a second click reverses the order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kNPCDialog = "角色";
const std::string kAIDialog = "AI - ";
constexpr int kNPCCategory = 13;

// The first cell of each row the rows step wrote (an editor ID; the mark
// " *" of a changed form dropped).
std::vector<std::string> FirstCells(const std::filesystem::path& path) {
  std::vector<std::string> cells;
  std::istringstream in(ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::string cell = line.substr(0, line.find('\t'));
    if (cell.size() > 2 && cell.compare(cell.size() - 2, 2, " *") == 0) cell.resize(cell.size() - 2);
    cells.push_back(cell);
  }
  return cells;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

TEST(AIPackageListProgram, TheRefilledPackageListHoldsEveryPackageSortedAndAHeaderClickReversesIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << kNPCCategory << "\r\n";
  const auto rows = [&](const std::string& stage) {
    return "rows|" + kAIDialog + "|1977|" + (root / (stage + ".txt")).string() + "\n";
  };
  std::string script = OpenSampleFormScript("SampleNPC", kNPCDialog);
  for (int i = 0; i < 5; ++i) script += "key|" + kNPCDialog + "|1777|39\nsleep|100\n";  // the AI page
  script += "sleep|300\n"
            "click|" + kNPCDialog + "|1205\n"
            "wait|" + kAIDialog + "\n"
            "sleep|300\n" +
            rows("own") +
            "message|" + kAIDialog + "|0|1048|0|0\n"  // WM_USER+24
            "sleep|200\n" +
            rows("refilled") +
            "notify|" + kAIDialog + "|1977|-108|0\n"  // LVN_COLUMNCLICK on EditorID
            "sleep|200\n" +
            rows("sorted") +
            "notify|" + kAIDialog + "|1977|-108|0\n"
            "sleep|200\n" +
            rows("reversed") +
            "click|" + kAIDialog + "|2\n"
            "gone|" + kAIDialog + "\n"
            "click|" + kNPCDialog + "|2\n"
            "gone|" + kNPCDialog + "\n"
            "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<std::string> own = FirstCells(root / "own.txt");
  const std::vector<std::string> refilled = FirstCells(root / "refilled.txt");
  const std::vector<std::string> sorted = FirstCells(root / "sorted.txt");
  const std::vector<std::string> reversed = FirstCells(root / "reversed.txt");
  // Every package of the data, the NPC's own among them, by editor ID.
  ASSERT_GE(refilled.size(), 4u) << ReadWholeFile(root / "refilled.txt");
  for (const char* id : {"SamplePACK", "SampleBuiltPACK", "SampleSleepPACK", "SampleWeaponPACK"}) {
    EXPECT_NE(std::find(refilled.begin(), refilled.end(), id), refilled.end()) << id;
  }
  for (const std::string& id : own) EXPECT_NE(std::find(refilled.begin(), refilled.end(), id), refilled.end()) << id;
  EXPECT_TRUE(std::is_sorted(refilled.begin(), refilled.end(),
                             [](const std::string& a, const std::string& b) { return Lowered(a) < Lowered(b); }))
      << ReadWholeFile(root / "refilled.txt");
  EXPECT_EQ(sorted, refilled);
  EXPECT_EQ(reversed, std::vector<std::string>(refilled.rbegin(), refilled.rend()));
}
