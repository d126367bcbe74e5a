// The alias dialogs (3363 reference, 3364 location) driven by messages: an
// alias another alias forces into opens with its fill controls disabled, an
// event fill without a quest event opens as forced, a display name forces
// "uses stored text", "in loaded area" switches the event and near-alias
// boxes off, another quest's packages are refused; and through the quest
// window: editing an alias with OK changes nothing, the menu's new alias is
// kept with its name, edit without a selected row does nothing; the forced
// reference button names the reference, an event fill lists the members,
// and each form list's header names what it holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/QRNForms/Quests/QuestAliasPage.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/ScriptPaneItems.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/FactionMembershipClipboard.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Events/VLTStoryEventManager.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = QRNQuestEditor;

// An id that the dialog lacks gives a null window, which reads as disabled.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// Sends only the notification and does not turn a check box over. A caller that needs the new
// state sets it with CheckDlgButton first.
void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}
// Sends a bare command with notification code 0, as a menu does. The tests therefore use it for
// popup menu commands as well as for OK and Cancel.
void End(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, 0), 0); }

// A data handler with one quest in it. The quest is handed over with AddForm and is not deleted
// here; the destructor clears the handler's data while the handler itself still exists.
struct AliasWorld {
  HandlerTestScope handler{0x1000};
  QRNQuest* quest = new QRNQuest();

  AliasWorld() {
    quest->SetFormID(0x1000, false);
    quest->SetEditorID("AliasQuest");
    handler->AddForm(quest);
  }
  ~AliasWorld() { handler->ClearData(); }
  template <class Alias>
  Alias* Add(const char* name, uint16_t fill) {
    // The id is taken from the quest's running counter, so aliases added in turn get rising ids.
    // The quest holds the alias from AddAlias on, and the returned pointer is for looking at it.
    auto* alias = new Alias(quest, quest->TakeNextAliasID());
    alias->SetName(name);
    alias->SetFillType(fill);
    quest->AddAlias(alias);
    return alias;
  }
  // The alias's dialog with one step; true when it ended with OK.
  bool Run(VLTBaseAlias* alias, const ModalDialogScript::Step& step) {
    // The script has to exist before the dialog is run, because a modal dialog does not return
    // until it is ended. The step plays the user and must close the dialog itself.
    ModalDialogScript script({step});
    const bool ok = Editor::RunAliasDialog(nullptr, alias, quest);
    EXPECT_EQ(script.Opened(), 1);
    return ok;
  }
};

}  // namespace

// Each alias is opened twice, with the flag and without it, so any difference between the two runs
// comes from the flag alone.
TEST(QuestAliasDialog, AnAliasForcedIntoByAnotherOpensWithEveryFillControlDisabled) {
  struct Case {
    bool location;
    std::vector<int> fillControls;
    std::vector<int> radios;
    int forcedField;  // enabled for a forced fill without the flag
  };
  // The forced field of each kind is also among its fill controls. The same control is thus seen
  // disabled with the flag and enabled without it.
  const Case cases[] = {
      {true, {5457, 5335, 5336, 5340, 5345, 5346, 5339, 4000, 4007}, {1033, 1034, 1035, 1038}, 5335},
      {false,
       {5457, 5460, 5458, 5459, 1001, 5336, 5337, 5339, 5349, 5350, 5340, 5341, 5347, 5395, 5396, 5461, 5348, 5345,
        5346},
       {1033, 1034, 1035, 1037, 1038, 1039},
       1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location ? "location" : "reference");
    AliasWorld w;
    // The cast gives both branches a common type; pointers to two sibling classes have none that
    // the conditional operator could find.
    VLTBaseAlias* alias = c.location ? static_cast<VLTBaseAlias*>(w.Add<VLTLocAlias>("Camp", VLTLocAlias::kForced))
                                     : w.Add<VLTRefAlias>("Guard", VLTRefAlias::kForced);
    alias->SetFlags(VLTBaseAlias::kFlagForcedByOtherAlias);
    w.Run(alias, [&](HWND dialog) {
      for (int id : c.fillControls) EXPECT_FALSE(Enabled(dialog, id)) << id;
      // No radio button is chosen either, although the alias still has a forced fill underneath.
      for (int id : c.radios) EXPECT_FALSE(Checked(dialog, id)) << id;
      End(dialog, IDCANCEL);
    });
    // The first run was cancelled, so the fill type is still forced and only the flag changes
    // here.
    alias->SetFlags(0);
    w.Run(alias, [&](HWND dialog) {
      EXPECT_TRUE(Checked(dialog, 1033));
      EXPECT_TRUE(Enabled(dialog, c.forcedField));
      End(dialog, IDCANCEL);
    });
  }
}

