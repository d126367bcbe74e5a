// Ordered, leaf-animation and tree nodes: their model-stream data, clones,
// sorting bound and culling.

#include "ShaderTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXShader/QXLeafAnimNode.h"
#include "QXShader/QXOrderedNode.h"
#include "QXShader/QXTreeNode.h"
#include "QXMain/QXStream.h"

using namespace ShaderTest;
using ModelStreamTest::Bytes;

namespace {

// Records what a culling pass hands it: "B x" for a group opened at a bound
// centred at x, the names of registered geometry, "E" for a closed group.
class RecordingAccumulator : public NiAccumulator {
 public:
  bool RegisterObject(NiGeometry* geometry) override {
    m_events.push_back(geometry->GetName().c_str());
    return true;
  }
  void BeginGroupingAlphas(const NiBound& bound, bool batchMode) override {
    char text[64];
    std::snprintf(text, sizeof(text), "B %g r %g%s", static_cast<double>(bound.GetCenter().x),
                  static_cast<double>(bound.GetRadius()), batchMode ? " list" : "");
    m_events.push_back(text);
  }
  void EndGroupingAlphas() override { m_events.push_back("E"); }
  std::vector<std::string> m_events;
};

class TreeNodeTest : public ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    QXShaderManager::RegisterClasses();
    QXFadeNode::SetFrameTime(0.1f);
    m_camera = new NiCamera;
    m_camera->Update(0.0f);
  }
  void TearDown() override {
    QXTreeNode::SetTreeDisplayEnabled(true);
    QXFadeNode::SetFrameTime(0.0f);
    ShaderFixture::TearDown();
  }
  // What one culling pass of root through a recording accumulator registers.
  std::vector<std::string> Cull(NiAVObject* root) {
    NiPointer<RecordingAccumulator> accumulator = new RecordingAccumulator;
    QXCullingProcess process(nullptr);
    process.SetAccumulator(accumulator);
    process.SetCullingMode(QXCullingProcess::CULL_ALLPASS);
    root->Update(0.0f);
    accumulator->StartAccumulating(m_camera);
    process.CullScene(m_camera, root, nullptr);
    process.SetAccumulator(nullptr);
    return accumulator->m_events;
  }
  // Where bytes first occur in file (file.size() when they do not).
  static size_t Find(const std::vector<uint8_t>& file, const std::vector<uint8_t>& bytes) {
    return static_cast<size_t>(std::search(file.begin(), file.end(), bytes.begin(), bytes.end()) - file.begin());
  }
  static std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t offset, uint32_t value) {
    std::memcpy(file.data() + offset, &value, 4);
    return file;
  }
  NiPointer<NiCamera> m_camera;
};

NiPointer<NiNode> NamedNode(const char* name) {
  NiPointer<NiNode> node = new NiNode;
  node->SetName(name);
  return node;
}

}  // namespace

