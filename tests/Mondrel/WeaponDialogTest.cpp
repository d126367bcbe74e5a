// The weapon's dialog (3325) on the editor's own resources, driven through
// window messages: the pages built per tab, the rates that follow the
// typing, the template state, the playable box and what reading the pages
// back stores.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/DialogClassSupport.h"
#include "ModalDialogScript.h"
#include "Mondrel/QRNForms/Objects/QRNObjectWEAP_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/Animation/AttackActionTable.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/FrameTimer.h"

namespace {

using Weapon = QRNObjectWEAP;
using WeaponEditor = QRNObjectWEAPEditor;

// Each test starts from a fresh plugin holding two weapons, opens the dialog on one of them and
// drives it with the messages a user's action would cause. The dialog edits its own copy, so
// checks on m_sword belong after IDOK, and checks before it read the controls or Copy(dialog).
class WeaponDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogClassClone("WeaponClass");
    QRNObjectWEAPEditor::Install();
    FixtureBuilder b(false);
    // Speed, reach and attack multiplier 1; the rest 0.
    auto dnam = b.Sub();
    // Each step writes one 4-byte word, so the loop fills kDataSize bytes exactly. Floats go in as
    // their bit patterns.
    for (uint32_t offset = 0; offset < Weapon::kDataSize; offset += 4) {
      dnam.U32(offset == 4 || offset == 8 || offset == 44 ? b.Bits(1.0f) : 0);
    }
    const std::string data = dnam.Get();
    auto weapon = [&](uint32_t id, const char* editorID, uint16_t damage) {
      return b.Record("WEAP", id,
                      b.Text("EDID", editorID) + b.Sub()
                                                     .Chunk("OBND", std::string(12, '\0'))
                                                     .Chunk("DATA", b.Sub().U32(5).U32(b.Bits(2.0f)).U16(damage).Get())
                                                     .Chunk("DNAM", data)
                                                     .Get());
    };
    m_data.WriteFile("Weapons.qdp",
                     b.File(b.Group(0, CodeOf("WEAP"), weapon(0x870, "Sword", 10) + weapon(0x871, "GreatSword", 33))));
    m_data.Select({}, "Weapons.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both for an ID that was not loaded and for a form of another type, so
    // the asserts below catch either.
    m_sword = dynamic_cast<Weapon*>(QRNForm::LookupByID(0x870));
    m_great = dynamic_cast<Weapon*>(QRNForm::LookupByID(0x871));
    ASSERT_NE(m_sword, nullptr);
    ASSERT_NE(m_great, nullptr);
    // An automatic weapon's damage per second depends on the frame time, so the timer gets a fixed
    // step and one update before a dialog can read it.
    m_timer.SetFixedStep(100.0f);
    m_timer.Update(0);
    QRNObjectWEAPEditor::SetFrameTimer(&m_timer);
  }
  // Runs even after a failed ASSERT, when a dialog may still be open. Dialogs close first, while
  // the weapons and the timer exist; then the editor lets go of the pointer to m_timer, which dies
  // with the fixture.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    QRNObjectWEAPEditor::SetFrameTimer(nullptr);
  }
  // The dialog is looked up by its form after opening, and it stays open when this returns. The
  // tests check the handle for null before using it.
  static HWND Open(Weapon* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static Weapon* Copy(HWND dialog) { return dynamic_cast<Weapon*>(QRNDialog::GetLocalCopyForm(dialog)); }
  // TCM_SETCURSEL moves the selection without notifying the parent, so TCN_SELCHANGE is sent by
  // hand; without it the page would not change. Tabs count from 0.
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, WeaponEditor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(WeaponEditor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, WeaponEditor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // SendMessage returns only after the dialog has handled the change, so a test can read the
  // recomputed fields on its next line.
  static void Type(HWND dialog, int control, const char* text) {
    HWND edit = GetDlgItem(dialog, control);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  }
  // CheckDlgButton changes the box silently, and the BN_CLICKED sent after it runs the dialog's
  // reaction. Tests that call CheckDlgButton alone rely on the box being read when its page is
  // read back.
  static void Click(HWND dialog, int control, bool checked) {
    CheckDlgButton(dialog, control, checked ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
  }
  // CB_SELECTSTRING searches from the top for an item that begins with the text, ignoring case,
  // and sends no notification. The caller names the code to send: CBN_SELENDOK for the template
  // list, CBN_SELCHANGE for the attack animations. A failed ASSERT here leaves only this helper;
  // the test goes on.
  static void Choose(HWND dialog, int control, const char* text, WORD code) {
    HWND combo = GetDlgItem(dialog, control);
    ASSERT_NE(SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text)), CB_ERR) << text;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, code), reinterpret_cast<LPARAM>(combo));
  }
  // Gives an empty string for a control that does not exist on the shown page, and cuts text after
  // 63 characters.
  static std::string Text(HWND dialog, int control) {
    char text[64] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
  }
  // A control that does not exist counts as disabled, because IsWindowEnabled is false for a null
  // handle.
  static bool Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

  DataFolderScope m_data;
  FrameTimer m_timer;
  // Both point into the loaded data; the fixture looks them up in SetUp and does not delete them.
  Weapon* m_sword = nullptr;
  Weapon* m_great = nullptr;
};

}  // namespace

