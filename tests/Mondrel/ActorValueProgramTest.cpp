// The actor value list of the real program (command 40071): the 164 values
// exist from start-up and again after a data load; the window lists the 151
// shown ones by stored name and type, a skill's row shows it, and
// the abbreviation export (40758) writes one line per listed value.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

}  // namespace

TEST(ActorValueProgram, TheListOpensFromTheMenuWithItsRowsBeforeAndAfterADataLoad) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "wait|" + main + "\n" +
                             "command|" + main + "|40071\n"
                             "wait|ActorValueInfo\n"
                             "rows|ActorValueInfo|2064|" + (root / "before.txt").string() + "\n" +
                             "click|ActorValueInfo|2\n"
                             "gone|ActorValueInfo\n" +
                             OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "command|" + main + "|40071\n"
                             "wait|ActorValueInfo\n"
                             "rows|ActorValueInfo|2064|" + (root / "after.txt").string() + "\n" +
                             "select|ActorValueInfo|2064|3\n"
                             "wait|ActorValueInfo: AVAlchemy\n"
                             "click|ActorValueInfo|2\n"
                             "gone|ActorValueInfo\n"
                             "filedialog|" + (root / "abbreviations.txt").string() + "\n" +
                             "command|" + main + "|40758\n"
                             "sleep|1000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // After the load the sample master's own AVIF record (a form of no index:
  // no stored name, no type) is listed too.
  for (const char* name : {"before.txt", "after.txt"}) {
    std::vector<std::string> rows = SplitWrittenLines(ReadWholeFile(root / name));
    const auto unindexed = std::find(rows.begin(), rows.end(), "\t");
    EXPECT_EQ(unindexed != rows.end(), std::string(name) == "after.txt");
    if (unindexed != rows.end()) rows.erase(unindexed);
    // Sorted by editor ID: health's is "AV" (editor IDs keep ASCII only).
    ASSERT_EQ(rows.size(), 151u) << name;
    EXPECT_EQ(rows[0], "生命值\tDerived Attribute") << name;
    EXPECT_EQ(rows[2], "Aggression\tActor Value") << name;
    EXPECT_EQ(rows[3], "Alchemy\tSkill") << name;
    EXPECT_NE(std::find(rows.begin(), rows.end(), "OneHanded\tSkill"), rows.end()) << name;
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "DEPRECATED01\tActor Value"), rows.end()) << name;
  }
  const std::vector<std::string> lines = SplitWrittenLines(ReadWholeFile(root / "abbreviations.txt"));
  ASSERT_EQ(lines.size(), 151u) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(lines[0], "FormID: 000004B0\tAVAggression\t ");
  EXPECT_EQ(lines[150], "FormID: 0000064A\tAVReflectDamage\t ");
  // The warnings log holds only what the load writes: no control of the window was missing.
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
