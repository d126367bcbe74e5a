// The reaction list of the faction dialog: rows, the entry controls, editing
// an entry, inserting and deleting, and the page's validation.

#include "QRNShared/FormComponents/QRNReactionForm.h"

#include "ComponentPageSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace component_page;

namespace {

// Lives in an unnamed namespace, so it can share its name with a class in another test source.
class FactionForm : public QRNPlaceholderForm, public QRNReactionForm {
 public:
  FactionForm() : QRNPlaceholderForm(kFormTypeFACT) {}
  QRNReactionForm& Reactions() { return *this; }
};

constexpr int kList = QRNReactionForm::kListControl;
constexpr int kCombo = QRNReactionForm::kTargetComboControl;
constexpr int kModifier = QRNReactionForm::kModifierControl;
// Ordered by reaction: the position of a button in this array is the value stored in the entry, 0
// to 3. CheckedButton and the editing test depend on that.
constexpr int kButtons[] = {1033, 1034, 1043, 1070};

// The complete set of controls with which the page passes validation. The validation test builds
// its own shorter lists.
std::vector<Win32DialogItem> ReactionControls() {
  std::vector<Win32DialogItem> items = {ListViewItem(kList), ComboItem(kCombo), EditItem(kModifier)};
  for (int id : kButtons) items.push_back(ButtonItem(WORD(id), BS_AUTORADIOBUTTON));
  return items;
}

class ReactionPageTest : public ::testing::Test {
 protected:
  // The lower-case "guards" is deliberate input for the sort test, where a comparison by character
  // code would put it after "Merchants".
  void SetUp() override {
    uint32_t id = 0x5000;
    for (const char* name : {"Bandits", "guards", "Merchants"}) {
      auto* faction = new QRNPlaceholderForm(kFormTypeFACT);
      faction->SetFormID(id++, false);
      faction->SetEditorID(name);
      // The handler holds the factions from here on and TearDown clears it; m_factions is a list
      // of plain pointers that deletes nothing.
      m_handler->AddForm(faction);
      m_factions.push_back(faction);
    }
  }
  void TearDown() override { m_handler->ClearData(); }
  QRNForm* Faction(int index) { return m_factions[size_t(index)]; }
  void Add(QRNForm* form, int32_t modifier, int32_t reaction) { m_form.AddEntry({form, modifier, reaction}); }
  // Returns the reaction value that the checked button stands for, or -1 when none is checked.
  int CheckedButton(HWND page) {
    for (int position = 0; position < 4; ++position) {
      if (IsDlgButtonChecked(page, kButtons[position]) == BST_CHECKED) return position;
    }
    return -1;
  }

  ReportCapture m_reports;
  HandlerTestScope m_handler;
  std::vector<QRNForm*> m_factions;
  FactionForm m_form;
};

// The target type decides the title of the first column and whether there is a reaction column: of
// these three types, factions alone get the third. LoadDialog builds the columns, so the type has
// to be set before it.
TEST_F(ReactionPageTest, ColumnsFollowTheTargetFormType) {
  struct Case {
    uint8_t type;
    const char* first;
    int columns;
  };
  const Case cases[] = {{kFormTypeFACT, "阵营", 3}, {kFormTypeRACE, "种族", 2}, {kFormTypeNPC_, "Group", 2}};
  for (const Case& c : cases) {
    m_form.SetTargetFormType(c.type);
    Page page(64320, ReactionControls(), &m_form.Reactions());
    m_form.Reactions().LoadDialog(page.Get());
    EXPECT_EQ(ColumnTitle(page.Item(kList), 0), c.first);
    EXPECT_EQ(ColumnTitle(page.Item(kList), 1), "Mod");
    EXPECT_EQ(ListViewGetColumnCount(page.Item(kList)), c.columns);
  }
}

TEST_F(ReactionPageTest, RowsAreSortedByTargetAndShowModifierAndReaction) {
  Add(Faction(2), -10, 1);
  Add(Faction(0), 25, 3);
  // Reaction 7 has no name, so its cell stays blank while the row itself is shown.
  Add(Faction(1), 0, 7);
  Page page(64321, ReactionControls(), &m_form.Reactions());
  m_form.Reactions().LoadDialog(page.Get());
  HWND list = page.Item(kList);
  EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::string>{"Bandits", "guards", "Merchants"}));
  EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::string>{"25", "0", "-10"}));
  EXPECT_EQ(ColumnTexts(list, 2), (std::vector<std::string>{"Friend", "", "Enemy"}));
  // Nothing selected: the entry controls are off and show neutral.
  EXPECT_FALSE(IsWindowEnabled(page.Item(kModifier)));
  EXPECT_EQ(CheckedButton(page.Get()), 0);
  EXPECT_EQ(SendMessageA(page.Item(kCombo), CB_GETCOUNT, 0, 0), 3);  // no leading entry
}

