// The tree manager: registration with shared bone data, the wind's share of
// bones by detail level, representations by distance, the near-tree limit,
// pick redirection and registration from a loader thread during updates.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/SpeedTree/FastTrig4.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/SpeedTree/TreeAnimationData.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXTreeNode.h"

namespace {

// Gives the manager the same NiCamera for its whole life. The manager keeps only the pointer
// passed to SetCullingCamera, so this object has to outlive it.
class FixedCamera : public QXTreeManager::CullingCamera {
 public:
  NiCamera* GetCamera() const override { return m_camera; }
  NiPointer<NiCamera> m_camera = new NiCamera;
};

// A unit square in the plane y = at, facing a ray going +Y.
NiPointer<NiTriShape> Square(float at, const char* name) {
  // The sides run from -1 to 1 in x and z, and the two triangles share the diagonal x = z. A ray
  // through x = 0.2, z = 0.3 lies off that diagonal and so meets exactly one triangle.
  const NiPoint3 vertices[4] = {{-1, at, -1}, {1, at, -1}, {1, at, 1}, {-1, at, 1}};
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  NiTriShapeDataPtr data = new NiTriShapeData;
  data->SetData(4, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiTriShape::CreateObject());
  shape->SetModelData(data);
  shape->SetName(name);
  return shape;
}

// Sets up one manager and one tree object, m_tree, that every tree made here refers to through its
// own reference. The trees therefore share m_tree's bone record, whose count the tests read.
class QXTreeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_tree.SetAnimationValue(QRNObjectTREE::kTrunkFlexibility, 5.0f);
    m_tree.SetAnimationValue(QRNObjectTREE::kBranchFlexibility, 5.0f);
    // The flutter test's expected sum uses this 2.0 as its amplitude.
    m_tree.SetAnimationValue(QRNObjectTREE::kLeafAmplitude, 2.0f);
    m_manager.reset(QXTreeManager::Create());
    m_manager->SetCullingCamera(&m_camera);
  }
  void TearDown() override {
    // The manager goes before the references, because a registered tree leads through its owner to
    // m_tree and the shared bone record.
    m_manager.reset();
    for (QRNObjectREFR* reference : m_references) QRNObjectREFR::Release(reference);
    // The switch is static and outlives the manager, so a test that stops while trees are disabled
    // would otherwise leave the following tests unable to register any.
    QXTreeManager::SetEnabled(true);
  }

  // A tree node over a multibound and a switch node of `children` plain
  // children, with `bones` bones stacked up its trunk, owned by a new reference of the tree.
  NiPointer<QXTreeNode> MakeTree(uint32_t bones, uint32_t children = 2, float x = 0.0f) {
    // The returned pointer is the only one that owns the node, since the reference is set as its
    // owner but is not given the tree as its 3D. Dropping the pointer therefore frees the tree
    // even while its reference lives on.
    NiPointer<QXTreeNode> node = new QXTreeNode;
    node->SetName("QXTreeManagerTestTree");
    NiPointer<QXMultiBoundNode> bound = new QXMultiBoundNode;
    NiPointer<NiSwitchNode> switchNode = new NiSwitchNode;
    switchNode->SetIndex(0);
    for (uint32_t i = 0; i < children; ++i) switchNode->AttachChild(new NiNode);
    bound->AttachChild(switchNode);
    node->AttachChild(bound);
    // The bones form a chain below the first child: bone 0 hangs from that child and each later
    // bone from the one before it.
    NiNode* parent = static_cast<NiNode*>(switchNode->GetAt(0));
    for (uint32_t i = 0; i < bones; ++i) {
      NiPointer<NiNode> bone = new NiNode;
      bone->SetTranslate(NiPoint3(0.0f, 0.0f, 10.0f));
      NiMatrix3 tilt;
      // Each bone leans 0.3 radians from its parent and turns by a further 0.2 x i, so the
      // rotations differ from bone to bone. Up to four bones the total lean stays at or below 0.9
      // radians, so each one still sits higher than the last.
      tilt.FromEulerAnglesXYZ(0.0f, 0.3f, 0.2f * float(i));
      bone->SetRotate(tilt);
      if (parent != nullptr) parent->AttachChild(bone);
      node->GetTrunkBones().Add(bone);
      parent = bone;
    }
    node->RebuildBoneList();
    node->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
    // Runs after the position and the bones are set, as it turns the local transforms into the
    // world ones that the bone order and the distance to the camera rest on.
    node->Update(0.0f);
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&m_tree);
    node->SetOwner(reference);
    // Kept here because the reference comes from a plain new; TearDown releases it.
    m_references.push_back(reference);
    return node;
  }

  // InitTreeNode comes first because it finds the tree's switch node, which the choice of
  // representation needs. The loader test makes the two calls apart, so that only adding and
  // removing happen on the second thread.
  void Register(QXTreeNode* node) {
    m_manager->InitTreeNode(node);
    m_manager->AddTreeNode(node);
  }

  // Culls every tree (culling mode 3) from the camera at the origin.
  std::unique_ptr<QXCullingProcess> EverythingPasses() {
    // In this mode no tree is rejected, so what an update counts depends on distance and the near
    // limit, not on where the camera looks. It uses the same camera that the manager gets from
    // m_camera.
    auto culling = std::make_unique<QXCullingProcess>(nullptr);
    culling->SetCamera(m_camera.m_camera);
    culling->SetCullingMode(3);
    return culling;
  }

  HandlerTestScope m_handler;
  QRNObjectTREE m_tree;
  FixedCamera m_camera;
  // Declared after m_tree and m_camera, so it is destroyed before both even without the reset in
  // TearDown.
  std::unique_ptr<QXTreeManager> m_manager;
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

