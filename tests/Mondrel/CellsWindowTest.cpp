// The Cells window on the editor's own resources, driven through its
// messages: the cell list's sort order (shared with the Cell View), the tabs
// of interiors and worldspaces, the Lighting page's inherit boxes and spin
// buttons, ids that two pages share, applying the local copy, read-only
// cells, new and deleted interior cells, and the sky region combo.

#include "Mondrel/QRNForms/CellsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ListViewTestSupport.h"
#include "ModalDialogScript.h"
#include "VersionControlUsers.h"
#include "Mondrel/QRNForms/CellDialog.h"
#include "Mondrel/QRNForms/CellList.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/MainWindow/SubsystemCommands.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"

namespace {

// Drives the Cells window by sending it the WM_NOTIFY and WM_COMMAND messages its controls would
// send. A test fills the fixture's data handler with forms, opens the window, changes controls and
// then reads results from three places: the controls themselves, the dialog's local copy of the
// cell, and the stored cell, which takes the changes on apply or OK. Message boxes are answered by
// a hook and kept for checking. The sort order is tested apart from the window, by calling the
// comparison directly.
constexpr uint32_t kInitialized = 0x8;

// The boxes shown so far, oldest first; texts[i] and captions[i] belong to the same box.
struct Boxes {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
};

// Answers OK at once, so no test waits for a user. A null text or caption is stored as an empty
// string, because std::string cannot be built from a null pointer and both vectors must grow
// together.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->texts.emplace_back(text != nullptr ? text : "");
  boxes->captions.emplace_back(caption != nullptr ? caption : "");
  return IDOK;
}

// Texts longer than 259 characters come back cut, as the buffer keeps one byte for the terminator.
std::string ItemText(HWND window, int id) {
  char text[260] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  return text;
}

// Asks the tab control itself instead of the dialog's idea of its tabs, so the result shows their
// real order and any duplicate that a refill left behind.
std::vector<std::string> TabTexts(HWND tabs) {
  std::vector<std::string> texts;
  const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(tabs, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(text);
  }
  return texts;
}

// Member order matters. The destructor's body runs before the members are destroyed, so the
// handler and the boxes are still alive while the window closes and the hook is removed; capture
// is declared first and therefore goes last.
struct CellsFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  Boxes boxes;
  HWND window = nullptr;
  HWND list = nullptr;

  CellsFixture() {
    CellDialog::Install();
    Win32SetMessageBoxHook(RecordBox, &boxes);
  }
  ~CellsFixture() {
    // Asks for the window that is open now, since a test may have closed it with OK or opened it
    // without Open. It has to go before ClearData, because its list rows carry pointers to the
    // handler's cells.
    if (GetCellsWindow() != nullptr) DestroyWindow(GetCellsWindow());
    // The hook holds a pointer to boxes, so it must be taken out before that member is destroyed.
    Win32SetMessageBoxHook(nullptr, nullptr);
    // This setting outlives the fixture; left on, it would change the row order in later tests.
    SetSortingLoadedCellsAtTop(false);
    handler->ClearData();
  }
  // Clears the altered mark after the setup calls, so the list shows the cell without an asterisk
  // and a mark found later comes from what the test did.
  QRNObjectCELL* Interior(const char* editorID, uint32_t formID) {
    QRNObjectCELL* cell = handler->NewInteriorCell(editorID);
    cell->SetFormID(formID, false);
    cell->SetAltered(false);
    return cell;
  }
  // Both IDs are set before AddForm, so the handler receives a form that already carries them.
  QRNWorldSpace* WorldSpace(const char* editorID, uint32_t formID) {
    auto* world = new QRNWorldSpace();
    world->SetFormID(formID, false);
    world->SetEditorID(editorID);
    handler->AddForm(world);
    return world;
  }
  // Sets both handles anew, so a test can close the window and open it again on a changed cell. It
  // returns void because the gtest ASSERT macros require that of the function they stand in.
  void Open(QRNObjectCELL* cell) {
    window = OpenCellsWindow(cell);
    ASSERT_NE(window, nullptr);
    list = GetDlgItem(window, kCellsWindowList);
  }
  HWND Tabs() const { return GetDlgItem(window, CellDialog::kTabControl); }
  // The header can live on the stack, since SendMessageA returns only after the window has handled
  // it.
  void Notify(int id, UINT code) const {
    NMHDR header = {GetDlgItem(window, id), UINT_PTR(id), code};
    SendMessageA(window, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&header));
  }
  // TCM_SETCURSEL sends no notifications of its own, so both are sent by hand in the order of a
  // real click: the first while the old tab is still selected, so that its page can be read, the
  // second once the new tab is.
  void ShowTab(int tab) const {
    Notify(CellDialog::kTabControl, UINT(TCN_SELCHANGING));
    SendMessageA(Tabs(), TCM_SETCURSEL, WPARAM(tab), 0);
    Notify(CellDialog::kTabControl, UINT(TCN_SELCHANGE));
  }
  // WM_COMMAND carries the control's id in the low word and the notification code in the high
  // word, with the control's handle in the other parameter.
  void Command(int id, int code) const {
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
  }
  void Click(int id) const { Command(id, BN_CLICKED); }
  // The text goes in before the notification, so a handler that reads the edit on EN_CHANGE finds
  // the new value.
  void Type(int id, const char* text) const {
    SetDlgItemTextA(window, id, text);
    Command(id, EN_CHANGE);
  }
  // Null stands for the interiors, the combo's first row. Selecting by code raises no
  // CBN_SELCHANGE, so without the command at the end the window would keep its old list and tabs.
  void ChooseWorldSpace(QRNWorldSpace* world) const {
    HWND combo = GetDlgItem(window, kCellsWindowWorldSpaceCombo);
    if (world == nullptr) {
      ComboBoxSetCurSel(combo, 0);
    } else {
      ASSERT_GE(ComboBoxSelectByData(combo, world), 0);
    }
    Command(kCellsWindowWorldSpaceCombo, CBN_SELCHANGE);
  }
  // Columns count from 0 here, while the keys of CellListCompare count from 1, because their sign
  // holds the direction.
  void ClickColumn(int column) const {
    NMLISTVIEW click = {};
    click.hdr = {list, UINT_PTR(kCellsWindowList), UINT(LVN_COLUMNCLICK)};
    click.iSubItem = column;
    SendMessageA(window, WM_NOTIFY, kCellsWindowList, reinterpret_cast<LPARAM>(&click));
  }
  std::vector<std::string> Column(int column) const { return ListViewColumnTexts(list, column); }
  // The form the pages edit. Comparing it with the stored cell tells whether a value has only been
  // typed or has also been applied.
  QRNObjectCELL* Copy() const { return dynamic_cast<QRNObjectCELL*>(QRNDialog::GetLocalCopyForm(window)); }
};

