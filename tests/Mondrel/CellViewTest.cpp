// The Cell View: the cell list of the interiors or a worldspace, the object
// list of the current cell with its filter and sort, renaming and deleting,
// and following the render window. Driven through the window's messages.

#include "Mondrel/misc/CellView/CellView.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "DialogClassSupport.h"
#include "ListViewTestSupport.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include <algorithm>
#include <map>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// The two vectors grow together, so texts[i] and captions[i] belong to the same box, in the order
// shown. Tests rely on that order: a confirmation comes at index 0 and the result or refusal that
// follows it at index 1.
struct Boxes {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
};

// Installed as the message box hook, with the fixture's Boxes as context. Answering Yes to
// everything lets each confirmed action run on, so a test that expects a refusal proves that the
// view itself refused after the user agreed. Null strings are stored as "" because building a
// std::string from null is undefined and skipping the entry would shift the indexes.
int AnswerYes(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->texts.emplace_back(text != nullptr ? text : "");
  boxes->captions.emplace_back(caption != nullptr ? caption : "");
  return IDYES;
}

// Holds the data handler, the recorded boxes and the view's window handles for one test. The
// window is not made by the constructor: a test first builds its cells and references and then
// calls Open, or opens early to see how the view reacts to later changes. The hook keeps the
// address of boxes, so a fixture must stay where it was constructed.
struct CellViewFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  Boxes boxes;
  HWND window = nullptr;
  HWND cells = nullptr;
  HWND objects = nullptr;
  QRNObjectSTAT* tree = nullptr;
  QRNObjectSTAT* rock = nullptr;

  // The dialog class has to be registered before Open creates the view, and the hook has to be in
  // place before anything can show a box, which would otherwise wait for a user. The two bases
  // take form IDs 0x900 and 0x901, so tests must choose other IDs for their own forms.
  CellViewFixture() {
    RegisterDialogClassClone("ViewerClass");
    Win32SetMessageBoxHook(AnswerYes, &boxes);
    tree = MakeStatic("TreePine", 0x900);
    rock = MakeStatic("RockBig", 0x901);
  }
  // The view goes first, while the forms its rows point to still exist; the hook goes next,
  // because boxes dies with the fixture; the forms are cleared last. The window is asked for again
  // instead of using the member, since a test may already have destroyed it and left the member
  // stale.
  ~CellViewFixture() {
    if (GetCellViewWindow() != nullptr) DestroyWindow(GetCellViewWindow());
    Win32SetMessageBoxHook(nullptr, nullptr);
    handler->ClearData();
  }
  // The ID and editor ID are set before AddForm so that the handler receives a complete form. The
  // fixture does not delete it; its destructor leaves that to ClearData.
  QRNObjectSTAT* MakeStatic(const char* editorID, uint32_t formID) {
    auto* base = new QRNObjectSTAT();
    base->SetFormID(formID, false);
    base->SetEditorID(editorID);
    handler->AddForm(base);
    return base;
  }
  // The reference is attached to the cell only and is not added to the data handler. An empty
  // editor ID is allowed and makes the object list show the base's name: a nameless reference to
  // the rock reads "RockBig".
  static QRNObjectREFR* Place(QRNObjectCELL* cell, QRNForm* base, const char* editorID, uint32_t formID) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(formID, false);
    reference->SetEditorID(editorID);
    reference->SetBaseObject(base);
    cell->AddReference(reference);
    return reference;
  }
  // A failed ASSERT leaves only this function, not the calling test, so the list handles would
  // then still be null or belong to an earlier window. Calling it again after the view was
  // destroyed replaces all three handles.
  void Open() {
    window = CreateCellView();
    ASSERT_NE(window, nullptr);
    cells = GetDlgItem(window, kCellViewCellList);
    objects = GetDlgItem(window, kCellViewObjectList);
  }
  // AddForm comes last because an open view refills its worldspace list during that call, and by
  // then the form needs its name. With the view still closed, the worldspace is picked up when
  // Open runs.
  QRNWorldSpace* MakeWorldSpace(const char* editorID, uint32_t formID) {
    auto* worldSpace = new QRNWorldSpace();
    worldSpace->SetFormID(formID, false);
    worldSpace->SetEditorID(editorID);
    handler->AddForm(worldSpace);
    return worldSpace;
  }
  // A combo box does not notify its parent when its selection is set by message, so CBN_SELCHANGE
  // is sent by hand; without it the view would go on showing the earlier cells. The worldspace
  // must already be in the combo, or the assertion fails.
  void ChooseWorldSpace(QRNWorldSpace* worldSpace) {
    HWND combo = GetDlgItem(window, kCellViewWorldSpaceCombo);
    ASSERT_GE(ComboBoxSelectByData(combo, worldSpace), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kCellViewWorldSpaceCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // The row is looked up by the cell pointer kept as item data, so callers need not know the
  // current sort order.
  void SelectCell(QRNObjectCELL* cell) { ListViewClickItem(cells, ListViewFindItemByData(cells, cell)); }
  // The column is zero-based, as in the notification, while CompareCellViewCells counts from one
  // and uses the sign for the direction. Clicking column 6 therefore sorts by 7, and clicking it
  // again by -7.
  void ClickColumn(HWND list, int column) {
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = column;
    SendMessageA(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  }
  // Sends the list's notification straight to the view, with no real key press behind it. Ctrl and
  // Shift are not part of the notification, so a test that needs them holds them with KeyHeld
  // around this call. Letters are passed as capitals, which equal their virtual key codes.
  void Key(HWND list, WORD key) {
    NMLVKEYDOWN down = {};
    down.hdr.hwndFrom = list;
    down.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(window, WM_NOTIFY, down.hdr.idFrom, reinterpret_cast<LPARAM>(&down));
  }
  // Acts as the end of a label edit without opening an edit control. The return value tells
  // whether the view accepted the new label: TRUE keeps it, FALSE restores the old one.
  LRESULT Rename(HWND list, QRNForm* form, const char* text) {
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.iItem = ListViewFindItemByData(list, form);
    // pszText is a pointer to writable characters, so the literal is copied into a buffer that
    // outlives the SendMessage call.
    std::string buffer = text;
    info.item.pszText = buffer.data();
    SendMessageA(window, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    // A dialog procedure hands back the result of a notification through DWLP_MSGRESULT, so it is
    // read from there and not from SendMessage. It must be read at once, before another message
    // overwrites it.
    return GetWindowLongPtrA(window, DWLP_MSGRESULT);
  }
};

}  // namespace

// Kitchen is created before Attic and yet listed after it, which shows that the list opens sorted
// by name and not in order of creation.
TEST(CellView, ListsTheInteriorCellsAndTheObjectsOfTheSelectedCell) {
  CellViewFixture f;
  QRNObjectCELL* kitchen = f.handler->NewInteriorCell("Kitchen");
  f.handler->NewInteriorCell("Attic");
  CellViewFixture::Place(kitchen, f.tree, "KitchenTree", 0x2000);
  QRNObjectREFR* stone = CellViewFixture::Place(kitchen, f.rock, "", 0x2001);
  // Only this reference gets the bit, and only its row shows "Y" in column 7 below. Or-ing it in
  // keeps the flags the reference already had.
  stone->SetFlags(stone->GetFlags() | 0x800);
  f.Open();
  // New cells are altered (" *").
  EXPECT_EQ(ListViewColumnTexts(f.cells, 0), (std::vector<std::string>{"Attic *", "Kitchen *"}));
  // An interior has no grid position, so the column holds a word here; an exterior cell shows its
  // coordinates, such as "2, -3".
  EXPECT_EQ(ListViewColumnTexts(f.cells, 4), (std::vector<std::string>{"Interior", "Interior"}));
  EXPECT_EQ(ListViewColumnTexts(f.cells, 5), (std::vector<std::string>{"--", "--"}));
  f.SelectCell(kitchen);
  EXPECT_EQ(GetCellViewCurrentCell(), kitchen);
  char label[100] = "";
  GetDlgItemTextA(f.window, kCellViewCurrentCellLabel, label, sizeof(label));
  EXPECT_STREQ(label, "Kitchen Objects");
  // References sorted by the editor ID they report: a reference without one answers its base's.
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{"KitchenTree", "RockBig"}));
  // Form IDs are written with eight hexadecimal digits and leading zeros, and the filter searches
  // this same form.
  EXPECT_EQ(ListViewColumnTexts(f.objects, 1), (std::vector<std::string>{"00002000", "00002001"}));
  EXPECT_EQ(ListViewColumnTexts(f.objects, 7), (std::vector<std::string>{"", "Y"}));
  EXPECT_EQ(ListViewColumnTexts(f.objects, 5), (std::vector<std::string>{"--", "--"}));
  EXPECT_EQ(ListViewColumnTexts(f.objects, 3), (std::vector<std::string>{"", ""}));
}

