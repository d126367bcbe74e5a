// The spell list of an actor's or race's dialog: adding through the form
// selection dialog, removing, the popup menu, copy and paste through the
// selection group, and dropping dragged forms onto the list.

#include "QRNShared/FormComponents/QRNSpellList.h"

#include "ComponentPageSupport.h"
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace component_page;

namespace {

// Joins a form and the spell list component in one object, since the component works as a base
// class of the form that owns it. Spells() hands out that base, which is what the page and the
// dialog calls are given.
class SpellForm : public QRNPlaceholderForm, public QRNSpellList {
 public:
  SpellForm() : QRNPlaceholderForm(kFormTypeNPC_) {}
  QRNSpellList& Spells() { return *this; }
};

constexpr int kList = QRNSpellList::kListControl;

// What the form selection dialog was asked for and what it answers.
struct Selection {
  // Copied out of the caller's array, so it can still be read after the selection call has
  // returned.
  std::vector<uint8_t> types;
  QRNForm* answer = nullptr;
};
// A single static object, because the selection function is a plain function pointer and cannot
// carry a test's state. SetUp resets it, so no answer leaks from one test into the next.
Selection& LastSelection() {
  static Selection selection;
  return selection;
}
// Takes the place of the selection dialog: it records the offered types in their order and returns
// the preset answer at once. A null answer plays a cancelled dialog.
QRNForm* AnswerSelection(HWND, const uint8_t* types, uint32_t count, QRNForm*) {
  LastSelection().types.assign(types, types + count);
  return LastSelection().answer;
}

class SpellListPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetComponentFormSelectionFunction(&AnswerSelection);
    LastSelection() = Selection();
    // The drag group is shared by all pages, so it is emptied both before and after a test.
    ObjectWindow::GetDragGroup().Clear(false);
  }
  void TearDown() override {
    SetComponentFormSelectionFunction(nullptr);
    ObjectWindow::GetDragGroup().Clear(false);
  }
  std::unique_ptr<QRNPlaceholderForm> Make(uint8_t type, uint32_t id, const char* name) {
    auto form = std::make_unique<QRNPlaceholderForm>(type);
    form->SetFormID(id, false);
    form->SetEditorID(name);
    return form;
  }
  std::vector<std::string> Rows(const Page& page) { return ColumnTexts(page.Item(kList), 0); }

  ReportCapture m_reports;
  DataHandlerScope m_handler;
  // Members are destroyed in reverse order: m_form goes first, then the forms it may still list,
  // then the handler scope. Keep m_form last.
  std::unique_ptr<QRNPlaceholderForm> m_spell = Make(kFormTypeSPEL, 0x1100, "FireBolt");
  std::unique_ptr<QRNPlaceholderForm> m_leveled = Make(kFormTypeLVSP, 0x1200, "LeveledFrost");
  std::unique_ptr<QRNPlaceholderForm> m_shout = Make(kFormTypeSHOU, 0x1300, "UnrelentingForce");
  std::unique_ptr<QRNPlaceholderForm> m_weapon = Make(kFormTypeWEAP, 0x1400, "IronSword");
  SpellForm m_form;
};

TEST_F(SpellListPageTest, InsertAsksForASpellKindAndDeleteRemovesTheSelectedRows) {
  Page page(64340, {ListViewItem(kList)}, &m_form.Spells());
  m_form.Spells().LoadDialog(page.Get());
  LastSelection().answer = m_leveled.get();
  SendListKey(page.Get(), kList, VK_INSERT);
  // The order counts as well as the content, because the vectors are compared element by element.
  EXPECT_EQ(LastSelection().types, (std::vector<uint8_t>{kFormTypeSPEL, kFormTypeLVSP, kFormTypeSHOU}));
  EXPECT_TRUE(m_form.HasLeveledSpell(m_leveled.get()));
  LastSelection().answer = nullptr;  // cancelled
  SendListKey(page.Get(), kList, VK_INSERT);
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"LeveledFrost"}));

  m_form.AddSpell(m_spell.get());
  m_form.AddShout(m_shout.get());
  // The two direct adds bypass the dialog, so the control is refreshed before rows are selected.
  // It then has three rows, and 0 and 2 are the first and the last.
  m_form.RefreshSpellList(page.Item(kList));
  SelectRow(page.Item(kList), 0);
  SelectRow(page.Item(kList), 2);
  SendListKey(page.Get(), kList, VK_DELETE);
  EXPECT_EQ(Rows(page).size(), 1u);
  // Summing the three kinds keeps the check independent of which form was in the middle row: 3
  // entries less 2 deleted leaves 1.
  EXPECT_EQ(m_form.GetSpellCount() + m_form.GetLeveledSpellCount() + m_form.GetShoutCount(), 1u);
}

