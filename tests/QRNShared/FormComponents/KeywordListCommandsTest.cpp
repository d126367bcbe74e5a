// The keyword list's menu commands (add, copy, paste) and drops onto it.
#include "QRNShared/FormComponents/VLTKeywordForm.h"

#include "ComponentPageSupport.h"
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <vector>

using namespace component_page;

namespace {

constexpr int kList = 5320;
constexpr uint32_t kMenu = 3131;

class ListKeywordForm : public QRNPlaceholderForm, public VLTKeywordForm {
 public:
  explicit ListKeywordForm(QRNForm* defaultKeyword = nullptr)
      : QRNPlaceholderForm(kFormTypeMISC), m_default(defaultKeyword) {}
  QRNForm* GetDefaultKeyword() const override { return m_default; }
  // Gives the component half, so calls such as LoadDialog are looked up in VLTKeywordForm alone.
  VLTKeywordForm& Keywords() { return *this; }

 private:
  QRNForm* m_default;
};

// Holds what the selection function was asked for and what it is to answer.
struct Selection {
  std::vector<uint8_t> types;
  QRNForm* answer = nullptr;
};
// Shared through a static because Answer is a free function with no state of its own. It outlives
// a single test, so SetUp resets it.
Selection& LastSelection() {
  static Selection selection;
  return selection;
}
// Stands in for the form selection, so no window waits for input. A null answer plays the part of
// a cancelled choice.
QRNForm* Answer(HWND, const uint8_t* types, uint32_t count, QRNForm*) {
  LastSelection().types.assign(types, types + count);
  return LastSelection().answer;
}

std::vector<QRNForm*> Stored(const VLTKeywordForm& component) {
  std::vector<QRNForm*> keywords;
  for (uint32_t i = 0; i < component.GetKeywordCount(); ++i) keywords.push_back(component.GetKeyword(i));
  return keywords;
}

class KeywordListCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetComponentFormSelectionFunction(&Answer);
    LastSelection() = Selection();
    // The drag group is shared by the whole program and also serves copy and paste, so it is
    // emptied before and after each test.
    ObjectWindow::GetDragGroup().Clear(false);
    m_heavy.SetFormID(0x801, false);
    m_light.SetFormID(0x802, false);
    m_fixed.SetFormID(0x803, false);
    m_sword.SetFormID(0x804, false);
  }
  void TearDown() override {
    SetComponentFormSelectionFunction(nullptr);
    ObjectWindow::GetDragGroup().Clear(false);
  }
  int Rows(HWND list) { return int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  QRNPlaceholderForm m_heavy{kFormTypeKYWD}, m_light{kFormTypeKYWD}, m_fixed{kFormTypeKYWD}, m_sword{kFormTypeWEAP};
};

TEST_F(KeywordListCommandsTest, AddAsksForOneKeywordOnlyFromTheListsMenu) {
  ListKeywordForm form;
  Page page(64370, {ListViewItem(kList)}, &form.Keywords());
  form.Keywords().LoadDialog(page.Get());
  LastSelection().answer = &m_heavy;
  SendMessageA(page.Get(), WM_COMMAND, 40660, 0);  // the menu was not opened over the list
  EXPECT_EQ(form.GetKeywordCount(), 0u);
  // Records that the page's menu was opened over this list. The command acts only after this, and
  // the record is still good for the second add below.
  SetComponentPopupMenuControl(page.Get(), kMenu, kList);
  SendMessageA(page.Get(), WM_COMMAND, 40660, 0);
  EXPECT_EQ(LastSelection().types, (std::vector<uint8_t>{kFormTypeKYWD}));
  EXPECT_EQ(Stored(form), (std::vector<QRNForm*>{&m_heavy}));
  EXPECT_EQ(Rows(page.Item(kList)), 1);
  // A cancelled choice adds nothing.
  LastSelection().answer = nullptr;
  SendMessageA(page.Get(), WM_COMMAND, 40660, 0);
  EXPECT_EQ(form.GetKeywordCount(), 1u);
}

TEST_F(KeywordListCommandsTest, CopyTakesStoredThenDefaultAndPasteTakesOnlyKeywords) {
  ListKeywordForm source(&m_fixed);
  source.AddKeyword(&m_heavy);
  source.AddKeyword(&m_light);
  Page page(64371, {ListViewItem(kList)}, &source.Keywords());
  source.Keywords().LoadDialog(page.Get());
  SetComponentPopupMenuControl(page.Get(), kMenu, kList);
  SendMessageA(page.Get(), WM_COMMAND, 40915, 0);
  // Copy puts the stored keywords into the drag group in their order and appends the default
  // keyword.
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetObjects(), (std::vector<QRNForm*>{&m_heavy, &m_light, &m_fixed}));

  ListKeywordForm target;
  target.AddKeyword(&m_light);
  Page second(64372, {ListViewItem(kList)}, &target.Keywords());
  target.Keywords().LoadDialog(second.Get());
  // Joins the three keywords the copy left in the group, so the paste meets a form of the wrong
  // type as well.
  ObjectWindow::GetDragGroup().AddObject(&m_sword, false);
  SetComponentPopupMenuControl(second.Get(), kMenu, kList);
  SendMessageA(second.Get(), WM_COMMAND, 40917, 0);
  // The target already holds m_light, so it is not added twice, and the sword is skipped. m_fixed
  // was only the source's default, yet here it becomes a stored keyword.
  EXPECT_EQ(Stored(target), (std::vector<QRNForm*>{&m_light, &m_heavy, &m_fixed}));
  EXPECT_EQ(Rows(second.Item(kList)), 3);
}

TEST_F(KeywordListCommandsTest, DropOnTheListAddsTheKeywordsButIsLeftToTheDialog) {
  ListKeywordForm form;
  Page page(64373, {ListViewItem(kList)}, &form.Keywords());
  form.Keywords().LoadDialog(page.Get());
  // One wrong type and one keyword given twice: a single entry must result.
  SetDragGroup({&m_sword, &m_heavy, &m_heavy});
  RECT rect{};
  GetWindowRect(page.Item(kList), &rect);
  POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // The point is in screen coordinates, so the page must be visible and uncovered there; otherwise
  // the drop below would not hit the list.
  ASSERT_EQ(WindowFromPoint(point), page.Item(kList));
  INT_PTR result = -1;
  // False although the keyword was added: the message stays open for the dialog to handle further.
  EXPECT_FALSE(form.Keywords().HandleComponentDialogMessage(page.Get(), WM_USER + 7, 0, LPARAM(&point), &result));
  EXPECT_EQ(Stored(form), (std::vector<QRNForm*>{&m_heavy}));
  EXPECT_EQ(Rows(page.Item(kList)), 1);
  // Far from the list, so m_light must not be added.
  POINT outside{-5000, -5000};
  SetDragGroup({&m_light});
  form.Keywords().HandleComponentDialogMessage(page.Get(), WM_USER + 7, 0, LPARAM(&outside), &result);
  EXPECT_EQ(form.GetKeywordCount(), 1u);
}

}  // namespace
