// Body morphs and the bone level-of-detail controller.

#include <gtest/gtest.h>

#include <vector>

#include "Gamebryo/CoreLibs/NiAnimation/NiQXBoneLODController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXBodyMorph.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Blends small triangle shapes whose vertices lie on the x axis, so that one x value shows the
// share each body gave, then checks which bones a level of detail keeps updating. MakeShape feeds
// MakeBody, the morph calls change the first body or a copy of it, and VertexX reads the result.
// BoneLODTest hangs a controller with three groups of two bones on a node and reads its effect
// from the bones' selective update flag: directly, after a save and load, and after a clone. A
// ReportCapture is set up before the morph calls whose warnings are counted.
constexpr int kModels = static_cast<int>(WarningCategory::Models);

// Vertex i sits at x + i, so x = 10 gives 10, 11 and 12. Distinct positions let a test tell a
// blended vertex from its neighbours.
NiPointer<NiTriShape> MakeShape(float x, uint16_t vertices = 3) {
  std::vector<NiPoint3> points;
  for (uint16_t i = 0; i < vertices; ++i) points.emplace_back(x + i, 0.0f, 0.0f);
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(vertices, points.data(), nullptr, nullptr, nullptr, 0);
  return new NiTriShape(data);
}

// Every child gets geometry data of its own, so blending one child cannot reach another through
// shared vertices.
NiNodePtr MakeBody(float x, uint32_t children) {
  NiNodePtr root = new NiNode;
  root->SetName("Body");
  for (uint32_t i = 0; i < children; ++i) root->AttachChild(MakeShape(x));
  return root;
}

// The casts and indexes are unchecked: root has to be a node, the child a geometry, and the vertex
// within its data.
float VertexX(NiAVObject* root, uint32_t child, uint32_t vertex) {
  auto* shape = static_cast<NiGeometry*>(root->IsNode()->GetAt(child));
  return shape->GetModelData()->GetVertices()[vertex].x;
}

TEST(QXBodyMorphTest, TheCopyIsBlendedAndTheSourceDataStaysUnchanged) {
  ReportCapture capture;
  NiNodePtr thin = MakeBody(0.0f, 2);
  NiNodePtr heavy = MakeBody(10.0f, 2);
  NiGeometryData* shared = static_cast<NiGeometry*>(thin->GetAt(0))->GetModelData();
  // The weight is the share of the first body. For 0.25, vertex 0 becomes 0 * 0.25 + 10 * 0.75 =
  // 7.5, and vertex 2 becomes 2 * 0.25 + 12 * 0.75 = 9.5. Blending happens only strictly between 0
  // and 1; 0, 1 and the values outside give a plain copy of the thin body, so weight 0 does not
  // yield the heavy one.
  struct Case {
    float weight;
    float expected;
  } cases[] = {{1.0f, 0.0f}, {0.25f, 7.5f}, {0.0f, 0.0f}, {1.5f, 0.0f}, {-0.5f, 0.0f}};
  for (const Case& c : cases) {
    NiAVObjectPtr result;
    ASSERT_TRUE(QXBodyMorph::CloneWithBodyMorph(thin, heavy, c.weight, result));
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, static_cast<NiAVObject*>(thin));
    EXPECT_FLOAT_EQ(VertexX(result, 0, 0), c.expected) << c.weight;
    EXPECT_FLOAT_EQ(VertexX(result, 1, 2), c.expected + 2.0f) << c.weight;
  }
  // By now every weight has been run against the same source, so a write through data shared with
  // a clone would show here.
  EXPECT_EQ(shared->GetVertices()[0].x, 0.0f);
  EXPECT_EQ(static_cast<NiGeometry*>(thin->GetAt(0))->GetModelData(), shared);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXBodyMorphTest, NodesWithDifferentChildCountsWarnOnceAndMorphTheCommonChildren) {
  ReportCapture capture;
  NiNodePtr a = MakeBody(0.0f, 3);
  NiNodePtr b = MakeBody(4.0f, 4);
  b->SetName("Heavy");
  // InterpObject changes its first argument in place, unlike CloneWithBodyMorph. Heavy's fourth
  // child has no partner and plays no part.
  EXPECT_TRUE(QXBodyMorph::InterpObject(a, b, 0.5f));
  EXPECT_EQ(capture.Count("QXBodyMorph::InterpObject() Node Array sizes between morph models don't match. "
                          "'Body' (3), 'Heavy' (4)",
                          kModels),
            1);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(VertexX(a, i, 0), 2.0f);
  // A missing first object counts as success, not as an error.
  EXPECT_TRUE(QXBodyMorph::InterpObject(nullptr, b, 0.5f));
}