TEST(QuestAliasDialog, AnEventFillOfAQuestWithoutAnEventOpensAsForced) {
  // AliasWorld gives its quest no event, which is the very condition this test needs.
  AliasWorld w;
  VLTBaseAlias* aliases[] = {w.Add<VLTLocAlias>("Camp", VLTLocAlias::kFromEvent),
                             w.Add<VLTRefAlias>("Guard", VLTRefAlias::kFromEvent)};
  for (VLTBaseAlias* alias : aliases) {
    SCOPED_TRACE(alias->GetDisplayName());
    w.Run(alias, [](HWND dialog) {
      EXPECT_TRUE(Checked(dialog, 1033));
      EXPECT_FALSE(Checked(dialog, 5457));
      // The list of event members goes with the event fill and is of no use once the dialog has
      // fallen back to forced.
      EXPECT_FALSE(Enabled(dialog, 5339));
      End(dialog, IDCANCEL);
    });
    // The edit is the copy's, made before the user did anything.
    EXPECT_EQ(alias->GetFillType(), 1);
  }
}

TEST(QuestAliasDialog, ADisplayNameForcesUsesStoredTextAndInLoadedAreaSwitchesTheEventBoxesOff) {
  AliasWorld w;
  QRNForm* message = IFormFactory::GetFormFactory(kFormTypeMESG)->Create();
  message->SetFormID(0x1001, false);
  message->SetEditorID("AliasMessage");
  // The message has to be among the handler's forms before the dialog opens, because the display
  // name box is filled from them.
  w.handler->AddForm(message);
  VLTRefAlias* alias = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kFindMatching);
  // The count is shared by all script panes, so the test compares against this starting value and
  // not against zero.
  const uint32_t panesBefore = MRScript::ListDlg::GetLiveCount();
  EXPECT_TRUE(w.Run(alias, [&](HWND dialog) {
    EXPECT_TRUE(Enabled(dialog, 5457));
    EXPECT_TRUE(Enabled(dialog, 5460));
    EXPECT_FALSE(Enabled(dialog, 5459));
    // The box is checked by hand and the click sent afterwards, since the handler reads the state
    // that a real click would already have changed.
    CheckDlgButton(dialog, 5458, BST_CHECKED);
    Click(dialog, 5458);
    EXPECT_FALSE(Enabled(dialog, 5457));
    EXPECT_FALSE(Enabled(dialog, 5460));
    // The three boxes trade places: the event and near-alias boxes go off, and the one that
    // depends on the loaded area comes on.
    EXPECT_TRUE(Enabled(dialog, 5459));
    // The attached-scripts pane stands in the place of 5646.
    EXPECT_NE(ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList), nullptr);
    char text[64] = "";
    GetDlgItemTextA(dialog, 1001, text, sizeof text);
    EXPECT_STREQ(text, "Select Forced Reference");
    HWND names = GetDlgItem(dialog, 5344);
    ComboBoxSelectByData(names, message);
    // Choosing an entry from code sends no CBN_SELCHANGE, so the dialog has to be told separately
    // each time the choice changes.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5344, CBN_SELCHANGE), LPARAM(names));
    EXPECT_TRUE(Checked(dialog, 5392));
    // Checked and locked together: while a display name is chosen the user cannot take the stored
    // text away from it.
    EXPECT_FALSE(Enabled(dialog, 5392));
    ComboBoxSetCurSel(names, 0);  // " NONE "
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5344, CBN_SELCHANGE), LPARAM(names));
    // With no display name the box is the user's again.
    EXPECT_TRUE(Enabled(dialog, 5392));
    // The message is chosen once more so that OK has a display name to store.
    ComboBoxSelectByData(names, message);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5344, CBN_SELCHANGE), LPARAM(names));
    End(dialog, IDOK);
  }));
  EXPECT_EQ(alias->GetFlags() & (VLTRefAlias::kFlagUsesStoredText | VLTRefAlias::kFlagInLoadedArea),
            VLTRefAlias::kFlagUsesStoredText | VLTRefAlias::kFlagInLoadedArea);
  EXPECT_EQ(alias->GetDisplayName().m_form, message);
  // The alias keeps the script pane after its dialog has closed, which is why the scripts column
  // can ask the pane for names below.
  EXPECT_NE(alias->GetScriptListPaneObject(), nullptr);
  // The alias list's scripts column names the pane's scripts.
  auto* pane = static_cast<MRScript::ListDlg*>(alias->GetScriptListPaneObject());
  pane->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString("GuardScript"), 0));
  pane->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString("WatchScript"), 0));
  char names[64] = "";
  alias->GetListViewItemText(w.quest, 7, names, sizeof names);
  EXPECT_STREQ(names, "GuardScript, WatchScript");
  // Deleting the alias has to take its pane along, or the live count would stay above the starting
  // value.
  w.quest->DeleteAliasAt(0);
  EXPECT_EQ(MRScript::ListDlg::GetLiveCount(), panesBefore);
}

