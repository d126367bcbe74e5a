// The faction's dialog (157) on the editor's own resources, driven by
// messages: the four tabs and their pages, the rank list's Insert and Delete,
// the member list's rank edits and drops, the crime page's default gold.

#include <gtest/gtest.h>

#include <cstring>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/Character/QRNFaction_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = QRNFactionEditor;
// The form ID of Order, the faction with ranks; Empty takes the next one, 0x8A1. The NPCs that
// tests add use IDs from 0x990, clear of both.
constexpr uint32_t kFactionID = 0x8A0;

// Returns the text with its terminating zero counted in the size, so that the zero is written into
// the chunk: "Lord" gives 5 bytes.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }

// Loads two factions from a file written for the test, Order with three ranks and Empty with none,
// and drives their dialog by sending it the messages its controls would send. Messages are sent
// and not posted, so each has been handled when the helper returns and the next line can check the
// result.
class FactionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNFactionEditor::Install();
    FixtureBuilder b(false);
    // Chunk order matters: the titles and the insignia belong to the RNAM before them. Only rank 2
    // has a female title and an insignia, which lets the insert test see whether a copy carries
    // them along.
    const std::string ranks = Layout(false)
                                  .Chunk("RNAM", Layout(false).U32(0).Get()).Chunk("MNAM", Z("Squire"))
                                  .Chunk("RNAM", Layout(false).U32(1).Get()).Chunk("MNAM", Z("Knight"))
                                  .Chunk("RNAM", Layout(false).U32(2).Get()).Chunk("MNAM", Z("Lord"))
                                  .Chunk("FNAM", Z("Lady")).Chunk("INAM", Z("Lord.dds"))
                                  .Get();
    m_data.WriteFile("Factions.qdp",
                     b.File(b.Group(0, CodeOf("FACT"),
                                    b.Record("FACT", kFactionID, b.Text("EDID", "Order") + ranks) +
                                        b.Record("FACT", kFactionID + 1, b.Text("EDID", "Empty")))));
    m_data.Select({}, "Factions.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_order = dynamic_cast<QRNFaction*>(QRNForm::LookupByID(kFactionID));
    m_empty = dynamic_cast<QRNFaction*>(QRNForm::LookupByID(kFactionID + 1));
    // If either lookup fails, gtest skips the test body, so the tests use both pointers unchecked.
    ASSERT_NE(m_order, nullptr);
    ASSERT_NE(m_empty, nullptr);
  }
  // Also covers tests that stop at a failed assertion before OK. It runs before m_data is
  // destroyed, so the dialogs close while their forms are still loaded.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // The window is looked up by its faction after opening, so the result is null when no dialog
  // came up; tests assert on it before sending anything.
  static HWND Open(QRNFaction* faction) {
    QRNDialog::OpenFormDialog(faction, nullptr, false, 1);
    return QRNDialog::FindFormDialog(faction);
  }
  // Takes the tab's position, not the page index the tab carries: position 1 is Ranks, whose page
  // index is 2. TCM_SETCURSEL does not send TCN_SELCHANGE, so the notice that makes the dialog
  // change pages is sent by hand.
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // Sends the dialog the notice a list view gives its parent on a key press. The list itself gets
  // no key and needs no focus, so the dialog's handler acts on whatever row is selected at that
  // moment.
  static void Key(HWND dialog, int list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, list);
    down.hdr.idFrom = UINT_PTR(list);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
  }
  // Text beyond 255 characters is cut. A control that is not on the current page reads as an empty
  // string, so select its tab first.
  static std::string Text(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  // Also false for a control that does not exist, since IsWindowEnabled fails on a null window.
  // The tests therefore check the same control as enabled after the change that should enable it.
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  // Only tells the dialog about a click; the button's check mark stays as it was. For a check box,
  // call CheckDlgButton first, so that the handler finds the new state.
  static void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
  }

  // An NPC of the data handler in the faction at rank.
  QRNNPC* AddMember(uint32_t formID, const char* editorID, int8_t rank) {
    // The NPC is handed over to the data handler by AddForm and is not deleted here; the returned
    // pointer is only for the test's checks.
    auto* npc = new QRNNPC;
    npc->SetFormID(formID, false);
    npc->SetEditorID(editorID);
    m_data->AddForm(npc);
    // Rank -2 stands for "not in the faction", the value GetFactionRank gives for such an NPC, so
    // nothing is set for it. Rank -1 is a real membership and is set.
    if (rank != -2) npc->SetFactionRank(m_order, rank);
    return npc;
  }

  DataFolderScope m_data;
  // Both point at forms of the loaded data, looked up in SetUp and not owned by the fixture.
  QRNFaction* m_order = nullptr;
  QRNFaction* m_empty = nullptr;
};

}  // namespace