// The sub-records a save writes for the cell (its record is compressed).
std::string SavedCellData(QRNObjectCELL& cell) {
  // The record lands in a shared buffer, so it is copied into a string before that buffer is
  // freed.
  cell.SaveData();
  const std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
  QRNForm::FreeRecordBuffer();
  // The layout read here is a 24-byte header, four bytes holding the unpacked size, then the zlib
  // stream. A record too short for the first two gives an empty string.
  constexpr size_t kHeader = 24;
  if (record.size() < kHeader + 4) return std::string();
  uint32_t size = 0;
  std::memcpy(&size, record.data() + kHeader, 4);
  std::string data(size, '\0');
  Zlib::InflateStream stream;
  if (!stream.Init()) return std::string();
  uint32_t consumed = 0, produced = 0;
  stream.Inflate(record.data() + kHeader + 4, uint32_t(record.size() - kHeader - 4), &consumed, data.data(), size,
                 &produced);
  // Cut to the bytes really unpacked, so a stream that ends early leaves no zero padding that a
  // search could match.
  data.resize(produced);
  return data;
}

// Only the sign of a comparison has a meaning, so results are reduced to -1, 0 or 1 before they
// are compared.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Key n sorts by the list's column n - 1 ascending and -n by the same column descending: 1 is the
// editor ID, 2 the form ID and 3 the full name.
TEST(CellsWindow, TheCellListComparesByEachKeyInBothDirections) {
  CellsFixture f;
  QRNObjectCELL* alpha = f.Interior("Alpha", 0x900);
  QRNObjectCELL* beta = f.Interior("beta", 0x901);
  alpha->SetFullName("Zed");
  beta->SetFullName("abc");
  QRNWorldSpace* world = f.WorldSpace("Plains", 0x5000);
  QRNObjectCELL* west = f.handler->NewCell("West", 1, 2, world);
  QRNObjectCELL* north = f.handler->NewCell("North", 1, 3, world);
  // Has the same coordinates 1, 2 as West but lies in another worldspace, which gives the
  // equal-coordinates case of key 5.
  QRNObjectCELL* twin = f.handler->NewCell("Twin", 1, 2, f.WorldSpace("Hills", 0x5001));
  QRNForm* cave = f.handler->CreateFormByType(kFormTypeLCTN);
  QRNForm* bay = f.handler->CreateFormByType(kFormTypeLCTN);
  ASSERT_NE(cave, nullptr);
  ASSERT_NE(bay, nullptr);
  cave->SetEditorID("Cave");
  bay->SetEditorID("bay");
  f.handler->AddForm(cave);
  f.handler->AddForm(bay);
  for (QRNObjectCELL* cell : {alpha, beta, west, north, twin}) cell->SetFlags(cell->GetFlags() | kInitialized);
  alpha->GetExtraDataList().SetLocation(cave);
  beta->GetExtraDataList().SetLocation(bay);
  west->GetExtraDataList().SetLocation(cave);
  struct Case {
    QRNObjectCELL* a;
    QRNObjectCELL* b;
    int32_t key;
    int expected;
  };
  // For example, beta has ID 0x901 and alpha 0x900, so under key -2 the higher ID goes first and
  // beta against alpha gives -1. Swapping the cells does not mirror every result: west and twin
  // give 1 both ways under key 5, so returning 0 for equal coordinates would fail here.
  const Case cases[] = {
      {alpha, beta, 1, -1},  {alpha, beta, -1, 1},   {alpha, alpha, 1, 0},  // editor IDs, case-insensitive
      {alpha, beta, 2, -1},  {beta, alpha, -2, -1},  {alpha, beta, 3, 1},   // form IDs; full names
      {alpha, beta, -3, -1}, {alpha, beta, 4, 1},    {beta, alpha, 4, 1},   // loaded: never equal
      {alpha, beta, -4, -1}, {alpha, west, 5, 0},    {alpha, west, -5, 0},  // an interior first: equal
      {west, north, 5, -1},  {west, north, -5, 1},   {north, west, 5, 1},   // grid X, then Y
      {west, twin, 5, 1},    {twin, west, 5, 1},     {west, twin, -5, -1},  // equal coordinates: greater
      {alpha, beta, 6, 1},   {alpha, beta, -6, -1},  {west, north, 6, -1},  // locations; only a has one
      {north, west, 6, 0},   {north, alpha, -6, 0},  {alpha, beta, 7, 1},   // a without: equal; other keys
      {alpha, beta, -7, -1},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as all rows fail on the same line.
    SCOPED_TRACE(std::string(c.a->GetFormEditorID()) + " " + c.b->GetFormEditorID() + " " + std::to_string(c.key));
    EXPECT_EQ(Sign(CellListCompare(c.a, c.b, c.key)), c.expected);
  }

  // A loaded cell first in every column and direction while the setting is on.
  beta->SetAttached(true);
  north->SetAttached(true);
  // The loaded cell must win under both signs of a key, so its place cannot come from negating the
  // column's result. One pair is interior and the other exterior.
  for (int32_t key : {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6}) {
    SCOPED_TRACE(key);
    SetSortingLoadedCellsAtTop(true);
    EXPECT_LT(CellListCompare(beta, alpha, key), 0);
    EXPECT_GT(CellListCompare(alpha, beta, key), 0);
    EXPECT_LT(CellListCompare(north, west, key), 0);
    SetSortingLoadedCellsAtTop(false);
    // With the setting off, the call with three arguments must agree with the one that passes
    // false, which shows that the short form follows the setting.
    EXPECT_EQ(Sign(CellListCompare(beta, alpha, key)), Sign(CellListCompare(beta, alpha, key, false)));
  }
  SetSortingLoadedCellsAtTop(false);
  // Although beta is loaded, it sorts after alpha by editor ID again; only key 4, the loaded state
  // itself, still puts it first.
  EXPECT_GT(CellListCompare(beta, alpha, 1), 0);
  EXPECT_LT(CellListCompare(beta, alpha, 4), 0);
}

