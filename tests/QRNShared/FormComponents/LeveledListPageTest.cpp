// The leveled list page driven through its dialog: rows, the selected entry,
// flags, chance none, copy and paste, insert, delete, drop and the preview.

#include "QRNShared/FormComponents/QRNLeveledList.h"

#include "FormComponentTestSupport.h"
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/FormComponents/ContainerItemExtraDialog.h"
#include "Mondrel/QRNForms/FormComponents/ContainerPreviewDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "PageTestSupport.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include <gtest/gtest.h>

using namespace page_test;

namespace {

using RowTable = std::vector<std::vector<std::string>>;

// A leveled spell list: spells and leveled spells only.
class TestLevSpell : public QRNPlaceholderForm, public QRNLeveledList {
 public:
  TestLevSpell() : QRNPlaceholderForm(kFormTypeLVSP) {}
  // Decides what a paste may add: from copied entries of apple and fire, only the spell is taken.
  bool IsValidEntryType(uint8_t formType) const override {
    return formType == kFormTypeSPEL || formType == kFormTypeLVSP;
  }
  QRNLeveledList& List() { return *this; }
  void FillObjectCombo(HWND combo) override {
    // Cleared first, because the two fills below only append and a second call would list each
    // form twice.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    QRNDialog::FillFormComboBox(combo, kFormTypeSPEL, false, false, nullptr, nullptr, nullptr, nullptr);
    QRNDialog::FillFormComboBox(combo, kFormTypeLVSP, false, false, nullptr, nullptr, nullptr, nullptr);
  }
};

// A template with only some of the required controls.
const bool kIncompleteTemplate = [] {
  // Runs during static initialization, so the template is registered before the tests start. The
  // bool is there to give the lambda a place to run.
  Win32DialogTemplate t;
  t.caption = "incomplete";
  t.style = WS_POPUP;
  t.cx = 200;
  t.cy = 100;
  t.items = {
      {2036, "SysListView32", "", WS_VISIBLE | LVS_REPORT, 0, 0, 0, 100, 60},
      {1007, "Button", "", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 70, 40, 10},
      {1021, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 50, 70, 60, 60},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(60917), t) != FALSE;
}();

class LeveledListPageTest : public ::testing::Test {
 protected:
  // Taken when the fixture is constructed, before a test can install its own function, and put
  // back in TearDown.
  const QRNLeveledList::GlobalValueFunction m_installedGlobalValue = QRNLeveledList::GetGlobalValueFunction();
  void SetUp() override {
    // These forms are filed with the handler and go away with its ClearData, after which the
    // pointers must not be used.
    m_apple = File(m_handler, kFormTypeMISC, 0x900, "Apple");
    m_bread = File(m_handler, kFormTypeMISC, 0x901, "Bread");
    m_cheese = File(m_handler, kFormTypeMISC, 0x902, "Cheese");
    m_dagger = File(m_handler, kFormTypeWEAP, 0x903, "Dagger");
    m_guard = File(m_handler, kFormTypeNPC_, 0x904, "Guard");
    m_fire = File(m_handler, kFormTypeSPEL, 0x905, "Fire");
    m_chance = File(m_handler, kFormTypeGLOB, 0x906, "ChanceGlobal");
    // The list is a member rather than a filed form, so it survives ClearData. Its editor ID is
    // the name the refusal warnings use.
    m_list.SetFormID(0x990, false);
    m_list.SetEditorID("LootList");
    // A fixed seed makes the calculated results the same on every run.
    GetSharedRandomNumberGenerator().Seed(20260101);
  }
  void TearDown() override {
    ClosePage(m_dialog);
    // A destroyed preview is no longer returned as the newest, so the loop ends once none is left.
    for (HWND preview = NewestPreviewDialog(); preview != nullptr; preview = NewestPreviewDialog()) {
      DestroyWindow(preview);
    }
    // The clipboard belongs to the class, not to a list, so entries copied in one test would
    // otherwise be there for the next.
    QRNLeveledList::ClearEntryClipboard();
    QRNLeveledList::SetGlobalValueFunction(m_installedGlobalValue);
    ObjectWindow::GetDragGroup().Clear(false);
    // Comes last, once the pages are closed and the clipboard and drag group, which refer to these
    // forms, are empty.
    m_handler->ClearData();
  }
  // Keeps only the latest page for List() and TearDown, so a test that opens a second one has to
  // close the first itself.
  HWND Open(int resource, QRNLeveledList& list) {
    m_dialog = OpenPage(resource, &list);
    return m_dialog;
  }
  HWND List() const { return GetDlgItem(m_dialog, QRNLeveledList::kListControl); }