TEST_F(FactionDialogTest, TheFourTabsCarryTheirPageIndexesAndTheGeneralPageComesFirst) {
  HWND dialog = Open(m_order);
  ASSERT_NE(dialog, nullptr);
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
  const char* labels[] = {"常规", "Ranks", "Crime", "Vendor"};
  // The page index is kept in each tab's lParam and differs from the tab's position: Ranks is
  // second but has page 2, Crime is third but has page 1. Code that takes the position for the
  // page would swap those two.
  const int pages[] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    char text[32] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, WPARAM(i), LPARAM(&item));
    EXPECT_STREQ(text, labels[i]);
    EXPECT_EQ(int(item.lParam), pages[i]);
  }
  EXPECT_NE(GetDlgItem(dialog, Editor::kMemberList), nullptr);
  EXPECT_NE(GetDlgItem(dialog, 1591), nullptr);  // the reactions
  SelectTab(dialog, 3);
  // GetDlgItem finds direct children of the dialog only, so this shows that the general page's
  // controls are gone after the change, not merely hidden, and that the vendor page's have taken
  // their place.
  EXPECT_EQ(GetDlgItem(dialog, Editor::kMemberList), nullptr);
  EXPECT_NE(GetDlgItem(dialog, Editor::kVendorBox), nullptr);
}

TEST_F(FactionDialogTest, AFactionWithoutRanksShowsTheRankControlsDisabledAndEmpty) {
  HWND dialog = Open(m_empty);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, Editor::kRankList), LVM_GETITEMCOUNT, 0, 0), 0);
  // With no rank there is nothing for these controls to edit. They come on as soon as the inserted
  // rank becomes current.
  for (int id : {Editor::kMaleTitleEdit, Editor::kFemaleTitleEdit, Editor::kInsigniaButton}) {
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  }
  EXPECT_EQ(Text(dialog, Editor::kMaleTitleEdit), "");
  EXPECT_EQ(Text(dialog, Editor::kFemaleTitleEdit), "");
  // Insert without a rank selected puts an empty rank first.
  Key(dialog, Editor::kRankList, VK_INSERT);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, Editor::kRankList), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_TRUE(Enabled(dialog, Editor::kMaleTitleEdit));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  ASSERT_EQ(m_empty->GetRankCount(), 1u);
  // The rank was inserted without a source row to copy and its title was never typed; it reaches
  // the faction as "DUMMY".
  EXPECT_STREQ(m_empty->GetRankTitle(0, 0), "DUMMY");
}

// The rows go from Squire, Knight, Lord to Squire, Knight, Lord, Lord after the insert. The copy
// is then renamed Baron and Squire deleted, which leaves Knight, Lord, Baron for OK to store.
TEST_F(FactionDialogTest, InsertCopiesTheSelectedRankAfterItAndDeleteRemovesIt) {
  HWND dialog = Open(m_order);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  HWND list = GetDlgItem(dialog, Editor::kRankList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(dialog, Editor::kMaleTitleEdit), "Squire");  // the first row is current
  ListViewClickItem(list, 2);
  EXPECT_EQ(Text(dialog, Editor::kFemaleTitleEdit), "Lady");
  Key(dialog, Editor::kRankList, VK_INSERT);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(Text(dialog, Editor::kFemaleTitleEdit), "Lady");  // the copy at 3 is current
  // A title edited on losing the focus goes to the current rank (the new copy).
  SetDlgItemTextA(dialog, Editor::kMaleTitleEdit, "Baron");
  // Setting the text does not move the focus, so the kill-focus notice is sent by hand. It has to
  // come before another row is clicked, while the copy at row 3 is still the current rank.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kMaleTitleEdit, EN_KILLFOCUS), 0);
  // Delete removes the selected rank; the row at its index becomes current.
  ListViewClickItem(list, 0);
  Key(dialog, Editor::kRankList, VK_DELETE);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(dialog, Editor::kMaleTitleEdit), "Knight");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  ASSERT_EQ(m_order->GetRankCount(), 3u);
  EXPECT_STREQ(m_order->GetRankTitle(0, 0), "Knight");
  EXPECT_STREQ(m_order->GetRankTitle(1, 0), "Lord");
  // The copy took the new title while the Lord it came from kept its own, so the two rows do not
  // share their data. The female title and the insignia below were copied with it.
  EXPECT_STREQ(m_order->GetRankTitle(2, 0), "Baron");
  EXPECT_STREQ(m_order->GetRankTitle(2, 1), "Lady");
  EXPECT_STREQ(m_order->GetRank(2)->m_insignia.GetPath(), "Lord.dds");
}

