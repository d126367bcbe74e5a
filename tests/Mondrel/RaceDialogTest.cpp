// The race dialog (159) on a race of the data handler, driven headless: the
// tabs a FaceGen race adds and the one its box takes away at once, the sex
// switch that stores the shown sex's height first, the immobile box's
// read-back, the skill boosts, the biped object rows, the equip types, the
// tint masks' indices, the least window size, the head preview's fade
// node, and the preview turned by a left drag and grown with the window.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/Character/QRNRace_Editor.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererWindow.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/QRNForms/Character/RaceDialogState.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using Editor = QRNRaceEditor;

// Gives each test a fresh data handler holding one race, "TestRace", and drives that race's dialog
// by sending the messages a user's actions would cause. A test sets up m_race first, then calls
// Open, because the dialog edits a local copy. Copy reads that working copy, while m_race changes
// when OK is sent. Page changes matter too: several tests leave a page just to have its controls
// read back into the copy. The shown sex lives in RaceDialogState, outside the fixture, so tests
// that end on female put it back.
class RaceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor::Install();
    // CreateFormByType is typed for forms in general, so the cast yields null if the type number
    // gives another class. The fatal assertion in SetUp then keeps the test body from running on a
    // null race.
    m_race = dynamic_cast<QRNRace*>(m_data->CreateFormByType(kFormTypeRACE));
    ASSERT_NE(m_race, nullptr);
    m_race->SetEditorID("TestRace");
    m_data->AddForm(m_race);
  }
  // TearDown runs before the fixture's members are destroyed, so dialogs a test left open are
  // closed while m_data and the race they edit still exist.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // Returns null when no dialog for the race is found, which the tests assert on. The handle is
  // also kept in m_window for the other helpers, so after a dialog has been closed they need a new
  // Open before they work again.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_race, nullptr, false, 1);
    m_window = QRNDialog::FindFormDialog(m_race);
    return m_window;
  }
  // The form the open dialog edits, not m_race. Ask for it again after reopening, since it belongs
  // to the window in m_window.
  QRNRace* Copy() const { return dynamic_cast<QRNRace*>(QRNDialog::GetLocalCopyForm(m_window)); }
  HWND Tabs() const { return GetDlgItem(m_window, Editor::kTabs); }
  int TabCount() const { return int(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0)); }
  // The page number is matched against each tab's item data, not its position, because positions
  // shift when a tab is removed. TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is sent
  // by hand; without it the dialog would not learn of the switch. A missing page is recorded as a
  // failure, but the test goes on.
  void ShowPage(int page) {
    const int count = TabCount();
    for (int tab = 0; tab < count; ++tab) {
      if (int(intptr_t(TabControlGetItemData(Tabs(), tab))) != page) continue;
      SendMessageA(Tabs(), TCM_SETCURSEL, WPARAM(tab), 0);
      NMHDR header = {Tabs(), UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
      SendMessageA(m_window, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
      return;
    }
    ADD_FAILURE() << "no tab for page " << page;
  }
  // CheckDlgButton changes the box without sending BN_CLICKED, so the command follows by hand.
  // Tests that want the state changed without the dialog's click handler running call
  // CheckDlgButton directly instead.
  void Click(int id, bool checked) {
    CheckDlgButton(m_window, id, checked ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(m_window, id)));
  }
  // Text beyond 259 characters is cut by the buffer, and a control without text gives an empty
  // string.
  std::string Text(int id) const {
    char text[260] = "";
    GetDlgItemTextA(m_window, id, text, sizeof text);
    return text;
  }

  // Declared before m_data, so it is built first and destroyed last, and covers the whole life of
  // the data handler.
  ReportCapture m_capture;
  DataFolderScope m_data;
  QRNRace* m_race = nullptr;
  HWND m_window = nullptr;
};

}  // namespace

TEST(RaceDialogPages, PageIndicesFollowTheirTemplates) {
  // The place in this array is the expected page index: 265 stands first and gives 0, 3229 stands
  // ninth and gives 8. A template outside the list, such as 157, gives -1. The function is static,
  // so neither a race nor a dialog is needed.
  const int templates[] = {265, 264, 3254, 266, 3393, 3383, 5499, 5507, 3229, 5529, 5532};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(QRNRaceEditor::GetRacePageIndex(templates[i]), i);
  EXPECT_EQ(QRNRaceEditor::GetRacePageIndex(157), -1);
}

TEST_F(RaceDialogTest, AFaceGenRaceHasElevenTabsAndItsBoxDropsTheFaceDataTabAtOnce) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(TabCount(), 8);
  QRNDialog::CloseAllFormDialogs();
  // The flag goes on m_race between the two dialogs, because an open dialog works on the copy it
  // already has. It is combined with the race's other flags and raises the tab count from 8 to 11.
  m_race->SetRaceFlags(m_race->GetRaceFlags() | QRNRace::kFlagFaceGenHead);
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(TabCount(), 11);
  ShowPage(0);
  EXPECT_TRUE(IsDlgButtonChecked(m_window, Editor::kFaceGenHeadBox));
  Click(Editor::kFaceGenHeadBox, false);
  // The face data tab goes at once, the tint and preset tabs on the next fill.
  EXPECT_EQ(TabCount(), 10);
  EXPECT_EQ(Copy()->GetRaceFlags() & QRNRace::kFlagFaceGenHead, 0u);
  // Looks through the item data of the ten tabs that are left: the count alone would not show
  // which one went.
  for (int tab = 0; tab < TabCount(); ++tab) EXPECT_NE(int(intptr_t(TabControlGetItemData(Tabs(), tab))), 8);
  Click(Editor::kFaceGenHeadBox, true);
  EXPECT_EQ(TabCount(), 11);
  // The tab comes back in its old place and not at the end: with ten tabs present, an appended one
  // would have stood at position 10.
  EXPECT_EQ(int(intptr_t(TabControlGetItemData(Tabs(), 8))), 8);
}

TEST_F(RaceDialogTest, SwitchingSexStoresTheShownHeightFirst) {
  // The two sexes get different heights, so that a mix-up of their values shows.
  m_race->SetHeight(0, 1.0f);
  m_race->SetHeight(1, 0.9f);
  ASSERT_NE(Open(), nullptr);
  ShowPage(1);
  EXPECT_EQ(Text(5382), "Male Data");
  // The edit gets new text but no focus loss is sent, so the sex switch itself has to read 1.25
  // into the male height before it overwrites the edit with the female 0.9.
  SetDlgItemTextA(m_window, Editor::kHeightEdit, "1.25");
  Click(Editor::kFemaleRadio, true);
  EXPECT_EQ(Editor::GetShownSex(), 1u);
  EXPECT_EQ(Text(5382), "Female Data");
  EXPECT_FLOAT_EQ(Copy()->GetHeight(0), 1.25f);
  EXPECT_EQ(Text(Editor::kHeightEdit), "0.90");
  Click(Editor::kMaleRadio, true);
  // Going back loads the male height from the copy again, so 1.25 here shows that the value was
  // stored and did not merely stay in the edit. It also leaves the shared shown sex on male.
  EXPECT_EQ(Text(Editor::kHeightEdit), "1.25");
  // OK keeps the edit in the stored race.
  SendMessageA(m_window, WM_COMMAND, IDOK, 0);
  EXPECT_FLOAT_EQ(m_race->GetHeight(0), 1.25f);
}

