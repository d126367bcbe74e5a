// The region window's data pages on a harness parent (the page's
// grandparent stands for the region window): the editor blocks the manager
// makes, the data filter and the tab row, the common enable, priority and
// override controls, and the objects pages editing a region's entry tree:
// drops from the Object Window, edits through the setters, the popup's cut
// and paste, ordering, the copy from another region, the colour, and the
// zero-radius question and generation report.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/RegionPageHarness.h"
#include "Mondrel/Regions/QRNRegionDataGrassEditor.h"
#include "Mondrel/Regions/QRNRegionDataLandscapeEditor.h"
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Regions/QRNRegionDataMapEditor.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/QRNRegionDataSoundEditor.h"
#include "Mondrel/Regions/QRNRegionDataWeatherEditor.h"
#include "Mondrel/Regions/RegionWindowContext.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionObject.h"

namespace {

using Editor = QRNRegionDataObjectsEditor;
using DialogDriving::Command;
using DialogDriving::Text;

// Fixture for the objects page of one region. The forms live in the handler, the page is a child
// of the harness frame, and the page under test keeps its current block and entry in statics of
// the editor class, so a test talks to it through window messages and reads the results back from
// the region's data. Fatal assertions in these helpers leave the helper alone; the calling test
// goes on.
class RegionDataPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_region = NewRegion("HarnessRegion");
    m_harness = std::make_unique<RegionPageHarness>(m_region);
    m_host = m_harness->Host();
    m_frame = m_harness->Frame();
  }
  // The page goes first because the harness frame is its parent. The harness then goes while the
  // handler, and with it the region, still exists.
  void TearDown() override {
    ClosePage();
    m_harness.reset();
  }

  // The region is made with new and handed to the handler; the fixture keeps a plain pointer and
  // does not delete it.
  QRNRegion* NewRegion(const char* editorID) {
    auto* region = new QRNRegion();
    region->SetEditorID(editorID);
    m_handler->AddForm(region);
    return region;
  }
  // Makes a form whose bounds are a square of side 2 * half, 10 high. The radius the page works
  // out comes from the X/Y diagonal, so half picks it: 5 gives 10 x 10, a diagonal of 14.14 and a
  // radius of 7, while half 0 gives a flat form with no extent in X or Y.
  QRNObjectSTAT* NewStatic(const char* editorID, int16_t half, const char* model = "meshes\\Box.nif") {
    auto* form = new QRNObjectSTAT();
    form->SetEditorID(editorID);
    form->SetModelPath(model);
    const int16_t bounds[6] = {int16_t(-half), int16_t(-half), 0, half, half, 10};
    form->SetBounds(bounds);
    m_handler->AddForm(form);
    return form;
  }
  // Opens the page from the dialog template of the given tab; both tabs used here share one dialog
  // procedure. An open page is closed first, so a test can switch tabs by calling this again. The
  // region's block is kept across the switch, as it belongs to the region and not to the page.
  void OpenPage(int tab = 0) {
    ClosePage();
    m_page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(Editor::GetPageDialogID(tab)), m_frame,
                                &Editor::PageDialogProc, 0);
    ASSERT_NE(m_page, nullptr);
    // Tells the shared context which page is open and of which kind; ClosePage takes this back.
    RegionWindowContext::SetPage(m_page, QRNRegionData::kObjects);
    m_tree = GetDlgItem(m_page, 1064);
  }
  // May be called with no page open, which is what the first OpenPage does. m_tree is not reset,
  // so it has a meaning only while a page is open.
  void ClosePage() {
    if (m_page != nullptr) DestroyWindow(m_page);
    m_page = nullptr;
    RegionWindowContext::SetPage(nullptr, 0);
  }
  // Looks the block up afresh at each call, since the enable box and the copy button replace it.
  // Gives null when the region has no objects data, so a pointer kept from before such a click
  // must not be used again.
  Editor* Block() const { return dynamic_cast<Editor*>(m_region->GetDataList().FindByType(QRNRegionData::kObjects)); }
  // BM_CLICK is handled before the call returns, with whatever the page does in answer, message
  // boxes and modal dialogs included. Recorders and dialog scripts must therefore be in place
  // before the click.
  void Click(int id) { SendDlgItemMessageA(m_page, id, BM_CLICK, 0, 0); }
  // Setting the text does not commit it; the page takes the value when the edit control reports
  // that it lost the focus, so that notification is sent by hand.
  void TypeDone(int id, const char* text) {
    SetDlgItemTextA(m_page, id, text);
    Command(m_page, id, EN_KILLFOCUS);
  }
  // The objects page with a block.
  void OpenWithBlock() {
    OpenPage();
    Click(1059);
    ASSERT_NE(Block(), nullptr);
  }
  // Drops forms on the tree: on the item of entry, or below every item for null.
  void Drop(const std::vector<QRNForm*>& forms, const QRNRegionObject* onto) {
    // The group has to be filled before the message, as the message carries nothing but the drop
    // point. The point is a local passed by address, which works because SendMessageA returns
    // after the page has handled it.
    SetDragGroup(forms);
    POINT point = PointOf(onto);
    SendMessageA(m_page, Editor::kDropMessage, 0, reinterpret_cast<LPARAM>(&point));
  }
  // Asks whether a drop would be taken, without dropping. Unlike the drop message, the query
  // carries the tree's handle and no point, so the real cursor is moved to the place first.
  LRESULT QueryDrop(const std::vector<QRNForm*>& forms, const QRNRegionObject* onto) {
    SetDragGroup(forms);
    POINT point = PointOf(onto);
    SetCursorPos(point.x, point.y);
    SendMessageA(m_page, Editor::kDropQueryMessage, 0, reinterpret_cast<LPARAM>(m_tree));
    // A dialog procedure hands back a message's result through DWLP_MSGRESULT, so the answer is
    // read there and not from SendMessageA.
    const LRESULT answer = GetWindowLongPtrA(m_page, DWLP_MSGRESULT);
    // No drop follows the query, so the group is emptied here to keep its forms out of the next
    // step.
    ObjectWindow::GetDragGroup().Clear(false);
    return answer;
  }
  // Gives a screen point. An entry that has no item in the tree falls back to the empty spot as
  // null does, so a drop meant for it would land at the top level; check ItemOf first where that
  // matters.
  POINT PointOf(const QRNRegionObject* entry) {
    RECT tree{};
    GetWindowRect(m_tree, &tree);
    // Near the lower left corner of the tree, below the items as long as the few entries of a test
    // do not fill the window.
    POINT point{tree.left + 5, tree.bottom - 3};
    if (HTREEITEM item = ItemOf(entry)) {
      // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle it is to fill,
      // which is why the handle is written over it. The item has to be visible, with its parents
      // expanded, or the message fails.
      RECT rect{};
      *reinterpret_cast<HTREEITEM*>(&rect) = item;
      SendMessageA(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
      point = {rect.left + 2, (rect.top + rect.bottom) / 2};
      // The item's rectangle is in client coordinates of the tree, while the fallback point from
      // GetWindowRect is already in screen coordinates.
      ClientToScreen(m_tree, &point);
    }
    return point;
  }
  // Searches depth first: an item, then its children, then its next sibling. With from null it
  // starts at the root, otherwise among the children of from. Entries are compared by address and
  // not read, so the function may also be asked about an entry that has been deleted.
  HTREEITEM ItemOf(const QRNRegionObject* entry, HTREEITEM from = nullptr) {
    if (entry == nullptr) return nullptr;
    auto next = [this](HTREEITEM item, UINT how) {
      return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    };
    for (HTREEITEM item = from == nullptr ? next(nullptr, TVGN_ROOT) : next(from, TVGN_CHILD); item != nullptr;
         item = next(item, TVGN_NEXT)) {
      TVITEMA query{};
      query.mask = TVIF_PARAM | TVIF_HANDLE;
      query.hItem = item;
      SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
      if (reinterpret_cast<const QRNRegionObject*>(query.lParam) == entry) return item;
      if (HTREEITEM inner = ItemOf(entry, item)) return inner;
    }
    return nullptr;
  }
  // Makes the entry the page's current one, which later TypeDone, Click and Popup calls act on.
  // The last check makes sure that the page took the change and not just the tree.
  void Select(const QRNRegionObject* entry) {
    HTREEITEM item = ItemOf(entry);
    ASSERT_NE(item, nullptr);
    // Away first, so that the tree reports the change even when the item holds the caret already.
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, 0);
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    ASSERT_EQ(Editor::GetCurrentEntry(), entry);
  }
  // Sends the command as a menu choice would arrive, with a zero notification code and no control.
  // The popup menu itself is not opened, so this says nothing about which of its items are
  // enabled.
  void Popup(UINT command) { SendMessageA(m_page, WM_COMMAND, MAKEWPARAM(command, 0), 0); }
  // Plays an up-down control asking to move from position by delta. The page may change iDelta in
  // the structure, and deltaAfter receives what it left there: 0 for a refused step, a smaller
  // number for a clamped one. The position is whatever the test passes and need not match the
  // stored value.
  LRESULT UpDown(int id, int position, int delta, int* deltaAfter = nullptr) {
    NMUPDOWN change{};
    change.hdr.hwndFrom = GetDlgItem(m_page, id);
    change.hdr.idFrom = UINT_PTR(id);
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = position;
    change.iDelta = delta;
    const LRESULT result = SendMessageA(m_page, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&change));
    if (deltaAfter != nullptr) *deltaAfter = change.iDelta;
    return result;
  }
  // Needs a block. Moving entries up or down changes their index but not their address, so a
  // pointer taken here stays good across a move.
  QRNRegionObject* Top(uint32_t index) const { return Block()->GetObjects().GetAt(index); }

  // Declared first so that it is destroyed last, after the harness.
  HandlerTestScope m_handler;
  QRNRegion* m_region = nullptr;
  std::unique_ptr<RegionPageHarness> m_harness;
  HWND m_host = nullptr;
  HWND m_frame = nullptr;
  HWND m_page = nullptr;
  HWND m_tree = nullptr;
};

}  // namespace