TEST(QuestAliasDialog, APackageOfAnotherQuestIsNeitherDroppedNorPastedAndArrowsReorderThePackages) {
  AliasWorld w;
  auto* other = new QRNQuest();
  other->SetFormID(0x1002, false);
  w.handler->AddForm(other);
  std::vector<QRNPackage*> packages;
  // The owners are nobody, the other quest and this quest, in that order, so packages[1] is the
  // one to be refused. The casts give the braced list a single element type.
  for (QRNForm* owner : {static_cast<QRNForm*>(nullptr), static_cast<QRNForm*>(other), static_cast<QRNForm*>(w.quest)}) {
    auto* package = new QRNPackage();
    package->SetFormID(0x1010 + uint32_t(packages.size()), false);
    package->SetOwnerQuest(owner);
    w.handler->AddForm(package);
    packages.push_back(package);
  }
  VLTRefAlias* alias = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kFindMatching);
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  // The drag group is shared with the object window, so its contents are saved here and put back
  // at the end.
  const std::vector<QRNForm*> groupBefore = group.GetObjects();
  const std::vector<QRNForm*> all(packages.begin(), packages.end());
  w.Run(alias, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 5300);
    // The dialog is asked by form type before any drop takes place: the list accepts packages and
    // turns factions down.
    EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypePACK, LPARAM(list)), 1);
    EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeFACT, LPARAM(list)), 0);
    SetDragGroup(all);
    RECT rect{};
    GetWindowRect(list, &rect);
    // The drop point is in screen coordinates, a little inside the list, so that the drop counts
    // as one on this list.
    POINT inside = {rect.left + 2, rect.top + 2};
    SendMessageA(dialog, kTakeDragGroupMessage, 0, LPARAM(&inside));
    // Three were dropped and two arrived: the package without an owner and the one of this quest.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    // Copied to the stack, deleted, then pasted back from a stack that holds the other quest's too.
    SetComponentPopupMenuControl(dialog, 3131, 5300);
    End(dialog, 40915);
    // Copying replaces what the group held, so the three dropped packages give way to the two from
    // the list.
    EXPECT_EQ(group.GetObjects(), (std::vector<QRNForm*>{packages[0], packages[2]}));
    // Put in behind the dialog's back, so that the paste below meets a package it has to refuse.
    group.AddObject(packages[1], false);
    ListViewSelectItem(list, 0, false);
    // Both rows have to be selected for the one delete command to empty the list.
    ListViewSelectItem(list, 1, true);
    SetComponentPopupMenuControl(dialog, 3131, 5300);
    End(dialog, 251);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
    SetComponentPopupMenuControl(dialog, 3131, 5300);
    End(dialog, 40917);
    // The right arrow moves the selected package on, not past the end.
    ListViewSelectItem(list, 0, false);
    for (int press = 0; press < 2; ++press) {
      NMLVKEYDOWN down{};
      down.hdr = {list, UINT_PTR(5300), UINT(LVN_KEYDOWN)};
      down.wVKey = VK_RIGHT;
      SendMessageA(dialog, WM_NOTIFY, 5300, LPARAM(&down));
    }
    // The selection travels with the package and does not stay on the row; otherwise the second
    // press would move the other one.
    EXPECT_EQ(ListViewGetSelectedData(list), packages[0]);
    End(dialog, IDOK);
  });
  // Restored after the dialog has closed, since the dialog's copying writes to the same group.
  SetDragGroup(groupBefore);
  ASSERT_EQ(alias->GetPackages().size(), 2u);
  // The new order reaches the alias through OK, with the other quest's package still absent.
  EXPECT_EQ(alias->GetPackages()[0].m_form, packages[2]);
  EXPECT_EQ(alias->GetPackages()[1].m_form, packages[0]);
}

