// The terrain visibility finder over a small built LOD: the nodes it lists,
// the distance rules and direction groups, the viewpoints, result collection
// of a query that never answers, the upward propagation, the preference it
// borrows, and the node answers of the data it gives a cell.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DistantLODFixture.h"
#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinder.h"
#include "QRNShared/DistantTerrain/VisibilityBits.h"
#include "Platform/D3D9/DDSFile.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinderTestThread.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

using Finder = VLTTerrainVisibilityFinder;

class VLTTerrainVisibilityFinderTest : public DistantLOD::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    delete m_capture;
    m_log = new TerrainChunkBuild::LogCapture();
    m_capture = m_log;
  }
  void TearDown() override {
    Finder::ShutdownTestThreads();
    Fixture::TearDown();
  }
  void WriteChunk(uint32_t dimension, int x, int y) {
    m_folder.Write(TerrainChunkFiles::ChunkPath("TestWorld", dimension, x, y),
                   TerrainChunkFiles::Stream(TerrainChunkFiles::Chunk("TestWorld", dimension, x, y, 0.0f, false)));
  }
  // Root level 8 over cells 0 to 7: its level-8 chunk and four level-4 chunks, flat at height 0.
  void WriteTwoLevelTree() {
    WriteSettings(0, 0, 8, 4, 8);
    WriteChunk(8, 0, 0);
    for (int x : {0, 4})
      for (int y : {0, 4}) WriteChunk(4, x, y);
  }
  static VLTTerrainNode* NodeAt(const std::vector<VLTTerrainNode*>& nodes, int x, int y) {
    for (VLTTerrainNode* node : nodes)
      if (node->GetX() == x && node->GetY() == y) return node;
    return nullptr;
  }

  TerrainChunkBuild::LogCapture* m_log = nullptr;
};

}  // namespace

TEST_F(VLTTerrainVisibilityFinderTest, TheFinderListsTheSmallestLevelsNodesAndPutsTheLODSwitchBack) {
  WriteTwoLevelTree();
  Cell(0, 0);
  VLTTerrainManager::SetShowLOD(false);
  {
    Finder finder(m_worldSpace);
    EXPECT_TRUE(VLTTerrainManager::GetShowLOD());
    ASSERT_NE(finder.GetManager(), nullptr);
    EXPECT_EQ(finder.GetNodes().size(), 4u);
    for (VLTTerrainNode* node : finder.GetNodes()) {
      EXPECT_EQ(node->GetLevel(), 4u);
      ASSERT_NE(node->GetChunk(), nullptr);
      EXPECT_TRUE(node->GetChunk()->IsLoaded());
    }
    EXPECT_EQ(finder.GetPendingQueries().size(), finder.GetManager()->GetNodeCount());
    // A cell that is not loaded is skipped without a word.
    finder.ComputeCell(50, 50);
    EXPECT_EQ(Cell(50, 50)->GetLODVisibilityData(), nullptr);
  }
  EXPECT_FALSE(VLTTerrainManager::GetShowLOD());
  const std::string total = "There are " + std::to_string(5) + " total LOD nodes in this world.";
  EXPECT_EQ(m_log->CountLog(total), 1);
  EXPECT_EQ(m_log->CountLog("Beginning force load of all LOD..."), 1);
  EXPECT_EQ(m_log->CountLog("Beginning unload of all LOD..."), 1);
  EXPECT_EQ(m_log->CountLog("Cloning LOD world for thread 0..."), 1);
  EXPECT_EQ(m_log->CountText("min level != block level"), 0);
}

TEST_F(VLTTerrainVisibilityFinderTest, NearNodesAreSeenFarOnesNotAndTheRestAreQueued) {
  WriteTwoLevelTree();
  Finder finder(m_worldSpace);
  const std::vector<VLTTerrainNode*>& nodes = finder.GetNodes();
  VLTTerrainNode* first = NodeAt(nodes, 0, 0);
  ASSERT_NE(first, nullptr);
  struct Case {
    float distance;  // from the first node's square, east along its middle
    bool seen;
    bool queued;
  } cases[] = {{5000.0f, true, false}, {400000.0f, false, false}, {100000.0f, false, true}};
  for (const Case& c : cases) {
    const NiPoint3 viewpoint(16384.0f + c.distance, 8192.0f, 512.0f);
    EXPECT_FLOAT_EQ(Finder::DistanceTo(viewpoint, *first), c.distance);
    VisibilityBits bits(finder.GetManager()->GetNodeCount(), false);
    std::vector<Finder::QueryGroup> groups;
    finder.PlanQueries(viewpoint, bits, groups);
    EXPECT_EQ(bits.IsSet(first->GetIndex()), c.seen) << c.distance;
    bool queued = false;
    for (const Finder::QueryGroup& group : groups) {
      EXPECT_EQ(group.viewpoint, viewpoint);
      for (VLTTerrainNode* node : group.nodes) queued = queued || node == first;
    }
    EXPECT_EQ(queued, c.queued) << c.distance;
  }
  EXPECT_EQ(Finder::Classify(10239.0f), Finder::NodeTest::kVisible);
  EXPECT_EQ(Finder::Classify(353841.0f), Finder::NodeTest::kHidden);
  EXPECT_EQ(Finder::Classify(353840.0f), Finder::NodeTest::kQuery);
  // Inside the square the distance is 0.
  EXPECT_EQ(Finder::DistanceTo(NiPoint3(100.0f, 16000.0f, 0.0f), *first), 0.0f);
}

