// The perk tree window's tree edits on a small skill tree with perks: adding
// a perk in a band or under a node (its grid place, index and parent), the
// picker leaving out the tree's perks, removing a node (its children kept or
// moved under the root, the node and its box gone, a stale menu harmless),
// changing a perk, unlinking an arrow and the required and optional styles.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeEventSink.h"
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeWindow.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartArrow.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"

namespace {

using Nodes = std::vector<VLTSkillPerkTreeNode*>;

class PerkTreeEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) m_perks.push_back(AddPerk(("PerkEditQ6_" + std::to_string(i + 1)).c_str()));
    // root -> a (0, 1); a -> b (0, 2), c (2, 2); b -> f (0, 3), g (2, 3); c -> g.
    m_skill.EnsurePerkTree();
    m_root = m_skill.GetPerkTreeRoot();
    m_a = Node(1, 0, 1, 0);
    m_b = Node(2, 0, 2, 1);
    m_c = Node(3, 2, 2, 2);
    m_f = Node(4, 0, 3, 3);
    m_g = Node(5, 2, 3, 4);
    m_root->AddChild(m_a);
    m_a->AddChild(m_b);
    m_a->AddChild(m_c);
    m_b->AddChild(m_f);
    m_b->AddChild(m_g);
    m_c->AddChild(m_g);
  }
  void TearDown() override {
    m_window.Detach();
    m_handler->ClearData();
  }
  QRNForm* AddPerk(const char* editorID) {
    auto* form = new QRNPlaceholderForm(kFormTypePERK);
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  VLTSkillPerkTreeNode* Node(uint32_t index, uint32_t column, uint32_t row, size_t perk) {
    auto* node = new VLTSkillPerkTreeNode(index, &m_skill);
    node->SetGrid(column, row);
    node->SetPerk(m_perks[perk]);
    return node;
  }
  VLTSkillPerkTreeEventSink& Sink() { return *m_window.GetSink(); }
  void ClickNode(VLTSkillPerkTreeNode* node) {
    Sink().OnBoxClicked(node->GetBox(), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  }
  FlowchartArrow* ArrowFrom(const VLTSkillPerkTreeNode* from, const VLTSkillPerkTreeNode* to) const {
    for (uint32_t i = 0; i < m_chart.GetArrowCount(); ++i) {
      FlowchartArrow* arrow = m_chart.GetArrow(i);
      if (arrow->GetOrigin() == from->GetBox() && arrow->GetDestination() == to->GetBox()) return arrow;
    }
    return nullptr;
  }
  // Runs the command while the picker is answered: the offered perks are
  // noted and chosen (null: Cancel) is picked.
  void RunWithPicker(uint32_t command, QRNForm* chosen) {
    ModalDialogScript script({[&](HWND dialog) {
      HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
      m_offered.clear();
      const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < count; ++row) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        m_offered.push_back(reinterpret_cast<QRNForm*>(item.lParam));
      }
      if (chosen == nullptr) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      ListViewSelectItemByData(list, chosen, false);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
    ASSERT_TRUE(m_window.HandleCommand(command));
    EXPECT_EQ(script.Opened(), 1);
  }
  // The node of the tree holding perk, null for none.
  VLTSkillPerkTreeNode* NodeOf(const QRNForm* perk) const {
    for (VLTSkillPerkTreeNode* node : m_window.GetNodes()) {
      if (node->GetPerk() == perk) return node;
    }
    return nullptr;
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  std::vector<QRNForm*> m_perks;
  std::vector<QRNForm*> m_offered;
  ActorValueInfo m_skill{10, "AVPerkEditQ6"};
  VLTSkillPerkTreeNode* m_root = nullptr;
  VLTSkillPerkTreeNode* m_a = nullptr;
  VLTSkillPerkTreeNode* m_b = nullptr;
  VLTSkillPerkTreeNode* m_c = nullptr;
  VLTSkillPerkTreeNode* m_f = nullptr;
  VLTSkillPerkTreeNode* m_g = nullptr;
  Flowchart m_chart;
  VLTSkillPerkTreeWindow m_window{&m_skill};
};

TEST(PerkTreeNextIndex, TheFirstGapOfTheSortedIndicesOrTheCountIsTaken) {
  ActorValueInfo skill{11, "AVPerkIndexQ6"};
  const struct {
    std::vector<uint32_t> indices;
    uint32_t next;
  } cases[] = {{{0, 1, 2, 5}, 3}, {{0, 1, 2}, 3}, {{5, 0, 2, 1}, 3}, {{0, 2}, 1}, {{0}, 1}, {{}, 0}};
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<VLTSkillPerkTreeNode>> owned;
    Nodes nodes;
    for (uint32_t index : c.indices) {
      owned.push_back(std::make_unique<VLTSkillPerkTreeNode>(index, &skill));
      nodes.push_back(owned.back().get());
    }
    EXPECT_EQ(VLTSkillPerkTreeWindow::GetNextFreeIndex(nodes), c.next) << c.indices.size();
  }
}

TEST_F(PerkTreeEditTest, APerkAddedOnABandOfAnEmptyTreeGetsARootAndNoArrow) {
  ActorValueInfo empty{12, "AVPerkEmptyQ6"};
  VLTSkillPerkTreeWindow window{&empty};
  ASSERT_TRUE(window.Attach(&m_chart, nullptr, nullptr));
  ASSERT_EQ(empty.GetPerkTreeRoot(), nullptr);
  window.GetSink()->OnBoxClicked(window.GetBand(2), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  const uint32_t arrows = m_chart.GetArrowCount();
  {
    ModalDialogScript script({[&](HWND dialog) {
      HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
      EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 6);
      ListViewSelectItemByData(list, m_perks[5], false);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
    ASSERT_TRUE(window.HandleCommand(40870));
  }
  VLTSkillPerkTreeNode* root = empty.GetPerkTreeRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetIndex(), 0u);
  ASSERT_EQ(root->GetChildren().size(), 1u);
  VLTSkillPerkTreeNode* node = root->GetChildren()[0];
  EXPECT_EQ(node->GetPerk(), m_perks[5]);
  EXPECT_EQ(node->GetIndex(), 1u);
  EXPECT_EQ(node->GetGridY(), 2u);
  EXPECT_EQ(node->GetGridX(), 0u);
  EXPECT_EQ(node->GetParents(), Nodes{root});
  EXPECT_TRUE(node->IsAligned());
  ASSERT_NE(node->GetBox(), nullptr);
  EXPECT_EQ(node->GetBox()->GetTop(), 210.0f);
  EXPECT_EQ(m_chart.GetArrowCount(), arrows);
  // The root stands for the band until the next menu: a second add goes one row below it.
  EXPECT_EQ(window.GetSelectedNode(), root);
  window.Detach();
  EXPECT_TRUE(m_capture.m_reports.empty());
}

TEST_F(PerkTreeEditTest, APerkAddedUnderANodeGoesTwoColumnsPastItsRowsLastAndOnlyFreePerksAreOffered) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  ClickNode(m_a);
  RunWithPicker(40870, m_perks[5]);
  EXPECT_EQ(m_offered, std::vector<QRNForm*>{m_perks[5]});
  VLTSkillPerkTreeNode* added = NodeOf(m_perks[5]);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetGridY(), 2u);
  EXPECT_EQ(added->GetGridX(), 4u);
  EXPECT_EQ(added->GetIndex(), 6u);
  EXPECT_EQ(added->GetParents(), Nodes{m_a});
  ASSERT_NE(ArrowFrom(m_a, added), nullptr);
  EXPECT_EQ(ArrowFrom(m_a, added)->GetStyle(), VLTSkillPerkTreeWindow::kRequiredArrowStyle);
  // The bands widen to the new largest column.
  EXPECT_EQ(m_window.GetBand(4)->GetRight(), 125.0f * 6);
  // With every perk in the tree the picker does not open and nothing is added.
  const size_t count = m_window.GetNodes().size();
  ClickNode(m_a);
  {
    ModalDialogScript script({});
    ASSERT_TRUE(m_window.HandleCommand(40870));
    EXPECT_EQ(script.Opened(), 0);
  }
  EXPECT_EQ(m_window.GetNodes().size(), count);
  EXPECT_TRUE(m_capture.m_reports.empty());
}

TEST_F(PerkTreeEditTest, ACancelledPickerChangesNothing) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  AddPerk("PerkEditQ6_free");
  ClickNode(m_b);
  const size_t count = m_window.GetNodes().size();
  RunWithPicker(40870, nullptr);
  RunWithPicker(40882, nullptr);
  EXPECT_EQ(m_window.GetNodes().size(), count);
  EXPECT_EQ(m_b->GetPerk(), m_perks[1]);
}

TEST_F(PerkTreeEditTest, RemovingANodeMovesItsOnlyChildrenUnderTheRootAndKeepsSharedOnes) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  const uint32_t boxes = m_chart.GetBoxCount();
  ClickNode(m_b);
  ASSERT_TRUE(m_window.HandleCommand(40871));
  // f had b alone and goes under the root; g keeps c only.
  EXPECT_EQ(m_f->GetParents(), Nodes{m_root});
  EXPECT_EQ(m_g->GetParents(), Nodes{m_c});
  EXPECT_EQ(m_a->GetChildren(), Nodes{m_c});
  EXPECT_EQ(m_root->GetChildren(), (Nodes{m_a, m_f}));
  EXPECT_EQ(m_window.GetNodes(), (Nodes{m_root, m_a, m_c, m_g, m_f}));
  // Its box and the arrows into and out of it are gone; the others stay.
  EXPECT_EQ(m_chart.GetBoxCount(), boxes - 1);
  EXPECT_EQ(m_chart.GetArrowCount(), 2u);
  EXPECT_NE(ArrowFrom(m_a, m_c), nullptr);
  EXPECT_NE(ArrowFrom(m_c, m_g), nullptr);
  // The menu's state no longer names it: the same command again does nothing.
  EXPECT_EQ(m_window.GetSelectedNode(), nullptr);
  ASSERT_TRUE(m_window.HandleCommand(40871));
  ASSERT_TRUE(m_window.HandleCommand(40888));
  EXPECT_EQ(m_window.GetNodes().size(), 5u);
  EXPECT_TRUE(m_capture.m_reports.empty());
}

