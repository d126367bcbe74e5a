// The editor's file dialogs through the common-dialog test hook.

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/RecordsTestSupport.h"

namespace {

// What the dialog hook and a test exchange. The test sets path before the call as the user's
// answer; the hook fills in the other fields with what the editor asked for.
struct Seen {
  Win32CommonDialogKind kind{};
  std::string title, filter, initialDir, defaultExtension;
  DWORD flags = 0;
  std::string path;  // answered
};

// Stands in for the user in every file dialog: it records the request and answers with the
// prepared path, an empty one meaning Cancel. The context is the Seen given when the hook was set.
void Answer(Win32CommonDialogKind kind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
  auto* seen = static_cast<Seen*>(context);
  auto* ofn = static_cast<OPENFILENAMEA*>(dialog);
  seen->kind = kind;
  // Null members become "", since a std::string cannot be built from a null pointer.
  seen->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  // A filter is a run of strings separated by zero bytes. The copy stops at the first zero, so
  // only the first description is kept.
  seen->filter = ofn->lpstrFilter ? ofn->lpstrFilter : "";
  seen->initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  seen->defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  seen->flags = ofn->Flags;
  answer->isAccepted = !seen->path.empty();
  answer->paths = {seen->path};
}

// Records each box as "caption|text" and answers OK at once, so a warning neither waits for a user
// nor goes unnoticed.
int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(caption) + "|" + text);
  return IDOK;
}

// The transfer callbacks are plain functions without a context argument, so the path they receive
// is kept in a global. Tests clear it before relying on it.
std::string g_transferred;
bool Succeed(const char* path) { return g_transferred = path, true; }
bool Fail(const char* path) { return g_transferred = path, false; }

// The data root outlives a single dialog call, so it is reset on both sides of a test. The hooks
// hold pointers to this object's members and must be removed before the object goes.
struct DialogFixture {
  Seen seen;
  std::vector<std::string> boxes;
  char result[260] = {};
  DialogFixture() {
    QRNDialog::ResetDataRoot();
    Win32SetCommonDialogHook(Answer, &seen);
    Win32SetMessageBoxHook(AnswerBox, &boxes);
  }
  ~DialogFixture() {
    Win32SetCommonDialogHook(nullptr, nullptr);
    Win32SetMessageBoxHook(nullptr, nullptr);
    QRNDialog::ResetDataRoot();
  }
};

}  // namespace

// A null start folder means the dialog's own default, here the meshes folder. The chosen path is
// split around it: the part after "Data\Meshes\" is the answer, and the part before "Data\" is
// remembered as the data root.
TEST(QRNDialogFileDialogs, ModelDialogAnswersThePathBelowTheStartFolderAndKeepsTheDataRoot) {
  DialogFixture f;
  f.seen.path = "C:\\Games\\Vardel\\Data\\Meshes\\Clutter\\Bowl.nif";
  ASSERT_TRUE(QRNDialog::ShowModelFileDialog(nullptr, nullptr, f.result, sizeof(f.result), nullptr));
  EXPECT_STREQ(f.result, "Clutter\\Bowl.nif");
  EXPECT_STREQ(QRNDialog::GetDataRoot(), "C:\\Games\\Vardel\\");
  EXPECT_EQ(f.seen.kind, Win32CommonDialogKind::OpenFile);
  EXPECT_EQ(f.seen.title, "Select NetImmerse Model");
  EXPECT_EQ(f.seen.filter, "NetImmerse Models (*.NIF)");
  // The model dialog asks for a hook procedure, which feeds the preview; the text dialog further
  // down has the same flags without it.
  EXPECT_EQ(f.seen.flags, 0x00AA000Cu | OFN_ENABLEHOOK);
  EXPECT_TRUE(f.boxes.empty());
}

// Splitting at the first match would answer "old/Data/Meshes/Rock.NIF" with the root "/home/me/".
// Forward slashes match the start folder as well as backslashes do.
TEST(QRNDialogFileDialogs, TheLastOccurrenceOfTheStartFolderWinsAndNativePathsWork) {
  DialogFixture f;
  f.seen.path = "/home/me/Data/Meshes/old/Data/Meshes/Rock.NIF";
  ASSERT_TRUE(QRNDialog::ShowModelFileDialog(nullptr, nullptr, f.result, sizeof(f.result), nullptr));
  EXPECT_STREQ(f.result, "Rock.NIF");
  EXPECT_STREQ(QRNDialog::GetDataRoot(), "/home/me/Data/Meshes/old/");
}

