// ShadowSceneNode culling: children culled through the rooms and portals a
// traversal finds, the frustums carried through portals, always-render
// children, the rooms lights reach and the move to another portal graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LightTestSupport.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXMain/QXPortalSharedNode.h"

namespace {

using LightTest::DataOf;
using LightTest::LitShape;
using LightTest::PointLight;

// Portal rotations: a rectangle spanning y and z (facing x), or x and y (facing z).
NiMatrix3 FacingX() { return NiMatrix3(NiPoint3(0, 1, 0), NiPoint3(0, 0, 1), NiPoint3(1, 0, 0)); }
NiMatrix3 FacingZ() { return NiMatrix3(NiPoint3(1, 0, 0), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0)); }

// The camera at the origin looking along +x, 90 degrees across.
NiPointer<NiCamera> Camera() {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
  camera->Update(0.0f);
  return camera;
}

// Rooms A (around the camera), B (ahead, through portal AB in view) and C
// (ahead and to the right, in view, but joined to A only through portal AC,
// which lies outside the view); the rooms hang below a cell node at child 5
// of the main node, with an object outside the rooms beside them and one at child 2.
class ShadowSceneCullingTest : public LightTest::LightFixture {
 protected:
  void SetUp() override {
    LightFixture::SetUp();
    m_graph = new QXPortalGraph;
    m_cell = new NiNode;
    m_cell->SetName("cell");
    m_node->SetAt(5, m_cell);
    m_node->SetAt(2, LitShape("child 2", NiPoint3(30, 0, 0)));
    m_cell->AttachChild(LitShape("outside", NiPoint3(30, 5, 0)));
    m_a = Room("A", NiPoint3(0, 0, 0), NiPoint3(50, 50, 50), NiPoint3(20, 0, 0));
    m_b = Room("B", NiPoint3(100, 0, 0), NiPoint3(50, 50, 50), NiPoint3(100, 0, 0));
    m_c = Room("C", NiPoint3(100, 0, 100), NiPoint3(50, 50, 50), NiPoint3(120, 0, 90));
    m_ab = Portal("AB", NiPoint3(50, 0, 0), FacingX(), m_a, m_b);
    m_ac = Portal("AC", NiPoint3(0, 0, 50), FacingZ(), m_a, m_c);
    m_node->SetPortalGraph(m_graph);
    m_node->Update(0.0f);
    m_camera = Camera();
    m_process = new QXCullingProcess(nullptr);
    m_process->SetPortalGraphEntry(new QXPortalGraphEntry);
  }
  void TearDown() override {
    m_node->SetPortalGraph(nullptr);
    m_process = nullptr;
    LightFixture::TearDown();
  }
  QXMultiBoundRoom* Room(const char* name, const NiPoint3& centre, const NiPoint3& half, const NiPoint3& content) {
    NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom;
    room->SetName(name);
    QXMultiBoundPtr bound = new QXMultiBound;
    bound->SetShape(new QXMultiBoundAABB(centre, half));
    room->SetMultiBound(bound);
    room->AttachChild(LitShape((std::string("in ") + name).c_str(), content));
    m_cell->AttachChild(room);
    m_graph->AddRoom(room);
    return room;
  }
  QXPortal* Portal(const char* name, const NiPoint3& centre, const NiMatrix3& rotation, QXMultiBoundRoom* first,
                   QXMultiBoundRoom* second) {
    NiPointer<QXPortal> portal = new QXPortal(centre, 20.0f, 20.0f, rotation);
    portal->SetRooms(first, second);
    auto* shared = new QXPortalSharedNode(portal);
    shared->AttachChild(LitShape((std::string("by ") + name).c_str(), centre));
    portal->SetSharedNode(shared);
    m_cell->AttachChild(shared);
    if (first != nullptr) first->AddPortal(portal);
    if (second != nullptr && second != first) second->AddPortal(portal);
    m_portals.push_back(portal);
    return portal;
  }
  // Traverses from start (unless traverse is false) and culls the main node; the visible names, sorted.
  std::vector<std::string> Cull(QXMultiBoundRoom* start, bool traverse = true) {
    m_process->SetCamera(m_camera);
    if (traverse) m_node->TraversePortals(start, *m_process, m_process->GetFrustumPlanes(), true, false);
    NiVisibleArray visible;
    m_process->CullScene(m_camera, m_node, &visible);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < visible.GetCount(); ++i) names.push_back(visible.GetAt(i)->GetName().c_str());
    std::sort(names.begin(), names.end());
    return names;
  }
  QXPortalGraphEntry* Entry() { return m_process->GetPortalGraphEntry(); }

  NiPointer<QXPortalGraph> m_graph;
  NiPointer<NiNode> m_cell;
  QXMultiBoundRoom* m_a = nullptr;
  QXMultiBoundRoom* m_b = nullptr;
  QXMultiBoundRoom* m_c = nullptr;
  QXPortal* m_ab = nullptr;
  QXPortal* m_ac = nullptr;
  std::vector<NiPointer<QXPortal>> m_portals;
  NiPointer<NiCamera> m_camera;
  NiPointer<QXCullingProcess> m_process;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(ShadowSceneCullingTest, FromRoomAOnlyTheRoomsSeenThroughPortalsInViewAreCulledAndChildrenBelowFiveAreNot) {
  EXPECT_EQ(Cull(m_a), (Names{"by AB", "in A", "in B", "outside"}));
  EXPECT_FALSE(Entry()->m_bEverythingVisible);
  ASSERT_EQ(Entry()->GetVisibleRoomCount(), 2u);
  EXPECT_EQ(Entry()->LookupRoomFrustum(m_c), nullptr);
  // The rooms and shared nodes are as visible as before.
  EXPECT_FALSE(m_b->GetAppCulled());
  EXPECT_FALSE(m_ab->GetSharedNode()->GetAppCulled());
}

