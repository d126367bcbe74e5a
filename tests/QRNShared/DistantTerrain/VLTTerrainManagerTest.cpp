// The distant terrain's quadtree: its pool and node order, the nodes that
// show around the camera, the chunks loaded in the background and attached,
// the water under loaded cells, and the switches that unload it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/TerrainChunkFiles.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTZtrDB.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"

namespace {

using Node = VLTTerrainNode;

// (level, x, y) of a node.
using Key = std::tuple<uint32_t, int, int>;

// The tuple compares by level, then x, then y, which lets a std::set hold nodes and makes two sets
// comparable whatever order the tree was walked in.
Key KeyOf(const Node* node) { return {node->GetLevel(), node->GetX(), node->GetY()}; }

// Walks the subtree depth first, the node itself before its children and the children in QChild
// order. The pool test relies on this order when it compares node indices with their position in
// the walk. A null root is visited as an empty tree, so a manager without a tree needs no check
// first.
template <class Visit>
void ForEachNode(Node* node, Visit&& visit) {
  if (node == nullptr) return;
  visit(node);
  for (uint32_t i = 0; i < 4; ++i) {
    // A leaf has no child array, so QChild is asked only when there is one.
    if (Node* child = node->GetChildren() != nullptr ? node->QChild(i) : nullptr) ForEachNode(child, visit);
  }
}

// The nodes whose chunk hangs in the scene.
std::set<Key> AttachedNodes(VLTTerrainManager& manager) {
  std::set<Key> keys;
  ForEachNode(manager.GetRoot(), [&](Node* node) {
    VLTTerrainChunk* chunk = node->GetChunk();
    // The node's state and the chunk's own flag must agree. A chunk that was loaded but had
    // nothing to hang in the scene is left out here, whatever state its node reached.
    if (node->GetChunkState() == Node::kChunkAttached && chunk != nullptr && chunk->IsAttached()) keys.insert(KeyOf(node));
  });
  return keys;
}

// Two frames of the update at the camera: the first asks for the files (loaded
// in the background), the second attaches what has loaded.
void TwoFrames(VLTTerrainManager& manager, const NiPoint3& camera) {
  manager.Update(camera, 1);
  manager.Update(camera, 1);
}

// The children a node holds (a detached child leaves an empty slot).
uint32_t ChildCount(const NiNode* node) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += node->GetAt(i) != nullptr;
  return count;
}

// A preference or INI setting set for the scope.
class PreferenceScope {
 public:
  // The preferences are searched first, then the INI settings, so one class serves both kinds of
  // name. The name must exist in one of the two collections, because the setting found is read
  // straight away.
  PreferenceScope(const char* name, uint32_t value)
      : m_setting(INIPrefSettingCollection::GetSingleton()->Find(name)) {
    if (m_setting == nullptr) m_setting = INISettingCollection::GetSingleton()->Find(name);
    m_old = m_setting->GetUnsigned();
    m_setting->SetUnsigned(value);
  }
  ~PreferenceScope() { m_setting->SetUnsigned(m_old); }
  // A copy would write the old value back a second time, at the end of its own life, so copying is
  // ruled out.
  PreferenceScope(const PreferenceScope&) = delete;
  PreferenceScope& operator=(const PreferenceScope&) = delete;

 private:
  Setting* m_setting;
  uint32_t m_old = 0;
};

// LOD shown for the scope (and the switch put back).
class ShowLODScope {
 public:
  // The old switch is read in the initialiser, before the body changes it. As a local of the test
  // body the scope ends before TearDown runs, so the switch goes back while the fixture's manager
  // may still be alive.
  ShowLODScope() : m_old(VLTTerrainManager::GetShowLOD()) { VLTTerrainManager::SetShowLOD(true); }
  ~ShowLODScope() { VLTTerrainManager::SetShowLOD(m_old); }
  ShowLODScope(const ShowLODScope&) = delete;
  ShowLODScope& operator=(const ShowLODScope&) = delete;

 private:
  bool m_old;
};

// Gives a test a started world, a scene node for the distant terrain to hang under, and writers
// for the settings and chunk files in the test folder. A test writes its files first, then makes
// the manager, then runs frames, since the tree is built from the settings file when the manager
// is constructed.
class VLTTerrainManagerTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QXShaderManager::RegisterClasses();
    m_world = StartWorld();
    m_lodRoot = new NiNode();
    m_lodRoot->SetName("LODRoot");
    // The LOD root has to be with the world before a manager is made: the shared land and object
    // roots end up as its children.
    m_world->SetLODRoot(m_lodRoot);
    m_trees = new NiNode();
    DistantTerrainRoots::Set(DistantTerrainRoots::kLODTrees, m_trees);
  }
  void TearDown() override {
    // The manager goes first, while the level roots its chunks hang under still exist. The shared
    // roots follow, then the registered ones, and the base fixture closes down last.
    m_manager.reset();
    VLTTerrainManager::ReleaseSharedRoots();
    DistantTerrainRoots::Clear();
    m_world = nullptr;
    WorldFixture::TearDown();
  }

  // The arguments are the first cell of the square on x and y, the level of the root node, and the
  // lowest and highest level that have chunks. The root level may lie above the maximum (dummy
  // nodes) or below it, as with root 16 and maximum 32.
  void WriteSettings(int16_t x, int16_t y, uint32_t root, uint32_t min, uint32_t max) {
    m_folder.Write("LODSettings/TestWorld.LOD", TerrainChunkFiles::SettingsBytes(x, y, root, min, max));
  }
  // The root's name matters to the loader: under a name other than "chunk" the file still
  // attaches, but neither land nor water is found in it.
  void WriteChunk(uint32_t dimension, int x, int y, bool water = false, const char* rootName = "chunk") {
    m_folder.Write(TerrainChunkFiles::ChunkPath("TestWorld", dimension, x, y),
                   TerrainChunkFiles::Stream(TerrainChunkFiles::Chunk("TestWorld", dimension, x, y, 0.0f, water, rootName)));
  }
  // A tree of root level 8 over cells 0 to 7 with its level-8 file and its four level-4 files.
  void WriteTwoLevelTree() {
    WriteSettings(0, 0, 8, 4, 8);
    WriteChunk(8, 0, 0);
    for (int x : {0, 4})
      for (int y : {0, 4}) WriteChunk(4, x, y);
  }
  // The new manager is built before the assignment destroys the one held, so for a moment both
  // exist. A test that wants the old one gone first resets m_manager itself. References from an
  // earlier call end here.
  VLTTerrainManager& MakeManager() {
    m_manager = std::make_unique<VLTTerrainManager>(m_worldSpace);
    return *m_manager;
  }
  NiNode* Level(uint32_t level) const { return VLTTerrainManager::GetLevelRoot(level); }

  QRN* m_world = nullptr;
  NiPointer<NiNode> m_lodRoot;
  NiPointer<NiNode> m_trees;
  std::unique_ptr<VLTTerrainManager> m_manager;
};