TEST_F(VLTTerrainVisibilityFinderTest, DirectionsCloserThanTheGroupAngleShareAGroupOfTheSameViewpoint) {
  WriteTwoLevelTree();
  VLTTerrainManager& manager = MakeManager();
  VLTTerrainNode* node = manager.GetRoot();
  const NiPoint3 here(0.0f, 0.0f, 512.0f), there(4096.0f, 0.0f, 512.0f);
  auto at = [](float angle) { return NiPoint3(std::cos(angle), std::sin(angle), 0.0f); };
  std::vector<Finder::QueryGroup> groups;
  Finder::AddToGroups(groups, node, here, at(0.0f));
  Finder::AddToGroups(groups, node, here, at(0.3f));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].nodes.size(), 2u);
  Finder::AddToGroups(groups, node, here, at(-0.5f));
  EXPECT_EQ(groups.size(), 2u);
  // The same direction from another viewpoint is another group.
  Finder::AddToGroups(groups, node, there, at(0.0f));
  EXPECT_EQ(groups.size(), 3u);
  // A direction between two groups goes to the nearer one.
  Finder::AddToGroups(groups, node, here, at(-0.3f));
  EXPECT_EQ(groups[1].nodes.size(), 2u);
  EXPECT_FALSE(groups[0].saveImage);
}

TEST_F(VLTTerrainVisibilityFinderTest, AGroupListsItsNodesFarthestFirstAndTheNodesSeenAlreadyAsItsOccluders) {
  WriteTwoLevelTree();
  Finder finder(m_worldSpace);
  // Far off east and far off west along the middle of the square: every
  // node is queued in one direction, and the list's end must be the near
  // column whichever side the viewpoint stands on (the list is x-major).
  struct Case {
    float x;
    int nearX;
  } cases[] = {{120000.0f, 4}, {-120000.0f, 0}};
  for (const Case& c : cases) {
    const NiPoint3 viewpoint(c.x, 16384.0f, 512.0f);
    VisibilityBits bits(finder.GetManager()->GetNodeCount(), false);
    std::vector<Finder::QueryGroup> groups;
    finder.PlanQueries(viewpoint, bits, groups);
    ASSERT_EQ(groups.size(), 1u) << c.x;
    const std::vector<VLTTerrainNode*>& nodes = groups[0].nodes;
    ASSERT_EQ(nodes.size(), 4u) << c.x;
    for (size_t i = 1; i < nodes.size(); ++i)
      EXPECT_GE(Finder::DistanceTo(viewpoint, *nodes[i - 1]), Finder::DistanceTo(viewpoint, *nodes[i])) << c.x;
    EXPECT_EQ(nodes.back()->GetX(), c.nearX) << c.x;
    EXPECT_EQ(nodes.front()->GetX(), 4 - c.nearX) << c.x;
    EXPECT_TRUE(groups[0].occluders.empty()) << c.x;
  }
  // A node seen from an earlier viewpoint is not asked again but drawn in
  // every group first, so that it still hides what lies behind it.
  const NiPoint3 viewpoint(120000.0f, 16384.0f, 512.0f);
  VLTTerrainNode* seen = NodeAt(finder.GetNodes(), 4, 0);
  ASSERT_NE(seen, nullptr);
  VisibilityBits bits(finder.GetManager()->GetNodeCount(), false);
  bits.Set(seen->GetIndex());
  std::vector<Finder::QueryGroup> groups;
  finder.PlanQueries(viewpoint, bits, groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].nodes.size(), 3u);
  for (VLTTerrainNode* node : groups[0].nodes) EXPECT_NE(node, seen);
  EXPECT_EQ(groups[0].occluders, std::vector<VLTTerrainNode*>{seen});
}