// The ids have gaps: 26 has a name and 27 has none. An id without an action gives null, so callers
// must check before using the name.
TEST(AttackActionTable, NamesTheAttackActionsByTheirIds) {
  EXPECT_STREQ(AttackActionTable::GetActionName(26), "AttackLeft");
  EXPECT_STREQ(AttackActionTable::GetActionName(68), "Attack8");
  EXPECT_STREQ(AttackActionTable::GetActionName(74), "AttackLoop");
  EXPECT_STREQ(AttackActionTable::GetActionName(133), "AttackThrow5");
  EXPECT_EQ(AttackActionTable::GetActionName(27), nullptr);
  EXPECT_EQ(AttackActionTable::GetActionName(255), nullptr);
  EXPECT_EQ(AttackActionTable::GetCount(), 18u);
}

TEST_F(WeaponDialogTest, TheRatesFollowTheTypedDamageMultiplierAndTheChosenAnimation) {
  // The values are set before Open because the dialog works on a copy of the weapon.
  m_sword->GetWeaponData().m_flags = Weapon::kFlagAutomatic;
  m_sword->GetWeaponData().m_speed = 2.0f;
  m_sword->SetFireRate(5.0f);
  HWND dialog = Open(m_sword);
  ASSERT_NE(dialog, nullptr);
  Weapon* copy = Copy(dialog);
  ASSERT_NE(copy, nullptr);
  // Works the expected text out from the copy as it is at each call, with the dialog's own timer,
  // and drops the fraction. It checks that field and formula agree, not a fixed number.
  auto shownDPS = [&] { return std::to_string(unsigned(GetWeaponDPS(nullptr, copy, nullptr, &m_timer))); };
  // Page 0 holds the damage; an automatic weapon's damage per second uses the frame time.
  EXPECT_EQ(WeaponEditor::GetShownPage(dialog), 0);
  EXPECT_EQ(Text(dialog, WeaponEditor::kDamagePerSecondEdit), shownDPS());
  Type(dialog, 1015, "40");
  EXPECT_EQ(copy->GetAttackDamage(), 40);
  const std::string typed = Text(dialog, WeaponEditor::kDamagePerSecondEdit);
  EXPECT_EQ(typed, shownDPS());
  // Without this check, a zero on both sides would pass the comparison above.
  EXPECT_NE(typed, "0");
  // Speed 2 x fire rate 5 x multiplier: 10, then 15 after typing 1.5.
  SelectTab(dialog, 1);
  EXPECT_EQ(Text(dialog, WeaponEditor::kAttacksPerSecondEdit), "10.0000");
  EXPECT_FALSE(Enabled(dialog, WeaponEditor::kAttackMultiplierEdit));  // automatic
  // The control is disabled, but WM_SETTEXT still reaches it, so the recalculation can be tested
  // on an automatic weapon.
  Type(dialog, WeaponEditor::kAttackMultiplierEdit, "1.5");
  EXPECT_EQ(Text(dialog, WeaponEditor::kAttacksPerSecondEdit), "15.0000");
  EXPECT_FLOAT_EQ(copy->GetAttacksPerSecond(), 15.0f);
  // The attack animations list " DEFAULT " and the attack actions by name.
  HWND attacks = GetDlgItem(dialog, WeaponEditor::kAttackAnimationCombo);
  // The 18 actions of the table plus the default entry.
  EXPECT_EQ(SendMessageA(attacks, CB_GETCOUNT, 0, 0), 19);
  Choose(dialog, WeaponEditor::kAttackAnimationCombo, "AttackSpin2", CBN_SELCHANGE);
  // The stored value is the action's id, not its position in the list.
  EXPECT_EQ(copy->GetWeaponData().m_attackAnimation, 86);
  EXPECT_EQ(Text(dialog, WeaponEditor::kAttacksPerSecondEdit), "15.0000");
  EXPECT_EQ(Text(dialog, WeaponEditor::kDamagePerSecondEdit), shownDPS());
  // Without frame time an automatic weapon does no damage per second.
  m_timer.Pause();
  // Pausing sends the dialog no message, so a change must be typed to make it work out the rates
  // again. The 2 typed here also gives the final rate: 2 x 5 x 2 = 20.
  Type(dialog, WeaponEditor::kAttackMultiplierEdit, "2");
  EXPECT_EQ(Text(dialog, WeaponEditor::kDamagePerSecondEdit), "0");
  m_timer.Resume();
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_sword->GetAttackDamage(), 40);
  EXPECT_FLOAT_EQ(m_sword->GetWeaponData().m_animationMultiplier, 2.0f);
  EXPECT_FLOAT_EQ(m_sword->GetAttacksPerSecond(), 20.0f);
  EXPECT_EQ(m_sword->GetWeaponData().m_attackAnimation, 86);
}

