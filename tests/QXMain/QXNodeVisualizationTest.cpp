// Node visualization: which nodes get gizmos, cached gizmo and clones,
// removal by name, and the ShowNodes arguments.

#include "QXMain/QXNodeVisualization.h"

#include <gtest/gtest.h>

#include "GeometryTestSupport.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"

#include <cmath>

namespace {

using GeometryTest::GeometryFixture;

// Adds nothing to the shared geometry fixture; it gives these tests their own suite name.
class QXNodeVisualizationTest : public GeometryFixture {};

// Gizmos directly below node.
int CountGizmos(NiNode* node) {
  int count = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    // The loop runs over array slots, and a slot may be empty, hence the null check before the
    // name is read.
    if (child && child->GetName().Equals("AXISARROW")) ++count;
  }
  return count;
}

NiAVObject* FirstGizmo(NiNode* node) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    // Returns the gizmo in the lowest slot, or null when the node has none, so callers check the
    // result before using it.
    if (child && child->GetName().Equals("AXISARROW")) return child;
  }
  return nullptr;
}

// Root "Root" (radius 0) with LeftArm01 (radius 5) and Leg (radius 0).
struct Scene {
  // The smart pointers hold the nodes for the whole test, independently of the parent's hold on
  // its children.
  NiNodePtr m_root = new NiNode;
  NiNodePtr m_arm = new NiNode;
  NiNodePtr m_leg = new NiNode;
  Scene() {
    m_root->SetName("Root");
    m_arm->SetName("LeftArm01");
    m_leg->SetName("Leg");
    m_root->AttachChild(m_arm);
    m_root->AttachChild(m_leg);
    // The bound is written directly on the arm, which makes it the one node of the three that does
    // not count as empty.
    m_arm->SetWorldBound(NiBound(NiPoint3::ZERO, 5.0f));
  }
};

TEST_F(QXNodeVisualizationTest, AxisVisualizerIsALineSetWithFlag37) {
  NiAVObjectPtr gizmo;
  QXNodeVisualization::CreateAxisVisualizer(gizmo);
  auto* lines = NiDynamicCast<NiLines>(static_cast<NiAVObject*>(gizmo));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetVertexCount(), 22);
  EXPECT_EQ(lines->GetParent(), nullptr);
  ASSERT_NE(AssignedFlags(lines), nullptr);
  // The record keeps assignments in order, so the last entry belongs to the visualizer just
  // created. The comparison demands exactly one flag value, 37.
  EXPECT_EQ(GeometryTest::Record().m_assigned.back().second, std::vector<uint32_t>{37});
}

TEST_F(QXNodeVisualizationTest, BaseVisualizerMarksOnlyNodesWithAnEmptyBound) {
  Scene scene;
  QXNodeVisualization::Visualizer visualizer;
  QXNodeVisualization::VisualizeNodes(scene.m_root, visualizer);
  EXPECT_EQ(CountGizmos(scene.m_root), 1);
  EXPECT_EQ(CountGizmos(scene.m_arm), 0);
  EXPECT_EQ(CountGizmos(scene.m_leg), 1);
}

TEST_F(QXNodeVisualizationTest, NaNBoundIsNotEmpty) {
  NiNodePtr node = new NiNode;
  // A NaN compares false with everything, so a test written as "not greater than zero" would call
  // this bound empty, while a direct comparison with zero does not.
  node->SetWorldBound(NiBound(NiPoint3::ZERO, std::nanf("")));
  QXNodeVisualization::Visualizer visualizer;
  EXPECT_FALSE(visualizer.ShouldVisualize(node));
}

TEST_F(QXNodeVisualizationTest, MatchingVisualizerComparesNamesIgnoringCase) {
  Scene scene;
  // This node never gets a name, so the matcher has to cope with a missing name and treat it as no
  // match.
  NiNodePtr unnamed = new NiNode;
  scene.m_root->AttachChild(unnamed);
  // The text may sit anywhere in the name: "ARM" is found inside "LeftArm01", but not in "Leg" or
  // "Root".
  QXNodeVisualization::MatchingNodeVisualizer visualizer("ARM");
  EXPECT_TRUE(visualizer.ShouldVisualize(scene.m_arm));
  EXPECT_FALSE(visualizer.ShouldVisualize(scene.m_leg));
  EXPECT_FALSE(visualizer.ShouldVisualize(unnamed));
  QXNodeVisualization::VisualizeNodes(scene.m_root, visualizer);
  EXPECT_EQ(CountGizmos(scene.m_arm), 1);
  EXPECT_EQ(CountGizmos(scene.m_leg), 0);
  EXPECT_EQ(CountGizmos(scene.m_root), 0);
}

