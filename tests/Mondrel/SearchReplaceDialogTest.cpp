// Search and replace: references moved from one base to another through the
// cell-use lists, and the window's refusals and counts.
#include "Mondrel/misc/Search/SearchReplaceDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/EditModuleFactoryScope.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the search and replace window, and the cell-level function behind it, against a data
// handler set up for each test and two cells held by the fixture. A hook stands in for message
// boxes: it answers yes and appends the caption and text to one shared list, so refusals and
// counts are checked as plain strings. Object makes the forms, Place puts references to them into
// a cell, and Open shows the window, which is then worked by setting its controls and sending it
// commands. SetUp empties the shared list before a test starts, because the list outlives the
// fixture.
std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Yes lets a confirmation box continue, so a test sees both the question and what follows it. An
// entry reads "caption: text", as in "Search/Replace Done: Replaced 3 Objects".
int AnswerYes(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  Boxes().push_back(std::string(caption) + ": " + text);
  return IDYES;
}

class SearchReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Boxes().clear();
    Win32SetMessageBoxHook(&AnswerYes, nullptr);
  }
  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    for (auto& reference : m_references) {
      // The cells hold plain pointers while m_references owns the references, and members are
      // destroyed in reverse order, references before cells. Taking each one out here keeps a cell
      // from ending up with pointers to deleted references. It also comes before ClearData,
      // because removal lowers the count kept in the base object's list.
      if (QRNObjectCELL* cell = reference->GetParentCell()) cell->RemoveReference(reference.get());
    }
    m_handler->ClearData();
  }
  QRNBoundObject* Object(uint8_t type, const char* editorID) {
    auto* form = new QRNBoundObject(type);
    // The ID and editor ID are set before AddForm, so the handler receives a form that can already
    // be identified.
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  // The base is set before the cell takes the reference, since the counts the tests read are kept
  // per cell in the base's list. The returned pointer stays owned by m_references and is valid
  // until the fixture goes.
  QRNObjectREFR* Place(QRNForm* base, QRNObjectCELL& cell) {
    m_references.push_back(std::make_unique<QRNObjectREFR>());
    m_references.back()->SetBaseObject(base);
    cell.AddReference(m_references.back().get());
    return m_references.back().get();
  }
  HWND Open(QRNForm* form) {
    HWND window = OpenSearchReplaceDialog(nullptr, form);
    m_windows.push_back(window);
    return window;
  }

  // Declared first and so destroyed last, after the references and cells that point at its forms.
  HandlerTestScope m_handler;
  QRNObjectCELL m_cell;
  QRNObjectCELL m_other;
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
  std::vector<HWND> m_windows;
};

TEST_F(SearchReplaceTest, ReplacingMovesTheCellsReferencesToTheNewObjectsList) {
  QRNBoundObject* a = Object(kFormTypeSTAT, "RockA");
  QRNBoundObject* b = Object(kFormTypeSTAT, "RockB");
  // This one already uses RockB, so the target list has an entry for the cell before the move and
  // the moved references must be added to it: 1 + 3 = 4.
  QRNObjectREFR* kept = Place(b, m_cell);
  for (int i = 0; i < 3; ++i) Place(a, m_cell);
  Place(a, m_other);
  // Three is the number moved: neither the reference that already had RockB nor the one in the
  // other cell is counted.
  EXPECT_EQ(QRNDialog::ReplaceObjectInCells(a, b, &m_cell, nullptr), 3u);
  // A list whose last reference in a cell has moved loses the entry altogether; it does not stay
  // behind with a count of zero.
  EXPECT_EQ(a->FindEntry(&m_cell), nullptr);
  ASSERT_NE(b->FindEntry(&m_cell), nullptr);
  EXPECT_EQ(b->FindEntry(&m_cell)->m_count, 4u);
  EXPECT_EQ(a->FindEntry(&m_other)->m_count, 1u);  // outside the cell filter
  for (uint32_t i = 0; i < m_cell.GetReferenceCount(); ++i) EXPECT_EQ(m_cell.GetReferenceAt(i)->GetBaseObject(), b);
  EXPECT_EQ(kept->GetBaseObject(), b);
  // Removing a moved reference now takes it from the new object's count.
  m_cell.RemoveReference(m_references[1].get());
  // Index 0 is the kept reference, so index 1 is the first moved one, and 4 - 1 leaves 3.
  EXPECT_EQ(b->FindEntry(&m_cell)->m_count, 3u);
}

