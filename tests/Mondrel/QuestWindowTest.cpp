// The quest window (3365) on the editor's own resources, driven by
// messages: the tab table, the data page's apply step (no check-out for an
// unchanged page, a refused check-out, the filter, the event and the
// start-enabled box), the stages page (labels, log texts, the two flags,
// Delete) and the objectives page's target menu.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/QRNForms/Quests/QuestItemCounter.h"
#include "Mondrel/QRNForms/Quests/QuestObjectivesPage.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"

namespace {

using Editor = QRNQuestEditor;
// The picker test expects this number as the text "(000008C0)", so the two must change together.
constexpr uint32_t kQuestID = 0x8C0;

// The command the next popup menu answers with. The target test sets it before each right click,
// because the hook has no other way to learn the choice.
UINT g_menuCommand = 0;
bool g_pasteOffered = false;
// Stands in for the user at a popup menu: it notes whether Paste (40613) could be chosen and
// returns the preset command. GetMenuState answers all bits set for an item that is not in the
// menu, so a missing Paste also counts as not offered.
UINT AnswerMenu(HMENU menu, int, int, HWND, void*) {
  g_pasteOffered = (GetMenuState(menu, 40613, MF_BYCOMMAND) & MF_GRAYED) == 0;
  return g_menuCommand;
}

class QuestWindowTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests use m_quest without checking
  // it again.
  void SetUp() override {
    QRNQuestEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Quests.qdp", b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "Hunt")))));
    m_data.Select({}, "Quests.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    for (uint16_t index : {10, 20}) {
      QRNQuestStage* stage = m_quest->AddStage(index);
      stage->AddItem()->GetLogText().SetText(index == 10 ? "Found the camp" : "Won the hunt");
    }
    // Building the stages must not count as an edit: the tests read this flag to learn whether the
    // window itself changed the quest.
    m_quest->SetAltered(false);
  }
  // Runs before the fixture's members are destroyed, so windows a test left open close while the
  // loaded data still exists.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // Looks the window up by its form after opening it. The result is null when no window came up,
  // which is why the tests assert on it first.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_quest);
  }
  // TCM_SETCURSEL moves the selection without notifying the parent, so TCN_SELCHANGE is sent by
  // hand. The selection must come first, since a handler that asks the control for its current tab
  // would otherwise get the old one.
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // Hands the dialog the notification a list view sends on a key press, so neither keyboard focus
  // nor an active window is needed.
  static void Key(HWND dialog, int list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, list);
    down.hdr.idFrom = UINT_PTR(list);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
  }
  // Sends only the notification and leaves a check box's mark as it is. A test that needs a
  // certain mark sets it with CheckDlgButton.
  static void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
  }
  // Picks the entry by its item data, not its position. Selecting from code raises no
  // CBN_SELCHANGE, so the message follows by hand.
  static void Choose(HWND dialog, int combo, void* data) {
    ComboBoxSelectByData(GetDlgItem(dialog, combo), data);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, combo)));
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static void Ok(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }

  DataFolderScope m_data;
  // Found by lookup and not owned by the fixture, so no test deletes it.
  QRNQuest* m_quest = nullptr;
};

}  // namespace