TEST_F(TreeNodeTest, AnOrderedNodeStreamsItsStaticBoundAndSetsFlag13OnlyForAUsedBoundWithARadius) {
  struct Case {
    float radius;
    bool used;
    bool flag13;
  };
  for (const Case& test : {Case{4.0f, true, true}, Case{0.0f, true, false}, Case{4.0f, false, false}}) {
    NiPointer<QXOrderedNode> node = new QXOrderedNode;
    node->SetName("glass");
    node->AttachChild(MakeShape("pane", NiPoint3(50, 0, 0)));
    node->SetStaticBound(NiBound(NiPoint3(1, 2, 3), test.radius), test.used);
    node->SetFlags(0);  // the load alone sets the flag
    const std::vector<uint8_t> file = ModelStreamTest::Save(node);
    // The ordered node is the first block; its last 17 bytes are the bound and the byte.
    NiObjectPtr loaded = ModelStreamTest::Load(file);
    auto* ordered = NiDynamicCast<QXOrderedNode>(static_cast<NiObject*>(loaded));
    ASSERT_NE(ordered, nullptr);
    EXPECT_EQ(ordered->GetStaticBound(), NiBound(NiPoint3(1, 2, 3), test.radius));
    EXPECT_EQ(ordered->HasStaticBound(), test.used);
    EXPECT_EQ((ordered->GetFlags() & NiAVObject::FIXED_BOUND_MASK) != 0, test.flag13) << test.radius;
    // Saved again it gives the same bytes, the flag included.
    ordered->SetFlags(0);
    EXPECT_TRUE(ordered->IsEqual(node));
    EXPECT_EQ(ModelStreamTest::Save(ordered), file);
    // Moved and scaled, a used static bound is the world bound whatever the children.
    ordered->SetTranslate(NiPoint3(10, 0, 0));
    ordered->SetScale(2.0f);
    ordered->SetStaticBound(ordered->GetStaticBound(), ordered->HasStaticBound());
    ordered->Update(0.0f);
    if (test.flag13) {
      EXPECT_EQ(ordered->GetWorldBound(), NiBound(NiPoint3(12, 4, 6), 8.0f));
    } else {
      EXPECT_GT(ordered->GetWorldBound().GetCenter().x, 100.0f);  // the pane's own bound
    }
  }
  // The block: the kit node's data, then centre, radius and the byte.
  NiPointer<QXOrderedNode> node = new QXOrderedNode;
  node->SetStaticBound(NiBound(NiPoint3(1, 2, 3), 4.0f), true);
  const std::vector<uint8_t> file = ModelStreamTest::Save(node);
  EXPECT_EQ(ModelStreamTest::LastBlock(file, 17), Bytes().F32(1).F32(2).F32(3).F32(4).U8(1).Data());
  NiPointer<QXNiNode> plain = new QXNiNode;
  // "QXOrderedNode" is four characters longer than "QXNiNode" plus one; the block 17 bytes.
  EXPECT_EQ(file.size(), ModelStreamTest::Save(plain).size() + 17 + 5);
}

TEST_F(TreeNodeTest, AnOrderedNodesTranslucentChildrenFormOneGroupAtItsStaticBound) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<QXOrderedNode> ordered = new QXOrderedNode;
  ordered->AttachChild(MakeShape("near", NiPoint3(5, 0, 0)));
  ordered->AttachChild(MakeShape("far", NiPoint3(90, 0, 0)));
  ordered->SetStaticBound(NiBound(NiPoint3(40, 0, 0), 3.0f), true);
  root->AttachChild(ordered);
  root->AttachChild(MakeShape("outside", NiPoint3(20, 0, 0)));
  EXPECT_EQ(Cull(root), (std::vector<std::string>{"B 40 r 3", "near", "far", "E", "outside"}));
  // Radius 0: the flag stays clear and the group sorts by the node's own bound.
  ordered->SetStaticBound(NiBound(NiPoint3(40, 0, 0), 0.0f), true);
  const std::vector<std::string> events = Cull(root);
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events[0], "B 40 r 0");
  EXPECT_EQ(events[0].rfind("B ", 0), 0u);
  EXPECT_EQ(ordered->GetWorldBound().GetRadius() > 40.0f, true);

  // Without accumulator a geometry-list process records the group with the node's bound.
  QXGeometryListCullingProcess list;
  list.SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  list.CullScene(m_camera, root, nullptr);
  ASSERT_EQ(list.GetGroupCount(), 1u);
  EXPECT_EQ(list.GetGroupBound(0), &ordered->GetWorldBound());
  EXPECT_EQ(list.GetGroupLast(0) - list.GetGroupFirst(0), 1u);
  EXPECT_EQ(list.GetGroupFlag(0), 0);
  EXPECT_EQ(list.GetEntryCount(), 3u);
  EXPECT_TRUE(m_reports.Reports().empty());
  // Any other process without accumulator is reported, and culling goes on.
  QXCullingProcess bare(nullptr);
  bare.SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  bare.CullScene(m_camera, ordered, nullptr);
  EXPECT_EQ(m_reports.Count("Only a QXGeometryListCullingProcess should not have an accumulator"), 2);
}