TEST_F(SpellListPageTest, MenuCommandsActOnlyForTheListThatOpenedTheMenu) {
  Page page(64341, {ListViewItem(kList)}, &m_form.Spells());
  m_form.Spells().LoadDialog(page.Get());
  LastSelection().answer = m_spell.get();
  // Command 249 adds a form as the Insert key does. An answer is ready, so a count of 0 shows that
  // the command was ignored and not merely cancelled.
  SendMessageA(page.Get(), WM_COMMAND, 249, 0);  // the menu was not opened over the list
  EXPECT_EQ(m_form.GetSpellCount(), 0u);
  SetComponentPopupMenuControl(page.Get(), QRNSpellList::kPopupMenu, kList);
  SendMessageA(page.Get(), WM_COMMAND, 249, 0);
  EXPECT_EQ(m_form.GetSpellCount(), 1u);
  // Running the command also forgets the recorded control, so the next command needs the menu to
  // be opened over the list again.
  EXPECT_EQ(GetComponentPopupMenuControl(page.Get(), QRNSpellList::kPopupMenu), 0);
}

TEST_F(SpellListPageTest, CopyFillsTheSelectionGroupWithTheSpellsAndPasteTakesTheSpellKinds) {
  Page page(64342, {ListViewItem(kList)}, &m_form.Spells());
  m_form.AddSpell(m_spell.get());
  m_form.AddLeveledSpell(m_leveled.get());
  m_form.Spells().LoadDialog(page.Get());
  SetComponentPopupMenuControl(page.Get(), QRNSpellList::kPopupMenu, kList);
  SendMessageA(page.Get(), WM_COMMAND, 40915, 0);
  // The list holds a leveled spell too, but the copy takes the plain spell alone.
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetObjects(), (std::vector<QRNForm*>{m_spell.get()}));

  SpellForm other;
  Page second(64343, {ListViewItem(kList)}, &other.Spells());
  other.Spells().LoadDialog(second.Get());
  // The weapon is in the group to be filtered out; the shout comes before the spell, yet the rows
  // below are expected with FireBolt first.
  SetDragGroup({m_shout.get(), m_weapon.get(), m_spell.get()});
  SetComponentPopupMenuControl(second.Get(), QRNSpellList::kPopupMenu, kList);
  SendMessageA(second.Get(), WM_COMMAND, 40917, 0);
  EXPECT_TRUE(other.HasShout(m_shout.get()));
  EXPECT_TRUE(other.HasSpell(m_spell.get()));
  EXPECT_EQ(Rows(second), (std::vector<std::string>{"FireBolt", "UnrelentingForce"}));
}

TEST_F(SpellListPageTest, DropQueryAcceptsTheSpellKindsOverTheListOnly) {
  Page page(64344, {ListViewItem(kList), EditItem(1000)}, &m_form.Spells());
  m_form.Spells().LoadDialog(page.Get());
  const struct {
    uint8_t type;
    INT_PTR answer;
  } cases[] = {{kFormTypeSPEL, 1}, {kFormTypeLVSP, 1}, {kFormTypeSHOU, 1}, {kFormTypeWEAP, 0}, {kFormTypeNPC_, 0}};
  for (const auto& c : cases) {
    // Starts at -1, which is neither answer, so a handler that returns true without setting the
    // result is caught.
    INT_PTR result = -1;
    EXPECT_TRUE(m_form.Spells().HandleComponentDialogMessage(page.Get(), WM_USER + 8, c.type, LPARAM(page.Item(kList)), &result));
    EXPECT_EQ(result, c.answer);
  }
  // Over another control the message is reported as not handled, which differs from handling it
  // and answering 0 as for the weapon.
  INT_PTR result = -1;
  EXPECT_FALSE(m_form.Spells().HandleComponentDialogMessage(page.Get(), WM_USER + 8, kFormTypeSPEL, LPARAM(page.Item(1000)),
                                                   &result));
}

TEST_F(SpellListPageTest, DropOnTheListAddsTheDraggedSpellKinds) {
  Page page(64345, {ListViewItem(kList)}, &m_form.Spells());
  m_form.Spells().LoadDialog(page.Get());
  SetDragGroup({m_weapon.get(), m_shout.get(), m_leveled.get()});
  RECT rect{};
  GetWindowRect(page.Item(kList), &rect);
  POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // The drop carries a screen point and no window, so the list must really be the topmost window
  // there. If something covers it, the test stops here instead of failing later for an unrelated
  // reason.
  ASSERT_EQ(WindowFromPoint(point), page.Item(kList));
  SendMessageA(page.Get(), WM_USER + 7, 0, LPARAM(&point));
  EXPECT_TRUE(m_form.HasShout(m_shout.get()));
  EXPECT_TRUE(m_form.HasLeveledSpell(m_leveled.get()));
  // Three forms were dragged and the weapon is skipped, which leaves two rows.
  EXPECT_EQ(Rows(page).size(), 2u);
}

TEST_F(SpellListPageTest, ValidationNeedsTheList) {
  Page missing(64346, {EditItem(1000)}, &m_form.Spells());
  EXPECT_FALSE(m_form.Spells().ValidateComponentDialog(missing.Get()));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_SPELLLIST control for QRNSpellList form component.",
                            int(WarningCategory::Editor)),
            1);
  Page page(64347, {ListViewItem(kList)}, &m_form.Spells());
  EXPECT_TRUE(m_form.Spells().ValidateComponentDialog(page.Get()));
}

}  // namespace