TEST(CellsWindow, ColumnClicksSortAscendingThenDescendingAndTheRowsShowTheCellTexts) {
  CellsFixture f;
  QRNObjectCELL* cellar = f.Interior("Cellar", 0x902);
  // The IDs run against the names, Attic 903, Barn 901 and Cellar 902, so sorting by name and by
  // ID, up or down, gives a different order each time.
  f.Interior("Attic", 0x903);
  f.Interior("Barn", 0x901);
  // Set after Interior cleared the mark, so this row alone gets the asterisk.
  cellar->SetAltered(true);
  f.Open(cellar);
  EXPECT_EQ(f.Column(0), (std::vector<std::string>{"Attic", "Barn", "Cellar *"}));
  EXPECT_EQ(f.Column(1), (std::vector<std::string>{"00000903", "00000901", "00000902"}));
  EXPECT_EQ(f.Column(4), (std::vector<std::string>{"Interior", "Interior", "Interior"}));
  EXPECT_EQ(f.Column(5), (std::vector<std::string>{"--", "--", "--"}));
  // The first click on a new column sorts ascending and a second one on the same column turns it
  // round. Going back to column 0 afterwards starts ascending again, so the direction is not
  // carried over from the column before.
  f.ClickColumn(1);
  EXPECT_EQ(f.Column(1), (std::vector<std::string>{"00000901", "00000902", "00000903"}));
  f.ClickColumn(1);
  EXPECT_EQ(f.Column(1), (std::vector<std::string>{"00000903", "00000902", "00000901"}));
  f.ClickColumn(0);
  EXPECT_EQ(f.Column(0), (std::vector<std::string>{"Attic", "Barn", "Cellar *"}));
  // The column headers.
  char header[32] = "";
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT;
  column.pszText = header;
  column.cchTextMax = sizeof(header);
  SendMessageA(f.list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ(header, "名称");
}

TEST(CellsWindow, AWorldspaceLeavesOneTabAndInteriorsBringBackFourWithoutDuplicates) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  QRNWorldSpace* world = f.WorldSpace("Plains", 0x5000);
  // This cell does not go through Interior, so its altered mark stays and its row reads "Field *".
  f.handler->NewCell("Field", 0, 0, world);
  f.Open(hall);
  const std::vector<std::string> four = {"Common data", "Lighting", "Interior Data", "Directional Ambient Lighting"};
  EXPECT_EQ(TabTexts(f.Tabs()), four);
  f.ShowTab(CellDialog::kInteriorTab);
  // A page's controls exist in the window only while that page is shown, so finding 1060 proves
  // that Interior Data is up before the worldspace takes it away.
  EXPECT_NE(GetDlgItem(f.window, 1060), nullptr);

  f.ChooseWorldSpace(world);
  EXPECT_EQ(TabTexts(f.Tabs()), (std::vector<std::string>{"Common data"}));
  EXPECT_EQ(CellDialog::GetCurrentTab(f.window), 0);
  EXPECT_EQ(GetDlgItem(f.window, 1060), nullptr);     // the Interior Data page went
  EXPECT_NE(GetDlgItem(f.window, 2085), nullptr);     // Common data shows
  EXPECT_EQ(f.Column(0), (std::vector<std::string>{"Field *"}));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1006)));  // no has-water box for exteriors

  // The interiors are chosen twice on purpose: the second time all four tabs are already there,
  // and code that simply added the missing three again would leave more than four.
  f.ChooseWorldSpace(nullptr);
  f.ChooseWorldSpace(nullptr);
  EXPECT_EQ(TabTexts(f.Tabs()), four);
  EXPECT_EQ(f.Column(0), (std::vector<std::string>{"Hall"}));
}

