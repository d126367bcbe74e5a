// The exterior cell adjustment window: its set-up, the input rules of its
// corner edits, the validation of a move, the cells a move collects and
// clears, and the edit check and editor failure that stop a move or a
// deletion before anything changes.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/CellView/CellMoveDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellMoveRequest.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A version control editor whose OpenFile reports success without touching the file and counts the
// calls. Tests use it to see whether, and how often, an operation got as far as opening the
// master; those that need the program's own behaviour use QRNVersionControl itself.
class OpeningEditor : public QRNVersionControl {
 public:
  OpeningEditor() : QRNVersionControl(nullptr) {}
  bool OpenFile(QRNFile*) override {
    ++m_opens;
    return true;
  }
  int m_opens = 0;
};

// A 4 x 4 block of cells (0, 0) to (3, -3) in the built-in worldspace, and
// one more cell east of it at (4, 0).
class CellMoveTest : public ::testing::Test {
 protected:
  // Builds the world in memory and a matching master file on disk. Relative paths work because
  // m_folder, the first member, has already switched to a temporary working folder; it is also
  // destroyed last.
  void SetUp() override {
    CreateDirectoryA("Data", nullptr);
    std::ofstream("Data/World.qdm", std::ios::binary) << BuildDataFile(true, {}, {});
    m_masterFile = std::make_unique<QRNFile>("World.qdm", "Data\\");
    m_master = m_masterFile.get();
    m_master->SetStateFlag0(true);
    m_world = new QRNWorldSpace();
    m_world->SetEditorID("Ilvaris");
    m_world->SetFormID(0x3C, true);
    // Ties the worldspace to the master. With no active plugin this is the file a move or deletion
    // has to open and back up.
    m_world->AddFile(m_master);
    ASSERT_TRUE(m_handler->AddForm(m_world));
    for (int32_t x = 0; x <= 4; ++x) {
      // Columns 0 to 3 get rows 0 to -3, and column 4 gets row 0 alone: 4 * 4 + 1 = 17 cells, the
      // count later tests expect when nothing has changed.
      for (int32_t y = 0; y >= (x == 4 ? 0 : -3); --y) {
        auto* cell = new QRNObjectCELL();
        cell->SetWorldSpace(m_world);
        cell->SetGridCoordinates(x, y);
        ASSERT_TRUE(m_world->AddCell(cell));
      }
    }
    // The merge right is looked up by this name; without an entry for it in the preferences file
    // the user has none.
    EditorStartupState::SetUserName("anna");
  }
  void TearDown() override {
    // The window goes first, as its combo boxes hold pointers to the worldspaces that ClearData
    // removes.
    if (GetCellMoveDialog() != nullptr) DestroyWindow(GetCellMoveDialog());
    EditorStartupState::SetUserName("");
    // The forms list the master file: they go before it does, not in a later test.
    m_handler->ClearData();
    m_handler->SetActiveFile(nullptr);
  }
  // Gives whichever cell now stands at the place, so after a move it can return another cell than
  // before. Tests that follow a cell take its pointer first.
  QRNObjectCELL* CellAt(int32_t x, int32_t y) const { return m_world->GetCellAt(QRNWorldSpace::PackCoordinates(x, y)); }
  // Source and destination start as the same rectangle. Y grows northwards, so the south-east
  // corner of a block starting at (0, 0) is (3, -3). Corners are inclusive: 3 - 0 + 1 = 4 cells
  // wide.
  CellMoveDescription Block() const {
    CellMoveDescription move;
    move.fromWorld = move.toWorld = m_world;
    move.fromSouthEastX = 3;
    move.fromSouthEastY = -3;
    return move;
  }
  std::string Text(HWND dialog, int id) const {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }
  // Plays the user typing and then leaving the field. Setting the text alone sends no
  // EN_KILLFOCUS, and it is on leaving that the window clamps the value and updates the
  // destination.
  void Leave(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }

