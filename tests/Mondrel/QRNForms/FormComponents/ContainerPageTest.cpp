// The container page driven through a dialog: rows and their sorting, the
// selected entry read back, insert, delete, drops and the leveled preview.

#include "QRNShared/FormComponents/QRNContainer.h"

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/FormComponents/ContainerItemExtraDialog.h"
#include "Mondrel/QRNForms/FormComponents/ContainerPreviewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/FormComponentTestSupport.h"
#include "QRNShared/FormComponents/PageTestSupport.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace page_test;

namespace {

using RowTable = std::vector<std::vector<std::string>>;

// A container page as the container, inventory and alias dialogs have it.
const bool kContainerTemplate = [] {
  // The lambda runs while the program's statics are initialised, so the template is registered
  // before a test opens the page. The bool exists to give that call a place.
  Win32DialogTemplate t;
  t.caption = "container page";
  t.style = WS_POPUP;
  t.cx = 300;
  t.cy = 200;
  t.items = {
      {2035, "SysListView32", "", WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 200, 120},
      {1021, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 125, 100, 80},
      {5052, "Edit", "", WS_VISIBLE, 0, 105, 125, 30, 12},
      {1405, "Edit", "", WS_VISIBLE, 0, 140, 125, 30, 12},
      {2331, "Button", "计算结果预览", WS_VISIBLE, 0, 175, 125, 60, 14},
      {4028, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 145, 60, 80},
      {4029, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 65, 145, 60, 80},
      {4030, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 130, 145, 60, 80},
      {4031, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 195, 145, 60, 80},
      {4035, "Edit", "", WS_VISIBLE, 0, 260, 145, 30, 12},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(60918), t) != FALSE;
}();

// Has to equal the number the template is registered under, or the page cannot be created.
constexpr int kPage = 60918;

// Opens the container page over m_box with a small stock of forms. Tests put entries in the box,
// drive the controls by messages, and check the rows, the entries and the messages the page sent.
class ContainerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values 3, 40 and 1 keep the products with the counts apart, so a sort by total value
    // gives a different order from a sort by name.
    m_apple = File<ValuedItem>(m_handler, kFormTypeMISC, 0x900, "Apple");
    m_apple->SetValue(3);
    m_sword = File<ValuedItem>(m_handler, kFormTypeWEAP, 0x901, "Sword");
    m_sword->SetValue(40);
    m_bread = File<ValuedItem>(m_handler, kFormTypeMISC, 0x902, "Bread");
    m_bread->SetValue(1);
    // An NPC and a static are no inventory items. They are there to be refused by the item combo
    // and by drops.
    m_guard = File(m_handler, kFormTypeNPC_, 0x903, "Guard");
    m_statue = File(m_handler, kFormTypeSTAT, 0x904, "Statue");
    m_loot = new TestLevItem;
    m_loot->SetFormID(0x905, false);
    m_loot->SetEditorID("Loot");
    m_handler->AddForm(m_loot);
    m_box.SetFormID(0x990, false);
    // A fixed seed makes the leveled item calculation repeatable from run to run.
    GetSharedRandomNumberGenerator().Seed(4242);
  }
  // The windows go first because they show the box's entries. The entries are cleared before the
  // handler's data, since they point at forms the handler holds.
  void TearDown() override {
    ClosePage(m_dialog);
    // Asks for the newest preview again after each one is destroyed, until none is left. This also
    // clears up after a test that stopped at a failed assertion.
    for (HWND preview = NewestPreviewDialog(); preview != nullptr; preview = NewestPreviewDialog()) {
      DestroyWindow(preview);
    }
    ObjectWindow::GetDragGroup().Clear(false);
    m_box.Items().ClearEntries();
    m_handler->ClearData();
  }
  // Keeps the handle in m_dialog, which List() and TearDown rely on.
  HWND Open() {
    m_dialog = OpenPage(kPage, &m_box.Items());
    return m_dialog;
  }
  HWND List() const { return GetDlgItem(m_dialog, QRNContainer::kListControl); }
  // Counts how often a message has been recorded since the record was last cleared.
  int UserMessages(UINT message) const {
    const auto& sent = State().m_userMessages;
    return int(std::count(sent.begin(), sent.end(), message));
  }

  ReportCapture m_reports;
  HandlerTestScope m_handler;
  ValuedItem* m_apple = nullptr;
  ValuedItem* m_sword = nullptr;
  ValuedItem* m_bread = nullptr;
  QRNBoundObject* m_guard = nullptr;
  QRNBoundObject* m_statue = nullptr;
  TestLevItem* m_loot = nullptr;
  TestContainerForm m_box;
  HWND m_dialog = nullptr;
};

}  // namespace