// An empty start folder is not the same as a null one: it sets no folder the file must lie in, so
// nothing is cut off and no data root is learned.
TEST(QRNDialogFileDialogs, AnEmptyStartFolderAnswersTheWholeChosenPath) {
  DialogFixture f;
  f.seen.path = "/tmp/exports/list.txt";
  ASSERT_TRUE(QRNDialog::ShowTextFileDialog(nullptr, "", "Select Export File", false, f.result, sizeof(f.result),
                                            nullptr));
  EXPECT_STREQ(f.result, "/tmp/exports/list.txt");
  EXPECT_STREQ(QRNDialog::GetDataRoot(), "");
  EXPECT_TRUE(f.boxes.empty());
}

// Here null brings in the default folder, which the chosen path does not contain. The caller gets
// false, an empty result and one warning box, and the data root stays unset.
TEST(QRNDialogFileDialogs, AFileOutsideTheStartFolderIsRefusedWithAWarning) {
  DialogFixture f;
  f.seen.path = "C:\\Elsewhere\\notes.txt";
  EXPECT_FALSE(QRNDialog::ShowTextFileDialog(nullptr, nullptr, nullptr, true, f.result, sizeof(f.result), nullptr));
  EXPECT_STREQ(f.result, "");
  EXPECT_EQ(f.boxes, (std::vector<std::string>{"文件错误|无效的目录。"}));
  EXPECT_STREQ(QRNDialog::GetDataRoot(), "");
}

TEST(QRNDialogFileDialogs, VariantsChooseTheirDialogKindTitleAndExtension) {
  DialogFixture f;
  f.seen.path = "C:\\Game\\Data\\export.txt";
  ASSERT_TRUE(QRNDialog::ShowTextFileDialog(nullptr, nullptr, "Export", false, f.result, sizeof(f.result), nullptr));
  // The false argument asks for a file to write, which selects the save dialog; true would select
  // the open dialog.
  EXPECT_EQ(f.seen.kind, Win32CommonDialogKind::SaveFile);
  EXPECT_EQ(f.seen.defaultExtension, "txt");
  EXPECT_EQ(f.seen.title, "Export");
  EXPECT_EQ(f.seen.flags, 0x00AA000Cu);
  // A name typed without an extension gets ".txt", one dot.
  f.seen.path = "C:\\Game\\Data\\export";
  ASSERT_TRUE(QRNDialog::ShowTextFileDialog(nullptr, nullptr, "Export", false, f.result, sizeof(f.result), nullptr));
  EXPECT_STREQ(f.result, "export.txt");

  f.seen.path = "C:\\Game\\Data\\Mine.qdp";
  ASSERT_TRUE(QRNDialog::ShowDataFileDialog(nullptr, nullptr, false, f.result, sizeof(f.result), nullptr));
  EXPECT_STREQ(f.result, "Mine.qdp");
  EXPECT_EQ(f.seen.kind, Win32CommonDialogKind::SaveFile);
  EXPECT_EQ(f.seen.title, "Select Target Plugin");
  EXPECT_EQ(f.seen.defaultExtension, "qdp");

  f.seen.path = "";  // cancelled
  // Cancel returns false just as a refused path does, but shows no warning. The recorded title
  // proves that the dialog was really opened.
  EXPECT_FALSE(QRNDialog::ShowIconFileDialog(nullptr, "Data\\", nullptr, f.result, sizeof(f.result), nullptr));
  EXPECT_EQ(f.seen.title, "Select Icon File");
  EXPECT_TRUE(f.boxes.empty());
}

// The first call has no start folder and the second no result buffer. The general function
// supplies no default folder for null, unlike the variants built for one kind of file.
TEST(QRNDialogFileDialogs, MissingArgumentsFailWithoutADialog) {
  DialogFixture f;
  f.seen.path = "C:\\Game\\Data\\x.txt";
  EXPECT_FALSE(QRNDialog::ShowFileDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, f.result,
                                         sizeof(f.result), nullptr));
  EXPECT_FALSE(QRNDialog::ShowFileDialog(nullptr, "Data\\", nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, 0,
                                         nullptr));
  EXPECT_EQ(f.seen.title, "");  // never asked
}

TEST(QRNDialogFileDialogs, AbsolutePathsAreDrivesNetworkPathsAndRootedPaths) {
  struct Case {
    const char* text;
    bool absolute;
  };
  // A leading quote is skipped before the drive is looked for. Two backslashes need a name after
  // them, and a letter needs its colon, to count as absolute.
  const Case cases[] = {{"C:", true},        {"\"C:\\x", true}, {"\\\\server\\share", true}, {"\\\\", false},
                        {"Data\\", false},   {"C", false},      {"/home/me", true},          {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.text), c.absolute) << c.text;
}