TEST_F(RegionDataPagesTest, TheManagerMakesAnEditorBlockForKindsTwoToSevenAndNothingElse) {
  const QRNRegionDataManagerEditor manager;
  // Runs one kind past each end of the range: 0, 1 and 8 give null, 2 to 7 give a block.
  for (uint32_t kind = 0; kind <= 8; ++kind) {
    std::unique_ptr<QRNRegionData> data = manager.Create(kind);
    if (kind < 2 || kind > 7) {
      EXPECT_EQ(data, nullptr) << kind;
      continue;
    }
    ASSERT_NE(data, nullptr) << kind;
    EXPECT_EQ(data->GetDataType(), kind);
    EXPECT_NE(dynamic_cast<QRNRegionDataPageHandler*>(data.get()), nullptr) << kind;
    EXPECT_EQ(data->GetPriority(), 50);
    EXPECT_FALSE(data->IsOverride());
    // A clone is of the editor class too.
    data->SetPriority(77);
    std::unique_ptr<QRNRegionData> copy = data->Clone();
    // typeid compares the exact class, so a clone made as the base class would fail here. The
    // priority was changed from its default of 50 to 77 first, so that a freshly made block cannot
    // pass for a copy.
    EXPECT_EQ(typeid(*copy), typeid(*data)) << kind;
    EXPECT_EQ(copy->GetPriority(), 77);
  }
  EXPECT_NE(dynamic_cast<QRNRegionDataMapEditor*>(manager.Create(4).get()), nullptr);
  EXPECT_NE(dynamic_cast<QRNRegionDataSoundEditor*>(manager.Create(7).get()), nullptr);
}

