// The camera shot's dialog in the running editor: the sample shot opens
// from its Object Window row (category 43) with its action, location,
// target and times shown; OK with no change leaves the row as it was, and a
// time typed into the dialog is shown again after OK.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(CameraShotDialogProgram, TheSampleShotReadsBackAndATypedTimeIsKeptByOK) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=43\r\n";
  const std::string caption = kFormFactoryDescriptions[kFormTypeCAMS].displayName;
  auto file = [&](const std::string& name) { return (root / name).string(); };
  const std::string open = "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n";
  struct Field {
    int control;
    const char* text;
  };
  const Field fields[] = {{2538, "Fly"},     {1022, "Projectile"}, {1023, "Target"}, {1030, "0.5000"},
                          {1033, "0.2500"},  {1029, "0.5000"},     {1032, "6.0000"}, {1031, "2.0000"},
                          {1034, "0.0000"}};
  std::string reads;
  for (const Field& field : fields) {
    reads += "text|" + caption + "|" + std::to_string(field.control) + "|" + file(std::to_string(field.control)) + "\n";
  }
  const std::string script =
      LoadMasterScript() + "settext|物件窗口|2557|SampleCameraShotProjectile\nsleep|1500\n" +
      "rows|物件窗口|1041|" + file("before.txt") + "\n" + "boxes|yes\n" + open + reads +
      "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n" + "rows|物件窗口|1041|" + file("after.txt") + "\n" +
      open + "settext|" + caption + "|1032|7.5\n" + "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n" +
      open + "text|" + caption + "|1032|" + file("typed.txt") + "\n" + "click|" + caption + "|2\ngone|" + caption +
      "\n" + "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  for (const Field& field : fields) {
    EXPECT_EQ(ReadWholeFile(root / std::to_string(field.control)), field.text) << field.control;
  }
  const std::string before = ReadWholeFile(root / "before.txt");
  EXPECT_EQ(before.rfind("SampleCameraShotProjectile\t", 0), 0u) << before;
  EXPECT_EQ(ReadWholeFile(root / "after.txt"), before);
  EXPECT_EQ(ReadWholeFile(root / "typed.txt"), "7.5000");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