TEST(QXBodyMorphTest, ShapesOfDifferentSizesBlendTheVerticesBothHave) {
  NiPointer<NiTriShape> a = MakeShape(0.0f, 4);
  NiPointer<NiTriShape> b = MakeShape(2.0f, 2);
  // Vertices are paired by index: 0 with 2 gives 1, and 1 with 3 gives 2. Vertex 3 has no partner
  // and keeps its own x.
  QXBodyMorph::InterpUnskinnedGeometry(a, b, 0.5f);
  const NiPoint3* vertices = a->GetModelData()->GetVertices();
  EXPECT_FLOAT_EQ(vertices[0].x, 1.0f);
  EXPECT_FLOAT_EQ(vertices[1].x, 2.0f);
  EXPECT_FLOAT_EQ(vertices[3].x, 3.0f);  // B has no fourth vertex
}

// Each inner list becomes the vertex map of one partition, whose entries are indexes into the
// shape's vertices.
NiPointer<NiSkinInstance> MakeSkin(std::vector<std::vector<uint16_t>> maps) {
  std::vector<NiSkinPartition::Partition> partitions;
  for (auto& map : maps) {
    NiSkinPartition::Partition partition;
    partition.m_pusVertexMap = map;
    partitions.push_back(partition);
  }
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  partition->SetPartitions(partitions);
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinPartition(partition);
  return skin;
}

TEST(QXBodyMorphTest, SkinnedShapesBlendThroughTheirPartitionMapsAndReportMismatches) {
  ReportCapture capture;
  NiPointer<NiTriShape> a = MakeShape(0.0f, 4);
  a->SetName("Light");
  NiPointer<NiTriShape> b = MakeShape(8.0f, 3);
  b->SetName("Heavy");
  // Keeping the old skin in a smart pointer holds it alive after the shape takes a new one, so its
  // partition can still be compared below.
  NiPointer<NiSkinInstance> skinA = MakeSkin({{0, 1}, {3}});
  a->SetSkinInstance(skinA);
  b->SetSkinInstance(MakeSkin({{0, 1}}));
  NiGeometryData* original = a->GetModelData();

  // The shape ends up with new geometry data, a new skin instance and a new partition, so other
  // users of the old ones see no change. Vertices 0 and 1 are in both first partitions and blend
  // to (0 + 8) / 2 = 4 and (1 + 9) / 2 = 5.
  QXBodyMorph::InterpGeometry(a, b, 0.5f);
  EXPECT_NE(a->GetModelData(), original);
  EXPECT_NE(a->GetSkinInstance(), skinA);
  EXPECT_NE(a->GetSkinInstance()->GetSkinPartition(), skinA->GetSkinPartition());
  const NiPoint3* vertices = a->GetModelData()->GetVertices();
  EXPECT_FLOAT_EQ(vertices[0].x, 4.0f);
  EXPECT_FLOAT_EQ(vertices[1].x, 5.0f);
  EXPECT_FLOAT_EQ(vertices[3].x, 3.0f);  // only in A's second partition
  EXPECT_EQ(capture.Count("Model vertex counts between morph models don't match. 'Light' (4), 'Heavy' (3)", kModels),
            1);
  EXPECT_EQ(capture.Count("Skin partition counts between morph models don't match. 'Light' (2), 'Heavy' (1)",
                          kModels),
            1);
}

// --- Bone LOD controller -----------------------------------------------------------

class BoneLODTest : public ::testing::Test {
 protected:
  // Bones are attached group by group, so bone i of group g is child 2 * g + i of the root. The
  // stream and clone tests rely on this numbering.
  void SetUp() override {
    m_root = new NiNode;
    m_controller = new NiQXBoneLODController;
    m_root->PrependController(m_controller);
    // Three levels make 0, 1 and 2 valid; this has to come before any SetLOD, since a controller
    // without levels ignores them.
    m_controller->SetNumLODs(3);
    for (uint32_t group = 0; group < 3; ++group) {
      for (int i = 0; i < 2; ++i) {
        NiNodePtr bone = new NiNode;
        bone->SetFlags(NiAVObject::SELECTIVE_UPDATE_MASK);
        m_root->AttachChild(bone);
        m_controller->AddBone(group, bone);
        m_bones[group].push_back(bone);
      }
    }
  }
  bool Updates(uint32_t group, int bone = 0) const {
    return (m_bones[group][bone]->GetFlags() & NiAVObject::SELECTIVE_UPDATE_MASK) != 0;
  }

  NiNodePtr m_root;
  NiPointer<NiQXBoneLODController> m_controller;
  // Plain pointers suffice because the root holds the bones as its children.
  std::vector<NiNode*> m_bones[3];
};