TEST(CellsWindow, AnInheritBoxWithATemplateShowsAndDisablesTheTemplatesValue) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  auto* light = static_cast<VLTLightingTemplate*>(f.handler->CreateFormByType(kFormTypeLGTM));
  ASSERT_NE(light, nullptr);
  light->SetEditorID("CaveLight");
  light->SetFogNear(1234.0f);
  f.handler->AddForm(light);
  // Clears all eleven inherit bits, so every lighting value starts as the cell's own and the 50
  // below is shown although a template is set.
  hall->SetLightingInheritFlags(0x7FF, false);
  hall->SetFogNear(50.0f);
  hall->SetLightingTemplate(light);
  f.Open(hall);
  f.ShowTab(CellDialog::kLightingTab);
  EXPECT_EQ(ItemText(f.window, 1115), "50.0000");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 1115)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 1355)));  // a template is chosen

  CheckDlgButton(f.window, 1355, BST_CHECKED);  // inherit fog near (bit 3)
  // CheckDlgButton changes the box without telling the window, so the click has to be sent as
  // well.
  f.Click(1355);
  EXPECT_EQ(ItemText(f.window, 1115), "1234.0000");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1115)));
  EXPECT_TRUE(f.Copy()->IsLightingInherited(0x8));

  // Unchecking keeps the shown value, enables the edit and stores nothing yet.
  CheckDlgButton(f.window, 1355, BST_UNCHECKED);
  f.Click(1355);
  EXPECT_EQ(ItemText(f.window, 1115), "1234.0000");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 1115)));
  EXPECT_FLOAT_EQ(f.Copy()->GetFogNear(), 50.0f);
  // The change notification is what stores the number: until now the edit showed 1234 while the
  // copy still held 50.
  f.Type(1115, "1234");
  EXPECT_FLOAT_EQ(f.Copy()->GetFogNear(), 1234.0f);
}

TEST(CellsWindow, TheRotationSpinButtonsStayAtZeroAndClampTo360) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  hall->SetLightingInheritFlags(0x7FF, false);
  hall->SetDirectionalRotationXY(0);
  hall->SetDirectionalRotationZ(355);
  f.Open(hall);
  f.ShowTab(CellDialog::kLightingTab);
  struct Spin {
    int spin, edit, delta;
    const char* shown;
  };
  // The step is subtracted from the value. At 0 a delta of 5 would give -5 and is held at 0; at
  // 355 a delta of -10 would give 365 and is held at 360, not wrapped round to 5.
  for (const Spin& s : {Spin{1136, 1036, 5, "0"}, Spin{1137, 1116, -10, "360"}}) {
    NMUPDOWN change = {};
    change.hdr = {GetDlgItem(f.window, s.spin), UINT_PTR(s.spin), UINT(UDN_DELTAPOS)};
    change.iDelta = s.delta;
    SendMessageA(f.window, WM_NOTIFY, WPARAM(s.spin), reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(ItemText(f.window, s.edit), s.shown) << s.spin;
  }
  EXPECT_EQ(f.Copy()->GetDirectionalRotationXY(), 0);
  EXPECT_EQ(f.Copy()->GetDirectionalRotationZ(), 360);
}

TEST(CellsWindow, TypingAnAngularVelocityOnCommonDataLeavesTheFogAlone) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  hall->SetLightingInheritFlags(0x7FF, false);
  hall->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  // These three values differ from the 7, 8 and 9 typed below, so a number that lands in the field
  // of the other page with the same control id shows up at once.
  hall->SetFogNear(64.0f);
  hall->SetDirectionalFade(2.5f);
  hall->SetFogNearColor(0x102030);
  f.Open(hall);
  ASSERT_EQ(CellDialog::GetCurrentTab(f.window), CellDialog::kCommonTab);
  // 1113, 1115 and 1117 are the angular velocity here, fog colour, fog near and fade on Lighting.
  f.Type(1113, "7");
  f.Type(1115, "8");
  f.Type(1117, "9");
  // Checked on the copy before applying and on the cell afterwards, because the mix-up could
  // happen while typing or when the page is read on apply.
  EXPECT_FLOAT_EQ(f.Copy()->GetFogNear(), 64.0f);
  EXPECT_FLOAT_EQ(f.Copy()->GetDirectionalFade(), 2.5f);
  f.Click(kCellsWindowApplyButton);
  EXPECT_FLOAT_EQ(hall->GetFogNear(), 64.0f);
  EXPECT_FLOAT_EQ(hall->GetDirectionalFade(), 2.5f);
  EXPECT_EQ(hall->GetFogNearColor(), 0x102030u);
  QRNPoint3 angular;
  hall->GetExtraDataList().GetCurrentAngularVelocity(angular);
  EXPECT_FLOAT_EQ(angular.x, 7.0f);
  EXPECT_FLOAT_EQ(angular.y, 8.0f);
  EXPECT_FLOAT_EQ(angular.z, 9.0f);
  EXPECT_TRUE(hall->IsAltered());

  // The land-hide boxes 2388 and 2389 of Common data do not act as the
  // exclusive off-limits and can't-wait boxes of Interior Data.
  CheckDlgButton(f.window, 2249, BST_CHECKED);
  f.Click(2388);
  EXPECT_NE(GetDlgItem(f.window, 2388), nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 2388)));
}