TEST_F(VLTTerrainManagerTest, ThePoolHoldsOneTermPerLevelAndLevelsAboveTheMaximumAreDummies) {
  // Levels 256, 128, 64, 32, 16, 8 and 4 make seven terms: 1 + 4 + 16 + 64 + 256 + 1024 + 4096 =
  // 5461 nodes. The maximum of 32 leaves 256, 128 and 64 without chunks, which is 1 + 4 + 16 = 21
  // dummies.
  WriteSettings(-128, -128, 256, 4, 32);
  VLTTerrainManager& manager = MakeManager();
  ASSERT_TRUE(manager.HasTree());
  EXPECT_EQ(manager.GetPoolSize(), 5461u);
  EXPECT_EQ(manager.GetNodeCount(), 5461u);
  uint32_t nodes = 0, dummies = 0;
  std::vector<uint32_t> indices;
  ForEachNode(manager.GetRoot(), [&](Node* node) {
    ++nodes;
    indices.push_back(node->GetIndex());
    if (node->IsDummy()) {
      ++dummies;
      EXPECT_GT(node->GetLevel(), 32u);
      // With the level bit masked off, a dummy carries its dummy bit and nothing else.
      EXPECT_EQ(node->GetState() & ~Node::kLevelMask, Node::kDummy);
    } else {
      EXPECT_EQ(node->GetState() & ~Node::kLevelMask, 0x222u);
    }
  });
  EXPECT_EQ(nodes, 5461u);
  EXPECT_EQ(dummies, 21u);
  // Numbered in construction order: depth first, children in QChild order.
  for (uint32_t i = 0; i < indices.size(); ++i) ASSERT_EQ(indices[i], i);
  // The level bit: 4 << k at bit 23 + k.
  EXPECT_EQ(manager.GetRoot()->GetState() & Node::kLevelMask, 1u << (23 + 6));
  EXPECT_EQ(manager.GetRoot()->GetLevel(), 256u);

  m_manager.reset();
  // Root and minimum level are both 4, so the sum has a single term and the root is a leaf without
  // a child array.
  WriteSettings(5, 6, 4, 4, 4);
  VLTTerrainManager& single = MakeManager();
  EXPECT_EQ(single.GetPoolSize(), 1u);
  EXPECT_EQ(single.GetRoot()->GetChildren(), nullptr);
}

TEST_F(VLTTerrainManagerTest, ChildrenCoverTheirQuartersInQChildOrderAndASharedEdgeGoesToTheFirst) {
  WorldTest::ThreadSafeCapture capture;
  WriteSettings(-16, 8, 16, 4, 32);
  VLTTerrainManager& manager = MakeManager();
  Node* root = manager.GetRoot();
  ASSERT_NE(root, nullptr);
  // The child number is 2 * (x half) + (y half): y changes fastest. The square starts at (-16, 8)
  // and is 16 cells wide, so child 1 moves 8 cells along y and child 2 moves 8 cells along x.
  const Key expected[4] = {{8, -16, 8}, {8, -16, 16}, {8, -8, 8}, {8, -8, 16}};
  // The root is 0 and child 0 follows it at 1. Depth-first numbering finishes each subtree of 1 +
  // 4 nodes before the next sibling, which gives steps of 5.
  const uint32_t indices[4] = {1, 6, 11, 16};  // a level-8 subtree is 5 nodes
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_NE(root->QChild(i), nullptr);
    EXPECT_EQ(KeyOf(root->QChild(i)), expected[i]) << i;
    EXPECT_EQ(root->QChild(i)->GetIndex(), indices[i]);
    EXPECT_EQ(root->QChild(i)->GetParent(), root);
  }
  // An index past 3 gives null and one report; it does not wrap round or read beyond the four
  // children.
  EXPECT_EQ(root->QChild(4), nullptr);
  EXPECT_EQ(capture.Count("VLTTerrainNode::QChild(): Invalid Parameter.", -1), 1);
  // On the edge between children 0 and 2 (x = -8 cells), and the corner of all four.
  EXPECT_EQ(manager.FindNode(NiPoint3(-8 * 4096.0f, 10 * 4096.0f, 0), 8), root->QChild(0));
  EXPECT_EQ(manager.FindNode(NiPoint3(-8 * 4096.0f, 16 * 4096.0f, 0), 8), root->QChild(0));
  EXPECT_EQ(manager.FindNode(NiPoint3(-7 * 4096.0f, 17 * 4096.0f, 0), 8), root->QChild(3));
  // The same point asked for at level 4 goes one step deeper: within the level-8 node at (-8, 16),
  // cell (-7, 17) falls in the first quarter, whose first cell is again (-8, 16).
  EXPECT_EQ(KeyOf(manager.FindNode(NiPoint3(-7 * 4096.0f, 17 * 4096.0f, 0), 4)), Key(4, -8, 16));
  // The square ends at x = -16 + 16 = 0, so one unit beyond it is outside and there is no nearest
  // node to fall back on.
  EXPECT_EQ(manager.FindNode(NiPoint3(1.0f, 8 * 4096.0f, 0), 4), nullptr);  // east of the square
}