TEST(QRNDialogFileDialogs, ModelHookSendsTheSelectedPathToThePreviewWindow) {
  DialogFixture f;
  // Static because the window procedure below must be a lambda without captures to become a
  // function pointer, and such a lambda can still reach static locals. It is cleared in case the
  // test runs more than once in a process.
  static std::string received;
  received.clear();
  WNDCLASSA windowClass = {};
  windowClass.lpszClassName = "FillersPreviewTest";
  windowClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The text is copied while the message is being handled, so nothing depends on how long the
    // sender keeps its buffer.
    if (m == WM_USER + 1) received = (const char*)lp;
    return DefWindowProcA(w, m, wp, lp);
  };
  RegisterClassA(&windowClass);
  HWND preview = CreateWindowExA(0, "FillersPreviewTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
  QRNDialog::SetPreviewWindow(preview);
  f.seen.path = "C:\\Game\\Data\\Meshes\\Tree.nif";
  EXPECT_TRUE(QRNDialog::ShowModelFileDialog(nullptr, nullptr, f.result, sizeof(f.result), nullptr));
  // The preview gets the full path, although the caller's result is cut at the meshes folder.
  EXPECT_EQ(received, "C:\\Game\\Data\\Meshes\\Tree.nif");
  // Unset before the window is destroyed, so no later dialog sends to a dead handle.
  QRNDialog::SetPreviewWindow(nullptr);
  DestroyWindow(preview);
}

// The boolean means reading: it selects the open or the save dialog and the wording of the report.
// The callback's own result decides success, so a file that was chosen but not transferred gives
// false and exactly one report.
TEST(QRNDialogFileDialogs, ATextTransferRunsOnTheChosenFileAndAFailureIsReportedNotSucceeded) {
  ReportCapture capture;
  const int editor = int(WarningCategory::Editor);
  {
    DialogFixture f;
    f.seen.path = "/tmp/exports/stages.txt";
    g_transferred.clear();
    EXPECT_TRUE(QRNDialog::TransferTextFile(nullptr, "", "Select Export", false, &Succeed));
    EXPECT_EQ(g_transferred, "/tmp/exports/stages.txt");
    EXPECT_EQ(f.seen.kind, Win32CommonDialogKind::SaveFile);
    EXPECT_FALSE(QRNDialog::TransferTextFile(nullptr, "", "Select Import", true, &Fail));
    EXPECT_EQ(f.seen.kind, Win32CommonDialogKind::OpenFile);
    EXPECT_EQ(capture.Count("Could not read the file '/tmp/exports/stages.txt'.", editor), 1);
    EXPECT_FALSE(QRNDialog::TransferTextFile(nullptr, "", "Select Export", false, &Fail));
    EXPECT_EQ(capture.Count("Could not write the file '/tmp/exports/stages.txt'.", editor), 1);
    // Cancelling the dialog runs nothing and reports nothing.
    f.seen.path.clear();
    g_transferred.clear();
    EXPECT_FALSE(QRNDialog::TransferTextFile(nullptr, "", "Select Import", true, &Succeed));
    EXPECT_TRUE(g_transferred.empty());
    // Failed transfers go to the editor's report only; no message box appears.
    EXPECT_TRUE(f.boxes.empty());
  }
  g_transferred.clear();
}

// The names, descriptions and other text exports open the file the user chose
// below "Data\", not its name in the working folder; a path that does not fit
// the caller's buffer is refused, not cut.
TEST(QRNDialogFileDialogs, AChosenTextFileIsAnsweredAsItsFullPath) {
  // The answer is joined from the remembered root, which keeps its forward slashes, then "Data\"
  // and the part below it with backslashes. This is why the expected text mixes both kinds.
  DialogFixture f;
  f.seen.path = "/games/vardel/Data/exports/names.txt";
  ASSERT_TRUE(QRNDialog::ChooseTextFile(nullptr, nullptr, "Select Names Export File", false, f.result,
                                        sizeof(f.result)));
  EXPECT_STREQ(f.result, "/games/vardel/Data\\exports\\names.txt");
  EXPECT_EQ(f.seen.kind, Win32CommonDialogKind::SaveFile);
  // This variant takes no read or write argument.
  ASSERT_TRUE(QRNDialog::ChooseTextExportFile(nullptr, nullptr, "Select Descriptions Export File", f.result,
                                              sizeof(f.result)));
  EXPECT_STREQ(f.result, "/games/vardel/Data\\exports\\names.txt");
  EXPECT_TRUE(f.boxes.empty());

  // Even the part below the data folder, "exports\names.txt", has 17 characters and cannot fit in
  // 16 bytes with its terminator. The refusal uses the same warning as a file outside the folder.
  char small[16] = "";
  EXPECT_FALSE(QRNDialog::ChooseTextFile(nullptr, nullptr, "Select Names Import File", true, small, sizeof small));
  EXPECT_EQ(f.boxes, (std::vector<std::string>{"文件错误|无效的目录。"}));
}