TEST_F(QuestWindowTest, TheTabsAreTheBuiltKindsInTableOrderAndPagesAreFoundByTemplate) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  const Editor::TabPage* table = Editor::GetTabTable();
  int expected = 0;
  for (int kind = 0; kind < Editor::kTabKindCount; ++kind) {
    // A kind without a setup function gets no tab, so kinds and tab positions can drift apart: if
    // kind 2 had none, kind 3 would sit at position 2.
    if (table[kind].m_setup == nullptr) continue;
    ASSERT_LT(expected, int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)));
    // Each tab carries its kind as item data, which is how a position leads back to a row of the
    // table.
    EXPECT_EQ(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, expected)), kind);
    ++expected;
  }
  // The loop has counted the built kinds, so equality also rules out surplus tabs.
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), expected);
  EXPECT_EQ(Editor::GetOpenTabKind(dialog), Editor::kDataTab);
  struct Case {
    int templateID;
    int kind;
  };
  // Every dialogue page answers kind 5.
  for (const Case& c : {Case{3227, 0}, Case{3240, 1}, Case{3245, 2}, Case{3352, 3}, Case{399, 4}, Case{151, 5},
                        Case{390, 7}, Case{417, 13}, Case{9999, -1}}) {
    EXPECT_EQ(Editor::QuestTabIndexFromTemplate(c.templateID), c.kind) << c.templateID;
  }
  SelectTab(dialog, 1);
  EXPECT_EQ(Editor::GetOpenTabKind(dialog), Editor::kStagesTab);
  EXPECT_NE(GetDlgItem(dialog, 2172), nullptr);
  // 1061 is the data page's filter box. GetDlgItem finds direct children only, so null here means
  // the old page's controls have left the dialog.
  EXPECT_EQ(GetDlgItem(dialog, 1061), nullptr);
}

TEST_F(QuestWindowTest, AnUnchangedDataPageChecksNothingOutAndTheFilterGetsOneBackslash) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  // Going to the stages and back makes the window leave the data page once with nothing typed; OK
  // then closes on the same untouched values.
  SelectTab(dialog, 0);
  Ok(dialog);
  EXPECT_FALSE(m_quest->IsAltered());
  struct Case {
    const char* typed;
    const char* stored;
  };
  // A backslash is added only where one is missing, and an empty filter stays empty instead of
  // becoming a lone backslash.
  for (const Case& c : {Case{"Quests\\Main", "Quests\\Main\\"}, Case{"Side\\", "Side\\"}, Case{"", ""}}) {
    dialog = Open();
    SetDlgItemTextA(dialog, 1061, c.typed);
    SetDlgItemInt(dialog, 2160, 40, FALSE);
    // Leaving the page is what stores the values: the quest is read below while the window is
    // still open and OK was never sent.
    SelectTab(dialog, 1);
    EXPECT_EQ(m_quest->GetObjectWindowFilter(), c.stored) << c.typed;
    EXPECT_EQ(m_quest->GetPriority(), 40);
    EXPECT_TRUE(m_quest->IsAltered());
    QRNDialog::CloseAllFormDialogs();
  }
}

TEST_F(QuestWindowTest, AnEventClearsAndDisablesStartsEnabledAndNoneEnablesIt) {
  ASSERT_GT(VLTStoryEventManager::GetEventCount(), 0u);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Click(dialog, 2162);
  CheckDlgButton(dialog, 2162, BST_CHECKED);
  const uint32_t event = VLTStoryEventManager::GetEventData(0)->m_id;
  // The combo's item data is the event's id itself, cast to a pointer, so the cast here must match
  // for the entry to be found.
  Choose(dialog, 1227, reinterpret_cast<void*>(uintptr_t(event)));
  EXPECT_FALSE(Enabled(dialog, 2162));
  EXPECT_FALSE(Checked(dialog, 2162));
  // " NONE " is the first entry.
  ComboBoxSetCurSel(GetDlgItem(dialog, 1227), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1227, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, 1227)));
  EXPECT_TRUE(Enabled(dialog, 2162));
  // The event is chosen again because the step before went back to none, and OK should store an
  // event together with a cleared flag.
  Choose(dialog, 1227, reinterpret_cast<void*>(uintptr_t(event)));
  Ok(dialog);
  EXPECT_EQ(m_quest->GetScopeEvent(), event);
  EXPECT_EQ(m_quest->GetQuestFlags() & QRNQuest::kFlagStartGameEnabled, 0);
}