TEST_F(WeaponDialogTest, ATemplateLeavesOnlyTheIdentityControlsEnabledAndShowsItsDataAtOnce) {
  HWND dialog = Open(m_sword);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Enabled(dialog, 1015));
  // The template's damage of 33 replaces the sword's 10 on the page before OK is pressed.
  Choose(dialog, WeaponEditor::kTemplateCombo, "GreatSword", CBN_SELENDOK);
  EXPECT_EQ(Text(dialog, 1015), "33");
  for (int control : {1015, 1013, 1478, WeaponEditor::kSkillCombo, WeaponEditor::kPlayableBox, 1101, 1138}) {
    EXPECT_FALSE(Enabled(dialog, control)) << control;
  }
  // 1 and 2 are IDOK and IDCANCEL, so the dialog can still be closed either way.
  for (int control : {1, 2, 5500, 1060, 1091, 1053, 1029, 1052, WeaponEditor::kTabs}) {
    EXPECT_TRUE(Enabled(dialog, control)) << control;
  }
  // Another page keeps the state.
  SelectTab(dialog, 2);
  EXPECT_FALSE(Enabled(dialog, WeaponEditor::kRumbleLeftEdit));
  // Clearing the template enables the controls again.
  Choose(dialog, WeaponEditor::kTemplateCombo, " NONE ", CBN_SELENDOK);
  // Page 2 is still shown, so this also proves that the edit was there and disabled in the check
  // above, not missing.
  EXPECT_TRUE(Enabled(dialog, WeaponEditor::kRumbleLeftEdit));
  EXPECT_TRUE(Enabled(dialog, WeaponEditor::kSkillCombo));
  Choose(dialog, WeaponEditor::kTemplateCombo, "GreatSword", CBN_SELENDOK);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_sword->GetTemplate(), m_great);
  EXPECT_EQ(m_sword->GetAttackDamage(), 33);
}

// A weapon whose template chain leads back to the edited one is refused as
// its template (the warning names both) and the template stays.
TEST_F(WeaponDialogTest, AWeaponWhoseChainLeadsBackIsRefusedAsTheTemplate) {
  ReportCapture capture;
  m_great->SetTemplate(m_sword);  // GreatSword takes its data from Sword
  // GreatSword leads back to Sword through one link; Sword is the edited weapon itself.
  for (const char* chosen : {"GreatSword", "Sword"}) {
    SCOPED_TRACE(chosen);
    HWND dialog = Open(m_sword);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, WeaponEditor::kTemplateCombo, chosen, CBN_SELENDOK);
    EXPECT_TRUE(Enabled(dialog, 1015));  // no template's data locks the page
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(m_sword->GetTemplate(), nullptr);
  }
  // The pass that chooses Sword itself must not add another copy of this text, so the count over
  // both passes is 1.
  EXPECT_EQ(capture.Count("Weapon 'Sword' cannot take 'GreatSword' as its template: 'GreatSword' takes its data from "
                          "'Sword', directly or through other templates.",
                          int(WarningCategory::Editor)),
            1);
  EXPECT_EQ(m_sword->GetAttackDamage(), 10);
  m_great->SetTemplate(nullptr);
}