  TemporaryWorkingFolder m_folder;
  std::unique_ptr<QRNFile> m_masterFile;  // outlives the forms that list it
  QRNFile m_plugin{"Moves.qdp", "Data\\"};  // the active plugin of the moves made in memory; outlives the forms too
  HandlerTestScope m_handler;
  MessageBoxRecorder m_boxes;
  QRNFile* m_master = nullptr;
  QRNWorldSpace* m_world = nullptr;
};

TEST_F(CellMoveTest, ValidationRefusesWhatTheRulesRefuse) {
  const char* kCorners = "Movement From Cell Coordinates are not the correct rectangle corners.";
  const char* kOverlap =
      "Overlapping To and From rects are only allowed for moves to different worldspaces, moves for all components, "
      "or Z only moves.";
  QRNWorldSpace other;
  struct Case {
    const char* name;
    int32_t seX;
    int32_t toX;
    bool referencesOnly;
    bool toOther;
    const char* expected;
  };
  // A null expectation means that the move is allowed. One cell east, the target columns are 1 to
  // 4 and share 1 to 3 with the source; from X 4 on they are 4 to 7 and share none. With a
  // south-east X of -1 the width would be -1 - 0 + 1 = 0.
  const Case cases[] = {
      {"the 4 x 4 block in place (Z only)", 3, 0, true, false, nullptr},
      {"south-east X below north-west X", -1, 0, false, false, kCorners},
      {"references only, one cell east", 3, 1, true, false, kOverlap},
      {"all three parts, one cell east", 3, 1, false, false, nullptr},
      {"references only, to another worldspace", 3, 1, true, true, nullptr},
      {"references only, clear of the block", 3, 4, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellMoveDescription move = Block();
    move.fromSouthEastX = c.seX;
    move.toNorthWestX = c.toX;
    // References stay switched on in all cases; the flag takes out the other two parts together.
    move.movePathGrids = move.moveLandscape = !c.referencesOnly;
    if (c.toOther) move.toWorld = &other;
    const char* result = ValidateCellMove(move);
    // Null is turned into "" on both sides, so an allowed move compares equal and a wrong refusal
    // prints its message.
    EXPECT_STREQ(result != nullptr ? result : "", c.expected != nullptr ? c.expected : "");
  }
  CellMoveDescription block = Block();
  EXPECT_EQ(block.GetWidth(), 4);
  EXPECT_EQ(block.GetHeight(), 4);
  block.fromWorld = nullptr;
  EXPECT_STREQ(ValidateCellMove(block), "A worldspace must be selected to move the cells from.");
  block = Block();
  block.toWorld = nullptr;
  EXPECT_STREQ(ValidateCellMove(block), "A worldspace must be selected to move the cells to.");
}

TEST_F(CellMoveTest, CellsAreCollectedColumnByColumnAndAZOnlyMoveClearsNoTarget) {
  CellMoveDescription move = Block();
  const std::vector<QRNObjectCELL*> cells = CollectSourceCells(move);
  ASSERT_EQ(cells.size(), 16u);
  // Within a column the rows run from north to south, so cell (x, y) stands at index x * 4 - y:
  // (0, -1) at 1 and (1, 0) at 4.
  EXPECT_EQ(cells[0], CellAt(0, 0));
  EXPECT_EQ(cells[1], CellAt(0, -1));
  EXPECT_EQ(cells[4], CellAt(1, 0));
  // Flag 0x8 goes on one cell outside the block and one inside it. The inner one shows that a
  // flagged cell in the target area is still left out while it belongs to the source.
  CellAt(4, 0)->SetFlags(CellAt(4, 0)->GetFlags() | 0x8);
  CellAt(1, 0)->SetFlags(CellAt(1, 0)->GetFlags() | 0x8);
  move.zOffset = 100.0f;
  // With just a height offset the target is the source itself, so collecting it would clear the
  // very cells being moved.
  EXPECT_TRUE(CollectTargetAreaCells(move).empty());
  move.toNorthWestX = 1;  // one east: only (4, 0) lies outside the block, and it is flagged
  EXPECT_EQ(CollectTargetAreaCells(move), (std::vector<QRNObjectCELL*>{CellAt(4, 0)}));
}

TEST_F(CellMoveTest, TheWindowStartsOnTheBuiltInWorldspaceAndANonMergeUserCannotSetTheDestination) {
  HWND dialog = ShowCellMoveDialog(nullptr);
  ASSERT_NE(dialog, nullptr);
  for (int id : {kCellMoveFromWorld, kCellMoveToWorld}) {
    // The combo boxes carry QRNForm pointers, so the worldspace is cast to that base before the
    // addresses are compared.
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, id)), static_cast<QRNForm*>(m_world));
  }
  EXPECT_EQ(Text(dialog, kCellMoveFromSouthEastX), "0");
  EXPECT_EQ(Text(dialog, kCellMoveZIncrement), "0.00");
  for (int id : {kCellMoveReferences, kCellMovePathGrids, kCellMoveLandscape}) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, id), static_cast<UINT>(BST_CHECKED));
  }
  // No preferences file was written, so the user lacks the merge right, and the destination fields
  // can follow the source but not be edited.
  for (int id : {kCellMoveToNorthWestX, kCellMoveToNorthWestY, kCellMoveToWorld}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id)));
  }
  EXPECT_EQ(ShowCellMoveDialog(nullptr), dialog);  // a second request brings it forward

  Leave(dialog, kCellMoveFromNorthWestX, "5");
  EXPECT_EQ(Text(dialog, kCellMoveToNorthWestX), "5");  // the destination follows the source
  Leave(dialog, kCellMoveFromSouthEastX, "8");
  // The destination corner is worked out from the size: source 5 to 8 is 4 wide, and 5 + 4 - 1 =
  // 8.
  EXPECT_EQ(Text(dialog, kCellMoveToSouthEastX), "8");
  Leave(dialog, kCellMoveFromSouthEastX, "4");
  // With the source running from 5 to 4 the width is 0, and a mark is shown in place of a corner.
  EXPECT_EQ(Text(dialog, kCellMoveToSouthEastX), "ERR");
  Leave(dialog, kCellMoveFromNorthWestX, "99999");  // clamped
  // Read back through the description that a move would use, so the clamped number is what counts
  // and not just the shown text.
  EXPECT_EQ(ReadCellMoveDescription(dialog).fromNorthWestX, 32767);
}

