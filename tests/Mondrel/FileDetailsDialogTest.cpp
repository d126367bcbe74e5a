// The file-details window over a small master: its list, sorting, the ignore
// toggle written into the file, the empty-list mode, the merge-rights gate of
// the maintenance keys, their flow through the version-control editor, and
// the console optimisation's renames with failures injected.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/misc/DataDialog/ConsoleMasterOptimization.h"
#include "Mondrel/misc/DataDialog/DataDialog.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/DataDialog/FileDetailsDialog.h"
#include "Mondrel/misc/DataDialog/FileDetailsList.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/VersionControlUsers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/LocalizationToolsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// An editor that opens any file and records what is asked of it.
class RecordingEditor : public QRNVersionControl {
 public:
  // Takes the file every later OpenFile(nullptr) falls back on, since that override replaces
  // m_file only for a non-null argument.
  explicit RecordingEditor(QRNFile* file) : QRNVersionControl(file) {}
  // Succeeds without touching the disk, so tests can run a command's whole flow and then read the
  // order of its steps from m_calls.
  bool OpenFile(QRNFile* file) override {
    m_calls.push_back("open");
    if (file != nullptr) m_file = file;
    m_open = true;
    return true;
  }
  void CloseFile() override {
    m_calls.push_back("close");
    m_open = false;
  }
  // Hands out the same zeroed 24-byte buffer for every location, so a command's lookup succeeds
  // whatever row is selected. Setting m_record to null would play a record that can't be found.
  uint8_t* FindRecordAt(const RecordLocation&) override { return m_record; }
  bool UpdateGroupSize(uint8_t*) override {
    m_calls.push_back("group size");
    return true;
  }
  // Kept in m_retyped and not in m_calls, as removals are kept in m_removed. That is why a run
  // that retypes two records still shows just "open" and "close" in m_calls.
  bool ChangeRecordType(const FileDetailsEntry& entry, uint32_t code) override {
    m_retyped.push_back({entry.formID, code});
    return true;
  }
  bool RemoveFormAt(const FileDetailsEntry& entry) override {
    m_removed.push_back(entry.formID);
    return true;
  }
  // Writes a real file, because the optimisation works on the converted copy through the disk. The
  // path is relative, so it lands in the test's working folder, and the contents let a test tell a
  // fresh copy from one that was there before.
  bool ConvertByteOrder() override {
    m_calls.push_back("convert");
    const std::string converted = m_endianContents;
    std::ofstream(m_endianPath, std::ios::binary) << converted;
    return true;
  }
  bool CreateOptimizedCopy() override {
    m_calls.push_back("optimize");
    return m_optimizeResult;
  }

  std::vector<std::string> m_calls;
  std::vector<uint32_t> m_removed;
  std::vector<std::pair<uint32_t, uint32_t>> m_retyped;
  uint8_t m_recordBytes[24] = {};
  uint8_t* m_record = m_recordBytes;
  std::string m_endianPath = "Data/MainENDIAN.qdm";
  std::string m_endianContents = "converted";
  bool m_optimizeResult = true;
};

// The disk, with the n-th move or removal (1-based) failing.
class FailingMover : public MasterFileMover {
 public:
  // With failAt 0 nothing fails: the counter is raised before it is compared, so the first value
  // tested is 1.
  explicit FailingMover(int failAt) : m_failAt(failAt) {}
  // The failing call stops at Next() and leaves the disk untouched, like a rename the system
  // refused.
  bool Move(const char* from, const char* to) override { return Next() && MasterFileMover::Move(from, to); }
  bool Remove(const char* path) override { return Next() && MasterFileMover::Remove(path); }
  int m_calls = 0;

 private:
  // Moves and removals share one count, and a single call fails. With failAt 3 the calls answer
  // true, true, false and then true again, so the recovery after the failure works on a healthy
  // disk.
  bool Next() { return ++m_calls != m_failAt; }
  int m_failAt;
};

