// The encounter zone dialog on the editor's own resource: the zone's fields
// through the dialog and back on OK, the clamped levels, the owner combos
// that exclude each other and reset the rank, the loot level's trackbar and
// edit kept in step; and the dialog drawn by the desktop presenter.

#include "Mondrel/QRNForms/EncounterZoneDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/OffscreenPresenter.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Opens the zone's dialog on forms made in a test data handler, works its controls through window
// messages and compares the zone's getters after OK. The zone, the possible owners and the
// location are created before a dialog opens, so its combos can offer them. The helpers set a
// control first and then send the notification, because the dialog's handlers read the control's
// new state. The last test builds its own scopes and a presenter, and checks that the window is
// really painted.
class EncounterZoneDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EncounterZoneDialog::Install();
    // The unchecked casts rely on the form type passed to Add, which decides the class that is
    // created.
    m_zone = static_cast<VLTEncounterZone*>(Add(kFormTypeECZN, "CaveZone"));
    m_actor = Add(kFormTypeNPC_, "Keeper");
    m_faction = Add(kFormTypeFACT, "Bandits");
    m_location = static_cast<VLTLocation*>(Add(kFormTypeLCTN, "Cave"));
    ASSERT_NE(m_zone, nullptr);
    ASSERT_NE(m_location, nullptr);
  }
  void TearDown() override {
    // Dialogs are closed first, because their combos hold pointers to the forms that ClearData
    // removes.
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  QRNForm* Add(uint8_t formType, const char* editorID) {
    QRNForm* form = m_handler->CreateFormByType(formType);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    // Done last, so the form starts unaltered whatever the calls above did to the mark.
    form->SetAltered(false);
    return form;
  }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_zone, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_zone);
  }
  static void Command(HWND dialog, int id, int code = BN_CLICKED) {
    // Built as a real control would send it: the ID in the low word, the notification code in the
    // high word and the control's handle in lParam.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Picks the entry of data in a combo as the user does.
  static void Pick(HWND dialog, int id, void* data) {
    ComboBoxSelectByData(GetDlgItem(dialog, id), data);
    // Windows sends no CBN_SELCHANGE when a program sets the selection with CB_SETCURSEL, so the
    // notification is sent by hand to run the dialog's handler.
    Command(dialog, id, CBN_SELCHANGE);
  }
  static void* Selected(HWND dialog, int id) { return ComboBoxGetSelectedData(GetDlgItem(dialog, id)); }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  VLTEncounterZone* m_zone = nullptr;
  QRNForm* m_actor = nullptr;
  QRNForm* m_faction = nullptr;
  VLTLocation* m_location = nullptr;
};

using Z = EncounterZoneDialog;