TEST_F(VLTTerrainManagerTest, WithoutAValidSettingsFileThereIsNoTree) {
  WorldTest::ThreadSafeCapture capture;
  // A missing file is an ordinary case: no tree, no report, and queries on the treeless manager
  // answer null.
  VLTTerrainManager& missing = MakeManager();
  EXPECT_FALSE(missing.HasTree());
  EXPECT_EQ(missing.GetRoot(), nullptr);
  EXPECT_EQ(missing.FindLoadedGeometry(NiPoint3(0, 0, 0), false), nullptr);
  EXPECT_EQ(capture.m_reports.size(), 0u);
  // 24 is not 4 times a power of two, so it cannot be a level of the tree. Unlike a missing file,
  // this one is reported, once.
  WriteSettings(0, 0, 24, 4, 32);
  VLTTerrainManager& odd = MakeManager();
  EXPECT_FALSE(odd.HasTree());
  EXPECT_EQ(capture.Count("LOD settings file for TestWorld is invalid.", int(WarningCategory::Default)), 1);
  // The shared roots exist all the same, under the world manager's LOD root.
  ASSERT_TRUE(VLTTerrainManager::HaveSharedRoots());
  NiNode* land = DistantTerrainRoots::Get(DistantTerrainRoots::kLODLand);
  ASSERT_NE(land, nullptr);
  EXPECT_EQ(land->GetParent(), m_lodRoot);
  EXPECT_EQ(DistantTerrainRoots::Get(DistantTerrainRoots::kLODObjects)->GetParent(), m_lodRoot);
  const char* names[4] = {"4", "8", "16", "32"};
  for (uint32_t i = 0; i < 4; ++i) {
    // The level roots belong to levels 4 << i, and each is named by its level in decimal. Level
    // 64, asked for below, has no root of its own.
    ASSERT_NE(Level(4u << i), nullptr);
    EXPECT_STREQ(Level(4u << i)->GetName().c_str(), names[i]);
    EXPECT_EQ(Level(4u << i)->GetParent(), land);
  }
  EXPECT_EQ(Level(64), nullptr);
  EXPECT_TRUE(m_lodRoot->GetAlwaysDraw());
}

// A two-level tree over four level-4 files and one level-8 file: the camera's
// distance chooses the level-8 chunk or the four below it.
TEST_F(VLTTerrainManagerTest, TheCameraChoosesTheChunksThatShow) {
  ShowLODScope shown;
  WriteTwoLevelTree();
  VLTTerrainManager& manager = MakeManager();
  const std::set<Key> fine = {{4, 0, 0}, {4, 0, 4}, {4, 4, 0}, {4, 4, 4}};
  const std::set<Key> coarse = {{8, 0, 0}};
  // The split distance of level 8: 0.75 x 8 x 4096 x sqrt(2) / 2 = 17377 from the square.
  struct Case {
    float x, y;
    std::set<Key> shown;
  } cases[] = {
      {16384.0f, 16384.0f, fine},            // over the middle
      {32768.0f + 30000.0f, 16384.0f, coarse},
      {32768.0f + 10000.0f, 16384.0f, fine},
      {-17000.0f, -1000.0f, fine},
      {200000.0f, -200000.0f, coarse},
      {-17500.0f, 0.0f, coarse},
  };
  // One manager runs through all the cases, so the list also tests the changes from fine to coarse
  // and back. The close ones are (-17000, -1000), about 17029 from the square's corner and so
  // still split, and (-17500, 0), just over the split distance and so whole.
  for (const Case& c : cases) {
    const NiPoint3 camera(c.x, c.y, 1000.0f);
    TwoFrames(manager, camera);
    EXPECT_EQ(AttachedNodes(manager), c.shown) << c.x << ", " << c.y;
    // AttachedNodes sees chunks through their nodes; this count looks at the scene itself. It
    // would catch a chunk of the other level left hanging after a change.
    uint32_t hung = ChildCount(Level(4)) + ChildCount(Level(8));
    EXPECT_EQ(hung, c.shown.size()) << c.x << ", " << c.y;
  }
  EXPECT_EQ(VLTTerrainManager::GetCurrent(), &manager);
  // Every chunk stands at its first cell.
  TwoFrames(manager, NiPoint3(16384.0f, 16384.0f, 0));
  for (uint32_t i = 0; i < Level(4)->GetArrayCount(); ++i) {
    NiAVObject* root = Level(4)->GetAt(i);
    if (root == nullptr) continue;
    const NiPoint3 at = root->GetTranslate();
    // A level-4 block is 4 * 4096 = 16384 units wide, so with the square at the origin the x of
    // its first cell is a multiple of that: here 0 or 16384.
    EXPECT_EQ(std::fmod(at.x, 16384.0f), 0.0f);
    EXPECT_EQ(at.z, 0.0f);
  }
  // Cell (5, 1) lies in the block whose first cell is (4, 0), covering cells 4 to 7 and 0 to 3.
  VLTTerrainChunk* chunk = manager.FindLoadedGeometry(NiPoint3(5 * 4096.0f, 1 * 4096.0f, 0), false);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetX(), 4);
  EXPECT_EQ(chunk->GetY(), 0);
  EXPECT_EQ(chunk->GetDimension(), 4u);
  EXPECT_STREQ(chunk->GetLand()->GetName().c_str(), "Terrain 4, 0 (dim=4)");
}

TEST_F(VLTTerrainManagerTest, ForcedLevelModeKeepsEveryNodeAtItsLevel) {
  ShowLODScope shown;
  WriteTwoLevelTree();
  VLTTerrainManager& manager = MakeManager();
  const NiPoint3 over(16384.0f, 16384.0f, 0.0f);
  // Each forced level is the opposite of what distance would choose: over the middle the root
  // would split, and at 900000 units it would stay whole. The expected sets can therefore come
  // only from the forced mode.
  manager.SetForcedLevelMode(true, 8);
  TwoFrames(manager, over);
  EXPECT_EQ(AttachedNodes(manager), std::set<Key>({{8, 0, 0}}));
  const NiPoint3 far(900000.0f, 0.0f, 0.0f);
  manager.SetForcedLevelMode(true, 4);
  TwoFrames(manager, far);
  EXPECT_EQ(AttachedNodes(manager).size(), 4u);
  manager.SetForcedLevelMode(false, 0);
}