// A missing file reads as an empty string, so comparing with known contents also proves that the
// file exists.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A master with two keywords: rows header, group, "One", "Two".
class FileDetailsWindowTest : public ::testing::Test {
 protected:
  // The master must be on disk before BuildFileList scans the folder. Load index 0 makes it count
  // as loaded, which most maintenance keys require, and the user name has to match the entry
  // GiveMergeRights writes.
  void SetUp() override {
    CreateDirectoryA("Data", nullptr);
    m_bytes = BuildDataFile(true, {}, {{"KYWD", 0x00000801, "One"}, {"KYWD", 0x00000802, "Two"}});
    std::ofstream("Data/Main.qdm", std::ios::binary) << m_bytes;
    ASSERT_TRUE(m_handler->BuildFileList("Data\\"));
    ASSERT_EQ(m_handler->GetFileCount(), 1u);
    m_file = m_handler->GetFileAt(0);
    m_file->SetLoadIndex(0);
    EditorStartupState::SetUserName("anna");
  }
  // Runs before the fixture's members are destroyed, so the window goes while the handler and the
  // file it shows still exist. The user name is static state and is reset so the next test doesn't
  // inherit it.
  void TearDown() override {
    if (m_dialog != nullptr) DestroyWindow(m_dialog);
    EditorStartupState::SetUserName("");
  }