TEST_F(ShadowSceneCullingTest, CullingModesOneAndThreeAndTheOverrideCullEveryRoomWhateverThePortals) {
  for (int32_t mode : {1, 3}) {
    m_process->SetCullingMode(mode);
    const Names names = Cull(m_a);
    m_process->SetCullingMode(0);
    EXPECT_TRUE(std::count(names.begin(), names.end(), "in C") == 1) << mode;
    EXPECT_TRUE(std::count(names.begin(), names.end(), "in B") == 1) << mode;
    EXPECT_TRUE(std::count(names.begin(), names.end(), "child 2") == 1) << mode;
    // Mode 3 still tests the camera planes: AC's shared geometry lies outside the view.
    EXPECT_EQ(std::count(names.begin(), names.end(), "by AC"), mode == 1 ? 1 : 0) << mode;
  }
  QXCullingProcess::SetCompoundFrustumsDisabled(true);
  const Names names = Cull(m_a);
  QXCullingProcess::SetCompoundFrustumsDisabled(false);
  EXPECT_EQ(std::count(names.begin(), names.end(), "in C"), 1);
}

TEST_F(ShadowSceneCullingTest, WithoutAPortalGraphTheNodeCullsLikeAKitNode) {
  m_node->SetPortalGraph(nullptr);
  // Rooms cull nothing without a frustum for them; everything else by the camera planes.
  EXPECT_EQ(Cull(nullptr, false), (Names{"child 2", "outside"}));
  // Another kind of process is reported and still culls.
  NiVisibleArray visible;
  NiCullingProcess plain(&visible);
  plain.CullScene(m_camera, m_node, &visible);
  EXPECT_EQ(m_reports.Count("ShadowSceneNode : invalid CullingProcess"), 1);
  EXPECT_GE(visible.GetCount(), 2u);
}

