// The location dialog on the editor's own resource: the location's fields
// through the dialog and back on OK, the marker buttons' texts and the
// references a marker may be, the three tabs of the list with their rows and
// the column sort; and the dialog drawn by the desktop presenter.

#include "Mondrel/QRNForms/LocationDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/OffscreenPresenter.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using L = LocationDialog;

// Builds a small world around one location, opens its dialog and works it with the messages
// Windows would send. SetUp adds the location "Keep", its possible parent "Hold" and the forms
// they use; Place and InteriorOf then add the cells and references a test needs, before Open fills
// the controls from them. Command, ChooseTab and ClickColumn act as the user, while Rows and
// RowText read back which forms are listed and what their columns say. Changes reach the location
// when OK is sent, and TearDown closes whatever a test left open.
class LocationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocationDialog::Install();
    // The cast is unchecked: it relies on CreateFormByType making a VLTLocation for this form
    // type.
    m_location = static_cast<VLTLocation*>(Add(kFormTypeLCTN, "Keep", 0x800));
    m_parent = static_cast<VLTLocation*>(Add(kFormTypeLCTN, "Hold", 0x801));
    m_music = Add(kFormTypeMUSC, "KeepMusic", 0x802);
    m_bossType = Add(kFormTypeLCRT, "BossType", 0x803);
    // Has the higher form ID but the earlier name, so a sort by ID could not pass for a sort by
    // text.
    m_guardType = Add(kFormTypeLCRT, "AGuardType", 0x804);
    m_rock = Add(kFormTypeSTAT, "Rock", 0x805);
    m_npc = Add(kFormTypeNPC_, "Guard", 0x806);
    ASSERT_NE(m_location, nullptr);
    ASSERT_NE(m_parent, nullptr);
  }
  // Dialogs close before the data is cleared, because their rows and combo entries hold pointers
  // to the forms. This also covers a test that stopped at a failed ASSERT with its dialog open.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  QRNForm* Add(uint8_t formType, const char* editorID, uint32_t formID) {
    QRNForm* form = m_handler->CreateFormByType(formType);
    form->SetEditorID(editorID);
    form->SetFormID(formID, true);
    m_handler->AddForm(form);
    // Comes last, to clear any altered mark that naming and adding the form may have left.
    form->SetAltered(false);
    return form;
  }
  // Puts a reference to the base form into the cell. With a type it becomes a special reference
  // for tab 0; with an NPC as its base it counts as an actor. The order of calls matters, since
  // tab 0 lists a cell's references backwards.
  QRNObjectREFR* Place(QRNObjectCELL* cell, QRNForm* base, const char* editorID, uint32_t formID,
                       QRNForm* type = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(formID, true);
    reference->SetEditorID(editorID);
    reference->SetBaseObject(base);
    cell->AddReference(reference);
    if (type != nullptr) reference->GetExtraDataList().SetLocationRefType(type);
    return reference;
  }
  // A null location leaves the cell without one, so its contents belong to no location through the
  // cell.
  QRNObjectCELL* InteriorOf(const char* editorID, VLTLocation* location) {
    QRNObjectCELL* cell = m_handler->NewInteriorCell(editorID);
    if (location != nullptr) cell->GetExtraDataList().SetLocation(location);
    return cell;
  }
  // Returns null when no dialog came up for m_location, so callers assert on the result before
  // sending messages.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_location, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_location);
  }
  // Packs the ID into the low word and the code into the high word, with the control's handle in
  // lParam, as a real control's notification does.
  static void Command(HWND dialog, int id, int code = BN_CLICKED) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static std::string Text(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }
  // Switches the tab control as a click does: "changing", the new tab, "changed".
  static void ChooseTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, L::kTabs);
    NMHDR changing{tabs, UINT_PTR(L::kTabs), UINT(TCN_SELCHANGING)};
    SendMessageA(dialog, WM_NOTIFY, WPARAM(L::kTabs), reinterpret_cast<LPARAM>(&changing));
    // The dialog must empty the list on "changing", because the next tab has other columns and
    // other kinds of rows. Checking here covers each test that switches tabs.
    EXPECT_EQ(RowCount(dialog), 0);
    // TCM_SETCURSEL sends no notifications itself, which is why both are sent by hand. The new tab
    // is selected before "changed", so the dialog finds it when it asks the control.
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR changed{tabs, UINT_PTR(L::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, WPARAM(L::kTabs), reinterpret_cast<LPARAM>(&changed));
  }
  static void ClickColumn(HWND dialog, int column) {
    NMLISTVIEW view{};
    view.hdr = NMHDR{GetDlgItem(dialog, L::kList), UINT_PTR(L::kList), UINT(LVN_COLUMNCLICK)};
    // A real column click names no row, so iItem is -1 and iSubItem carries the column.
    view.iItem = -1;
    view.iSubItem = column;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(L::kList), reinterpret_cast<LPARAM>(&view));
  }
  static int RowCount(HWND dialog) { return int(SendDlgItemMessageA(dialog, L::kList, LVM_GETITEMCOUNT, 0, 0)); }
  // Returns the item data in display order. The rows are stored as QRNForm pointers, so expected
  // values are cast to QRNForm* before they become void*: a pointer to a derived class need not
  // have the same address.
  static std::vector<void*> Rows(HWND dialog) {
    std::vector<void*> rows;
    HWND list = GetDlgItem(dialog, L::kList);
    for (int i = 0; i < RowCount(dialog); ++i) rows.push_back(ListViewGetItemData(list, i));
    return rows;
  }
  // Asks the dialog's text function directly, not the list control, so it works for a tab that is
  // not showing.
  static std::string RowText(int tab, const QRNForm* row, int column) {
    char text[259];
    L::GetRowText(tab, row, column, text, sizeof(text));
    return text;
  }

  // Declared before the handler, so it is constructed first and destroyed last, and reports made
  // while the handler comes and goes are captured too.
  ReportCapture m_capture;
  HandlerTestScope m_handler;
  VLTLocation* m_location = nullptr;
  VLTLocation* m_parent = nullptr;
  QRNForm* m_music = nullptr;
  QRNForm* m_bossType = nullptr;
  QRNForm* m_guardType = nullptr;
  QRNForm* m_rock = nullptr;
  QRNForm* m_npc = nullptr;
};