// The cell holds three references and one landscape, hence four rows before filtering. Each filter
// text then fits exactly one reference, so two rows remain: that one and the landscape.
TEST(CellView, TheFilterKeepsMatchingReferencesAndAlwaysTheLandscape) {
  CellViewFixture f;
  QRNWorldSpace* plains = f.MakeWorldSpace("Plains", 0x5000);
  QRNObjectCELL* yard = f.handler->NewCell("Yard", 0, 0, plains);
  CellViewFixture::Place(yard, f.tree, "YardTree01", 0x2000);
  CellViewFixture::Place(yard, f.rock, "YardRock", 0x2001);
  CellViewFixture::Place(yard, f.rock, "Boulder", 0x2ABC);
  yard->GetOrCreateLand();
  f.Open();
  f.ChooseWorldSpace(plains);
  f.SelectCell(yard);
  // The landscape is in row 0 because its name " Landscape" starts with a space, which sorts
  // before letters.
  EXPECT_EQ(ListViewCellText(f.objects, 0, 3), " -");
  ASSERT_EQ(SendMessageA(f.objects, LVM_GETITEMCOUNT, 0, 0), 4);
  HWND filter = GetDlgItem(f.window, kCellViewObjectFilter);
  // Lower-case "tree" has to find "YardTree01", so the match ignores case. The other two
  // references have neither a name nor a base containing it.
  SetWindowTextA(filter, "tree");
  SendMessageA(f.window, WM_COMMAND, MAKEWPARAM(kCellViewObjectFilter, EN_CHANGE), reinterpret_cast<LPARAM>(filter));
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{" Landscape", "YardTree01"}));
  // Form IDs match as "%08X".
  SetWindowTextA(filter, "2ab");
  // "2ab" occurs in "00002ABC" but not in "00002000" or "00002001", so only Boulder stays, and
  // again case does not matter.
  SendMessageA(f.window, WM_COMMAND, MAKEWPARAM(kCellViewObjectFilter, EN_CHANGE), reinterpret_cast<LPARAM>(filter));
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{" Landscape", "Boulder"}));
}