// The faction list copies to the faction copy stack that actors' faction
// lists share (each faction at rank 0) and pastes what it holds.
TEST(QuestAliasDialog, TheFactionListCopiesToAndPastesFromTheFactionCopyStack) {
  AliasWorld w;
  std::vector<QRNForm*> factions;
  for (uint32_t id : {0x1020u, 0x1021u, 0x1022u}) {
    auto* faction = new QRNPlaceholderForm(kFormTypeFACT);
    faction->SetFormID(id, false);
    w.handler->AddForm(faction);
    factions.push_back(faction);
  }
  VLTRefAlias* alias = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kFindMatching);
  // The alias starts with the first two factions; the third is only ever on the stack.
  for (QRNForm* faction : {factions[0], factions[1]}) {
    AliasFormSlot slot;
    slot.SetForm(faction);
    alias->GetFactions().push_back(slot);
  }
  FactionMembershipClipboard::Clear();
  // An entry from before the copy. It must be gone afterwards, which is why the copy is expected
  // to hold exactly two entries.
  FactionMembershipClipboard::Add(factions[2], 3);
  // Kept outside the step because the stack is changed again before the dialog closes. The checks
  // on it run after the dialog has ended.
  std::vector<FactionMembershipClipboard::Entry> copied;
  w.Run(alias, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 5302);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    SetComponentPopupMenuControl(dialog, 3131, 5302);
    End(dialog, 40915);
    copied = FactionMembershipClipboard::GetEntries();
    // The stack gets a faction that another list copied; pasted, the list takes the one it lacks.
    FactionMembershipClipboard::Add(factions[2], 5);
    // Deleting row 1 leaves factions[0] alone in the list. The paste then skips that one as
    // already present and adds the other two, which makes three.
    ListViewSelectItem(list, 1, false);
    SetComponentPopupMenuControl(dialog, 3131, 5302);
    End(dialog, 251);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    SetComponentPopupMenuControl(dialog, 3131, 5302);
    End(dialog, 40917);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    End(dialog, IDOK);
  });
  // The stack outlives the dialog and the test, so it is emptied for whoever uses it next.
  FactionMembershipClipboard::Clear();
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].m_factionID, 0x1020u);
  EXPECT_EQ(copied[1].m_factionID, 0x1021u);
  EXPECT_EQ(copied[0].m_rank, 0);
  EXPECT_EQ(copied[1].m_rank, 0);
  ASSERT_EQ(alias->GetFactions().size(), 3u);
  EXPECT_EQ(alias->GetFactions()[0].m_form, factions[0]);
  EXPECT_EQ(alias->GetFactions()[1].m_form, factions[1]);
  EXPECT_EQ(alias->GetFactions()[2].m_form, factions[2]);
}