  // Call it before Open. With merge rights the window asks its opening questions while it is being
  // created, so their answers must be queued in m_boxes.m_answers by then too: IDYES for the empty
  // list, or IDNO and IDYES for a list with names.
  void GiveMergeRights() { std::ofstream("VardelEditorPrefs.ini") << "[WhoCanMerge]\nanna=1\n"; }
  // Creates the window modeless, so the call returns and the test can drive it with messages. A
  // failed assertion here leaves this helper but not the calling test.
  void Open() {
    m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFileDetailsDialog), nullptr, &FileDetailsDialogProc,
                                  reinterpret_cast<LPARAM>(m_file));
    ASSERT_NE(m_dialog, nullptr);
    m_list = GetDlgItem(m_dialog, kFileDetailsList);
  }
  int ItemCount() const { return static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }
  // Columns by index: 0 type, 1 deleted, 2 ignored, 3 editor ID, 4 form ID, 5 offset. The buffer
  // starts empty, so a row that doesn't exist reads as "".
  std::string Cell(int item, int column) const {
    char text[260] = "";
    LVITEMA request = {};
    request.iSubItem = column;
    request.pszText = text;
    request.cchTextMax = sizeof(text);
    SendMessageA(m_list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
    return text;
  }
  // Adds the row to the selection and moves the focus to it. Rows selected earlier stay selected,
  // which the tests working on several rows depend on.
  void Select(int item) {
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
  }
  // WM_KEYDOWN doesn't carry the modifiers, so they are set as key state first. SendMessage
  // returns after the key is handled, and both are released then so that a later plain key isn't
  // taken for a combination.
  void Press(int key, bool control = false, bool shift = false) {
    Win32SetKeyDown(VK_CONTROL, control);
    Win32SetKeyDown(VK_SHIFT, shift);
    SendMessageA(m_list, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    Win32SetKeyDown(VK_CONTROL, false);
    Win32SetKeyDown(VK_SHIFT, false);
  }
  // Sends the dialog the notification a list view gives for a header click. No row is involved,
  // hence iItem -1.
  void ClickColumn(int column) {
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = m_list;
    click.hdr.idFrom = kFileDetailsList;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageA(m_dialog, WM_NOTIFY, kFileDetailsList, reinterpret_cast<LPARAM>(&click));
  }

  // Declared first, so the folder is in place before the handler is built and is removed after the
  // handler is gone.
  TemporaryWorkingFolder m_folder;
  HandlerTestScope m_handler;
  MessageBoxRecorder m_boxes;
  // The master exactly as SetUp wrote it, the baseline for every check that the file is unchanged.
  std::string m_bytes;
  QRNFile* m_file = nullptr;
  HWND m_dialog = nullptr;
  HWND m_list = nullptr;
};

TEST_F(FileDetailsWindowTest, ListsEveryRecordAndGroupWithNamesForAUserWithoutMergeRights) {
  Open();
  EXPECT_TRUE(m_boxes.m_boxes.empty());  // no opening questions
  ASSERT_EQ(ItemCount(), 4);
  EXPECT_EQ(Cell(1, 0), "GRUP");
  EXPECT_EQ(Cell(1, 1), "-");
  EXPECT_EQ(Cell(2, 3), "One");
  EXPECT_EQ(Cell(3, 4), "00000802");
  EXPECT_EQ(GetFileDetailsWindow(), m_dialog);
}

TEST_F(FileDetailsWindowTest, ColumnClicksSortAndASecondClickReverses) {
  Open();
  ClickColumn(3);  // name: the greater first
  EXPECT_EQ(Cell(0, 3), "Two");
  ClickColumn(3);
  EXPECT_EQ(Cell(ItemCount() - 1, 3), "Two");
  // A newly clicked column starts with its own default direction and doesn't inherit the reversal
  // left by the two name clicks. The header record lies at offset 0, so it comes first.
  ClickColumn(5);  // offset: the smaller first
  EXPECT_EQ(Cell(0, 0), "QRN4");
}

TEST_F(FileDetailsWindowTest, TogglingIgnoreTwiceRestoresTheFileBytes) {
  Open();
  Select(2);
  Press(VK_DELETE);
  ASSERT_FALSE(m_boxes.m_boxes.empty());
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Mark As Ignored?");
  EXPECT_EQ(Cell(2, 2), "I");
  const std::string once = ReadFile("Data/Main.qdm");
  // Equal size with different bytes means the flag was changed in place, without rewriting the
  // file to another length.
  ASSERT_EQ(once.size(), m_bytes.size());
  EXPECT_NE(once, m_bytes);
  // The row is still selected from before, so the same key now takes the flag away again.
  Press(VK_DELETE);
  EXPECT_EQ(Cell(2, 2), "");
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
}

TEST_F(FileDetailsWindowTest, IgnoringAGroupLeavesItsLabelAlone) {
  Open();
  Select(1);
  Press(VK_DELETE);
  // Comparing the whole file catches a flipped bit anywhere in the group's header, not just in its
  // label.
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
}

TEST_F(FileDetailsWindowTest, TheEmptyListRefusesDeleteAndTheSummary) {
  GiveMergeRights();
  m_boxes.m_answers = {IDYES};  // "Empty List?"
  Open();
  // One box means that choosing the empty list skips the question about names.
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Empty List?");
  EXPECT_EQ(ItemCount(), 0);
  Press(VK_DELETE);
  EXPECT_TRUE(m_boxes.Shown("A form list if required for this operation."));
  SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(kFileDetailsSummary, BN_CLICKED), 0);
  EXPECT_EQ(m_boxes.m_boxes.back().text, "This operation is not compatible with the empty list view.");
  EXPECT_EQ(m_boxes.m_boxes.back().caption, "Unavailable");
}

TEST_F(FileDetailsWindowTest, WithoutMergeRightsTheMaintenanceKeysDoNothing) {
  Open();
  Select(1);
  RecordingEditor editor(m_file);
  // The casts give the braced list one element type. A mix of char and int would not compile.
  // VK_DELETE passed here is the removal of forms, while the plain key in the window toggles
  // Ignore.
  for (int key : {int('U'), int('C'), int('Z'), int('O'), int('0'), VK_DELETE})
    RunFileDetailsCommand(m_dialog, key, editor);
  EXPECT_TRUE(editor.m_calls.empty());
  // The same gate through the window's own key handling: not even a confirmation appears.
  Press('U', true, true);
  EXPECT_TRUE(m_boxes.m_boxes.empty());
  Press(VK_DELETE, true);  // Ctrl+Delete still only toggles Ignore for them
  ASSERT_FALSE(m_boxes.m_boxes.empty());
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Mark As Ignored?");
}