// The IDs run against the alphabet: Gamma has 0x3001, Beta 0x3002 and Alpha 0x3003. A list still
// sorted by name would therefore fail the first check.
TEST(CellView, SortingObjectsByFormIDKeepsTheLandscapeOnTheOtherSideOfTheReferences) {
  CellViewFixture f;
  QRNWorldSpace* plains = f.MakeWorldSpace("Plains", 0x5000);
  QRNObjectCELL* hall = f.handler->NewCell("Hall", 1, 1, plains);
  CellViewFixture::Place(hall, f.rock, "Beta", 0x3002);
  CellViewFixture::Place(hall, f.rock, "Alpha", 0x3003);
  CellViewFixture::Place(hall, f.rock, "Gamma", 0x3001);
  hall->GetOrCreateLand();
  f.Open();
  f.ChooseWorldSpace(plains);
  f.SelectCell(hall);
  f.ClickColumn(f.objects, 1);
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{" Landscape", "Gamma", "Beta", "Alpha"}));
  // The second click on the same column reverses the whole list, landscape included, so the
  // landscape moves from the first row to the last.
  f.ClickColumn(f.objects, 1);
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{"Alpha", "Beta", "Gamma", " Landscape"}));
}

// The first checks call the comparison directly with its one-based signed column and the
// loaded-first switch; the rest repeat the case through the check box and the column header. The
// cells are named so that the loaded one, Bbb, would be in the middle by name in either direction.
TEST(CellView, LoadedCellsStayOnTopForColumnsZeroToFiveButNotForTheOwner) {
  CellViewFixture f;
  QRNObjectCELL* a = f.handler->NewInteriorCell("Aaa");
  QRNObjectCELL* b = f.handler->NewInteriorCell("Bbb");
  QRNObjectCELL* c = f.handler->NewInteriorCell("Ccc");
  b->SetAttached(true);
  EXPECT_LT(CompareCellViewCells(b, a, 1, true), 0);
  // Descending by name would put Ccc before Bbb. The result is still negative because the loaded
  // rule is applied first and is not turned round by the minus sign.
  EXPECT_LT(CompareCellViewCells(b, c, -1, true), 0);
  EXPECT_GT(CompareCellViewCells(b, a, 1, false), 0);
  // Column 7 is the owner. Neither cell has one, so they compare equal although one of them is
  // loaded and the switch is on.
  EXPECT_EQ(CompareCellViewCells(b, a, 7, true), 0);
  f.Open();
  // CheckDlgButton changes the box without notifying the dialog, so the click is sent separately.
  // BN_CLICKED is zero, which is why the control ID alone serves as wParam.
  CheckDlgButton(f.window, kCellViewLoadedFirst, BST_CHECKED);
  SendMessageA(f.window, WM_COMMAND, kCellViewLoadedFirst, 0);
  EXPECT_EQ(ListViewColumnTexts(f.cells, 0), (std::vector<std::string>{"Bbb *", "Aaa *", "Ccc *"}));
  // The list starts out ascending by this column, so the first click already reverses it. Ccc and
  // Aaa change places while Bbb stays on top.
  f.ClickColumn(f.cells, 0);  // column 1 again: descending
  EXPECT_EQ(ListViewColumnTexts(f.cells, 0), (std::vector<std::string>{"Bbb *", "Ccc *", "Aaa *"}));
  EXPECT_EQ(ListViewColumnTexts(f.cells, 3), (std::vector<std::string>{"Y", "", ""}));
}

// A single confirmation covers the whole selection. The landscape is then refused with a box of
// its own, and that refusal does not stop the rock from being deleted.
TEST(CellView, DeletingObjectsMarksReferencesAndRefusesTheLandscape) {
  CellViewFixture f;
  QRNWorldSpace* plains = f.MakeWorldSpace("Plains", 0x5000);
  QRNObjectCELL* cave = f.handler->NewCell("Cave", 0, 0, plains);
  QRNObjectREFR* stone = CellViewFixture::Place(cave, f.rock, "CaveRock", 0x2001);
  QRNObjectLAND* land = cave->GetOrCreateLand();
  f.Open();
  f.ChooseWorldSpace(plains);
  f.SelectCell(cave);
  ListViewSelectItemByData(f.objects, stone, false);
  // Passing true adds the landscape to the selection; the rock has to stay selected for the mixed
  // case to be tested.
  ListViewSelectItemByData(f.objects, land, true);
  f.Key(f.objects, VK_DELETE);
  ASSERT_EQ(f.boxes.texts.size(), 2u);
  EXPECT_EQ(f.boxes.texts[0], "Are you sure you want to delete the selected objects?");
  EXPECT_EQ(f.boxes.captions[1], "Delete Error");
  // rfind with position 0 can match only at the start, so this is a prefix test. The middle of the
  // message describes the form and is left unchecked; the check below covers its end.
  EXPECT_EQ(f.boxes.texts[1].rfind("Cannot delete form ", 0), 0u) << f.boxes.texts[1];
  EXPECT_NE(f.boxes.texts[1].find("of type LAND from the object list"), std::string::npos);
  EXPECT_TRUE(stone->IsDeleted());
  EXPECT_FALSE(land->IsDeleted());
}