TEST_F(LocationDialogTest, TheLocationGoesThroughTheDialogAndBackOnOK) {
  m_location->SetWorldLocationRadius(512.5f);
  m_location->SetMusicType(m_music);
  // Red is the low byte: 0x00302010 means red 0x10, green 0x20 and blue 0x30.
  m_location->SetColor(0x00302010);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, L::kWorldMarkerButton), "Select Reference");
  EXPECT_EQ(Text(dialog, L::kHorseMarkerButton), "选择马匹标记");
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, L::kRadiusEdit), 512.5f);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, L::kParentCombo)), nullptr);
  HWND music = GetDlgItem(dialog, L::kMusicTypeCombo);
  char first[64] = "";
  SendMessageA(music, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, " DEFAULT ");
  // The combo shows the location's own music type, although " DEFAULT " stands first in the list.
  EXPECT_EQ(ComboBoxGetSelectedData(music), m_music);
  EXPECT_EQ(GetDlgItemInt(dialog, L::kRedEdit, nullptr, FALSE), 0x10u);
  EXPECT_EQ(GetDlgItemInt(dialog, L::kBlueEdit, nullptr, FALSE), 0x30u);
  EXPECT_EQ(m_capture.Count("color control"), 0);
  // The tab control starts on the first tab with its list filled.
  EXPECT_EQ(SendDlgItemMessageA(dialog, L::kTabs, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessageA(dialog, L::kTabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ListViewGetColumnCount(GetDlgItem(dialog, L::kList)), 4);

  ComboBoxSelectByData(GetDlgItem(dialog, L::kParentCombo), m_parent);
  ComboBoxSelectByData(music, nullptr);  // " DEFAULT ": inherited from the parent
  SetDlgItemTextA(dialog, L::kRadiusEdit, "100");
  SetDlgItemTextA(dialog, L::kGreenEdit, "255");
  // OK writes the controls back to the location and closes the window, so nothing may be read from
  // the dialog after this.
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_location->GetParentLocation(), m_parent);
  // Null here means that the location has no music of its own, not that its parent has none.
  EXPECT_EQ(m_location->GetOwnMusicType(), nullptr);
  EXPECT_FLOAT_EQ(m_location->GetWorldLocationRadius(), 100.0f);
  // Only the green byte changed, from 0x20 to 0xFF (255); red and blue come back as they were.
  EXPECT_EQ(m_location->GetColor(), 0x0030FF10u);
  EXPECT_TRUE(m_location->IsAltered());
}

