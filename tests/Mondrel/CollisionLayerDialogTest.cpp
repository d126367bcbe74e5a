// The collision layer's dialog (453) on the editor's own resources: adding a
// layer and OK makes that layer list this one too; OK refuses a name another
// layer has; the Object Window menu items of the category; the search's
// criteria.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/CollisionLayerSearchWindow.h"
#include "Mondrel/QRNForms/Gameplay/VLTCollisionLayer_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"

#include "Platform/Win32/Win32.h"

namespace {

// Loads small sets of layer records into a real data handler, then drives the layer dialog, the
// category's menu items and the search window with the messages a user's clicks would cause. The
// record builder feeds the fixture's loader, which writes one data file, loads it and looks the
// three named layers up by ID. Tests call the loader first, since the layer pointers are null
// until then. Results are read from the layers, from the list boxes' item data or from the menu.
std::string LayerRecord(FixtureBuilder& b, uint32_t id, const std::string& name, uint32_t index,
                        const std::vector<uint32_t>& ids) {
  std::string chunks = b.Text("EDID", name) + b.Sub().Chunk("BNAM", b.Sub().U32(index).Get()).Get() + b.Text("MNAM", name) +
                       b.Sub().Chunk("INTV", b.Sub().U32(uint32_t(ids.size())).Get()).Get();
  // A layer that lists nothing has a count of 0 in INTV and no CNAM chunk at all; L_A has a count
  // of 1 and a CNAM holding 0x903.
  if (!ids.empty()) {
    auto cnam = b.Sub();
    for (uint32_t listed : ids) cnam.U32(listed);
    chunks += b.Sub().Chunk("CNAM", cnam.Get()).Get();
  }
  return b.Record("COLL", id, chunks);
}

// Loading is not done in SetUp, so that a test can choose how many extra layers it needs.
class CollisionLayerDialogTest : public ::testing::Test {
 protected:
  // Layers A (index 50), B (51) and C (52, listing A and A listing it).
  void Load(uint32_t extraLayers = 0) {
    VLTCollisionLayerEditor::Install();
    FixtureBuilder b(false);
    std::string layers = LayerRecord(b, 0x901, "L_A", 50, {0x903}) + LayerRecord(b, 0x902, "L_B", 51, {}) +
                         LayerRecord(b, 0x903, "L_C", 52, {0x901});
    for (uint32_t i = 0; i < extraLayers; ++i) {
      // The loop number serves as index and as the last listed ID, so no two extra layers have the
      // same list.
      layers += LayerRecord(b, 0x910 + i, "L_X" + std::to_string(i), i, {0x901, 0x902, i});
    }
    m_data.WriteFile("Layers.qdp", b.File(b.Group(0, CodeOf("COLL"), layers)));
    m_data.Select({}, "Layers.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_a = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x901));
    m_b = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x902));
    m_c = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x903));
    ASSERT_NE(m_a, nullptr);
    ASSERT_NE(m_b, nullptr);
    ASSERT_NE(m_c, nullptr);
  }
  // Runs before m_data is destroyed, so a dialog that a failed test left open does not outlive its
  // form.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }

  DataFolderScope m_data;
  VLTCollisionLayer* m_a = nullptr;
  VLTCollisionLayer* m_b = nullptr;
  VLTCollisionLayer* m_c = nullptr;
};

TEST_F(CollisionLayerDialogTest, AddingALayerAndOKMakesThatLayerListThisOne) {
  Load();
  HWND dialog = Open(m_a);
  ASSERT_NE(dialog, nullptr);
  HWND available = GetDlgItem(dialog, VLTCollisionLayerEditor::kAvailableList);
  HWND collides = GetDlgItem(dialog, VLTCollisionLayerEditor::kCollidesList);
  EXPECT_EQ(int(SendMessageA(collides, LB_GETCOUNT, 0, 0)), 1);  // C
  // Rows are found by the layer pointer kept as item data, so neither sorting nor the text shown
  // matters.
  const int row = ListBoxFindData(available, m_b);
  ASSERT_GE(row, 0);
  // Selecting by message sends no notification; the add button's command below works from the
  // selection made here.
  SendMessageA(available, LB_SETCURSEL, WPARAM(row), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTCollisionLayerEditor::kAddButton, BN_CLICKED), 0);
  EXPECT_GE(ListBoxFindData(collides, m_b), 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, VLTCollisionLayerEditor::kIndexEdit)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(m_a->CollidesWith(m_b));
  // B was never opened itself: OK on A's dialog has to write the other side of the pair, which is
  // also why B counts as altered.
  EXPECT_TRUE(m_b->CollidesWith(m_a));
  EXPECT_TRUE(m_b->IsAltered());  // checked out
  EXPECT_TRUE(m_c->CollidesWith(m_a));
  // The index survives OK although its edit box is hidden.
  EXPECT_EQ(m_a->GetIndex(), 50u);
}