TEST_F(CellMoveTest, AUserWithMergeRightsKeepsADestinationTheySet) {
  // Written before the window opens, because the test checks right after opening that the
  // destination is enabled.
  std::ofstream("VardelEditorPrefs.ini") << "[WhoCanMerge]\nanna=1\n";
  HWND dialog = ShowCellMoveDialog(nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kCellMoveToWorld)));
  Leave(dialog, kCellMoveToNorthWestY, "-7");
  Leave(dialog, kCellMoveFromNorthWestY, "2");
  // A destination other than 0 counts as chosen by the user, so changing the source no longer
  // overwrites it.
  EXPECT_EQ(Text(dialog, kCellMoveToNorthWestY), "-7");
  Leave(dialog, kCellMoveToNorthWestX, "0");
  Leave(dialog, kCellMoveFromNorthWestX, "3");
  EXPECT_EQ(Text(dialog, kCellMoveToNorthWestX), "3");  // 0 counts as not set
}

TEST_F(CellMoveTest, ALandCheckedOutByAnotherUserCancelsTheMoveBeforeAnythingChanges) {
  VersionControlUsers users;
  // The setting is static and would leak into later tests. It is put back before the first ASSERT,
  // which could leave the function early.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNObjectLAND* land = CellAt(2, -1)->EnsureLand();
  land->SetFormID(0x00000950, false);
  // The top byte of the stamp is 7, the user whom the expected message names as 'Ilsa'. The land
  // at (2, -1) lies inside the block, so both operations meet it.
  land->SetStamp(7u << 24);
  OpeningEditor editor;
  CellMoveDescription move = Block();
  move.toNorthWestX = 10;
  EXPECT_FALSE(MoveExteriorCells(nullptr, move, editor));
  EXPECT_FALSE(DeleteExteriorCells(nullptr, move, editor));
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
  // The check for checked-out forms comes before the master is opened, for the move and for the
  // deletion alike; each shows one box.
  EXPECT_EQ(editor.m_opens, 0);
  ASSERT_EQ(m_boxes.m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes.m_boxes[0].text,
            "Operation cannot be completed because:\n\tLand (00000950) is checked out by 'Ilsa'");
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Operation Failure");
  EXPECT_EQ(CellAt(0, 0)->GetWorldSpace(), m_world);
  EXPECT_EQ(m_world->GetCellCount(), 17u);
}