// Selecting the row is enough to change the data: the stored reaction 4 has no button, so the
// entry itself is set to 0, not just the display.
TEST_F(ReactionPageTest, SelectingARowShowsItsEntryAndAnUnknownReactionBecomesNeutral) {
  Add(Faction(1), 15, 4);
  Page page(64322, ReactionControls(), &m_form.Reactions());
  m_form.Reactions().LoadDialog(page.Get());
  SelectRow(page.Item(kList), 0);
  EXPECT_TRUE(IsWindowEnabled(page.Item(kModifier)));
  EXPECT_EQ(ComboBoxGetSelectedData(page.Item(kCombo)), Faction(1));
  // TRUE asks for a signed number, as modifiers may be negative.
  EXPECT_EQ(int(GetDlgItemInt(page.Get(), kModifier, nullptr, TRUE)), 15);
  EXPECT_EQ(CheckedButton(page.Get()), 0);
  EXPECT_EQ(m_form.GetReactions()[0].m_combatReaction, 0);
}

TEST_F(ReactionPageTest, EditingTheSelectedEntryReadsEachControlBack) {
  Add(Faction(0), 5, 0);
  Page page(64323, ReactionControls(), &m_form.Reactions());
  m_form.Reactions().LoadDialog(page.Get());
  SelectRow(page.Item(kList), 0);

  SetDlgItemTextA(page.Get(), kModifier, "-35");
  // The modifier is read when the edit control loses focus. Setting the text moves no focus, so
  // the notification is sent by hand.
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(kModifier, EN_KILLFOCUS), LPARAM(page.Item(kModifier)));
  for (int position = 0; position < 4; ++position) {
    SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(kButtons[position], BN_CLICKED), 0);
    EXPECT_EQ(m_form.GetReactions()[0].m_combatReaction, position);
  }
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that makes the page read the
  // combo box has to follow.
  SendMessageA(page.Item(kCombo), CB_SETCURSEL, WPARAM(ComboBoxFindData(page.Item(kCombo), Faction(2))), 0);
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELCHANGE), LPARAM(page.Item(kCombo)));
  const ReactionEntry& entry = m_form.GetReactions()[0];
  EXPECT_EQ(entry.m_modifier, -35);
  EXPECT_EQ(entry.m_form, Faction(2));
  // The visible row must follow the entry, for the new target as well as the modifier.
  EXPECT_EQ(CellText(page.Item(kList), 0, 0), "Merchants");
  EXPECT_EQ(CellText(page.Item(kList), 0, 1), "-35");
}

// Insert copies the selected entry to the end of the list. With no selection it adds the first
// target, with modifier 0.
TEST_F(ReactionPageTest, InsertDuplicatesTheSelectedEntryOrAddsANewOneAndDeleteRemovesTheSelected) {
  Page page(64324, ReactionControls(), &m_form.Reactions());
  m_form.Reactions().LoadDialog(page.Get());
  SendListKey(page.Get(), kList, VK_INSERT);  // none selected: the first target, 0, neutral
  ASSERT_EQ(m_form.GetReactions().size(), 1u);
  EXPECT_EQ(m_form.GetReactions()[0].m_form, Faction(0));
  EXPECT_EQ(m_form.GetReactions()[0].m_modifier, 0);

  // Clearing changes the entries alone; the LoadDialog call below brings the rows back in line
  // with them.
  m_form.Reactions().Clear();
  Add(Faction(1), 40, 2);
  m_form.Reactions().LoadDialog(page.Get());
  SelectRow(page.Item(kList), 0);
  SendListKey(page.Get(), kList, VK_INSERT);
  ASSERT_EQ(m_form.GetReactions().size(), 2u);
  EXPECT_EQ(m_form.GetReactions()[1].m_form, Faction(1));
  EXPECT_EQ(m_form.GetReactions()[1].m_modifier, 40);
  EXPECT_EQ(m_form.GetReactions()[1].m_combatReaction, 2);
  EXPECT_EQ(SendMessageA(page.Item(kList), LVM_GETITEMCOUNT, 0, 0), 2);

  SendListKey(page.Get(), kList, VK_DELETE);
  EXPECT_EQ(m_form.GetReactions().size(), 1u);
  EXPECT_EQ(SendMessageA(page.Item(kList), LVM_GETITEMCOUNT, 0, 0), 1);
}