TEST_F(QXNodeVisualizationTest, FirstNodeHoldsTheCachedGizmoAndLaterNodesAClone) {
  Scene scene;
  QXNodeVisualization::AllNodeVisualizer visualizer;
  // The root is visited before its children, so it receives the cached gizmo and the arm below it
  // a clone.
  QXNodeVisualization::VisualizeNodes(scene.m_root, visualizer);
  NiAVObject* first = FirstGizmo(scene.m_root);
  NiAVObject* second = FirstGizmo(scene.m_arm);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The clone is a separate object with equal contents. It has to be separate because an object
  // can have only one parent.
  EXPECT_TRUE(first->IsEqual(second));
  EXPECT_EQ(first->IsGeometry()->GetVertexCount(), 22);
  EXPECT_EQ(second->IsGeometry()->GetVertexCount(), 22);
  NiAVObjectPtr cached;
  visualizer.GetVisualizerObject(cached);  // a further clone, not the cached one
  EXPECT_NE(static_cast<NiAVObject*>(cached), first);
  // The gizmos were updated when attached: their world transform follows the node.
  EXPECT_EQ(FirstGizmo(scene.m_leg)->GetParent(), scene.m_leg);
}

TEST_F(QXNodeVisualizationTest, RemoveVisualizersLeavesNoGizmoButKeepsAParentlessOne) {
  Scene scene;
  QXNodeVisualization::AllNodeVisualizer visualizer;
  QXNodeVisualization::VisualizeNodes(scene.m_root, visualizer);
  // A second pass does not look for gizmos already present, so they pile up: the arm now has two.
  // Removal must then take both in one call, without skipping a neighbour as it detaches.
  QXNodeVisualization::VisualizeNodes(scene.m_root, visualizer);
  EXPECT_EQ(CountGizmos(scene.m_arm), 2);
  QXNodeVisualization::RemoveVisualizers(scene.m_root);
  EXPECT_EQ(CountGizmos(scene.m_root), 0);
  EXPECT_EQ(CountGizmos(scene.m_arm), 0);
  EXPECT_EQ(CountGizmos(scene.m_leg), 0);
  // The arm and the leg are the two children that remain, so removal took nothing but gizmos.
  EXPECT_EQ(scene.m_root->GetChildCount(), 2u);
  // This object has the gizmo name but no parent to be detached from, so removal has to leave it
  // as it is.
  NiAVObjectPtr loose = new NiLines;
  loose->SetName("AXISARROW");
  QXNodeVisualization::RemoveVisualizers(loose);
  EXPECT_TRUE(loose->GetName().Equals("AXISARROW"));
}

TEST_F(QXNodeVisualizationTest, ShowNodesChoosesTheVisualizerByItsArgument) {
  // The three numbers are the gizmos expected directly below the root, the arm and the leg.
  struct Case {
    const char* m_argument;
    int m_root;
    int m_arm;
    int m_leg;
  };
  // Null and empty text choose the empty-bound rule, so the arm with radius 5 gets nothing. "ALL"
  // and "allnodes" mark all three nodes. Other text is matched as part of a name: "Le" is in both
  // "LeftArm01" and "Leg", but not in "Root".
  for (const Case& c : {Case{nullptr, 1, 0, 1}, Case{"", 1, 0, 1}, Case{"ALL", 1, 1, 1}, Case{"allnodes", 1, 1, 1},
                        Case{"arm", 0, 1, 0}, Case{"Le", 0, 1, 1}}) {
    SCOPED_TRACE(c.m_argument ? c.m_argument : "(null)");
    // A new scene for each case keeps gizmos of one argument from being counted for the next.
    Scene scene;
    QXNodeVisualization::ShowNodes(scene.m_root, c.m_argument);
    EXPECT_EQ(CountGizmos(scene.m_root), c.m_root);
    EXPECT_EQ(CountGizmos(scene.m_arm), c.m_arm);
    EXPECT_EQ(CountGizmos(scene.m_leg), c.m_leg);
    // "Off" is a command here and not a name to look for. The counts cannot be negative, so a sum
    // of zero means that each one is zero.
    QXNodeVisualization::ShowNodes(scene.m_root, "Off");
    EXPECT_EQ(CountGizmos(scene.m_root) + CountGizmos(scene.m_arm) + CountGizmos(scene.m_leg), 0);
  }
}

}  // namespace