TEST_F(ContainerPageTest, PageFillsOneRowPerEntrySortedByCount) {
  ContainerItemExtra worn;
  worn.SetItemCondition(0.5f);
  // The counts go in as 5, 1, 2 and the rows come out as 1, 2, 5, so the order cannot be mere
  // insertion order.
  m_box.Items().AddItem(m_apple, 5, nullptr);
  m_box.Items().AddItem(m_sword, 1, &worn);
  m_box.Items().AddItem(m_bread, 2, nullptr);
  ASSERT_NE(Open(), nullptr);
  // The columns are count, item, owner, condition and total value. The last one is value times
  // count: 1 x 40, 2 x 1 and 5 x 3.
  EXPECT_EQ(ListViewGetColumnCount(List()), 5);
  EXPECT_EQ(Rows(List()), (RowTable{{"1", "Sword", "", "50.00 %", "40"},
                                {"2", "Bread", "", "", "2"},
                                {"5", "Apple", "", "", "15"}}));
  // The totals are asked for once for the whole fill, not once per entry.
  EXPECT_EQ(UserMessages(QRNContainer::kRecomputeTotalsMessage), 1);
  // The first row shows in the controls.
  EXPECT_EQ(Text(m_dialog, QRNContainer::kCountControl), "1");
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(m_dialog, QRNContainer::kItemControl)), m_sword);
  EXPECT_EQ(Text(m_dialog, ContainerItemExtraDialog::kConditionControl), "50.00");
  // Only inventory items are offered, in type order (misc before weapons, then the leveled list).
  EXPECT_EQ(ComboTexts(GetDlgItem(m_dialog, QRNContainer::kItemControl)),
            (std::vector<std::string>{"Apple", "Bread", "Sword", "Loot"}));
}

TEST_F(ContainerPageTest, ColumnClicksSortAscendingThenDescending) {
  m_box.Items().AddItem(m_apple, 5, nullptr);
  m_box.Items().AddItem(m_sword, 1, nullptr);
  m_box.Items().AddItem(m_bread, 2, nullptr);
  ASSERT_NE(Open(), nullptr);
  // Sends what a list view sends for a click on a column header: the column is in iSubItem and
  // iItem is -1, as no row is involved.
  auto clickColumn = [&](int column) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = List();
    click.hdr.idFrom = QRNContainer::kListControl;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageA(m_dialog, WM_NOTIFY, QRNContainer::kListControl, LPARAM(&click));
  };
  auto firstColumn = [&](int column) {
    std::vector<std::string> texts;
    for (const auto& row : Rows(List())) texts.push_back(row[size_t(column)]);
    return texts;
  };
  clickColumn(1);
  EXPECT_EQ(firstColumn(1), (std::vector<std::string>{"Apple", "Bread", "Sword"}));
  clickColumn(1);
  EXPECT_EQ(firstColumn(1), (std::vector<std::string>{"Sword", "Bread", "Apple"}));
  // Column 1 was left descending, yet the first click here sorts ascending, so a change of column
  // starts the direction afresh. The comparison is numeric: as text, "15" would come before "2".
  clickColumn(4);  // value times count: 2, 15, 40
  EXPECT_EQ(firstColumn(4), (std::vector<std::string>{"2", "15", "40"}));
  clickColumn(0);
  clickColumn(0);
  EXPECT_EQ(firstColumn(0), (std::vector<std::string>{"5", "2", "1"}));
}

TEST_F(ContainerPageTest, SelectedEntryReadsItsControlsBack) {
  m_box.Items().AddItem(m_apple, 5, nullptr);
  ASSERT_NE(Open(), nullptr);
  // The edit reaches the entry at once, without a call to GetComponentDialog.
  Edit(m_dialog, QRNContainer::kCountControl, "9");
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_count, 9);
  // The new item is a weapon, which can have a condition, so the condition control has to be
  // enabled afterwards.
  SelectComboData(m_dialog, QRNContainer::kItemControl, m_sword);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_item, m_sword);
  EXPECT_TRUE(Enabled(m_dialog, ContainerItemExtraDialog::kConditionControl));
  SetDlgItemTextA(m_dialog, ContainerItemExtraDialog::kConditionControl, "75");
  // Above the 16-bit range on purpose. The count is limited to 65535 and does not wrap round to
  // 4464.
  SetDlgItemTextA(m_dialog, QRNContainer::kCountControl, "70000");
  m_box.Items().GetComponentDialog(m_dialog);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_count, 65535);
  ASSERT_NE(m_box.Items().GetEntry(0)->m_extra, nullptr);
  EXPECT_FLOAT_EQ(m_box.Items().GetEntry(0)->m_extra->GetItemCondition(), 0.75f);
  // The total is 65535 x 40 = 2621400, so it must be worked out in more than 16 bits. The row is
  // refreshed by the read as well.
  EXPECT_EQ(Row(List(), 0), (std::vector<std::string>{"65535", "Sword", "", "75.00 %", "2621400"}));
}