TEST_F(RegionDataPagesTest, TheDataFilterFollowsTheShowFlagsAndTheColoursFollowIt) {
  QRNRegion empty;
  // A region without data passes just when the second argument is true; a null region fails even
  // then.
  EXPECT_TRUE(QRNRegionDataManagerEditor::RegionPassesDataFilter(&empty, true));
  EXPECT_FALSE(QRNRegionDataManagerEditor::RegionPassesDataFilter(&empty, false));
  EXPECT_FALSE(QRNRegionDataManagerEditor::RegionPassesDataFilter(nullptr, true));
  QRNRegion grassy;
  grassy.GetDataList().Add(std::make_unique<QRNRegionDataGrassEditor>());
  EXPECT_TRUE(QRNRegionDataManagerEditor::RegionPassesDataFilter(&grassy, true));
  // The flag belongs to the class and not to one block, so it outlives this test and is set back
  // to true below.
  QRNRegionDataGrassEditor::SetShown(false);
  EXPECT_FALSE(QRNRegionDataManagerEditor::RegionPassesDataFilter(&grassy, true));
  // The region list's average colour goes through the manager's filter.
  QRNRegionList list;
  grassy.SetColour(0x00102030);
  // The list gets the address of a local. It is declared after the region and so is destroyed
  // before it.
  list.AddRegion(&grassy);
  // With its one region filtered out, the list answers white. Once the region passes again, the
  // average of one region is that region's own colour.
  EXPECT_EQ(list.GetAverageColour(false), 0x00FFFFFFu);
  QRNRegionDataGrassEditor::SetShown(true);
  EXPECT_EQ(list.GetAverageColour(false), 0x00102030u);
  EXPECT_TRUE(QRNRegionDataObjectsEditor::IsShown());
}

TEST_F(RegionDataPagesTest, TheTabRowIsRebuiltInItsFixedOrderKeepingTheSelection) {
  HWND tabs = CreateWindowExA(0, "SysTabControl32", "", WS_CHILD, 0, 0, 400, 30, m_host, nullptr, nullptr, nullptr);
  QRNRegionDataManagerEditor::FillRegionDataTabs(tabs);
  ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 8);
  SendMessageA(tabs, TCM_SETCURSEL, 5, 0);
  // Filling a second time must replace the tabs and not append to them: the count stays 8 instead
  // of 16, and the selected index 5 survives.
  QRNRegionDataManagerEditor::FillRegionDataTabs(tabs);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 8);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 5);
  // The position in this array is the tab index. The texts are compared byte by byte, so these
  // literals have to be in the same encoding as the titles the manager sets.
  const char* titles[8] = {"常规", "物件", "Objects (more)", "天气", "Map", "Landscape", "Grass", "音效"};
  for (int i = 0; i < 8; ++i) {
    char text[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, titles[i]) << i;
  }
  DestroyWindow(tabs);
}

TEST_F(RegionDataPagesTest, TheEnableBoxMakesAndDeletesTheBlockAndPriorityStepsStayInRange) {
  OpenPage();
  EXPECT_EQ(IsDlgButtonChecked(m_page, 1059), BST_UNCHECKED);
  // The priority field is disabled as long as the region has no block to store a priority in.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, 1072)));
  Click(1059);
  Editor* block = Block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetPriority(), 50);
  EXPECT_FALSE(block->IsOverride());
  EXPECT_TRUE(m_region->IsAltered());
  EXPECT_EQ(IsDlgButtonChecked(m_page, 1059), BST_CHECKED);
  EXPECT_EQ(Text(m_page, 1072), "50");

  struct Step {
    int position, delta;
    bool stored;
    int priority;
  };
  // The new value is position + delta and has to lie in 0 to 100. 100 + 1 and 0 - 1 are refused,
  // with the delta set to 0 and the priority left at 50; 99 + 1 stores 100 and 1 - 1 stores 0. The
  // last step starts from position 1 while the block holds 100, which shows that the message's
  // position counts and not the stored priority.
  for (const Step& s :
       {Step{100, 1, false, 50}, Step{0, -1, false, 50}, Step{99, 1, true, 100}, Step{1, -1, true, 0}}) {
    int after = 99;
    UpDown(2022, s.position, s.delta, &after);
    EXPECT_EQ(after, s.stored ? s.delta : 0) << s.position << " " << s.delta;
    EXPECT_EQ(block->GetPriority(), s.priority);
    EXPECT_EQ(Text(m_page, 1072), std::to_string(s.priority));
  }
  // A typed value out of range is dropped and not clamped, so the 0 of the last step stays.
  TypeDone(1072, "101");
  EXPECT_EQ(block->GetPriority(), 0);
  TypeDone(1072, "64");
  EXPECT_EQ(block->GetPriority(), 64);
  Click(1060);
  EXPECT_TRUE(block->IsOverride());
  EXPECT_EQ(IsDlgButtonChecked(m_page, 1060), BST_CHECKED);

  // Unticking removes and deletes the block; the page shows none.
  Click(1059);
  // The block is deleted, so the local pointer to it is dead from here on.
  EXPECT_EQ(Block(), nullptr);
  EXPECT_EQ(Editor::GetCurrentData(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(m_page, 1059), BST_UNCHECKED);
  // A page created for a region with a block shows it.
  Click(1059);
  ClosePage();
  // Closing the page clears the current data although the region still has its block; the next
  // page finds it again, on the other tab too.
  EXPECT_EQ(Editor::GetCurrentData(), nullptr);
  OpenPage(1);
  EXPECT_EQ(Editor::GetCurrentData(), Block());
  EXPECT_EQ(IsDlgButtonChecked(m_page, 1059), BST_CHECKED);
}

