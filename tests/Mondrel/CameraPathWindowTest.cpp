// The camera path window (3285) on loaded paths, driven headless: the tree's
// items and texts, moving siblings, new paths, deleting a subtree, the
// refused drop into a path's own subtree and the drops before and onto a
// path, and the page saved by the close button and dropped by cancel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Gameplay/CameraPathWindow.h"
#include "Mondrel/QRNForms/Gameplay/VLTCameraPath_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using Window = CameraPathWindow;

// One CPTH record of the test plugin. A previous of 0 marks the first child of its parent;
// otherwise it is the form ID of the sibling just before it.
struct Row {
  uint32_t formID;
  const char* editorID;
  uint32_t parent;
  uint32_t previous;
};

// Under the default path: WinPathA > WinChildA, WinChildB; then WinPathB.
std::string Plugin(FixtureBuilder& b) {
  // 0x16 is the default path, which the plugin does not define itself. Sibling order comes from
  // the previous links: 0x912 names 0x911, so WinPathA lists WinChildA, then WinChildB.
  const std::vector<Row> rows = {{0x910, "WinPathA", 0x16, 0},
                                 {0x911, "WinChildA", 0x910, 0},
                                 {0x912, "WinChildB", 0x910, 0x911},
                                 {0x913, "WinPathB", 0x16, 0x910}};
  std::string paths;
  for (const Row& row : rows) {
    // ANAM holds two 32-bit form IDs, parent first and then previous; swapping them would build
    // another tree. DATA is a single zero byte.
    paths += b.Record("CPTH", row.formID,
                      b.Text("EDID", row.editorID) +
                          b.Sub().Chunk("ANAM", b.Sub().U32(row.parent).U32(row.previous).Get()).Get() +
                          b.Sub().Chunk("DATA", std::string(1, '\0')).Get());
  }
  return b.File(b.Group(0, CodeOf("CPTH"), paths));
}

VLTCameraPath* Path(uint32_t formID) { return VLTCameraPath::AsPath(QRNForm::LookupByID(formID)); }

std::vector<std::string> Children(const VLTCameraPath* path) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < path->GetChildCount(); ++i) names.push_back(path->GetChild(i)->GetFormEditorID());
  return names;
}

// The buffer starts empty, so a null or unknown item gives "" and the comparison in the test fails
// with readable text.
std::string ItemText(HWND tree, HTREEITEM item) {
  char text[260] = "";
  TVITEMA query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

// Loads the small plugin as the active file and drives the window by messages and its static
// functions. Open must come before Select, Item or Selected, since those work on the tree handle
// it stores. The members outlive TearDown, so a window still open is destroyed while the loaded
// paths and the box recorder exist.
class CameraPathWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder b(false);
    // The file has to be in the data folder before it is selected, and selected before LoadFiles
    // runs.
    m_data.WriteFile("CameraPaths.qdp", Plugin(b));
    m_data.Select({}, "CameraPaths.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  void TearDown() override {
    // A test that stops at a failed assertion leaves its window open, and the next Open would then
    // get that old window back instead of a new one.
    if (HWND open = Window::GetOpenWindow()) DestroyWindow(open);
  }
  HWND Open(VLTCameraPath* path) {
    HWND window = Window::Open(path);
    // Fetched anew at each opening, because a window that was closed takes its tree with it and
    // the old handle is dead.
    m_tree = GetDlgItem(window, Window::kTree);
    return window;
  }
  void Select(QRNForm* data) {
    // The tree control reports this selection change to its parent as it does for a click. Data
    // without an item gives a null handle, which clears the selection.
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(TreeViewFindItemByData(m_tree, data)));
  }
  HTREEITEM Item(void* data) const { return TreeViewFindItemByData(m_tree, data); }
  VLTCameraPath* Selected() const {
    // Goes from the caret item back to its path, so the tests compare paths and not item handles,
    // which may change when a path is moved.
    return Window::GetItemPath(m_tree, reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
  }

  ReportCapture m_capture;
  DataFolderScope m_data;
  MessageBoxRecorder m_boxes;
  HWND m_tree = nullptr;
};

}  // namespace