TEST_F(LocationDialogTest, AMarkerButtonNamesItsReferenceAndOnlyDefaultWorldReferencesMayBeMarkers) {
  // The form ID makes this the default worldspace; the name plays no part in the check.
  auto* world = static_cast<QRNWorldSpace*>(Add(kFormTypeWRLD, "Tamr", L::kDefaultWorldSpaceID));
  auto* other = static_cast<QRNWorldSpace*>(Add(kFormTypeWRLD, "Elsewhere", 0x900));
  // The worldspace is new and has no cells, so the last argument has to be true for a cell to come
  // back that Place can fill.
  QRNObjectCELL* outside = m_handler->GetCellFromCellCoord(0, 0, world, true);
  QRNObjectCELL* away = m_handler->GetCellFromCellCoord(0, 0, other, true);
  QRNObjectCELL* inn = InteriorOf("Inn", nullptr);
  QRNObjectREFR* named = Place(outside, m_rock, "MarkerRef", 0x901);
  QRNObjectREFR* unnamed = Place(outside, m_rock, "", 0x902);
  QRNObjectREFR* deleted = Place(outside, m_rock, "", 0x903);
  // Adds the flag to those already set instead of replacing them.
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  QRNObjectREFR* temporary = Place(outside, m_rock, "", 0x904);
  temporary->SetFlags(temporary->GetFlags() | QRNForm::kFlagTemporary);
  QRNObjectREFR* elsewhere = Place(away, m_rock, "", 0x905);
  QRNObjectREFR* inside = Place(inn, m_rock, "", 0x906);

  // Each refused reference fails for one reason: deleted, temporary, in another worldspace, in an
  // interior, or null. A reference without an editor ID is still accepted.
  const struct {
    QRNObjectREFR* m_reference;
    bool m_candidate;
  } cases[] = {{named, true}, {unnamed, true}, {deleted, false}, {temporary, false}, {elsewhere, false},
               {inside, false}, {nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(L::IsMarkerCandidate(c.m_reference, nullptr), c.m_candidate);

  // Markers are set before Open, since the buttons get their texts from the location as the dialog
  // fills.
  m_location->SetWorldLocationMarker(named);
  m_location->SetHorseMarker(unnamed);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, L::kWorldMarkerButton), "Ref: 'MarkerRef' (00000901) to STAT 'Rock' (00000805)");
  // Without an editor ID the quoted name drops out, and the form ID alone identifies the
  // reference.
  EXPECT_EQ(Text(dialog, L::kHorseMarkerButton), "Ref: (00000902) to STAT 'Rock' (00000805)");
  Command(dialog, IDCANCEL);
}

TEST_F(LocationDialogTest, TheTabsListTheSpecialReferencesTheCellsAndTheActorsOfTheLocation) {
  QRNObjectCELL* hall = InteriorOf("Hall", m_location);
  QRNObjectCELL* cellar = InteriorOf("Cellar", m_location);
  // This cell belongs to the parent location. What stands in it must not appear under "Keep"
  // unless the reference itself names that location.
  QRNObjectCELL* inn = InteriorOf("Inn", m_parent);
  QRNObjectREFR* boss = Place(hall, m_rock, "BossMarker", 0x910, m_bossType);
  // Has no reference type and is no actor, so it must show up in neither list of references.
  Place(hall, m_rock, "PlainRock", 0x911);
  QRNObjectREFR* guardPost = Place(hall, m_rock, "GuardPost", 0x912, m_guardType);
  Place(inn, m_rock, "InnBoss", 0x913, m_bossType);
  QRNObjectREFR* guard = Place(cellar, m_npc, "GuardRef", 0x914);
  QRNObjectREFR* visitor = Place(inn, m_npc, "VisitorRef", 0x915);
  // The visitor stands in the parent's inn but carries "Keep" as its own location, which is enough
  // to list it. "Drinker" in the same cell has none and stays out.
  visitor->GetExtraDataList().SetLocation(m_location);
  Place(inn, m_npc, "Drinker", 0x916);

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Tab 0: each cell's references from the last to the first.
  EXPECT_EQ(Rows(dialog), (std::vector<void*>{static_cast<QRNForm*>(guardPost), static_cast<QRNForm*>(boss)}));
  EXPECT_EQ(RowText(L::kSpecialRefsTab, boss, 0), "BossType");
  EXPECT_EQ(RowText(L::kSpecialRefsTab, boss, 1), "(00000803)");
  EXPECT_EQ(RowText(L::kSpecialRefsTab, boss, 2), "BossMarker");
  EXPECT_EQ(RowText(L::kSpecialRefsTab, boss, 3), "(00000910)");

  ChooseTab(dialog, L::kCellsTab);
  // The cells come in the order they were made, unlike the references of tab 0.
  EXPECT_EQ(Rows(dialog), (std::vector<void*>{static_cast<QRNForm*>(hall), static_cast<QRNForm*>(cellar)}));
  EXPECT_EQ(ListViewGetColumnCount(GetDlgItem(dialog, L::kList)), 2);
  EXPECT_EQ(RowText(L::kCellsTab, cellar, 0), "Cellar");

  ChooseTab(dialog, L::kActorsTab);
  EXPECT_EQ(Rows(dialog), (std::vector<void*>{static_cast<QRNForm*>(guard), static_cast<QRNForm*>(visitor)}));
  EXPECT_EQ(ListViewGetColumnCount(GetDlgItem(dialog, L::kList)), 5);
  EXPECT_EQ(RowText(L::kActorsTab, visitor, 0), "VisitorRef");
  // Column 3 is the location of the cell the actor stands in, and column 4 the one set on the
  // reference itself. The visitor shows both, "Hold" and "Keep"; the guard has no location of its
  // own, so its column 4 is empty.
  EXPECT_EQ(RowText(L::kActorsTab, visitor, 3), "Hold");
  EXPECT_EQ(RowText(L::kActorsTab, visitor, 4), "Keep");
  EXPECT_EQ(RowText(L::kActorsTab, guard, 3), "Keep");
  EXPECT_EQ(RowText(L::kActorsTab, guard, 4), "");
  Command(dialog, IDCANCEL);
}