TEST_F(QuestWindowTest, ARefusedCheckOutKeepsTheQuestAndTheCopyKeepsTheEdit) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  VersionControlUsers users;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // Held by user 7: a quest of a master file checked out by another user.
  QRNFile master("Held.qdm");
  master.SetStateFlag0(true);
  // The qualified name calls the base class's version even where a derived class overrides it.
  m_quest->QRNForm::ClearFileList();
  m_quest->AddFile(&master);
  // The user number sits in the top byte: 0x07000000 >> 24 is 7.
  m_quest->SetStamp(0x07000000);
  SetDlgItemInt(dialog, 2160, 77, FALSE);
  SelectTab(dialog, 1);
  // Version control is on only around the page change. It is a global setting, so it goes off
  // before any assertion can end the test early.
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  m_quest->SetStamp(0);
  // The list points at master, a local that is gone before TearDown closes the window, so it must
  // be emptied here.
  m_quest->QRNForm::ClearFileList();
  EXPECT_EQ(m_quest->GetPriority(), 0);
  auto* copy = dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  // The typed 77 survives in the window's own copy while the quest still has 0, so a refusal does
  // not cost the user the edit.
  EXPECT_EQ(copy->GetPriority(), 77);
}

TEST_F(QuestWindowTest, AStageLabelTakesTheNextFreeIndexWrappingPastTheLast) {
  QRNQuest quest;
  // With these taken, "10" passes 10 and 11 and gives 12, while "65535" wraps to 0, also taken,
  // and gives 1. "abc" gives 1 as well.
  for (uint16_t index : {0, 10, 11, 65535}) quest.AddStage(index);
  struct Case {
    const char* text;
    uint16_t index;
  };
  // "70000" and "-4" are not cut to 16 bits: that would give 4464 and 65532, both free, yet the
  // answer is 1.
  for (const Case& c : {Case{"5", 5}, Case{"10", 12}, Case{"abc", 1}, Case{"65535", 1}, Case{"70000", 1},
                        Case{"-4", 1}, Case{"300", 300}}) {
    EXPECT_EQ(Editor::NextFreeStageIndex(&quest, c.text), c.index) << c.text;
  }
  // Through the list: stage 20 renamed to "10" becomes 11.
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  HWND stages = GetDlgItem(dialog, 2172);
  // A writable array, because pszText is not a pointer to const.
  char text[] = "10";
  NMLVDISPINFOA edit{};
  edit.hdr.hwndFrom = stages;
  edit.hdr.idFrom = 2172;
  edit.hdr.code = LVN_ENDLABELEDITA;
  edit.item.iItem = 1;
  edit.item.pszText = text;
  SendMessageA(dialog, WM_NOTIFY, 2172, LPARAM(&edit));
  Ok(dialog);
  ASSERT_EQ(m_quest->GetStageCount(), 2u);
  EXPECT_EQ(m_quest->GetStageAt(1)->GetIndex(), 11);
  // The log text came along, so the stage was renamed and not replaced by a new one.
  EXPECT_STREQ(m_quest->GetStageAt(1)->GetItem(0)->GetLogText().GetText(), "Won the hunt");
}

TEST_F(QuestWindowTest, ALogTextLosesItsLineBreaksAndCompleteAndFailExcludeEachOther) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  SetDlgItemTextA(dialog, 1445, "Found\r\nthe camp\n");
  // The mark is set before the click message, which does not change it; the handler can then read
  // the new state.
  CheckDlgButton(dialog, 2163, BST_CHECKED);
  Click(dialog, 2163);
  EXPECT_FALSE(Enabled(dialog, 2164));
  EXPECT_TRUE(Enabled(dialog, 2599));
  CheckDlgButton(dialog, 2163, BST_UNCHECKED);
  Click(dialog, 2163);
  EXPECT_TRUE(Enabled(dialog, 2164));
  EXPECT_FALSE(Enabled(dialog, 2599));
  CheckDlgButton(dialog, 2164, BST_CHECKED);
  Click(dialog, 2164);
  EXPECT_FALSE(Enabled(dialog, 2163));
  Ok(dialog);
  const QRNQuestStageItem* item = m_quest->GetStageAt(0)->GetItem(0);
  // Line breaks are removed without a space in their place, so "Found" and "the" run together.
  EXPECT_STREQ(item->GetLogText().GetText(), "Foundthe camp");
  // Masking with both flags proves two things at once: fail is set, and complete, ticked earlier,
  // is gone.
  EXPECT_EQ(item->GetFlags() & (QRNQuestStageItem::kFlagCompleteQuest | QRNQuestStageItem::kFlagFailQuest),
            QRNQuestStageItem::kFlagFailQuest);
}