TEST_F(RegionDataPagesTest, KeysAndTheWheelGoToTheRegionWindow) {
  OpenPage();
  struct Seen {
    std::vector<UINT> messages;
  } seen;
  // A window procedure has to be a lambda without captures, so it cannot reach the local directly.
  // A static pointer can be named without a capture and is set anew at each run.
  static Seen* current = nullptr;
  current = &seen;
  WNDCLASSA windowClass{};
  windowClass.lpszClassName = "RegionWindowKeyProbe";
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_MOUSEWHEEL) {
      // Just the four message kinds under test are recorded, so the messages a window gets when it
      // is created or destroyed do not disturb the comparison.
      current->messages.push_back(message);
    }
    return DefWindowProcA(window, message, wParam, lParam);
  };
  RegisterClassA(&windowClass);
  HWND probe =
      CreateWindowExA(0, "RegionWindowKeyProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The page passes keys and the wheel to the window named here, so the probe stands in for the
  // region window.
  RegionWindowContext::SetTopLevelWindow(probe);
  for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_KEYUP), UINT(WM_SYSKEYUP), UINT(WM_MOUSEWHEEL)}) {
    // The key code goes with the wheel message too; the probe looks at the message number alone,
    // so the parameters do not matter.
    SendMessageA(m_page, message, 'W', 0);
  }
  EXPECT_EQ(seen.messages, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_SYSKEYUP, WM_MOUSEWHEEL}));
  // With a block, "立即生成" is enabled once the region has an area.
  RegionWindowContext::SetTopLevelWindow(m_host);
  Click(1059);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, 1046)));
  m_region->AddArea();
  // Adding an area directly to the region does not go through the page, so the page is told to
  // work out the button's state again.
  SendMessageA(m_page, Editor::kUpdateGenerateMessage, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, 1046)));
  RegionWindowContext::SetTopLevelWindow(m_host);
  // The context points at the host again before the probe is destroyed, so it is not left with a
  // dead window. The static is cleared last because seen goes out of scope.
  DestroyWindow(probe);
  current = nullptr;
}

TEST_F(RegionDataPagesTest, DroppedFormsBecomeEntriesAndASecondDropCopiesTheSettings) {
  OpenWithBlock();
  QRNObjectSTAT* rock = NewStatic("DropRock", 30);
  QRNObjectSTAT* bush = NewStatic("DropBush", 4);
  Drop({rock}, nullptr);
  ASSERT_EQ(Block()->GetObjects().GetCount(), 1u);
  QRNRegionObject* first = Top(0);
  // Half the X/Y diagonal of 60 x 60, integer part.
  EXPECT_EQ(first->GetRadius(), 42);
  EXPECT_EQ(first->GetDensity(), 30.0f);
  // The values a new entry starts with when no entry of the same form exists to copy from.
  EXPECT_EQ(first->GetParentRadius(), 512);
  EXPECT_EQ(first->GetMaxHeight(), 200000.0f);
  EXPECT_EQ(first->GetColour(), 0x00FFFFFFu);
  EXPECT_TRUE(m_region->IsAltered());
  ASSERT_NE(ItemOf(first), nullptr);
  // A drop uses up the group, so the next Drop starts from an empty one.
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetCount(), 0u);

  // A bush under the rock, the rock's slopes narrowed first.
  Select(first);
  // Done before the bush is dropped, because a new child takes the slope range of its parent: the
  // bush starts at 10 to 40.
  TypeDone(1071, "40");
  TypeDone(1073, "10");
  Drop({bush}, first);
  ASSERT_EQ(first->GetChildren().GetCount(), 1u);
  QRNRegionObject* child = first->GetChildren().GetAt(0);
  EXPECT_EQ(child->GetParent(), first);
  // Half is 4, so the bounds are 8 x 8: the diagonal is 11.31, half of it 5.66, and the integer
  // part 5.
  EXPECT_EQ(child->GetRadius(), 5);
  ASSERT_NE(ItemOf(child), nullptr);

  // The rock again, at the top: every setting of the first rock entry.
  Select(first);
  TypeDone(1068, "12.5");
  SetDlgItemTextA(m_page, 1075, "17");
  Command(m_page, 1075, EN_KILLFOCUS);
  // The form already has an entry, so that entry's settings are taken over. The radius is
  // therefore the typed 17 and not the 42 that the bounds would give.
  Drop({rock}, nullptr);
  ASSERT_EQ(Block()->GetObjects().GetCount(), 2u);
  QRNRegionObject* again = Top(1);
  EXPECT_EQ(again->GetDensity(), 12.5f);
  EXPECT_EQ(again->GetRadius(), 17);
  EXPECT_EQ(again->GetMinSlope(), 10);
  EXPECT_EQ(again->GetMaxSlope(), 40);
  // Under the bush (slopes 10..40 from its parent) a rock copy keeps inside them.
  Select(child);
  TypeDone(1071, "30");
  Drop({rock}, child);
  ASSERT_EQ(child->GetChildren().GetCount(), 1u);
  // The copied rock brings slopes 10 to 40, but its new parent allows 10 to 30, so the maximum is
  // cut to 30 and the minimum stays.
  EXPECT_EQ(child->GetChildren().GetAt(0)->GetMaxSlope(), 30);
  EXPECT_EQ(child->GetChildren().GetAt(0)->GetMinSlope(), 10);
}