  ReportCapture m_reports;
  HandlerTestScope m_handler;
  QRNBoundObject* m_apple = nullptr;
  QRNBoundObject* m_bread = nullptr;
  QRNBoundObject* m_cheese = nullptr;
  QRNBoundObject* m_dagger = nullptr;
  QRNBoundObject* m_guard = nullptr;
  QRNBoundObject* m_fire = nullptr;
  QRNBoundObject* m_chance = nullptr;
  TestLevItem m_list;
  HWND m_dialog = nullptr;
};

}  // namespace

TEST_F(LeveledListPageTest, PageShowsEveryEntryInLevelOrderAndTheFirstEntrysControls) {
  auto extra = std::make_unique<ContainerItemExtra>();
  extra->SetItemCondition(0.5f);
  // Added in the order 5, 1, 10, so the rows below prove that the list sorts by level.
  m_list.List().AddEntry(5, 1, m_dagger, std::move(extra));
  m_list.List().AddEntry(1, 2, m_apple, nullptr);
  m_list.List().AddEntry(10, 3, m_dagger, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);

  // The last column is the condition: 0.5 shows as 50.00 %, a weapon without extra data counts as
  // 100.00 %, and the apple, which has no condition, stays blank. The column before it is for the
  // owner.
  EXPECT_EQ(Rows(List()), (RowTable{{"1", "2", "Apple", "", ""},
                                {"5", "1", "Dagger", "", "50.00 %"},
                                {"10", "3", "Dagger", "", "100.00 %"}}));
  // The object combo lists the inventory items in type order, no empty entry.
  EXPECT_EQ(ComboTexts(GetDlgItem(m_dialog, QRNLeveledList::kObjectControl)),
            (std::vector<std::string>{"Apple", "Bread", "Cheese", "Dagger"}));
  // The first row is clicked: its entry shows.
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 0);
  EXPECT_EQ(Text(m_dialog, QRNLeveledList::kLevelControl), "1");
  EXPECT_EQ(Text(m_dialog, QRNLeveledList::kCountControl), "2");
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(m_dialog, QRNLeveledList::kObjectControl)), m_apple);
  // The preview fields start at 1 and 1, independent of the entry shown, whose count is 2.
  EXPECT_EQ(Text(m_dialog, QRNLeveledList::kPreviewLevelControl), "1");
  EXPECT_EQ(Text(m_dialog, QRNLeveledList::kPreviewCountControl), "1");
}

TEST_F(LeveledListPageTest, SpellListHasThreeColumns) {
  TestLevSpell spells;
  spells.List().AddEntry(3, 1, m_fire, nullptr);
  ASSERT_NE(Open(3250, spells), nullptr);
  // Level, count and name only; the owner and condition columns of the item page are absent.
  EXPECT_EQ(ListViewGetColumnCount(List()), 3);
  EXPECT_EQ(Rows(List()), (RowTable{{"3", "1", "Fire"}}));
  EXPECT_EQ(ComboTexts(GetDlgItem(m_dialog, QRNLeveledList::kObjectControl)), (std::vector<std::string>{"Fire"}));
}

