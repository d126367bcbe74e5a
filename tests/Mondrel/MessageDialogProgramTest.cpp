// The sample message's dialog (3316) in the running editor, opened from the
// Object Window with the plugin active: Insert adds buttons up to the limit
// of ten and then says so; a "%d" in the text makes OK refuse with the
// validation box; the fixed text closes the dialog, is saved, reads back in
// the dialog after a fresh start and is what the message text export writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

const std::string kCaption = kFormFactoryDescriptions[kFormTypeMESG].displayName;

// Loads the plugin as the active file and opens the sample message's dialog from the Object Window.
std::string OpenSampleMessageScript() {
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleMESG\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + kCaption + "\n";
}

}  // namespace

TEST(MessageDialogProgram, TheDialogKeepsItsButtonLimitRefusesABadTextAndSavesAndExportsTheFixedOne) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=62\r\n";  // the messages
  const std::string& main = kMainWindowCaption;
  std::string inserts;
  for (int i = 0; i < 9; ++i) inserts += "key|" + kCaption + "|1018|45\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenSampleMessageScript() +
                             "boxes|yes\n" + inserts + "sleep|500\n"
                             "rows|" + kCaption + "|1018|" + (root / "buttons.txt").string() + "\n"
                             "settext|" + kCaption + "|1138|Pay %d gold?\n"
                             "click|" + kCaption + "|1\n"
                             "sleep|500\n"
                             "wait|" + kCaption + "\n"
                             "settext|" + kCaption + "|1138|Pay %.0f gold (100%%)?\n"
                             "click|" + kCaption + "|1\n"
                             "gone|" + kCaption + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "command|" + main + "|40733\n"
                             "sleep|500\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Error|Maximum number of items reached."), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Message Validation|Message text has invalid formatting characters (Only %% and %f - and "
                       "variants - are supported) - or too many (maximum of 10)."),
            std::string::npos)
      << boxes;
  // Eight new buttons, each after the one before, between the two sample ones (with their condition marks).
  const std::string buttons = ReadWholeFile(root / "buttons.txt");
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), '\n'), 10) << buttons;
  EXPECT_EQ(buttons.rfind("0 ?\tOpen it\n1\t\n", 0), 0u) << buttons;
  EXPECT_NE(buttons.find("\n9 ?\tLeave it\n"), std::string::npos) << buttons;

  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  ASSERT_EQ(saved.count(0x800 + kFormTypeMESG), 1u);
  const std::string& record = saved.at(0x800 + kFormTypeMESG);
  EXPECT_NE(record.find(std::string("Pay %.0f gold (100%%)?") + '\0'), std::string::npos);
  const std::string exported = ReadWholeFile(root / "MessageExport" / "SampleMESG.txt");
  std::string empty;
  for (int i = 0; i < 8; ++i) empty += "\r\n";
  EXPECT_EQ(exported, "Pay %.0f gold (100%%)?\r\n---\r\nOpen it\r\n" + empty + "Leave it\r\n");
  EXPECT_NE(ReadWholeFile(root / "MessageExport - Full Text.txt").find(exported + "\r\n\r\n"), std::string::npos);

  // A fresh start reads the saved text back into the dialog.
  const std::string reread = OpenSampleMessageScript() + "text|" + kCaption + "|1138|" +
                             (root / "text.txt").string() + "\n"
                             "click|" + kCaption + "|2\n"
                             "gone|" + kCaption + "\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, reread), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "text.txt"), "Pay %.0f gold (100%%)?");
}