namespace {

// Works on a quest loaded from a file, not one made in memory, so the tests can ask whether it
// counts as altered. It has a reference alias in row 0 and a location alias in row 1.
class QuestAliasWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder b(false);
    m_data.WriteFile("Quests.qdp",
                     b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "Hunt")))));
    m_data.Select({}, "Quests.qdp");
    // A fatal failure here makes the test framework skip the test body, so no test runs with a
    // null quest.
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    auto* guard = new VLTRefAlias(m_quest, m_quest->TakeNextAliasID());
    guard->SetName("Guard");
    guard->SetFillType(VLTRefAlias::kCreateObject);
    guard->SetCreateAtWord(0xFFFFFFFFu);
    m_quest->AddAlias(guard);
    auto* camp = new VLTLocAlias(m_quest, m_quest->TakeNextAliasID());
    camp->SetName("Camp");
    camp->SetFillType(VLTLocAlias::kFromRefAlias);
    // The location alias names the reference alias by id, so the reference alias has to be made
    // first.
    camp->SetRefAliasID(guard->GetAliasID());
    m_quest->AddAlias(camp);
    // Building the aliases is not an edit by the user. The flag is cleared so that a later true
    // can only come from the dialogs.
    m_quest->SetAltered(false);
  }
  // Runs before the fixture's members are destroyed, so the dialogs close while the quest and its
  // data are still there.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  HWND OpenAliasPage() {
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(m_quest);
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    // Setting the tab from code does not send TCN_SELCHANGE. The notification that makes the
    // dialog swap its page is therefore sent by hand.
    SendMessageA(tabs, TCM_SETCURSEL, 3, 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
    // Guards the tab index: if the tabs were reordered, this would fail here and not as a missing
    // control later on.
    EXPECT_EQ(Editor::GetOpenTabKind(dialog), Editor::kAliasesTab);
    return dialog;
  }
  // A command of menu 3123 as after a right click on the alias list.
  static void Menu(HWND dialog, int command) {
    // The list has to be named before the command is sent, because the command itself does not say
    // which control it is for.
    SetComponentPopupMenuControl(dialog, QuestAliasPage::kListMenu, QuestAliasPage::kAliasList);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  }

  static constexpr uint32_t kQuestID = 0x8C4;
  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
};

}  // namespace

TEST_F(QuestAliasWindowTest, EditingAnAliasByMenuOrDoubleClickWithOkChangesNothingAndNoRowOpensNothing) {
  // Row 0 is edited through the menu and row 1 by a double click, so both ways in and both alias
  // kinds are covered.
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    HWND dialog = OpenAliasPage();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, QuestAliasPage::kAliasList);
    {
      // The step would close a dialog if one did open, so a failure shows up as a wrong count and
      // not as a test that hangs.
      ModalDialogScript script({[](HWND alias) { End(alias, IDOK); }});
      Menu(dialog, Editor::kEditAliasCommand);
      EXPECT_EQ(script.Opened(), 0);
    }
    ListViewSelectItem(list, row, false);
    ModalDialogScript script({[row](HWND alias) {
      // Only the reference template has this control, so its presence tells which of the two
      // dialogs was opened.
      EXPECT_EQ(GetDlgItem(alias, 5348) != nullptr, row == 0);  // the reference alias's template
      End(alias, IDOK);
    }});
    if (row == 0) {
      Menu(dialog, Editor::kEditAliasCommand);
    } else {
      NMITEMACTIVATE click{};
      click.hdr = {list, UINT_PTR(QuestAliasPage::kAliasList), UINT(NM_DBLCLK)};
      click.iItem = row;
      SendMessageA(dialog, WM_NOTIFY, QuestAliasPage::kAliasList, LPARAM(&click));
    }
    EXPECT_EQ(script.Opened(), 1);
    // The quest's own dialog is confirmed too, since its OK is what writes the aliases back and
    // could mark the quest as altered.
    End(dialog, IDOK);
    EXPECT_FALSE(m_quest->IsAltered());
    // Closed here so that the next row starts with a fresh dialog and no row selected.
    QRNDialog::CloseAllFormDialogs();
  }
}