TEST_F(QuestWindowTest, DeletingTheShownStageOrItemNeverReadsTheControlsIntoIt) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  // Typed into the shown item of stage 10, then the stage goes: stage 20's item keeps its text.
  SetDlgItemTextA(dialog, 1445, "Typed");
  Key(dialog, 2172, VK_DELETE);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 2172), LVM_GETITEMCOUNT, 0, 0), 1);
  ListViewSelectItem(GetDlgItem(dialog, 2172), 0, false);
  // The item of stage 20 is shown; deleting it leaves the stage without items.
  SetDlgItemTextA(dialog, 1445, "Typed again");
  // Delete then Insert swaps the old item for a fresh one (1 - 1 + 1 = 1), and the text typed next
  // belongs to the new item.
  Key(dialog, 2173, VK_DELETE);
  Key(dialog, 2173, VK_INSERT);
  SetDlgItemTextA(dialog, 1445, "New entry");
  Ok(dialog);
  ASSERT_EQ(m_quest->GetStageCount(), 1u);
  const QRNQuestStage* stage = m_quest->GetStageAt(0);
  EXPECT_EQ(stage->GetIndex(), 20);
  ASSERT_EQ(stage->GetItemCount(), 1u);
  EXPECT_STREQ(stage->GetItem(0)->GetLogText().GetText(), "New entry");
}

TEST_F(QuestWindowTest, ATargetIsPastedOnlyAfterCopyAndNamesItsAlias) {
  auto* objective = new QRNQuestObjective;
  objective->SetIndex(5);
  // The quest holds the objective from here on, so the test does not delete it. This happens
  // before Open so that the window shows it.
  m_quest->AddObjective(objective);
  QRNQuestTarget* target = objective->InsertTargetAfter(nullptr);
  target->GetConditions().SetOwner(m_quest);
  target->SetAlias(3);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 2);
  ASSERT_EQ(Editor::GetOpenTabKind(dialog), Editor::kObjectivesTab);
  ListViewSelectItem(GetDlgItem(dialog, 2263), 0, false);
  HWND targets = GetDlgItem(dialog, 2262);
  ListViewSelectItem(targets, 0, false);
  // Right click, then the menu's command; the hook notes whether Paste was offered.
  auto menu = [&](UINT command) {
    g_menuCommand = command;
    // The hook answers in place of a real popup menu, which would wait for a user. It is removed
    // right after the click so that no later menu is answered.
    Win32SetPopupMenuHook(&AnswerMenu, nullptr);
    NMHDR click = {targets, UINT_PTR(2262), UINT(NM_RCLICK)};
    SendMessageA(dialog, WM_NOTIFY, 2262, reinterpret_cast<LPARAM>(&click));
    Win32SetPopupMenuHook(nullptr, nullptr);
    // A menu command may arrive as a posted message, so the queue is emptied before the next step
    // relies on its effect.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    return g_pasteOffered;
  };
  // " NONE " (the first entry) stores no alias.
  ComboBoxSetCurSel(GetDlgItem(dialog, 1069), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1069, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, 1069)));
  EXPECT_FALSE(menu(40613));
  // Copy is chosen here, yet Paste still reads as not offered, because the hook sees the menu
  // before the command runs. Only the next menu offers it.
  EXPECT_FALSE(menu(40410));
  EXPECT_TRUE(menu(40613));
  Ok(dialog);
  const QRNQuestObjective* stored = m_quest->GetObjectiveAt(0);
  ASSERT_NE(stored, nullptr);
  // One original and one pasted target: the first Paste, chosen while greyed, added nothing.
  ASSERT_EQ(stored->GetTargetCount(), 2u);
  EXPECT_EQ(stored->GetTarget(0)->GetAlias(), QRNQuestTarget::kNoAlias);
  EXPECT_EQ(stored->GetTarget(1)->GetAlias(), QRNQuestTarget::kNoAlias);
  EXPECT_STREQ(QuestObjectivesPage::GetTargetAliasText(m_quest, QRNQuestTarget::kNoAlias), "NO TARGET");
}