TEST_F(RegionDataPagesTest, FormsThatCannotBeGeneratedAreRefusedWithTheirBoxes) {
  OpenWithBlock();
  QRNObjectSTAT* gone = NewStatic("GoneRock", 5);
  gone->SetDeleted(true);
  QRNObjectSTAT* bare = NewStatic("BareRock", 5, "");
  auto* keyword = new QRNRegion();  // not a bound object: skipped quietly
  keyword->SetEditorID("NotBound");
  m_handler->AddForm(keyword);
  // Has to exist before the drop, as the boxes come up while the drop message is being handled.
  MessageBoxRecorder boxes;
  Drop({gone, bare, keyword}, nullptr);
  EXPECT_EQ(Block()->GetObjects().GetCount(), 0u);
  // Two boxes for three forms, in the order of the drop: the region in the group is passed over
  // without one. A refused form does not stop the ones after it from being looked at.
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Object GoneRock has been deleted.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Object Already Deleted");
  EXPECT_EQ(boxes.m_boxes[1].text,
            "Object BareRock does support 3D data, but there is no model associated with the Object yet.");
  EXPECT_EQ(boxes.m_boxes[1].caption, "Object Can't Be Generated");
}

TEST_F(RegionDataPagesTest, TheDropQueryHighlightsAnItemButNeverForALandTexture) {
  OpenWithBlock();
  QRNObjectSTAT* rock = NewStatic("QueryRock", 5);
  Drop({rock}, nullptr);
  QRNRegionObject* entry = Top(0);
  auto highlighted = [this] {
    return reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
  };
  EXPECT_EQ(QueryDrop({rock}, entry), 1);
  EXPECT_EQ(highlighted(), ItemOf(entry));
  auto* texture = new QRNLandTexture();
  texture->SetEditorID("QueryDirt");
  m_handler->AddForm(texture);
  // The texture may be dropped, but the answer goes with no highlighted item, even over an entry.
  // The highlight left by the rock query just before has to be taken off.
  EXPECT_EQ(QueryDrop({texture}, entry), 1);
  EXPECT_EQ(highlighted(), nullptr);
  // Nothing usable: refused.
  rock->SetDeleted(true);
  EXPECT_EQ(QueryDrop({rock}, entry), 0);
}

TEST_F(RegionDataPagesTest, SlopesPushDownThreeLevelsAndRefusedValuesLeaveTheEntry) {
  OpenWithBlock();
  QRNObjectSTAT* rock = NewStatic("SlopeRock", 20);
  Drop({rock}, nullptr);
  QRNRegionObject* top = Top(0);
  // The same form is dropped on its own entry, and then again, to get a chain of three levels.
  Drop({rock}, top);
  QRNRegionObject* middle = top->GetChildren().GetAt(0);
  ASSERT_NE(middle, nullptr);
  Drop({rock}, middle);
  QRNRegionObject* bottom = middle->GetChildren().GetAt(0);
  ASSERT_NE(bottom, nullptr);
  Select(top);
  TypeDone(1071, "45");
  TypeDone(1073, "5");
  // The edit of the top entry reaches the grandchild, not just the direct child.
  EXPECT_EQ(bottom->GetMaxSlope(), 45);
  EXPECT_EQ(bottom->GetMinSlope(), 5);
  // An up-down step of the middle's maximum above the parent's is clamped, the delta telling what was stored.
  Select(middle);
  TypeDone(1071, "30");
  EXPECT_EQ(bottom->GetMaxSlope(), 30);
  // A step past the parent's maximum stores the parent's, and the delta says what was stored.
  int after = 0;
  // 30 + 20 would be 50, above the parent's 45, so 45 is stored and the delta becomes 45 - 30 =
  // 15.
  UpDown(2020, 30, 20, &after);
  EXPECT_EQ(middle->GetMaxSlope(), 45);
  EXPECT_EQ(after, 15);
  EXPECT_EQ(Text(m_page, 1071), "45");
  // Already at the parent's maximum: 46 is clamped to 45, which leaves nothing to move, so the
  // delta is 0.
  UpDown(2020, 45, 1, &after);
  EXPECT_EQ(middle->GetMaxSlope(), 45);
  EXPECT_EQ(after, 0);
  // 45 - 16 = 29 is within the range, so the delta stays as sent and the child below is narrowed
  // to 29 as well.
  UpDown(2020, 45, -16, &after);
  EXPECT_EQ(middle->GetMaxSlope(), 29);
  EXPECT_EQ(bottom->GetMaxSlope(), 29);
  EXPECT_EQ(after, -16);
  // Below the minimum (5) is refused.
  UpDown(2021, 5, -1, &after);
  EXPECT_EQ(middle->GetMinSlope(), 5);
  EXPECT_EQ(after, 0);

  // The parent radius may not go below the radius; a refused value changes nothing.
  Select(bottom);
  const uint16_t radius = bottom->GetRadius();
  // Half is 20, so the bounds of 40 x 40 give a radius of 28. 27 is refused and the default 512
  // stays; 28, equal to the radius, is the smallest value taken.
  TypeDone(1070, std::to_string(radius - 1).c_str());
  EXPECT_EQ(bottom->GetParentRadius(), 512);
  TypeDone(1070, std::to_string(radius).c_str());
  EXPECT_EQ(bottom->GetParentRadius(), radius);
  // Density is refused and not clamped when it is out of range, and text that is no number leaves
  // the old value instead of storing 0.
  TypeDone(1068, "100.5");
  EXPECT_EQ(bottom->GetDensity(), 30.0f);
  TypeDone(1068, "nonsense");
  EXPECT_EQ(bottom->GetDensity(), 30.0f);
  // An accepted edit changes exactly its field.
  const float minHeight = bottom->GetMinHeight();
  TypeDone(1076, "5000");
  EXPECT_EQ(bottom->GetMaxHeight(), 5000.0f);
  EXPECT_EQ(bottom->GetMinHeight(), minHeight);
  EXPECT_EQ(bottom->GetDensity(), 30.0f);
  EXPECT_EQ(bottom->GetParentRadius(), radius);
  EXPECT_EQ(top->GetMaxHeight(), 200000.0f);
  // The minimum height may not pass the maximum, which was just set to 5000.
  TypeDone(1074, "6000");
  EXPECT_EQ(bottom->GetMinHeight(), minHeight);
  // The top entry has no bound-object parent: its parent radius is not offered.
  Select(top);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, 1070)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, 1075)));
}