TEST_F(ContainerPageTest, InsertAndDeleteKeysChangeTheEntries) {
  m_box.Items().AddItem(m_apple, 5, nullptr);
  ASSERT_NE(Open(), nullptr);
  // Insert adds a second entry, and entry 0 reads as five apples with no extra data of note.
  Key(List(), VK_INSERT);
  ASSERT_EQ(m_box.Items().GetCount(), 2u);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_item, m_apple);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_count, 5);
  EXPECT_TRUE(!m_box.Items().GetEntry(0)->m_extra || m_box.Items().GetEntry(0)->m_extra->IsDefault());
  EXPECT_EQ(Rows(List()).size(), 2u);

  // Drops the messages from opening and inserting, so the counts below belong to the delete alone.
  State().m_userMessages.clear();
  ListViewSelectItem(List(), 0, false);
  // The true adds this row to the selection instead of replacing it, so Delete has two rows to
  // remove.
  ListViewSelectItem(List(), 1, true);
  Key(List(), VK_DELETE);
  EXPECT_EQ(m_box.Items().GetCount(), 0u);
  EXPECT_TRUE(Rows(List()).empty());
  // One message of each kind covers both removed rows.
  EXPECT_EQ(UserMessages(QRNContainer::kRecomputeTotalsMessage), 1);
  EXPECT_EQ(UserMessages(QRNContainer::kRefreshPreviewMessage), 1);
  // With no entry left there is nothing to edit, so the count control is disabled.
  EXPECT_FALSE(Enabled(m_dialog, QRNContainer::kCountControl));
}

TEST_F(ContainerPageTest, DropsTakeOnlyInventoryItems) {
  ASSERT_NE(Open(), nullptr);
  // The page is asked beforehand whether it takes a form type: the type is in wParam and the
  // window under the drag in lParam.
  EXPECT_EQ(SendMessageA(m_dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeMISC, LPARAM(List())), 1);
  EXPECT_EQ(SendMessageA(m_dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeSTAT, LPARAM(List())), 0);
  // The two apples become one entry with count 2, while the statue and the guard are passed over.
  SetDragGroup({m_apple, m_statue, m_guard, m_apple});
  POINT point = CentreOf(List());
  SendMessageA(m_dialog, kTakeDragGroupMessage, 0, LPARAM(&point));
  ASSERT_EQ(m_box.Items().GetCount(), 1u);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_item, m_apple);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_count, 2);
  EXPECT_EQ(ListViewGetSelectedIndex(List()), 0);
  // A lower bound, because the test does not fix how many refreshes a drop causes.
  EXPECT_GE(UserMessages(QRNContainer::kRefreshPreviewMessage), 1);
}

TEST_F(ContainerPageTest, PreviewCalculatesLeveledItemsAndShowsTheTotalValue) {
  // The leveled list gives two swords from level 1 on. Three lists at preview level 10 therefore
  // yield 3 x 2 = 6 swords, and the list itself no longer appears in the result.
  m_loot->List().AddEntry(1, 2, m_sword, nullptr);
  m_box.Items().AddItem(m_loot, 3, nullptr);
  m_box.Items().AddItem(m_apple, 2, nullptr);
  ASSERT_NE(Open(), nullptr);
  SetDlgItemTextA(m_dialog, QRNContainer::kPreviewLevelControl, "10");
  Command(m_dialog, QRNContainer::kPreviewButton, BN_CLICKED);
  HWND preview = NewestPreviewDialog();
  ASSERT_NE(preview, nullptr);
  QRNContainer* shown = ContainerPreviewDialog::GetContainer(preview);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->CountItem(m_sword), 6);
  EXPECT_EQ(shown->CountItem(m_apple), 2);
  EXPECT_EQ(shown->CountItem(m_loot), 0);
  // The preview is sorted by count as well. Its values are 2 x 3 = 6 and 6 x 40 = 240, which add
  // up to the total of 246 checked next.
  EXPECT_EQ(Rows(GetDlgItem(preview, QRNContainer::kListControl)),
            (RowTable{{"2", "Apple", "", "", "6"}, {"6", "Sword", "", "100.00 %", "240"}}));
  EXPECT_EQ(Text(preview, ContainerPreviewDialog::kTotalValueControl), "246");
  // Close destroys the preview with its container.
  Command(preview, IDCANCEL, BN_CLICKED);
  EXPECT_EQ(NewestPreviewDialog(), nullptr);
}