TEST_F(FileDetailsWindowTest, UpdatingAGroupSizeOnARecordGivesTheInvalidDataBox) {
  GiveMergeRights();
  m_boxes.m_answers = {IDNO, IDYES};  // a list, with names
  Open();
  Select(2);
  RecordingEditor editor(m_file);
  RunFileDetailsCommand(m_dialog, 'U', editor);
  // Boxes 0 and 1 are the opening questions, so the command's own confirmation is number 2. Both
  // queued answers are spent by then, and the recorder's default answer lets the command go on.
  EXPECT_EQ(m_boxes.m_boxes[2].caption, "Confirm Size Update.");
  EXPECT_EQ(m_boxes.m_boxes[2].text,
            "You have chosen to update the size of the selected group. This operation cannot be undone. \n\nDo you "
            "wish to continue?\n");
  EXPECT_EQ(m_boxes.m_boxes.back().text, "Operation failed due to invalid selected data.");
  // The file is opened before the selected row is found unsuitable, and it is closed again on that
  // path. No "group size" entry means nothing was updated.
  EXPECT_EQ(editor.m_calls, (std::vector<std::string>{"open", "close"}));
  Select(1);
  RunFileDetailsCommand(m_dialog, 'U', editor);
  EXPECT_EQ(m_boxes.m_boxes.back().text, "Size change operation successful.");
}

TEST_F(FileDetailsWindowTest, RemovingFormsNeverTakesTheFirstRowAndDropsTheRemovedItems) {
  GiveMergeRights();
  m_boxes.m_answers = {IDNO, IDYES};
  Open();
  for (int item = 0; item < 4; ++item) Select(item);
  RecordingEditor editor(m_file);
  RunFileDetailsCommand(m_dialog, VK_DELETE, editor);
  // A group has form ID 0 here. The header row was selected as well but isn't passed to the
  // editor, and since the editor reports success for the other three, 4 - 3 = 1 row remains.
  EXPECT_EQ(editor.m_removed, (std::vector<uint32_t>{0, 0x801, 0x802}));  // the group, then the records
  ASSERT_EQ(ItemCount(), 1);
  EXPECT_EQ(Cell(0, 0), "QRN4");
}

TEST_F(FileDetailsWindowTest, TheProgramsEditorSetsTheVersionInPlaceAndTheFileStaysWhole) {
  GiveMergeRights();
  m_boxes.m_answers = {IDNO, IDYES};
  Open();
  ReportCapture reports;
  Select(1);
  // Pressing the key in the window uses the program's own editor instead of a recorder, so this
  // covers the real opening, editing and closing of the file on disk.
  Press('Z', true, true);
  EXPECT_EQ(m_boxes.m_boxes.back().text, "Version update operation successful.");
  // The version was 0.94 already: not one byte changed, no working copy left.
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
  EXPECT_FALSE(std::filesystem::exists("Data/Main.qdm.vcedit"));
  EXPECT_EQ(reports.Count("Main.qdm"), 0);
}

TEST_F(FileDetailsWindowTest, KeysOtherThanFAndZNeedALoadedFile) {
  GiveMergeRights();
  m_boxes.m_answers = {IDNO, IDYES};
  Open();
  // Dropped after opening, so the list is filled as usual and only the commands see a file that
  // isn't loaded.
  m_file->SetLoadIndex(QRNFile::kNoLoadIndex);
  RecordingEditor editor(m_file);
  RunFileDetailsCommand(m_dialog, 'V', editor);
  EXPECT_TRUE(editor.m_calls.empty());
  RunFileDetailsCommand(m_dialog, 'Z', editor);
  EXPECT_EQ(editor.m_calls, (std::vector<std::string>{"open", "close"}));
}