TEST(FastTrig4, SinesAndCosinesStayCloseAndBoundedOverFourTurnsAndLargeInputs) {
  // x covers two turns each way and the lane with 2x doubles that to four. Four different inputs
  // in one call also show that no lane takes its result from another.
  for (float x = -4.0f * 3.14159265f; x <= 4.0f * 3.14159265f; x += 0.01f) {
    const FastTrig4Lanes s = FastSin4({{x, -x, 0.5f * x, 2.0f * x}});
    const FastTrig4Lanes c = FastCos4({{x, -x, 0.5f * x, 2.0f * x}});
    const float in[4] = {x, -x, 0.5f * x, 2.0f * x};
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_LE(std::fabs(s.v[lane]), 1.0001f);
      EXPECT_LE(std::fabs(c.v[lane]), 1.0001f);
      EXPECT_NEAR(s.v[lane], std::sin(in[lane]), 3.5e-3f) << in[lane];
      EXPECT_NEAR(c.v[lane], std::cos(in[lane]), 6.5e-3f) << in[lane];
    }
  }
  // Only the bound is checked here. Near 6e7 neighbouring floats are 4 apart, more than half a
  // turn, so the phase says little. 1e12 radians is about 1.6e11 turns, more than a 32-bit integer
  // can count, so a range reduction that went through one would overflow.
  const FastTrig4Lanes large{{1.0e6f, -3.0e7f, 6.0e7f, -1.0e12f}};
  const FastTrig4Lanes s = FastSin4(large);
  const FastTrig4Lanes c = FastCos4(large);
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_LE(std::fabs(s.v[lane]), 1.01f) << large.v[lane];
    EXPECT_LE(std::fabs(c.v[lane]), 1.01f) << large.v[lane];
  }
}