TEST(CellsWindow, ApplyKeepsTheStoredLinearVelocityAndWritesThePagesIntoTheCell) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  hall->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  hall->SetWaterHeightValue(-12.0f);
  hall->GetExtraDataList().SetCurrentLinearVelocity(QRNPoint3{1.5f, -2.25f, 3.0f});
  // A water form the cell does not name: the water combo has no none entry and must not pick it.
  QRNForm* lake = f.handler->CreateFormByType(kFormTypeWATR);
  ASSERT_NE(lake, nullptr);
  lake->SetEditorID("LakeWater");
  f.handler->AddForm(lake);
  f.Open(hall);
  EXPECT_EQ(ItemText(f.window, 5759), "1.5000");
  EXPECT_EQ(ItemText(f.window, 2085), "-12");
  // No change notification is sent and the page is then left, so the 40 checked below has to
  // survive the switch to another tab.
  SetDlgItemTextA(f.window, 2085, "40");
  f.ShowTab(CellDialog::kInteriorTab);
  SetDlgItemTextA(f.window, 1060, "Great Hall");
  f.Command(1060, EN_CHANGE);
  f.Click(kCellsWindowApplyButton);
  QRNPoint3 linear;
  hall->GetExtraDataList().GetCurrentLinearVelocity(linear);
  EXPECT_FLOAT_EQ(linear.x, 1.5f);
  EXPECT_FLOAT_EQ(linear.y, -2.25f);
  EXPECT_FLOAT_EQ(linear.z, 3.0f);
  EXPECT_FLOAT_EQ(hall->GetWaterHeightValue(), 40.0f);
  EXPECT_STREQ(hall->GetFullName(), "Great Hall");
  EXPECT_EQ(hall->GetExtraDataList().GetCellWaterType(), nullptr);
  EXPECT_TRUE(hall->IsAltered());
  // The saved record carries the new name.
  EXPECT_NE(SavedCellData(*hall).find(std::string("FULL\x0B\x00Great Hall\0", 17)), std::string::npos);

  // A second apply without changes leaves an unaltered cell unaltered.
  hall->SetAltered(false);
  f.Click(kCellsWindowApplyButton);
  EXPECT_FALSE(hall->IsAltered());

  // A height that was never set stays unset through the page.
  QRNObjectCELL* dry = f.Interior("Dry", 0x901);
  // Read from a fresh cell, so the test does not depend on which number marks an unset height.
  const float unset = dry->GetWaterHeightValue();
  f.ChooseWorldSpace(nullptr);
  // Dry was made after the window opened; the list had to be filled again above before its row
  // could be found.
  ListViewClickItem(f.list, ListViewFindItemByData(f.list, dry));
  f.ShowTab(CellDialog::kCommonTab);
  EXPECT_EQ(ItemText(f.window, 2085), "");
  f.Click(IDOK);
  EXPECT_EQ(GetCellsWindow(), nullptr);
  // Compared exactly, since a rounded marker would no longer mean unset.
  EXPECT_EQ(dry->GetWaterHeightValue(), unset);
}

// The water height typed for an exterior cell goes through the cell's own
// setter: the worldspace's default stores "not set", so the cell follows
// its worldspace; any other height is the cell's own.
TEST(CellsWindow, TypingTheWorldspacesWaterHeightLeavesTheCellFollowingIt) {
  const struct {
    const char* m_typed;
    bool m_own;
    float m_height;
  } cases[] = {{"50", false, 50.0f}, {"40", true, 40.0f}, {"-12", true, -12.0f}};
  for (const auto& c : cases) {
    CellsFixture f;
    QRNWorldSpace* world = f.WorldSpace("Plains", 0x5000);
    // Serves as the worldspace's default water height, the value a cell without its own height
    // takes over.
    world->SetLandDataValue2(50.0f);
    QRNObjectCELL* shore = f.handler->NewCell("Shore", 1, 1, world);
    ASSERT_NE(shore, nullptr);
    shore->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
    shore->SetWaterHeightValue(-12.0f);
    f.Open(shore);
    EXPECT_EQ(ItemText(f.window, 2085), "-12");
    SetDlgItemTextA(f.window, 2085, c.m_typed);
    f.Click(IDOK);
    // A stored height of 2147483648 or more counts as unset. Typing 50, the worldspace's own
    // default, must store such a value, while 40 and -12 are stored as they are.
    EXPECT_EQ(shore->GetWaterHeightValue() < 2147483648.0f, c.m_own) << c.m_typed;
    EXPECT_FLOAT_EQ(shore->GetWaterHeight(), c.m_height) << c.m_typed;
    // Following the worldspace: a new default moves the cell's water with it.
    world->SetLandDataValue2(70.0f);
    // With the default now 70, the first row's cell reads 70, and the other two keep 40 and -12.
    EXPECT_FLOAT_EQ(shore->GetWaterHeight(), c.m_own ? c.m_height : 70.0f) << c.m_typed;
  }
}

TEST(CellsWindow, ACellCheckedOutByAnotherUserIsShownReadOnlyAndApplyChangesNothing) {
  CellsFixture f;
  VersionControlUsers users;
  // The setting is shared with other tests, so its old value is kept and put back at the end.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNObjectCELL* vault = f.Interior("Vault", 0x900);
  // The top byte of the stamp names the user who holds the cell, here number 7. It is set before
  // opening, so the window finds the cell checked out when it loads.
  vault->SetStamp(7u << 24);
  vault->SetFullName("Old");
  f.Open(vault);
  char title[300] = "";
  GetWindowTextA(f.window, title, sizeof(title));
  EXPECT_STREQ(title, "(00000900) 'Vault' checked out by 'Ilsa'");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, IDOK)));
  f.ShowTab(CellDialog::kInteriorTab);
  SetDlgItemTextA(f.window, 1060, "New");
  f.Command(1060, EN_CHANGE);
  // A message sent by code arrives even if the button is disabled, so this checks that applying
  // itself refuses, not only that the button is grey.
  f.Click(kCellsWindowApplyButton);
  EXPECT_STREQ(vault->GetFullName(), "Old");
  EXPECT_FALSE(vault->IsAltered());
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
}