TEST_F(ShadowSceneCullingTest, APortalWithTheSameRoomOnBothSidesIsNeverFollowed) {
  QXPortal* loop = Portal("AA", NiPoint3(40, 0, 0), FacingX(), m_a, m_a);
  m_node->Update(0.0f);
  m_process->SetCamera(m_camera);
  m_node->TraversePortals(m_a, *m_process, m_process->GetFrustumPlanes(), true, false);
  // Passed portals get a frustum for their shared node: this one was not passed, AB was.
  EXPECT_EQ(Entry()->LookupRoomFrustum(loop->GetSharedNode()), nullptr);
  EXPECT_NE(Entry()->LookupRoomFrustum(m_ab->GetSharedNode()), nullptr);
  EXPECT_EQ(Entry()->GetVisibleRoomCount(), 2u);
  // Its shared geometry belongs to room A and is culled with it.
  const Names names = Cull(m_a);
  EXPECT_EQ(std::count(names.begin(), names.end(), "by AA"), 1);
}

TEST_F(ShadowSceneCullingTest, FrustumsOfMoreThanTwentyFiveOperationsAreNotCarriedThroughTheNextPortal) {
  // A chain of rooms along x, each seen through the portal before it.
  std::vector<QXMultiBoundRoom*> chain = {m_b};
  for (int k = 1; k <= 8; ++k) {
    const float x = 150.0f + 20.0f * static_cast<float>(k);
    chain.push_back(Room(("R" + std::to_string(k)).c_str(), NiPoint3(x, 0, 0), NiPoint3(10, 50, 50),
                         NiPoint3(x, 0, 0)));
    Portal(("P" + std::to_string(k)).c_str(), NiPoint3(x - 10.0f, 0, 0), FacingX(), chain[k - 1], chain[k]);
  }
  m_node->Update(0.0f);
  Cull(m_a);
  // Each room adds its portal's test inside an all-group: 4 operations a room.
  std::vector<int32_t> counts;
  for (QXMultiBoundRoom* room : chain) {
    QXCompoundFrustum* frustum = Entry()->LookupRoomFrustum(room);
    counts.push_back(frustum != nullptr ? frustum->GetOpCount() : -1);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{4, 8, 12, 16, 20, 24, 28, 4, 8}));
}

TEST_F(ShadowSceneCullingTest, AnAlwaysRenderChildHiddenBeforeCullingStaysHiddenAndTheOthersAreCulledOnce) {
  NiPointer<NiTriShape> shown = LitShape("always shown", NiPoint3(30, -5, 0));
  NiPointer<NiTriShape> hidden = LitShape("always hidden", NiPoint3(30, -6, 0));
  hidden->SetAppCulled(true);
  m_cell->AttachChild(shown);
  m_cell->AttachChild(hidden);
  m_graph->AddAlwaysRenderObject(shown);
  m_graph->AddAlwaysRenderObject(hidden);
  m_node->Update(0.0f);
  const Names names = Cull(m_a);
  EXPECT_EQ(std::count(names.begin(), names.end(), "always shown"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "always hidden"), 0);
  EXPECT_TRUE(hidden->GetAppCulled());
  EXPECT_FALSE(shown->GetAppCulled());
}

TEST_F(ShadowSceneCullingTest, ALightCollectsGeometryFromADimmerOfPointZeroFiveUp) {
  m_node->SetPortalGraph(nullptr);
  m_node->SetAt(4, new NiNode);
  NiPointer<NiTriShape> lit = LitShape("lit", NiPoint3(10, 0, 0));
  static_cast<NiNode*>(m_node->GetAt(4))->AttachChild(lit);
  m_node->Update(0.0f);
  for (float dimmer : {0.04f, 0.05f}) {
    NiPointer<NiPointLight> kit = PointLight(100.0f);
    kit->SetDimmer(dimmer);
    QXLight* light = m_node->AddLight(kit, false);
    m_node->UpdateLighting(nullptr);
    EXPECT_EQ(light->HasGeometry(lit), dimmer >= 0.05f) << dimmer;
    m_node->RemoveAllLights();
  }
}