TEST_F(VLTTerrainVisibilityFinderTest, TheViewpointsOfAFlatCellStand512OverItSpaced1365Apart) {
  WriteTwoLevelTree();
  Finder finder(m_worldSpace);
  const std::vector<NiPoint3> points = finder.ComputeViewpoints(1, 2);
  ASSERT_EQ(points.size(), 16u);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].z, 512.0f) << i;
    EXPECT_FLOAT_EQ(points[i].x, 4096.0f + float(i / 4) * 1365.0f) << i;
    EXPECT_FLOAT_EQ(points[i].y, 8192.0f + float(i % 4) * 1365.0f) << i;
  }
  EXPECT_EQ(m_log->CountText("no pick results"), 0);
  // Off the LOD nothing is hit: reported, and the height stays 0.
  const std::vector<NiPoint3> off = finder.ComputeViewpoints(40, 40);
  ASSERT_EQ(off.size(), 16u);
  EXPECT_EQ(off[0].z, 0.0f);
  EXPECT_EQ(m_log->CountText("no pick results"), 16);
}

TEST_F(VLTTerrainVisibilityFinderTest, AQueryThatNeverAnswersIsCountedSeenOnceWithALogLine) {
  WriteTwoLevelTree();
  Finder finder(m_worldSpace);
  VisibilityBits bits(finder.GetManager()->GetNodeCount(), false);
  // A query the device never answers (it holds no device query).
  finder.GetPendingQueries()[3] = std::make_unique<QXOcclusionQuery>();
  finder.CollectQueryResults(bits, false);
  EXPECT_FALSE(bits.IsSet(3));
  EXPECT_NE(finder.GetPendingQueries()[3], nullptr);  // left for a later collection
  finder.CollectQueryResults(bits, true);
  EXPECT_TRUE(bits.IsSet(3));
  EXPECT_EQ(finder.GetPendingQueries()[3], nullptr);
  EXPECT_EQ(m_log->CountLog("Waited too long for an occlusion result 3.  Giving up."), 1);
  finder.CollectQueryResults(bits, true);
  EXPECT_EQ(m_log->CountLog("Waited too long for an occlusion result 3.  Giving up."), 1);
}

TEST_F(VLTTerrainVisibilityFinderTest, AQueryLeftAtShutDownIsReportedAndFreedOnce) {
  WriteTwoLevelTree();
  {
    Finder finder(m_worldSpace);
    finder.GetPendingQueries()[1] = std::make_unique<QXOcclusionQuery>();
  }
  EXPECT_EQ(m_log->CountText("Shutting down visibility finder but a query is not finished."), 1);
}

TEST_F(VLTTerrainVisibilityFinderTest, AParentIsSeenExactlyWhenOneOfItsChildrenIs) {
  WriteTwoLevelTree();
  VLTTerrainManager& manager = MakeManager();
  VLTTerrainNode* root = manager.GetRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetLevel(), 8u);
  VisibilityBits bits(manager.GetNodeCount(), false);
  bits.Set(root->GetIndex());  // its own query saw it
  Finder::PropagateVisibility(root, bits);
  EXPECT_FALSE(bits.IsSet(root->GetIndex()));
  bits.Set(root->QChild(2)->GetIndex());
  Finder::PropagateVisibility(root, bits);
  EXPECT_TRUE(bits.IsSet(root->GetIndex()));
  EXPECT_TRUE(bits.IsSet(root->QChild(2)->GetIndex()));  // leaves keep their bits
  EXPECT_FALSE(bits.IsSet(root->QChild(1)->GetIndex()));
}

TEST_F(VLTTerrainVisibilityFinderTest, ACellsDataAnswersForEachNode) {
  WriteTwoLevelTree();
  VLTTerrainManager& manager = MakeManager();
  VLTTerrainNode* root = manager.GetRoot();
  VLTTerrainNode* child = root->QChild(3);
  // No bits: every node is seen.
  EXPECT_TRUE(TerrainVisibilityData().QVisible(child));
  auto bits = std::make_unique<VisibilityBits>(manager.GetNodeCount(), false);
  bits->Set(child->GetIndex());
  const TerrainVisibilityData data(std::move(bits));
  EXPECT_TRUE(data.QVisible(child));
  EXPECT_FALSE(data.QVisible(root));
  // Words that end before the node's index.
  const TerrainVisibilityData none(std::make_unique<VisibilityBits>(0, true));
  EXPECT_FALSE(none.QVisible(child));
  EXPECT_FALSE(data.QVisible(nullptr));
  EXPECT_EQ(m_log->CountText("VLTTerrainVisibilityData::QVisible: apNode is NULL"), 1);
}