TEST_F(VLTTerrainManagerTest, ANodeThatOnlyBordersTheLoadedGridSplitsDownToLevelFour) {
  ShowLODScope shown;
  WriteTwoLevelTree();
  VLTTerrainManager& manager = MakeManager();
  // The 5 x 5 grid around (10, 4) starts at the first column east of the square (x = 8).
  const float centre[2] = {10 * 4096.0f + 2048.0f, 4 * 4096.0f + 2048.0f};
  m_world->SetExteriorCentre(centre, false);
  m_world->FinishGridLoad();
  ASSERT_EQ(m_world->GetCentreX(), 10);
  // At this distance the level-8 chunk would show by itself, so the four level-4 chunks below can
  // only come from touching the grid. The loaded cells start at x = 8, exactly where the square
  // ends: they share an edge and no cell.
  const NiPoint3 far(-900000.0f, 16384.0f, 0.0f);
  TwoFrames(manager, far);
  EXPECT_NE(manager.GetRoot()->GetState() & Node::kTouchesGrid, 0u);
  EXPECT_EQ(AttachedNodes(manager).size(), 4u);
  // The renderer learns the loaded square: cells 8 to 12 and 2 to 6.
  float area[4] = {};
  QXRenderer::GetLoadedArea(area);
  // The first two values are the centre of the loaded square, in the middle of cell (10, 4); the
  // last two are its half widths, 5 cells / 2 = 2.5.
  EXPECT_FLOAT_EQ(area[0], 10.5f * 4096.0f);
  EXPECT_FLOAT_EQ(area[1], 4.5f * 4096.0f);
  EXPECT_FLOAT_EQ(area[2], 2.5f * 4096.0f);
  EXPECT_FLOAT_EQ(area[3], 2.5f * 4096.0f);
  // The renderer keeps the area in static state, so it is set back to zero and does not reach
  // later tests.
  QXRenderer::SetLoadedArea(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(VLTTerrainManagerTest, WaterUnderLoadedCellsIsHiddenSegmentBySegmentWhileTheLandShows) {
  ShowLODScope shown;
  WriteSettings(0, 0, 4, 4, 4);
  WriteChunk(4, 0, 0, true);
  VLTTerrainManager& manager = MakeManager();
  // The grid around (3, 3) loads cells 1 to 5 on both axes.
  for (int x = 0; x <= 5; ++x)
    for (int y = 0; y <= 5; ++y) ASSERT_NE(Cell(x, y), nullptr);
  // The chunk covers cells 0 to 3 and the loaded grid cells 1 to 5. They overlap in the nine cells
  // with x and y from 1 to 3, so nine water segments are hidden and the seven along x = 0 or y = 0
  // stay.
  const float centre[2] = {3 * 4096.0f + 2048.0f, 3 * 4096.0f + 2048.0f};
  m_world->SetExteriorCentre(centre, false);
  m_world->FinishGridLoad();
  const NiPoint3 camera(centre[0], centre[1], 500.0f);
  TwoFrames(manager, camera);
  VLTTerrainChunk* chunk = manager.GetRoot()->GetChunk();
  ASSERT_NE(chunk, nullptr);
  ASSERT_TRUE(chunk->IsAttached());
  ASSERT_NE(chunk->GetWater(), nullptr);
  EXPECT_TRUE(chunk->IsWaterRegistered());
  auto* water = NiDynamicCast<QXSegmentedTriShape>(static_cast<NiObject*>(chunk->GetWater()->GetAt(0)));
  ASSERT_NE(water, nullptr);
  ASSERT_EQ(water->GetSegmentCount(), 16u);
  for (uint32_t k = 0; k < 16; ++k) {
    // Segments run column by column, y fastest, as the children of a node do. Segment 6 is cell
    // (1, 2), loaded and therefore hidden; segment 3 is cell (0, 3), not loaded and therefore
    // shown.
    const int x = int(k / 4), y = int(k % 4);
    const QRNObjectCELL* cell = m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
    const bool loaded = QRNObjectCELL::IsLoaded(cell, true);
    EXPECT_EQ(loaded, x >= 1 && y >= 1) << x << ", " << y;
    EXPECT_EQ(water->GetSegment(k)->m_bShown, !loaded) << x << ", " << y;
  }
  // Hiding is a matter for the water segments; the land of the same chunk is not culled, even
  // where cells are loaded.
  EXPECT_FALSE(chunk->GetLand()->GetAppCulled());
  // The water draws with the water shader, its flags after the two settings.
  auto* shader = NiDynamicCast<QXWaterShaderProperty>(static_cast<NiObject*>(water->GetShaderProperty()));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetWaterFlags() & 0x4042u, 0x4042u);
}

TEST_F(VLTTerrainManagerTest, TheWaterShaderFlagsFollowTheReflectionSettings) {
  ShowLODScope shown;
  struct Case {
    // The reflection setting decides bit 0x40 and the cube map setting bit 0x4000, independently
    // of each other, while 0x2 stays set in all four cases. Reflections off with cube maps on
    // gives 0x4000 + 0x2 = 0x4002.
    uint32_t reflections, cubeMaps, flags;
  } cases[] = {{1, 1, 0x4042}, {0, 1, 0x4002}, {1, 0, 0x42}, {0, 0, 0x2}};
  for (const Case& c : cases) {
    PreferenceScope reflections("bUseWaterReflections:Water", c.reflections);
    PreferenceScope cubeMaps("bUseCubeMapReflections:Water", c.cubeMaps);
    WriteSettings(0, 0, 4, 4, 4);
    WriteChunk(4, 0, 0, true);
    // The manager is made after both settings are in place, and dropped at the end of the round,
    // so the next round loads its water afresh under its own settings.
    VLTTerrainManager& manager = MakeManager();
    TwoFrames(manager, NiPoint3(0, 0, 0));
    VLTTerrainChunk* chunk = manager.GetRoot()->GetChunk();
    ASSERT_NE(chunk, nullptr);
    auto* shader = NiDynamicCast<QXWaterShaderProperty>(
        static_cast<NiObject*>(chunk->GetWater()->GetAt(0)->IsGeometry()->GetShaderProperty()));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetWaterFlags() & 0x4042u, c.flags) << c.reflections << c.cubeMaps;
    m_manager.reset();
  }
}

TEST_F(VLTTerrainManagerTest, SwitchingLODOffUnloadsEveryChunkAndOnAgainReloadsAtTheNextFrames) {
  ShowLODScope shown;
  // No level-8 file is written. With the camera over the middle the root splits, and the four
  // level-4 files are what has to load.
  WriteSettings(0, 0, 8, 4, 8);
  for (int x : {0, 4})
    for (int y : {0, 4}) WriteChunk(4, x, y);
  VLTTerrainManager& manager = MakeManager();
  const NiPoint3 over(16384.0f, 16384.0f, 0.0f);
  TwoFrames(manager, over);
  ASSERT_EQ(AttachedNodes(manager).size(), 4u);
  EXPECT_EQ(VLTZtrDB::CountChunksOf(&manager), 4u);
  // The unloading happens within this call: the counts are read below without a frame in between.
  VLTTerrainManager::SetShowLOD(false);
  EXPECT_EQ(VLTZtrDB::CountChunksOf(&manager), 0u);
  EXPECT_EQ(ChildCount(Level(4)), 0u);
  EXPECT_EQ(VLTTerrainChunk::GetLiveCount(), 0u);
  TwoFrames(manager, over);
  EXPECT_EQ(AttachedNodes(manager).size(), 0u);  // off stays off
  VLTTerrainManager::SetShowLOD(true);
  // Nothing was kept from before, so two frames are needed again, one to request and one to
  // attach.
  TwoFrames(manager, over);
  EXPECT_EQ(AttachedNodes(manager).size(), 4u);
}