TEST(CellView, AnExteriorCellCannotBeDeletedFromTheCellList) {
  CellViewFixture f;
  QRNWorldSpace* plains = f.MakeWorldSpace("Plains", 0x5000);
  // The grid position 2, -3 returns below as the text of column 4 and as the coordinates that
  // enable the "Go" button.
  QRNObjectCELL* exterior = f.handler->NewCell("Field", 2, -3, plains);
  ASSERT_NE(exterior, nullptr);
  f.Open();
  f.ChooseWorldSpace(plains);
  EXPECT_EQ(GetCellViewWorldSpace(), plains);
  ASSERT_EQ(ListViewColumnTexts(f.cells, 0), (std::vector<std::string>{"Field *"}));
  EXPECT_EQ(ListViewCellText(f.cells, 0, 4), "2, -3");
  // No row was clicked: choosing the worldspace was enough to make its only cell the current one.
  EXPECT_EQ(GetCellViewCurrentCell(), exterior);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, kCellViewGridX)));
  // "Go" follows the typed coordinates.
  SetDlgItemTextA(f.window, kCellViewGridX, "2");
  SetDlgItemTextA(f.window, kCellViewGridY, "-3");
  // Sent after both fields are filled, because the button's state depends on the pair. With 2 and
  // -3 typed, the position is that of Field.
  SendMessageA(f.window, WM_COMMAND, MAKEWPARAM(kCellViewGridY, EN_CHANGE), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.window, kCellViewGo)));
  // The worldspace has no cell at 2, 4, so the button has to be switched off again and not just
  // stay as the last valid input left it.
  SetDlgItemTextA(f.window, kCellViewGridY, "4");
  SendMessageA(f.window, WM_COMMAND, MAKEWPARAM(kCellViewGridY, EN_CHANGE), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.window, kCellViewGo)));

  ListViewSelectItemByData(f.cells, exterior, false);
  f.Key(f.cells, VK_DELETE);
  // The question comes before the check, so the user is first asked and then told that the cell
  // can't be deleted, even after answering Yes.
  ASSERT_EQ(f.boxes.texts.size(), 2u);
  EXPECT_EQ(f.boxes.texts[0], "Are you sure you want to delete the selected cell?");
  EXPECT_EQ(f.boxes.texts[1], "Can not delete the current cell.");
  EXPECT_FALSE(exterior->IsDeleted());
}

TEST(CellView, RenamingACellToANameInUseIsRefusedAndAFreeNameIsKept) {
  CellViewFixture f;
  QRNObjectCELL* cellar = f.handler->NewInteriorCell("Cellar");
  f.handler->NewInteriorCell("Vault");
  f.Open();
  // "Vault" belongs to the other cell, so the view shows one error box, rejects the label and
  // leaves the form's editor ID alone.
  EXPECT_EQ(f.Rename(f.cells, cellar, "Vault"), FALSE);
  ASSERT_EQ(f.boxes.captions.size(), 1u);
  EXPECT_EQ(f.boxes.captions[0], "Object ID Error");
  EXPECT_EQ(f.boxes.texts[0].rfind("Editor ID is not unique!\nPrevious object is type ", 0), 0u);
  EXPECT_STREQ(cellar->GetFormEditorID(), "Cellar");
  // Entering the cell's own name is also answered with FALSE: nothing changes, and the old label
  // is the right one to keep.
  EXPECT_EQ(f.Rename(f.cells, cellar, "Cellar"), FALSE);
  EXPECT_EQ(f.Rename(f.cells, cellar, "WineCellar"), TRUE);
  EXPECT_STREQ(cellar->GetFormEditorID(), "WineCellar");
}

// The return value of UpdateCellView tells the cases apart: 0 means the call was ignored, 1 that
// the view followed the position, even if it found no cell there.
TEST(CellView, WithFollowingSwitchedOffTheViewIgnoresTheRenderWindow) {
  CellViewFixture f;
  QRNObjectCELL* first = f.handler->NewInteriorCell("First");
  f.Open();
  f.SelectCell(first);
  // The setting lives in a collection shared by the whole process. The second half of the test
  // turns it on again, so later tests do not inherit the switched-off state.
  Setting* follow = INIPrefSettingCollection::GetSingleton()->Find("bUpdateCellViewToMatchRenderWindow:General");
  ASSERT_NE(follow, nullptr);
  follow->SetBool(false);
  const float position[3] = {10.0f, 10.0f, 0.0f};
  EXPECT_EQ(UpdateCellView(position, true), 0);
  EXPECT_EQ(GetCellViewCurrentCell(), first);
  follow->SetBool(true);
  // Without a world manager there is no cell at the position.
  EXPECT_EQ(UpdateCellView(position, true), 1);
  // Following a position without a cell clears the current cell; the view does not hold on to
  // First.
  EXPECT_EQ(GetCellViewCurrentCell(), nullptr);
}