TEST_F(QuestAliasWindowTest, ANewAliasIsKeptWithItsNameOnOkAndACancelledOneOnlyUsesItsID) {
  HWND dialog = OpenAliasPage();
  ASSERT_NE(dialog, nullptr);
  {
    ModalDialogScript script({[](HWND alias) { End(alias, IDCANCEL); }});
    Menu(dialog, Editor::kNewLocAliasCommand);
    EXPECT_EQ(script.Opened(), 1);
  }
  ModalDialogScript script({[](HWND alias) {
    SetDlgItemTextA(alias, 5304, "Scout");
    CheckDlgButton(alias, 5384, BST_CHECKED);
    End(alias, IDOK);
  }});
  Menu(dialog, Editor::kNewRefAliasCommand);
  // Guard, Camp and the new alias; the cancelled one never became a row.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, QuestAliasPage::kAliasList), LVM_GETITEMCOUNT, 0, 0), 3);
  End(dialog, IDOK);
  ASSERT_EQ(m_quest->GetAliasCount(), 3u);
  // Position and id part ways here: the alias sits at index 2 but has id 3.
  const VLTBaseAlias* scout = m_quest->GetAliasAt(2);
  ASSERT_NE(scout->AsRefAlias(), nullptr);
  EXPECT_STREQ(scout->GetName().c_str(), "Scout");
  EXPECT_EQ(scout->GetAliasID(), 3);  // 2 went to the cancelled location alias
  EXPECT_EQ(scout->GetFlags(), VLTBaseAlias::kFlagOptional);
  // The alias has to belong to the quest form itself once the window has been confirmed.
  EXPECT_EQ(scout->GetQuest(), m_quest);
  EXPECT_TRUE(m_quest->IsAltered());
}

TEST(QuestAliasDialog, TheForcedReferenceButtonNamesTheReferenceAndItsBase) {
  AliasWorld w;
  QRNForm* hunter = IFormFactory::GetFormFactory(kFormTypeNPC_)->Create();
  hunter->SetFormID(0x1021, false);
  hunter->SetEditorID("Hunter");
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(0x1020, false);
  reference->SetBaseObject(hunter);
  w.handler->AddForm(hunter);
  w.handler->AddForm(reference);
  VLTRefAlias* alias = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kForced);
  alias->SetForcedReference(reference);
  struct Case {
    const char* editorID;
    const char* text;
  };
  // Without an editor id the quoted name drops out together with its space, while the form id
  // stays. Ids are written as eight hex digits, so 0x1020 becomes 00001020.
  for (const Case& c : {Case{"CampHunter", "Ref: 'CampHunter' (00001020) to NPC_ 'Hunter' (00001021)"},
                        Case{"", "Ref: (00001020) to NPC_ 'Hunter' (00001021)"}}) {
    reference->SetEditorID(c.editorID);
    w.Run(alias, [&](HWND dialog) {
      char text[128] = "";
      GetDlgItemTextA(dialog, 1001, text, sizeof text);
      EXPECT_STREQ(text, c.text);
      // Ends with OK, not Cancel, so the check after the run shows that confirming an untouched
      // button keeps the reference.
      End(dialog, IDOK);
    });
    EXPECT_EQ(alias->GetForcedReference(), reference);
  }
  // A cancelled reference picker keeps the forced reference.
  ModalDialogScript script({[](HWND dialog) {
                              Click(dialog, 1001);
                              End(dialog, IDOK);
                            },
                            [](HWND picker) { End(picker, IDCANCEL); }});
  // Called directly because the helper takes a single step and expects exactly one dialog.
  EXPECT_TRUE(Editor::RunAliasDialog(nullptr, alias, w.quest));
  EXPECT_EQ(script.Opened(), 2);
  EXPECT_EQ(alias->GetForcedReference(), reference);
}

// The reference alias dialog's four form lists each name what they hold.
TEST(QuestAliasDialog, EachFormListsHeaderNamesWhatItHolds) {
  AliasWorld w;
  VLTRefAlias* alias = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kForced);
  w.Run(alias, [&](HWND dialog) {
    const auto header = [dialog](int control) {
      char text[64] = "";
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT;
      column.pszText = text;
      // The message writes the header into a buffer supplied by the caller, so both the pointer
      // and the size have to be set before it is sent.
      column.cchTextMax = sizeof text;
      SendMessageA(GetDlgItem(dialog, control), LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
      // Returned as a string because the buffer ends with the lambda.
      return std::string(text);
    };
    EXPECT_EQ(header(5300), "Package");
    EXPECT_EQ(header(5301), "Spell");
    EXPECT_EQ(header(5302), "Faction");
    EXPECT_EQ(header(5320), "Keyword");
    End(dialog, IDCANCEL);
  });
}