TEST_F(LeveledListPageTest, EditedLevelResortsAndTheCountIsWrittenBackOnRead) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  m_list.List().AddEntry(5, 1, m_bread, nullptr);
  m_list.List().AddEntry(10, 1, m_cheese, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);

  // Takes effect without reading the page: the apple goes from level 1 to 20 and so from index 0
  // to index 2, behind bread at 5 and cheese at 10.
  Edit(m_dialog, QRNLeveledList::kLevelControl, "20");
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_bread);
  EXPECT_EQ(m_list.List().GetEntry(1).m_form, m_cheese);
  EXPECT_EQ(m_list.List().GetEntry(2).m_form, m_apple);
  EXPECT_EQ(m_list.List().GetEntry(2).m_level, 20);
  // The moved entry stays the selected one.
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 2);
  EXPECT_EQ(Row(List(), 2)[2], "Apple");

  // The count goes to the entry at index 2, which shows that the selection followed the apple when
  // it moved.
  SetDlgItemTextA(m_dialog, QRNLeveledList::kCountControl, "7");
  m_list.List().GetComponentDialog(m_dialog);
  EXPECT_EQ(m_list.List().GetEntry(2).m_count, 7);
  EXPECT_EQ(m_list.List().GetEntry(2).m_form, m_apple);

  // Level and count are clamped to their ranges; the read keeps the level order.
  SetDlgItemTextA(m_dialog, QRNLeveledList::kLevelControl, "0");
  SetDlgItemTextA(m_dialog, QRNLeveledList::kCountControl, "99999");
  // Level 0 becomes 1 and count 99999 becomes 65535. At level 1 the apple sorts before bread
  // again, so it is back at index 0 after the read.
  m_list.List().GetComponentDialog(m_dialog);
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_apple);
  EXPECT_EQ(m_list.List().GetEntry(0).m_level, 1);
  EXPECT_EQ(m_list.List().GetEntry(0).m_count, 65535);
}

TEST_F(LeveledListPageTest, ChangingTheObjectComboRewritesTheSelectedEntry) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  // The entry and its row change at once, with no GetComponentDialog in between.
  SelectComboData(m_dialog, QRNLeveledList::kObjectControl, m_dagger);
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_dagger);
  EXPECT_EQ(Row(List(), 0)[2], "Dagger");
  // A weapon has a condition: its edit is enabled for it.
  EXPECT_TRUE(Enabled(m_dialog, ContainerItemExtraDialog::kConditionControl));
}

TEST_F(LeveledListPageTest, UseAllExcludesTheOtherTwoCalculationFlags) {
  // Set before the page opens, so the first checks cover the state the page takes from the list
  // rather than the reaction to a click.
  m_list.List().SetUseAll(true);
  ASSERT_NE(Open(217, m_list), nullptr);
  EXPECT_TRUE(Checked(m_dialog, QRNLeveledList::kUseAllControl));
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kAllLevelsControl));
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kEachItemControl));

  Click(m_dialog, QRNLeveledList::kUseAllControl, false);
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kAllLevelsControl));
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kEachItemControl));

  // The exclusion works both ways: ticking this box disables Use All.
  Click(m_dialog, QRNLeveledList::kAllLevelsControl, true);
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kUseAllControl));
  Click(m_dialog, QRNLeveledList::kSpecialLootControl, true);
  m_list.List().GetComponentDialog(m_dialog);
  // Special loot is outside the exclusion and combines with the calculation flag.
  EXPECT_EQ(m_list.List().GetFlags(), QRNLeveledList::kCalculateFromAllLevels | QRNLeveledList::kSpecialLoot);

  // Use All is disabled while this box is ticked, so it has to be cleared before Use All can be
  // chosen.
  Click(m_dialog, QRNLeveledList::kAllLevelsControl, false);
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kUseAllControl));
  Click(m_dialog, QRNLeveledList::kUseAllControl, true);
  EXPECT_FALSE(Checked(m_dialog, QRNLeveledList::kAllLevelsControl));
}