// Command 249 inserts and 251 deletes, but each is accepted only if the popup menu was recorded as
// opened over this list.
TEST_F(ReactionPageTest, MenuCommandsReachTheListOnlyWhenTheMenuWasOpenedOverIt) {
  Page page(64330, ReactionControls(), &m_form.Reactions());
  m_form.Reactions().LoadDialog(page.Get());
  INT_PTR result = -1;
  EXPECT_FALSE(m_form.Reactions().HandleComponentDialogMessage(page.Get(), WM_COMMAND, 249, 0, &result));
  EXPECT_TRUE(m_form.GetReactions().empty());
  // The record is used up by one command and reads 0 afterwards, so it is set again before the
  // delete.
  SetComponentPopupMenuControl(page.Get(), QRNReactionForm::kPopupMenu, kList);
  SendMessageA(page.Get(), WM_COMMAND, 249, 0);
  EXPECT_EQ(m_form.GetReactions().size(), 1u);
  EXPECT_EQ(GetComponentPopupMenuControl(page.Get(), QRNReactionForm::kPopupMenu), 0);
  SetComponentPopupMenuControl(page.Get(), QRNReactionForm::kPopupMenu, kList);
  SendMessageA(page.Get(), WM_COMMAND, 251, 0);  // the new row is selected: it goes again
  EXPECT_TRUE(m_form.GetReactions().empty());
}

// LoadDialog is left out on purpose. The message must be refused and the result left as it was,
// here -1.
TEST_F(ReactionPageTest, NothingIsHandledBeforeThePageIsSetUp) {
  Page page(64325, ReactionControls(), &m_form.Reactions());
  INT_PTR result = -1;
  EXPECT_FALSE(m_form.Reactions().HandleComponentDialogMessage(page.Get(), WM_COMMAND, MAKEWPARAM(1033, BN_CLICKED), 0, &result));
  EXPECT_EQ(result, -1);
}

// The controls are checked in the order list, combo box, edit field. The first three cases lack
// the radio buttons too, yet the warning names the earlier control; the full set passes.
TEST_F(ReactionPageTest, ValidationNamesTheFirstMissingControl) {
  struct Case {
    std::vector<Win32DialogItem> items;
    const char* warning;
  };
  const Case cases[] = {
      {{ComboItem(kCombo), EditItem(kModifier)},
       "Dialog box missing IDC_REACTION_LIST control for QRNReactionForm form component."},
      {{ListViewItem(kList), EditItem(kModifier)},
       "Dialog box missing IDC_REACTION_FACTION control for QRNReactionForm form component."},
      {{ListViewItem(kList), ComboItem(kCombo)},
       "Dialog box missing IDC_REACTION_VALUE control for QRNReactionForm form component."},
      {ReactionControls(), nullptr},
  };
  // Each page gets its own resource number: the four cases use 64326 to 64329, and 64330 belongs
  // to the menu test.
  int resource = 64326;
  for (const Case& c : cases) {
    Page page(resource++, c.items, &m_form.Reactions());
    // Drops the reports of the previous case, so the count below is for this page.
    m_reports.m_reports.clear();
    EXPECT_EQ(m_form.Reactions().ValidateComponentDialog(page.Get()), c.warning == nullptr);
    if (c.warning != nullptr) {
      EXPECT_EQ(m_reports.Count(c.warning, int(WarningCategory::Editor)), 1);
    }
  }
}

}  // namespace
