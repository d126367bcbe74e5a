// Local map generation: the dialog's controls, the rectangles it walks, the
// framing of a cell and the cell's local map file names.

#include "Mondrel/misc/LocalMap/LocalMapDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/LocalMapCamera.h"

namespace {

// Drives the local map dialog through window messages and judges a run by two logs. This one keeps
// the message boxes in the order they were raised, and a ReportCapture keeps the reports. No cell
// can be rendered here, so the "No local map could be rendered" report stands as proof that a run
// visited a cell. The log is a global because the hook is a plain function, installed without a
// context pointer; SetUp empties it so that no test sees another's boxes.
std::vector<std::string> g_boxes;
// Answers each box at once with IDOK, so a run never waits for a user. An entry reads "caption:
// text", as in "Done: Local Map Generation Complete.".
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  g_boxes.push_back(std::string(caption) + ": " + text);
  return IDOK;
}

class LocalMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    Win32SetMessageBoxHook(&RecordBox, nullptr);
  }
  // The dialog goes first, while the worldspaces its combo refers to still exist and the hook
  // still answers boxes. GetWindow is null when a test opened no dialog or has closed it itself.
  void TearDown() override {
    if (HWND window = LocalMapDialog::GetWindow()) DestroyWindow(window);
    Win32SetMessageBoxHook(nullptr, nullptr);
    m_handler->ClearData();
  }
  QRNWorldSpace* AddWorldSpace(const char* editorID) {
    auto* worldSpace = new QRNWorldSpace();
    worldSpace->SetFormID(m_handler->GetNextID(), false);
    worldSpace->SetEditorID(editorID);
    m_handler->AddForm(worldSpace);
    return worldSpace;
  }
  // Builds the name the tests look for in reports: (0, -1) in Tamber becomes "Tamber_0_m1". The
  // worldspace needs its editor ID before this is called.
  QRNObjectCELL* AddExterior(QRNWorldSpace* worldSpace, int32_t x, int32_t y) {
    auto* cell = new QRNObjectCELL();
    cell->SetFormID(m_handler->GetNextID(), false);
    char name[64];
    // Editor IDs take no minus sign: "m" marks a negative coordinate.
    std::snprintf(name, sizeof name, "%s_%s%d_%s%d", worldSpace->GetFormEditorID(), x < 0 ? "m" : "", std::abs(int(x)),
                  y < 0 ? "m" : "", std::abs(int(y)));
    cell->SetEditorID(name);
    cell->SetWorldSpace(worldSpace);
    cell->SetGridCoordinates(x, y);
    m_handler->AddForm(cell);
    // Comes after SetGridCoordinates because adding a cell grows the worldspace's bounds. A test
    // that depends on exact bounds has to set them again afterwards.
    worldSpace->AddCell(cell);
    return cell;
  }
  // The caller picks the form ID, unlike in AddExterior, because the list test needs a cell with
  // the ID 0x25.
  QRNObjectCELL* AddInterior(const char* editorID, uint32_t formID) {
    auto* cell = new QRNObjectCELL();
    cell->SetInterior(true);
    cell->SetFormID(formID, false);
    cell->SetEditorID(editorID);
    m_handler->AddForm(cell);
    return cell;
  }
  // Counts over the whole life of the capture, so after a second run the first run's reports are
  // still included.
  static int Skipped(const ReportCapture& capture, const char* cell) {
    return capture.Count(std::string("No local map could be rendered for cell '") + cell + "'");
  }

  HandlerTestScope m_handler;
};

TEST_F(LocalMapTest, TheDialogStartsWithAllWorldspacesAndTheInteriorCells) {
  AddWorldSpace("Tamber");
  AddInterior("Cellar", 0x900);
  AddInterior("NavMeshGenCell", 0x25);
  HWND dialog = LocalMapDialog::Open(nullptr);
  ASSERT_NE(dialog, nullptr);
  // A second Open returns the existing window instead of making another.
  EXPECT_EQ(LocalMapDialog::Open(nullptr), dialog);
  EXPECT_EQ(GetDlgItemInt(dialog, 2259, nullptr, FALSE), 512u);
  HWND combo = GetDlgItem(dialog, 2083);
  char text[64] = "";
  ComboBoxGetSelectedText(combo, text, sizeof text);
  EXPECT_STREQ(text, " ALL ");
  // " ALL " carries null as its item data, which tells it apart from a real worldspace's entry.
  EXPECT_EQ(ComboBoxGetSelectedData(combo), nullptr);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  HWND list = GetDlgItem(dialog, 2289);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);  // the navmesh generation cell is left out
  EXPECT_EQ(ListViewGetColumnCount(list), 3);
  EXPECT_FALSE(IsWindowEnabled(combo));
  EXPECT_FALSE(IsWindowEnabled(list));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2255)));
  // Exterior on with " ALL ": the coordinates stay off and "all cells" is checked.
  CheckDlgButton(dialog, 1006, BST_CHECKED);
  // CheckDlgButton changes the box but sends no notification, so the click is sent by hand. The
  // bare ID is enough, since BN_CLICKED is 0 in the high word.
  SendMessageA(dialog, WM_COMMAND, 1006, 0);
  EXPECT_TRUE(IsWindowEnabled(combo));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 2252), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2252)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2255)));
  // Neither box: only the completion message.
  CheckDlgButton(dialog, 1006, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, 2288, 0);
  EXPECT_EQ(g_boxes, std::vector<std::string>{"Done: Local Map Generation Complete."});
}