TEST_F(CameraPathWindowTest, OpensWithThePathSelectedAndNamesItsItems) {
  HWND window = Open(Path(0x912));
  ASSERT_NE(window, nullptr);
  char title[64] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Camera Paths");
  EXPECT_EQ(Selected(), Path(0x912));
  EXPECT_EQ(ItemText(m_tree, Item(Path(0x16))), "DefaultCameraPath");
  // The paths of the active file count as changed.
  EXPECT_EQ(ItemText(m_tree, Item(Path(0x912))), "WinChildB *");
  EXPECT_EQ(Children(Path(0x16)), (std::vector<std::string>{"WinPathA", "WinPathB"}));
  // Asking for another path while the window is open returns the same window and moves the
  // selection there.
  EXPECT_EQ(Open(Path(0x913)), window);
  EXPECT_EQ(Selected(), Path(0x913));
  EXPECT_TRUE(m_boxes.m_boxes.empty());
}

TEST_F(CameraPathWindowTest, MovesSiblingsButNotPastTheEndsAndAddsNewPathsBesideTheSelection) {
  HWND window = Open(Path(0x911));
  Window::MoveSelected(window, true);  // the first child does not move up
  EXPECT_EQ(Children(Path(0x910)), (std::vector<std::string>{"WinChildA", "WinChildB"}));
  Window::MoveSelected(window, false);
  EXPECT_EQ(Children(Path(0x910)), (std::vector<std::string>{"WinChildB", "WinChildA"}));
  // The child lists alone would not show a stale link. After the move 0x911 follows 0x912, and
  // 0x912, now first, must have no previous path.
  EXPECT_EQ(Path(0x911)->GetPrevious(), Path(0x912));
  EXPECT_EQ(Path(0x912)->GetPrevious(), nullptr);
  EXPECT_EQ(Selected(), Path(0x911));
  Window::MoveSelected(window, false);  // now last
  EXPECT_EQ(Children(Path(0x910)), (std::vector<std::string>{"WinChildB", "WinChildA"}));

  // A new child goes first, a new path right after the selected one.
  Select(Path(0x910));
  SendMessageA(window, WM_COMMAND, Window::kNewChildCommand, 0);
  VLTCameraPath* child = Path(0x910)->GetChild(0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Selected(), child);
  EXPECT_TRUE(child->IsAltered());
  // WinChildB was the first child until now, so the insertion in front of it has to relink it to
  // the new path.
  EXPECT_EQ(Path(0x912)->GetPrevious(), child);
  Select(Path(0x910));
  SendMessageA(window, WM_COMMAND, Window::kNewPathCommand, 0);
  // WinPathA stands at index 0 and is selected, so the new path takes index 1 and WinPathB moves
  // to 2, with its previous link changed from WinPathA to the new path.
  VLTCameraPath* sibling = Path(0x16)->GetChild(1);
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(Selected(), sibling);
  EXPECT_EQ(sibling->GetPrevious(), Path(0x910));
  EXPECT_EQ(Path(0x913)->GetPrevious(), sibling);
  EXPECT_TRUE(m_boxes.m_boxes.empty());
}

