// The game-settings window of the real program (command 40137) edits values:
// a float and a string setting are changed in their edit fields, OK keeps
// them, the plugin is saved, and a second start of the editor on the same
// folder lists the saved values.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Script lines that load the sample data (plugin active) and open the game-settings window.
std::string OpenGameSettingsScript() {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "command|" + main + "|40137\n"
         "wait|GameSetting\n";
}

// Script lines that filter the list down to the setting called name and show it in the controls.
std::string ShowGameSettingScript(const std::string& name) {
  return "settext|GameSetting|2557|" + name + "\n" +
         "select|GameSetting|2064|0\n"
         "wait|GameSetting: " + name + "\n";
}

}  // namespace

TEST(GameSettingProgram, AnEditedSettingIsSavedWithThePluginAndReadBackOnTheNextLoad) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;

  const std::string edit = OpenGameSettingsScript() +
                           ShowGameSettingScript("fLargeRefMinSize") +
                           "settext|GameSetting|2068|2048.5\n" +
                           ShowGameSettingScript("sDefaultCubeMap") +
                           "settext|GameSetting|1000|Cubemaps\\Edited_e.dds\n"
                           "click|GameSetting|1\n"
                           "gone|GameSetting\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  const std::string read = OpenGameSettingsScript() +
                           "settext|GameSetting|2557|fLargeRefMinSize\n"
                           "rows|GameSetting|2064|" + (root / "float.txt").string() + "\n" +
                           "settext|GameSetting|2557|sDefaultCubeMap\n"
                           "rows|GameSetting|2064|" + (root / "string.txt").string() + "\n" +
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string floatRows = ReadWholeFile(root / "float.txt");
  const std::string stringRows = ReadWholeFile(root / "string.txt");
  // Loaded from the active plugin, so marked changed; the program's own
  // setting got a form ID of the plugin's when it was first changed.
  EXPECT_NE(floatRows.find("fLargeRefMinSize *\t01000"), std::string::npos) << floatRows;
  EXPECT_NE(floatRows.find("\t2048.500000\n"), std::string::npos) << floatRows;
  EXPECT_NE(stringRows.find("sDefaultCubeMap *\t"), std::string::npos) << stringRows;
  EXPECT_NE(stringRows.find("\tCubemaps\\Edited_e.dds\n"), std::string::npos) << stringRows;
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("GameSetting"), std::string::npos)
      << ReadWholeFile(root / "EditorWarnings.txt");
}

// File > Export > game settings (40490) writes the string settings as
// "name<TAB>text" lines; the import (40492) sets a setting that a file names
// to its text, which the game-settings window then lists as changed.
TEST(GameSettingProgram, TheExportWritesTheStringSettingsAndTheImportChangesOne) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::filesystem::path exported = root / "settings.txt";
  const std::filesystem::path imported = root / "import.txt";
  std::ofstream(imported, std::ios::binary) << "sDefaultCubeMap\tCubemaps\\Imported_e.dds\r\n";
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "filedialog|" + exported.string() + "\n" +
                             "command|" + main + "|40490\n"
                             "sleep|500\n"
                             "filedialog|" + imported.string() + "\n" +
                             "command|" + main + "|40492\n"
                             "sleep|500\n"
                             "command|" + main + "|40137\n"
                             "wait|GameSetting\n"
                             "settext|GameSetting|2557|sDefaultCubeMap\n"
                             "rows|GameSetting|2064|" + (root / "rows.txt").string() + "\n" +
                             "boxes|no\n"  // the unsaved change is not saved on closing
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string text = ReadWholeFile(exported);
  EXPECT_NE(text.find("sDefaultCubeMap\t"), std::string::npos) << text;
  EXPECT_EQ(text.find("fLargeRefMinSize"), std::string::npos) << text;  // strings only
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_NE(rows.find("sDefaultCubeMap *\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\tCubemaps\\Imported_e.dds\n"), std::string::npos) << rows;
}