TEST_F(LeveledListPageTest, ChanceNoneIsClampedAndAGlobalTakesItsPlace) {
  ASSERT_NE(Open(217, m_list), nullptr);
  const struct {
    const char* typed;
    uint8_t read;
  } cases[] = {{"250", 100}, {"40", 40}, {"-3", 0}, {"", 0}};
  // Typed text is brought into 0 to 100 on reading: 250 gives 100, -3 gives 0, and an empty field
  // counts as 0.
  for (const auto& c : cases) {
    SetDlgItemTextA(m_dialog, QRNLeveledList::kChanceNoneControl, c.typed);
    m_list.List().GetComponentDialog(m_dialog);
    EXPECT_EQ(m_list.List().GetChanceNone(), c.read) << c.typed;
  }

  // Gives 25 for whatever global is asked about, so the number shown in the disabled field must
  // have come through this function.
  QRNLeveledList::SetGlobalValueFunction([](const QRNForm*) { return 25.0f; });
  SelectComboData(m_dialog, QRNLeveledList::kChanceGlobalControl, m_chance);
  EXPECT_EQ(m_list.List().GetChanceNoneGlobal(), m_chance);
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kChanceNoneControl));
  EXPECT_EQ(Text(m_dialog, QRNLeveledList::kChanceNoneControl), "25");
  // Choosing the empty entry drops the global and hands the chance back to the edit field.
  SelectComboData(m_dialog, QRNLeveledList::kChanceGlobalControl, nullptr);
  EXPECT_EQ(m_list.List().GetChanceNoneGlobal(), nullptr);
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kChanceNoneControl));
}

TEST_F(LeveledListPageTest, ActorTemplateWithoutThoseControlsKeepsChanceGlobalUseAllAndSpecialLoot) {
  TestLevItem actors(kFormTypeLVLN);
  actors.List().SetLVLD(30);
  // This page has no controls for these flags or for the global, so reading it must leave them
  // alone instead of taking a missing box for an unticked one.
  actors.List().SetFlags(QRNLeveledList::kUseAll | QRNLeveledList::kSpecialLoot);
  actors.List().SetChanceNoneGlobal(m_chance);
  actors.List().AddEntry(1, 1, m_guard, nullptr);
  ASSERT_NE(Open(168, actors), nullptr);
  actors.List().GetComponentDialog(m_dialog);
  EXPECT_EQ(actors.List().GetFlags(), QRNLeveledList::kUseAll | QRNLeveledList::kSpecialLoot);
  EXPECT_EQ(actors.List().GetChanceNoneGlobal(), m_chance);
  // The global is taken off before the chance is checked, so the 30 is the list's own stored
  // value, still intact after the read.
  actors.List().SetChanceNoneGlobal(nullptr);
  EXPECT_EQ(actors.List().GetChanceNone(), 30);
}

TEST_F(LeveledListPageTest, CountOfAnNPCEntryStaysDisabled) {
  TestLevItem actors(kFormTypeLVLN);
  actors.List().AddEntry(1, 1, m_apple, nullptr);
  actors.List().AddEntry(2, 1, m_guard, nullptr);
  ASSERT_NE(Open(168, actors), nullptr);
  // The apple at level 1 is selected on opening, so the count is enabled first and the change
  // below comes from selecting the guard.
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kCountControl));
  ListViewClickItem(List(), 1);
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kCountControl));
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kLevelControl));
}

