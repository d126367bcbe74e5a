// Forms dropped on the faction list of the actor pages and on the package
// list of the AI dialog.
#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/QRNAIFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/ComponentPageSupport.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace component_page;

namespace {

// The templates and the list lookups share these control IDs.
constexpr int kFactionList = 1088;
constexpr int kPackageList = 1977;

// A form that carries both components under test. Data() and AI() give each one as a plain
// reference, so a call on it cannot be ambiguous between the two bases.
class DropNPC : public QRNPlaceholderForm, public QRNActorBaseData, public QRNAIForm {
 public:
  DropNPC() : QRNPlaceholderForm(kFormTypeNPC_) {
    // Both bases have an InitComponent, so the calls are qualified and each component is set up
    // once.
    QRNActorBaseData::InitComponent();
    QRNAIForm::InitComponent();
  }
  QRNActorBaseData& Data() { return *this; }
  QRNAIForm& AI() { return *this; }
};

// The screen point at the middle of a control.
POINT Middle(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The AI dialog over a template of its package list alone, registered as resource.
HWND OpenAIDialog(int resource, QRNAIForm& component) {
  Win32DialogTemplate t;
  t.caption = "AI";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 400;
  t.cy = 300;
  t.items = {ListViewItem(kPackageList)};
  // Registration comes first because CreateDialogParamA finds the template by this resource
  // number. The component travels as the creation parameter, which the dialog procedure receives
  // with WM_INITDIALOG.
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(resource), t);
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), nullptr, &QRNAIFormDialog::AIDialogProc,
                            reinterpret_cast<LPARAM>(&component));
}

// Holds an NPC with two factions, two packages and a weapon that neither list should take. The
// tests open a page or dialog over the NPC's components and compare the rows with what the
// component stores.
class ActorListDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drag group is shared by the whole process, so it is emptied before and after a test to
    // keep one test's forms out of the next one's drop.
    ObjectWindow::GetDragGroup().Clear(false);
    m_guards.SetFormID(0x1100, false);
    m_thieves.SetFormID(0x1101, false);
    m_sword.SetFormID(0x1102, false);
    m_patrol.SetFormID(0x1103, false);
    m_sleep.SetFormID(0x1104, false);
  }
  void TearDown() override { ObjectWindow::GetDragGroup().Clear(false); }

  ReportCapture m_reports;
  // Declared before the NPC and the forms, so it is built before them and destroyed after them.
  DataHandlerScope m_handler;
  DropNPC m_npc;
  QRNPlaceholderForm m_guards{kFormTypeFACT}, m_thieves{kFormTypeFACT}, m_sword{kFormTypeWEAP};
  QRNPlaceholderForm m_patrol{kFormTypePACK}, m_sleep{kFormTypePACK};
};

TEST_F(ActorListDropTest, DroppedFactionsJoinOnceWithRankZero) {
  // Joined before the page opens, so the list starts with one row at a rank that the drop could
  // overwrite.
  m_npc.Data().SetFactionRank(&m_guards, 3);
  Page page(64360, {ListViewItem(kFactionList)}, &m_npc.Data());
  // Covers four cases: a faction already listed, a form of the wrong type, a new faction, and that
  // faction again. One new member results, which makes two in all.
  SetDragGroup({&m_guards, &m_sword, &m_thieves, &m_thieves});
  POINT point = Middle(page.Item(kFactionList));
  // Makes sure the list really is the topmost window at the point. Otherwise another window lying
  // over it would look like a failed drop.
  ASSERT_EQ(WindowFromPoint(point), page.Item(kFactionList));
  // The message carries a pointer to a local point. That holds because SendMessageA returns after
  // the message has been handled.
  SendMessageA(page.Get(), WM_USER + 7, 0, LPARAM(&point));
  EXPECT_EQ(m_npc.Data().GetFactionRank(&m_guards, false), 3);  // a listed faction keeps its rank
  EXPECT_EQ(m_npc.Data().GetFactionRank(&m_thieves, false), 0);
  // kNoRank means not a member, which is different from the rank 0 a dropped faction receives.
  EXPECT_EQ(m_npc.Data().GetFactionRank(&m_sword, false), QRNActorBaseData::kNoRank);
  EXPECT_EQ(m_npc.Data().GetFactions().size(), 2u);
  EXPECT_EQ(int(SendMessageA(page.Item(kFactionList), LVM_GETITEMCOUNT, 0, 0)), 2);

  // A drop elsewhere is not the list's.
  INT_PTR result = -1;
  POINT outside{-5000, -5000};
  EXPECT_FALSE(m_npc.Data().HandleComponentDialogMessage(page.Get(), WM_USER + 7, 0, LPARAM(&outside), &result));
}