TEST(QXTreeManagerValues, EachKindDerivesItsOwnValuesAndOtherKindsNothing) {
  struct Case {
    int32_t kind;
    float x;
    std::vector<std::pair<int, float>> expected;  // index, value; every other index stays 9
  };
  // Kind 0 stores x and 0.04 x: 12 gives 0.48 and 5 gives 0.2. Kind 1 stores x as it is, even -1,
  // though the values derived from -1 are all 0. Kind 2 holds x to 10 before storing it and its
  // half, so 30 gives 10 and 5. Kind 3 writes nothing.
  const Case cases[] = {
      {0, 12.0f, {{0, 12.0f}, {2, 0.48f}}},
      {0, 5.0f, {{0, 5.0f}, {2, 0.2f}}},
      {1, 12.0f, {{1, 12.0f}, {3, 0.3f}, {4, 0.4f}, {5, 0.34f}, {6, 5.0f}, {7, 5.0f}, {8, 4.0f}}},
      {1, -1.0f, {{1, -1.0f}, {3, 0.0f}, {4, 0.0f}, {5, 0.0f}, {6, 0.0f}, {7, 0.0f}, {8, 0.0f}}},
      {2, 4.0f, {{10, 4.0f}, {11, 2.0f}}},
      {2, 30.0f, {{10, 10.0f}, {11, 5.0f}}},
      {3, 4.0f, {}},
  };
  for (const Case& c : cases) {
    float b[12];
    // No expected value is 9, so an index that was written by mistake stands out from one left
    // alone.
    for (float& value : b) value = 9.0f;
    QXTreeManager::SetTreeAnimationValue(b, c.x, c.kind);
    for (int i = 0; i < 12; ++i) {
      float want = 9.0f;
      for (const auto& [index, value] : c.expected) {
        if (index == i) want = value;
      }
      EXPECT_NEAR(b[i], want, 1e-6f) << "kind " << c.kind << " x " << c.x << " b[" << i << "]";
    }
  }
}

TEST_F(QXTreeManagerTest, TheShaderDetailLevelDecidesHowManyBonesSway) {
  struct Case {
    float level;
    uint32_t moved;
  };
  // The cases fit a share of (0.15 - level) / 0.10 of the bones, held between none and all: 0.10
  // gives 0.05 / 0.10, half of the four, and 0.0 would give one and a half times as many but stops
  // at four.
  for (const Case& c : {Case{0.15f, 0}, Case{0.10f, 2}, Case{0.05f, 4}, Case{0.0f, 4}}) {
    NiPointer<QXTreeNode> node = MakeTree(4);
    Register(node);
    auto* data = static_cast<const TreeAnimationData*>(node->GetTreeAnimationData());
    ASSERT_NE(data, nullptr);
    std::vector<NiMatrix3> rest;
    // Read after Register, which sorts the bones, so that index i names the same bone before and
    // after the animation.
    for (uint32_t i = 0; i < 4; ++i) rest.push_back(node->GetBones()[i]->GetRotate());
    node->SetShaderLODLevel(c.level);
    node->SetAnimationTime(1.7f);
    // Called directly, with no culling or manager update before it, so the detail level is the
    // only input that changes between cases.
    QXTreeManager::AnimateTreeBones(node, m_tree.GetAnimationBlock(), *data, 0.05f, NiPoint3(0, 1, 0));
    uint32_t moved = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      // The comparison is exact: a bone outside the share must not be touched at all. Together
      // with the count below, the index check means that precisely bones 0 to moved - 1 sway.
      if (node->GetBones()[i]->GetRotate() != rest[i]) {
        ++moved;
        EXPECT_LT(i, c.moved) << "the lowest bones move first";
      }
    }
    EXPECT_EQ(moved, c.moved) << c.level;
    // Drops the last use of the shared bone record, so the next round's tree builds its own.
    m_manager->RemoveTreeNode(node);
  }
}

