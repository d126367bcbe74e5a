// The worldspace dialog (286) on the editor's own resources, driven through
// messages: the parent-use boxes and the groups they grey out, the small
// world and fixed dimensions, the hidden map markers, the distant LOD
// trackbar, the values back on OK, and the per-cell reference-count export
// of button 2248 into the file the user chose. Also the worldspace's own
// cell fillers behind the framework's.

#include "Mondrel/QRNForms/WorldSpaceDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using W = WorldSpaceDialog;

// An id the dialog lacks leaves the buffer at its initial empty string, and text beyond 127
// characters is cut, so expected texts must stay shorter than that.
std::string Text(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// CheckDlgButton changes the mark without telling the dialog, so the BN_CLICKED message is sent by
// hand. The mark is set first because a handler that reads the box must find the new state.
void Click(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// For push buttons, which carry no mark: this sends just the click notification. IDOK goes the
// same way.
void Command(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the notification follows by hand. The entry
// is found by its item data, the form pointer, so a null parent picks the entry that stands for no
// parent.
void ChooseParent(HWND dialog, QRNForm* parent) {
  HWND combo = GetDlgItem(dialog, W::kParentCombo);
  SendMessageA(combo, CB_SETCURSEL, WPARAM(ComboBoxFindData(combo, parent)), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(W::kParentCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The boxes that depend on having a parent. The inheritance test runs through them twice: enabled
// but unchecked with a parent, disabled and unchecked without one.
constexpr int kParentBoxes[] = {W::kUseLandBox, W::kUseLODBox,     W::kUseMapBox,
                                W::kUseWaterBox, W::kUseClimateBox, W::kUseSkyCellBox};

// Each test gets two worldspaces, of which the dialog edits the child. The report capture is
// declared before the handler, so it is built first and destroyed last and still stands while the
// handler is torn down.
class WorldSpaceDialogTest : public ::testing::Test {
 protected:
  // Mother and child get different heights (-512 and 64 against -100 and 10), so the text in an
  // edit tells whose value is shown. The parent is not set here; a test that needs one sets it
  // before opening the dialog.
  void SetUp() override {
    WorldSpaceDialog::Install();
    m_mother = AddWorld("Mother");
    m_mother->SetDefaultLandHeight(-512.0f);
    m_mother->SetLandDataValue2(64.0f);
    m_world = AddWorld("Child");
    m_world->SetDefaultLandHeight(-100.0f);
    m_world->SetLandDataValue2(10.0f);
    // The setup's own edits should not count as a change, so the child starts unaltered.
    m_world->SetAltered(false);
  }
  // The dialogs go first because they refer to the forms that ClearData removes. The hooks are
  // reset so that the export answer of one test does not reach the next.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    DataHandlerEditorHooks::Install(nullptr, nullptr);
    m_handler->ClearData();
  }
  // The caller keeps a plain pointer and does not delete it: the form is registered with the
  // handler, whose data TearDown clears.
  QRNWorldSpace* AddWorld(const char* editorID) {
    auto* world = new QRNWorldSpace();
    world->SetEditorID(editorID);
    m_handler->AddForm(world);
    return world;
  }
  // The window is looked up by the form it was opened for, so a dialog that failed to open comes
  // back as null; the tests assert on that before using it.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_world, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_world);
  }
  // The dialog works on a local copy, and m_world takes the values on OK. Checks on a click's
  // effect therefore look here, and checks after IDOK look at m_world. The cast holds because the
  // dialog was opened on a QRNWorldSpace.
  QRNWorldSpace* Copy(HWND dialog) { return static_cast<QRNWorldSpace*>(QRNDialog::GetLocalCopyForm(dialog)); }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNWorldSpace* m_mother = nullptr;
  QRNWorldSpace* m_world = nullptr;
};

}  // namespace

TEST_F(WorldSpaceDialogTest, InheritedGroupsAreGreyedOutAndShowTheParentsValuesUntilTheParentIsCleared) {
  m_world->SetParent(m_mother);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(W::GetOpenDialog(), dialog);
  // A parent alone makes inheriting possible but switches none of it on: the boxes can be clicked,
  // and no use flag is set yet.
  for (int box : kParentBoxes) {
    EXPECT_TRUE(Enabled(dialog, box)) << box;
    EXPECT_FALSE(Checked(dialog, box)) << box;
  }
  EXPECT_EQ(Text(dialog, W::kLandHeightEdit), "-100.0000");
  EXPECT_TRUE(Enabled(dialog, W::kLandHeightEdit));

  // Land data from the parent: both heights are greyed out and show the parent's.
  Click(dialog, W::kUseLandBox, true);
  EXPECT_TRUE(Checked(dialog, W::kUseLandBox));
  EXPECT_FALSE(Enabled(dialog, W::kLandHeightEdit));
  EXPECT_FALSE(Enabled(dialog, W::kWaterHeightEdit));
  EXPECT_EQ(Text(dialog, W::kLandHeightEdit), "-512.0000");
  EXPECT_EQ(Text(dialog, W::kWaterHeightEdit), "64.0000");
  // Inheriting land data must leave the other groups alone; the climate combo stands for them.
  EXPECT_TRUE(Enabled(dialog, W::kClimateCombo));

  // The other groups grey out their own controls.
  Click(dialog, W::kUseMapBox, true);
  // A sample across the map group: a corner of the grid, the usable size and the browse button.
  for (int id : {W::kNorthWestXEdit, W::kSouthEastYEdit, W::kUsableWidthEdit, W::kMapBrowseButton}) {
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  }
  Click(dialog, W::kUseClimateBox, true);
  EXPECT_FALSE(Enabled(dialog, W::kClimateCombo));
  // For the sky cell the flag in the copy is checked, not a greyed control.
  Click(dialog, W::kUseSkyCellBox, true);
  EXPECT_TRUE(Copy(dialog)->UsesParentData(QRNWorldSpace::kUseSkyCell));

  // No parent: every parent-use box is cleared and disabled, every group enabled again.
  ChooseParent(dialog, nullptr);
  for (int box : kParentBoxes) {
    EXPECT_FALSE(Enabled(dialog, box)) << box;
    EXPECT_FALSE(Checked(dialog, box)) << box;
  }
  EXPECT_TRUE(Enabled(dialog, W::kLandHeightEdit));
  EXPECT_TRUE(Enabled(dialog, W::kClimateCombo));
  // The stored flags must go too. Cleared boxes alone would let the old flags return as soon as a
  // parent is picked again.
  EXPECT_EQ(Copy(dialog)->GetParentUseFlags(), 0);

  // Without a parent the heights that were shown became the worldspace's own.
  EXPECT_EQ(Text(dialog, W::kLandHeightEdit), "-512.0000");
  // The value -256 differs from both the child's first height (-100) and the mother's (-512). It
  // has to be taken over as the child's own before the inherited -512 is shown in the same edit,
  // or OK would store -512.
  SetDlgItemTextA(dialog, W::kLandHeightEdit, "-256.0000");

  // Picked again, with land data inherited, OK keeps the worldspace's own heights as they were.
  ChooseParent(dialog, m_mother);
  EXPECT_TRUE(Enabled(dialog, W::kUseLandBox));
  Click(dialog, W::kUseLandBox, true);
  EXPECT_EQ(Text(dialog, W::kLandHeightEdit), "-512.0000");
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(W::GetOpenDialog(), nullptr);
  EXPECT_EQ(m_world->GetParent(), m_mother);
  EXPECT_TRUE(m_world->UsesParentData(QRNWorldSpace::kUseLand));
  // The two getters part here: the own height is the stored -256, while the plain getter follows
  // the land flag to the mother and gives -512.
  EXPECT_EQ(m_world->GetOwnDefaultLandHeight(), -256.0f);
  EXPECT_EQ(m_world->GetDefaultLandHeight(), -512.0f);
}

TEST_F(WorldSpaceDialogTest, FixedDimensionsNeedASmallWorldAndAreDroppedWhenReadBackWithout) {
  // Both flags are set together, since fixed dimensions need a small world; the box would
  // otherwise start greyed out.
  m_world->SetDataFlag(QRNWorldSpace::kDataSmallWorld | QRNWorldSpace::kDataFixedDimensions, true);
  m_world->SetCentreCell(3, -4);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Enabled(dialog, W::kFixedDimensionsBox));
  EXPECT_TRUE(Checked(dialog, W::kFixedDimensionsBox));
  EXPECT_EQ(Text(dialog, W::kCentreXEdit), "3");
  EXPECT_EQ(Text(dialog, W::kCentreYEdit), "-4");

  // Small world off: 2261 greys out; the flag stays stored until the next read-back.
  Click(dialog, W::kSmallWorldBox, false);
  EXPECT_FALSE(Enabled(dialog, W::kFixedDimensionsBox));
  EXPECT_FALSE(Checked(dialog, W::kFixedDimensionsBox));
  // The box shows unchecked while the copy still has the flag, so the greying changes the display
  // and not the data.
  EXPECT_NE(Copy(dialog)->GetDataFlags() & QRNWorldSpace::kDataFixedDimensions, 0);
  EXPECT_TRUE(Enabled(dialog, W::kCentreXEdit));
  Command(dialog, IDOK);
  // Reading back on OK finds small world off and drops fixed dimensions with it; comparing the
  // masked pair with 0 requires both bits to be clear. The centre cell no longer reads (3, -4) but
  // (0, 0), although its edits were still enabled.
  EXPECT_EQ(m_world->GetDataFlags() & (QRNWorldSpace::kDataSmallWorld | QRNWorldSpace::kDataFixedDimensions), 0);
  EXPECT_EQ(m_world->GetCentreCellX(), 0);
  EXPECT_EQ(m_world->GetCentreCellY(), 0);
}

TEST_F(WorldSpaceDialogTest, HiddenMarkersStoreTheirOffsetAndTheTrackbarHoldsTheMultiplierInRange) {
  // The members are the scale, the X and Y offsets and a fourth value left at 0. The offsets are
  // stored in world units and shown in cells of 4096: 4096 / 4096 = 1 and -8192 / 4096 = -2, while
  // the scale is shown as it is.
  m_world->SetMapOffset({2.0f, 4096.0f, -8192.0f, 0.0f});
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, W::kOffsetXEdit), "1.0000");
  EXPECT_EQ(Text(dialog, W::kOffsetYEdit), "-2.0000");
  EXPECT_EQ(Text(dialog, W::kScaleEdit), "2.0000");

  Click(dialog, W::kHideMarkersBox, true);
  // Hidden markers have no flag of their own in this check: a scale of -1 with zero offsets is how
  // the state is stored.
  EXPECT_EQ(Copy(dialog)->GetMapOffset(), (QRNWorldSpace::MapOffset{-1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Copy(dialog)->AreMapMarkersHidden());
  EXPECT_FALSE(Enabled(dialog, W::kOffsetXEdit));
  EXPECT_FALSE(Enabled(dialog, W::kScaleEdit));
  Click(dialog, W::kHideMarkersBox, false);
  // Showing the markers again gives zeros, not the earlier 2, 4096 and -8192, because hiding them
  // overwrote those values in the copy.
  EXPECT_EQ(Copy(dialog)->GetMapOffset(), (QRNWorldSpace::MapOffset{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Enabled(dialog, W::kOffsetXEdit));

  HWND trackbar = GetDlgItem(dialog, W::kLODMultiplierTrackbar);
  // The trackbar counts in hundredths, so the default multiplier of 1.0 stands at position 100.
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(Text(dialog, W::kLODMultiplierText), "1.00");
  // One position below the range, one inside it and one above: 10 ends at 0.25, 60 gives 0.60 and
  // 150 ends at 1.00.
  const struct {
    int asked;
    const char* shown;
    float multiplier;
  } cases[] = {{10, "0.25", 0.25f}, {60, "0.60", 0.60f}, {150, "1.00", 1.00f}};
  for (const auto& c : cases) {
    SendMessageA(trackbar, TBM_SETPOS, TRUE, c.asked);
    // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand. It carries the
    // position as asked, for example 150, and the text and the copy must still show the limited
    // value.
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, c.asked), reinterpret_cast<LPARAM>(trackbar));
    EXPECT_EQ(Text(dialog, W::kLODMultiplierText), c.shown) << c.asked;
    EXPECT_FLOAT_EQ(Copy(dialog)->GetDistantLODMultiplier(), c.multiplier) << c.asked;
  }
  SetDlgItemTextA(dialog, W::kNorthWestXEdit, "-40000");  // clamped to the grid
  SetDlgItemTextA(dialog, W::kUsableWidthEdit, "2048");
  Click(dialog, W::kCannotWaitBox, true);
  Command(dialog, IDOK);
  EXPECT_FLOAT_EQ(m_world->GetDistantLODMultiplier(), 1.0f);
  // The corner is held to the signed 16-bit range, so the typed -40000 is stored as -32768.
  EXPECT_EQ(m_world->GetOwnMapData().northWestX, -32768);
  EXPECT_EQ(m_world->GetOwnMapData().usableWidth, 2048u);
  // This box is kept in the form's general flags, not in the worldspace's data flags that the
  // small world boxes use.
  EXPECT_NE(m_world->GetFlags() & W::kFlagCannotWait, 0u);
}

namespace {

// A 3 x 3 world (cells -1..1) with trees at the centre, one cell east and
// one cell north-east, a rock at the centre and a deleted tree there too.
struct CountedWorld {
  // The centre cell ends up with a tree, a rock and a deleted tree, so it counts 2 references and
  // 1 tree. The whole world counts 4 references and 3 trees, which is what a radius covering every
  // filled cell must give.
  CountedWorld(HandlerTestScope& handler, QRNWorldSpace* world) {
    auto* tree = new QRNBoundObject(kFormTypeTREE);
    tree->SetEditorID("Pine");
    handler->AddForm(tree);
    auto* rock = new QRNBoundObject(kFormTypeSTAT);
    rock->SetEditorID("Rock");
    handler->AddForm(rock);
    for (int x = -1; x <= 1; ++x) {
      for (int y = -1; y <= 1; ++y) {
        char name[32];
        // The coordinates are shifted by one to keep minus signs out of the names: cell (-1, 1) is
        // "Cell02" and the centre is "Cell11".
        std::snprintf(name, sizeof(name), "Cell%d%d", x + 1, y + 1);
        handler->NewCell(name, x, y, world);
      }
    }
    // Puts a reference 100 units inside the cell's lower corner, clear of its borders: cell (1, 1)
    // gives (4196, 4196). The cell must already exist, so the grid is made first.
    const auto place = [&](QRNForm* base, int x, int y) {
      QXPointerHandle<QRNObjectREFR> handle;
      QRNObjectCELL* cell = world->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
      handler->CreateReference(handle, base, {x * 4096.0f + 100.0f, y * 4096.0f + 100.0f, 0.0f}, {}, cell, world,
                               nullptr, nullptr, nullptr, false);
      return MakeReferencePointerFromConstHandle(handle);
    };
    place(tree, 0, 0);
    place(tree, 1, 0);
    place(tree, 1, 1);
    place(rock, 0, 0);
    // This tree is placed like the others and then marked, so it stays among the cell's references
    // and the export has to leave it out by its flag.
    QXHandleRefPointer<QRNObjectREFR> gone = place(tree, 0, 0);
    if (gone.Get() != nullptr) gone->SetFlags(gone->GetFlags() | QRNForm::kFlagDeleted);
  }
};

// The path hook takes no context argument, so the answer reaches it through this global.
std::string g_exportPath;
// Stands in for the file picker. An empty path answers as a cancelled dialog; otherwise the path
// is copied into the caller's buffer, cut to its size. It also checks that the button asks for a
// file to save, not to open.
bool AnswerExportPath(const char* title, bool open, char* result, uint32_t size) {
  EXPECT_STREQ(title, "Select Export File");
  EXPECT_FALSE(open);
  if (g_exportPath.empty()) return false;
  std::snprintf(result, size, "%s", g_exportPath.c_str());
  return true;
}

}  // namespace

TEST_F(WorldSpaceDialogTest, TheExportButtonWritesEachCellsCountsOverRadiusZeroToTwo) {
  TemporaryWorkingFolder folder;
  CountedWorld counted(m_handler, m_world);
  DataHandlerEditorHooks::Install(nullptr, &AnswerExportPath);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);

  g_exportPath = "";  // cancelled: nothing written, nothing said
  Command(dialog, W::kExportCountsButton);
  EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "counts.txt"));

  g_exportPath = (folder.GetPath() / "counts.txt").string();
  Command(dialog, W::kExportCountsButton);
  // The lines are keyed by coordinates so that the test does not depend on the order in which the
  // cells are written.
  std::map<std::string, std::string> lines;  // "x y" -> the whole line
  std::istringstream text(folder.Read("counts.txt"));
  for (std::string line; std::getline(text, line, '\n');) {
    ASSERT_FALSE(line.empty());
    // Splitting at the newline leaves the carriage return on the line, which shows that lines end
    // in CR LF. The expected lines below end in it for the same reason.
    EXPECT_EQ(line.back(), '\r');
    std::istringstream fields(line);
    std::string x, y;
    std::getline(fields, x, '\t');
    std::getline(fields, y, '\t');
    lines[x + " " + y] = line;
  }
  // The count is asserted before the lookups because operator[] would add an empty entry for a
  // missing cell.
  ASSERT_EQ(lines.size(), 9u);
  // total, trees for r = 0, 1, 2 (the deleted tree is not counted).
  EXPECT_EQ(lines["0 0"], "0\t0\tCell11\t2\t1\t4\t3\t4\t3\r");
  // The radius spans a square of cells. At radius 1, cell (1, 0) reaches x 0..2 and y -1..1, which
  // takes in every filled cell: 4 references, 3 of them trees.
  EXPECT_EQ(lines["1 0"], "1\t0\tCell21\t1\t1\t4\t3\t4\t3\r");
  // From the corner, radius 0 finds nothing, radius 1 reaches x and y -2..0 and so just the centre
  // (2 references, 1 tree), and radius 2 reaches up to cell (1, 1) and finds all 4 and 3.
  EXPECT_EQ(lines["-1 -1"], "-1\t-1\tCell00\t0\t0\t2\t1\t4\t3\r");
  EXPECT_EQ(lines["-1 1"], "-1\t1\tCell02\t0\t0\t2\t1\t4\t3\r");
  EXPECT_EQ(lines["1 1"], "1\t1\tCell22\t1\t1\t4\t3\t4\t3\r");

  // A file that cannot be written is said, naming it.
  g_exportPath = folder.GetPath().string();
  // The path is now the folder itself, which cannot be created as a file.
  Command(dialog, W::kExportCountsButton);
  EXPECT_EQ(m_capture.Count("Unable to create file \"" + g_exportPath + "\"."), 1);
}