TEST_F(CellMoveTest, WithTheProgramsEditorTheMasterOpensAndTheMoveStopsBeforeAnyChangeNamingTheCells) {
  ReportCapture reports;
  // Built with the same arguments as in SetUp, so it equals the master's first contents byte for
  // byte.
  const std::string before = BuildDataFile(true, {}, {});
  QRNVersionControl editor(nullptr);
  CellMoveDescription move = Block();
  move.toNorthWestX = 10;
  EXPECT_FALSE(MoveExteriorCells(nullptr, move, editor));
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Operation Failure");
  EXPECT_EQ(m_boxes.m_boxes[0].text.rfind("Cell movement stopped: some cells could not be moved.", 0), 0u)
      << m_boxes.m_boxes[0].text;
  // The cells not done are listed in the order they were collected, down the first column.
  EXPECT_NE(m_boxes.m_boxes[0].text.find("Cells not done: (0, 0), (0, -1)"), std::string::npos);
  EXPECT_FALSE(DeleteExteriorCells(nullptr, move, editor));
  EXPECT_EQ(m_boxes.m_boxes.back().text.rfind("Cell deletion stopped:", 0), 0u);
  // A stopped operation must not also claim success, so no box may contain the word.
  for (const ShownBox& box : m_boxes.m_boxes) EXPECT_EQ(box.text.find("complete"), std::string::npos);
  EXPECT_EQ(m_world->GetCellCount(), 17u);
  // Opened in place and closed without a change: the master is byte for byte as it was.
  std::ifstream file("Data/World.qdm", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), before);
  // The working copy made for editing must be gone too, even though the operations failed.
  EXPECT_FALSE(std::filesystem::exists("Data/World.qdm.vcedit"));
}

TEST_F(CellMoveTest, AnEditorThatOpensTheMasterGetsABackupFirstAndTheMoveStillChangesNothing) {
  OpeningEditor editor;
  CellMoveDescription move = Block();
  move.toNorthWestX = 10;
  EXPECT_FALSE(MoveExteriorCells(nullptr, move, editor));
  // One opening serves the whole block: the 16 cells all belong to the same master.
  EXPECT_EQ(editor.m_opens, 1);
  // Has to be an ASSERT, as iterating a folder that does not exist would throw.
  ASSERT_TRUE(std::filesystem::exists("Backup"));
  int backups = 0;
  for (const auto& entry : std::filesystem::directory_iterator("Backup")) {
    // Counts the names that begin with the master's name and a dot, whatever follows, so the test
    // does not depend on the rest of the backup's name.
    backups += entry.path().filename().string().rfind("World.qdm.", 0) == 0;
  }
  EXPECT_EQ(backups, 1);
  ASSERT_FALSE(m_boxes.m_boxes.empty());
  EXPECT_EQ(m_boxes.m_boxes.back().text.rfind("Cell movement stopped: some cells could not be moved.", 0), 0u);
  EXPECT_EQ(m_world->GetCellCount(), 17u);
}