TEST_F(QXTreeManagerTest, TwoReferencesShareOneBoneRecordFreedWithTheLastRemoval) {
  NiPointer<QXTreeNode> first = MakeTree(3);
  NiPointer<QXTreeNode> second = MakeTree(3);
  Register(first);
  Register(second);
  // The record belongs to the tree object, not to a node. This pointer may be followed only until
  // the second removal, which frees the record; after that the test asks m_tree alone.
  TreeAnimationData* data = m_tree.GetTreeAnimationData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(first->GetTreeAnimationData(), data);
  EXPECT_EQ(second->GetTreeAnimationData(), data);
  EXPECT_EQ(data->m_uiRefCount.load(), 2u);
  EXPECT_EQ(data->m_kBones.GetSize(), 3u);
  // The bones are sorted lowest first; each parent rotation is stored once.
  for (uint32_t i = 1; i < 3; ++i) {
    EXPECT_LE(first->GetBones()[i - 1]->GetWorldTranslate().z, first->GetBones()[i]->GetWorldTranslate().z);
  }
  // Three bones have three parents and so at most three different parent rotations; equal ones
  // share an entry.
  EXPECT_LE(data->m_kMatrices.GetSize(), 3u);
  // Registering again or removing an unregistered node changes nothing.
  m_manager->AddTreeNode(first);
  NiPointer<QXTreeNode> stranger = MakeTree(3);
  // The stranger refers to the same m_tree, so a removal that went by tree object rather than by
  // node would wrongly bring the count down to 1.
  m_manager->RemoveTreeNode(stranger);
  m_manager->RemoveTreeNode(nullptr);
  EXPECT_EQ(data->m_uiRefCount.load(), 2u);
  EXPECT_EQ(m_manager->GetTreeCount(), 2u);
  m_manager->RemoveTreeNode(first);
  EXPECT_EQ(m_tree.GetTreeAnimationData(), data);
  EXPECT_EQ(data->m_uiRefCount.load(), 1u);
  m_manager->RemoveTreeNode(second);
  EXPECT_EQ(m_tree.GetTreeAnimationData(), nullptr);
  EXPECT_EQ(m_manager->GetTreeCount(), 0u);
}

TEST_F(QXTreeManagerTest, SwitchIndicesFollowTheSkinnedSettingTheDistanceAndTheMapCall) {
  // This setting is program-wide, so each case sets it before choosing a representation.
  Setting* skinned = INIPrefSettingCollection::GetSingleton()->Find("bRenderSkinnedTrees:Trees");
  ASSERT_NE(skinned, nullptr);
  struct Case {
    uint32_t children;
    bool renderSkinned;
    bool far;
    int32_t index;
  };
  // Near trees want child 0 with the skinned setting on and child 1 with it off; far trees want
  // child 2 whatever the setting. The wish is then held to the last child: one child gives 0
  // instead of 1, and two children give 1 instead of 2.
  const Case cases[] = {{3, true, false, 0}, {3, false, false, 1}, {1, false, false, 0},
                        {3, true, true, 2},  {2, false, true, 1}};
  for (const Case& c : cases) {
    NiPointer<QXTreeNode> node = MakeTree(1, c.children);
    Register(node);
    skinned->SetBool(c.renderSkinned);
    m_manager->SelectTreeLOD(node, c.far);
    EXPECT_EQ(node->GetSwitchNode()->GetIndex(), c.index) << c.children << c.renderSkinned << c.far;
    m_manager->RemoveTreeNode(node);
  }
  // The last case left this off. With it on, a near tree would show child 0, so the 1 expected
  // below can only come from SetAllTreesLOD.
  skinned->SetBool(true);
  NiPointer<QXTreeNode> three = MakeTree(1, 3);
  NiPointer<QXTreeNode> one = MakeTree(1, 1);
  Register(three);
  Register(one);
  m_manager->SetAllTreesLOD(1);
  EXPECT_EQ(three->GetSwitchNode()->GetIndex(), 1);
  EXPECT_EQ(one->GetSwitchNode()->GetIndex(), 0);
}