TEST(CellView, ClearMessageEmptiesBothListsAndForgetsTheCell) {
  CellViewFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  CellViewFixture::Place(room, f.rock, "RoomRock", 0x2001);
  f.Open();
  f.SelectCell(room);
  // Only the view is emptied. The room stays in the data handler, which is why the refresh below
  // can list it again.
  SendMessageA(f.window, kCellViewClearMessage, 0, 0);
  EXPECT_EQ(SendMessageA(f.cells, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(f.objects, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(GetCellViewCurrentCell(), nullptr);
  // The refresh message lists the cells again.
  SendMessageA(f.window, kCellViewRefreshMessage, 1, 0);
  EXPECT_EQ(ListViewColumnTexts(f.cells, 0), (std::vector<std::string>{"Room *"}));
}

TEST(CellView, WhileALabelIsEditedTheViewRefusesToBeHidden) {
  CellViewFixture f;
  QRNObjectCELL* loft = f.handler->NewInteriorCell("Loft");
  f.Open();
  f.SelectCell(loft);
  // F2 opens a real in-place edit control in the list, unlike Rename, which only sends the closing
  // notification.
  f.Key(f.cells, VK_F2);
  HWND edit = reinterpret_cast<HWND>(SendMessageA(f.cells, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  // ShowWindow does not report a refusal, so the window's visibility is checked instead.
  ShowWindow(f.window, SW_HIDE);
  EXPECT_TRUE(IsWindowVisible(f.window));
  // Escape goes to the edit control itself, which has the input while a label is edited.
  // SendMessage returns after it is handled, so the control is gone by the next line and hiding
  // works again.
  SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(SendMessageA(f.cells, LVM_GETEDITCONTROL, 0, 0), 0);
  ShowWindow(f.window, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(f.window));
}

namespace {

// The object list's popup chooses a command; the reference picker that it
// opens is answered from inside its loop by a helper window.
struct PickAnswer {
  // The command ID the popup hook returns; 0 stands for a menu closed without a choice.
  UINT command = 0;
  QRNObjectCELL* cell = nullptr;
  // The raw value of the reference's handle, which the picker keeps as item data in its reference
  // combo.
  uint32_t handle = 0;
  // Top-level item IDs only: a separator is recorded as 0 and a submenu as 0xFFFFFFFF, without its
  // contents. The list keeps growing until g_pick is assigned anew, so each round of a test must
  // reset it.
  std::vector<UINT> offered;
};
// Global because a window procedure has no context argument through which a test could pass it the
// answer.
PickAnswer g_pick;

// Takes the place of showing the menu, so no menu loop waits for a user. It notes what was offered
// before returning the choice, which lets a test check both from one click.
UINT ChooseCommand(HMENU menu, int, int, HWND, void*) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) g_pick.offered.push_back(GetMenuItemID(menu, i));
  return g_pick.command;
}

// Runs on a message posted by the test and dispatched by the picker's own modal loop. It finds the
// picker by its title, chooses the cell, then the reference, and presses OK, which ends that loop.
// Each choice needs its own CBN_SELCHANGE, as setting a combo's selection sends none. If the
// picker is not open, the message is used up without effect.
LRESULT CALLBACK PickerAnswerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER + 51) return DefWindowProcA(window, message, wParam, lParam);
  HWND picker = FindWindowA(nullptr, "Select Reference");
  if (picker == nullptr) return 0;
  ComboBoxSelectByData(GetDlgItem(picker, 2063), g_pick.cell);
  SendMessageA(picker, WM_COMMAND, MAKEWPARAM(2063, CBN_SELCHANGE), 0);
  // The 32-bit handle is widened to pointer size first, since item data is looked up as a pointer.
  ComboBoxSelectByData(GetDlgItem(picker, 1983), reinterpret_cast<void*>(uintptr_t(g_pick.handle)));
  SendMessageA(picker, WM_COMMAND, MAKEWPARAM(1983, CBN_SELCHANGE), 0);
  SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

std::map<QRNForm*, ExtraDataList*> g_lists;
// Replaces the lookup from a form to its extra data, so that the test can read the lists the view
// writes to. A form that is not in the map has no list and yields null.
ExtraDataList* ListOfForm(QRNForm* form) {
  auto found = g_lists.find(form);
  return found != g_lists.end() ? found->second : nullptr;
}

}  // namespace

TEST(CellView, PickedReferencesBecomeTheSelectionsEnableParentAndLinkedReference) {
  CellViewFixture f;
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  QRNObjectREFR* lever = CellViewFixture::Place(hall, f.tree, "LeverRef", 0x2100);
  QRNObjectREFR* gate = CellViewFixture::Place(hall, f.rock, "GateRef", 0x2101);
  ExtraDataList leverList, gateList;
  g_lists = {{lever, &leverList}, {gate, &gateList}};
  // The function is global to the process. It is saved here and put back at the end, before the
  // two lists on the stack disappear.
  const ExtraDataList::FormListFunction formLists = ExtraDataList::GetFormListFunction();
  ExtraDataList::SetFormListFunction(&ListOfForm);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &PickerAnswerProc;
  windowClass.lpszClassName = "CellViewPickAnswer";
  RegisterClassA(&windowClass);
  HWND helper = CreateWindowExA(0, "CellViewPickAnswer", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  f.Open();
  f.SelectCell(hall);
  // The gate is the selected object and the lever is what gets picked, so all changes must end up
  // in the gate's list.
  ListViewSelectItem(f.objects, ListViewFindItemByData(f.objects, gate), false);
  QXPointerHandle<QRNObjectREFR> leverHandle;
  lever->GetHandle(leverHandle);

  for (UINT command : {229u, 231u}) {
    SCOPED_TRACE(command);
    // Assigning the whole struct also empties offered, so the second command is not found among
    // the items of the first menu.
    g_pick = {command, hall, leverHandle.GetValue(), {}};
    Win32SetPopupMenuHook(&ChooseCommand, nullptr);
    NMHDR click = {f.objects, static_cast<UINT_PTR>(kCellViewObjectList), static_cast<UINT>(NM_RCLICK)};
    SendMessageA(f.window, WM_NOTIFY, kCellViewObjectList, reinterpret_cast<LPARAM>(&click));
    Win32SetPopupMenuHook(nullptr, nullptr);
    // The right click only queues the chosen command. This message is queued behind it, so the
    // pump below first dispatches the command, the picker opens, and the picker's loop then
    // receives the answer. Posted before the click, it would arrive with no picker open and the
    // loop would wait forever.
    PostMessageA(helper, WM_USER + 51, 0, 0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    EXPECT_NE(std::find(g_pick.offered.begin(), g_pick.offered.end(), command), g_pick.offered.end());
  }
  ExtraRefHandle parent;
  gateList.GetEnableStateParent(parent);
  EXPECT_EQ(parent.GetValue(), leverHandle.GetValue());
  EXPECT_EQ(gateList.GetLinkedRef(nullptr), lever);
  ExtraRefHandle none;
  leverList.GetEnableStateParent(none);
  EXPECT_TRUE(none.IsNull());  // only the selection changes
  ExtraDataList::SetFormListFunction(formLists);
  // The link is removed while both the list and the lever it points to still exist.
  gateList.RemoveAllLinkedRefs();
  DestroyWindow(helper);
}

// Command 228 of the cell list's menu: offered once the duplicate check is
// switched on; on Yes the selected cell deletes its duplicate references.
TEST(CellView, TheCellMenuDeletesTheDuplicateReferencesOfTheSelectedCell) {
  CellViewFixture f;
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  // Both references have the same base and no name of their own, so that one counts as a duplicate
  // of the other.
  QRNObjectREFR* first = CellViewFixture::Place(hall, f.rock, "", 0x2100);
  QRNObjectREFR* second = CellViewFixture::Place(hall, f.rock, "", 0x2101);
  Setting* disabled = INISettingCollection::GetSingleton()->Find("bDisableDuplicateReferenceCheck:General");
  ASSERT_NE(disabled, nullptr);
  for (bool checkOn : {false, true}) {
    SCOPED_TRACE(checkOn);
    // The setting disables the check, so its value is the opposite of checkOn. It is set before
    // Open, and each round gets a new view.
    disabled->SetBool(!checkOn);
    f.Open();
    f.SelectCell(hall);
    // In the round without the check, command 0 is returned: the item must be missing, so nothing
    // is chosen.
    g_pick = {checkOn ? 228u : 0u, hall, 0, {}};
    Win32SetPopupMenuHook(&ChooseCommand, nullptr);
    NMHDR click = {f.cells, static_cast<UINT_PTR>(kCellViewCellList), static_cast<UINT>(NM_RCLICK)};
    SendMessageA(f.window, WM_NOTIFY, kCellViewCellList, reinterpret_cast<LPARAM>(&click));
    Win32SetPopupMenuHook(nullptr, nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    const bool offered = std::find(g_pick.offered.begin(), g_pick.offered.end(), 228u) != g_pick.offered.end();
    EXPECT_EQ(offered, checkOn);
    // The old view has to go before the next round opens another, and the last one before the
    // boxes are counted.
    DestroyWindow(GetCellViewWindow());
  }
  disabled->SetBool(true);
  // The count covers both rounds: the first showed no box, and the second showed the question and
  // then the report.
  ASSERT_EQ(f.boxes.texts.size(), 2u);
  char description[200];
  hall->GetDescription(description, sizeof description);
  EXPECT_EQ(f.boxes.texts[0], "Delete duplicate references in cell " + std::string(description) + "?");
  EXPECT_EQ(f.boxes.texts[1], "Deleted 1 duplicate references. Check warnings file for more info.");
  EXPECT_EQ(f.boxes.captions[1], "Duplicate Cleanup");
  // Passes only if exactly one of the two is deleted. Which one is kept is deliberately left open.
  EXPECT_NE(first->IsDeleted(), second->IsDeleted());
}

namespace {

// Holds a key down for the scope.
struct KeyHeld {
  explicit KeyHeld(int key) : m_key(key) { Win32SetKeyDown(key, true); }
  // Sets the key to released, not to its earlier state, so two scopes for one key must not be
  // nested. As a destructor it also runs when an ASSERT leaves the test early, so no key stays
  // down for the next test.
  ~KeyHeld() { Win32SetKeyDown(m_key, false); }
  int m_key;
};

}  // namespace

TEST(CellView, CtrlDDuplicatesTheSelectedInteriorCellAndMakesTheCopyCurrent) {
  CellViewFixture f;
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  CellViewFixture::Place(hall, f.rock, "HallRock", 0x2200);
  f.Open();
  f.SelectCell(hall);
  {
    // The inner block ends the Ctrl press, which the plain D at the end of the test depends on.
    KeyHeld control(VK_CONTROL);
    f.Key(f.cells, 'D');
  }
  const std::vector<std::string> names = ListViewColumnTexts(f.cells, 0);
  ASSERT_EQ(names.size(), 2u);
  QRNObjectCELL* copy = GetCellViewCurrentCell();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, hall);
  EXPECT_STREQ(copy->GetFormEditorID(), "HallCOPY0000");
  EXPECT_TRUE(copy->IsInterior());
  ASSERT_EQ(copy->GetReferenceCount(), 1u);
  // The copy has a reference of its own, but that reference points to the same base form; bases
  // are not duplicated.
  EXPECT_EQ(copy->GetReferenceAt(0)->GetBaseObject(), f.rock);
  // Starting from -1 finds the first selected row. It must be the copy, so the list's selection
  // has moved along with the current cell.
  const int selected = int(SendMessageA(f.cells, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  EXPECT_EQ(ListViewGetItemData(f.cells, selected), copy);
  // D without Ctrl duplicates nothing.
  f.Key(f.cells, 'D');
  EXPECT_EQ(ListViewColumnTexts(f.cells, 0).size(), 2u);
}

TEST(CellView, TheCellMenuOffersDuplicationOverTheCellListOnly) {
  CellViewFixture f;
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  f.Open();
  f.SelectCell(hall);
  // The cell list comes first and chooses 248; the object list then chooses nothing. Two cells at
  // the end therefore mean that exactly one copy was made.
  for (HWND list : {f.cells, f.objects}) {
    g_pick = {list == f.cells ? 248u : 0u, hall, 0, {}};
    Win32SetPopupMenuHook(&ChooseCommand, nullptr);
    NMHDR click = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_RCLICK)};
    SendMessageA(f.window, WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
    Win32SetPopupMenuHook(nullptr, nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    const bool offered = std::find(g_pick.offered.begin(), g_pick.offered.end(), 248u) != g_pick.offered.end();
    EXPECT_EQ(offered, list == f.cells);
  }
  // Command 248 made the copy; the menu no longer holds the item.
  EXPECT_EQ(ListViewColumnTexts(f.cells, 0).size(), 2u);
  EXPECT_STREQ(GetCellViewCurrentCell()->GetFormEditorID(), "HallCOPY0000");
}

TEST(CellView, CtrlDeleteOnAnExteriorCellDeletesOnlyItsLODVisibilityData) {
  CellViewFixture f;
  QRNWorldSpace* plains = f.MakeWorldSpace("Plains", 0x5000);
  QRNObjectCELL* field = f.handler->NewCell("Field", 1, 1, plains);
  ASSERT_NE(field, nullptr);
  // Checked right after being set, so that the null at the end can only come from the deletion.
  field->SetLODVisibilityData(std::make_unique<TerrainVisibilityData>());
  ASSERT_NE(field->GetLODVisibilityData(), nullptr);
  f.Open();
  f.ChooseWorldSpace(plains);
  ListViewSelectItemByData(f.cells, field, false);
  {
    KeyHeld control(VK_CONTROL);
    // Without Ctrl the same key asks to delete the cell and is then refused. Here the single box
    // and the undeleted cell show that the other path was taken.
    f.Key(f.cells, VK_DELETE);
  }
  ASSERT_EQ(f.boxes.texts.size(), 1u);
  EXPECT_EQ(f.boxes.texts[0], "Are you sure you want to delete LOD Visibility Data for the selected cell?");
  EXPECT_EQ(f.boxes.captions[0], "Confirm");
  EXPECT_EQ(field->GetLODVisibilityData(), nullptr);
  EXPECT_FALSE(field->IsDeleted());
}

TEST(CellView, CtrlShiftNRunsTheWorldspaceLandPassAndSaysDone) {
  CellViewFixture f;
  QRNWorldSpace* plains = f.MakeWorldSpace("Plains", 0x5000);
  ASSERT_NE(f.handler->NewCell("Field", 0, 0, plains), nullptr);
  f.Open();
  {
    KeyHeld control(VK_CONTROL);
    KeyHeld shift(VK_SHIFT);
    f.Key(f.cells, 'N');  // the interiors are shown: no worldspace, no pass
    EXPECT_TRUE(f.boxes.texts.empty());
    f.ChooseWorldSpace(plains);
    f.Key(f.cells, 'N');
  }
  // One box for two key presses: the press made while the interiors were shown added none.
  ASSERT_EQ(f.boxes.texts.size(), 1u);
  EXPECT_EQ(f.boxes.texts[0], "Done");
}

// The object list's owner, lock, location reference type and leveled base
// columns, the lock sort (no lock first, lower levels first, a plain lock
// before a leveled one at one level) and the cell list's owner column.
TEST(CellView, ObjectsShowTheirOwnerLockLocationTypeAndLeveledBaseAndSortByLock) {
  CellViewFixture f;
  // The helper forms count up from 0x3200, clear of the references placed below at 0x3101 to
  // 0x3107.
  uint32_t nextID = 0x3200;
  // Creates forms by type number, so the test needs none of their classes. The form is named and
  // numbered before it is added to the handler.
  auto make = [&](uint8_t type, const char* editorID) {
    QRNForm* form = f.handler->CreateFormByType(type);
    form->SetFormID(nextID++, false);
    form->SetEditorID(editorID);
    f.handler->AddForm(form);
    return form;
  };
  QRNForm* guild = make(kFormTypeFACT, "ThievesGuild");
  QRNForm* keeper = make(kFormTypeNPC_, "Keeper");
  QRNForm* boss = make(kFormTypeLCRT, "BossContainer");
  QRNForm* loot = make(kFormTypeLVLI, "LootList");
  QRNObjectCELL* vault = f.handler->NewInteriorCell("Vault");
  QRNObjectCELL* attic = f.handler->NewInteriorCell("Attic");
  vault->GetExtraDataList().SetOwner(guild);
  QRNObjectREFR* open = CellViewFixture::Place(vault, f.rock, "Open", 0x3101);
  QRNObjectREFR* hard = CellViewFixture::Place(vault, f.rock, "Hard", 0x3102);
  QRNObjectREFR* leveled = CellViewFixture::Place(vault, f.rock, "Leveled", 0x3103);
  QRNObjectREFR* easy = CellViewFixture::Place(vault, f.rock, "Easy", 0x3104);
  hard->SetOwner(guild);
  easy->SetOwner(keeper);
  hard->GetOrCreateLockData()->m_level = 75;
  LockRecord* leveledLock = leveled->GetOrCreateLockData();
  // The same level as Easy's lock, so only the leveled flag can decide their order in the sort
  // below.
  leveledLock->m_level = 25;
  leveledLock->m_flags = LockRecord::kFlagLeveled;
  easy->GetOrCreateLockData()->m_level = 25;
  leveled->GetExtraDataList().SetLocationRefType(boss);
  easy->GetExtraDataList().SetLeveledItemBase(loot);

  struct Case {
    const QRNForm* form;
    int column;
    std::string text;
  };
  const Case cases[] = {
      {hard, 3, "Faction - ThievesGuild"}, {easy, 3, "Keeper"},        {open, 3, ""},
      {hard, 4, "75"},                     {leveled, 4, "25 - Leveled"}, {open, 4, ""},
      {leveled, 5, "BossContainer"},       {open, 5, "--"},            {easy, 8, "LootList"},
      {open, 8, ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a column expected to be empty passes only if the function really
    // wrote an empty string.
    char text[260] = "unset";
    GetCellViewObjectText(c.form, c.column, text, sizeof text);
    EXPECT_EQ(text, c.text) << c.form->GetFormEditorID() << " column " << c.column;
  }

  // Column 6: a persistent reference's persistence location, "(all)" for
  // "PersistAll Location", "--" for one that is not persistent.
  QRNForm* town = make(kFormTypeLCTN, "Town");
  QRNForm* persistAll = make(kFormTypeLCTN, "PersistAllLocation");
  // This object is what turns a location into "(all)": Courier is given it and Mayor an ordinary
  // one. The manager is a singleton, so the slot is emptied again below, before the handler's
  // forms are cleared.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(36, persistAll);
  QRNObjectREFR* mayor = CellViewFixture::Place(attic, f.rock, "Mayor", 0x3105);
  QRNObjectREFR* courier = CellViewFixture::Place(attic, f.rock, "Courier", 0x3106);
  QRNObjectREFR* visitor = CellViewFixture::Place(attic, f.rock, "Visitor", 0x3107);
  mayor->SetPersistent(true);
  mayor->GetExtraDataList().SetLocation(town);
  courier->SetPersistent(true);
  courier->GetExtraDataList().SetLocation(persistAll);
  // Visitor has a location but is not persistent, so "--" shows that persistence is checked first.
  visitor->GetExtraDataList().SetLocation(town);
  for (const Case& c : {Case{mayor, 6, "Town"}, Case{courier, 6, "(all)"}, Case{visitor, 6, "--"}, Case{open, 6, "--"}}) {
    char text[260] = "unset";
    GetCellViewObjectText(c.form, c.column, text, sizeof text);
    EXPECT_EQ(text, c.text) << c.form->GetFormEditorID() << " column " << c.column;
  }
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(36, nullptr);

  f.Open();
  f.SelectCell(vault);
  f.ClickColumn(f.objects, 4);
  // Open has no lock, Easy and Leveled tie at 25 with the plain lock first, and Hard has 75.
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{"Open", "Easy", "Leveled", "Hard"}));
  EXPECT_EQ(ListViewColumnTexts(f.objects, 4), (std::vector<std::string>{"", "25", "25 - Leveled", "75"}));
  f.ClickColumn(f.objects, 4);
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0), (std::vector<std::string>{"Hard", "Leveled", "Easy", "Open"}));
  f.ClickColumn(f.objects, 5);
  // Three of the four rows show "--" and tie, so only the last place is certain.
  EXPECT_EQ(ListViewColumnTexts(f.objects, 0).back(), "Leveled");

  // The cell list's owner column and its sort: a cell without owner first.
  EXPECT_EQ(ListViewColumnTexts(f.cells, 6).size(), 2u);
  f.ClickColumn(f.cells, 6);
  // The owner appears here by name alone, without the "Faction - " that the object list puts
  // before it.
  EXPECT_EQ(ListViewColumnTexts(f.cells, 6), (std::vector<std::string>{"", "ThievesGuild"}));
  EXPECT_LT(CompareCellViewCells(attic, vault, 7, false), 0);
  EXPECT_GT(CompareCellViewCells(attic, vault, -7, false), 0);
}

// A worldspace the data handler files while the Cell View is open joins its
// worldspace list at once; while the thread is busy (a load) nothing is told.
TEST(CellView, AWorldspaceAddedToTheDataHandlerJoinsTheOpenViewsWorldspaceList) {
  CellViewFixture f;
  f.Open();
  HWND combo = GetDlgItem(f.window, kCellViewWorldSpaceCombo);
  // Marks the thread as busy, as during a load. The worldspace is still added to the handler, but
  // the open view is not told and its combo stays unchanged.
  FormThreadMarks::Get().m_busy = true;
  QRNWorldSpace* quiet = f.MakeWorldSpace("AddedWhileBusy", 0x950);
  FormThreadMarks::Get().m_busy = false;
  EXPECT_LT(ComboBoxFindData(combo, quiet), 0);
  QRNWorldSpace* added = f.MakeWorldSpace("AddedWorld", 0x951);
  EXPECT_GE(ComboBoxFindData(combo, added), 0);
  EXPECT_GE(ComboBoxFindData(combo, quiet), 0);  // the refill lists every worldspace
}

// The references the render window has selected show selected when their
// cell's objects are listed; listing them leaves the render window's
// selection as it was.
TEST(CellView, TheRenderWindowsSelectedReferencesShowSelectedWhenTheirCellIsListed) {
  CellViewFixture f;
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  CellViewFixture::Place(hall, f.tree, "HallTree", 0x2200);
  QRNObjectREFR* rock = CellViewFixture::Place(hall, f.rock, "HallRock", 0x2201);
  QRNObjectREFR* lamp = CellViewFixture::Place(hall, f.tree, "HallLamp", 0x2202);
  // Declared after the fixture and so destroyed before it. The view is given no pointer to this
  // window; it has to find the selection by itself when it lists the cell.
  VLTRenderWindow renderWindow;
  for (QRNObjectREFR* reference : {rock, lamp}) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    renderWindow.GetSelection().Add(handle);
  }
  f.Open();
  f.SelectCell(hall);
  std::vector<void*> selected;
  // Each search starts after the row found last, beginning at -1, and stops when no further
  // selected row is found.
  for (int row = -1; (row = int(SendMessageA(f.objects, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;) {
    selected.push_back(ListViewGetItemData(f.objects, row));
  }
  // The rows come in name order, HallLamp before HallRock, so both lists are sorted by address to
  // compare only which references are selected.
  std::sort(selected.begin(), selected.end());
  std::vector<void*> expected = {rock, lamp};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selected, expected);
  // Selecting rows while filling the list must not be passed back as a user's selection, which
  // could change the render window's own.
  EXPECT_EQ(renderWindow.GetSelection().GetCount(), 2u);
  renderWindow.GetSelection().Clear(true);
}