TEST_F(EncounterZoneDialogTest, TheZoneGoesThroughTheDialogAndBackOnOK) {
  m_zone->SetOwner(m_faction);
  m_zone->SetRank(-1);
  m_zone->SetMinLevel(5);
  m_zone->SetMaxLevel(40);
  // No check box set or read in this test stands for 0x80. It must survive OK, which shows that
  // the dialog changes single bits and does not rebuild the whole value.
  m_zone->SetZoneFlags(VLTEncounterZone::kFlagNeverResets | VLTEncounterZone::kFlagCombatBoundaryDisabled | 0x80);
  m_zone->SetLocation(m_location);

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Z::GetOpenDialog(), dialog);
  EXPECT_EQ(GetDlgItemInt(dialog, Z::kMinLevelEdit, nullptr, FALSE), 5u);
  EXPECT_EQ(GetDlgItemInt(dialog, Z::kMaxLevelEdit, nullptr, FALSE), 40u);
  EXPECT_FALSE(Checked(dialog, Z::kMatchPlayerLevelCheck));
  EXPECT_TRUE(Checked(dialog, Z::kNeverResetsCheck));
  EXPECT_TRUE(Checked(dialog, Z::kCombatBoundaryCheck));
  EXPECT_EQ(Selected(dialog, Z::kOwnerFactionCombo), m_faction);
  EXPECT_EQ(Selected(dialog, Z::kOwnerActorCombo), nullptr);
  // With a faction as owner the actor combo is locked, while the rank combo is open because ranks
  // belong to factions.
  EXPECT_FALSE(Enabled(dialog, Z::kOwnerActorCombo));
  EXPECT_TRUE(Enabled(dialog, Z::kRankCombo));
  // Rank -1 selects " NONE " (datum -1).
  HWND ranks = GetDlgItem(dialog, Z::kRankCombo);
  const LRESULT rank = SendMessageA(ranks, CB_GETCURSEL, 0, 0);
  EXPECT_EQ(rank, 0);
  // CB_ERR is also -1, so this result alone could mean a failed call. The check that index 0 is
  // selected makes it a real datum.
  EXPECT_EQ(SendMessageA(ranks, CB_GETITEMDATA, WPARAM(rank), 0), -1);
  EXPECT_EQ(Selected(dialog, Z::kLocationCombo), m_location);
  // The loot level runs from 1 to 25. A newly opened dialog starts at 1 in both the trackbar and
  // the edit.
  EXPECT_EQ(SendDlgItemMessageA(dialog, Z::kLootLevelTrackbar, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Z::kLootLevelTrackbar, TBM_GETRANGEMAX, 0, 0), 25);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Z::kLootLevelTrackbar, TBM_GETPOS, 0, 0), 1);
  EXPECT_EQ(Text(dialog, Z::kLootLevelEdit), "1");

  // Levels past a byte are clamped; the flags change bit by bit.
  SetDlgItemTextA(dialog, Z::kMinLevelEdit, "300");
  SetDlgItemTextA(dialog, Z::kMaxLevelEdit, "12");
  CheckDlgButton(dialog, Z::kMatchPlayerLevelCheck, BST_CHECKED);
  CheckDlgButton(dialog, Z::kNeverResetsCheck, BST_UNCHECKED);
  // A null datum picks the entry for no location, so the location set above is cleared on OK.
  Pick(dialog, Z::kLocationCombo, nullptr);
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  // The remembered window must be dropped on closing, or it would name a destroyed one.
  EXPECT_EQ(Z::GetOpenDialog(), nullptr);
  // Each level is clamped on its own: 300 becomes 255 while 12 stays, even though the maximum is
  // then below the minimum.
  EXPECT_EQ(m_zone->GetMinLevel(), 255);
  EXPECT_EQ(m_zone->GetMaxLevel(), 12);
  EXPECT_EQ(m_zone->GetZoneFlags(),
            VLTEncounterZone::kFlagMatchPlayerLevel | VLTEncounterZone::kFlagCombatBoundaryDisabled | 0x80);
  EXPECT_EQ(m_zone->GetLocation(), nullptr);
  EXPECT_EQ(m_zone->GetOwner(), m_faction);
  EXPECT_TRUE(m_zone->IsAltered());
}

TEST_F(EncounterZoneDialogTest, TheOwnerCombosExcludeEachOtherAndEveryOwnerChangeResetsTheRank) {
  // A rank without an owner. The rank combo stays disabled below, since there is no faction to
  // take ranks from.
  m_zone->SetRank(3);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Enabled(dialog, Z::kOwnerActorCombo));
  EXPECT_TRUE(Enabled(dialog, Z::kOwnerFactionCombo));
  EXPECT_FALSE(Enabled(dialog, Z::kRankCombo));

  Pick(dialog, Z::kOwnerActorCombo, m_actor);
  EXPECT_FALSE(Enabled(dialog, Z::kOwnerFactionCombo));
  // An actor as owner locks the faction combo and leaves the rank combo locked too.
  EXPECT_FALSE(Enabled(dialog, Z::kRankCombo));
  Pick(dialog, Z::kOwnerActorCombo, nullptr);  // " NONE "
  EXPECT_TRUE(Enabled(dialog, Z::kOwnerFactionCombo));

  Pick(dialog, Z::kOwnerFactionCombo, m_faction);
  EXPECT_FALSE(Enabled(dialog, Z::kOwnerActorCombo));
  EXPECT_TRUE(Enabled(dialog, Z::kRankCombo));
  // Selects a rank entry by hand before the faction is taken away, so the next step removes an
  // owner whose rank has been chosen.
  SendDlgItemMessageA(dialog, Z::kRankCombo, CB_SETCURSEL, 0, 0);
  Command(dialog, Z::kRankCombo, CBN_SELCHANGE);
  Pick(dialog, Z::kOwnerFactionCombo, nullptr);
  EXPECT_TRUE(Enabled(dialog, Z::kOwnerActorCombo));
  EXPECT_FALSE(Enabled(dialog, Z::kRankCombo));

  Pick(dialog, Z::kOwnerActorCombo, m_actor);
  Command(dialog, IDOK);
  EXPECT_EQ(m_zone->GetOwner(), m_actor);
  // The rank 3 set at the start is gone: changing the owner reset it to -1.
  EXPECT_EQ(m_zone->GetRank(), -1);  // stored as 255
}