TEST_F(RegionDataPagesTest, CutAndPasteMoveASubtreeAndUpDownStopAtTheEnds) {
  OpenWithBlock();
  QRNObjectSTAT* a = NewStatic("EntryA", 5);
  QRNObjectSTAT* b = NewStatic("EntryB", 5);
  QRNObjectSTAT* c = NewStatic("EntryC", 5);
  Drop({a}, nullptr);
  Drop({b}, nullptr);
  QRNRegionObject* entryA = Top(0);
  QRNRegionObject* entryB = Top(1);
  Drop({c}, entryA);
  ASSERT_EQ(entryA->GetChildren().GetCount(), 1u);

  // The tree shows the forms' editor IDs; the popup's reset gives the radius from the bounds again.
  char text[64] = "";
  TVITEMA query{};
  query.mask = TVIF_TEXT | TVIF_HANDLE;
  query.hItem = ItemOf(entryA);
  query.pszText = text;
  query.cchTextMax = sizeof text;
  SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
  EXPECT_STREQ(text, "EntryA");
  Select(entryA);
  TypeDone(1075, "3");
  EXPECT_EQ(entryA->GetRadius(), 3);
  // The reset works the radius out from the bounds again: 10 x 10 has a diagonal of 14.14, and
  // half of it is 7. The edit field has to follow, or a later loss of focus would write the old 3
  // back.
  Popup(252);
  EXPECT_EQ(entryA->GetRadius(), 7);
  EXPECT_EQ(Text(m_page, 1075), "7");

  // Up at the top and down at the bottom do nothing.
  Select(entryA);
  Click(1017);
  EXPECT_EQ(Top(0), entryA);
  Click(1016);
  EXPECT_EQ(Top(0), entryB);
  EXPECT_EQ(Top(1), entryA);
  // The selection follows the moved entry and not the position, so repeated clicks keep moving the
  // same entry.
  EXPECT_EQ(Editor::GetCurrentEntry(), entryA);
  Click(1016);
  EXPECT_EQ(Top(1), entryA);
  Click(1017);
  EXPECT_EQ(Top(0), entryA);

  // Cut A (with C), paste under B.
  Select(entryA);
  // The cut takes the whole subtree out of the block and leaves no current entry. entryA is not
  // used after this; the pasted entry is looked up under B and recognised by its form.
  Popup(40463);
  ASSERT_EQ(Block()->GetObjects().GetCount(), 1u);
  EXPECT_EQ(Top(0), entryB);
  EXPECT_EQ(Editor::GetCurrentEntry(), nullptr);
  Select(entryB);
  Popup(40464);
  ASSERT_EQ(entryB->GetChildren().GetCount(), 1u);
  QRNRegionObject* moved = entryB->GetChildren().GetAt(0);
  EXPECT_EQ(moved->GetObject(), a);
  EXPECT_EQ(moved->GetParent(), entryB);
  ASSERT_EQ(moved->GetChildren().GetCount(), 1u);
  EXPECT_EQ(moved->GetChildren().GetAt(0)->GetObject(), c);
  // The parent links inside the pasted subtree have to lead to the pasted entries, as the slope
  // limits and the zero-radius report follow them.
  EXPECT_EQ(moved->GetChildren().GetAt(0)->GetParent(), moved);
  EXPECT_NE(ItemOf(moved->GetChildren().GetAt(0)), nullptr);
  // A second paste has nothing to paste.
  Select(entryB);
  // The first paste used up what was cut, so B keeps its one child.
  Popup(40464);
  EXPECT_EQ(entryB->GetChildren().GetCount(), 1u);
  // Delete removes the entry with its children.
  Select(moved);
  Popup(164);
  EXPECT_EQ(entryB->GetChildren().GetCount(), 0u);
  // The entry is gone by now; ItemOf just compares the address, so asking for it is allowed.
  EXPECT_EQ(ItemOf(moved), nullptr);
}