TEST_F(FileDetailsWindowTest, CtrlF5ExportsEveryRowWithTheWindowAnsweringTheTexts) {
  Open();
  Win32CommonDialogAnswer chosen;
  chosen.isAccepted = true;
  chosen.paths = {(m_folder.GetPath() / "details.txt").string()};
  // Queued before the key, because the file dialog is answered while Press is still running.
  // Leftover answers are cleared afterwards so they can't reach another dialog.
  Win32QueueCommonDialogAnswer(chosen);
  Press(VK_F5, true);
  Win32ClearCommonDialogAnswers();
  const std::string text = ReadFile((m_folder.GetPath() / "details.txt").string());
  // Finding the text at position 0 makes this a starts-with check on the line of column titles.
  EXPECT_EQ(text.rfind("类型\tDeleted\tIgnored\tEditor ID\t", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nQRN4\t"), std::string::npos);  // the first row is not skipped
  EXPECT_NE(text.find("\tTwo\t00000802\t"), std::string::npos);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // One line of titles and four rows, each ended by a line break.
  EXPECT_EQ(lines, 5u);
}

TEST_F(FileDetailsWindowTest, ATruncatedFileListsItsRecordsUpToTheFaultAndWritesNothing) {
  // The cut shortens only the last record, but the enclosing group then runs past the end too. So
  // "One", whose bytes are whole, isn't listed either.
  const std::string cut = m_bytes.substr(0, m_bytes.size() - 6);
  std::ofstream("Data/Main.qdm", std::ios::binary | std::ios::trunc) << cut;
  ReportCapture reports;
  Open();
  // The reader stops at the first group, whose size runs past the end.
  EXPECT_EQ(ItemCount(), 1);
  EXPECT_EQ(reports.Count("offset 52 in 'Main.qdm'"), 1);
  EXPECT_EQ(ReadFile("Data/Main.qdm"), cut);
}

// Every move and removal of the optimisation failing in turn: the master's
// bytes are never lost and end under the master's own name.
TEST_F(FileDetailsWindowTest, TheOptimisationLeavesTheMasterIntactWhicheverRenameFails) {
  for (int failAt = 1; failAt <= 5; ++failAt) {
    SCOPED_TRACE(failAt);
    // The round before may have left a converted copy. Without this removal a round could start
    // from that copy instead of from none.
    std::filesystem::remove("Data/MainENDIAN.qdm");
    std::ofstream("Data/MainORIG.qdm", std::ios::binary) << "stale";  // removed first: failure point 1
    ReportCapture reports;
    RecordingEditor editor(m_file);
    FailingMover mover(failAt);
    // Called directly, the optimisation asks for no merge rights: this test never grants them, and
    // the run without failures below still succeeds.
    EXPECT_FALSE(OptimizeMasterFileForConsole(nullptr, m_file, editor, mover));
    // Proves that the chosen failure point was reached. Otherwise a run that failed earlier for
    // another reason would pass for this one.
    EXPECT_GE(mover.m_calls, failAt);
    EXPECT_GE(reports.Count("Main"), 1);
    // Only the last move back can leave the master under ORIG; the next run
    // puts it back before anything else.
    if (failAt != 5) {
      EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
    }
    EXPECT_EQ(ReadFile(failAt == 5 ? "Data/MainORIG.qdm" : "Data/Main.qdm"), m_bytes);
    // The second run uses the plain editor and a healthy disk. Its conversion fails, so it returns
    // false, yet a master left under the ORIG name must be back in place by then.
    QRNVersionControl plain(m_file);
    MasterFileMover disk;
    EXPECT_FALSE(OptimizeMasterFileForConsole(nullptr, m_file, plain, disk));
    EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
    EXPECT_EQ(std::filesystem::exists("Data/MainORIG.qdm"), failAt == 1);  // a stale copy that could not go
  }
  // Without failures the master ends under its name, the converted copy stays.
  RecordingEditor editor(m_file);
  FailingMover mover(0);
  EXPECT_TRUE(OptimizeMasterFileForConsole(nullptr, m_file, editor, mover));
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
  EXPECT_EQ(ReadFile("Data/MainENDIAN.qdm"), "converted");
  EXPECT_FALSE(std::filesystem::exists("Data/MainORIG.qdm"));
  // The file is closed after the conversion and opened anew for the optimised copy, and both
  // openings are paired with a close.
  EXPECT_EQ(editor.m_calls, (std::vector<std::string>{"open", "convert", "close", "open", "optimize", "close"}));
}

TEST_F(FileDetailsWindowTest, AMasterLeftUnderTheOrigNameIsPutBackFirst) {
  // Sets up by hand what a failed last move leaves behind, so the recovery is tested without
  // depending on an earlier run.
  std::filesystem::rename("Data/Main.qdm", "Data/MainORIG.qdm");
  QRNVersionControl editor(m_file);
  MasterFileMover mover;
  EXPECT_FALSE(OptimizeMasterFileForConsole(nullptr, m_file, editor, mover));  // the conversion fails
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
  EXPECT_FALSE(std::filesystem::exists("Data/MainORIG.qdm"));
}

TEST_F(FileDetailsWindowTest, ASecondOptimisationReusesTheConvertedCopyOnYesAndRecreatesItOnNo) {
  GiveMergeRights();
  m_boxes.m_answers = {IDNO, IDYES};
  Open();
  // A converted copy that already exists is what brings up the second question. Its contents
  // differ from what the recorder writes, so they show whether it was kept.
  std::ofstream("Data/MainENDIAN.qdm", std::ios::binary) << "earlier";
  {
    // Assigned after Open has used up the first two answers. The confirmation comes first, then
    // the question about reusing the copy.
    m_boxes.m_answers = {IDYES, IDYES};  // confirm, reuse
    RecordingEditor editor(m_file);
    FailingMover mover(0);
    EXPECT_TRUE(OptimizeMasterFileForConsole(m_dialog, m_file, editor, mover));
    EXPECT_EQ(editor.m_calls, (std::vector<std::string>{"open", "optimize", "close"}));
    EXPECT_EQ(ReadFile("Data/MainENDIAN.qdm"), "earlier");
    EXPECT_EQ(m_boxes.m_boxes.back().text, "New file created.");
  }
  {
    // The first run left the converted copy in place, so the question comes again. On No the
    // conversion runs and "earlier" is replaced by "converted".
    m_boxes.m_answers = {IDYES, IDNO};  // confirm, recreate
    RecordingEditor editor(m_file);
    FailingMover mover(0);
    EXPECT_TRUE(OptimizeMasterFileForConsole(m_dialog, m_file, editor, mover));
    EXPECT_EQ(editor.m_calls.front(), "open");
    EXPECT_EQ(editor.m_calls[1], "convert");
    EXPECT_EQ(ReadFile("Data/MainENDIAN.qdm"), "converted");
  }
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
}

TEST_F(FileDetailsWindowTest, RetypingAsksForFourCharactersAndUpperCasesThem) {
  GiveMergeRights();
  m_boxes.m_answers = {IDNO, IDYES};
  Open();
  Select(2);
  Select(3);
  // The first character goes into the lowest byte, so "MISC" becomes 0x4353494D.
  const uint32_t misc = 'M' | 'I' << 8 | 'S' << 16 | uint32_t('C') << 24;
  struct Case {
    const char* typed;
    bool retypes;
  };
  // Four characters are not enough: "zzzz" is refused, and so is "GRUP". The accepted case runs
  // first, so the final count also shows that the refused ones left both rows alone.
  for (const Case& c : {Case{"misc", true}, Case{"zzzz", false}, Case{"GRUP", false}, Case{"MIS", false}}) {
    SCOPED_TRACE(c.typed);
    RecordingEditor editor(m_file);
    std::string title;
    // Set up before the command, since the prompt is modal and the command doesn't return until
    // this function has typed the text and pressed OK.
    ModalDialogScript script({[&](HWND dialog) {
      char text[64] = "";
      GetWindowTextA(dialog, text, sizeof(text));
      title = text;
      SetDlgItemTextA(dialog, 1000, c.typed);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }});
    RunFileDetailsCommand(m_dialog, 'T', editor);
    EXPECT_EQ(title, "New Form Type String");
    if (c.retypes) {
      EXPECT_EQ(editor.m_retyped, (std::vector<std::pair<uint32_t, uint32_t>>{{0x801, misc}, {0x802, misc}}));
      EXPECT_EQ(editor.m_calls, (std::vector<std::string>{"open", "close"}));
    } else {
      // A refused text stops the command before the file is opened.
      EXPECT_TRUE(editor.m_calls.empty());
    }
  }
  // The entries took the code: both rows now show it.
  int shown = 0;
  for (int item = 0; item < ItemCount(); ++item) shown += Cell(item, 0) == "MISC";
  EXPECT_EQ(shown, 2);
}

TEST_F(FileDetailsWindowTest, TheDataDialogsDetailsButtonRunsTheWindowForTheShownFile) {
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(162), nullptr, &DataDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kDataDetails)));
  HWND shown = nullptr;
  int items = 0;
  std::string name;
  // Runs inside the details window's modal loop. What it reads is copied out for the checks below,
  // because the window is gone by then, and IDCANCEL ends the loop so that the click on the button
  // can return.
  ModalDialogScript script({[&](HWND details) {
    shown = details;
    HWND list = GetDlgItem(details, kFileDetailsList);
    items = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    char text[260] = "";
    LVITEMA request = {};
    request.iSubItem = 3;
    request.pszText = text;
    request.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, 3, reinterpret_cast<LPARAM>(&request));
    name = text;
    SendMessageA(details, WM_COMMAND, IDCANCEL, 0);
  }});
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDataDetails, BN_CLICKED), LPARAM(GetDlgItem(dialog, kDataDetails)));
  EXPECT_NE(shown, nullptr);
  EXPECT_EQ(items, 4);
  EXPECT_EQ(name, "Two");
  EXPECT_EQ(GetFileDetailsWindow(), nullptr);  // closed again
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  // TearDown destroys only m_dialog, which this test leaves null, so the Data dialog has to be
  // destroyed here.
  DestroyWindow(dialog);
}

}  // namespace