TEST_F(FactionDialogTest, MemberRanksTypedAreClampedAndDropsAddOnlyNewNPCs) {
  // The three NPCs cover a ranked member, a member at -1 and a non-member. They are added before
  // the dialog opens, so that its first filling of the list already has to tell them apart.
  QRNNPC* guard = AddMember(0x990, "Guard", 3);
  QRNNPC* recruit = AddMember(0x991, "Recruit", -1);
  QRNNPC* stranger = AddMember(0x992, "Stranger", -2);
  HWND dialog = Open(m_order);
  ASSERT_NE(dialog, nullptr);
  HWND members = GetDlgItem(dialog, Editor::kMemberList);
  ASSERT_EQ(SendMessageA(members, LVM_GETITEMCOUNT, 0, 0), 2);  // rank -1 is still a member
  // The member rows are drawn as form lists are: item notices at pre-paint.
  NMLVCUSTOMDRAW draw = {};
  draw.nmcd.hdr.hwndFrom = members;
  draw.nmcd.hdr.idFrom = UINT_PTR(Editor::kMemberList);
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(Editor::kMemberList), LPARAM(&draw));
  // A dialog procedure gives the answer to a notice through DWLP_MSGRESULT, so the draw reply is
  // read from there.
  EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), LONG_PTR(CDRF_NOTIFYITEMDRAW));

  // Typed ranks are held between -1 and 100: 250 becomes 100, -7 becomes -1 and 12 stays. The
  // lower end is -1 and not -2, so typing a number cannot take an NPC out of the faction.
  struct Case {
    const char* typed;
    int32_t stored;
  } const cases[] = {{"250", 100}, {"-7", -1}, {"12", 12}};
  for (const Case& c : cases) {
    // The notice's pszText is not const, so the typed text is copied into a writable buffer.
    char text[16];
    std::strcpy(text, c.typed);
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = members;
    info.hdr.idFrom = UINT_PTR(Editor::kMemberList);
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.iItem = 0;
    info.item.lParam = LPARAM(guard);
    info.item.pszText = text;
    info.item.cchTextMax = sizeof text;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(Editor::kMemberList), LPARAM(&info));
    EXPECT_EQ(guard->GetFactionRank(m_order, false), c.stored) << c.typed;
  }

  // Drops: NPCs are accepted over the member list, other forms are not.
  EXPECT_EQ(SendMessageA(dialog, WM_USER + 8, kFormTypeNPC_, LPARAM(members)), 1);
  EXPECT_EQ(SendMessageA(dialog, WM_USER + 8, kFormTypeFACT, LPARAM(members)), 0);
  // The drop message carries a screen position, which GetWindowRect already gives; 5 pixels in
  // from the corner lies over the list.
  RECT box = {};
  GetWindowRect(members, &box);
  POINT over = {box.left + 5, box.top + 5};
  // One NPC who is a member, one who is not and one form that is no NPC: only Stranger should be
  // added, at rank 0, taking the list from 2 rows to 3.
  SetDragGroup({recruit, stranger, m_empty});
  SendMessageA(dialog, WM_USER + 7, 0, LPARAM(&over));
  // The drag group belongs to the Object Window and outlives this dialog, so it is emptied before
  // it can carry these forms into another test.
  ObjectWindow::GetDragGroup().Clear(false);
  EXPECT_EQ(recruit->GetFactionRank(m_order, false), -1);  // already a member: unchanged
  EXPECT_EQ(stranger->GetFactionRank(m_order, false), 0);
  EXPECT_EQ(SendMessageA(members, LVM_GETITEMCOUNT, 0, 0), 3);

  // Delete takes the selected NPC out of the faction.
  ListViewSelectItem(members, 0, false);
  // Read before the key is sent, because the row is gone afterwards. Taking the form from the row
  // keeps the test independent of the list's sorting.
  const auto* first = static_cast<QRNForm*>(ListViewGetItemData(members, 0));
  Key(dialog, Editor::kMemberList, VK_DELETE);
  // -2 means the membership itself is gone, where -1 would still be a member.
  EXPECT_EQ(dynamic_cast<const QRNNPC*>(first)->GetFactionRank(m_order, false), -2);
  EXPECT_EQ(SendMessageA(members, LVM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(FactionDialogTest, TickingTheDefaultCrimeGoldStoresTheSevenSettingsOnOK) {
  HWND dialog = Open(m_order);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 2);
  EXPECT_FALSE(Enabled(dialog, Editor::kCrimeGoldEdits[0]));  // no crime tracked
  // The mark is set first and the click sent after it, since the click alone would leave the box
  // unticked.
  CheckDlgButton(dialog, Editor::kTrackCrimeBox, BST_CHECKED);
  Click(dialog, Editor::kTrackCrimeBox);
  EXPECT_TRUE(Enabled(dialog, Editor::kCrimeGoldEdits[0]));
  CheckDlgButton(dialog, Editor::kDefaultCrimeGoldBox, BST_CHECKED);
  Click(dialog, Editor::kDefaultCrimeGoldBox);
  // The default box wins over crime tracking: the edits are off again, though tracking is still
  // ticked, and show the default values.
  EXPECT_FALSE(Enabled(dialog, Editor::kCrimeGoldEdits[0]));
  EXPECT_EQ(Text(dialog, Editor::kCrimeGoldEdits[0]), "1000");
  // The edit at index 4 holds the steal multiplier, a fraction shown with four decimals, while the
  // murder gold at index 0 is a whole number.
  EXPECT_EQ(Text(dialog, Editor::kCrimeGoldEdits[4]), "0.5000");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // Read from the faction after OK. No gold amount was typed in this test, so the seven numbers
  // below can only have come from the defaults.
  const FactionCrimeValues& crime = m_order->GetCrimeValues();
  EXPECT_TRUE(m_order->HasFlag(QRNFaction::kFlagTrackCrime));
  EXPECT_TRUE(m_order->HasFlag(QRNFaction::kFlagDefaultCrimeGold));
  EXPECT_EQ(crime.m_murder, 1000);
  EXPECT_EQ(crime.m_assault, 40);
  EXPECT_EQ(crime.m_trespass, 5);
  EXPECT_EQ(crime.m_pickpocket, 25);
  EXPECT_FLOAT_EQ(crime.m_stealMultiplier, 0.5f);
  EXPECT_EQ(crime.m_escape, 100);
  EXPECT_EQ(crime.m_werewolf, 100);
}

TEST_F(FactionDialogTest, TheVendorPageEnablesItsControlsWithTheVendorBoxAndOKStoresThem) {
  HWND dialog = Open(m_order);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 3);
  // The page starts locked because Order is loaded without vendor data; ticking the vendor box is
  // what opens it.
  EXPECT_FALSE(Enabled(dialog, Editor::kStartHourEdit));
  EXPECT_FALSE(Enabled(dialog, Editor::kConditionsBox));
  CheckDlgButton(dialog, Editor::kVendorBox, BST_CHECKED);
  Click(dialog, Editor::kVendorBox);
  EXPECT_TRUE(Enabled(dialog, Editor::kStartHourEdit));
  EXPECT_TRUE(Enabled(dialog, Editor::kConditionsBox));
  // The numbers are typed after the vendor box is ticked, while the edits are enabled, and no
  // further notice is sent for them; OK has to pick them up from the controls.
  SetDlgItemInt(dialog, Editor::kStartHourEdit, 8, FALSE);
  SetDlgItemInt(dialog, Editor::kEndHourEdit, 20, FALSE);
  SetDlgItemInt(dialog, Editor::kRadiusEdit, 512, FALSE);
  CheckDlgButton(dialog, Editor::kBuysStolenBox, BST_CHECKED);
  CheckDlgButton(dialog, Editor::kConditionsBox, BST_CHECKED);
  Click(dialog, Editor::kConditionsBox);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(m_order->HasFlag(QRNFaction::kFlagVendor));
  const FactionVendorValues& vendor = m_order->GetVendorValues();
  EXPECT_EQ(vendor.m_startHour, 8);
  EXPECT_EQ(vendor.m_endHour, 20);
  EXPECT_EQ(vendor.m_radius, 512u);
  EXPECT_EQ(vendor.m_buysStolen, 1);
  // A condition list left empty is not kept (the copy back drops empty lists).
  EXPECT_EQ(m_order->GetVendorConditions(), nullptr);
}

