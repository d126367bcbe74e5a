// A new user's first minutes in the real editor are quiet: the sample master
// loaded, the sample interior opened from the Cell View and shown for three
// seconds, then the NPC, race, animated-object and weapon dialogs opened from
// the Object Window and cancelled. The only message box is the deliberate
// question about editing without an active file. The render window's picture
// of the sample cell is kept, small, as build/tests/screenshots/render-window.png.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kNoActiveFileQuestion = "文件激活警告|你尚未设置激活文件, 你确定要继续吗？";

// A form dialog opened from the Object Window's row of editorID (the list
// shows every category) and closed with Cancel.
struct DialogCase {
  const char* editorID;
  const char* caption;
};

const DialogCase kDialogs[] = {
    {"SampleNPC", "角色"},
    {"SampleRACE", "种族"},
    {"SampleANIO", "物件动作"},
    {"SampleWEAP", "武器"},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Width and height from a PNG file's header chunk; {0, 0} when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto word = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {word(16), word(20)};
}

}  // namespace

TEST(QuietSampleSessionProgram, TheSampleCellAndTheFirstDialogsShowNoBoxButTheNoActiveFileQuestion) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The Object Window lists every category, so each dialog's row is found by its filter alone.
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\nbObjectWindowStartInAll=1\r\n"
                                              "[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::filesystem::path picture = ScreenshotPath("render-window.png");
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                       "wait|单元视野\n"
                       "notify|单元视野|1155|-3|0\n"
                       "wait|SampleCELL [\n"
                       "sleep|3000\n"
                       "screenshot|SampleCELL [|" + picture.string() + "|480|270\n"
                       "boxes|yes\n";  // no active file: go on all the same
  for (const DialogCase& dialog : kDialogs) {
    const std::string caption = dialog.caption;
    script += "settext|物件窗口|2557|" + std::string(dialog.editorID) + "\n"
              "firstrow|物件窗口|1041|" + std::string(dialog.editorID) + "\n"
              "rows|物件窗口|1041|" + (root / (std::string(dialog.editorID) + ".txt")).string() + "\n"
              "notify|物件窗口|1041|-3|0\n"
              "wait|" + caption + "\n"
              "sleep|1000\n"
              "click|" + caption + "|2\n"
              "gone|" + caption + "\n";
  }
  script += "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  for (const DialogCase& dialog : kDialogs) {
    const std::string rows = ReadWholeFile(root / (std::string(dialog.editorID) + ".txt"));
    EXPECT_EQ(rows.rfind(std::string(dialog.editorID) + "\t", 0), 0u) << rows;
  }
  const std::vector<std::string> boxes = Lines(ReadWholeFile(root / "boxes.txt"));
  EXPECT_FALSE(boxes.empty()) << "the no-active-file question was not asked";
  for (const std::string& box : boxes) EXPECT_EQ(box, kNoActiveFileQuestion);

  const std::string png = ReadWholeFile(picture);
  const auto [width, height] = PngSize(png);
  EXPECT_GT(width, 100u);
  EXPECT_LE(width, 480u);
  EXPECT_GT(height, 50u);
  EXPECT_LE(height, 270u);
  EXPECT_LT(png.size(), 150u * 1024u);
}