TEST_F(PerkTreeEditTest, UnlinkingAnArrowLeavesTheChildUnderTheRootOnce) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  // g keeps c and gains the root.
  Sink().OnArrowClicked(ArrowFrom(m_b, m_g), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  ASSERT_TRUE(m_window.HandleCommand(40892));
  EXPECT_EQ(m_g->GetParents(), (Nodes{m_c, m_root}));
  EXPECT_EQ(ArrowFrom(m_b, m_g), nullptr);
  EXPECT_EQ(m_b->GetChildren(), Nodes{m_f});
  // Again from the stale menu: nothing more.
  ASSERT_TRUE(m_window.HandleCommand(40892));
  EXPECT_EQ(m_g->GetParents(), (Nodes{m_c, m_root}));
  // A child of the root already is not linked to it twice.
  m_root->AddChild(m_f);
  Sink().OnArrowClicked(ArrowFrom(m_b, m_f), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  ASSERT_TRUE(m_window.HandleCommand(40892));
  EXPECT_EQ(m_f->GetParents(), Nodes{m_root});
  EXPECT_EQ(m_root->GetChildren(), (Nodes{m_a, m_g, m_f}));
  EXPECT_EQ(m_chart.GetArrowCount(), 3u);
}

TEST_F(PerkTreeEditTest, RequiredAndOptionalParentsRestyleEveryArrowEnteringTheNode) {
  m_g->SetFlags(0);
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  // Arrows are made in the style of their destination's flag.
  EXPECT_EQ(ArrowFrom(m_b, m_g)->GetStyle(), VLTSkillPerkTreeWindow::kOptionalArrowStyle);
  EXPECT_EQ(ArrowFrom(m_b, m_f)->GetStyle(), VLTSkillPerkTreeWindow::kRequiredArrowStyle);
  ClickNode(m_g);
  ASSERT_TRUE(m_window.HandleCommand(40888));
  EXPECT_EQ(m_g->GetFlags(), 1u);
  for (const VLTSkillPerkTreeNode* parent : {m_b, m_c}) {
    EXPECT_EQ(ArrowFrom(parent, m_g)->GetStyle(), VLTSkillPerkTreeWindow::kRequiredArrowStyle);
    EXPECT_EQ(ArrowFrom(parent, m_g)->GetLineStyle(), 1);
  }
  m_g->SetFlags(0x10 | 1u);
  ASSERT_TRUE(m_window.HandleCommand(40889));
  EXPECT_EQ(m_g->GetFlags(), 0x10u);
  for (const VLTSkillPerkTreeNode* parent : {m_b, m_c}) {
    EXPECT_EQ(ArrowFrom(parent, m_g)->GetStyle(), VLTSkillPerkTreeWindow::kOptionalArrowStyle);
    EXPECT_EQ(ArrowFrom(parent, m_g)->GetLineStyle(), 3);
  }
  // The arrows out of the node keep theirs.
  EXPECT_EQ(ArrowFrom(m_a, m_c)->GetStyle(), VLTSkillPerkTreeWindow::kRequiredArrowStyle);
}

TEST_F(PerkTreeEditTest, ChangingAPerkOffersOnlyFreePerksAndRelabelsTheBox) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  ClickNode(m_c);
  RunWithPicker(40882, m_perks[5]);
  EXPECT_EQ(m_offered, std::vector<QRNForm*>{m_perks[5]});
  EXPECT_EQ(m_c->GetPerk(), m_perks[5]);
  EXPECT_EQ(std::string(m_c->GetBox()->GetText()), m_c->GetBoxText(&m_skill));
  EXPECT_NE(std::string(m_c->GetBox()->GetText()).find("PerkEditQ6_6"), std::string::npos) << m_c->GetBox()->GetText();
  // Its place and links stay.
  EXPECT_EQ(m_c->GetParents(), Nodes{m_a});
  EXPECT_EQ(m_c->GetGridX(), 2u);
}

}  // namespace