// With a plugin active the move is made in memory for it: the window's
// Move button moves the rectangle, what stays behind keeps the old place in a
// new hold cell, and the end is announced.
TEST_F(CellMoveTest, WithAnActivePluginTheMoveButtonMovesTheCellsAndHoldsWhatStays) {
  // An active plugin changes the route: the cells are moved in memory on its behalf, where the
  // tests without one end in a stopped move.
  m_handler->SetActiveFile(&m_plugin);
  QRNObjectCELL* corner = CellAt(0, 0);
  QRNObjectCELL* south = CellAt(1, -1);
  QRNObjectLAND* land = corner->EnsureLand();
  ASSERT_TRUE(land->LoadData(false, false));
  HWND dialog = ShowCellMoveDialog(nullptr);
  // The fields are set without the leave notification, so the destination is not overwritten by
  // the source. Setting text also works on fields that are disabled for this user.
  SetDlgItemTextA(dialog, kCellMoveFromSouthEastX, "1");
  SetDlgItemTextA(dialog, kCellMoveFromSouthEastY, "-1");
  SetDlgItemTextA(dialog, kCellMoveToNorthWestX, "10");
  SetDlgItemTextA(dialog, kCellMoveToNorthWestY, "5");
  // Leaving the landscape out is what gives the corner something to leave behind: its land.
  CheckDlgButton(dialog, kCellMoveLandscape, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCellMoveButton, BN_CLICKED), 0);
  ASSERT_FALSE(m_boxes.m_boxes.empty());
  EXPECT_EQ(m_boxes.m_boxes.back().caption, "Done");
  EXPECT_EQ(m_boxes.m_boxes.back().text, "Cell movement complete.");
  EXPECT_EQ(CellAt(10, 5), corner);
  // The offset is (10, 5), so (0, 0) lands on (10, 5) and (1, -1) on (11, 4).
  EXPECT_EQ(CellAt(11, 4), south);
  EXPECT_TRUE(corner->IsAltered());
  // Four hold cells keep the old places; the corner's land stays in its own.
  EXPECT_EQ(m_world->GetCellCount(), 21u);
  // Looked up again by place: it must now find the hold cell, which has taken over the land, while
  // the moved cell has none.
  QRNObjectCELL* hold = CellAt(0, 0);
  ASSERT_NE(hold, nullptr);
  EXPECT_NE(hold, corner);
  EXPECT_EQ(hold->GetLand(), land);
  EXPECT_EQ(corner->GetLand(), nullptr);
}

TEST_F(CellMoveTest, WithAnActivePluginCellsAtTheDestinationStopTheMoveBeforeAnyChange) {
  m_handler->SetActiveFile(&m_plugin);
  QRNObjectCELL* corner = CellAt(0, 0);
  CellMoveDescription move = Block();
  move.fromSouthEastX = 0;
  move.fromSouthEastY = 0;
  // The source is the single cell (0, 0), so the target is just (4, 0), taken by the extra cell
  // that SetUp puts east of the block.
  move.toNorthWestX = 4;  // (4, 0) exists
  QRNVersionControl editor(nullptr);
  EXPECT_FALSE(MoveExteriorCells(nullptr, move, editor));
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes.m_boxes[0].text.rfind("Cell movement stopped: the destination already holds the cells (4, 0).", 0),
            0u);
  EXPECT_EQ(CellAt(0, 0), corner);
  // The cell's own coordinates are checked besides the world's lookup, since a half-made move
  // could change one and not the other.
  EXPECT_EQ(corner->GetGridX(), 0);
  EXPECT_EQ(m_world->GetCellCount(), 17u);
}