TEST_F(RaceDialogTest, TheImmobileBoxClearsTheMovementFlagsOnReadBack) {
  // Replaces all flags: three movement bits that the immobile box should clear, and 0x80000000,
  // which it should leave alone. 0x200, the immobile bit itself, starts out clear.
  m_race->SetRaceFlags(0x40 | 0x80 | 0x100 | 0x80000000u);
  ASSERT_NE(Open(), nullptr);
  ShowPage(0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_window, 1217)));
  // No click is sent, so the dialog has nothing to react to yet. The box's effect has to come from
  // the read-back when the page is left.
  CheckDlgButton(m_window, Editor::kImmobileBox, BST_CHECKED);
  // The swim, fly and walk boxes stay checked on screen.
  EXPECT_TRUE(IsDlgButtonChecked(m_window, 1217));
  // Leaving page 0 is what reads its boxes into the copy. The boxes for the three movement bits
  // are still checked at that moment, so the immobile box must win over them.
  ShowPage(3);
  const uint32_t flags = Copy()->GetRaceFlags();
  EXPECT_EQ(flags & (0x40 | 0x80 | 0x100), 0u);
  EXPECT_NE(flags & 0x200, 0u);
  EXPECT_NE(flags & 0x80000000u, 0u);  // avoiding roads is kept
  // Filling the page again from the copy shows the other half of the rule: with 0x200 set, the
  // boxes 1217 and 1223 are disabled, though 1217 was enabled on the first fill.
  ShowPage(0);
  EXPECT_TRUE(IsDlgButtonChecked(m_window, Editor::kImmobileBox));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, 1217)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, 1223)));
}

TEST_F(RaceDialogTest, ABoostOfNoSkillIsZeroAndTheSumFollowsTheBoosts) {
  // Each pair is a skill and its boost. The sum counts the boosts alone: 5 + 7 = 12, with the
  // skills 10 and 11 left out of it.
  m_race->GetRaceData().m_skillBoosts[0] = {10, 5};
  m_race->GetRaceData().m_skillBoosts[1] = {11, 7};
  ASSERT_NE(Open(), nullptr);
  ShowPage(0);
  EXPECT_EQ(Text(Editor::kBoostSum), "12");
  HWND combo = GetDlgItem(m_window, Editor::kFirstSkillCombo);
  // The first entry stands for no skill and carries 0xFF as its data, the same value the copy
  // holds in m_skill after the read-back.
  EXPECT_EQ(uintptr_t(ComboBoxGetItemData(combo, 0)), 0xFFu);
  // Setting the selection from code sends no CBN_SELCHANGE, so the command is sent by hand. The
  // handler then sets the first boost to 0 and disables its edit, which brings the sum from 12 to
  // 0 + 7 = 7.
  ComboBoxSetCurSel(combo, 0);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(Editor::kFirstSkillCombo, CBN_SELCHANGE), LPARAM(combo));
  EXPECT_EQ(Text(Editor::kFirstBoostEdit), "0");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, Editor::kFirstBoostEdit)));
  EXPECT_EQ(Text(Editor::kBoostSum), "7");
  ShowPage(3);
  EXPECT_EQ(Copy()->GetRaceData().m_skillBoosts[0].m_skill, 0xFF);
  EXPECT_EQ(Copy()->GetRaceData().m_skillBoosts[0].m_boost, 0);
  EXPECT_EQ(Copy()->GetRaceData().m_skillBoosts[1].m_boost, 7);
}

TEST_F(RaceDialogTest, BipedRowsAreNumberedFromThirtyAndRenamedByLabelEdits) {
  // Row labels are the slot index plus 30, so slot 1 reads "31 - Hair". The list shows a row for
  // each of the 32 slots, named or not.
  m_race->SetBipedObjectName(1, "Hair");
  ASSERT_NE(Open(), nullptr);
  ShowPage(1);
  HWND list = GetDlgItem(m_window, Editor::kBipedNameList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 32);
  char text[64] = "";
  LVITEMA item = {};
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "31 - Hair");
  NMLVDISPINFOA edit = {};
  edit.hdr = {list, UINT_PTR(Editor::kBipedNameList), UINT(LVN_ENDLABELEDITA)};
  edit.item.iItem = 2;
  // A writable array, because pszText is a plain char pointer that a string literal may not
  // initialise. The message is sent synchronously, so the local buffer lives long enough.
  char name[] = "Helmet";
  edit.item.pszText = name;
  SendMessageA(m_window, WM_NOTIFY, Editor::kBipedNameList, reinterpret_cast<LPARAM>(&edit));
  EXPECT_STREQ(Copy()->GetBipedObjectName(2), "Helmet");
  // The shield and body combos offer the slots named when the page was filled, after "NONE".
  HWND shield = GetDlgItem(m_window, Editor::kShieldBipedCombo);
  // "NONE" and slot 1 make two entries. Slot 2 got its name after the page was filled, so "Helmet"
  // does not count. The null item data of entry 0 marks the choice of no slot.
  EXPECT_EQ(SendMessageA(shield, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ComboBoxGetItemData(shield, 0), nullptr);
}