TEST_F(VLTTerrainManagerTest, TheNewTerrainSystemSwitchedOffLoadsNothing) {
  ShowLODScope shown;
  // LOD itself is shown and the file exists, which leaves this setting as the reason that nothing
  // loads.
  PreferenceScope system("bUseNewTerrainSystem:TerrainManager", 0);
  WriteSettings(0, 0, 4, 4, 4);
  WriteChunk(4, 0, 0);
  VLTTerrainManager& manager = MakeManager();
  TwoFrames(manager, NiPoint3(0, 0, 0));
  // The empty handle shows that the chunk was not even requested, rather than loaded and left
  // unattached.
  EXPECT_TRUE(manager.GetRoot()->GetChunkHandle().IsEmpty());
  EXPECT_EQ(ChildCount(Level(4)), 0u);
}

TEST_F(VLTTerrainManagerTest, AWorldClearOrInteriorUnloadsAndAReloadShowsTheRootsAgain) {
  ShowLODScope shown;
  WriteSettings(0, 0, 4, 4, 4);
  WriteChunk(4, 0, 0);
  m_worldSpace->InitItem();  // makes the worldspace's own manager
  VLTTerrainManager* manager = m_worldSpace->GetTerrainManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->HasTree());
  const float centre[2] = {2048.0f + 4096.0f, 2048.0f};
  m_world->SetExteriorCentre(centre, false);
  m_world->FinishGridLoad();
  TwoFrames(*manager, NiPoint3(centre[0], centre[1], 0));
  ASSERT_EQ(ChildCount(Level(4)), 1u);
  // The roots are hidden by hand so that the check after the reload proves that the reload shows
  // them again.
  VLTTerrainManager::HideLODRoots();
  m_world->ReloadWorldAround(centre);
  EXPECT_EQ(ChildCount(Level(4)), 0u);
  EXPECT_FALSE(DistantTerrainRoots::IsHidden());
  // The reload let the chunk go, so it is requested and attached anew before ClearWorld is tested
  // against a loaded chunk.
  TwoFrames(*manager, NiPoint3(centre[0], centre[1], 0));
  EXPECT_EQ(ChildCount(Level(4)), 1u);
  QRN::ClearWorld();
  EXPECT_EQ(ChildCount(Level(4)), 0u);
  EXPECT_EQ(VLTZtrDB::CountChunksOf(manager), 0u);
}