TEST_F(CellMoveTest, TheRequestCarriesTheWindowsMove) {
  CellMoveDescription move = Block();
  move.toNorthWestX = 2;
  move.toNorthWestY = -5;
  move.zOffset = 12.5f;
  move.movePathGrids = false;
  const CellMoveRequest request = MakeCellMoveRequest(move);
  EXPECT_EQ(request.sourceWorldSpace, m_world);
  EXPECT_EQ(request.width, 4);
  EXPECT_EQ(request.height, 4);
  // Grid steps become world units at 4096 a cell: 2 * 4096 = 8192 and -5 * 4096 = -20480. The
  // height offset is passed on as it is.
  EXPECT_EQ(request.offsetX, 8192.0f);
  EXPECT_EQ(request.offsetY, -20480.0f);
  EXPECT_EQ(request.offsetZ, 12.5f);
  // The path grid switch of the window travels as the navigation mesh switch of the request.
  EXPECT_FALSE(request.moveNavMeshes);
  EXPECT_TRUE(request.moveLand);
  EXPECT_TRUE(request.moveReferences);
}

TEST_F(CellMoveTest, TheDestinationWorldspaceFollowsTheSourceWhileItWasTheSame) {
  std::ofstream("VardelEditorPrefs.ini") << "[WhoCanMerge]\nanna=1\n";
  auto* other = new QRNWorldSpace();
  other->SetEditorID("Tamsk");
  other->SetFormID(0x00000D01, true);
  // Added before the window opens, so that choose can find it in both lists.
  ASSERT_TRUE(m_handler->AddForm(other));
  HWND dialog = ShowCellMoveDialog(nullptr);
  HWND from = GetDlgItem(dialog, kCellMoveFromWorld);
  HWND to = GetDlgItem(dialog, kCellMoveToWorld);
  auto choose = [&](HWND combo, QRNForm* world) {
    ComboBoxSetCurSel(combo, ComboBoxFindData(combo, world));
    // Setting the selection from code sends no CBN_SELCHANGE, so the notification is sent by hand;
    // without it the window would not react.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  };
  choose(from, other);
  // Both lists stood on the built-in worldspace, so the destination goes along with the source.
  EXPECT_EQ(ComboBoxGetSelectedData(to), static_cast<QRNForm*>(other));
  choose(to, m_world);
  ComboBoxSetCurSel(from, 0);  // " Interiors ": the destination was not the previous source and stays
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCellMoveFromWorld, CBN_SELCHANGE), reinterpret_cast<LPARAM>(from));
  EXPECT_EQ(ComboBoxGetSelectedData(to), static_cast<QRNForm*>(m_world));
}

TEST_F(CellMoveTest, TheButtonsValidateFirstAndTheDeletionAsksBeforeIt) {
  HWND dialog = ShowCellMoveDialog(nullptr);
  SetDlgItemTextA(dialog, kCellMoveFromSouthEastX, "-2");
  // South-east X -2 against north-west X 0 gives a width of -1. The one box is the refusal, so the
  // move itself was not started.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCellMoveButton, BN_CLICKED), 0);
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Invalid Move");
  EXPECT_EQ(m_boxes.m_boxes[0].text, "Movement From Cell Coordinates are not the correct rectangle corners.");
  SetDlgItemTextA(dialog, kCellMoveFromSouthEastX, "3");
  SetDlgItemTextA(dialog, kCellMoveFromSouthEastY, "-3");
  // One answer is queued, for the first click on Delete. The second click goes past the question
  // and reaches the deletion, which then stops with its own message.
  m_boxes.m_answers = {IDNO};
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCellDeleteButton, BN_CLICKED), 0);
  ASSERT_EQ(m_boxes.m_boxes.size(), 2u);  // only the question
  EXPECT_EQ(m_boxes.m_boxes[1].text, "Delete all the cells in the described Move From region?");
  EXPECT_EQ(m_boxes.m_boxes[1].caption, "Confirm");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCellDeleteButton, BN_CLICKED), 0);
  EXPECT_EQ(m_boxes.m_boxes.back().text.rfind("Cell deletion stopped: some cells could not be deleted.", 0), 0u)
      << m_boxes.m_boxes.back().text;
  // Neither the refused question nor the stopped deletion may have removed a cell.
  EXPECT_EQ(m_world->GetCellCount(), 17u);
}

}  // namespace