TEST_F(TreeNodeTest, ATreeWithoutBonesSavesTwoZeroCountsAndNothingElse) {
  NiPointer<QXTreeNode> tree = new QXTreeNode;
  tree->SetName("Oak");
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  fade->SetName("Oak");
  const std::vector<uint8_t> file = ModelStreamTest::Save(tree);
  // "QXTreeNode" and "QXFadeNode" are names of one length: only the 8 bytes differ.
  EXPECT_EQ(file.size(), ModelStreamTest::Save(fade).size() + 8);
  EXPECT_EQ(ModelStreamTest::LastBlock(file, 8), Bytes().U32(0).U32(0).Data());
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* node = NiDynamicCast<QXTreeNode>(static_cast<NiObject*>(loaded));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetTrunkBones().GetSize(), 0u);
  EXPECT_EQ(ModelStreamTest::Save(node), file);
  // The leaf-animation node adds nothing to the fade node's data.
  NiPointer<QXLeafAnimNode> leaf = new QXLeafAnimNode;
  leaf->SetName("Oak");
  EXPECT_EQ(ModelStreamTest::Save(leaf).size(), ModelStreamTest::Save(fade).size() + 4);  // the longer name
  NiObjectPtr leafLoaded = ModelStreamTest::Load(ModelStreamTest::Save(leaf));
  ASSERT_NE(NiDynamicCast<QXLeafAnimNode>(static_cast<NiObject*>(leafLoaded)), nullptr);
}

TEST_F(TreeNodeTest, ATreesBoneListsComeBackAsItsOwnNodesAndSaveToTheSameBytes) {
  NiPointer<QXTreeNode> tree = new QXTreeNode;
  NiPointer<NiNode> trunk = NamedNode("trunk");
  NiPointer<NiNode> branch1 = NamedNode("branch1");
  NiPointer<NiNode> branch2 = NamedNode("branch2");
  tree->AttachChild(trunk);
  trunk->AttachChild(branch1);
  trunk->AttachChild(branch2);
  tree->GetTrunkBones().Add(trunk);
  tree->GetBranchBones().Add(branch2);
  tree->GetBranchBones().Add(branch1);
  const std::vector<uint8_t> file = ModelStreamTest::Save(tree);
  QXStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size())))
      << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<QXTreeNode>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  // The tree (link id 0) ends with the two lists: 1 and the trunk's id, 2 and the branches' ids.
  ASSERT_EQ(stream.GetLoadedObjectAt(1), loaded->GetAt(0));
  ASSERT_EQ(stream.GetLoadedObjectAt(3), loaded->GetObjectByName(NiFixedString("branch2")));
  const size_t lists = Find(file, Bytes().U32(1).I32(1).U32(2).I32(3).I32(2).Data());
  ASSERT_LT(lists, file.size());
  ASSERT_EQ(loaded->GetTrunkBones().GetSize(), 1u);
  ASSERT_EQ(loaded->GetBranchBones().GetSize(), 2u);
  EXPECT_EQ(loaded->GetTrunkBones()[0], loaded->GetAt(0));
  EXPECT_STREQ(loaded->GetBranchBones()[0]->GetName().c_str(), "branch2");
  EXPECT_EQ(loaded->GetBranchBones()[1], loaded->GetObjectByName(NiFixedString("branch1")));
  EXPECT_EQ(loaded->GetBranchCountCopy(), 2u);
  EXPECT_EQ(ModelStreamTest::Save(loaded), file);
  // A tree's LOD distances are not scaled by its bound.
  EXPECT_EQ(loaded->GetExtendedFlags() & QXFadeNode::kScaleLODWithBoundBit, 0);
  EXPECT_EQ(loaded->AsTreeNode(), loaded);
  EXPECT_EQ(loaded->AsLeafAnimNode(), loaded);
}

