// The dialogue text export and import in the real editor: after loading the
// sample master the user exports the dialogue (40465) into the Data folder
// through the desktop's save dialog, edits a response in the file, and in a
// later session imports the edited file (40468) from the Data folder through
// the open dialog; an export after the import holds the edited text. Each
// file is the one the user chose: nothing is written into the working folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(DialogueTextTransferProgram, AnExportAndAnImportInTheDataFolderUseTheChosenFiles) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::filesystem::path exported = root / "Data" / "DialogueTexts.txt";
  const std::string exportScript = LoadMasterScript() + "command|" + main + "|40465\n" + "desktopdialog|" +
                                   exported.string() + "\n" + "sleep|1000\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, exportScript), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(exported);
  EXPECT_FALSE(std::filesystem::exists(root / "DialogueTexts.txt"));
  const std::string line = "FormID: 0000083F\t";
  const size_t at = before.find(line);
  ASSERT_NE(at, std::string::npos) << before;
  const size_t text = before.find("\tGoodbye.\t", at);
  ASSERT_NE(text, std::string::npos) << before;

  // The user edits the response in a copy beside it.
  std::string edited = before;
  edited.replace(text + 1, std::string("Goodbye.").size(), "Farewell, traveller.");
  const std::filesystem::path import = root / "Data" / "EditedTexts.txt";
  std::ofstream(import, std::ios::binary) << edited;

  const std::filesystem::path after = root / "Data" / "AfterImport.txt";
  // The edited forms are not saved when the editor closes.
  const std::string importScript = LoadMasterScript() + "command|" + main + "|40468\n" + "desktopdialog|" +
                                   import.string() + "\n" + "sleep|1000\n" + "command|" + main + "|40465\n" +
                                   "desktopdialog|" + after.string() + "\n" + "sleep|1000\n" + "boxes|no\n" +
                                   "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, importScript), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(after), edited);
  EXPECT_FALSE(std::filesystem::exists(root / "AfterImport.txt"));
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Could not read the file"), std::string::npos);
}