TEST_F(VLTTerrainManagerTest, TheLoadedLandBlendsTowardsTheDistantBlockHoldingItUntilLODGoesOff) {
  // The texture database (the noise texture) and the material cache (the
  // land's materials) for the test; the world cleared before they go.
  struct Databases {
    // Set before the constructor's body runs, so it tells whether the cache was already active.
    // The destructor shuts down the cache only if this object started it.
    bool m_cacheStarted = !QXShaderMaterialCache::IsActive();
    Databases() {
      QXTextureDB::Initialize();
      if (m_cacheStarted) QXShaderMaterialCache::Startup();
    }
    ~Databases() {
      // The land and the chunks hold materials and textures, so the world is cleared before the
      // cache and the texture database close. This object is declared first in the test and so is
      // destroyed after the ShowLODScope.
      QRN::ClearWorld();
      if (m_cacheStarted) QXShaderMaterialCache::Shutdown();
      QXTextureDB::Shutdown();
    }
  } databases;
  ShowLODScope shown;
  WriteTwoLevelTree();
  m_folder.Write("Textures/Terrain/Noise.dds", TerrainChunkFiles::SolidTexture(0x808080));
  m_worldSpace->InitItem();  // makes the worldspace's own manager
  VLTTerrainManager* manager = m_worldSpace->GetTerrainManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->HasTree());
  // The grid around (3, 3) loads cells 1 to 5; cell (5, 2) lies in the level-4 block at (4, 0).
  QRNObjectCELL* cell = Cell(5, 2);
  ASSERT_NE(cell, nullptr);
  // The land is made before the grid loads, because its quad meshes are expected to exist once
  // FinishGridLoad returns.
  QRNObjectLAND* land = cell->GetOrCreateLand();
  const float centre[2] = {3 * 4096.0f + 2048.0f, 3 * 4096.0f + 2048.0f};
  m_world->SetExteriorCentre(centre, false);
  m_world->FinishGridLoad();
  ASSERT_EQ(m_world->GetCurrentWorldSpace(), m_worldSpace);
  ASSERT_NE(land->GetQuadMesh(0), nullptr);
  // EXPECT is used here because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns one. Callers that need the pointer check it themselves.
  auto materialOf = [&](int quad) {
    auto* property = NiDynamicCast<QXLightingShaderProperty>(land->GetQuadMesh(quad)->GetShaderProperty());
    EXPECT_NE(property, nullptr);
    return property;
  };
  TwoFrames(*manager, NiPoint3(centre[0], centre[1], 500.0f));
  const VLTTerrainChunk* block = manager->FindLoadedGeometry(NiPoint3(5 * 4096.0f + 2048.0f, 2 * 4096.0f + 2048.0f, 0), false);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetDimension(), 4u);
  ASSERT_EQ(block->GetX(), 4);
  // Until the block's diffuse is there the land draws as it is, and asks again at the next frame.
  ASSERT_EQ(block->GetLandTexture(false), nullptr);
  {
    auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(materialOf(0)->GetLightingMaterial());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_spBlendTexture, nullptr);
    EXPECT_FLOAT_EQ(material->m_afLODValues[2], 0.0f);  // no blend length: no blend
  }
  auto* chunkShader = NiDynamicCast<QXLightingShaderProperty>(block->GetLand()->GetShaderProperty());
  ASSERT_NE(chunkShader, nullptr);
  // Stands in for the block's diffuse having arrived. The land asks again each frame, so the
  // single update below is enough for it to pick the texture up.
  chunkShader->GetLightingMaterial()->m_spDiffuseTexture = NiSourceTexture::CreateFromPixelData(
      new NiPixelData(4, 4, D3DFMT_A8R8G8B8), "TestWorld.4.4.0.DDS", NiTexture::GetDefaultFormatPrefs());
  manager->Update(NiPoint3(centre[0], centre[1], 500.0f), 1);
  // Each quad's corner in the block's texture; the blend over the last cell before the loaded square's edge.
  const NiPoint2* coordinates = QRNObjectLAND::GetSharedTextureCoordinates();
  ASSERT_NE(coordinates, nullptr);
  // A quad is half a cell, 1/8 of a block four cells wide. The step is chosen so that step *
  // coordinates[16].x = 1/8.
  const float step = 1.0f / (2.0f * 4.0f * coordinates[16].x);
  // Cell (5, 2) in the block at (4, 0) starts at (5 - 4) / 4 = 0.25 and (2 - 0) / 4 = 0.5. Quad 1
  // adds 1/8 to u, quad 2 adds 1/8 to v, and quad 3 adds both.
  const float corners[4][2] = {{0.25f, 0.5f}, {0.375f, 0.5f}, {0.25f, 0.625f}, {0.375f, 0.625f}};
  for (int quad = 0; quad < 4; ++quad) {
    SCOPED_TRACE(quad);
    QXLightingShaderProperty* property = materialOf(quad);
    ASSERT_NE(property, nullptr);
    // Flag 46 is set on a quad while it blends towards a block and is cleared again when LOD goes
    // off.
    EXPECT_TRUE(property->GetFlag(46));
    auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(property->GetLightingMaterial());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_spBlendTexture, block->GetLandTexture(false));
    EXPECT_NE(material->m_spNoiseTexture, nullptr);
    EXPECT_FLOAT_EQ(material->m_afBlendValues[0], corners[quad][0]);
    EXPECT_FLOAT_EQ(material->m_afBlendValues[1], corners[quad][1]);
    EXPECT_FLOAT_EQ(material->m_afBlendValues[2], 0.0f);
    EXPECT_FLOAT_EQ(material->m_afBlendValues[3], 1.0f);
    EXPECT_FLOAT_EQ(material->m_afLODValues[0], step);
    EXPECT_FLOAT_EQ(material->m_afLODValues[1], 1.5f * 4096.0f);
    EXPECT_FLOAT_EQ(material->m_afLODValues[2], 4096.0f);
  }
  // LOD off: the land no longer blends, and on again it takes the block anew.
  VLTTerrainManager::SetShowLOD(false);
  for (int quad = 0; quad < 4; ++quad) {
    EXPECT_FALSE(materialOf(quad)->GetFlag(46)) << quad;
    auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(materialOf(quad)->GetLightingMaterial());
    EXPECT_EQ(material->m_spBlendTexture, nullptr) << quad;
  }
  VLTTerrainManager::SetShowLOD(true);
  TwoFrames(*manager, NiPoint3(centre[0], centre[1], 500.0f));
  // The earlier block and its shader went with the unload, so both pointers are fetched again. The
  // new chunk also starts without a diffuse, which is why one is set a second time.
  block = manager->FindLoadedGeometry(NiPoint3(5 * 4096.0f + 2048.0f, 2 * 4096.0f + 2048.0f, 0), false);
  ASSERT_NE(block, nullptr);
  chunkShader = NiDynamicCast<QXLightingShaderProperty>(block->GetLand()->GetShaderProperty());
  chunkShader->GetLightingMaterial()->m_spDiffuseTexture = NiSourceTexture::CreateFromPixelData(
      new NiPixelData(4, 4, D3DFMT_A8R8G8B8), "TestWorld.4.4.0.DDS", NiTexture::GetDefaultFormatPrefs());
  manager->Update(NiPoint3(centre[0], centre[1], 500.0f), 1);
  EXPECT_TRUE(materialOf(3)->GetFlag(46));
  auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(materialOf(3)->GetLightingMaterial());
  EXPECT_NE(material->m_spBlendTexture, nullptr);
}

TEST(VLTTerrainManagerLandBlend, TheBlendRunsOverTheLastCellBeforeTheLoadedSquaresEdge) {
  struct Case {
    uint32_t grids;
    float start, length;
  } cases[] = {{5, 6144.0f, 4096.0f}, {3, 2048.0f, 4096.0f}, {1, 0.0f, 2048.0f}, {0, 0.0f, 2048.0f}};
  for (const Case& c : cases) {
    PreferenceScope grids("uGridsToLoad:General", c.grids);
    // Both start at -1, a value no case expects, so an output left unwritten would fail the test.
    float start = -1.0f, length = -1.0f;
    VLTTerrainManager::GetLandBlendRange(&start, &length);
    EXPECT_FLOAT_EQ(start, c.start) << c.grids;
    EXPECT_FLOAT_EQ(length, c.length) << c.grids;
  }
}

TEST(VLTTerrainManagerLandBlend, AQuadsCornerInItsBlocksTextureIsBroughtIntoZeroToOne) {
  struct Case {
    int32_t cellX, cellY;
    int quad;
    int32_t blockX, blockY;
    uint32_t size;
    float u, v;
  } cases[] = {
      {5, 2, 0, 4, 0, 4, 0.25f, 0.5f},       {5, 2, 3, 4, 0, 4, 0.375f, 0.625f},
      {-1, -3, 1, -4, -4, 4, 0.875f, 0.25f}, {7, 7, 3, 0, 0, 8, 0.9375f, 0.9375f},
      {-1, 0, 0, 0, 0, 4, 0.75f, 0.0f},      {4, 0, 2, 0, 0, 4, 0.0f, 0.125f},
      {6, 0, 0, 0, 0, 4, 0.5f, 0.0f},
  };
  // The corner is (cell - block) / size plus half a cell for the quad, with whole blocks taken
  // off. Cell (-1, -3), quad 1, in the block at (-4, -4) gives 3/4 + 1/8 = 0.875 and 1/4. Cells
  // outside the block wrap: x = -1 against block 0 gives -0.25, brought to 0.75; 4 gives 1,
  // brought to 0; 6 gives 1.5, brought to 0.5.
  for (const Case& c : cases) {
    const QRNObjectLAND::LodBlendValues values =
        QRNObjectLAND::ComputeLodBlend(c.cellX, c.cellY, c.quad, c.blockX, c.blockY, c.size, 12.0f, 100.0f, 50.0f);
    SCOPED_TRACE(testing::Message() << c.cellX << ", " << c.cellY << " quad " << c.quad);
    EXPECT_FLOAT_EQ(values.m_blend[0], c.u);
    EXPECT_FLOAT_EQ(values.m_blend[1], c.v);
    EXPECT_FLOAT_EQ(values.m_blend[2], 0.0f);
    EXPECT_FLOAT_EQ(values.m_blend[3], 1.0f);
    // The quad's 12 texture units cover half a cell of the block's size cells.
    EXPECT_FLOAT_EQ(values.m_lod[0] * 12.0f, 0.5f / float(c.size));
    // The blend's start and length pass through unchanged, whatever the block's size.
    EXPECT_FLOAT_EQ(values.m_lod[1], 100.0f);
    EXPECT_FLOAT_EQ(values.m_lod[2], 50.0f);
  }
}