TEST_F(LeveledListPageTest, CopiedEntriesPastedIntoASpellListKeepOnlyTheSpells) {
  auto owned = std::make_unique<ContainerItemExtra>();
  owned->SetItemCondition(0.25f);
  m_list.List().AddEntry(1, 2, m_apple, nullptr);
  m_list.List().AddEntry(4, 3, m_fire, std::move(owned));
  ASSERT_NE(Open(217, m_list), nullptr);
  // Copies all entries, although only the first row is selected.
  Command(m_dialog, QRNLeveledList::kCopyEntriesCommand, 0);
  EXPECT_EQ(QRNLeveledList::GetEntryClipboardCount(), 2u);
  // Closing the page leaves the clipboard alone, which is what lets entries pass from one list to
  // another.
  ClosePage(m_dialog);

  TestLevSpell spells;
  m_dialog = Open(3250, spells);
  ASSERT_NE(m_dialog, nullptr);
  Command(m_dialog, QRNLeveledList::kPasteEntriesCommand, 0);
  // The apple is not valid in a spell list and is left out without stopping the paste. The spell
  // keeps its level, count and extra data.
  ASSERT_EQ(spells.List().GetEntryCount(), 1u);
  EXPECT_EQ(spells.List().GetEntry(0).m_form, m_fire);
  EXPECT_EQ(spells.List().GetEntry(0).m_level, 4);
  EXPECT_EQ(spells.List().GetEntry(0).m_count, 3);
  // The extra data was moved into the source entry, so the pasted entry needs a copy of its own.
  ASSERT_NE(spells.List().GetEntry(0).m_extra, nullptr);
  EXPECT_EQ(spells.List().GetEntry(0).m_extra->GetItemCondition(), 0.25f);
  EXPECT_EQ(Rows(List()), (RowTable{{"4", "3", "Fire"}}));

  // The copy is independent of the source, and a paste adds the entries again.
  Command(m_dialog, QRNLeveledList::kPasteEntriesCommand, 0);
  EXPECT_EQ(spells.List().GetEntryCount(), 2u);
}

TEST_F(LeveledListPageTest, EntriesPastedIntoAnEmptyListCanBeEdited) {
  m_list.List().AddEntry(3, 2, m_apple, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  Command(m_dialog, QRNLeveledList::kCopyEntriesCommand, 0);
  ClosePage(m_dialog);

  TestLevItem empty;
  m_dialog = Open(217, empty);
  ASSERT_NE(m_dialog, nullptr);
  // With no entry there is nothing to edit. The paste has to select an entry and enable the
  // controls again, or the new one could not be changed.
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kObjectControl));
  Command(m_dialog, QRNLeveledList::kPasteEntriesCommand, 0);
  ASSERT_EQ(empty.List().GetEntryCount(), 1u);
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kObjectControl));
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kLevelControl));
}

TEST_F(LeveledListPageTest, PasteSkipsFormsThatNoLongerExist) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  Command(m_dialog, QRNLeveledList::kCopyEntriesCommand, 0);
  ClosePage(m_dialog);
  m_dialog = nullptr;
  // Drops the entry that points to the apple before ClearData removes the form. The clipboard is
  // deliberately not cleared, so the paste has to find out for itself that the form is gone.
  m_list.List().ResetComponent();
  m_handler->ClearData();  // the copied form is gone

  TestLevItem other;
  m_dialog = Open(217, other);
  Command(m_dialog, QRNLeveledList::kPasteEntriesCommand, 0);
  EXPECT_EQ(other.List().GetEntryCount(), 0u);
}