TEST_F(CollisionLayerDialogTest, OKRefusesANameAnotherLayerHas) {
  Load();
  std::string text;
  std::string caption;
  // The list {C} and index 50 are A's own, so the name is the sole clash here.
  EXPECT_TRUE(VLTCollisionLayerEditor::FindClash(0x901, "L_B", {m_c}, 50, text, caption));
  EXPECT_EQ(text, "Please make layer name unique.  The name (L_B) is already used!");
  EXPECT_EQ(caption, "Layer Name already used!");
  EXPECT_TRUE(VLTCollisionLayerEditor::FindClash(0x901, "L_NEW", {m_a}, 50, text, caption));  // C's list
  EXPECT_EQ(caption, "Duplicate Collision Defintion!");
  // No layer lists exactly B and C and the name is new, which leaves index 51, held by B.
  EXPECT_TRUE(VLTCollisionLayerEditor::FindClash(0x901, "L_NEW", {m_b, m_c}, 51, text, caption));
  EXPECT_EQ(text, "Please make layer index unique.  The index value (51) is already used by the L_B layer!");
  // The ID passed first excludes the layer being edited; without that, A would clash with itself
  // on all three values.
  EXPECT_FALSE(VLTCollisionLayerEditor::FindClash(0x901, "L_A", {m_c}, 50, text, caption));  // its own
}

TEST_F(CollisionLayerDialogTest, TheMenuLosesNewAndCopyAt64LayersAndDeleteForTheProgramsOwn) {
  Load(61);  // 64 layers; the extra ones take indices 0-60
  struct Case {
    const char* what;
    QRNForm* form;
    bool deleteOffered;
  };
  // Form 0x910 + 46 is the extra layer with index 46. Both cases run with 64 layers, so New and
  // Copy go in both and only Delete differs.
  for (const Case& c : {Case{"index 46", QRNForm::LookupByID(0x910 + 46), false}, Case{"index 50", m_a, true}}) {
    SCOPED_TRACE(c.what);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 249, "New");
    AppendMenuA(menu, MF_STRING, 248, "创建副本");
    AppendMenuA(menu, MF_STRING, 251, "Delete");
    AddCollisionLayerMenuItems(menu, c.form);
    // GetMenuState answers -1 for a command that the menu does not hold.
    EXPECT_EQ(GetMenuState(menu, 249, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(GetMenuState(menu, 248, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(GetMenuState(menu, 251, MF_BYCOMMAND) != UINT(-1), c.deleteOffered);
    EXPECT_NE(GetMenuState(menu, kSearchCollisionLayerCommand, MF_BYCOMMAND), UINT(-1));
    RemoveCollisionLayerMenuItems(menu);
    EXPECT_EQ(GetMenuState(menu, kSearchCollisionLayerCommand, MF_BYCOMMAND), UINT(-1));
    // Removing must also put back what adding took out, in the old order, so that the same menu
    // can serve another category.
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemID(menu, 0), 249u);
    DestroyMenu(menu);
  }
}

TEST_F(CollisionLayerDialogTest, TheSearchFindsTheLayersThatListAAndNotB) {
  Load();
  // A lists C; C lists A; B lists nothing.
  using Criteria = std::vector<std::pair<const VLTCollisionLayer*, bool>>;
  // The flag in a criterion negates it: false asks that the layer lists the given one, true that
  // it does not. C lists A and not B, so it meets both.
  EXPECT_TRUE(CollisionLayerSearchWindow::Matches(*m_c, Criteria{{m_a, false}, {m_b, true}}));
  EXPECT_FALSE(CollisionLayerSearchWindow::Matches(*m_a, Criteria{{m_a, false}, {m_b, true}}));
  EXPECT_FALSE(CollisionLayerSearchWindow::Matches(*m_b, Criteria{{m_a, false}}));
  // With no criteria nothing can fail, so even a layer with an empty list matches.
  EXPECT_TRUE(CollisionLayerSearchWindow::Matches(*m_b, Criteria{}));
  // The window: C in the results alone once "L_A" is a criterion.
  HWND window = CollisionLayerSearchWindow::Open(nullptr);
  ASSERT_NE(window, nullptr);
  HWND available = GetDlgItem(window, CollisionLayerSearchWindow::kAvailableList);
  HWND results = GetDlgItem(window, CollisionLayerSearchWindow::kResultList);
  EXPECT_EQ(int(SendMessageA(results, LB_GETCOUNT, 0, 0)), 3);
  SendMessageA(available, LB_SETCURSEL, WPARAM(ListBoxFindData(available, m_a)), 0);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(CollisionLayerSearchWindow::kAddButton, BN_CLICKED), 0);
  ASSERT_EQ(int(SendMessageA(results, LB_GETCOUNT, 0, 0)), 1);
  EXPECT_EQ(ListBoxGetItemData(results, 0), m_c);
  // Destroyed here because TearDown closes form dialogs, and this window was not opened as one.
  DestroyWindow(window);
}

}  // namespace
