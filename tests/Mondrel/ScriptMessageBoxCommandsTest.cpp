// The main menu's script message-box commands: the export (40474) and the
// import (40475) run through their file dialogs; a cancelled dialog does
// nothing. In the running editor the export writes the file chosen.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/Script/EditorScriptCommands.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Queues the reply the next file dialog gets, so it has to run before the command that opens that
// dialog.
void Answer(bool accepted, const std::string& path) {
  Win32CommonDialogAnswer answer;
  answer.isAccepted = accepted;
  answer.paths = {path};
  Win32QueueCommonDialogAnswer(answer);
}

}  // namespace

TEST(ScriptMessageBoxCommands, ExportAndImportRunThroughTheirFileDialogs) {
  TemporaryWorkingFolder folder;
  DataHandlerScope handler{0x800};
  ReportCapture capture;
  auto* script = static_cast<QRNScript*>(handler->CreateFormByType(kFormTypeSCPT));
  script->SetFormID(0x8E0, false);
  script->SetEditorID("BoxScript");
  script->SetText("scn BoxScript\r\nbegin GameMode\r\n\tMessageBox \"Hello\"\r\nend");
  handler->AddForm(script);
  const std::string path = (folder.GetPath() / "Boxes.txt").string();

  // The cancelled reply still carries a usable path, so a missing file shows that the refusal
  // stopped the export, not an empty name.
  Answer(false, path);
  RunEditorScriptCommand(nullptr, 40474);
  EXPECT_FALSE(std::ifstream(path).good());

  Answer(true, path);
  RunEditorScriptCommand(nullptr, 40474);
  // Binary mode keeps the \r\n ending as written; text mode on Windows would turn it into \n and
  // the comparison would fail.
  std::ifstream in(path, std::ios::binary);
  const std::string exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The form ID 0x8E0 is written as eight hex digits, 000008E0, and the message text stands last,
  // without its quotes.
  EXPECT_EQ(exported, "FormID: 000008E0\tBoxScript\t\t\tMessagebox\t2\t0\tHello\r\n");

  const std::string edited = (folder.GetPath() / "Edited.txt").string();
  // The temporary stream closes at the end of this statement, so the row is on disk before the
  // import reads it. Only Hello has become Hallo.
  std::ofstream(edited, std::ios::binary) << "FormID: 000008E0\tBoxScript\t\t\tMessagebox\t2\t0\tHallo\r\n";
  // The file already holds a real change, so an import that ignored the cancel would mark the
  // script altered.
  Answer(false, edited);
  RunEditorScriptCommand(nullptr, 40475);
  EXPECT_FALSE(script->IsAltered());
  Answer(true, edited);
  RunEditorScriptCommand(nullptr, 40475);
  // Drops leftover replies so that none reaches a later test.
  Win32ClearCommonDialogAnswers();
  EXPECT_EQ(std::string(script->GetText()), "scn BoxScript\r\nbegin GameMode\r\n\tMessageBox \"Hallo\"\r\nend");
  EXPECT_TRUE(script->IsAltered());
  // The message after << is evaluated only on failure, when m_reports has a first element to
  // index.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports[0].m_text;
}

TEST(ScriptMessageBoxCommandsProgram, TheMenuCommandWritesTheChosenFile) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  // The filedialog line comes before the command that opens the dialog, and close comes last so
  // that the editor can exit and return its code.
  const std::string script = LoadMasterScript() + "filedialog|" + (root / "boxes.txt").string() + "\n" + "command|" +
                             main + "|40474\n"
                             "sleep|1000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Of the sample scripts only the object script shows a message box: its button text.
  EXPECT_TRUE(std::filesystem::exists(root / "boxes.txt"));
  // Comparing the whole file also proves that no other script added a row.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "FormID: 000008D0\tSampleObjectScript\t\t\tEssentialDeathReload\t9\t0\tReload\r\n");
  // The sample scripts load compiled: no script warning.
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Script"), std::string::npos);
}