TEST_F(LeveledListPageTest, InsertCopiesTheSelectedEntryAndDeleteRemovesTheSelection) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  m_list.List().AddEntry(5, 4, m_bread, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  ListViewClickItem(List(), 1);
  // The copy has the same level, 5, and is placed after the entry it was made from, so it lands at
  // index 2 and becomes the selected row.
  Key(List(), VK_INSERT);
  ASSERT_EQ(m_list.List().GetEntryCount(), 3u);
  EXPECT_EQ(m_list.List().GetEntry(2).m_form, m_bread);
  EXPECT_EQ(m_list.List().GetEntry(2).m_count, 4);
  EXPECT_EQ(m_list.List().GetEntry(2).m_level, 5);
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 2);

  // Removes the copy that was just inserted, since it is the selected row.
  Key(List(), VK_DELETE);
  ASSERT_EQ(m_list.List().GetEntryCount(), 2u);
  EXPECT_EQ(Rows(List()).size(), 2u);
  // The row before the removed last one is clicked.
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 1);

  // With no entry left the entry controls are disabled.
  ListViewClickItem(List(), 0);
  Key(List(), VK_DELETE);
  ListViewClickItem(List(), 0);
  Key(List(), VK_DELETE);
  EXPECT_EQ(m_list.List().GetEntryCount(), 0u);
  EXPECT_FALSE(Enabled(m_dialog, QRNLeveledList::kLevelControl));

  // Insert without a selection takes the combo's first form at level 1, count 1.
  Key(List(), VK_INSERT);
  // An empty list can be filled from the keyboard alone, and the controls come back with the new
  // entry.
  ASSERT_EQ(m_list.List().GetEntryCount(), 1u);
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_apple);
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kLevelControl));
}

TEST_F(LeveledListPageTest, DeletingTheFirstRowShowsTheNextEntryWithItsControlsEnabled) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  m_list.List().AddEntry(5, 2, m_bread, nullptr);
  m_list.List().AddEntry(9, 3, m_cheese, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  // Deleting row 0 differs from deleting the last row: the selected index stays 0, but another
  // entry now stands there, so its controls must be filled anew.
  ListViewClickItem(List(), 0);
  Key(List(), VK_DELETE);
  ASSERT_EQ(m_list.List().GetEntryCount(), 2u);
  // The entry that moved into the deleted row is shown and can still be edited.
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 0);
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kObjectControl));
  EXPECT_TRUE(Enabled(m_dialog, QRNLeveledList::kLevelControl));
  // Level 5 is the bread's, so the field shows the entry that moved up and not the deleted apple
  // at level 1.
  EXPECT_EQ(GetDlgItemInt(m_dialog, QRNLeveledList::kLevelControl, nullptr, FALSE), 5u);
}

TEST_F(LeveledListPageTest, DraggingAsksForTheEntryTypesAndDroppedFormsAreAdded) {
  ASSERT_NE(Open(217, m_list), nullptr);
  // While dragging, the item list takes items only (the type in the low byte).
  EXPECT_EQ(SendMessageA(m_dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeNPC_, LPARAM(List())), 0);
  EXPECT_EQ(SendMessageA(m_dialog, QRNDialog::kAcceptsFormDropMessage, 0x100 | kFormTypeMISC, LPARAM(List())), 1);
  // Neither form is of a type the object combo lists, yet the drop adds both, each at level 1 and
  // count 1.
  SetDragGroup({m_guard, m_fire});
  POINT point = CentreOf(List());
  SendMessageA(m_dialog, kTakeDragGroupMessage, 0, LPARAM(&point));
  ASSERT_EQ(m_list.List().GetEntryCount(), 2u);
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_guard);
  EXPECT_EQ(m_list.List().GetEntry(1).m_form, m_fire);
  EXPECT_EQ(m_list.List().GetEntry(1).m_level, 1);
  EXPECT_EQ(m_list.List().GetEntry(1).m_count, 1);
  // The last form added is the selected one, so the read below writes to the entry of the spell.
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 1);
  // Reading the page back keeps the dropped forms, which the object combo did not list.
  m_list.List().GetComponentDialog(m_dialog);
  EXPECT_EQ(m_list.List().GetEntry(1).m_form, m_fire);
  // A read writes the controls to the selected entry, so the other dropped form is selected and
  // read as well.
  ListViewClickItem(List(), 0);
  m_list.List().GetComponentDialog(m_dialog);
  EXPECT_EQ(m_list.List().GetEntry(0).m_form, m_guard);

  // A drop outside the list is not taken.
  SetDragGroup({m_apple});
  POINT outside{-5000, -5000};
  SendMessageA(m_dialog, kTakeDragGroupMessage, 0, LPARAM(&outside));
  EXPECT_EQ(m_list.List().GetEntryCount(), 2u);
}