TEST_F(RegionDataPagesTest, CopyingFromAnotherRegionNeedsACheckOutAndACancelledPickerLeavesNoBlock) {
  OpenWithBlock();
  Drop({NewStatic("OwnRock", 5)}, nullptr);
  QRNRegion* other = NewRegion("OtherRegion");
  // The other region's block is put together directly, without a page, so that the copy has
  // something to read.
  auto source = std::make_unique<Editor>();
  source->GetObjects().Add(std::make_unique<QRNRegionObject>(nullptr, NewStatic("OtherRock", 8), uint16_t(0x8000)));
  other->GetDataList().Add(std::move(source));

  // A region that cannot be checked out keeps its block.
  m_region->SetAltered(false);
  // Making the block and dropping the rock left the region altered. It is set back to unaltered
  // and marked temporary, the state in which the check-out fails.
  m_region->SetFlags(m_region->GetFlags() | QRNForm::kFlagTemporary);
  {
    MessageBoxRecorder boxes;
    Click(1047);
    // No answer was queued, and the recorder's default lets the question through, so the failed
    // check-out shows as the second box.
    ASSERT_EQ(boxes.m_boxes.size(), 2u);
    EXPECT_EQ(boxes.m_boxes[0].text, "This will clear any existing object data.\r\nDo you wish to continue?");
    EXPECT_EQ(boxes.m_boxes[0].caption, "Are you sure?");
    EXPECT_EQ(boxes.m_boxes[1].text, "Failed to check out region.");
    EXPECT_EQ(boxes.m_boxes[1].caption, "Failed");
  }
  // Without this the clicks below would end at the failed check-out too.
  m_region->SetFlags(m_region->GetFlags() & ~QRNForm::kFlagTemporary);
  ASSERT_NE(Block(), nullptr);
  EXPECT_EQ(Block()->GetObjects().GetCount(), 1u);
  // "No" does nothing.
  {
    MessageBoxRecorder boxes;
    boxes.m_answers.push_back(IDNO);
    Click(1047);
    ASSERT_NE(Block(), nullptr);
  }
  // The picker cancelled: the block stays removed.
  {
    MessageBoxRecorder boxes;
    // The picker runs its own message loop inside the click, so the script that cancels it has to
    // be waiting beforehand.
    ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }});
    Click(1047);
    EXPECT_EQ(script.Opened(), 1);
  }
  // The old block is removed before the picker opens, so cancelling does not bring it back.
  EXPECT_EQ(Block(), nullptr);
  EXPECT_EQ(Editor::GetCurrentData(), nullptr);
  // Picking the other region clones its block into this one and shows it.
  Click(1059);
  {
    MessageBoxRecorder boxes;
    ModalDialogScript script({[other](HWND dialog) {
      // The picker's row is found by the region pointer stored with it, not by its text.
      ListViewSelectItemByData(GetDlgItem(dialog, QRNDialog::kFormPickerList), other, false);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }});
    Click(1047);
  }
  ASSERT_NE(Block(), nullptr);
  EXPECT_EQ(Editor::GetCurrentData(), Block());
  ASSERT_EQ(Block()->GetObjects().GetCount(), 1u);
  EXPECT_EQ(Top(0)->GetObject()->GetEditorID().c_str(), std::string("OtherRock"));
  // The entry has to be a copy with its own address. A shared one would have two blocks holding
  // it.
  EXPECT_NE(Top(0), dynamic_cast<Editor*>(other->GetDataList().FindByType(2))->GetObjects().GetAt(0));
}

TEST_F(RegionDataPagesTest, TheColourKeepsItsPercentAndTheButtonIsWhiteWithoutVertexColour) {
  // The block is made on the first tab and the page then reopened on the second, which finds the
  // same block through the region.
  OpenPage();
  Click(1059);
  ClosePage();
  OpenPage(1);
  Drop({NewStatic("ColourRock", 5)}, nullptr);
  QRNRegionObject* entry = Top(0);
  Select(entry);
  // The percent is kept in the top byte of the colour: 150 is 0x96, so the white entry reads
  // 0x96FFFFFF from here on.
  entry->SetColourExtra(150);
  // Asks the page for the brush of the colour button as the button would before painting, and
  // reads the colour back from it. No device context is passed.
  auto brushColour = [this] {
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(m_page, WM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(GetDlgItem(m_page, 1018))));
    return Win32BrushColour(brush);
  };
  EXPECT_EQ(brushColour(), COLORREF(0x00FFFFFF));
  // Without the vertex colour flag the button does nothing.
  Win32CommonDialogAnswer answer;
  answer.isAccepted = true;
  answer.colour = 0x00123456;
  // The first click does not open the colour dialog, so this one answer is still waiting when the
  // click after the flag is set needs it.
  Win32QueueCommonDialogAnswer(answer);
  Click(1018);
  EXPECT_EQ(entry->GetColour(), 0x96FFFFFFu);
  Click(1007);
  EXPECT_NE(entry->GetFlags() & Editor::kFlagVertexColour, 0);
  Click(1018);
  // The chosen colour replaces the lower three bytes and leaves the 0x96 on top; the brush shows
  // the colour without that byte.
  EXPECT_EQ(entry->GetColour(), 0x96123456u);
  EXPECT_EQ(brushColour(), COLORREF(0x00123456));
  // The queue is shared by the whole program, so it is emptied before the next test.
  Win32ClearCommonDialogAnswers();
  // The track bar's release stores the percent, the flag boxes their bits.
  SendDlgItemMessageA(m_page, 2281, TBM_SETPOS, TRUE, 40);
  NMHDR release{GetDlgItem(m_page, 2281), 2281, UINT(NM_RELEASEDCAPTURE)};
  SendMessageA(m_page, WM_NOTIFY, 2281, reinterpret_cast<LPARAM>(&release));
  EXPECT_EQ(entry->GetColour(), 0x28123456u);
  Click(1008);
  Click(1006);
  Click(1015);
  // Three boxes were ticked just now; the vertex colour bit comes from the earlier click and has
  // to survive them.
  EXPECT_EQ(entry->GetFlags(),
            Editor::kFlagVertexColour | Editor::kFlagSignX | Editor::kFlagSizeSign | Editor::kFlagConformToSlope);
  // Here an excessive value is clamped to 100 and the field rewritten, unlike density, which is
  // refused.
  TypeDone(2271, "250");
  EXPECT_EQ(entry->GetSizeVariance(), 100.0f);
  EXPECT_EQ(Text(m_page, 2271), "100.000");
  // Just the last of the three angle fields reports a loss of focus, yet the three are stored
  // together. -300 is clamped to -180.
  SetDlgItemTextA(m_page, 2275, "-300");
  SetDlgItemTextA(m_page, 2276, "45");
  TypeDone(2277, "7");
  int16_t x = 0, y = 0, z = 0;
  entry->GetAngleVariance(x, y, z);
  EXPECT_EQ(x, -180);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(z, 7);
  // The sign is dropped: -3.5 is stored as 3.5.
  TypeDone(2270, "-3.5");
  EXPECT_EQ(entry->GetSinkVariance(), 3.5f);
}

