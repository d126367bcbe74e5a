// The sample music and footstep forms in the running editor: each dialog
// opens from its Object Window row and shows its form (the music type lists
// the sample track with its kind and ID, the track shows its theme and cue
// points), confirmed it leaves the row as it was, and loading the sample
// data reports no audio, forms or master-file warning; paths typed into the
// track's page are shown again after OK.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(MusicFormsProgram, TheSampleFormsOpenFromTheirRowsShowTheirDataAndOKLeavesThemUnchanged) {
  struct Row {
    uint8_t formType;
    const char* editorID;
    int control;          // a list whose rows are checked (0: none)
    const char* rows;     // expected
    int textControl;      // an edit whose text is checked (0: none)
    const char* text;
  };
  const Row table[] = {
      {kFormTypeMUSC, "SampleMUSC", 5361, "SampleMUST\tSingle Track\t00000874\n", 0, ""},
      {kFormTypeMUST, "SampleMUST", 5378, "1.00\n2.00\n", 5376, "Data\\Music\\SampleTheme.wav"},
      {kFormTypeFSTP, "SampleFSTP", 0, "", 5324, "FootLeft"},
      {kFormTypeFSTS, "SampleFSTS", 5327, "FootLeft\tSampleFSTP\t0000086E\n", 0, ""},
      {kFormTypeASPC, "SampleASPC", 0, "", 1451, "SampleSNDR"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.editorID);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    std::ofstream(root / "VardelEditorPrefs.ini")
        << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(row.formType)->GetObjectCategory() << "\r\n";
    const std::string caption = kFormFactoryDescriptions[row.formType].displayName;
    auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
    std::string checks;
    if (row.control != 0) checks += "rows|" + caption + "|" + std::to_string(row.control) + "|" + (root / "list.txt").string() + "\n";
    if (row.textControl != 0) {
      checks += "text|" + caption + "|" + std::to_string(row.textControl) + "|" + (root / "text.txt").string() + "\n";
    }
    const std::string script = LoadMasterScript() + "settext|物件窗口|2557|" + row.editorID + "\n" +
                               "sleep|1500\n" + rows("before.txt") +
                               "boxes|yes\n"  // no active file: go on all the same
                               "notify|物件窗口|1041|-3|0\n"
                               "wait|" + caption + "\n" + checks +
                               "click|" + caption + "|1\n"
                               "gone|" + caption + "\n"
                               "sleep|500\n" + rows("after.txt") +
                               "boxes|no\n"
                               "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string before = ReadWholeFile(root / "before.txt");
    EXPECT_EQ(before.rfind(std::string(row.editorID) + "\t", 0), 0u) << before;
    EXPECT_EQ(ReadWholeFile(root / "after.txt"), before);
    if (row.control != 0) {
      EXPECT_EQ(ReadWholeFile(root / "list.txt"), row.rows);
    }
    if (row.textControl != 0) {
      EXPECT_EQ(ReadWholeFile(root / "text.txt"), row.text);
    }
    std::istringstream lines(ReadWholeFile(root / "EditorWarnings.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.find("=====") != std::string::npos || kSampleDataLoadWarnings.find(line) != std::string::npos) continue;
      for (const char* category : {"AUDIO: ", "FORMS: ", "MASTERFILE: "}) EXPECT_NE(line.rfind(category, 0), 0u) << line;
    }
  }
}

TEST(MusicFormsProgram, APathTypedIntoTheSampleTracksPageIsKeptByOK) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeMUST)->GetObjectCategory() << "\r\n";
  const std::string caption = kFormFactoryDescriptions[kFormTypeMUST].displayName;
  const std::string open = "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n";
  const std::string script = LoadMasterScript() + "settext|物件窗口|2557|SampleMUST\nsleep|1500\nboxes|yes\n" + open +
                             "settext|" + caption + "|5376|Data\\Music\\Typed.wav\n"
                             "settext|" + caption + "|5381|Data\\Music\\TypedEnd.wav\n"
                             "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n" + open +
                             "text|" + caption + "|5376|" + (root / "track.txt").string() + "\n"
                             "text|" + caption + "|5381|" + (root / "finale.txt").string() + "\n"
                             "click|" + caption + "|2\ngone|" + caption + "\n"
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "track.txt"), "Data\\Music\\Typed.wav");
  EXPECT_EQ(ReadWholeFile(root / "finale.txt"), "Data\\Music\\TypedEnd.wav");
}
