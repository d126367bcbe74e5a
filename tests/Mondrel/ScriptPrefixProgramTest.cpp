// The script fragment prefix in the running editor: Preferences (40136),
// its "脚本" tab, a prefix with a bad character and too long is cleaned to
// four characters with its box, and the preferences file keeps it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ScriptPrefixProgram, ThePreferencesScriptTabCleansTheFragmentPrefixAndKeepsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + "wait|" + main + "\n" + "command|" + main +
                       "|40136\n" + "wait|偏好\n";
  for (int tab = 0; tab < 7; ++tab) script += "key|偏好|1777|39\n";  // right: to the seventh tab, "脚本"
  script += "sleep|300\n"
            "settext|偏好|5821|ab-cdefg\n"
            "click|偏好|1477\n"
            "sleep|300\n"
            "text|偏好|5821|" + (root / "prefix.txt").string() + "\n" +
            "close|偏好\n"
            "gone|偏好\n"
            "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "prefix.txt"), "ab_c");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "Script Settings|Script fragment prefix has invalid characters. Bad characters replaced.\n");
  const std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
  EXPECT_NE(preferences.find("DLCPrefix=ab_c"), std::string::npos) << preferences;
}