// The game's rule and interface settings stand in Gameplay > Settings
// (40137) with their defaults before any data file is loaded: a float, a
// class's form ID and texts with their blanks and line break, read from the
// dialog's own controls. The export (40490) writes each of their texts as a
// "name<TAB>text" line, blanks kept and a line break as its token; the import
// (40492) reads such lines back into the settings, and the dialog changes a
// number, which the list then shows.
TEST(GameSettingProgram, TheRuleAndInterfaceSettingsListTheirDefaultsAndTravelThroughExportAndImport) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::filesystem::path exported = root / "settings.txt";
  const std::filesystem::path imported = root / "import.txt";
  std::ofstream(imported, std::ios::binary) << "sPCRelationshipPositiveChangeText\t  is now your  \r\n"
                                               "sNotEnoughVendorGold\tValue %d.[CRLF]Vendor %d.\r\n";
  auto read = [&](const std::string& name, const char* control, const std::string& file) {
    return ShowGameSettingScript(name) + "text|GameSetting|" + control + "|" + (root / file).string() + "\n";
  };
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|" + main + "\n" +
                             "command|" + main + "|40137\n"
                             "wait|GameSetting\n" +
                             read("fSneakBaseValue", "2068", "sneak.txt") +
                             read("iClassAcrobat", "2068", "acrobat.txt") +
                             read("sSpace", "1000", "space.txt") +
                             read("sNotEnoughVendorGold", "1000", "vendor.txt") +
                             read("sRequirementsText", "1000", "requirements.txt") +
                             "click|GameSetting|2\n"
                             "gone|GameSetting\n"
                             "filedialog|" + exported.string() + "\n" +
                             "command|" + main + "|40490\n"
                             "sleep|500\n"
                             "filedialog|" + imported.string() + "\n" +
                             "command|" + main + "|40492\n"
                             "sleep|500\n"
                             "command|" + main + "|40137\n"
                             "wait|GameSetting\n" +
                             read("sPCRelationshipPositiveChangeText", "1000", "relationship.txt") +
                             read("sNotEnoughVendorGold", "1000", "importedvendor.txt") +
                             ShowGameSettingScript("fSneakBaseValue") +
                             "settext|GameSetting|2068|-12.5\n"
                             "click|GameSetting|1\n"
                             "gone|GameSetting\n"
                             "command|" + main + "|40137\n"
                             "wait|GameSetting\n"
                             "settext|GameSetting|2557|fSneakBaseValue\n"
                             "rows|GameSetting|2064|" + (root / "rows.txt").string() + "\n" +
                             "click|GameSetting|2\n"
                             "gone|GameSetting\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "sneak.txt"), "-25.0000");
  EXPECT_EQ(ReadWholeFile(root / "acrobat.txt"), "145320");
  EXPECT_EQ(ReadWholeFile(root / "space.txt"), " ");
  EXPECT_EQ(ReadWholeFile(root / "vendor.txt"), "Transaction value: %d gold.\nVendor only has %d gold.");
  EXPECT_EQ(ReadWholeFile(root / "requirements.txt"), "Requires:  ");

  const std::string text = ReadWholeFile(exported);
  for (const char* line : {"sSpace\t \r\n", "sOf\t of \r\n", "sRequirementsText\tRequires:  \r\n",
                           "sConfirmWarning\tWARNING:  Any unsaved progress will be lost.\r\n",
                           "sNoTalkFleeing\t is fleeing for their life.\r\n",
                           "sNotEnoughVendorGold\tTransaction value: %d gold.[CRLF]Vendor only has %d gold.\r\n",
                           "sFirstPersonSkeleton\tActors\\Character\\_1stPerson\\Skeleton.NIF\r\n",
                           "sJewelry\tJEWELRY\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("fSneakBaseValue"), std::string::npos);  // texts only

  EXPECT_EQ(ReadWholeFile(root / "relationship.txt"), "  is now your  ");
  EXPECT_EQ(ReadWholeFile(root / "importedvendor.txt"), "Value %d.\r\nVendor %d.");  // the token is a CRLF
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_NE(rows.find("fSneakBaseValue *\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\t-12.500000\n"), std::string::npos) << rows;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("already used in"), std::string::npos);
}