TEST_F(RaceDialogTest, ADoubleClickTogglesAnEquipType) {
  ASSERT_NE(Open(), nullptr);
  ShowPage(6);
  HWND list = GetDlgItem(m_window, Editor::kEquipTypeList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 12);
  NMITEMACTIVATE click = {};
  click.hdr = {list, UINT_PTR(Editor::kEquipTypeList), UINT(NM_DBLCLK)};
  // The row number is the equip type. Types start out allowed, so the first double click forbids 7
  // and leaves its neighbour 6 alone, and the second allows 7 again.
  click.iItem = 7;
  SendMessageA(m_window, WM_NOTIFY, Editor::kEquipTypeList, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(Copy()->IsEquipTypeAllowed(7));
  EXPECT_TRUE(Copy()->IsEquipTypeAllowed(6));
  SendMessageA(m_window, WM_NOTIFY, Editor::kEquipTypeList, reinterpret_cast<LPARAM>(&click));
  EXPECT_TRUE(Copy()->IsEquipTypeAllowed(7));
}

TEST_F(RaceDialogTest, TintMasksInsertedInTurnTakeConsecutiveIndices) {
  // Page 9 has a tab only on a race with this flag, and the flag must be there before the dialog
  // opens.
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  // The counter holds the last index given out, not the next free one. Each insert raises it and
  // takes the new value: from 4 the masks get 5 and 6, and the counter ends at 6.
  m_race->SetTintIndexCounter(4);
  ASSERT_NE(Open(), nullptr);
  ShowPage(9);
  HWND list = GetDlgItem(m_window, Editor::kTintMaskList);
  NMLVKEYDOWN key = {};
  key.hdr = {list, UINT_PTR(Editor::kTintMaskList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_INSERT;
  SendMessageA(m_window, WM_NOTIFY, Editor::kTintMaskList, reinterpret_cast<LPARAM>(&key));
  SendMessageA(m_window, WM_NOTIFY, Editor::kTintMaskList, reinterpret_cast<LPARAM>(&key));
  const RaceHeadData* head = Copy()->GetHeadData(0);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->GetTintMaskCount(), 2u);
  EXPECT_EQ(head->GetTintMask(0)->GetIndex(), 5);
  EXPECT_EQ(head->GetTintMask(1)->GetIndex(), 6);
  EXPECT_EQ(Copy()->GetTintIndexCounter(), 6);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(RaceDialogTest, TheFirstSizeIsTheLeast) {
  ASSERT_NE(Open(), nullptr);
  RECT rect = {};
  GetWindowRect(m_window, &rect);
  // Zeroed, so the least size found afterwards comes from the dialog's handler. ptMinTrackSize
  // measures the whole window with its frame, hence the comparison with the window rectangle and
  // not the client area.
  MINMAXINFO info = {};
  SendMessageA(m_window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, rect.right - rect.left);
  EXPECT_EQ(info.ptMinTrackSize.y, rect.bottom - rect.top);
}

TEST_F(RaceDialogTest, CtrlCAndCtrlVCopyATintMasksPresetsIntoAnother) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  // Masks and presets draw on one index sequence: mask 1 with presets 2 and 3, then mask 4, so the
  // counter is set to 4. The pasted presets must therefore become 5 and 6, since keeping 2 and 3
  // would repeat indices already in use. The presets' colours, the race itself and none, play no
  // part in the checks.
  RaceTintMask* source = m_race->AddTintMask(0, std::make_unique<RaceTintMask>(1));
  source->AddPreset(m_race, 0.25f, 2);
  source->AddPreset(nullptr, 0.5f, 3);
  m_race->AddTintMask(0, std::make_unique<RaceTintMask>(4));
  m_race->SetTintIndexCounter(4);
  ASSERT_NE(Open(), nullptr);
  ShowPage(9);
  HWND masks = GetDlgItem(m_window, Editor::kTintMaskList);
  HWND presets = GetDlgItem(m_window, Editor::kTintPresetList);
  ListViewClickItem(masks, 0);
  ASSERT_EQ(SendMessageA(presets, LVM_GETITEMCOUNT, 0, 0), 2);
  BYTE keys[256] = {};
  // The high bit marks a key as held down in the keyboard state. The key notification carries only
  // the letter, so Ctrl has to come from this state.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  NMLVKEYDOWN key = {};
  key.hdr = {presets, UINT_PTR(Editor::kTintPresetList), UINT(LVN_KEYDOWN)};
  key.wVKey = 'C';
  SendMessageA(m_window, WM_NOTIFY, Editor::kTintPresetList, reinterpret_cast<LPARAM>(&key));
  ListViewClickItem(masks, 1);
  // The target starts with no presets, so the two found later can come from nothing but the paste.
  EXPECT_EQ(SendMessageA(presets, LVM_GETITEMCOUNT, 0, 0), 0);
  key.wVKey = 'V';
  SendMessageA(m_window, WM_NOTIFY, Editor::kTintPresetList, reinterpret_cast<LPARAM>(&key));
  // The keyboard state outlives this test, so Ctrl is released again; otherwise later key messages
  // would still look like Ctrl combinations.
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  const RaceTintMask* target = Copy()->GetHeadData(0)->GetTintMask(1);
  ASSERT_EQ(target->GetPresetCount(), 2u);
  EXPECT_FLOAT_EQ(target->GetPresetDefaults()[1], 0.5f);
  EXPECT_EQ(target->GetPresetIndices(), (std::vector<uint16_t>{5, 6}));
  EXPECT_EQ(SendMessageA(presets, LVM_GETITEMCOUNT, 0, 0), 2);
  // A data clear empties the clipboard: a later paste changes nothing.
  ClearRaceDialogClipboards();
  EXPECT_FALSE(RaceDialogState::Get().m_tintClipboard.m_holdsData);
}

TEST_F(RaceDialogTest, ARaceAloneBuildsAFaceGenHeadOfATemporaryNPC) {
  NiPointer<NiNode> holder;
  // Without the FaceGen flag the build refuses and returns false. The same call succeeds once the
  // flag is set and puts the head's node into holder. No dialog is open: this runs on the race
  // itself.
  EXPECT_FALSE(m_race->BuildFaceGenHead(holder, nullptr, false, false));
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  ASSERT_TRUE(m_race->BuildFaceGenHead(holder, nullptr, false, false));
  ASSERT_NE(holder, nullptr);
  EXPECT_STREQ(holder->GetName().c_str(), "QXFaceGenNiNodeSkinned");
}

TEST_F(RaceDialogTest, TintPresetsMoveTakeTheirValueAndDeletingTheDefaultLeavesNone) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  RaceTintMask* mask = m_race->AddTintMask(0, std::make_unique<RaceTintMask>(1));
  QRNForm* red = m_data->CreateFormByType(kFormTypeCLFM);
  QRNForm* blue = m_data->CreateFormByType(kFormTypeCLFM);
  red->SetEditorID("Red");
  blue->SetEditorID("Blue");
  m_data->AddForm(red);
  m_data->AddForm(blue);
  // A preset is spread over three parallel arrays: colour, default value and index. The two
  // presets differ in all three, so a move that forgot one array would show.
  mask->AddPreset(red, 0.25f, 2);
  mask->AddPreset(blue, 0.5f, 3);
  // The default is the preset that is moved and later deleted, so both steps have to cope with it.
  mask->GetDefaultColor() = RaceFormSlot::Of(blue);
  ASSERT_NE(Open(), nullptr);
  ShowPage(9);
  HWND masks = GetDlgItem(m_window, Editor::kTintMaskList);
  HWND presets = GetDlgItem(m_window, Editor::kTintPresetList);
  ListViewClickItem(masks, 0);
  HWND defaults = GetDlgItem(m_window, Editor::kTintDefaultColorCombo);
  // Two preset colours and one more entry make three.
  EXPECT_EQ(SendMessageA(defaults, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ComboBoxGetSelectedData(defaults), blue);
  // The second preset moves up in all three arrays.
  ListViewClickItem(presets, 1);
  EXPECT_EQ(Text(Editor::kTintValueEdit), "0.50");
  HWND bar = GetDlgItem(m_window, Editor::kTintValueTrackbar);
  EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 50);
  // The button moves the selected second row up. The index travels with its preset, so the indices
  // read 3, 2 and are not renumbered. The selection follows the preset as well, because the value
  // changes further down land on position 0.
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(4010, BN_CLICKED), 0);
  const RaceTintMask* copy = Copy()->GetHeadData(0)->GetTintMask(0);
  EXPECT_EQ(copy->GetPresetColors()[0].m_form, blue);
  EXPECT_FLOAT_EQ(copy->GetPresetDefaults()[0], 0.5f);
  EXPECT_EQ(copy->GetPresetIndices(), (std::vector<uint16_t>{3, 2}));
  // The trackbar stores position x 0.01; the edit's value is kept within 0 to 1.
  SendMessageA(bar, TBM_SETPOS, TRUE, 70);
  SendMessageA(m_window, WM_HSCROLL, 0, LPARAM(bar));
  EXPECT_FLOAT_EQ(copy->GetPresetDefaults()[0], 0.7f);
  SetDlgItemTextA(m_window, Editor::kTintValueEdit, "3");
  // This button stores the edit's value: 3 lies above the range and is cut to 1.0. The click on
  // 1149 that follows brings the same preset to 0.0.
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(1150, BN_CLICKED), 0);
  EXPECT_FLOAT_EQ(copy->GetPresetDefaults()[0], 1.0f);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(1149, BN_CLICKED), 0);
  EXPECT_FLOAT_EQ(copy->GetPresetDefaults()[0], 0.0f);
  // Deleting the default colour's preset leaves the mask without a default.
  NMLVKEYDOWN key = {};
  key.hdr = {presets, UINT_PTR(Editor::kTintPresetList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  // Delete acts on the selected row, which is now the first one, blue. Red moves into its place,
  // and the default is cleared instead of passing to red.
  SendMessageA(m_window, WM_NOTIFY, Editor::kTintPresetList, reinterpret_cast<LPARAM>(&key));
  ASSERT_EQ(copy->GetPresetCount(), 1u);
  EXPECT_EQ(copy->GetPresetColors()[0].m_form, red);
  EXPECT_FALSE(copy->GetDefaultColor().IsSet());
  // Delete on the mask list destroys the mask.
  key.hdr = {masks, UINT_PTR(Editor::kTintMaskList), UINT(LVN_KEYDOWN)};
  // The key structure still holds VK_DELETE, and the mask list still has its first row selected.
  // This destroys the mask that copy points to, so the count is read through a new Copy call and
  // copy must not be used from here on.
  SendMessageA(m_window, WM_NOTIFY, Editor::kTintMaskList, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(Copy()->GetHeadData(0)->GetTintMaskCount(), 0u);
}

TEST_F(RaceDialogTest, EquipSlotsWithoutParentsAreToggledAndADeletedPresetStopsBeingOne) {
  auto* hand = dynamic_cast<VLTEquipSlot*>(m_data->CreateFormByType(kFormTypeEQUP));
  auto* child = dynamic_cast<VLTEquipSlot*>(m_data->CreateFormByType(kFormTypeEQUP));
  ASSERT_NE(hand, nullptr);
  hand->SetEditorID("HandSlot");
  child->SetEditorID("ChildSlot");
  // One slot with a parent and one without: the list offers just the second kind, so of the two
  // slots a single row is left.
  child->AddParent(hand);
  m_data->AddForm(hand);
  m_data->AddForm(child);
  auto* npc = dynamic_cast<QRNNPC*>(m_data->CreateFormByType(kFormTypeNPC_));
  ASSERT_NE(npc, nullptr);
  npc->SetEditorID("PresetFace");
  // The bit 0x4 in the actor base flags marks the NPC as a preset. It is set here so that the
  // deletion below has something to clear.
  npc->SetFlag(0x4, true);
  m_data->AddForm(npc);
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  m_race->AddRacePreset(0, npc);
  ASSERT_NE(Open(), nullptr);
  ShowPage(6);
  HWND slots = GetDlgItem(m_window, Editor::kEquipSlotList);
  ASSERT_EQ(SendMessageA(slots, LVM_GETITEMCOUNT, 0, 0), 1);  // the slot with a parent is not offered
  NMITEMACTIVATE click = {};
  click.hdr = {slots, UINT_PTR(Editor::kEquipSlotList), UINT(NM_DBLCLK)};
  click.iItem = 0;
  SendMessageA(m_window, WM_NOTIFY, Editor::kEquipSlotList, reinterpret_cast<LPARAM>(&click));
  ASSERT_EQ(Copy()->GetEquipSlots().size(), 1u);
  EXPECT_EQ(Copy()->GetEquipSlots()[0].m_form, hand);
  // The same double click again takes the slot out, so the list works as a toggle and does not add
  // the slot twice.
  SendMessageA(m_window, WM_NOTIFY, Editor::kEquipSlotList, reinterpret_cast<LPARAM>(&click));
  EXPECT_TRUE(Copy()->GetEquipSlots().empty());
  ShowPage(10);
  HWND presets = GetDlgItem(m_window, Editor::kPresetList);
  ASSERT_EQ(SendMessageA(presets, LVM_GETITEMCOUNT, 0, 0), 1);
  ListViewClickItem(presets, 0);
  NMLVKEYDOWN key = {};
  key.hdr = {presets, UINT_PTR(Editor::kPresetList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  SendMessageA(m_window, WM_NOTIFY, Editor::kPresetList, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(SendMessageA(presets, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_TRUE(Copy()->GetHeadData(0)->GetPresetNPCs().empty());
  // Taking the preset out of the list reaches beyond the race's copy: the NPC itself loses the
  // flag and is marked as altered at once, before OK is pressed.
  EXPECT_EQ(npc->GetActorBaseFlags() & 0x4, 0u);
  EXPECT_TRUE(npc->IsAltered());
}

TEST_F(RaceDialogTest, MovementOverridesKeepTheirEditedSpeedsAndBaseTypesTakeTheCombosChoice) {
  auto* walk = dynamic_cast<VLTMovementType*>(m_data->CreateFormByType(kFormTypeMOVT));
  auto* swim = dynamic_cast<VLTMovementType*>(m_data->CreateFormByType(kFormTypeMOVT));
  ASSERT_NE(walk, nullptr);
  walk->SetEditorID("WalkType");
  swim->SetEditorID("SwimType");
  m_data->AddForm(walk);
  m_data->AddForm(swim);
  MovementTypeSpeeds speeds;
  speeds.SetDefaults();
  // Both overrides start from the same default speeds, so the 123 typed later can be traced to the
  // row it was typed for.
  m_race->SetMovementOverride(walk, &speeds);
  m_race->SetMovementOverride(swim, &speeds);
  ASSERT_NE(Open(), nullptr);
  ShowPage(4);
  HWND overrides = GetDlgItem(m_window, Editor::kMovementOverrideList);
  ASSERT_EQ(SendMessageA(overrides, LVM_GETITEMCOUNT, 0, 0), 2);
  ListViewClickItem(overrides, 0);
  EXPECT_EQ(Text(Editor::kFirstSpeedEdit), "100.00");
  SetDlgItemTextA(m_window, Editor::kFirstSpeedEdit, "123");
  ListViewClickItem(overrides, 1);  // leaving the row stores its edits
  MovementTypeSpeeds stored;
  ASSERT_TRUE(Copy()->FindMovementOverride(walk, &stored));
  EXPECT_FLOAT_EQ(stored.m_values[0], 123.0f);
  NMLVKEYDOWN key = {};
  key.hdr = {overrides, UINT_PTR(Editor::kMovementOverrideList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  // The second row, swim, is still selected from the step before, so it is the one that goes. Walk
  // and its edited speed remain.
  SendMessageA(m_window, WM_NOTIFY, Editor::kMovementOverrideList, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(Copy()->GetMovementOverrideCount(), 1u);
  // A null result pointer is accepted when the question is just whether an override exists.
  EXPECT_FALSE(Copy()->FindMovementOverride(swim, nullptr));
  // The swim row takes the combo's movement type.
  HWND bases = GetDlgItem(m_window, Editor::kBaseMovementList);
  ASSERT_EQ(SendMessageA(bases, LVM_GETITEMCOUNT, 0, 0), 6);
  ListViewClickItem(bases, 2);
  HWND combo = GetDlgItem(m_window, Editor::kBaseMovementCombo);
  // Selecting by data raises no notification, so CBN_SELCHANGE follows by hand. The handler then
  // writes to the base type whose row is selected, row 2, and renews the name in that row's second
  // column.
  ComboBoxSelectByData(combo, swim);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(Editor::kBaseMovementCombo, CBN_SELCHANGE), LPARAM(combo));
  EXPECT_EQ(Copy()->GetBaseMovementType(2).m_form, swim);
  char text[64] = "";
  LVITEMA item = {};
  item.iSubItem = 1;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(bases, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "SwimType");
}

TEST_F(RaceDialogTest, TheFaceDataPageReplacesBasePartsTogglesMorphPresetsAndDropsHairColours) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  auto* eyes = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  auto* scar = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  ASSERT_NE(eyes, nullptr);
  eyes->SetEditorID("SampleEyes");
  // The part type decides the list: eyes belong to the five base rows, where they take row 1, and
  // a scar goes to the extra list. Row 0 has no part and shows "(none)".
  eyes->SetPartType(VLTHeadPart::kEyes);
  scar->SetEditorID("SampleScar");
  scar->SetPartType(VLTHeadPart::kScar);
  m_data->AddForm(eyes);
  m_data->AddForm(scar);
  m_race->AddHeadPart(0, eyes);
  m_race->AddHeadPart(0, scar);
  QRNForm* brown = m_data->CreateFormByType(kFormTypeCLFM);
  brown->SetEditorID("Brown");
  m_data->AddForm(brown);
  m_race->AddHairColor(0, brown);
  m_race->SetDefaultHairColor(0, brown);
  ASSERT_NE(Open(), nullptr);
  ShowPage(8);
  HWND bases = GetDlgItem(m_window, Editor::kBaseHeadPartList);
  ASSERT_EQ(SendMessageA(bases, LVM_GETITEMCOUNT, 0, 0), 5);
  char text[64] = "";
  LVITEMA item = {};
  item.iSubItem = 1;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(bases, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "SampleEyes");
  SendMessageA(bases, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "(none)");
  // The empty entry of the part combo removes the eyes.
  ListViewClickItem(bases, 1);
  HWND parts = GetDlgItem(m_window, Editor::kHeadPartCombo);
  ComboBoxSetCurSel(parts, 0);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(Editor::kHeadPartCombo, CBN_SELCHANGE), LPARAM(parts));
  EXPECT_FALSE(Copy()->HasHeadPart(0, eyes));
  // The scar is still the one extra part: removing a base part leaves the extra list as it was.
  EXPECT_EQ(SendMessageA(GetDlgItem(m_window, Editor::kExtraHeadPartList), LVM_GETITEMCOUNT, 0, 0), 1);
  // A double click on "NoseType0" clears its preset bit, a second sets it again.
  HWND morphs = GetDlgItem(m_window, Editor::kMorphPresetList);
  // The same item structure is used again, so the column goes back to 0, where this list keeps its
  // names.
  item.iSubItem = 0;
  SendMessageA(morphs, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "NoseType0");
  NMITEMACTIVATE click = {};
  click.hdr = {morphs, UINT_PTR(Editor::kMorphPresetList), UINT(NM_DBLCLK)};
  click.iItem = 0;
  SendMessageA(m_window, WM_NOTIFY, Editor::kMorphPresetList, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(Copy()->GetHeadData(0)->IsMorphPresetAvailable(0, 0));
  SendMessageA(m_window, WM_NOTIFY, Editor::kMorphPresetList, reinterpret_cast<LPARAM>(&click));
  EXPECT_TRUE(Copy()->GetHeadData(0)->IsMorphPresetAvailable(0, 0));
  // Deleting the default hair colour clears the default.
  HWND colors = GetDlgItem(m_window, Editor::kHairColorList);
  ASSERT_EQ(SendMessageA(colors, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(m_window, Editor::kDefaultHairColorCombo)), brown);
  ListViewClickItem(colors, 0);
  NMLVKEYDOWN key = {};
  key.hdr = {colors, UINT_PTR(Editor::kHairColorList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  // The only colour is also the default. The deletion has to clear both places, or the default
  // would name a colour that is no longer in the list.
  SendMessageA(m_window, WM_NOTIFY, Editor::kHairColorList, reinterpret_cast<LPARAM>(&key));
  EXPECT_TRUE(Copy()->GetHeadData(0)->GetHairColors().empty());
  EXPECT_FALSE(Copy()->GetHeadData(0)->GetDefaultHairColor().IsSet());
}

TEST_F(RaceDialogTest, DeletingTheDefaultFaceTextureSetClearsTheDefault) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  QRNForm* freckles = m_data->CreateFormByType(kFormTypeTXST);
  ASSERT_NE(freckles, nullptr);
  freckles->SetEditorID("Freckles");
  m_data->AddForm(freckles);
  m_race->AddFaceTextureSet(0, freckles);
  // The set is listed and also made the default, so the deletion must clear two places, as with
  // the hair colours on the face data page.
  m_race->SetDefaultFaceTextureSet(0, freckles);
  ASSERT_NE(Open(), nullptr);
  ShowPage(9);
  HWND sets = GetDlgItem(m_window, Editor::kFaceTextureSetList);
  ASSERT_EQ(SendMessageA(sets, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(m_window, Editor::kDefaultFaceTextureSetCombo)), freckles);
  ListViewClickItem(sets, 0);
  NMLVKEYDOWN key = {};
  key.hdr = {sets, UINT_PTR(Editor::kFaceTextureSetList), UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  SendMessageA(m_window, WM_NOTIFY, Editor::kFaceTextureSetList, reinterpret_cast<LPARAM>(&key));
  EXPECT_TRUE(Copy()->GetHeadData(0)->GetFaceTextureSets().empty());
  EXPECT_FALSE(Copy()->GetHeadData(0)->GetDefaultFaceTextureSet().IsSet());
}

namespace {

// Runs the picker that the next step opens: its rows are kept, the first one chosen.
struct PickFirstRow {
  // Holds the rows of the last picker that ran. If a step opens no picker, the earlier rows stay,
  // so such steps check Opened instead.
  std::vector<std::string> m_rows;
  // The script keeps a pointer to this object, so the PickFirstRow must outlive it. It has to
  // exist before the message that opens the picker is sent, because that call does not return
  // until the modal dialog is closed. The tests put each script in a block of its own, so that it
  // covers one step.
  ModalDialogScript Script() {
    return ModalDialogScript({[this](HWND dialog) {
      HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
      m_rows.clear();
      char text[128];
      for (int row = 0; row < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
        LVITEMA item = {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        m_rows.emplace_back(text);
      }
      // The row is selected before OK is sent, since the picker returns what is selected at that
      // moment. The OK command also ends the modal dialog and lets the waiting step go on.
      ListViewSelectItem(list, 0, false);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
  }
};

}  // namespace

TEST_F(RaceDialogTest, InsertAndTheListMenuAddWhatEachListTakesForTheShownSex) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  auto* scar = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  auto* femaleScar = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  ASSERT_NE(scar, nullptr);
  scar->SetEditorID("ExtraScar");
  scar->SetPartType(VLTHeadPart::kScar);
  femaleScar->SetEditorID("FemaleScar");
  femaleScar->SetPartType(VLTHeadPart::kScar);
  // This part differs from the other scar just by the female flag, so its absence from the picker
  // shows that the shown sex, male, filters the parts.
  femaleScar->SetPartFlags(VLTHeadPart::kFlagFemale);
  QRNForm* auburn = m_data->CreateFormByType(kFormTypeCLFM);
  auburn->SetEditorID("Auburn");
  QRNForm* freckles = m_data->CreateFormByType(kFormTypeTXST);
  freckles->SetEditorID("Freckles");
  auto* male = dynamic_cast<QRNNPC*>(m_data->CreateFormByType(kFormTypeNPC_));
  auto* female = dynamic_cast<QRNNPC*>(m_data->CreateFormByType(kFormTypeNPC_));
  male->SetEditorID("MalePreset");
  female->SetEditorID("FemalePreset");
  female->SetFlag(QRNActorBaseData::kFemale, true);
  // The list type is spelled out because the pointers have different classes, and a plain braced
  // list of them would not compile here.
  for (QRNForm* form : std::initializer_list<QRNForm*>{scar, femaleScar, auburn, freckles, male, female}) {
    form->SetFormID(m_data->GetNextID(), false);
    m_data->AddForm(form);
  }
  // From 7 on, the new mask takes 8 and its first preset 9, which is the index checked further
  // down.
  m_race->SetTintIndexCounter(7);
  ASSERT_NE(Open(), nullptr);
  // Stands for a key press in the given list. The list's control is looked up at each call, so the
  // same helper works after a change of page.
  auto key = [&](int list, WORD vk) {
    NMLVKEYDOWN down = {};
    down.hdr = {GetDlgItem(m_window, list), UINT_PTR(list), UINT(LVN_KEYDOWN)};
    down.wVKey = vk;
    SendMessageA(m_window, WM_NOTIFY, WPARAM(list), reinterpret_cast<LPARAM>(&down));
  };
  PickFirstRow pick;
  ShowPage(8);
  {
    ModalDialogScript script = pick.Script();
    key(Editor::kExtraHeadPartList, VK_INSERT);
  }
  EXPECT_EQ(pick.m_rows, std::vector<std::string>{"ExtraScar"});  // the female part is not offered
  EXPECT_TRUE(Copy()->HasHeadPart(0, scar));
  EXPECT_EQ(SendMessageA(GetDlgItem(m_window, Editor::kExtraHeadPartList), LVM_GETITEMCOUNT, 0, 0), 1);
  {
    // The context menu's add acts as Insert on the list it was opened over.
    ASSERT_NE(AttachComponentPopupMenu(m_window, Editor::kListMenu), nullptr);
    // The menu command does not say which list it means, so the menu must be told its control
    // first. The command then adds to the hair colours, as Insert there would.
    SetComponentPopupMenuControl(m_window, Editor::kListMenu, Editor::kHairColorList);
    ModalDialogScript script = pick.Script();
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(kListMenuNewCommand, 0), 0);
  }
  ASSERT_EQ(Copy()->GetHeadData(0)->GetHairColors().size(), 1u);
  EXPECT_EQ(Copy()->GetHeadData(0)->GetHairColors()[0].m_form, auburn);
  // The default combo is refilled after the insert: the new colour and one more entry make two.
  EXPECT_EQ(SendMessageA(GetDlgItem(m_window, Editor::kDefaultHairColorCombo), CB_GETCOUNT, 0, 0), 2);
  {
    // A colour already listed is not offered again: the picker does not open.
    ModalDialogScript script = pick.Script();
    key(Editor::kHairColorList, VK_INSERT);
    EXPECT_EQ(script.Opened(), 0);
  }
  ShowPage(9);
  {
    ModalDialogScript script = pick.Script();
    key(Editor::kFaceTextureSetList, VK_INSERT);
  }
  ASSERT_EQ(Copy()->GetHeadData(0)->GetFaceTextureSets().size(), 1u);
  EXPECT_EQ(Copy()->GetHeadData(0)->GetFaceTextureSets()[0].m_form, freckles);
  // A preset needs a mask; the new one is selected and the preset continues its index sequence.
  {
    ModalDialogScript script = pick.Script();
    // No mask is there to take the preset, so the key does nothing and no picker opens.
    key(Editor::kTintPresetList, VK_INSERT);
    EXPECT_EQ(script.Opened(), 0);
  }
  key(Editor::kTintMaskList, VK_INSERT);
  {
    ModalDialogScript script = pick.Script();
    key(Editor::kTintPresetList, VK_INSERT);
  }
  const RaceTintMask* mask = Copy()->GetHeadData(0)->GetTintMask(0);
  ASSERT_EQ(mask->GetPresetCount(), 1u);
  EXPECT_EQ(mask->GetPresetColors()[0].m_form, auburn);
  // A new preset starts with the value 0.
  EXPECT_FLOAT_EQ(mask->GetPresetDefaults()[0], 0.0f);
  EXPECT_EQ(mask->GetPresetIndices(), (std::vector<uint16_t>{9}));
  EXPECT_EQ(SendMessageA(GetDlgItem(m_window, Editor::kTintPresetList), LVM_GETITEMCOUNT, 0, 0), 1);
  ShowPage(10);
  {
    ModalDialogScript script = pick.Script();
    key(Editor::kPresetList, VK_INSERT);
  }
  // The female NPC is not offered while male is shown.
  EXPECT_EQ(pick.m_rows, std::vector<std::string>{"MalePreset"});
  ASSERT_EQ(Copy()->GetHeadData(0)->GetPresetNPCs().size(), 1u);
  EXPECT_EQ(Copy()->GetHeadData(0)->GetPresetNPCs()[0].m_form, male);
  // Adding is the reverse of deleting a preset: the NPC itself gets the bit 0x4 and is marked as
  // altered, although the race has so far changed in the dialog's copy alone.
  EXPECT_NE(male->GetActorBaseFlags() & 0x4, 0u);
  EXPECT_TRUE(male->IsAltered());
}

TEST_F(RaceDialogTest, FormsDroppedFromTheObjectWindowJoinTheListOfTheirKind) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  auto* eyes = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  auto* blueEyes = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  auto* scar = dynamic_cast<VLTHeadPart*>(m_data->CreateFormByType(kFormTypeHDPT));
  ASSERT_NE(eyes, nullptr);
  eyes->SetEditorID("BrownEyes");
  eyes->SetPartType(VLTHeadPart::kEyes);
  blueEyes->SetEditorID("BlueEyes");
  blueEyes->SetPartType(VLTHeadPart::kEyes);
  scar->SetEditorID("Scar");
  scar->SetPartType(VLTHeadPart::kScar);
  for (QRNForm* form : std::initializer_list<QRNForm*>{eyes, blueEyes, scar}) {
    form->SetFormID(m_data->GetNextID(), false);
    m_data->AddForm(form);
  }
  // The race already has eyes, so the drop on the base list has to replace a part and not just add
  // one.
  m_race->AddHeadPart(0, eyes);
  ASSERT_NE(Open(), nullptr);
  ShowPage(8);
  HWND extras = GetDlgItem(m_window, Editor::kExtraHeadPartList);
  HWND bases = GetDlgItem(m_window, Editor::kBaseHeadPartList);
  // Whether a drop is accepted depends on the form's type and on the control together: the same
  // head part is welcome on the extra list and refused on the hair colours.
  EXPECT_TRUE(QRNDialog::AcceptsFormDrop(kFormTypeHDPT, extras));
  EXPECT_FALSE(QRNDialog::AcceptsFormDrop(kFormTypeNPC_, extras));
  EXPECT_FALSE(QRNDialog::AcceptsFormDrop(kFormTypeHDPT, GetDlgItem(m_window, Editor::kHairColorList)));
  // Fills the shared drag group, then sends the drop message with the middle of the list in screen
  // coordinates; the dialog finds the target list from that point. The group must be empty
  // afterwards, even when some of its forms were not taken, or they would show up in the next
  // drop.
  auto drop = [&](HWND list, std::vector<QRNForm*> forms) {
    SetDragGroup(std::move(forms));
    RECT rect = {};
    GetWindowRect(list, &rect);
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    SendMessageA(m_window, kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&point));
    EXPECT_TRUE(ObjectWindow::GetDragGroup().IsEmpty());
  };
  // Only the extra part joins the extra list; the base part replaces its type's part on the base list.
  drop(extras, {scar, blueEyes});
  EXPECT_TRUE(Copy()->HasHeadPart(0, scar));
  EXPECT_FALSE(Copy()->HasHeadPart(0, blueEyes));
  EXPECT_EQ(SendMessageA(extras, LVM_GETITEMCOUNT, 0, 0), 1);
  drop(bases, {blueEyes, scar});
  // Blue eyes replace the brown ones, because a base type holds one part. The scar in the same
  // group changes nothing here.
  EXPECT_EQ(Copy()->FindBaseHeadPart(0, VLTHeadPart::kEyes), blueEyes);
  EXPECT_FALSE(Copy()->HasHeadPart(0, eyes));
  // The female data stays as it was.
  EXPECT_EQ(Copy()->GetHeadData(1), nullptr);
}

TEST_F(RaceDialogTest, TheBloodPageStoresItsFormsAndTheCorpseSoundButtonsPickASound) {
  QRNForm* material = new QRNPlaceholderForm(kFormTypeMATT);
  QRNForm* impacts = new QRNPlaceholderForm(kFormTypeIPDS);
  QRNForm* sound = new QRNPlaceholderForm(kFormTypeSNDR);
  material->SetEditorID("BloodMaterial");
  impacts->SetEditorID("BloodImpacts");
  sound->SetEditorID("CorpseOpens");
  for (QRNForm* form : {material, impacts, sound}) {
    form->SetFormID(m_data->GetNextID(), false);
    m_data->AddForm(form);
  }
  ASSERT_NE(Open(), nullptr);
  ShowPage(2);
  // With no sound chosen the button shows its own label. Once one is picked, it shows the sound's
  // editor ID instead.
  EXPECT_EQ(Text(Editor::kCorpseOpenSoundButton), "Corpse Open Sound");
  for (auto [id, form] : {std::pair<int, QRNForm*>{Editor::kBloodMaterialCombo, material},
                          std::pair<int, QRNForm*>{Editor::kBloodImpactDataSetCombo, impacts}}) {
    HWND combo = GetDlgItem(m_window, id);
    // A negative result means the form is missing from the combo. No notification is sent, so the
    // two choices reach the copy when page 2 is left.
    ASSERT_GE(ComboBoxSelectByData(combo, form), 0) << id;
  }
  PickFirstRow pick;
  {
    ModalDialogScript script = pick.Script();
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(Editor::kCorpseOpenSoundButton, BN_CLICKED), 0);
  }
  EXPECT_EQ(Text(Editor::kCorpseOpenSoundButton), "CorpseOpens");
  ShowPage(3);
  EXPECT_EQ(Copy()->GetBloodMaterial().m_form, material);
  EXPECT_EQ(Copy()->GetBloodImpactDataSet().m_form, impacts);
  // The combo for this form was not touched, so it must read back as unset; the same goes for the
  // closing sound next to the opening one.
  EXPECT_FALSE(Copy()->GetDecapitationBloodArt().IsSet());
  EXPECT_EQ(Copy()->GetCorpseOpenSound().m_form, sound);
  EXPECT_FALSE(Copy()->GetCorpseCloseSound().IsSet());
  // OK carries the copy over into the stored race. From here on the window may be gone, so the
  // checks read m_race and not Copy.
  SendMessageA(m_window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(m_race->GetBloodMaterial().m_form, material);
  EXPECT_EQ(m_race->GetCorpseOpenSound().m_form, sound);
}

TEST_F(RaceDialogTest, TheHeadAndBodyBoxesShowTheirPreviewOneAtATime) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  ASSERT_NE(Open(), nullptr);
  // No reference exists before one of the two boxes is checked.
  EXPECT_EQ(Editor::GetPreviewReference(m_window), nullptr);
  Click(Editor::kHeadPreviewBox, true);
  QRNObjectREFR* reference = Editor::GetPreviewReference(m_window);
  ASSERT_NE(reference, nullptr);
  // The head stands under a fade node that names the reference, as a reference's 3D root must.
  auto* fade = NiDynamicCast<QXFadeNode>(reference->Get3D());
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->GetOwner(), reference);
  ASSERT_EQ(fade->GetChildCount(), 1u);
  EXPECT_STREQ(fade->GetAt(0)->GetName().c_str(), "QXFaceGenNiNodeSkinned");
  EXPECT_EQ(m_capture.Count("ref 3D is not a fade node"), 0);
  EXPECT_EQ(Text(Editor::kStatusText), "");
  // The preview's NPC is of the race and the shown sex.
  auto* npc = dynamic_cast<QRNNPC*>(reference->GetBaseObject());
  ASSERT_NE(npc, nullptr);
  // The NPC points to the dialog's copy and not to m_race, so the preview shows edits that are not
  // stored yet.
  EXPECT_EQ(npc->GetRace(), Copy());
  EXPECT_EQ(npc->GetActorBaseFlags() & QRNActorBaseData::kFemale, 0u);
  Click(Editor::kFemaleRadio, true);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);  // the posted refresh
  EXPECT_NE(npc->GetActorBaseFlags() & QRNActorBaseData::kFemale, 0u);
  // The body box clears the head box; the head leaves the preview.
  Click(Editor::kBodyPreviewBox, true);
  EXPECT_FALSE(IsDlgButtonChecked(m_window, Editor::kHeadPreviewBox));
  EXPECT_TRUE(reference->Get3D() == nullptr || reference->Get3D()->GetObjectByName(NiFixedString("QXFaceGenNiNodeSkinned")) == nullptr);
  Click(Editor::kBodyPreviewBox, false);
  // With both boxes clear the reference stays but has no 3D.
  EXPECT_EQ(reference->Get3D(), nullptr);
  SendMessageA(m_window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(QRNDialog::FindFormDialog(m_race), nullptr);
  // Cancel leaves the shown sex on female, and this state is shared by all race dialogs, so it is
  // set back to male for the tests that follow.
  RaceDialogState::Get().m_shownSex = RaceDialogState::Get().m_pendingSex = 0;
}

TEST_F(RaceDialogTest, CopyTintsAndPasteTintsCarryBothSexesMasksAndTextureSetsToAnotherRace) {
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  QRNForm* red = m_data->CreateFormByType(kFormTypeCLFM);
  QRNForm* freckles = m_data->CreateFormByType(kFormTypeTXST);
  red->SetEditorID("Red");
  freckles->SetEditorID("Freckles");
  m_data->AddForm(red);
  m_data->AddForm(freckles);
  // The copied indices 12, 13 and 3 are ahead of the other race's counter, which stands at 1.
  // After the paste the counter must be 13, the highest of them, so the next mask would take 14.
  RaceTintMask* cheeks = m_race->AddTintMask(1, std::make_unique<RaceTintMask>(12));
  cheeks->SetTexture("Cheeks.dds");
  cheeks->AddPreset(red, 0.5f, 13);
  m_race->AddFaceTextureSet(1, freckles);
  m_race->AddTintMask(0, std::make_unique<RaceTintMask>(3));
  auto* other = dynamic_cast<QRNRace*>(m_data->CreateFormByType(kFormTypeRACE));
  other->SetEditorID("OtherRace");
  other->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  // The other race gets a female mask of its own, so that replacing can be told from adding: one
  // mask must remain after the paste, not two.
  other->AddTintMask(1, std::make_unique<RaceTintMask>(1));
  other->SetTintIndexCounter(1);
  m_data->AddForm(other);
  ASSERT_NE(Open(), nullptr);
  ShowPage(9);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(1151, BN_CLICKED), 0);
  SendMessageA(m_window, WM_COMMAND, IDCANCEL, 0);
  // The clipboard outlives the dialog; pasting replaces the other race's masks of each sex.
  QRNDialog::OpenFormDialog(other, nullptr, false, 1);
  // From here on Copy, ShowPage and Tabs work on the other race's dialog, because they all go
  // through m_window.
  m_window = QRNDialog::FindFormDialog(other);
  ASSERT_NE(m_window, nullptr);
  ShowPage(9);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(1152, BN_CLICKED), 0);
  const QRNRace* copy = Copy();
  ASSERT_EQ(copy->GetHeadData(1)->GetTintMaskCount(), 1u);
  const RaceTintMask* pasted = copy->GetHeadData(1)->GetTintMask(0);
  EXPECT_EQ(pasted->GetTexture(), "Cheeks.dds");
  EXPECT_EQ(pasted->GetPresetColors()[0].m_form, red);
  ASSERT_EQ(copy->GetHeadData(1)->GetFaceTextureSets().size(), 1u);
  EXPECT_EQ(copy->GetHeadData(1)->GetFaceTextureSets()[0].m_form, freckles);
  // The male mask arrives too, although the dialog shows one sex at a time.
  EXPECT_EQ(copy->GetHeadData(0)->GetTintMaskCount(), 1u);
  // New masks never repeat a pasted index.
  EXPECT_EQ(copy->GetTintIndexCounter(), 13);
  // The original is unchanged, and a data clear empties the clipboard.
  EXPECT_EQ(m_race->GetHeadData(1)->GetTintMask(0), cheeks);
  ClearRaceDialogClipboards();
  EXPECT_EQ(RaceDialogState::Get().m_headDataClipboard[1], nullptr);
}

TEST_F(RaceDialogTest, AHeightEditRefreshesTheBodyPreviewOnlyWhenItChangedByAThousandthOrMore) {
  m_race->SetHeight(0, 1.0f);
  ASSERT_NE(Open(), nullptr);
  ShowPage(1);
  // Checked without a click, so no preview is built here; the height handler merely has to find
  // the box checked.
  CheckDlgButton(m_window, Editor::kBodyPreviewBox, BST_CHECKED);
  // Answers whether leaving the height edit posts a refresh. It first removes older refresh
  // messages, which would be mistaken for a new one, then sets the text, sends the focus loss and
  // looks for the message. Taking it out of the queue keeps it from being delivered and from
  // counting for the next call.
  auto refreshPosted = [&](const char* text) {
    MSG message;
    while (PeekMessageA(&message, m_window, Editor::kRefreshPreviewMessage, Editor::kRefreshPreviewMessage, PM_REMOVE)) {
    }
    SetDlgItemTextA(m_window, Editor::kHeightEdit, text);
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(Editor::kHeightEdit, EN_KILLFOCUS), 0);
    return PeekMessageA(&message, m_window, Editor::kRefreshPreviewMessage, Editor::kRefreshPreviewMessage, PM_REMOVE) != FALSE;
  };
  // The steps are 0 (1.00 to 1.00), then 0.01, which is above 0.001. The last, 1.01 to 1.50, is
  // larger still, but with the box clear nothing is posted.
  EXPECT_FALSE(refreshPosted("1.00"));
  EXPECT_TRUE(refreshPosted("1.01"));
  CheckDlgButton(m_window, Editor::kBodyPreviewBox, BST_UNCHECKED);
  EXPECT_FALSE(refreshPosted("1.50"));
}

TEST_F(RaceDialogTest, TheBodyPagesSkeletonButtonTakesTheChosenModelForTheShownSex) {
  // Answers the file dialog in place of a user. The path lies under Data\\Meshes, and the dialog
  // must store it without that prefix. Other kinds of common dialog are left unanswered.
  Win32SetCommonDialogHook(
      [](Win32CommonDialogKind kind, void*, Win32CommonDialogAnswer* answer, void*) {
        if (kind != Win32CommonDialogKind::OpenFile) return;
        answer->isAccepted = true;
        answer->paths = {"Data\\Meshes\\Actors\\Tall\\Skeleton.nif"};
      },
      nullptr);
  ASSERT_NE(Open(), nullptr);
  ShowPage(1);
  Click(Editor::kFemaleRadio, true);
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(2420, BN_CLICKED), 0);
  // The hook is global, so it is taken out before the checks and does not answer file dialogs of
  // later tests.
  Win32SetCommonDialogHook(nullptr, nullptr);
  EXPECT_EQ(Text(2421), "Actors\\Tall\\Skeleton.nif");
  EXPECT_STREQ(Copy()->GetSkeletonModel(1).GetModelPath(), "Actors\\Tall\\Skeleton.nif");
  EXPECT_STREQ(Copy()->GetSkeletonModel(0).GetModelPath(), "");
  // The shown sex is shared by later dialogs, so the test leaves it on male.
  Click(Editor::kMaleRadio, true);
}

namespace {

// A renderer window that draws nothing, so the preview control gets its camera.
struct PreviewTargetStandIn {};
class PreviewRendererStandIn : public QXRendererWindow {
 public:
  void SetFrustum(NiCamera*, int, int, float) override {}
  // Hands out the address of a dummy member as the render target. The overrides here ignore the
  // target they are given, so it serves as a non-null pointer and must not be read as a real
  // render target group.
  QXRenderTargetGroup* CreateRenderTargetGroup(HWND) override { return reinterpret_cast<QXRenderTargetGroup*>(&m_target); }
  void RemoveRenderTargetGroup(QXRenderTargetGroup*) override {}
  void Draw(NiCamera*, NiNode*, NiCullingProcess*, QXRenderTargetGroup*, ShadowSceneNode*, bool) override {}
  PreviewTargetStandIn m_target;
};

}  // namespace

// The preview turns under a left drag (its camera orbits what it shows; the
// race dialog hands the preview the mouse) and grows with the window, its
// left edge fixed.
TEST_F(RaceDialogTest, ALeftDragTurnsThePreviewAndAWiderWindowWidensIt) {
  PreviewRendererStandIn renderer;
  QXRenderer::SetRendererWindow(&renderer);
  // Declared after renderer, so its destructor runs first, also when an assertion ends the test
  // early. The order inside matters: the dialog and its preview are closed while the renderer
  // window is still registered, then the window is withdrawn, then the main shadow scene node is
  // destroyed.
  struct RendererScope {
    ~RendererScope() {
      QRNDialog::CloseAllFormDialogs();
      QXRenderer::SetRendererWindow(nullptr);
      ShadowSceneNode::DestroyMain();
    }
  } rendererScope;
  m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
  ASSERT_NE(Open(), nullptr);
  Click(Editor::kHeadPreviewBox, true);
  QRNPreviewControl* preview = QRNDialog::FindPreviewControl(m_window, uint32_t(Editor::kPreview));
  ASSERT_NE(preview, nullptr);
  NiNode* camera = preview->GetCameraRoot();
  ASSERT_NE(camera, nullptr);
  // Copied by value: the camera root is turned in place, so a reference would show the new
  // rotation on both sides of the comparison.
  const NiMatrix3 before = camera->GetRotate();
  HWND item = GetDlgItem(m_window, Editor::kPreview);
  RECT shown = {};
  GetWindowRect(item, &shown);
  POINT inside = {shown.left + 20, shown.top + 20};
  // Mouse messages carry client coordinates of the window they are sent to, here the dialog, while
  // GetWindowRect gives screen coordinates.
  ScreenToClient(m_window, &inside);
  // The key state is separate from the MK_LBUTTON flag in the messages, so both are set for the
  // press and both cleared for the release.
  Win32SetKeyDown(VK_LBUTTON, true);
  SendMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
  // This first move stays on the point of the press and covers no distance. The next one goes 40
  // pixels to the right and does the turning.
  SendMessageA(m_window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
  SendMessageA(m_window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(inside.x + 40, inside.y));
  Win32SetKeyDown(VK_LBUTTON, false);
  SendMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(inside.x + 40, inside.y));
  const NiMatrix3 after = camera->GetRotate();
  float change = 0.0f;
  for (int row = 0; row < 3; ++row) {
    // The absolute differences of all nine entries are added, so turns of opposite sign cannot
    // cancel out, and the check does not depend on the direction of the turn.
    for (int column = 0; column < 3; ++column) change += std::fabs(after.GetEntry(row, column) - before.GetEntry(row, column));
  }
  EXPECT_GT(change, 0.1f);
  // A move without the button turns nothing.
  SendMessageA(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x + 80, inside.y));
  const NiMatrix3 released = camera->GetRotate();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) EXPECT_FLOAT_EQ(released.GetEntry(row, column), after.GetEntry(row, column));
  }

  // 100 pixels wider and 60 taller: the preview grows by as much, from the same left edge.
  RECT window = {};
  GetWindowRect(m_window, &window);
  // SWP_NOMOVE makes the two zeros for the position meaningless and keeps the window's left edge,
  // so window.left, read before the resize, still holds for the checks below.
  SetWindowPos(m_window, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
               SWP_NOMOVE | SWP_NOZORDER);
  RECT grown = {};
  GetWindowRect(item, &grown);
  EXPECT_EQ(grown.left - window.left, shown.left - window.left);
  EXPECT_EQ(grown.right - grown.left, shown.right - shown.left + 100);
  EXPECT_EQ(grown.bottom - grown.top, shown.bottom - shown.top + 60);
}