TEST_F(ActorListDropTest, DroppedPackagesAreAppendedOnceAndKeptOnOK) {
  // Added before the dialog is created, so the list opens with one row.
  m_npc.AI().AddPackage(&m_patrol);
  Win32DialogTemplate t;
  t.caption = "AI";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 400;
  t.cy = 300;
  t.items = {ListViewItem(kPackageList)};
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(64361), t);
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(64361), nullptr, &QRNAIFormDialog::AIDialogProc,
                                   reinterpret_cast<LPARAM>(&m_npc.AI()));
  ASSERT_NE(dialog, nullptr);
  // The patrol is listed already, the sword is no package and the sleep package comes twice, so
  // the one row grows to two.
  SetDragGroup({&m_patrol, &m_sword, &m_sleep, &m_sleep});
  POINT point = Middle(GetDlgItem(dialog, kPackageList));
  ASSERT_EQ(WindowFromPoint(point), GetDlgItem(dialog, kPackageList));
  SendMessageA(dialog, WM_USER + 7, 0, LPARAM(&point));
  EXPECT_EQ(int(SendMessageA(GetDlgItem(dialog, kPackageList), LVM_GETITEMCOUNT, 0, 0)), 2);
  // The component changes only when the dialog is confirmed.
  EXPECT_EQ(m_npc.AI().GetPackages(), (std::vector<QRNForm*>{&m_patrol}));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(m_npc.AI().GetPackages(), (std::vector<QRNForm*>{&m_patrol, &m_sleep}));
  // OK may already have destroyed the dialog, so the handle is tested before it is used again.
  if (IsWindow(dialog)) DestroyWindow(dialog);
}

// The selection callback is a plain function without a context argument, so the answer sits in a
// static that a test assigns through the returned reference.
QRNForm*& ChosenPackage() {
  static QRNForm* chosen = nullptr;
  return chosen;
}
// Answers when the dialog asks for exactly one form type, the package type. Any other request gets
// null, which counts as a cancelled selection and would leave the list short.
QRNForm* AnswerPackage(HWND, const uint8_t* types, uint32_t count, QRNForm*) {
  return count == 1 && types[0] == kFormTypePACK ? ChosenPackage() : nullptr;
}

TEST_F(ActorListDropTest, AddCommandPlacesThePackageBeforeTheFocusedRowOrAtTheEnd) {
  // Replaces the selection for the whole process, so the test resets it to null at the end.
  SetComponentFormSelectionFunction(&AnswerPackage);
  m_npc.AI().AddPackage(&m_patrol);
  m_npc.AI().AddPackage(&m_sleep);
  QRNPlaceholderForm eat{kFormTypePACK}, guard{kFormTypePACK};
  eat.SetFormID(0x1105, false);
  guard.SetFormID(0x1106, false);
  Win32DialogTemplate t;
  t.caption = "AI";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 400;
  t.cy = 300;
  t.items = {ListViewItem(kPackageList)};
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(64362), t);
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(64362), nullptr, &QRNAIFormDialog::AIDialogProc,
                                   reinterpret_cast<LPARAM>(&m_npc.AI()));
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, kPackageList);
  // No focused row: appended.
  ChosenPackage() = &eat;
  // The high word of wParam and lParam are both 0, as for a command from a menu. The list is now
  // patrol, sleep, eat.
  SendMessageA(dialog, WM_COMMAND, 40660, 0);
  // The second row focused: in front of its package.
  LVITEMA item = {};
  // The mask limits the change to the focus bit. The row index goes in wParam, so 1 is the sleep
  // package and the guard is placed before it.
  item.stateMask = LVIS_FOCUSED;
  item.state = LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
  ChosenPackage() = &guard;
  SendMessageA(dialog, WM_COMMAND, 40660, 0);
  // Listed already, or cancelled: refused.
  ChosenPackage() = &m_patrol;
  SendMessageA(dialog, WM_COMMAND, 40660, 0);
  ChosenPackage() = nullptr;
  SendMessageA(dialog, WM_COMMAND, 40660, 0);
  // Two packages at the start and two accepted additions make four rows. The duplicate and the
  // cancelled choice add none.
  EXPECT_EQ(int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 4);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(m_npc.AI().GetPackages(), (std::vector<QRNForm*>{&m_patrol, &guard, &m_sleep, &eat}));
  if (IsWindow(dialog)) DestroyWindow(dialog);
  SetComponentFormSelectionFunction(nullptr);
}