TEST_F(TreeNodeTest, BoneCountsPastTheBlockAndBoneLinksToOtherClassesAreRefusedNamingFileAndBlock) {
  NiPointer<QXTreeNode> tree = new QXTreeNode;
  NiPointer<NiNode> bone = NamedNode("bone");
  tree->AttachChild(bone);
  tree->AttachChild(MakeShape("leaves"));
  tree->GetTrunkBones().Add(bone);
  const std::vector<uint8_t> file = ModelStreamTest::Save(tree);
  // The tree's block ends with: 1, the bone's id, 0.
  const size_t lists = Find(file, Bytes().U32(1).I32(1).U32(0).Data());
  ASSERT_LT(lists, file.size());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"trunk count", Patched(file, lists, 0x40000000u), "TrunkBone Count 1073741824 is more than the block holds."},
      {"trunk count past the block", Patched(file, lists, 3u), "TrunkBone Count 3 is more than the block holds."},
      {"branch count", Patched(file, lists + 8, 1u), "BranchBone Count 1 is more than the block holds."},
      // The object after the bone is the shape or its data: no NiNode.
      {"bone of another class", Patched(file, lists + 4, 2u), "a bone link names no NiNode."},
  };
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarnwick_bad_tree.nif";
  for (const Case& test : cases) {
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(test.bytes.data()), static_cast<std::streamsize>(test.bytes.size()));
    }
    QXStream stream;
    EXPECT_FALSE(stream.LoadFromFile(path.string().c_str())) << test.name;
    EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE) << test.name;
    EXPECT_NE(std::string(stream.GetFileName()).find("tarnwick_bad_tree.nif"), std::string::npos);
    EXPECT_EQ(std::string(stream.GetLastErrorMessage()), std::string(stream.GetFileName()) + ": QXTreeNode: " + test.reason)
        << test.name;
  }
  std::filesystem::remove(path);
}

TEST_F(TreeNodeTest, AClonedTreeRemapsTheBonesClonedWithItAndKeepsTheSourcesOthers) {
  NiPointer<NiNode> scene = new NiNode;
  NiPointer<NiNode> outside = NamedNode("outside");
  scene->AttachChild(outside);
  NiPointer<QXTreeNode> tree = new QXTreeNode;
  scene->AttachChild(tree);
  NiPointer<NiNode> trunk = NamedNode("trunk");
  NiPointer<NiSwitchNode> seasons = new NiSwitchNode;
  tree->AttachChild(trunk);
  tree->AttachChild(seasons);
  tree->GetTrunkBones().Add(trunk);
  tree->GetBranchBones().Add(outside);
  tree->GetBranchBones().Add(trunk);
  tree->SetSwitchNode(seasons);
  tree->SetTreeWord(0, 7);
  tree->SetTreeWord(1, 9);
  tree->SetMultType(4);
  NiPointer<NiObject> copy = tree->CloneWithDefaultProcess();
  auto* clone = NiDynamicCast<QXTreeNode>(static_cast<NiObject*>(copy));
  ASSERT_NE(clone, nullptr);
  NiAVObject* clonedTrunk = clone->GetAt(0);
  ASSERT_NE(clonedTrunk, trunk);
  EXPECT_EQ(clone->GetTrunkBones()[0], clonedTrunk);
  ASSERT_EQ(clone->GetBranchBones().GetSize(), 2u);
  EXPECT_EQ(clone->GetBranchBones()[0], outside);  // no clone of it: the source's bone
  EXPECT_EQ(clone->GetBranchBones()[1], clonedTrunk);
  EXPECT_EQ(clone->GetSwitchNode(), clone->GetAt(1));
  EXPECT_EQ(clone->GetTreeWord(0), 7u);
  EXPECT_EQ(clone->GetTreeWord(1), 9u);
  EXPECT_EQ(clone->GetMultType(), 4u);
  // The source keeps its own.
  EXPECT_EQ(tree->GetTrunkBones()[0], trunk);
  EXPECT_EQ(tree->GetSwitchNode(), seasons);
  // The switch node is set once.
  NiPointer<NiSwitchNode> other = new NiSwitchNode;
  tree->SetSwitchNode(other);
  EXPECT_EQ(tree->GetSwitchNode(), seasons);
  EXPECT_EQ(m_reports.Count("QXTreeNode already has a switchnode set at initialization."), 1);
  // A leaf-animation clone is one too, with its own values.
  NiPointer<QXLeafAnimNode> leaf = new QXLeafAnimNode;
  leaf->SetMultType(4);
  NiPointer<NiObject> leafCopy = leaf->CloneWithDefaultProcess();
  auto* leafClone = NiDynamicCast<QXLeafAnimNode>(static_cast<NiObject*>(leafCopy));
  ASSERT_NE(leafClone, nullptr);
  EXPECT_EQ(leafClone->GetMultType(), 4u);
  EXPECT_EQ(leafClone->AsTreeNode(), nullptr);
  EXPECT_FLOAT_EQ(leafClone->GetLeafScale1(), 1.0f);
  EXPECT_FLOAT_EQ(leafClone->GetLeafScale2(), 1.0f);
  EXPECT_GE(leafClone->GetLeafPhase(), 0.0f);
  EXPECT_LT(leafClone->GetLeafPhase(), 1.0f);
}