TEST(CellsWindow, InsertMakesAnInteriorCellUnlessTheEditorIDIsTakenAndDeleteTogglesTheFlag) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  QRNWorldSpace* world = f.WorldSpace("Plains", 0x5000);
  f.handler->NewCell("Field", 0, 0, world);
  f.Open(hall);
  // Gives a step that runs on the dialog once it is open. The pointer is captured, not the text,
  // so the argument must outlive the script, as string literals do.
  auto typeAndOK = [](const char* text) {
    return [text](HWND dialog) {
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, text);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
  };
  auto pressKey = [&](WORD key) {
    NMLVKEYDOWN down = {};
    down.hdr = {f.list, UINT_PTR(kCellsWindowList), UINT(LVN_KEYDOWN)};
    down.wVKey = key;
    SendMessageA(f.window, WM_NOTIFY, kCellsWindowList, reinterpret_cast<LPARAM>(&down));
  };
  const uint32_t before = f.handler->GetInteriorCellCount();
  {
    // The script must exist before the key is pressed, because the press does not return until the
    // modal dialog has closed. The name differs from Hall only in case and must still be refused.
    ModalDialogScript script({typeAndOK("hall")});
    pressKey(VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  ASSERT_EQ(f.boxes.texts.size(), 1u);
  EXPECT_EQ(f.boxes.texts[0], "Form's ID is not unique!\nPrevious form is type Cell.");
  EXPECT_EQ(f.boxes.captions[0], "Form Editor ID Error");
  EXPECT_EQ(f.handler->GetInteriorCellCount(), before);
  {
    ModalDialogScript script({typeAndOK("Crypt")});
    pressKey(VK_INSERT);
  }
  ASSERT_EQ(f.handler->GetInteriorCellCount(), before + 1);
  // The new cell has to be the selected row, since the Delete key below works on the selection.
  auto* crypt = static_cast<QRNObjectCELL*>(ListViewGetSelectedData(f.list));
  ASSERT_NE(crypt, nullptr);
  EXPECT_STREQ(crypt->GetFormEditorID(), "Crypt");
  EXPECT_TRUE(crypt->IsInterior());
  EXPECT_TRUE(crypt->IsAltered());
  // Deleting only sets a flag; the cell stays in the handler, which is why a second press can
  // bring it back.
  pressKey(VK_DELETE);
  EXPECT_TRUE(crypt->IsDeleted());
  EXPECT_NE(std::find(f.Column(0).begin(), f.Column(0).end(), "Crypt * D"), f.Column(0).end());
  // Selects the row again, so the second press finds its cell whatever the first one did to the
  // selection.
  ListViewClickItem(f.list, ListViewFindItemByData(f.list, crypt));
  pressKey(VK_DELETE);
  EXPECT_FALSE(crypt->IsDeleted());

  // A worldspace's cells take neither key.
  f.ChooseWorldSpace(world);
  EXPECT_EQ(f.Column(0), (std::vector<std::string>{"Field *"}));
  pressKey(VK_DELETE);
  EXPECT_EQ(f.Column(0), (std::vector<std::string>{"Field *"}));
}

TEST(CellsWindow, TheMainWindowCommandAndTheCellViewOpenTheOneWindow) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  QRNObjectCELL* yard = f.Interior("Yard", 0x901);
  HWND first = OpenCellsWindow(hall);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ListViewGetSelectedData(GetDlgItem(first, kCellsWindowList)), hall);
  EXPECT_EQ(CellDialog::GetCellsWindow(), first);
  // A second call reuses the open window and moves both the selected row and the dialog's form to
  // the other cell.
  EXPECT_EQ(OpenCellsWindow(yard), first);
  EXPECT_EQ(ListViewGetSelectedData(GetDlgItem(first, kCellsWindowList)), yard);
  EXPECT_EQ(QRNDialog::GetDialogForm(first), yard);
  DestroyWindow(first);
  EXPECT_EQ(GetCellsWindow(), nullptr);
  EXPECT_EQ(CellDialog::GetCellsWindow(), nullptr);

  // The main window's command: without a current cell it lists the interiors and shows the first.
  RunCellToolCommand(nullptr, kCellsWindowCommand);
  HWND window = GetCellsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ListViewColumnTexts(GetDlgItem(window, kCellsWindowList), 0), (std::vector<std::string>{"Hall", "Yard"}));
  EXPECT_EQ(QRNDialog::GetDialogForm(window), hall);
  // Repeating the command while the window is open must not make a second one.
  RunCellToolCommand(nullptr, kCellsWindowCommand);
  EXPECT_EQ(GetCellsWindow(), window);
}

}  // namespace

namespace {

TEST(CellsWindow, OnlyFactionsThatCanOwnAreOfferedAndTheirRanksShowTheirTitles) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  auto* guild = dynamic_cast<QRNFaction*>(f.handler->CreateFormByType(kFormTypeFACT));
  auto* closed = dynamic_cast<QRNFaction*>(f.handler->CreateFormByType(kFormTypeFACT));
  ASSERT_NE(guild, nullptr);
  ASSERT_NE(closed, nullptr);
  guild->SetEditorID("Guild");
  guild->SetFactionFlags(QRNFaction::kFlagCanBeOwner);
  for (const char* title : {"Apprentice", "Master"}) {
    // Inserting at the present count appends, so Apprentice becomes rank 0 and Master rank 1, the
    // rank the cell is given below.
    auto* rank = new QRNFaction::FactionRank;
    rank->m_maleTitle.SetText(title);
    guild->InsertRank(int32_t(guild->GetRankCount()), rank);
  }
  f.handler->AddForm(guild);
  closed->SetEditorID("Closed");
  f.handler->AddForm(closed);
  hall->GetExtraDataList().SetOwner(guild);
  hall->GetExtraDataList().SetRank(1);
  f.Open(hall);
  f.ShowTab(CellDialog::kInteriorTab);
  EXPECT_GE(ComboBoxFindData(GetDlgItem(f.window, 1023), guild), 0);
  // A negative index means the combo has no such entry; this faction was never given the
  // can-be-owner flag.
  EXPECT_LT(ComboBoxFindData(GetDlgItem(f.window, 1023), closed), 0);
  char text[64] = "";
  ComboBoxGetSelectedText(GetDlgItem(f.window, 1169), text, sizeof text);
  EXPECT_STREQ(text, "Master");
  EXPECT_EQ(SendMessageA(GetDlgItem(f.window, 1169), CB_GETCOUNT, 0, 0), 3);  // " NONE " and the two ranks
}