TEST_F(ContainerPageTest, ValidationNeedsTheList) {
  // A plain window without child controls, so the lookup of the list fails. Validation then
  // returns false and reports the missing control once.
  HWND bare = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(m_box.Items().ValidateComponentDialog(bare));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_CONTAINER control for QRNContainer form component."), 1);
  DestroyWindow(bare);
}

TEST_F(ContainerPageTest, MenuCommandsActOnlyAfterTheMenuWasOpenedOverTheList) {
  m_box.Items().AddItem(m_apple, 1, nullptr);
  ASSERT_NE(Open(), nullptr);
  // No menu has been opened yet, so the command is ignored and the single entry stays alone.
  Command(m_dialog, QRNContainer::kNewCommand, 0);
  EXPECT_EQ(m_box.Items().GetCount(), 1u);
  // The right click records which control the menu belongs to. The command that follows uses the
  // record up, which is why it reads 0 at the end.
  NMHDR click{List(), UINT_PTR(QRNContainer::kListControl), UINT(NM_RCLICK)};
  SendMessageA(m_dialog, WM_NOTIFY, QRNContainer::kListControl, LPARAM(&click));
  EXPECT_EQ(GetComponentPopupMenuControl(m_dialog, QRNContainer::kPopupMenu), QRNContainer::kListControl);
  Command(m_dialog, QRNContainer::kNewCommand, 0);
  EXPECT_EQ(m_box.Items().GetCount(), 2u);
  EXPECT_EQ(GetComponentPopupMenuControl(m_dialog, QRNContainer::kPopupMenu), 0);
}

TEST_F(ContainerPageTest, FactionOwnerSwitchesTheOwnerControlsAndReadsBackItsRank) {
  // Filed before the page opens, so that the faction combo has it to offer.
  QRNForm* guild = File(m_handler, kFormTypeFACT, 0x910, "Guild");
  ContainerItemExtra owned;
  owned.SetOwnerKeepRank(guild);
  owned.SetRank(3);
  m_box.Items().AddItem(m_sword, 1, &owned);
  ASSERT_NE(Open(), nullptr);
  // The stored owner shows: the faction and its rank, NPC and global disabled.
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(m_dialog, ContainerItemExtraDialog::kOwnerFactionControl)), guild);
  EXPECT_EQ(Text(m_dialog, ContainerItemExtraDialog::kRankControl), "3");
  EXPECT_FALSE(Enabled(m_dialog, ContainerItemExtraDialog::kOwnerNPCControl));
  EXPECT_FALSE(Enabled(m_dialog, ContainerItemExtraDialog::kGlobalControl));
  EXPECT_EQ(Row(List(), 0)[2], "Faction: Guild, Rank: 3");
  // Reading back untouched controls must leave the stored owner and rank as they were.
  m_box.Items().GetComponentDialog(m_dialog);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_extra->GetOwner(), guild);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_extra->GetRank(), 3);

  // The none entry of the faction combo clears the owner and re-enables the NPC combo.
  SelectComboData(m_dialog, ContainerItemExtraDialog::kOwnerFactionControl, nullptr);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_extra->GetOwner(), nullptr);
  EXPECT_TRUE(Enabled(m_dialog, ContainerItemExtraDialog::kOwnerNPCControl));
  // A rank belongs to a faction owner, so its control is disabled along with the owner's removal.
  EXPECT_FALSE(Enabled(m_dialog, ContainerItemExtraDialog::kRankControl));
  // Choosing the faction again starts without a required rank.
  SelectComboData(m_dialog, ContainerItemExtraDialog::kOwnerFactionControl, guild);
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_extra->GetOwner(), guild);
  // -1 stands for no required rank. The earlier 3 must not come back with the faction.
  EXPECT_EQ(m_box.Items().GetEntry(0)->m_extra->GetRank(), -1);
  EXPECT_TRUE(Enabled(m_dialog, ContainerItemExtraDialog::kRankControl));
}