// ---- Chunks ----

TEST_F(VLTTerrainManagerTest, AChunkStandsAtItsFirstCellWithItsLandAtTheDimensionsScale) {
  ShowLODScope shown;
  WriteSettings(-16, 8, 8, 8, 8);
  WriteChunk(8, -16, 8);
  VLTTerrainManager& manager = MakeManager();
  // Root, minimum and maximum are all 8, so the tree is one node that cannot split and the
  // camera's position does not affect which chunk shows.
  TwoFrames(manager, NiPoint3(0, 0, 0));
  VLTTerrainChunk* chunk = manager.GetRoot()->GetChunk();
  ASSERT_NE(chunk, nullptr);
  ASSERT_TRUE(chunk->IsAttached());
  EXPECT_EQ(chunk->GetRoot()->GetParent(), Level(8));
  const NiPoint3 at = chunk->GetRoot()->GetTranslate();
  EXPECT_EQ(at.x, -65536.0f);
  EXPECT_EQ(at.y, 32768.0f);
  EXPECT_EQ(at.z, 0.0f);
  // The file stores the land one cell wide (0 to 4096) whatever the dimension; a scale of 8
  // spreads it over the chunk's eight cells.
  EXPECT_EQ(chunk->GetLand()->GetScale(), 8.0f);
  // The stored far corner (4096, 4096) lands on the chunk's far corner.
  const NiPoint3 far = chunk->GetLand()->GetWorldTransform() * chunk->GetLand()->GetModelData()->GetVertices()[3];
  EXPECT_FLOAT_EQ(far.x, -65536.0f + 8 * 4096.0f);
  EXPECT_FLOAT_EQ(far.y, 32768.0f + 8 * 4096.0f);
  EXPECT_STREQ(chunk->GetRoot()->GetName().c_str(), "Terrain -16, 8 (dim=8)");
  EXPECT_TRUE(chunk->IsPrepared());
}

TEST_F(VLTTerrainManagerTest, TheSameRequestTwiceHoldsTheSameEntry) {
  WriteSettings(0, 0, 4, 4, 4);
  WriteChunk(4, 0, 0);
  VLTTerrainManager& manager = MakeManager();
  Node* node = manager.GetRoot();
  QXEntryHandle first, second;
  ASSERT_EQ(VLTZtrDB::RequestChunk(first, node, "TestWorld", 4, 0, 0), 0u);
  // The count is taken after the first request, so the check below isolates what the second holder
  // adds: one reference on the shared entry, with no second entry made.
  const uint32_t count = first.Get()->GetRefCount();
  ASSERT_EQ(VLTZtrDB::RequestChunk(second, node, "TestWorld", 4, 0, 0), 0u);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(second.Get()->GetRefCount(), count + 1);
  // A request into a holder that holds another entry lets that one go.
  QXEntryHandle other;
  // No file was written for block (4, 0), yet the request returns 0: success here means that the
  // request was taken, not that a model was found.
  ASSERT_EQ(VLTZtrDB::RequestChunk(other, node, "TestWorld", 4, 4, 0), 0u);
  QXResource::Entry* previous = other.Get();
  ASSERT_EQ(VLTZtrDB::RequestChunk(other, node, "TestWorld", 4, 0, 0), 0u);
  EXPECT_EQ(other.Get(), first.Get());
  // The entry is still read after its last holder let go, so a count of zero must not free it at
  // once.
  EXPECT_EQ(previous->GetRefCount(), 0u);
}

TEST_F(VLTTerrainManagerTest, AttachingTwiceOrWhileLoadingDoesNothing) {
  VLTTerrainChunk loading(nullptr, 0, 0, 4, TerrainChunkFiles::Chunk("TestWorld", 4, 0, 0, 0.0f, false));
  // There is no settings file, so this manager has no tree, but constructing it creates the level
  // roots that Attach hangs the chunk under.
  VLTTerrainManager& manager = MakeManager();
  (void)manager;  // the shared roots
  // Until SetLoaded is called the chunk counts as still loading, and attaching must leave the
  // scene alone. Afterwards the second Attach must not add a second child.
  loading.Attach();
  EXPECT_FALSE(loading.IsAttached());
  EXPECT_EQ(ChildCount(Level(4)), 0u);
  loading.SetLoaded();
  loading.Attach();
  loading.Attach();
  EXPECT_TRUE(loading.IsAttached());
  EXPECT_EQ(ChildCount(Level(4)), 1u);
  loading.Detach();
  EXPECT_EQ(ChildCount(Level(4)), 0u);
}