TEST_F(WeaponDialogTest, UntickingPlayableTicksAndLocksCannotBeDropped) {
  HWND dialog = Open(m_sword);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsDlgItemChecked(dialog, WeaponEditor::kPlayableBox));
  EXPECT_TRUE(Enabled(dialog, WeaponEditor::kCannotDropBox));
  // The box shows the opposite of kFlagNotPlayable: unticking it sets the flag.
  Click(dialog, WeaponEditor::kPlayableBox, false);
  EXPECT_TRUE(IsDlgItemChecked(dialog, WeaponEditor::kCannotDropBox));
  EXPECT_FALSE(Enabled(dialog, WeaponEditor::kCannotDropBox));
  // A tab change does not unlock it.
  SelectTab(dialog, 1);
  EXPECT_FALSE(Enabled(dialog, WeaponEditor::kCannotDropBox));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_sword->GetWeaponData().m_flags & (Weapon::kFlagNotPlayable | Weapon::kFlagCannotDrop),
            Weapon::kFlagNotPlayable | Weapon::kFlagCannotDrop);
  // Ticking it again frees and clears the box.
  dialog = Open(m_sword);
  // The reopened dialog starts from the stored flags, both set, so this click has to undo both.
  Click(dialog, WeaponEditor::kPlayableBox, true);
  EXPECT_FALSE(IsDlgItemChecked(dialog, WeaponEditor::kCannotDropBox));
  EXPECT_TRUE(Enabled(dialog, WeaponEditor::kCannotDropBox));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_sword->GetWeaponData().m_flags & (Weapon::kFlagNotPlayable | Weapon::kFlagCannotDrop), 0);
}

TEST_F(WeaponDialogTest, ReadingTheGameDataPageBackZeroesDurabilityAndAnUngatedValueAndKeepsUntouchedFlags) {
  struct Case {
    uint16_t extendedFlags;
    float gatedAfter;
  };
  // The cases differ only in bit 0x0080. With it clear the value 2.5 is stored back as 0; with it
  // set the 2.5 stays.
  for (const Case& c : {Case{0x0A00, 0.0f}, Case{0x0A80, 2.5f}}) {
    SCOPED_TRACE(c.extendedFlags);
    WeaponData& data = m_sword->GetWeaponData();
    // The extra 0x0100 must survive: 0x0B00 ends as 0x0300 and 0x0B80 as 0x0380, each losing only
    // 0x0800.
    data.m_extendedFlags = uint16_t(c.extendedFlags | 0x0100);
    data.m_gatedValue = 2.5f;
    data.m_durability = 7;
    // With four decimals this reads 1.2346, so storing the shown text back would change the value.
    data.m_reach = 1.23456f;
    HWND dialog = Open(m_sword);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, WeaponEditor::kDurabilityEdit), "0");
    EXPECT_TRUE(IsDlgItemChecked(dialog, WeaponEditor::kLongBurstsBox));
    CheckDlgButton(dialog, WeaponEditor::kLongBurstsBox, BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(data.m_durability, 0);
    EXPECT_FLOAT_EQ(data.m_gatedValue, c.gatedAfter);
    // Long bursts cleared; burst shot and the third-person crosshair bit as they were.
    EXPECT_EQ(data.m_extendedFlags, uint16_t((c.extendedFlags & ~0x0800) | 0x0100));
    // A value the four decimals cannot show stays as it was when it was not typed.
    EXPECT_EQ(data.m_reach, 1.23456f);
    // A weapon without scope keeps its crosshair flag clear.
    EXPECT_EQ(data.m_flags & Weapon::kFlagNoFirstPersonCrosshair, 0);
  }
}