TEST_F(CameraPathWindowTest, DeleteMarksTheSubtreeAndDropsMoveAPathButNeverIntoItself) {
  HWND window = Open(Path(0x910));
  // Onto its own child.
  Window::DropPath(m_tree, Item(Path(0x910)), Item(Path(0x912)), 2);
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  // The text is compared letter for letter, wording included. The parent check that follows shows
  // that the refused drop left WinPathA where it was.
  EXPECT_EQ(m_boxes.m_boxes.back().text, "Cannot drag an path inside itself.");
  EXPECT_EQ(m_boxes.m_boxes.back().caption, "Invalid Operation");
  EXPECT_EQ(Path(0x910)->GetParent(), Path(0x16));
  // Onto WinPathB: its last child; then before WinChildA.
  Window::DropPath(m_tree, Item(Path(0x912)), Item(Path(0x913)), 2);
  EXPECT_EQ(Children(Path(0x913)), (std::vector<std::string>{"WinChildB"}));
  EXPECT_EQ(Children(Path(0x910)), (std::vector<std::string>{"WinChildA"}));
  EXPECT_EQ(Selected(), Path(0x912));
  Window::DropPath(m_tree, Item(Path(0x912)), Item(Path(0x911)), 0);
  // WinChildB comes back in front of WinChildA, the reverse of the loaded order, and WinPathB has
  // no children again.
  EXPECT_EQ(Children(Path(0x910)), (std::vector<std::string>{"WinChildB", "WinChildA"}));
  EXPECT_EQ(Path(0x911)->GetPrevious(), Path(0x912));
  EXPECT_EQ(Path(0x913)->GetChildCount(), 0u);

  // Deleting WinPathA marks it and both children; the items stay, shown with " D".
  (void)window;
  Select(Path(0x910));
  SendMessageA(window, WM_COMMAND, Window::kDeleteCommand, 0);
  EXPECT_TRUE(Path(0x910)->IsDeleted());
  EXPECT_TRUE(Path(0x911)->IsDeleted());
  EXPECT_TRUE(Path(0x912)->IsDeleted());
  EXPECT_FALSE(Path(0x913)->IsDeleted());
  const std::string text = ItemText(m_tree, Item(Path(0x910)));
  EXPECT_EQ(text.substr(text.size() - 2), " D") << text;
  // WinPathB now saves the default path's first child as... none: the only path before it is deleted.
  EXPECT_EQ(Path(0x913)->GetSavedPreviousID(), 0u);
  // Still just the box of the refused drop: deleting a path with children asks nothing.
  EXPECT_EQ(m_boxes.m_boxes.size(), 1u);
}

TEST_F(CameraPathWindowTest, ClosingKeepsThePagesEditsAndCancelDropsThem) {
  HWND window = Open(Path(0x913));
  // CheckDlgButton sets the state without sending a click, so the page's edits are picked up when
  // the window closes. It does not clear the other radio buttons of the group either, hence the
  // explicit uncheck of the first one.
  CheckDlgButton(window, VLTCameraPathEditor::kShotRequiredCheck, BST_UNCHECKED);
  CheckDlgButton(window, VLTCameraPathEditor::kZoomRadios[0], BST_UNCHECKED);
  CheckDlgButton(window, VLTCameraPathEditor::kZoomRadios[2], BST_CHECKED);
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Window::GetOpenWindow(), nullptr);
  EXPECT_EQ(Path(0x913)->GetPathFlags(), 0u);

  window = Open(Path(0x913));
  // OK with no change changes nothing.
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Path(0x913)->GetPathFlags(), 0u);
  window = Open(Path(0x913));
  CheckDlgButton(window, VLTCameraPathEditor::kShotRequiredCheck, BST_UNCHECKED);
  CheckDlgButton(window, VLTCameraPathEditor::kZoomRadios[0], BST_UNCHECKED);
  CheckDlgButton(window, VLTCameraPathEditor::kZoomRadios[2], BST_CHECKED);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Window::GetOpenWindow(), nullptr);
  // The check box is the inverse of its flag: clearing "shot required" sets kFlagNoShotNeeded. The
  // third radio button adds kZoomShotList.
  EXPECT_EQ(Path(0x913)->GetPathFlags(), VLTCameraPath::kFlagNoShotNeeded | VLTCameraPath::kZoomShotList);
  EXPECT_TRUE(m_boxes.m_boxes.empty());
}