// The local map's mode shows every tree's representation 1 while it lasts and
// then gives each tree back what it showed, near or far.
TEST_F(QXTreeManagerTest, TheMapModeShowsRepresentationOneAndGivesEachTreeItsOwnBack) {
  NiPointer<QXTreeNode> near = MakeTree(1, 3);
  NiPointer<QXTreeNode> far = MakeTree(1, 3);
  NiPointer<QXTreeNode> single = MakeTree(1, 1);
  for (QXTreeNode* node : {static_cast<QXTreeNode*>(near), static_cast<QXTreeNode*>(far), static_cast<QXTreeNode*>(single)}) {
    Register(node);
  }
  // Set by hand after registration, to stand for what distance would have chosen: the first tree
  // shows its near form and the second its far one.
  near->GetSwitchNode()->SetIndex(0);
  far->GetSwitchNode()->SetIndex(2);
  single->GetSwitchNode()->SetIndex(0);
  // Each mode is set twice on purpose. A second "on" must not save representation 1 as the one to
  // give back, and a second "off" must leave the restored indices alone. The single-child tree has
  // only index 0 to show.
  struct Case {
    bool on;
    int32_t near, far, single;
  } const cases[] = {{true, 1, 1, 0}, {true, 1, 1, 0}, {false, 0, 2, 0}, {false, 0, 2, 0}};
  for (const Case& c : cases) {
    m_manager->SetMapMode(c.on);
    EXPECT_EQ(m_manager->IsMapMode(), c.on);
    EXPECT_EQ(near->GetSwitchNode()->GetIndex(), c.near) << c.on;
    EXPECT_EQ(far->GetSwitchNode()->GetIndex(), c.far) << c.on;
    EXPECT_EQ(single->GetSwitchNode()->GetIndex(), c.single) << c.on;
  }
}

TEST_F(QXTreeManagerTest, OnlyTheFiftyNearestOfSixtyVisibleTreesAreAnimated) {
  std::vector<NiPointer<QXTreeNode>> trees;
  for (uint32_t i = 0; i < 60; ++i) {
    // Tree 0 stands at x = 6000 and tree 59 at 100, so they are registered farthest first. Keeping
    // the first fifty found would fail: nearer trees have to push out farther ones, which leaves
    // out 0 to 9, at 6000 down to 5100.
    trees.push_back(MakeTree(2, 2, 100.0f * float(60 - i)));
    Register(trees.back());
  }
  std::unique_ptr<QXCullingProcess> culling = EverythingPasses();
  // The frame's two passes with a frame of 0.1 s.
  m_manager->UpdateVisibleTrees(*culling);
  EXPECT_EQ(m_manager->GetNearTreeCount(), 50u);
  m_manager->AnimateTrees(0.1f);
  EXPECT_EQ(m_manager->GetTreesAnimated(), 50u);
  // The ten farthest kept their pose: their time did not run.
  for (uint32_t i = 0; i < 60; ++i) {
    EXPECT_EQ(trees[i]->GetAnimationTime() == 0.0f, i < 10) << i;
  }
  m_manager->Update(culling.get(), false);
  EXPECT_EQ(m_manager->GetTreesAnimated(), 50u);
  EXPECT_EQ(m_manager->GetNearTreeCount(), 0u);  // emptied at the end of the update
  // The limit of fifty holds for animation only; all sixty trees still count as shown in full
  // detail.
  EXPECT_EQ(m_manager->GetFullDetailCount(), 60u);
  // Skipped, or without a camera provider, nothing is animated.
  m_manager->Update(culling.get(), true);
  // The skipped update does not touch the count, so this is still the 50 of the update before.
  // Without a camera the count starts over at 0 instead.
  EXPECT_EQ(m_manager->GetTreesAnimated(), 50u);
  m_manager->SetCullingCamera(nullptr);
  m_manager->Update(culling.get(), false);
  EXPECT_EQ(m_manager->GetTreesAnimated(), 0u);
}