TEST_F(WeaponDialogTest, AnEmptyScopePathFreesTheScopeModelAndTheScopeFlagStays) {
  // Must come before the next line, which uses the scope model without a null check; a weapon can
  // have none.
  m_sword->SetHasScope(true);
  m_sword->GetScopeModel()->m_model.SetModelPath("Weapons\\Scope.nif");
  HWND dialog = Open(m_sword);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  EXPECT_TRUE(IsDlgItemChecked(dialog, WeaponEditor::kHasScopeBox));
  EXPECT_EQ(Text(dialog, WeaponEditor::kScopePathEdit), "Weapons\\Scope.nif");
  EXPECT_TRUE(Enabled(dialog, WeaponEditor::kScopeEffectCombo));
  // The test never set this flag; having a scope is enough to tick the box.
  EXPECT_TRUE(IsDlgItemChecked(dialog, WeaponEditor::kNoFirstPersonCrosshairBox));
  SetDlgItemTextA(dialog, WeaponEditor::kScopePathEdit, "");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_sword->GetScopeModel(), nullptr);
  // The flag and the model are separate: an empty path removes the model, while only the scope box
  // clears the flag.
  EXPECT_NE(m_sword->GetWeaponData().m_flags & Weapon::kFlagHasScope, 0);
  // A weapon with scope gains the no-crosshair flag.
  EXPECT_NE(m_sword->GetWeaponData().m_flags & Weapon::kFlagNoFirstPersonCrosshair, 0);
  // Unticking the scope box empties the path and locks the effect list.
  dialog = Open(m_sword);
  SelectTab(dialog, 1);
  // The first half left the path empty, so a new one is needed to show that unticking clears it.
  SetDlgItemTextA(dialog, WeaponEditor::kScopePathEdit, "Weapons\\Other.nif");
  Click(dialog, WeaponEditor::kHasScopeBox, false);
  EXPECT_EQ(Text(dialog, WeaponEditor::kScopePathEdit), "");
  EXPECT_FALSE(Enabled(dialog, WeaponEditor::kScopeEffectCombo));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(m_sword->GetWeaponData().m_flags & Weapon::kFlagHasScope, 0);
  EXPECT_EQ(m_sword->GetScopeModel(), nullptr);
}

TEST_F(WeaponDialogTest, TheRumblePageStoresItsValuesAndUntickingAlternateRumbleClearsOnlyItsBit) {
  // 0x0600 is 0x0400 and 0x0200 together; unticking alternate rumble takes away 0x0400 and leaves
  // 0x0200.
  m_sword->GetWeaponData().m_extendedFlags = 0x0600;
  m_sword->SetRumbleDuration(0.33f);
  HWND dialog = Open(m_sword);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 2);
  EXPECT_EQ(Text(dialog, WeaponEditor::kRumbleDurationEdit), "0.3300");
  EXPECT_TRUE(IsDlgItemChecked(dialog, WeaponEditor::kAlternateRumbleBox));
  SetDlgItemTextA(dialog, WeaponEditor::kRumbleLeftEdit, "0.2500");
  CheckDlgButton(dialog, WeaponEditor::kAlternateRumbleBox, BST_UNCHECKED);
  // Leaving the page reads it back.
  SelectTab(dialog, 0);
  // The rumble controls are gone once another page is shown, so OK can no longer read them. The
  // 0.25 checked below must have been stored when the page was left.
  EXPECT_EQ(GetDlgItem(dialog, WeaponEditor::kRumbleRightEdit), nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FLOAT_EQ(m_sword->GetRumbleLeft(), 0.25f);
  EXPECT_FLOAT_EQ(m_sword->GetRumbleDuration(), 0.33f);
  EXPECT_EQ(m_sword->GetWeaponData().m_extendedFlags, 0x0200);
}

TEST_F(WeaponDialogTest, ASoundButtonPicksASoundShowsItsEditorIDAndStoresItInItsSlot) {
  auto* swing = new QRNPlaceholderForm(kFormTypeSNDR);
  // The next ID after the two weapons, 0x870 and 0x871.
  swing->SetFormID(0x872, false);
  swing->SetEditorID("SwordSwing");
  ASSERT_TRUE(m_data->AddForm(swing));
  HWND dialog = Open(m_sword);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  EXPECT_EQ(Text(dialog, 1453), "");
  // The script must exist before the button is clicked: the picker is modal, so the SendMessage
  // that opens it returns only after this step has closed it. Row 0 is the sound added above.
  ModalDialogScript script({[&](HWND picker) {
    ListViewSelectItem(GetDlgItem(picker, QRNDialog::kFormPickerList), 0, false);
    SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1453, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1453)));
  EXPECT_EQ(Text(dialog, 1453), "SwordSwing");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The second check shows that the button fills its own slot and leaves the other attack sound
  // empty.
  EXPECT_EQ(m_sword->GetSound(Weapon::kAttackSound2D), swing);
  EXPECT_EQ(m_sword->GetSound(Weapon::kAttackSound), nullptr);
}
