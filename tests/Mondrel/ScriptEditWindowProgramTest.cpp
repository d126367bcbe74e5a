// The script edit window in the running editor: the sample object script
// opens from the Object Window; Help says when no page is set; a line the
// compiler refuses is reported and stays in the window; a good change saves
// and compiles; recompile all runs after its question; the message-box
// export lists the script's button text; the saved plugin holds the edited
// script's text and byte code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The data of the record with formID of a data file, without its 24-byte header; empty when none.
std::string RecordData(const std::string& file, uint32_t formID) {
  const auto records = RecordsByID(file);
  const auto found = records.find(formID);
  return found != records.end() ? found->second.substr(24) : std::string();
}

// The data with the sub-record code's payload replaced.
std::string ReplaceSubRecord(const std::string& data, const std::string& code, const std::string& payload) {
  std::string out;
  for (size_t at = 0; at + 6 <= data.size();) {
    const size_t size = uint8_t(data[at + 4]) | size_t(uint8_t(data[at + 5])) << 8;
    if (data.compare(at, 4, code) == 0) {
      out += code + std::string{char(payload.size() & 0xFF), char(payload.size() >> 8)} + payload;
    } else {
      out += data.substr(at, 6 + size);
    }
    at += 6 + size;
  }
  return out;
}

std::string SubRecord(const std::string& data, const std::string& code) {
  for (size_t at = 0; at + 6 <= data.size();) {
    const size_t size = uint8_t(data[at + 4]) | size_t(uint8_t(data[at + 5])) << 8;
    if (data.compare(at, 4, code) == 0) return data.substr(at + 6, size);
    at += 6 + size;
  }
  return "";
}

// The sample data with the Object Window starting on its "All" list; false when it could not be built.
bool PrepareScriptFolder(const std::filesystem::path& root) {
  if (!PrepareSampleDataFolder(root)) return false;
  std::ofstream(root / "VardelEditor.ini")
      << "[General]\r\nbUseVersionControl=0\r\nbObjectWindowStartInAll=1\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  return true;
}

// Script lines that load the plugin as the active file and open the sample
// object script's edit window from the Object Window, the boxes logged into boxes.
std::string OpenSampleObjectScriptScript(const std::string& boxes) {
  const std::string& main = kMainWindowCaption;
  return "boxlog|" + boxes + "\n" + OpenDataDialogWithActivePluginScript() +
         "click|数据|1\ngone|数据\nwait|" + main + " - [VardelSample.qdp]\nsleep|500\n"
         "settext|物件窗口|2557|SampleObjectScript\nsleep|1500\n"
         "notify|物件窗口|1041|-3|0\nwait|Script Edit - [SampleObjectScript]\n";
}

}  // namespace

TEST(ScriptEditWindowProgram, AScriptEditedInItsWindowCompilesOnSaveAndTheSavedPluginHoldsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareScriptFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string head =
      "scn SampleObjectScript\r\rshort doOnce\r\rbegin GameMode\r\tif doOnce == 0\r\t\tset doOnce to 1\r";
  const std::string tail =
      "\telseif doOnce == 1\r\t\tset doOnce to 2\r\telse\r\t\tEssentialDeathReload SampleMESG \"Reload\"\r"
      "\tendif\rend";  // a step's trailing CR is no part of it
  const std::string bad = head + "\t\tNoSuchCommand\r" + tail;
  const std::string good = head + "\t\tSetStage SampleQUST 20\r" + tail;
  auto file = [&](const char* name) { return (root / name).string(); };
  const std::string script =
      OpenSampleObjectScriptScript(file("boxes.txt")) +
      "text|Script Edit|0|" + file("opened.txt") + "\n"
      "text|Script Edit|40139|" + file("status.txt") + "\n"
      "command|Script Edit|40157\nsleep|300\n"
      "text|Script Edit|40139|" + file("help.txt") + "\n"
      "boxes|yes\n"
      "settext|Script Edit|1166|" + bad + "\n"
      "command|Script Edit|40154\nsleep|500\n"
      "text|Script Edit|1166|" + file("kept.txt") + "\n"
      "settext|Script Edit|1166|" + good + "\n"
      "command|Script Edit|40154\nsleep|500\n"
      "text|Script Edit|0|" + file("saved.txt") + "\n"
      "command|" + main + "|40654\nsleep|500\n"
      "filedialog|" + file("export.txt") + "\n"
      "command|" + main + "|40474\nsleep|500\n"
      "command|Script Edit|40156\ngone|Script Edit\n"
      "command|" + main + "|40127\nsleep|500\n"
      "close|" + main + "\n";
  const std::string master = ReadWholeFile(root / "Data" / "Vardel.qdm");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  EXPECT_EQ(ReadWholeFile(root / "opened.txt"), "Script Edit - [SampleObjectScript]");
  EXPECT_EQ(ReadWholeFile(root / "status.txt").rfind("Line 1\\", 0), 0u) << ReadWholeFile(root / "status.txt");
  // Help > Contents without a page set says so on the status line.
  EXPECT_EQ(ReadWholeFile(root / "help.txt"), "No help page is set (sScriptHelpContents:General).");
  // The refused line was reported and stayed in the window.
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Script 'SampleObjectScript', line 8:"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Script command \"NoSuchCommand\" not found."), std::string::npos) << boxes;
  EXPECT_NE(ReadWholeFile(root / "kept.txt").find("NoSuchCommand"), std::string::npos);
  // The good change compiled: the script is changed, the window says so.
  EXPECT_EQ(ReadWholeFile(root / "saved.txt"), "Script Edit - [SampleObjectScript *]");
  EXPECT_NE(boxes.find("Confirm|Are you sure you want to recompile all the scripts?"), std::string::npos) << boxes;
  EXPECT_EQ(ReadWholeFile(root / "export.txt"),
            "FormID: 000008D0\tSampleObjectScript\t\t\tEssentialDeathReload\t9\t0\tReload\r\n");

  // The saved record: the master's with the new text and the stage literal 20 (an 'n' integer).
  const std::string original = RecordData(master, 0x8D0);
  ASSERT_FALSE(original.empty());
  std::string code = SubRecord(original, "SCDA");
  const std::string ten("n\x0A\0\0\0", 5);
  const size_t literal = code.find(ten);
  ASSERT_NE(literal, std::string::npos);
  code[literal + 1] = char(20);
  std::string text;
  for (char c : good) text += c == '\r' ? std::string("\r\n") : std::string(1, c);
  const std::string expected = ReplaceSubRecord(ReplaceSubRecord(original, "SCDA", code), "SCTX", text);
  const std::string saved = RecordData(ReadWholeFile(root / "Data" / "VardelSample.qdp"), 0x8D0);
  EXPECT_EQ(saved, expected);
}

// Script > Save with nothing edited leaves the script as it was: the caption
// gets no "*" and the saved plugin holds no copy of the script.
TEST(ScriptEditWindowProgram, SaveWithNothingEditedWritesNothing) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareScriptFolder(root));
  const std::string& main = kMainWindowCaption;
  auto file = [&](const char* name) { return (root / name).string(); };
  const std::string script =
      OpenSampleObjectScriptScript(file("boxes.txt")) +
      "command|Script Edit|40154\nsleep|500\n"
      "text|Script Edit|0|" + file("saved.txt") + "\n"
      "command|Script Edit|40156\ngone|Script Edit\n"
      "command|" + main + "|40127\nsleep|500\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "saved.txt"), "Script Edit - [SampleObjectScript]");
  EXPECT_EQ(RecordData(ReadWholeFile(root / "Data" / "VardelSample.qdp"), 0x8D0), "");
}