TEST(CellsWindow, InteriorDataKeepsOwnershipAndTheExclusiveFlagsConsistent) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  QRNForm* smith = f.handler->CreateFormByType(kFormTypeNPC_);
  ASSERT_NE(smith, nullptr);
  smith->SetEditorID("Smith");
  f.handler->AddForm(smith);
  // This faction gets neither the can-be-owner flag nor any ranks, yet as the cell's present owner
  // it must stay in the combo, and its rank 2 must survive an apply.
  QRNForm* guild = f.handler->CreateFormByType(kFormTypeFACT);
  ASSERT_NE(guild, nullptr);
  guild->SetEditorID("Guild");
  f.handler->AddForm(guild);
  hall->GetExtraDataList().SetOwner(guild);
  hall->GetExtraDataList().SetRank(2);
  f.Open(hall);
  f.ShowTab(CellDialog::kInteriorTab);
  // A faction owner: its combo and the rank are on, the NPC and the global off.
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(f.window, 1023)), guild);
  // The rank combo stores the rank number itself as item data, hence the cast from pointer to
  // integer.
  EXPECT_EQ(intptr_t(ComboBoxGetSelectedData(GetDlgItem(f.window, 1169))), 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1021)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1022)));
  f.Click(kCellsWindowApplyButton);
  EXPECT_EQ(hall->GetExtraDataList().GetOwner(), guild);
  EXPECT_EQ(hall->GetExtraDataList().GetRank(), 2);

  // None in the faction combo frees the NPC combo; an NPC there becomes the owner without a rank.
  ComboBoxSetCurSel(GetDlgItem(f.window, 1023), 0);
  // Owner kinds exclude each other, so a faction has to be cleared before the NPC combo can be
  // used.
  f.Command(1023, CBN_SELCHANGE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 1021)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1169)));
  ComboBoxSelectByData(GetDlgItem(f.window, 1021), smith);
  f.Command(1021, CBN_SELCHANGE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 1022)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1023)));
  f.Click(kCellsWindowApplyButton);
  EXPECT_EQ(hall->GetExtraDataList().GetOwner(), smith);
  // -1 means no rank; the faction's old 2 must not stay behind with the new owner.
  EXPECT_EQ(hall->GetExtraDataList().GetRank(), -1);

  // Public area and off limits exclude each other.
  CheckDlgButton(f.window, 2249, BST_CHECKED);
  f.Click(2249);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 2388)));
  EXPECT_EQ(IsDlgButtonChecked(f.window, 2388), UINT(BST_UNCHECKED));
  // Public area has to be cleared first, as it keeps the off-limits box disabled while it is
  // checked.
  CheckDlgButton(f.window, 2249, BST_UNCHECKED);
  f.Click(2249);
  CheckDlgButton(f.window, 2388, BST_CHECKED);
  f.Click(2388);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 2249)));
  f.Click(IDOK);
  // The two boxes end up in different places: off limits is a bit of the form's flags, public area
  // one of the cell's own flags.
  EXPECT_NE(hall->GetFlags() & 0x20000u, 0u);
  EXPECT_EQ(hall->GetCellFlags() & 0x20u, 0u);
}

TEST(CellsWindow, TheDirectionalAmbientPageShowsAnInheritedBlockDisabledAndReadsIntoTheCellsOwn) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  auto* light = static_cast<VLTLightingTemplate*>(f.handler->CreateFormByType(kFormTypeLGTM));
  ASSERT_NE(light, nullptr);
  light->SetEditorID("CaveLight");
  // Red is the lowest byte of a packed colour, so this one has red 0x11, shown as 17, and the
  // cell's own colour below has red 4.
  light->GetDirectionalAmbientColors().m_colors[0] = 0x00332211;
  f.handler->AddForm(light);
  hall->SetLightingTemplate(light);
  hall->SetLightingInheritFlags(0x7FF, false);
  // With every bit cleared first, only bit 0, the directional ambient block, is inherited.
  hall->SetLightingInheritFlags(0x1, true);
  hall->GetLightingData()->m_directionalAmbient.m_colors[0] = 0x00060504;
  f.Open(hall);
  f.ShowTab(CellDialog::kDirectionalAmbientTab);
  EXPECT_EQ(ItemText(f.window, 3804), "17");  // the template's X+ red
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 3804)));

  // The open window works on its own copy of the cell, so it is closed and opened again to pick up
  // the changed inherit flag.
  DestroyWindow(f.window);
  hall->SetLightingInheritFlags(0x1, false);
  f.Open(hall);
  f.ShowTab(CellDialog::kDirectionalAmbientTab);
  EXPECT_EQ(ItemText(f.window, 3804), "4");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, 3804)));
  SetDlgItemTextA(f.window, 3804, "200");
  f.Click(kCellsWindowApplyButton);
  // Only the red byte was typed, so the mask leaves green and blue out.
  EXPECT_EQ(hall->GetLightingData()->m_directionalAmbient.m_colors[0] & 0xFF, 200u);
  EXPECT_EQ(light->GetDirectionalAmbientColors().m_colors[0], 0x00332211u);

  // Set from ambient fills the copy's own block from its ambient colour and shows it.
  f.Copy()->SetAmbientColor(0x00404040);
  f.Click(2451);
  DirectionalAmbientColors expected;
  const NiColor ambient = f.Copy()->GetAmbientColorVector();
  // The expected colours come from the same function, so this checks that the button uses it with
  // the right colour, not the formula itself.
  DirectionalAmbientColors::SetFromAmbient(expected, ambient.r, ambient.g, ambient.b);
  EXPECT_EQ(f.Copy()->GetLightingData()->m_directionalAmbient.m_colors[0], expected.m_colors[0]);
  EXPECT_EQ(ItemText(f.window, 3804), std::to_string(expected.m_colors[0] & 0xFF));
  // Makes sure the new red differs from the 200 typed before; otherwise a button that did nothing
  // could pass.
  EXPECT_NE(expected.m_colors[0] & 0xFF, 200u);
}