TEST_F(QXTreeManagerTest, ATreeWithoutASwitchNodeIsWarnedAboutAndDisabledTreesRegisterNothing) {
  ReportCapture capture;
  NiPointer<QXTreeNode> plain = new QXTreeNode;
  plain->SetName("QXTreeManagerTestPlainTree");
  plain->AttachChild(new NiNode);
  // Here the child is a plain node with no switch node beneath it. That is reported once, as a
  // Models warning, and the tree goes on without a switch node.
  m_manager->InitTreeNode(plain);
  EXPECT_EQ(plain->GetSwitchNode(), nullptr);
  EXPECT_EQ(capture.Count("Tree 'QXTreeManagerTestPlainTree' is either local or incorrectly processed. If running "
                          "with local art, ignore.",
                          static_cast<int>(WarningCategory::Models)),
            1);
  NiPointer<QXTreeNode> node = MakeTree(2);
  QXTreeManager::SetEnabled(false);
  // Being turned away leaves no trace on the node: the same one registers normally once trees are
  // enabled again.
  Register(node);
  EXPECT_EQ(m_manager->GetTreeCount(), 0u);
  QXTreeManager::SetEnabled(true);
  Register(node);
  EXPECT_EQ(m_manager->GetTreeCount(), 1u);
  ASSERT_NE(node->GetSwitchNode(), nullptr);
}

TEST_F(QXTreeManagerTest, APickOnATreeTestsTheChildItShowsOrThePlainOneWithSkinnedPicksOff) {
  NiPointer<QXTreeNode> node = MakeTree(0, 2);
  // Reached by hand through the multibound, because the node has not been through InitTreeNode
  // yet.
  NiSwitchNode* switchNode = NiDynamicCast<NiSwitchNode>(static_cast<NiNode*>(node->GetAt(0))->GetAt(0));
  ASSERT_NE(switchNode, nullptr);
  // Both squares lie on the ray used below, so the name that is hit tells which child was entered.
  static_cast<NiNode*>(switchNode->GetAt(0))->AttachChild(Square(10.0f, "QXTreeManagerTestSkinned"));
  static_cast<NiNode*>(switchNode->GetAt(1))->AttachChild(Square(20.0f, "QXTreeManagerTestPlain"));
  node->SetFlags(node->GetFlags() | NiCollisionTraversals::kEnterWithoutBoundFlag);
  // The squares were attached after MakeTree's own update, so they need another one to get their
  // world placement.
  node->Update(0.0f);
  Register(node);
  struct Case {
    bool pickSkinned;
    int32_t index;
    const char* hit;  // null: nothing
  };
  // With skinned picks off, a tree showing child 0 is tested against child 1 instead. Index -1
  // shows no child, so there is nothing to hit.
  const Case cases[] = {{true, 0, "QXTreeManagerTestSkinned"},
                        {true, 1, "QXTreeManagerTestPlain"},
                        {false, 0, "QXTreeManagerTestPlain"},
                        {true, -1, nullptr}};
  for (const Case& c : cases) {
    QXTreeNodeUtils::TreeNodeCollisionPicker picker(c.pickSkinned);
    EXPECT_TRUE(picker.Accepts(node));
    // The picker takes over at the tree node only; the switch node inside is not its business.
    EXPECT_FALSE(picker.Accepts(switchNode));
    switchNode->SetIndex(c.index);
    // A new pick for each case, so that results from the case before can't be read as this one's.
    NiPick pick(0, 8);
    const bool hit = picker.FindIntersections(NiPoint3(0.2f, 0.0f, 0.3f), NiPoint3(0, 1, 0), pick, node);
    EXPECT_EQ(hit, c.hit != nullptr) << c.index;
    if (c.hit != nullptr && pick.GetResults().GetValidCount() > 0) {
      EXPECT_STREQ(pick.GetResults().GetAt(0)->GetAVObject()->GetName().c_str(), c.hit);
    }
  }
  // The manager's own picker serves picks through the picking system.
  switchNode->SetIndex(1);
  NiPick pick(0, 8);
  pick.SetRoot(node);
  ASSERT_TRUE(pick.PickObjects(NiPoint3(0.2f, 0.0f, 0.3f), NiPoint3(0, 1, 0)));
  EXPECT_STREQ(pick.GetResults().GetAt(0)->GetAVObject()->GetName().c_str(), "QXTreeManagerTestPlain");
}

