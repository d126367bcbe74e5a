// The picking preferences in the real editor: "/" in the render window opens
// the window, a click on a box takes, a picture of it goes to
// build/tests/screenshots, and the place it was closed at is saved with the
// editor's preferences.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The value of key in the [General] section of an INI text; empty when missing.
std::string GeneralValue(const std::string& text, const std::string& key) {
  const size_t section = text.find("[General]");
  if (section == std::string::npos) return "";
  const size_t at = text.find("\n" + key + "=", section);
  if (at == std::string::npos) return "";
  const size_t begin = at + key.size() + 2;
  return text.substr(begin, text.find_first_of("\r\n", begin) - begin);
}

}  // namespace

TEST(PickPreferencesProgram, TheSlashKeyOpensThePickingPreferencesAndTheirPlaceIsSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path picture = ScreenshotPath("PickPreferences.png");
  const std::string& main = kMainWindowCaption;
  const std::string title = "渲染窗口选择偏好设置";
  const std::string script = "wait|" + main + "\n" +
                             "wait|窗口渲染\n"
                             "key|窗口渲染|0|191\n"  // "/"
                             "wait|" + title + "\n" +
                             "click|" + title + "|1012\n" +
                             "sleep|200\n"
                             "screenshot|" + title + "|" + picture.string() + "\n" +
                             "close|" + title + "\n" +
                             "gone|" + title + "\n" +
                             "command|" + main + "|40744\n" +
                             "wait|" + title + "\n" +
                             "close|" + title + "\n" +
                             "gone|" + title + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  for (const char* suffix : {"X", "Y", "W", "H"}) {
    EXPECT_FALSE(GeneralValue(preferences, std::string("iPickingPreferences") + suffix).empty())
        << suffix << "\n" << preferences;
  }
  EXPECT_GT(std::stoi("0" + GeneralValue(preferences, "iPickingPreferencesW")), 100) << preferences;
  EXPECT_GT(std::stoi("0" + GeneralValue(preferences, "iPickingPreferencesH")), 100) << preferences;
}