// The coordinate fields keep their starting values, which describe the rectangle holding just (0,
// 0). The neighbours to the east and south show that neither edge reaches too far.
TEST_F(LocalMapTest, ASingleCellRectangleGeneratesOnlyThatCell) {
  QRNWorldSpace* world = AddWorldSpace("Tamber");
  AddExterior(world, 0, 0);
  AddExterior(world, 1, 0);
  AddExterior(world, 0, -1);
  HWND dialog = LocalMapDialog::Open(nullptr);
  CheckDlgButton(dialog, 1006, BST_CHECKED);
  ComboBoxSelectByData(GetDlgItem(dialog, 2083), world);
  // Windows sends CBN_SELCHANGE for a user's choice, not for a selection made in code, so the
  // dialog is told here.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2083, CBN_SELCHANGE), 0);
  // " ALL " checked "all cells"; a worldspace lets the user clear it.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2252)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2255)));
  CheckDlgButton(dialog, 2252, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, 2252, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2255)));
  ReportCapture capture;
  SendMessageA(dialog, WM_COMMAND, 2288, 0);
  // No renderer pass yet: the cell is reported and nothing is saved.
  EXPECT_EQ(Skipped(capture, "Tamber_0_0"), 1);
  EXPECT_EQ(Skipped(capture, "Tamber_1_0"), 0);
  EXPECT_EQ(Skipped(capture, "Tamber_0_m1"), 0);
  // An inverted rectangle touches no cell.
  SetDlgItemInt(dialog, 2257, UINT(-1), TRUE);
  // Drops the first run's completion box, so the comparison below sees the second run alone.
  g_boxes.clear();
  SendMessageA(dialog, WM_COMMAND, 2288, 0);
  // The bad rectangle is reported but does not end the run: the completion message still follows.
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Invalid Data.: The given cell coordinates are invalid.",
                                                "Done: Local Map Generation Complete."}));
  EXPECT_EQ(Skipped(capture, "Tamber_0_0"), 1);
}

TEST_F(LocalMapTest, AllWorldspacesIgnoreTheCoordinatesAndUseTheirWholeExtent) {
  QRNWorldSpace* first = AddWorldSpace("Tamber");
  // A cell is 4096 units wide. The west edge gives -8192 / 4096 = -2; the east edge 8192 lies on
  // the border of cell 2, so the last cell inside is 1. In the same way y runs from -1 to 0.
  first->SetBounds(-8192.0f, -4096.0f, 8192.0f, 4096.0f);
  QRNWorldSpace* second = AddWorldSpace("Fen");
  second->SetBounds(4096.0f, 4096.0f, 8192.0f, 8192.0f);
  const LocalMapDialog::Rectangle extent = LocalMapDialog::GetWholeExtent(first);
  EXPECT_EQ(extent.westX, -2);
  EXPECT_EQ(extent.northY, 0);
  EXPECT_EQ(extent.eastX, 1);
  EXPECT_EQ(extent.southY, -1);
  // A worldspace without cells has no extent.
  QRNWorldSpace* empty = AddWorldSpace("Void");
  const LocalMapDialog::Rectangle none = LocalMapDialog::GetWholeExtent(empty);
  // An empty extent is expressed as east below west, so callers must not take the corners as a
  // valid rectangle.
  EXPECT_LT(none.eastX, none.westX);
  AddExterior(first, -2, -1);
  AddExterior(first, 1, 0);
  AddExterior(first, 2, 0);  // outside the extent
  AddExterior(second, 1, 1);
  // Adding cells grows the bounds: set back, they leave (2, 0) outside.
  first->SetBounds(-8192.0f, -4096.0f, 8192.0f, 4096.0f);
  second->SetBounds(4096.0f, 4096.0f, 8192.0f, 8192.0f);
  HWND dialog = LocalMapDialog::Open(nullptr);
  CheckDlgButton(dialog, 1006, BST_CHECKED);
  // With edges at 5 and the rest at their starting values, the rectangle could not hold (-2, -1).
  // That cell's report below therefore shows that the fields were not used.
  SetDlgItemInt(dialog, 2257, 5, TRUE);
  SetDlgItemInt(dialog, 2256, 5, TRUE);
  ReportCapture capture;
  SendMessageA(dialog, WM_COMMAND, 2288, 0);
  EXPECT_EQ(Skipped(capture, "Tamber_m2_m1"), 1);
  EXPECT_EQ(Skipped(capture, "Tamber_1_0"), 1);
  EXPECT_EQ(Skipped(capture, "Tamber_2_0"), 0);
  // Tamber's extent ends at y = 0, so each worldspace must be walked with its own extent for this
  // cell to be reached.
  EXPECT_EQ(Skipped(capture, "Fen_1_1"), 1);
}

