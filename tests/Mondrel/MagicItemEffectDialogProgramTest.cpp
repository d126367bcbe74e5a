// The effect dialog in the running editor: a double click on the sample
// spell's effect opens it, a new magnitude confirmed shows in the spell's
// effect list and marks the spell changed once the spell dialog is confirmed;
// a condition added in the effect dialog's conditions panel is there when the
// effect is opened again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(MagicItemEffectDialogProgram, TheSampleSpellsEffectTakesANewMagnitudeThroughTheEffectDialog) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  const std::string spell = "咒术";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleSPEL\n"
                             "sleep|1500\n"
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\nwait|" + spell + "\n" +
                             "notify|" + spell + "|2069|-3|0\nwait|Effect Item\n"
                             "settext|Effect Item|2075|4.5\n"
                             "click|Effect Item|4007\nwait|条件项\nclick|条件项|1\ngone|条件项\n"
                             "click|Effect Item|1\ngone|Effect Item\n"
                             "rows|" + spell + "|2069|" + (root / "effects.txt").string() + "\n" +
                             "click|" + spell + "|1\ngone|" + spell + "\nsleep|500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "notify|物件窗口|1041|-3|0\nwait|" + spell + "\n" +
                             "notify|" + spell + "|2069|-3|0\nwait|Effect Item\n"
                             "rows|Effect Item|4000|" + (root / "conditions.txt").string() + "\n" +
                             "click|Effect Item|2\ngone|Effect Item\n"
                             "click|" + spell + "|2\ngone|" + spell + "\n"
                             "boxes|no\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string effects = ReadWholeFile(root / "effects.txt");
  EXPECT_NE(effects.find("\t4.50\t"), std::string::npos) << effects;
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("SampleSPEL\t00000816\t0 *\t", 0), 0u) << rows;
  EXPECT_NE(rows.find("Mag=4.50"), std::string::npos) << rows;
  // The new item runs GetIsID on the subject, as the panel's one row.
  const std::string conditions = ReadWholeFile(root / "conditions.txt");
  EXPECT_EQ(conditions.rfind("S\tGetIsID\t", 0), 0u) << conditions;
  EXPECT_EQ(std::count(conditions.begin(), conditions.end(), '\n'), 1) << conditions;
}

// A condition's parameter chosen in the parameter dialog: the item dialog's
// parameter button opens it, the weapon chosen there shows in the item's
// row of the conditions panel, and the plugin saved afterwards holds it, so
// the effect shows it again after the next load.
TEST(MagicItemEffectDialogProgram, AConditionParameterChosenInTheParameterDialogIsShownAndSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string spell = "咒术";
  const std::string load = OpenSampleSpellEffectScript();
  const std::string edit = "boxes|yes\n" + load +
                           "click|Effect Item|4007\nwait|条件项\n"
                           "click|条件项|2186\nwait|Function Parameters\n"
                           "choose|Function Parameters|4011|SampleWEAP\n"
                           "click|Function Parameters|1\ngone|Function Parameters\n"
                           "click|条件项|1\ngone|条件项\n"
                           "rows|Effect Item|4000|" + (root / "edited.txt").string() + "\n" +
                           "click|Effect Item|1\ngone|Effect Item\n"
                           "click|" + spell + "|1\ngone|" + spell + "\nsleep|500\n"
                           "command|" + main + "|40127\nsleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string edited = ReadWholeFile(root / "edited.txt");
  EXPECT_EQ(edited.rfind("S\tGetIsID\t", 0), 0u) << edited;
  EXPECT_NE(edited.find("SampleWEAP"), std::string::npos) << edited;

  const std::string read = load + "rows|Effect Item|4000|" + (root / "reloaded.txt").string() + "\n" +
                           "click|Effect Item|2\ngone|Effect Item\n"
                           "click|" + spell + "|2\ngone|" + spell + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string reloaded = ReadWholeFile(root / "reloaded.txt");
  EXPECT_EQ(reloaded.rfind("S\tGetIsID\t", 0), 0u) << reloaded;
  EXPECT_NE(reloaded.find("SampleWEAP"), std::string::npos) << reloaded;
}
