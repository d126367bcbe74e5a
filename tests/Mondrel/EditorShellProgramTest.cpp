// The real editor's shell, started as a user starts it: the main window's
// menu bar draws every title (read back from the drawn window), the Object
// Window counts the sample static's reference, and the quest voice counts
// open from the menu; "tarnwick model.nif" opens the preview
// window and ends when it is closed; a second editor of the same user brings
// the first one forward and ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(EditorShellProgram, TheMenuBarDrawsEveryTitleAndTheQuestVoiceCountsOpen) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::filesystem::path picture = ScreenshotPath("MainWindowMenuBar.png");
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
                             "menutitles|" + main + "|" + (root / "titles.txt").string() + "\n" +
                             "rows|物件窗口|1041|" + (root / "statics.txt").string() + "\n" +
                             "screenshot|" + main + "|" + picture.string() + "\n" +
                             "boxes|yes\n"
                             "command|" + main + "|40670\n"
                             "wait|任务语音资产\n"
                             "rows|任务语音资产|1018|" + (root / "voices.txt").string() + "\n" +
                             "close|任务语音资产\n"
                             "gone|任务语音资产\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(Lines(ReadWholeFile(root / "titles.txt")),
            (std::vector<std::string>{"文件(&F)", "编辑(&E)", "视图(&V)", "世界(&W)", "导航网格(&N)", "角色(&C)",
                                      "游戏性(&G)", "测试(&T)", "窗口(&I)", "帮助(&H)"}));
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  // The sample static is placed twice, in the sample cell and in the sample
  // exterior: its count column says so.
  const std::vector<std::string> statics = Lines(ReadWholeFile(root / "statics.txt"));
  EXPECT_TRUE(std::any_of(statics.begin(), statics.end(), [](const std::string& row) {
    return row.rfind("SampleSTAT\t00000822\t2\t", 0) == 0;  // editor ID, form ID, count
  })) << ReadWholeFile(root / "statics.txt");
  // The dialogue export counts the sample quest's voice lines: a count on its
  // row, and the total row adds up the quests' counts.
  const std::vector<std::string> voices = Lines(ReadWholeFile(root / "voices.txt"));
  ASSERT_GE(voices.size(), 2u) << ReadWholeFile(root / "voices.txt");
  EXPECT_EQ(voices.front().rfind("SampleQUST\t", 0), 0u) << voices.front();
  int total = 0;
  for (size_t row = 0; row + 1 < voices.size(); ++row) {
    const std::string count = voices[row].substr(voices[row].rfind('\t') + 1);
    ASSERT_FALSE(count.empty()) << voices[row];
    ASSERT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << voices[row];
    total += std::stoi(count);
  }
  EXPECT_GT(std::stoi(voices.front().substr(voices.front().rfind('\t') + 1)), 0) << voices.front();
  EXPECT_EQ(voices.back(), "-- TOTAL --\t--\t-- " + std::to_string(total) + " --");
}

TEST(EditorShellProgram, TheModelViewerShowsThePreviewWindowAndEndsWhenItCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path model = root / "Crate.nif";
  std::filesystem::copy_file(root / "Data" / "Meshes" / "Sample" / "Crate.nif", model);
  const std::filesystem::path picture = ScreenshotPath("ModelViewer.png");
  const std::string title = "预览 - " + model.string();
  const std::string script = "wait|" + title + "\n" + "screenshot|" + title + "|" + picture.string() + "\n" +
                             "close|" + title + "\n";
  // As the shell's View association starts it: the model file as the argument.
  EXPECT_EQ(RunEditorWithScript(root, script, {model.string()}), 0);
  EXPECT_GT(std::filesystem::file_size(picture), 100u);
}

TEST(EditorShellProgram, ASecondEditorFindsTheFirstOneAndEndsWithoutAWindowOfItsOwn) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The first editor shows its main window (the picture says when) and stays.
  const std::filesystem::path shown = root / "first.png";
  const std::string& main = kMainWindowCaption;
  const pid_t first = StartEditorWithScript(root, "wait|" + main + "\nscreenshot|" + main + "|" + shown.string() + "\n");
  for (int waited = 0; waited < 1200 && !std::filesystem::exists(shown); ++waited) usleep(100000);
  ASSERT_TRUE(std::filesystem::exists(shown));
  // The second one, by the same user without bAllowMultipleEditors, has no
  // script: it ends by itself only when it found the first editor's window.
  const int second = WaitForEditor(StartEditorWithScript(root, ""), 60);
  EXPECT_EQ(WaitForEditor(first, 0), -2);  // the first one was still running
  EXPECT_EQ(second, 0);
}