TEST_F(VLTTerrainManagerTest, OddFilesAttachWhatTheyHave) {
  WorldTest::ThreadSafeCapture capture;
  ShowLODScope shown;
  WriteSettings(0, 0, 8, 4, 8);
  // In QChild order the four blocks are (0, 0), (0, 4), (4, 0) and (4, 4): child 0 gets the odd
  // root name, child 1 the unreadable bytes, child 2 a bare land shape, and child 3 no file at
  // all.
  WriteChunk(4, 0, 0, true, "notchunk");  // a root of another name: no land, no water
  m_folder.Write(TerrainChunkFiles::ChunkPath("TestWorld", 4, 4, 0),
                 TerrainChunkFiles::Stream(TerrainChunkFiles::Land("TestWorld", 4, 4, 0, 0.0f)));  // no node on top
  m_folder.Write(TerrainChunkFiles::ChunkPath("TestWorld", 4, 0, 4), "not a model stream");
  VLTTerrainManager& manager = MakeManager();
  const NiPoint3 over(16384.0f, 16384.0f, 0.0f);
  TwoFrames(manager, over);
  Node* root = manager.GetRoot();
  VLTTerrainChunk* other = root->QChild(0)->GetChunk();
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->IsAttached());
  EXPECT_EQ(other->GetLand(), nullptr);
  EXPECT_EQ(other->GetWater(), nullptr);
  EXPECT_FALSE(other->IsWaterRegistered());
  EXPECT_EQ(other->GetRoot()->GetParent(), Level(4));
  VLTTerrainChunk* shape = root->QChild(2)->GetChunk();
  ASSERT_NE(shape, nullptr);
  // The stream could be read, so a chunk object exists, but without a node on top it has no root
  // to hang and stays unattached.
  EXPECT_EQ(shape->GetRoot(), nullptr);
  EXPECT_FALSE(shape->IsAttached());
  // Of the four children only the one with the odd root name hangs a node under the level root.
  EXPECT_EQ(ChildCount(Level(4)), 1u);
  // The unreadable and the missing file: the MODELS warning, nothing held.
  EXPECT_EQ(root->QChild(1)->GetChunk(), nullptr);
  EXPECT_EQ(root->QChild(3)->GetChunk(), nullptr);
  EXPECT_EQ(capture.Count("Couldn't load VLTTerrainChunk model Meshes\\Terrain\\TestWorld\\TestWorld.4.0.4.ZTR",
                          int(WarningCategory::Models)),
            1);
  EXPECT_EQ(capture.Count("Couldn't load VLTTerrainChunk model Meshes\\Terrain\\TestWorld\\TestWorld.4.4.4.ZTR",
                          int(WarningCategory::Models)),
            1);
  // The missing file is asked for once, not at every frame.
  manager.Update(over, 1);
  EXPECT_EQ(capture.Count("TestWorld.4.4.4.ZTR"), 1);
}

TEST_F(VLTTerrainManagerTest, TheLastChunkGoneGivesTheNoiseTextureBack) {
  WorldTest::ThreadSafeCapture capture;
  QXTextureDB::Initialize();
  ShowLODScope shown;
  m_folder.Write("Textures/Terrain/Noise.dds", TerrainChunkFiles::SolidTexture(0x808080));
  WriteSettings(0, 0, 4, 4, 4);
  WriteChunk(4, 0, 0);
  {
    VLTTerrainManager& manager = MakeManager();
    TwoFrames(manager, NiPoint3(0, 0, 0));
    ASSERT_NE(manager.GetRoot()->GetChunk(), nullptr);
    EXPECT_NE(VLTTerrainChunk::GetNoiseTexture(), nullptr);
    EXPECT_EQ(VLTTerrainChunk::GetLiveCount(), 1u);
    // Switching LOD off destroys the one live chunk, and the shared noise texture has to go with
    // it while the manager still exists.
    VLTTerrainManager::SetShowLOD(false);
    EXPECT_EQ(VLTTerrainChunk::GetLiveCount(), 0u);
    EXPECT_EQ(VLTTerrainChunk::GetNoiseTexture(), nullptr);
    m_manager.reset();
  }
  // A missing noise texture is reported and the land still shows.
  QXTextureDB::Shutdown();
  // The database is restarted so that the texture loaded in the first half cannot be found in it
  // once the file is gone.
  QXTextureDB::Initialize();
  std::filesystem::remove(m_folder.Path() + "/Textures/Terrain/Noise.dds");
  VLTTerrainManager::SetShowLOD(true);
  VLTTerrainManager& again = MakeManager();
  TwoFrames(again, NiPoint3(0, 0, 0));
  EXPECT_EQ(capture.Count("LOD noise texture missing", int(WarningCategory::Textures)), 1);
  EXPECT_NE(again.GetRoot()->GetChunk(), nullptr);
  // Reset here, ahead of TearDown, so that the chunk is gone before the texture database closes.
  m_manager.reset();
  QXTextureDB::Shutdown();
}

}  // namespace

namespace {

TEST_F(VLTTerrainManagerTest, TheLODRootsBoundTakesInTheAttachedChunks) {
  ShowLODScope shown;
  WriteSettings(-16, 8, 4, 4, 4);
  WriteChunk(4, -16, 8);
  VLTTerrainManager& manager = MakeManager();
  TwoFrames(manager, NiPoint3(0, 0, 0));
  ASSERT_NE(manager.GetRoot()->GetChunk(), nullptr);
  // The culling passes over a subtree whose bound is empty.
  const NiBound& bound = m_lodRoot->GetWorldBound();
  // Half the diagonal of a four-cell square is 4 * 4096 * 0.7071, so 0.7 is a lower limit just
  // under it. The centre is two cells in from the first cell: -16 + 2 = -14 and 8 + 2 = 10.
  EXPECT_GT(bound.GetRadius(), 4 * 4096.0f * 0.7f);
  EXPECT_NEAR(bound.GetCenter().x, -14 * 4096.0f, 1.0f);
  EXPECT_NEAR(bound.GetCenter().y, 10 * 4096.0f, 1.0f);
}

TEST_F(VLTTerrainManagerTest, AWorldspaceOfFixedDimensionsHidesTheLODRoots) {
  ShowLODScope shown;
  WriteSettings(0, 0, 4, 4, 4);
  WriteChunk(4, 0, 0);
  m_worldSpace->SetDataFlag(QRNWorldSpace::kDataFixedDimensions, true);
  VLTTerrainManager& manager = MakeManager();
  manager.Update(NiPoint3(0, 0, 0), 1);  // becomes the current manager
  EXPECT_EQ(VLTTerrainManager::GetCurrent(), &manager);
  EXPECT_FALSE(DistantTerrainRoots::IsHidden());
  // Becoming current takes up the first update and leaves the roots visible; the second one, with
  // the manager already current, hides them. No chunk is attached in either.
  manager.Update(NiPoint3(0, 0, 0), 1);
  EXPECT_TRUE(DistantTerrainRoots::IsHidden());
  EXPECT_EQ(ChildCount(Level(4)), 0u);
  // The hidden state belongs to the shared roots, not to the manager, so it is put back here along
  // with the worldspace's flag.
  VLTTerrainManager::ShowLODRoots();
  m_worldSpace->SetDataFlag(QRNWorldSpace::kDataFixedDimensions, false);
}

}  // namespace