TEST_F(ShadowSceneCullingTest, LightsJoinTheRoomsTheyReachAndPortalStrictLightsOnlyThoseSeenThroughPortals) {
  // Room D, behind A, joined to nothing.
  QXMultiBoundRoom* d = Room("D", NiPoint3(-100, 0, 0), NiPoint3(50, 50, 50), NiPoint3(-100, 0, 0));
  NiGeometry* inD = static_cast<NiGeometry*>(d->GetAt(0));
  m_node->Update(0.0f);
  // A plain light in B reaches B (and A, whose bound its sphere meets), with their shared nodes.
  NiPointer<NiPointLight> plainKit = PointLight(60.0f, NiPoint3(100, 0, 0));
  QXLight* plain = m_node->AddLight(plainKit, false);
  // A portal-strict light in A, far-reaching: only A and what A sees through portals.
  NiPointer<NiPointLight> strictKit = PointLight(1000.0f, NiPoint3(10, 0, 0));
  ShadowSceneNode::LightParams strictParams;
  strictParams.m_bPortalStrict = true;
  QXLight* strict = m_node->AddLight(strictKit, strictParams);
  m_node->UpdateLighting(nullptr);
  NiGeometry* inB = static_cast<NiGeometry*>(m_b->GetAt(0));
  NiGeometry* inC = static_cast<NiGeometry*>(m_c->GetAt(0));
  NiGeometry* byAB = static_cast<NiGeometry*>(m_ab->GetSharedNode()->GetAt(0));
  EXPECT_TRUE(plain->HasGeometry(inB));
  EXPECT_TRUE(plain->HasGeometry(byAB));
  EXPECT_FALSE(plain->HasGeometry(inC));
  EXPECT_TRUE(plain->GetRooms().Contains(m_b));
  EXPECT_TRUE(m_b->GetLights().Contains(plain));
  EXPECT_TRUE(m_ab->GetSharedNode()->GetLights().Contains(plain));
  EXPECT_FALSE(plain->GetRooms().Contains(d));
  EXPECT_TRUE(strict->GetRooms().Contains(m_a));
  EXPECT_TRUE(strict->GetRooms().Contains(m_b));
  EXPECT_FALSE(strict->GetRooms().Contains(d));
  EXPECT_TRUE(strict->HasGeometry(static_cast<NiGeometry*>(m_a->GetAt(0))));
  EXPECT_FALSE(strict->HasGeometry(inD));
  // Moving to another graph: the lights leave the rooms and the node.
  NiPointer<QXPortalGraph> other = new QXPortalGraph;
  m_node->SetPortalGraph(other);
  EXPECT_EQ(m_node->GetLightCount(), 0u);
  EXPECT_EQ(m_b->GetLights().GetSize(), 0u);
  EXPECT_EQ(m_ab->GetSharedNode()->GetLights().GetSize(), 0u);
  EXPECT_FALSE(DataOf(inB).HasLight(plain));
  EXPECT_EQ(m_node->GetPortalGraph(), other);
  // Moving to the graph it has changes nothing.
  m_node->SetPortalGraph(other);
  EXPECT_EQ(m_node->GetPortalGraph(), other);
  // The graph's owner takes it from the node before letting it go.
  m_node->SetPortalGraph(nullptr);
}

TEST_F(ShadowSceneCullingTest, WhileFrozenOnlyTheAlternativeRootIsCulledAndTheSceneIndexIsTheNodes) {
  NiPointer<NiNode> alternative = new NiNode;
  alternative->AttachChild(LitShape("alternative", NiPoint3(100, 0, 0)));
  alternative->Update(0.0f);
  m_node->SetAlternativeRoot(alternative);
  m_node->SetSceneIndex(3);
  // Not frozen: the node's own children, the alternative root not among them.
  const Names unfrozen = Cull(nullptr, false);
  EXPECT_EQ(std::count(unfrozen.begin(), unfrozen.end(), "alternative"), 0);
  EXPECT_EQ(QXShaderManager::GetCurrentSceneIndex(), 3u);
  for (const bool requested : {true, false}) {
    if (requested) QXShaderManager::SetFreezeRequested(true);
    else QXShaderManager::SetFrozen(true);
    EXPECT_EQ(Cull(nullptr, false), Names{"alternative"}) << requested;
    QXShaderManager::SetFreezeRequested(false);
    QXShaderManager::SetFrozen(false);
  }
  m_node->SetAlternativeRoot(nullptr);
  m_node->SetSceneIndex(0);
}
