// The character forms' dialogs in the real editor, opened from the Object
// Window by a double click on the sample master's forms: an association type
// accepted unchanged stays unchanged (titles and flags come back as they were),
// and a voice type made female with default dialogue is marked changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Opens the row of editorID in the Object Window's category, runs steps in
// its dialog (caption) and writes the rows afterwards; the rows' text.
std::string RunCharacterDialog(const std::filesystem::path& root, int category, const std::string& editorID,
                               const std::string& caption, const std::string& steps) {
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << category << "\r\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|" + editorID + "\n"
                             "sleep|1500\n"
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n" + steps +
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "sleep|500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n"
                             "boxes|no\n"  // a changed file is not saved
                             "close|" + kMainWindowCaption + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  return ReadWholeFile(root / "rows.txt");
}

}  // namespace

TEST(CharacterDialogsProgram, AnAssociationTypeAcceptedUnchangedStaysUnchanged) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string rows = RunCharacterDialog(root, 82, "SampleASTP", "公会类型", "");
  EXPECT_EQ(rows.rfind("SampleASTP\t0000087B\t0\t", 0), 0u) << rows;
}

TEST(CharacterDialogsProgram, AVoiceTypeMadeFemaleWithDefaultDialogueIsMarkedChanged) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string rows = RunCharacterDialog(root, 48, "SampleVTYP", "声音类型",
                                              "click|声音类型|2664\n"
                                              "choose|声音类型|5091|女性\n");
  EXPECT_EQ(rows.rfind("SampleVTYP\t00000862\t0 *\t", 0), 0u) << rows;
}

// File > Export "导出关系数据(&R)" writes the sample relationship (no NPCs,
// no association type, level "Friend") as its one line over an older, longer file.
TEST(CharacterDialogsProgram, TheRelationshipExportWritesEachRelationshipAsALineOverAnOldFile) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path exported = root / "relationships.txt";
  std::ofstream(exported) << std::string(400, 'x');
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() + "filedialog|" + exported.string() + "\n" +
                             "command|" + main + "|40852\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(exported), "SampleRELA\tNONE\tNONE\tNONE\tNONE\tFriend\tNONE\r\n");
}

// The class dialog opens from its row; a new skill weight marks the class changed.
TEST(CharacterDialogsProgram, TheClassDialogOpensFromItsRowAndANewWeightMarksTheClassChanged) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string rows = RunCharacterDialog(root, 49, "SampleCLAS", "职业",
                                              "settext|职业|5444|7\n");
  EXPECT_EQ(rows.rfind("SampleCLAS\t0000080A\t0 *\t", 0), 0u) << rows;
}