TEST(CellsWindow, AnExteriorCellEditsItsLandHideBitsAndFastTravelOnCommonData) {
  CellsFixture f;
  QRNWorldSpace* world = f.WorldSpace("Plains", 0x5000);
  QRNObjectCELL* field = f.handler->NewCell("Field", 2, 5, world);
  ASSERT_NE(field, nullptr);
  // The boxes from 2386 on stand for the bits from 0 on, so bit 1 is box 2387 and bit 3 is box
  // 2389.
  field->SetLandHideBit(1, true);
  f.Open(field);
  EXPECT_EQ(f.Column(4), (std::vector<std::string>{"2, 5"}));
  EXPECT_EQ(IsDlgButtonChecked(f.window, 2387), UINT(BST_CHECKED));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 1006)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, 2085)));  // no water: its controls are off
  CheckDlgButton(f.window, 2387, BST_UNCHECKED);
  CheckDlgButton(f.window, 2389, BST_CHECKED);
  CheckDlgButton(f.window, 1582, BST_CHECKED);
  // The boxes were changed without click messages, so OK has to read their state from the page.
  f.Click(IDOK);
  EXPECT_FALSE(field->IsLandHideBitSet(1));
  EXPECT_TRUE(field->IsLandHideBitSet(3));
  EXPECT_TRUE(field->CannotFastTravel());
}

// Applying to an attached exterior cell shows its land-hide bits on its land quads at once.
TEST(CellsWindow, ApplyingToAnAttachedCellCullsTheLandQuadsItsHideBitsName) {
  // Declared before the fixture, so it is destroyed after the fixture has cleared the cells.
  ExteriorPhysicsScope physics;
  CellsFixture f;
  QRN::Create();
  QRNWorldSpace* world = f.WorldSpace("Plains", 0x5000);
  QRNObjectCELL* field = f.handler->NewCell("Field", 1, 0, world);
  ASSERT_NE(field, nullptr);
  field->AttachCell(nullptr);
  ASSERT_TRUE(QRNObjectCELL::IsLoaded(field, true));
  QRNObjectLAND* land = field->GetOrCreateLand();
  // The quads' nodes come from loading the land, and the loop below needs them to read the culled
  // state.
  ASSERT_TRUE(land->LoadData(true, false));
  ASSERT_NE(land->GetQuadNode(0), nullptr);
  f.Open(field);
  CheckDlgButton(f.window, 2386, BST_CHECKED);
  CheckDlgButton(f.window, 2389, BST_CHECKED);
  f.Click(kCellsWindowApplyButton);
  ASSERT_TRUE(field->IsLandHideBitSet(0));
  // Hide bit n belongs to quad n: boxes 2386 and 2389 set bits 0 and 3, so quads 0 and 3 are
  // culled and 1 and 2 stay visible.
  for (int quad = 0; quad < 4; ++quad) {
    EXPECT_EQ(land->GetQuadNode(quad)->GetAppCulled(), quad == 0 || quad == 3) << quad;
  }
  // Taken down in reverse order: the window that works on the cell, then the cell's 3D, then what
  // QRN::Create set up.
  DestroyWindow(GetCellsWindow());
  field->Release3D();
  QRN::Destroy();
}

}  // namespace

TEST(CellsWindow, TheSkyRegionComboListsTheRegionsAndShowsTheCellsOwn) {
  CellsFixture f;
  QRNObjectCELL* hall = f.Interior("Hall", 0x900);
  QRNForm* region = f.handler->CreateFormByType(kFormTypeREGN);
  ASSERT_NE(region, nullptr);
  region->SetEditorID("Moorland");
  f.handler->AddForm(region);
  // Set before opening, so the window's copy of the cell already names the region.
  hall->GetExtraDataList().SetCellSkyRegion(region);
  f.Open(hall);
  f.ShowTab(CellDialog::kLightingTab);
  // Fetched after the tab switch, since a page's controls exist only while it is shown.
  HWND combo = GetDlgItem(f.window, 5486);
  ASSERT_NE(combo, nullptr);
  EXPECT_GE(ComboBoxFindData(combo, region), 0);
  EXPECT_EQ(ComboBoxGetSelectedData(combo), region);
  char text[64] = "";
  ComboBoxGetSelectedText(combo, text, sizeof text);
  EXPECT_STREQ(text, "Moorland");
}