TEST_F(QXTreeManagerTest, TreesRegisteredAndRemovedFromALoaderThreadDuringUpdatesStayConsistent) {
  std::vector<NiPointer<QXTreeNode>> trees;
  for (uint32_t i = 0; i < 40; ++i) {
    trees.push_back(MakeTree(3, 2, float(i)));
    // All trees are prepared before the thread starts, so the loader only adds and removes.
    m_manager->InitTreeNode(trees.back());
  }
  std::unique_ptr<QXCullingProcess> culling = EverythingPasses();
  // Written by the loader and read by the updating loop, which a plain bool would make a data
  // race.
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int round = 0; round < 20; ++round) {
      for (auto& tree : trees) m_manager->AddTreeNode(tree);
      // Removes the 20 even trees in each round. The next round adds all 40 again, and for the 20
      // odd ones still registered that must not raise the shared count.
      for (uint32_t i = 0; i < trees.size(); i += 2) m_manager->RemoveTreeNode(trees[i]);
    }
    done = true;
  });
  while (!done) m_manager->Update(culling.get(), false);
  // The counts are read only after the join. Nothing between the thread's start and this line may
  // return early, since destroying a std::thread that is still joinable ends the program.
  loader.join();
  EXPECT_EQ(m_manager->GetTreeCount(), 20u);
  ASSERT_NE(m_tree.GetTreeAnimationData(), nullptr);
  EXPECT_EQ(m_tree.GetTreeAnimationData()->m_uiRefCount.load(), 20u);
  m_manager->RemoveAllTrees();
  EXPECT_EQ(m_tree.GetTreeAnimationData(), nullptr);
}

TEST_F(QXTreeManagerTest, AReferenceLettingItsTreeGoUnregistersItAndFreesTheSharedData) {
  NiPointer<QXTreeNode> node = MakeTree(2);
  QRNObjectREFR* reference = node->GetOwner();
  // MakeTree only makes the reference the node's owner; here it also gets the node as its 3D,
  // which is what it lets go of below.
  reference->Set3D(node, false);
  QRNObjectREFR::RegisterTree3D(node);
  ASSERT_TRUE(m_manager->HasTreeNode(node));
  ASSERT_NE(m_tree.GetTreeAnimationData(), nullptr);
  // The test's own pointer keeps the node alive here, so it is this call, not the node's
  // destruction, that unregisters it.
  reference->Set3D(nullptr, false);
  EXPECT_FALSE(m_manager->HasTreeNode(node));
  EXPECT_EQ(m_tree.GetTreeAnimationData(), nullptr);
  EXPECT_EQ(node->GetTreeAnimationData(), nullptr);
}

TEST_F(QXTreeManagerTest, TheWindScaleIsAHundredthOfTheSpeedHeldToATenth) {
  struct Case {
    float speed;
    float scale;
  };
  // The cap starts at a speed of 10: 20 would give 0.2 and is held to 0.1, while 3 gives 0.03.
  // Negative speeds count as no wind.
  for (const Case& c : {Case{20.0f, 0.1f}, Case{3.0f, 0.03f}, Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}}) {
    m_manager->SetWindSpeed(c.speed);
    EXPECT_FLOAT_EQ(m_manager->GetWindScale(), c.scale) << c.speed;
  }
  // Ends on a scale of 0.03, the same figure as the factor in the flutter test's v; that test sets
  // no speed of its own.
  m_manager->SetWindSpeed(3.0f);
}