// Before the conversion the optimisation minimises the references'
// persistence in the first file of the load order: a persistent reference
// nothing needs is made non-persistent and written into it.
TEST_F(FileDetailsWindowTest, TheOptimisationFirstMinimisesReferencePersistenceInTheFirstMaster) {
  ReportCapture reports;
  VersionControlUsers users;
  FakeCheckInPass pass;
  // Puts the master into the load order, whose first file is the one the persistence pass works
  // on.
  m_handler->AddLoadedFile(m_file);
  auto* box = new QRNObjectSTAT();
  box->SetFormID(0x900, false);
  m_handler->AddForm(box);
  QRNObjectCELL* cellar = m_handler->NewInteriorCell("Cellar");
  auto* reference = new QRNObjectREFR();
  // The form IDs 0x900 and 0x901 stay clear of the master's own records 0x801 and 0x802.
  reference->SetFormID(0x901, false);
  reference->SetBaseObject(box);
  cellar->AddReference(reference);
  reference->SetPersistent(true);

  RecordingEditor editor(m_file);
  FailingMover mover(0);
  EXPECT_TRUE(OptimizeMasterFileForConsole(nullptr, m_file, editor, mover));
  // One pass is begun, for this master, and ended once, so it isn't left open when the conversion
  // starts.
  EXPECT_EQ(pass.m_passesBegun, 1);
  EXPECT_EQ(pass.m_master, m_file);
  EXPECT_EQ(pass.m_passesEnded, 1);
  EXPECT_FALSE(reference->IsPersistent());
  EXPECT_EQ(reports.Count("Cleared persistence on 1 refs"), 1);
  // The cleared flag shows in memory and in the report, while the recorded pass leaves the
  // master's bytes on disk as they were.
  EXPECT_EQ(ReadFile("Data/Main.qdm"), m_bytes);
  // The forms were made with new and aren't deleted here. Clearing the handler now happens while
  // the users, the pass and the report capture still exist, as these locals go at the end of the
  // test.
  m_handler->ClearData();
}