TEST_F(LocalMapTest, CellsAreFramedAndNamedForTheirMaps) {
  QRNWorldSpace* world = AddWorldSpace("Tamber");
  QRNObjectCELL* exterior = AddExterior(world, 3, -2);
  LocalMapCamera camera;
  LocalMapDialog::FrameCell(exterior, true, camera);
  // The view is centred on the middle of the cell: x = 3 * 4096 + 2048 = 14336 and y = -2 * 4096 +
  // 2048 = -6144. The corners lie on the cell's borders.
  EXPECT_FLOAT_EQ(camera.GetCenter()[0], 3 * 4096.0f + 2048.0f);
  EXPECT_FLOAT_EQ(camera.GetCenter()[1], -2 * 4096.0f + 2048.0f);
  EXPECT_FLOAT_EQ(camera.GetUpperCorner()[0], 4 * 4096.0f);
  EXPECT_FLOAT_EQ(camera.GetLowerCorner()[1], -2 * 4096.0f);
  // Without a renderer the result is null, which a caller has to handle as "no map".
  EXPECT_EQ(LocalMapDialog::RenderCellMap(exterior, 256, true), nullptr);

  char folder[MAX_PATH];
  char name[MAX_PATH];
  ASSERT_TRUE(exterior->GetLocalMapPath(folder, sizeof folder, name, sizeof name));
  // A cell without a data file has its maps in the maps folder itself.
  EXPECT_STREQ(folder, ".\\Data\\Textures\\Maps\\");
  // Coordinates are padded to two characters, and the minus sign counts as one of them: 3 becomes
  // "03" while -2 stays "-2".
  EXPECT_STREQ(name, "Tamber.03.-2.dds");
  QRNObjectCELL* interior = AddInterior("Cellar", 0x900);
  ASSERT_TRUE(interior->GetLocalMapPath(folder, sizeof folder, name, sizeof name));
  EXPECT_STREQ(folder, ".\\Data\\Textures\\Maps\\");
  EXPECT_STREQ(name, "Cellar.dds");
  // A folder buffer of 4 bytes cannot hold the path, and the call fails instead of handing back a
  // shortened one.
  EXPECT_FALSE(interior->GetLocalMapPath(folder, 4, name, sizeof name));
  EXPECT_FALSE(interior->SaveLocalMap(nullptr));
}

}  // namespace

namespace {

// Passes on WM_COMMAND alone, so the main window's command handling runs without its handling of
// creation, painting or destruction.
LRESULT CALLBACK CommandStandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return MainWindowProc(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(LocalMapTest, TheMainWindowsCommandOpensTheDialogOnce) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &CommandStandInProc;
  windowClass.lpszClassName = "LocalMapMainStandIn";
  RegisterClassA(&windowClass);
  HWND main = CreateWindowExA(0, "LocalMapMainStandIn", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  SendMessageA(main, WM_COMMAND, kCommandLocalMaps, 0);
  HWND dialog = LocalMapDialog::GetWindow();
  ASSERT_NE(dialog, nullptr);
  SendMessageA(main, WM_COMMAND, kCommandLocalMaps, 0);
  EXPECT_EQ(LocalMapDialog::GetWindow(), dialog);
  // Cancel destroys the dialog and clears the stored window, so TearDown finds nothing left to
  // close.
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(LocalMapDialog::GetWindow(), nullptr);
  DestroyWindow(main);
}

}  // namespace