TEST_F(RegionDataPagesTest, TheZeroRadiusCheckNamesTheChainAsksOncePerRegionAndNoStops) {
  QRNObjectSTAT* top = NewStatic("TopRock", 5);
  QRNObjectSTAT* middle = NewStatic("MiddleRock", 5);
  QRNObjectSTAT* flat = NewStatic("FlatRock", 0);
  auto block = std::make_unique<Editor>();
  auto first = std::make_unique<QRNRegionObject>(nullptr, top, uint16_t(10));
  // The parent is passed as a plain pointer while first still owns it. Moving the unique_ptr into
  // the list later does not move the entry, so the link stays good.
  auto second = std::make_unique<QRNRegionObject>(first.get(), middle, uint16_t(10));
  second->GetChildren().Add(std::make_unique<QRNRegionObject>(second.get(), flat, uint16_t(0)));
  first->GetChildren().Add(std::move(second));
  block->GetObjects().Add(std::move(first));
  m_region->GetDataList().Add(std::move(block));
  // A fixed ID, so that the region's part of the expected text can be written out.
  m_region->SetFormID(0x00012345, false);
  QRNRegion* second_region = NewRegion("SecondRegion");
  auto secondBlock = std::make_unique<Editor>();
  secondBlock->GetObjects().Add(std::make_unique<QRNRegionObject>(nullptr, flat, uint16_t(0)));
  second_region->GetDataList().Add(std::move(secondBlock));
  QRNObjectCELL cell;
  cell.GetRegionList(true)->AddRegion(m_region);
  cell.GetRegionList(true)->AddRegion(second_region);

  char expected[512];
  // The chain starts at the entry with the zero radius and goes up through its parents to the top
  // entry.
  std::snprintf(expected, sizeof expected,
                "The region \"HarnessRegion\" (00012345) has at least one object:\n\"FlatRock\"(%08X) <- "
                "\"MiddleRock\"(%08X) <- \"TopRock\"(%08X)\nthat has a zero GenerateNear or Parent radius.  If you "
                "continue, a size of 32 units will be used.  Do you still wish to generate?",
                flat->GetFormID(), middle->GetFormID(), top->GetFormID());
  {
    MessageBoxRecorder boxes;
    QRNRegionList handled;
    // False means that generation may go on. One box comes up for each of the two regions, as the
    // second has a zero radius of its own.
    EXPECT_FALSE(Editor::CheckZeroRadius(&cell, &handled));
    ASSERT_EQ(boxes.m_boxes.size(), 2u);
    EXPECT_EQ(boxes.m_boxes[0].text, expected);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Region Object Generation - Zero Radius Found");
    // Once per region per run.
    EXPECT_FALSE(Editor::CheckZeroRadius(&cell, &handled));
    EXPECT_EQ(boxes.m_boxes.size(), 2u);
    EXPECT_EQ(handled.GetCount(), 2u);
  }
  {
    MessageBoxRecorder boxes;
    boxes.m_answers.push_back(IDNO);
    // "No" at the first region gives true and skips the question for the second. The list of
    // handled regions may be null.
    EXPECT_TRUE(Editor::CheckZeroRadius(&cell, nullptr));
    EXPECT_EQ(boxes.m_boxes.size(), 1u);
  }
  cell.GetRegionList(true)->Remove(m_region);
  cell.GetRegionList(true)->Remove(second_region);
}

TEST_F(RegionDataPagesTest, TheGenerationReportShowsTheSixCounters) {
  // The counters are static and shared between tests, so they are cleared before use and again at
  // the end.
  Editor::ResetGenerationStatistics();
  RegionGenerationStatistics& statistics = Editor::GetGenerationStatistics();
  // Six different numbers, so that two counters swapped in the text would show.
  statistics.generated = 12;
  statistics.height = 3;
  statistics.slope = 4;
  statistics.bounds = 5;
  statistics.texture = 6;
  statistics.badData = 7;
  MessageBoxRecorder boxes;
  Editor::ShowGenerationReport();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Objects Generated: 12 \n\nNot Generated:\nDue to Height: 3\nDue to Slope: 4\nDue to Bounds: 5\nDue to "
            "Texture: 6\nDue to Bad Data: 7\n\n");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Generation Complete");
  Editor::ResetGenerationStatistics();
  EXPECT_EQ(Editor::GetGenerationStatistics().generated, 0);
  EXPECT_EQ(Editor::GetGenerationStatistics().badData, 0);
}

TEST_F(RegionDataPagesTest, RemovingAFormTakesItsEntriesOutOfTheOpenPage) {
  OpenWithBlock();
  QRNObjectSTAT* keep = NewStatic("KeepRock", 5);
  QRNObjectSTAT* lose = NewStatic("LoseRock", 5);
  Drop({keep}, nullptr);
  Drop({lose}, nullptr);
  // The form to be removed now sits at the top level and below the kept entry, so the removal has
  // to search both levels.
  Drop({lose}, Top(0));
  // Called on the block itself and not through a control, yet the open page must keep showing this
  // block and drop the items of the removed entries.
  Block()->RemoveForm(lose);
  ASSERT_EQ(Block()->GetObjects().GetCount(), 1u);
  EXPECT_EQ(Top(0)->GetObject(), keep);
  EXPECT_EQ(Top(0)->GetChildren().GetCount(), 0u);
  EXPECT_EQ(Editor::GetCurrentData(), Block());
  EXPECT_NE(ItemOf(Top(0)), nullptr);
}