// Carries data both ways through the menu hook: the item IDs the menu offered, and the command to
// report as chosen.
struct PackageMenuChoice {
  std::vector<UINT> ids;
  UINT answer = 0;
};

// Stands in for the user at the popup menu. It notes the item IDs in menu order, where an item
// that opens a submenu is recorded as UINT(-1), and returns the prepared answer.
UINT ChoosePackageMenuItem(HMENU menu, int, int, HWND, void* context) {
  auto* choice = static_cast<PackageMenuChoice*>(context);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) choice->ids.push_back(GetMenuItemID(menu, i));
  return choice->answer;
}

// A right click on the package list shows menu 3130; its delete command
// removes the selected packages.
TEST_F(ActorListDropTest, RightClickShowsThePackageMenuAndItsDeleteRemovesTheSelection) {
  m_npc.AI().AddPackage(&m_patrol);
  m_npc.AI().AddPackage(&m_sleep);
  HWND dialog = OpenAIDialog(64363, m_npc.AI());
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, kPackageList);
  // The delete command works on the selection, so the patrol's row is selected before the click.
  // The sleep package is what remains.
  SelectRow(list, 0);
  PackageMenuChoice choice;
  choice.answer = 251;
  // Set before the click is sent, since a real popup menu would wait for input and hold up the
  // test.
  Win32SetPopupMenuHook(&ChoosePackageMenuItem, &choice);
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = kPackageList;
  click.hdr.code = NM_RCLICK;
  click.iItem = 0;
  SendMessageA(dialog, WM_NOTIFY, kPackageList, reinterpret_cast<LPARAM>(&click));
  // The hook holds a pointer to the local choice, so it is removed as soon as the click has been
  // handled.
  Win32SetPopupMenuHook(nullptr, nullptr);
  // The chosen command may arrive as a posted message, so the queue is emptied before the rows are
  // counted.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  // The menu's own items, then the form-list items for the selected package (use info among them).
  ASSERT_GE(choice.ids.size(), 6u);
  // The menu's own six items are compared in exact order. Among the items after them the test
  // looks for one ID and leaves the others open.
  EXPECT_EQ(std::vector<UINT>(choice.ids.begin(), choice.ids.begin() + 6),
            (std::vector<UINT>{249, 40660, 250, 251, 40915, 40917}));
  EXPECT_NE(std::find(choice.ids.begin() + 6, choice.ids.end(), 40237u), choice.ids.end());
  EXPECT_EQ(int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 1);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(m_npc.AI().GetPackages(), (std::vector<QRNForm*>{&m_sleep}));
  if (IsWindow(dialog)) DestroyWindow(dialog);
}

TEST_F(ActorListDropTest, ThePackageColumnsKeepTheirWidthsWhileTheEditorRunsAndTheRowsDrawAsFormRows) {
  m_npc.AI().AddPackage(&m_patrol);
  HWND dialog = OpenAIDialog(64363, m_npc.AI());
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, kPackageList);
  // These are the widths before any user change. They outlive a dialog, so a test that leaves
  // another width behind would break this check.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 100);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 4);  // "ID", 0 by default
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 8, 0), 200);
  // The rows are drawn by the form lists' custom draw.
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = list;
  draw.nmcd.hdr.idFrom = kPackageList;
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  // A dialog procedure hands back its WM_NOTIFY result through this slot. Clearing it first proves
  // that the value read below was set by this message.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
  SendMessageA(dialog, WM_NOTIFY, kPackageList, LPARAM(&draw));
  // This answer asks the list view to send a further notification for each item, which the row
  // drawing depends on.
  EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), LONG_PTR(CDRF_NOTIFYITEMDRAW));
  // A width the user gave is there the next time the list opens.
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, 150);
  DestroyWindow(dialog);
  // Opened under a different resource number after the first dialog is gone, so the 150 cannot
  // come from the old window or from its template.
  dialog = OpenAIDialog(64364, m_npc.AI());
  ASSERT_NE(dialog, nullptr);
  list = GetDlgItem(dialog, kPackageList);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 150);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, 100);  // as the next test expects it
  DestroyWindow(dialog);
}

}  // namespace