TEST_F(QXTreeManagerTest, LeavesFlutterOnlyAfterPassingTheLastCull) {
  // Needed only for its reference, through which the leaf nodes reach m_tree; it is never
  // registered.
  NiPointer<QXTreeNode> owner = MakeTree(0);
  NiPointer<QXLeafAnimNode> seen = new QXLeafAnimNode;
  NiPointer<QXLeafAnimNode> hidden = new QXLeafAnimNode;
  NiPointer<QXLeafAnimNode> stray = new QXLeafAnimNode;  // no reference: not registered
  for (QXLeafAnimNode* node : {static_cast<QXLeafAnimNode*>(seen), static_cast<QXLeafAnimNode*>(hidden)}) node->SetOwner(owner->GetOwner());
  // Set by hand because no culling pass runs in this test; this flag is the only difference
  // between the two registered nodes.
  seen->SetFlags(seen->GetFlags() | NiCullingProcess::VISIBLE_FLAG);
  for (QXLeafAnimNode* node : {static_cast<QXLeafAnimNode*>(seen), static_cast<QXLeafAnimNode*>(hidden), static_cast<QXLeafAnimNode*>(stray)}) m_manager->AddLeafAnimNode(node);
  EXPECT_EQ(m_manager->GetLeafNodeCount(), 2u);
  EXPECT_FLOAT_EQ(seen->GetLeafAmplitude(), m_tree.GetAnimationValue(QRNObjectTREE::kLeafAmplitude));
  // Differs from the 2.0 that registration wrote, so any later write to the hidden node would
  // show.
  hidden->SetLeafAmplitude(0.25f);
  m_manager->AnimateTrees(0.5f);
  EXPECT_EQ(m_manager->GetLeafNodesAnimated(), 1u);
  EXPECT_FLOAT_EQ(seen->GetAnimationTime(), 0.5f);
  // amplitude x 0.25 x (sin pi v + sin 3 pi v + sin 5 pi v + sin 7 pi v), v = 0.5 s x 0.03.
  const float v = 0.5f * 0.03f, pi = 3.14159265f;
  // With v = 0.015 the four sines add up to about 0.745, and half of that is about 0.373. The
  // factor 2.0 is the tree's own amplitude, not whatever the node held last.
  const float expected = 2.0f * 0.25f * (std::sin(pi * v) + std::sin(3 * pi * v) + std::sin(5 * pi * v) + std::sin(7 * pi * v));
  EXPECT_NEAR(seen->GetLeafAmplitude(), expected, 2e-3f);
  EXPECT_EQ(hidden->GetAnimationTime(), 0.0f);
  EXPECT_EQ(hidden->GetLeafAmplitude(), 0.25f);
  // Leaf nodes leave by the same call as trees.
  m_manager->RemoveTreeNode(hidden);
  EXPECT_EQ(m_manager->GetLeafNodeCount(), 1u);
}

TEST_F(QXTreeManagerTest, ANodeFreedWhileRegisteredLeavesTheListsFirst) {
  NiPointer<QXTreeNode> tree = MakeTree(2);
  Register(tree);
  NiPointer<QXLeafAnimNode> leaves = new QXLeafAnimNode;
  leaves->SetOwner(tree->GetOwner());
  m_manager->AddLeafAnimNode(leaves);
  ASSERT_EQ(m_manager->GetTreeCount(), 1u);
  ASSERT_EQ(m_manager->GetLeafNodeCount(), 1u);
  // This was the last owning pointer, so the node is destroyed here. The manager's lists therefore
  // hold no counted pointer, and a node has to be taken out of them as it dies.
  tree = nullptr;
  leaves = nullptr;
  EXPECT_EQ(m_manager->GetTreeCount(), 0u);
  EXPECT_EQ(m_manager->GetLeafNodeCount(), 0u);
  EXPECT_EQ(m_tree.GetTreeAnimationData(), nullptr);
  // With the manager gone no hook is left behind.
  m_manager.reset();
  // The hook is static and would otherwise outlast the manager, so a leaf node freed later would
  // call into an object that is gone.
  EXPECT_EQ(QXLeafAnimNode::GetDestroyHook(), nullptr);
}