TEST_F(BoneLODTest, ALevelStopsTheGroupsBeforeItAndKeepsTheRestUpdating) {
  m_controller->SetLOD(1);
  EXPECT_EQ(m_controller->GetLOD(), 1);
  EXPECT_FALSE(Updates(0, 0));
  EXPECT_FALSE(Updates(0, 1));
  EXPECT_TRUE(Updates(1));
  EXPECT_TRUE(Updates(2));
  // The flag is cleared behind the controller's back. Had the repeated SetLOD(1) applied the level
  // again, it would be set once more.
  m_bones[1][0]->SetFlags(0);
  m_controller->SetLOD(1);  // the current level: nothing changes
  EXPECT_FALSE(Updates(1));
  m_controller->SetLOD(5);  // outside the levels
  EXPECT_EQ(m_controller->GetLOD(), 1);
  // Group 2 was still updating, so its cleared flag shows that -1 is accepted, unlike 5, and stops
  // every group.
  m_controller->SetLOD(-1);
  for (uint32_t group = 0; group < 3; ++group) EXPECT_FALSE(Updates(group));
  EXPECT_TRUE(m_controller->TargetIsRequiredType());
}

TEST_F(BoneLODTest, ALoadedControllerAppliesItsLevelAndEqualsTheSaved) {
  m_controller->SetLOD(2);
  // SetLOD(2) had cleared this flag. Setting it again makes the saved bone contradict the saved
  // level, so a cleared flag after loading can only come from the controller applying its level.
  m_bones[0][0]->SetFlags(NiAVObject::SELECTIVE_UPDATE_MASK);  // the saved file says otherwise
  NiStream out;
  out.InsertObject(m_root);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  NiStream in;
  bool loaded = in.LoadFromBuffer(buffer, size);
  // The buffer belongs to the caller and is released before the assertion, which would otherwise
  // leave the test early and leak it.
  NiFree(buffer);
  ASSERT_TRUE(loaded) << in.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* controller = NiDynamicCast<NiQXBoneLODController>(root->GetControllers());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetLOD(), 2);
  ASSERT_EQ(controller->GetGroupCount(), 3u);
  // Child 2 is the first bone of group 1, so the loaded list points into the loaded tree.
  EXPECT_EQ((*controller->GetGroup(1))[0], root->GetAt(2));
  // Level 2: groups 0 and 1 stop, group 2 updates, right after the load.
  EXPECT_FALSE(root->GetAt(0)->GetFlags() & NiAVObject::SELECTIVE_UPDATE_MASK);
  EXPECT_TRUE(root->GetAt(4)->GetFlags() & NiAVObject::SELECTIVE_UPDATE_MASK);
  m_bones[0][0]->SetFlags(0);  // as the loaded bone is now
  EXPECT_TRUE(controller->IsEqual(m_controller));
}

TEST_F(BoneLODTest, AClonedSkeletonsControllerListsTheClonedBones) {
  m_controller->SetLOD(1);
  NiPointer<NiObject> copy = m_root->CloneWithDefaultProcess();
  auto* root = NiDynamicCast<NiNode>(static_cast<NiObject*>(copy));
  ASSERT_NE(root, nullptr);
  auto* controller = NiDynamicCast<NiQXBoneLODController>(root->GetControllers());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetLOD(), 1);
  EXPECT_EQ(controller->GetNumLODs(), 3u);
  ASSERT_EQ(controller->GetGroupCount(), 3u);
  // Child 5 is the second bone of group 2. The links must follow the copy, or changing the clone's
  // level would switch the bones of the source skeleton.
  EXPECT_EQ((*controller->GetGroup(2))[1], root->GetAt(5));
  EXPECT_NE((*controller->GetGroup(2))[1], m_bones[2][1]);

  NiViewerStringsArray strings;
  controller->GetViewerStrings(&strings);
  EXPECT_NE(std::find(strings.begin(), strings.end(), "m_iLOD = 1"), strings.end());
  EXPECT_NE(std::find(strings.begin(), strings.end(), "m_uiNumLODs = 3"), strings.end());
}

TEST(NiQXBoneLODControllerTest, AControllerWithoutLevelsIgnoresEveryLevel) {
  // The cast is unchecked and relies on the name being registered to this very class.
  NiPointer<NiQXBoneLODController> controller =
      static_cast<NiQXBoneLODController*>(NiStream::CreateObjectByType("NiQXBoneLODController"));
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetLOD(), -1);
  // With zero levels even 0 is out of range, so the starting value of -1 stays.
  controller->SetLOD(0);
  EXPECT_EQ(controller->GetLOD(), -1);
  // No target has been attached, and a missing target does not count as the required type.
  EXPECT_FALSE(controller->TargetIsRequiredType());
}

}  // namespace