TEST_F(EncounterZoneDialogTest, TheOwnerFactionsRanksAreOfferedByTheirTitles) {
  auto* faction = dynamic_cast<QRNFaction*>(m_faction);
  ASSERT_NE(faction, nullptr);
  for (const char* title : {"Thug", "Boss"}) {
    auto* rank = new QRNFaction::FactionRank;
    rank->m_maleTitle.SetText(title);
    // Inserting at the current count appends, so "Thug" becomes rank 0 and "Boss" rank 1.
    faction->InsertRank(int32_t(faction->GetRankCount()), rank);
  }
  m_zone->SetOwner(m_faction);
  m_zone->SetRank(1);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND ranks = GetDlgItem(dialog, Z::kRankCombo);
  // The " NONE " entry plus the two titles.
  ASSERT_EQ(SendMessageA(ranks, CB_GETCOUNT, 0, 0), 3);
  char text[32] = "";
  ComboBoxGetSelectedText(ranks, text, sizeof text);
  EXPECT_STREQ(text, "Boss");
  // The " NONE " entry comes first, so a rank sits one place below its number plus one: index 1 is
  // "Thug", which is stored as rank 0.
  SendMessageA(ranks, CB_SETCURSEL, 1, 0);
  Command(dialog, Z::kRankCombo, CBN_SELCHANGE);
  Command(dialog, IDOK);
  EXPECT_EQ(m_zone->GetRank(), 0);
}

TEST_F(EncounterZoneDialogTest, TheLootLevelEditAndTrackbarFollowEachOther) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextA(dialog, Z::kLootLevelEdit, "12");
  // Sent after the text is set, so the handler reads 12 and moves the trackbar there.
  Command(dialog, Z::kLootLevelEdit, EN_CHANGE);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Z::kLootLevelTrackbar, TBM_GETPOS, 0, 0), 12);
  SetDlgItemTextA(dialog, Z::kLootLevelEdit, "40");  // clamped to 25
  Command(dialog, Z::kLootLevelEdit, EN_CHANGE);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Z::kLootLevelTrackbar, TBM_GETPOS, 0, 0), 25);
  HWND trackbar = GetDlgItem(dialog, Z::kLootLevelTrackbar);
  // TBM_SETPOS moves the thumb without telling the parent, so the scroll message that a drag would
  // cause follows by hand. Its lParam names the trackbar.
  SendMessageA(trackbar, TBM_SETPOS, TRUE, 7);
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(trackbar));
  EXPECT_EQ(Text(dialog, Z::kLootLevelEdit), "7");
  Command(dialog, IDCANCEL);
}

TEST(EncounterZoneDialogDrawn, TheDialogIsDrawnWithItsControls) {
  // Started before the dialog opens, so that the presenter is already running when the window
  // first appears.
  auto presenter = StartOffscreenPresenter();
  ReportCapture capture;
  HandlerTestScope handler;
  EncounterZoneDialog::Install();
  QRNForm* zone = handler->CreateFormByType(kFormTypeECZN);
  zone->SetEditorID("DrawnZone");
  handler->AddForm(zone);
  QRNDialog::OpenFormDialog(zone, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(zone);
  ASSERT_NE(dialog, nullptr);
  SettlePresenter(*presenter);
  // A window that is blank or filled with one colour would fail here. The exact number of colours
  // is left open, as it depends on how the controls are drawn.
  EXPECT_GT(DrawnColourCount(*presenter, dialog), 3u);
  // The dialog goes first, then the presenter handles what is left and is released. The forms are
  // cleared last, because the dialog was opened on one of them.
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