TEST_F(LocationDialogTest, ClickingAColumnThreeTimesSortsAscendingDescendingAscending) {
  QRNObjectCELL* hall = InteriorOf("Hall", m_location);
  QRNObjectREFR* boss = Place(hall, m_rock, "BossMarker", 0x910, m_bossType);
  QRNObjectREFR* guardPost = Place(hall, m_rock, "GuardPost", 0x912, m_guardType);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const std::vector<void*> byTypeAscending{static_cast<QRNForm*>(guardPost), static_cast<QRNForm*>(boss)};
  const std::vector<void*> byTypeDescending{static_cast<QRNForm*>(boss), static_cast<QRNForm*>(guardPost)};
  HWND list = GetDlgItem(dialog, L::kList);
  ClickColumn(dialog, 0);  // "AGuardType" before "BossType"
  EXPECT_EQ(Rows(dialog), byTypeAscending);
  // The list's user data holds the sort key: the column number plus one, negative for descending.
  // The plus one gives column 0 a sign too, so its two orders are 1 and -1.
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 1);
  ClickColumn(dialog, 0);
  EXPECT_EQ(Rows(dialog), byTypeDescending);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), -1);
  ClickColumn(dialog, 0);
  EXPECT_EQ(Rows(dialog), byTypeAscending);
  ClickColumn(dialog, 2);  // editor IDs, case ignored: "BossMarker" before "GuardPost"
  // A newly clicked column starts ascending, whatever the last one did. By editor ID that puts the
  // boss first, which happens to be the same order as byTypeDescending.
  EXPECT_EQ(Rows(dialog), byTypeDescending);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 3);
  // Another tab than 0..2 compares empty texts.
  EXPECT_EQ(L::CompareRows(LPARAM(boss), LPARAM(guardPost), 3 * 65536 + 1), 0);
  // The sort parameter holds the tab in the high word and the signed key in the low word. 0xFFFF
  // read as 16 bits is -1, so column 0 descending: "BossType" against "AGuardType" would give 1
  // ascending and gives -1 here.
  EXPECT_EQ(L::CompareRows(LPARAM(boss), LPARAM(guardPost), 0 * 65536 + 0xFFFF), -1);  // key -1: descending
  Command(dialog, IDCANCEL);
}

// Stands outside the fixture because the presenter has to be running before the dialog's window is
// created.
TEST(LocationDialogDrawn, TheDialogIsDrawnWithItsControls) {
  auto presenter = StartOffscreenPresenter();
  ReportCapture capture;
  HandlerTestScope handler;
  LocationDialog::Install();
  QRNForm* location = handler->CreateFormByType(kFormTypeLCTN);
  location->SetEditorID("DrawnLocation");
  handler->AddForm(location);
  QRNDialog::OpenFormDialog(location, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(location);
  ASSERT_NE(dialog, nullptr);
  // Lets the drawing finish, so that the colours are counted on a complete picture.
  SettlePresenter(*presenter);
  // A blank window would show hardly more than one colour; more than three means that controls
  // were drawn as well.
  EXPECT_GT(DrawnColourCount(*presenter, dialog), 3u);
  QRNDialog::CloseAllFormDialogs();
  // The presenter handles the closing of the dialog before it is destroyed itself, and the forms
  // are cleared once no window refers to them.
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