TEST_F(WorldSpaceDialogTest, CellFillersNameTheGridAndLeaveOutDeletedAndWithNamedOnlyUnnamedCells) {
  HWND list = CreateWindowExA(0, "SysListView32", "", LVS_REPORT, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "ComboBox", "", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // An empty world gets its first cell at (0, 0) when its cells are listed.
  QRNDialog::FillCellListView(list, m_world, true);
  ASSERT_EQ(m_world->GetCellCount(), 1u);
  QRNObjectCELL* origin = m_world->GetCellAt(QRNWorldSpace::PackCoordinates(0, 0));
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  // Each row carries its cell as item data.
  EXPECT_EQ(ListViewGetItemData(list, 0), origin);

  QRNObjectCELL* coast = m_handler->NewCell("Coast", 3, -7, m_world);
  // This cell has a name and a grid place like Coast, so its deleted flag is the one reason for it
  // to be left out.
  QRNObjectCELL* gone = m_handler->NewCell("Gone", 1, 1, m_world);
  gone->SetFlags(gone->GetFlags() | QRNForm::kFlagDeleted);
  // Reads the combo back as pairs of text and item data in list order, so one comparison covers
  // wording, order and the cell behind each entry. CB_GETLBTEXT takes no buffer length, so entries
  // must fit in 64 bytes.
  const auto entries = [&] {
    std::vector<std::pair<std::string, void*>> found;
    for (int i = 0; i < int(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
      char text[64] = "";
      SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      found.emplace_back(text, ComboBoxGetItemData(combo, i));
    }
    return found;
  };
  QRNDialog::FillWorldSpaceCellComboBox(combo, m_world, true, true, true);
  // The grid numbers are padded to two characters with the sign counted: 3 becomes "03" and -7
  // stays "-7". The cell at (0, 0) has no name and is missing here.
  EXPECT_EQ(entries(), (std::vector<std::pair<std::string, void*>>{{" NONE ", nullptr}, {"Coast (03, -7)", coast}}));
  QRNDialog::FillWorldSpaceCellComboBox(combo, m_world, true, false, false);
  // Two entries, not four: filling replaces the earlier list, and this time there is no " NONE "
  // entry.
  EXPECT_EQ(entries().size(), 2u);  // the unnamed cell too, the deleted one never
  // The framework's named cells come from each worldspace's own filler.
  QRNDialog::FillCellComboBox(combo, false, true);
  // Mother is in the handler as well but has no cells, so Coast is the single entry.
  EXPECT_EQ(entries(), (std::vector<std::pair<std::string, void*>>{{"Coast (03, -7)", coast}}));
  // Both windows were made without a parent, so no other window's destruction takes them along.
  DestroyWindow(list);
  DestroyWindow(combo);
}

namespace {

// The context is the address of the test's string, read at each call, so the test changes the
// answer by assigning to it. An empty string answers as a cancelled dialog.
void AnswerTexture(Win32CommonDialogKind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
  EXPECT_STREQ(static_cast<OPENFILENAMEA*>(dialog)->lpstrTitle, "Select Texture File");
  const auto* path = static_cast<const std::string*>(context);
  answer->isAccepted = !path->empty();
  answer->paths = {*path};
}

}  // namespace

TEST_F(WorldSpaceDialogTest, TexturesAreChosenBelowTheirStartFoldersAndCleared) {
  // The hook keeps this string's address, so the string must live until the hook is removed.
  std::string chosen;
  Win32SetCommonDialogHook(&AnswerTexture, &chosen);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const struct {
    int choose;
    int path;
    int clear;
    const char* picked;
    const char* stored;
  } cases[] = {
      {W::kCanopyChoose, W::kCanopyPath, W::kCanopyClear, "C:\\Game\\Data\\Textures\\Trees\\Canopy.dds",
       "Data\\Textures\\Trees\\Canopy.dds"},
      {W::kEnvironmentChoose, W::kEnvironmentPath, W::kEnvironmentClear, "C:\\Game\\Data\\Textures\\Cubemaps\\Sea.dds",
       "Data\\Textures\\Cubemaps\\Sea.dds"},
      {W::kLODDiffuseChoose, W::kLODDiffusePath, W::kLODDiffuseClear, "C:\\Game\\Data\\Textures\\Lod\\Far.dds",
       "Data\\Textures\\Lod\\Far.dds"},
      {W::kLODNormalChoose, W::kLODNormalPath, W::kLODNormalClear, "C:\\Game\\Data\\Textures\\Lod\\Far_n.dds",
       "Data\\Textures\\Lod\\Far_n.dds"},
  };
  // The picker returns a full path and the dialog keeps the part from the Data folder on:
  // "C:\Game\Data\Textures\Lod\Far.dds" becomes "Data\Textures\Lod\Far.dds".
  for (const auto& c : cases) {
    chosen = c.picked;
    Command(dialog, c.choose);
    EXPECT_EQ(Text(dialog, c.path), c.stored) << c.choose;
  }
  QRNWorldSpace* copy = Copy(dialog);
  EXPECT_STREQ(copy->GetCanopyShadowTexture().GetPath(), "Data\\Textures\\Trees\\Canopy.dds");
  // Index 1 is the normal texture and index 0 the diffuse one, as the check after OK shows.
  EXPECT_STREQ(copy->GetHighDetailLODTexture(1).GetPath(), "Data\\Textures\\Lod\\Far_n.dds");
  // A cancelled choice keeps the path; clearing empties it.
  chosen = "";
  Command(dialog, W::kCanopyChoose);
  EXPECT_EQ(Text(dialog, W::kCanopyPath), "Data\\Textures\\Trees\\Canopy.dds");
  Command(dialog, W::kEnvironmentClear);
  EXPECT_EQ(Text(dialog, W::kEnvironmentPath), "");
  Command(dialog, IDOK);
  // The hook is global and points at a local string, so it is removed before the test returns.
  Win32SetCommonDialogHook(nullptr, nullptr);
  EXPECT_STREQ(m_world->GetCanopyShadowTexture().GetPath(), "Data\\Textures\\Trees\\Canopy.dds");
  // The emptied path must reach the worldspace on OK just as the chosen ones do.
  EXPECT_STREQ(m_world->GetWaterEnvironmentMap().GetPath(), "");
  EXPECT_STREQ(m_world->GetHighDetailLODTexture(0).GetPath(), "Data\\Textures\\Lod\\Far.dds");
}

TEST_F(WorldSpaceDialogTest, FormCombosShowNoneForNoFormAndReadBackNoneOrTheChosenForm) {
  struct Case {
    int combo;
    uint8_t type;
    // A pointer to the getter lets one loop check combos that store into different members.
    QRNForm* (QRNWorldSpace::*get)() const;
  };
  const Case cases[] = {{W::kLightingTemplateCombo, kFormTypeLGTM, &QRNWorldSpace::GetLightingTemplate},
                        {W::kMusicCombo, kFormTypeMUSC, &QRNWorldSpace::GetMusic},
                        {W::kClimateCombo, kFormTypeCLMT, &QRNWorldSpace::GetClimate}};
  std::vector<QRNForm*> forms;
  // The forms are made before the dialog opens so that each combo has a real entry besides " NONE
  // ". They are pushed in the order of the cases, because the last loop pairs the two lists by
  // index.
  for (const Case& c : cases) {
    QRNForm* form = m_handler->CreateFormByType(c.type);
    ASSERT_NE(form, nullptr);
    form->SetEditorID("Listed");
    m_handler->AddForm(form);
    forms.push_back(form);
  }
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) {
    HWND combo = GetDlgItem(dialog, c.combo);
    char text[64] = "";
    ComboBoxGetSelectedText(combo, text, sizeof(text));
    EXPECT_EQ(std::string(text), " NONE ") << c.combo;
    EXPECT_EQ(ComboBoxGetSelectedData(combo), nullptr) << c.combo;
  }
  // Read back unchanged: still none.
  Copy(dialog)->GetFormDialog(dialog);
  // The " NONE " entry carries null as its data, and reading it back must store null and not the
  // first listed form.
  for (const Case& c : cases) EXPECT_EQ((Copy(dialog)->*c.get)(), nullptr) << c.combo;
  // An empty selection reads none as well; a chosen entry reads its form.
  for (size_t i = 0; i < std::size(cases); ++i) {
    HWND combo = GetDlgItem(dialog, cases[i].combo);
    // An index of -1 removes the selection altogether, which is a different state from having "
    // NONE " selected.
    SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
    Copy(dialog)->GetFormDialog(dialog);
    EXPECT_EQ((Copy(dialog)->*cases[i].get)(), nullptr) << cases[i].combo;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(ComboBoxFindData(combo, forms[i])), 0);
    Copy(dialog)->GetFormDialog(dialog);
    // The same copy has just read null for this combo, so finding the form here shows that the
    // second read-back replaced it.
    EXPECT_EQ((Copy(dialog)->*cases[i].get)(), forms[i]) << cases[i].combo;
  }
}