TEST_F(LeveledListPageTest, PreviewCalculatesTheListIntoThePreviewDialogWithAFixedSeed) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  m_list.List().AddEntry(1, 1, m_bread, nullptr);
  m_list.List().AddEntry(1, 1, m_cheese, nullptr);
  m_list.List().SetCalculateForEachItem(true);
  ASSERT_NE(Open(217, m_list), nullptr);
  // Only the count is typed in; the preview level keeps its initial 1, which matches the arguments
  // of the direct calculation below.
  SetDlgItemTextA(m_dialog, QRNLeveledList::kPreviewCountControl, "12");

  // What the same seed gives when calculated directly.
  GetSharedRandomNumberGenerator().Seed(77);
  CalculatedObjectList expected;
  m_list.List().Evaluate(1, 12, expected, 0, 1);
  // A container adds up repeated results for the same form, which makes the direct calculation
  // comparable with the preview's contents.
  QRNContainer reference;
  for (const CalculatedObject& item : expected) reference.AddItem(item.m_form, item.m_count, nullptr);

  // The direct calculation has used up random numbers, so the generator must be put back to the
  // same start or the two results would differ.
  GetSharedRandomNumberGenerator().Seed(77);
  Command(m_dialog, QRNLeveledList::kPreviewButton, BN_CLICKED);
  HWND preview = NewestPreviewDialog();
  ASSERT_NE(preview, nullptr);
  QRNContainer* shown = ContainerPreviewDialog::GetContainer(preview);
  ASSERT_NE(shown, nullptr);
  int32_t total = 0;
  for (QRNForm* form : {static_cast<QRNForm*>(m_apple), static_cast<QRNForm*>(m_bread),
                        static_cast<QRNForm*>(m_cheese)}) {
    EXPECT_EQ(shown->CountItem(form), reference.CountItem(form));
    total += shown->CountItem(form);
  }
  EXPECT_EQ(total, 12);
  // The preview has one row for each item in the container, not one for each of the 12 pieces, so
  // the row count is that of the reference.
  EXPECT_EQ(int(SendMessageA(GetDlgItem(preview, QRNContainer::kListControl), LVM_GETITEMCOUNT, 0, 0)),
            int(reference.GetCount()));
  // Destroying the window must also take it off the record of open previews, which the next check
  // reads.
  DestroyWindow(preview);
  EXPECT_EQ(NewestPreviewDialog(), nullptr);
}

TEST_F(LeveledListPageTest, PreviewWithALevelBelowOneDoesNothing) {
  // The list has an entry valid at level 1, so the missing preview is due to the level and not to
  // an empty list.
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  // The edit clamps what it shows; a level the page reads as 0 gives no preview.
  SendMessageA(GetDlgItem(m_dialog, QRNLeveledList::kPreviewLevelControl), WM_SETTEXT, 0, LPARAM(""));
  Command(m_dialog, QRNLeveledList::kPreviewButton, BN_CLICKED);
  EXPECT_EQ(NewestPreviewDialog(), nullptr);
}

TEST_F(LeveledListPageTest, ValidationNamesTheFirstMissingControl) {
  // Created without a dialog procedure and not opened as a page; validation is called on the bare
  // window, which has no level control.
  HWND incomplete = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(60917), nullptr, nullptr, 0);
  ASSERT_NE(incomplete, nullptr);
  EXPECT_FALSE(m_list.List().ValidateComponentDialog(incomplete));
  // The message names the control and the component, and it is given once.
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_LEVEL control for QRNLeveledList form component."), 1);
  DestroyWindow(incomplete);
  ASSERT_NE(Open(217, m_list), nullptr);
  EXPECT_TRUE(m_list.List().ValidateComponentDialog(m_dialog));
}