TEST_F(QuestWindowTest, TheItemCounterIsBoldWhileTheMiddleNumberIsSmaller) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int a, b, c;
    long weight;
  };
  // The text shows the first and last numbers, and the middle one only decides the font: 1 < 3 is
  // bold, 3 < 3 is not.
  for (const Case& k : {Case{3, 1, 5, 700}, Case{3, 3, 5, 0}}) {
    QuestItemCounter::ShowItemCounter(dialog, 2161, k.a, k.b, k.c);
    char text[32] = "";
    GetDlgItemTextA(dialog, 2161, text, sizeof text);
    EXPECT_STREQ(text, "(3/5)");
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, 2161), WM_GETFONT, 0, 0));
    EXPECT_EQ(font == QuestItemCounter::GetBoldCounterFont(), k.weight == 700) << k.b;
  }
}

TEST_F(QuestWindowTest, ThePickerWithOnlyTheAllRowSelectedAnswersOneAndAnEmptyList) {
  QuestPickerParams params;
  params.m_allRow = 1;
  params.m_quests.PushBack(m_quest);
  // DialogBoxParamA does not return until the dialog ends, so the steps are handed over beforehand
  // and run while it is open.
  ModalDialogScript script({[&](HWND dialog) {
    HWND list = GetDlgItem(dialog, Editor::kPickerList);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListViewGetItemData(list, 0), nullptr);
    EXPECT_EQ(ListViewGetSelectedData(list), m_quest);  // preselected from the block, which is emptied
    EXPECT_EQ(params.m_quests.GetCount(), 0u);
    char text[64] = "";
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = UINT_PTR(Editor::kPickerList);
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_TEXT;
    info.item.pszText = text;
    info.item.cchTextMax = sizeof text;
    SendMessageA(dialog, WM_NOTIFY, Editor::kPickerList, LPARAM(&info));
    EXPECT_STREQ(text, "ALL");
    // The row is named by lParam alone: null gave "ALL", the quest's pointer gives its editor ID,
    // with " *" once it is altered.
    info.item.lParam = LPARAM(m_quest);
    m_quest->SetAltered(true);
    SendMessageA(dialog, WM_NOTIFY, Editor::kPickerList, LPARAM(&info));
    EXPECT_STREQ(text, "Hunt *");
    info.item.iSubItem = 1;
    SendMessageA(dialog, WM_NOTIFY, Editor::kPickerList, LPARAM(&info));
    EXPECT_STREQ(text, "(000008C0)");
    ListViewSelectItem(list, 0, false);
    // Ends the modal loop; without it DialogBoxParamA below would never return.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  }});
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(Editor::kPickerTemplate), nullptr,
                                         &Editor::QuestPickerProc, LPARAM(&params));
  // Shows that the steps above really ran; otherwise their expectations would pass unnoticed.
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(answer, 1);
  // The ALL row has no quest behind it, so the answer 1 with an empty list is how the caller
  // recognises it.
  EXPECT_EQ(params.m_quests.GetCount(), 0u);
}