TEST_F(SearchReplaceTest, TheWindowReplacesEveryReferenceAndCountsThem) {
  QRNBoundObject* a = Object(kFormTypeSTAT, "RockA");
  QRNBoundObject* b = Object(kFormTypeSTAT, "RockB");
  for (int i = 0; i < 3; ++i) Place(a, m_cell);
  HWND window = Open(a);
  // The window opens limited to the selection, so tests that want their placed references replaced
  // must clear this box first.
  EXPECT_EQ(IsDlgButtonChecked(window, kSearchReplaceSelectionOnly), UINT(BST_CHECKED));
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(window, kSearchReplaceFind)), a);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(window, kSearchReplaceWith)), b);
  // The three check boxes exclude each other; none checked searches every cell.
  CheckDlgButton(window, kSearchReplaceCellOnly, BST_CHECKED);
  // Checking a button from code sends no notification, so the click is sent by hand to run the
  // handler that clears the other boxes.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kSearchReplaceCellOnly, BN_CLICKED), 0);
  EXPECT_EQ(IsDlgButtonChecked(window, kSearchReplaceSelectionOnly), UINT(BST_UNCHECKED));
  CheckDlgButton(window, kSearchReplaceCellOnly, BST_UNCHECKED);
  // SendMessage returns only after the command is handled, so the boxes and counts can be read
  // straight away.
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Search/Replace Done: Replaced 3 Objects"}));
  EXPECT_EQ(b->FindEntry(&m_cell)->m_count, 3u);
  // A finished replace closes the window; a refused one leaves it open.
  EXPECT_FALSE(IsWindow(window));
}

namespace {

// The current edit module of the refresh test: counts what it is asked to refresh.
int g_searchReplaceModuleRefreshes = 0;

class SearchReplaceRefreshModule : public VLTRenderWindowEditModule {
 public:
  SearchReplaceRefreshModule() : VLTRenderWindowEditModule("SearchReplaceRefreshModule") {}
  void Refresh() override { ++g_searchReplaceModuleRefreshes; }
};

class SearchReplaceRefreshFactory : public VLTRenderWindowEditModuleFactory {
 public:
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new SearchReplaceRefreshModule(); }
  // SelectModule is given this name, while the module to restore is remembered by its own GetName,
  // so a module and its factory carry the same text.
  const char* GetName() const override { return "SearchReplaceRefreshModule"; }
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
};

}  // namespace

// After a replace the render window's current edit module refreshes, and its
// scene is updated and drawn again (a frame only where the window has its dialog).
TEST_F(SearchReplaceTest, AReplaceRefreshesTheRenderWindow) {
  VLTRenderWindow renderWindow;
  static const SearchReplaceRefreshFactory factory;
  EditModuleFactoryScope registered(factory);
  VLTRenderWindowEditModuleManager& modules = VLTRenderWindowEditModuleManager::Get();
  const std::string before = modules.GetCurrentModule() != nullptr ? modules.GetCurrentModule()->GetName() : "";
  modules.SelectModule(factory.GetName());
  // Reset after the selection, so that only refreshes from the replace are counted.
  g_searchReplaceModuleRefreshes = 0;
  QRNBoundObject* a = Object(kFormTypeSTAT, "RockA");
  // Never picked explicitly: the window preselects it as the replacement, being the other static.
  Object(kFormTypeSTAT, "RockB");
  Place(a, m_cell);
  HWND window = Open(a);
  CheckDlgButton(window, kSearchReplaceSelectionOnly, BST_UNCHECKED);
  const uint32_t frames = renderWindow.GetFrameCount();
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Search/Replace Done: Replaced 1 Objects"}));
  EXPECT_EQ(g_searchReplaceModuleRefreshes, 1);
  // A window without its dialog has nothing to draw into: the frame asked for is none.
  EXPECT_EQ(renderWindow.GetFrameCount(), frames);
  // The manager is shared by the whole process, so the earlier module is selected again before the
  // scope ends this factory's registration.
  modules.SelectModule(before.c_str());
}

TEST_F(SearchReplaceTest, ALevelledListAsksFirstAndLeavesTheReferences) {
  QRNBoundObject* a = Object(kFormTypeSTAT, "RockA");
  QRNBoundObject* list = Object(kFormTypeLVLI, "LootList");
  for (int i = 0; i < 2; ++i) Place(a, m_cell);
  HWND window = Open(a);
  ComboBoxSelectByData(GetDlgItem(window, kSearchReplaceWith), list);
  CheckDlgButton(window, kSearchReplaceSelectionOnly, BST_UNCHECKED);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  // The hook's yes carries the run past the question, so the closing count appears as a second box
  // even though nothing was replaced.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0],
            "Invalid Object: Attempting to replace bound object 'RockA' with non-bound object 'LootList'. References "
            "to original object will not be changed.\r\nDo you wish to continue?");
  EXPECT_EQ(Boxes()[1], "Search/Replace Done: Replaced 0 Objects");
  EXPECT_EQ(a->FindEntry(&m_cell)->m_count, 2u);
  for (auto& reference : m_references) EXPECT_EQ(reference->GetBaseObject(), a);
}

TEST_F(SearchReplaceTest, TheSameObjectTwiceIsRefused) {
  QRNBoundObject* a = Object(kFormTypeSTAT, "RockA");
  Object(kFormTypeSTAT, "RockB");
  HWND window = Open(a);
  ComboBoxSelectByData(GetDlgItem(window, kSearchReplaceWith), a);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"No action taken: If you want to replace an object with another\nyou "
                                               "need to select two different objects."}));
  EXPECT_TRUE(IsWindow(window));
  // The refusal left the window open, so the test has to close it.
  DestroyWindow(window);
}

}  // namespace