TEST_F(LeveledListPageTest, OwnerControlsSetAndClearTheEntrysOwner) {
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  // The entry had no extra data; choosing an owner creates it.
  SelectComboData(m_dialog, ContainerItemExtraDialog::kOwnerNPCControl, m_guard);
  ASSERT_NE(m_list.List().GetEntry(0).m_extra, nullptr);
  EXPECT_EQ(m_list.List().GetEntry(0).m_extra->GetOwner(), m_guard);
  // An entry has one owner, so choosing an NPC shuts out the faction. The global goes with an NPC
  // owner and becomes available.
  EXPECT_FALSE(Enabled(m_dialog, ContainerItemExtraDialog::kOwnerFactionControl));
  EXPECT_TRUE(Enabled(m_dialog, ContainerItemExtraDialog::kGlobalControl));
  EXPECT_EQ(Row(List(), 0)[3], "NPC: Guard");

  // Clearing the owner leaves the extra data in place, but back at its defaults, so it must be
  // tested with IsDefault and not only for null.
  SelectComboData(m_dialog, ContainerItemExtraDialog::kOwnerNPCControl, nullptr);
  EXPECT_EQ(m_list.List().GetEntry(0).m_extra->GetOwner(), nullptr);
  EXPECT_EQ(m_list.List().GetEntry(0).m_extra->GetGlobal(), nullptr);
  EXPECT_TRUE(m_list.List().GetEntry(0).m_extra->IsDefault());
}

// A list may not hold itself, directly or through another list: pasting or
// dropping such a list is refused with a warning naming both lists.
TEST_F(LeveledListPageTest, PastedOrDroppedListsThatWouldHoldThePageListAreRefused) {
  TestLevItem inner;
  inner.SetFormID(0x991, false);
  inner.SetEditorID("InnerList");
  inner.List().AddEntry(1, 1, &m_list, nullptr);  // InnerList holds LootList
  TestLevItem outer;
  outer.SetFormID(0x992, false);
  outer.SetEditorID("OuterList");
  outer.List().AddEntry(1, 1, &inner, nullptr);  // OuterList holds it through InnerList

  ASSERT_NE(Open(217, outer), nullptr);
  // What is copied is OuterList's entry, which is InnerList, so the paste tests a list that holds
  // LootList directly.
  Command(m_dialog, QRNLeveledList::kCopyEntriesCommand, 0);
  ClosePage(m_dialog);
  m_list.List().AddEntry(1, 1, m_apple, nullptr);
  ASSERT_NE(Open(217, m_list), nullptr);
  Command(m_dialog, QRNLeveledList::kPasteEntriesCommand, 0);
  // Still only the apple: the refused list is not added, and the warning names it once.
  EXPECT_EQ(m_list.List().GetEntryCount(), 1u);
  EXPECT_EQ(m_reports.Count("Leveled list 'LootList' cannot hold 'InnerList': 'InnerList' holds 'LootList', directly or "
                            "through other leveled lists."),
            1);

  // Three cases in one drop: a list that leads back through InnerList, the page's own list, and a
  // plain form that must still be added after the two refusals.
  SetDragGroup({&outer, &m_list, m_bread});
  POINT point = CentreOf(List());
  SendMessageA(m_dialog, kTakeDragGroupMessage, 0, LPARAM(&point));
  ASSERT_EQ(m_list.List().GetEntryCount(), 2u);  // only the bread
  EXPECT_EQ(m_list.List().GetEntry(1).m_form, m_bread);
  EXPECT_EQ(m_reports.Count("Leveled list 'LootList' cannot hold 'OuterList': 'OuterList' holds 'LootList', directly or "
                            "through other leveled lists."),
            1);
  // A list counts as holding itself, so dropping it on its own page gives the same warning with
  // one name throughout.
  EXPECT_EQ(m_reports.Count("Leveled list 'LootList' cannot hold 'LootList': 'LootList' holds 'LootList', directly or "
                            "through other leveled lists."),
            1);
}