TEST(QuestAliasDialog, AnEventFillTakesTheQuestsEventAndListsItsReferenceMembers) {
  AliasWorld w;
  const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(0);
  ASSERT_NE(event, nullptr);
  // Counted from the event's own table, so the test holds whatever members that event has.
  int references = 0;
  for (uint32_t i = 0; i < event->GetMemberCount(); ++i) {
    if (event->GetMember(i).m_type == StoryEventMemberType::Reference) ++references;
  }
  // Set before the dialog opens; without a quest event the same alias would open as forced.
  w.quest->SetScopeEvent(event->m_id);
  VLTRefAlias* alias = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kFromEvent);
  // The alias starts with an event and a member that do not fit the quest, to show that OK
  // replaces both.
  alias->SetEventID(0x12345678u);
  alias->SetEventMemberID(7);
  w.Run(alias, [&](HWND dialog) {
    EXPECT_TRUE(Checked(dialog, 1035));
    EXPECT_TRUE(Checked(dialog, 5457));
    EXPECT_FALSE(Enabled(dialog, 5338));
    EXPECT_TRUE(Enabled(dialog, 5339));
    // One entry more than there are reference members; members of other types are left out.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 5339, CB_GETCOUNT, 0, 0), 1 + references);
    End(dialog, IDOK);
  });
  EXPECT_EQ(alias->GetFillType(), VLTRefAlias::kFromEvent);
  EXPECT_EQ(alias->GetEventID(), event->m_id);
  EXPECT_EQ(alias->GetEventMemberID(), 0xFFFFFFFFu);  // the event changed
}

// A search without conditions (or any fill missing its data) cannot be told
// by the saved record: OK says what it will be read back as; Cancel on the
// question keeps the window for the user to complete it, OK on it ends it.
TEST(QuestAliasDialog, OKOnAFillMissingItsDataSaysWhatItWillBeReadBackAsAndMayGoBack) {
  const struct {
    bool location;
    const char* readBack;
  } cases[] = {{false, "\"Specific Reference\" with nothing chosen"}, {true, "\"Specific Location\" with nothing chosen"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location ? "location" : "reference");
    AliasWorld w;
    VLTBaseAlias* alias = c.location ? static_cast<VLTBaseAlias*>(w.Add<VLTLocAlias>("Camp", VLTLocAlias::kFindMatching))
                                     : w.Add<VLTRefAlias>("Guard", VLTRefAlias::kFindMatching);
    MessageBoxRecorder boxes;
    // The answers are used in order: Cancel for the first question, OK for the second. The
    // recorder is made anew for each case, so its count starts from nothing.
    boxes.m_answers = {IDCANCEL, IDOK};
    bool stayed = false;
    EXPECT_TRUE(w.Run(alias, [&](HWND dialog) {
      End(dialog, IDOK);
      // Looked at between the two presses, the only moment that shows whether Cancel kept the
      // window open. The second press then meets the same question and ends the dialog.
      stayed = IsWindow(dialog) != FALSE;
      End(dialog, IDOK);
    }));
    EXPECT_TRUE(stayed);
    // Nothing was filled in between the presses, so each of them asks once.
    ASSERT_EQ(boxes.m_boxes.size(), 2u);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Alias Fill Type");
    EXPECT_NE(boxes.m_boxes[0].text.find(c.readBack), std::string::npos) << boxes.m_boxes[0].text;
  }
  // A fill that a save keeps asks nothing.
  AliasWorld w;
  // No forced reference has been chosen, and OK still closes the dialog without a question.
  VLTRefAlias* forced = w.Add<VLTRefAlias>("Guard", VLTRefAlias::kForced);
  MessageBoxRecorder boxes;
  EXPECT_TRUE(w.Run(forced, [](HWND dialog) { End(dialog, IDOK); }));
  EXPECT_TRUE(boxes.m_boxes.empty());
}