TEST_F(TreeNodeTest, WithTheTreeDisplaySwitchOffNoTreeGeometryReachesTheAccumulator) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<QXTreeNode> tree = new QXTreeNode;
  tree->AttachChild(MakeShape("leaves", NiPoint3(30, 0, 0)));
  root->AttachChild(tree);
  root->AttachChild(MakeShape("rock", NiPoint3(30, 0, 0)));
  EXPECT_EQ(Cull(root), (std::vector<std::string>{"leaves", "rock"}));
  QXTreeNode::SetTreeDisplayEnabled(false);
  EXPECT_EQ(Cull(root), (std::vector<std::string>{"rock"}));
  QXTreeNode::SetTreeDisplayEnabled(true);
  // A switch showing a later child holds the tree's mesh LOD idle, without transition.
  NiPointer<NiSwitchNode> seasons = new NiSwitchNode;
  seasons->AttachChild(MakeShape("summer", NiPoint3(30, 0, 0)));
  seasons->AttachChild(MakeShape("winter", NiPoint3(30, 0, 0)));
  seasons->SetIndex(1);
  tree->AttachChild(seasons);
  tree->SetSwitchNode(seasons);
  Cull(root);
  EXPECT_EQ(tree->GetMeshLODState(), QXFadeNode::kIdle);
  EXPECT_FLOAT_EQ(tree->GetLODTransition(), 0.0f);
}

TEST_F(TreeNodeTest, ALeafAnimationNodeRunsItsMeshLODEvenWithoutTheMeshLODFlag) {
  QXFadeNode::ReadSettings();
  m_camera->SetTranslate(NiPoint3(-100000.0f, 0, 0));
  NiPointer<NiNode> root = new NiNode;
  NiPointer<QXLeafAnimNode> leaf = new QXLeafAnimNode;
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  leaf->AttachChild(MakeShape("leaves"));
  fade->AttachChild(MakeShape("stone"));
  root->AttachChild(leaf);
  root->AttachChild(fade);
  m_camera->Update(0.0f);
  Cull(root);
  EXPECT_EQ(leaf->GetMeshLODLevel(), 1u);  // beyond the first level's distance
  EXPECT_EQ(fade->GetMeshLODLevel(), 3u);
  EXPECT_EQ(leaf->GetFrameCounter(), QXFadeNode::GetProcessFrameCounter());
  std::vector<std::string> strings;
  leaf->GetViewerStrings(&strings);
  EXPECT_EQ(strings.back(), "QXLeafAnimNode");
}