TEST_F(FactionDialogTest, TheLocationButtonCreatesTheVendorLocationAndEditsItInTheLocationDialog) {
  ASSERT_EQ(m_order->GetVendorLocation(), nullptr);
  HWND dialog = Open(m_order);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 3);
  CheckDlgButton(dialog, Editor::kVendorBox, BST_CHECKED);
  Click(dialog, Editor::kVendorBox);
  EXPECT_TRUE(Enabled(dialog, Editor::kLocationEditButton));
  EXPECT_TRUE(Enabled(dialog, Editor::kLocationViewButton));
  {
    // A new location opens near the editor location; near self with radius 300 is chosen.
    ModalDialogScript script({[](HWND location) {
      EXPECT_EQ(IsDlgButtonChecked(location, 1986), BST_CHECKED);
      SendMessageA(location, WM_COMMAND, MAKEWPARAM(1991, BN_CLICKED), LPARAM(GetDlgItem(location, 1991)));
      SetDlgItemTextA(location, 5058, "300");
      SendMessageA(location, WM_COMMAND, MAKEWPARAM(5058, EN_KILLFOCUS), LPARAM(GetDlgItem(location, 5058)));
      SendMessageA(location, WM_COMMAND, IDOK, 0);
    }});
    // The location dialog is modal, so this call returns only after the script's step has closed
    // it. The script therefore has to exist before the click.
    Click(dialog, Editor::kLocationEditButton);
    // The checks inside a step run only if the dialog opens, so the count guards against a pass in
    // which none of them ran.
    EXPECT_EQ(script.Opened(), 1);
  }
  {
    // Cancel keeps what the first edit chose.
    ModalDialogScript script({[](HWND location) {
      // The first edit was confirmed only in the location dialog, with the faction dialog still
      // open, and the second opening already starts from it.
      EXPECT_EQ(IsDlgButtonChecked(location, 1991), BST_CHECKED);
      // Chooses another kind before cancelling, so that a choice wrongly kept would show in the
      // kind and radius checked at the end.
      SendMessageA(location, WM_COMMAND, MAKEWPARAM(1981, BN_CLICKED), LPARAM(GetDlgItem(location, 1981)));
      SendMessageA(location, WM_COMMAND, IDCANCEL, 0);
    }});
    Click(dialog, Editor::kLocationEditButton);
    EXPECT_EQ(script.Opened(), 1);
  }
  // Without a render window the view button changes nothing.
  Click(dialog, Editor::kLocationViewButton);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  const PackageLocation* location = m_order->GetVendorLocation();
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->GetKind(), PackageLocation::kNearSelf);
  EXPECT_EQ(location->GetRadius(), 300);
  uint8_t record[PackageLocation::kRecordSize];
  location->WriteRecord(record, false);
  // The radius 300 is 0x012C and is stored low byte first, so bytes 8 and 9 are 0x2C and 0x01.
  // Comparing the whole record also catches a stray value in the bytes that should be zero.
  const uint8_t expected[PackageLocation::kRecordSize] = {12, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0};
  EXPECT_EQ(std::memcmp(record, expected, sizeof record), 0);
}