TEST_F(VLTTerrainVisibilityFinderTest, ACellGetsItsBitsWithTheNearNodesAndTheirParentSeen) {
  WriteTwoLevelTree();
  QRNObjectCELL* cell = Cell(0, 0);
  {
    Finder finder(m_worldSpace);
    finder.ComputeCell(0, 0);
  }
  const TerrainVisibilityData* data = cell->GetLODVisibilityData();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetBits(), nullptr);
  VLTTerrainManager& manager = MakeManager();
  EXPECT_TRUE(data->QVisible(manager.GetRoot()->QChild(0)));
  EXPECT_TRUE(data->QVisible(manager.GetRoot()));
  bool logged = false;
  for (const std::string& line : m_log->Log()) logged = logged || line.rfind("Cell 0, 0: ", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_FALSE(QXOcclusionQuery::IsQueryOpen());
}

namespace {

// The finder on a real device: the shaders compile from their sources in
// the data folder, the main shadow scene node holds no lights.
class VLTTerrainVisibilityRenderTest : public VLTTerrainVisibilityFinderTest {
 protected:
  void SetUp() override {
    VLTTerrainVisibilityFinderTest::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    ASSERT_TRUE(TerrainChunkBuild::StartTestRenderer(m_device, m_renderer));
    TerrainChunkBuild::CopyShaderSources(m_folder.Path(), {"Lighting", "Utility"});
    QXShaderManager::Initialize();
    m_node = ShadowSceneNode::CreateMain();
  }
  void TearDown() override {
    Finder::ShutdownTestThreads();
    if (m_node != nullptr) {
      QXBatchRenderer::EndCurrentTechnique();
      ShadowSceneNode::DestroyMain();
      if (QXShaderManager::IsInitialized()) QXShaderManager::Shutdown(true);
    }
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    VLTTerrainVisibilityFinderTest::TearDown();
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  ShadowSceneNode* m_node = nullptr;
};

}  // namespace

// A group that asks for its picture gets the frame written as a DDS file
// named by the viewpoint and the point it looks at; the finder's own groups
// never ask, and a frame leaves the compile switch and the offscreen flag as
// they were.
TEST_F(VLTTerrainVisibilityRenderTest, AGroupThatAsksForItsPictureWritesTheFrameAsADDSFile) {
  WriteTwoLevelTree();
  Finder finder(m_worldSpace);
  ASSERT_NE(finder.GetRenderTarget(), nullptr);
  std::vector<Finder::QueryGroup> groups;
  VisibilityBits bits(finder.GetManager()->GetNodeCount(), false);
  // From the west, looking east over the flat chunks.
  const NiPoint3 viewpoint(-30000.0f, 8192.0f, 512.0f);
  finder.PlanQueries(viewpoint, bits, groups);
  ASSERT_FALSE(groups.empty());
  for (const Finder::QueryGroup& group : groups) EXPECT_FALSE(group.saveImage);
  groups[0].saveImage = true;
  const std::vector<VLTTerrainVisibilityFinderTestThread*>& threads = VLTTerrainVisibilityFinderTestThread::GetThreads();
  ASSERT_EQ(threads.size(), 1u);
  ASSERT_TRUE(threads[0]->TryStartJob(&finder, groups[0]));
  Finder::WaitForTestThreads();
  finder.CollectQueryResults(bits, true);
  EXPECT_FALSE(QXShader::IsCompileOnDemand());
  EXPECT_FALSE(QXRenderer::IsOffscreenRendering());
  for (VLTTerrainNode* node : groups[0].nodes) EXPECT_TRUE(bits.IsSet(node->GetIndex())) << node->GetX();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator("vis")) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const NiPoint3 target = viewpoint + groups[0].direction;
  EXPECT_EQ("vis\\" + files[0].filename().string(), VLTTerrainVisibilityFinderTestThread::ImageName(viewpoint, target));
  EXPECT_EQ(files[0].filename().string().rfind("pos=( -30000.000000 8192.000000 512.000000 ) target=( ", 0), 0u);
  std::ifstream in(files[0], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DDSImage image;
  ASSERT_TRUE(SUCCEEDED(DDSFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image)));
  EXPECT_EQ(image.width, 1024u);
  EXPECT_EQ(image.height, 576u);
  // The top row looks over the land at the sky: the frame's dark red background.
  uint32_t corner = 0;
  std::memcpy(&corner, image.LevelData(0, 0), 4);
  EXPECT_NEAR(int((corner >> 16) & 0xFF), 153, 2);
  EXPECT_NEAR(int((corner >> 8) & 0xFF), 26, 2);
  EXPECT_NEAR(int(corner & 0xFF), 26, 2);
}
