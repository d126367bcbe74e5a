// Rooms, portals, the portal graph and its entries, seen through culling passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXMain/QXPortalSharedNode.h"

namespace {

using CullingTest::MakeCamera;
using CullingTest::MakeShape;

// Builds a room bounded by a box, with one shape of radius 1 at its centre. The shape is child 0,
// and tests rely on that when they cast GetAt(0) to NiTriShape.
NiPointer<QXMultiBoundRoom> MakeRoom(const NiPoint3& center, const NiPoint3& halfExtents, const char* childName) {
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom;
  QXMultiBoundPtr holder = new QXMultiBound;
  holder->SetShape(new QXMultiBoundAABB(center, halfExtents));
  room->SetMultiBound(holder);
  room->AttachChild(MakeShape(center, 1.0f, childName));
  // Recomputes the room's bound once the shape is attached, so that the first culling pass does
  // not work with an outdated one.
  room->UpdateWorldBound();
  return room;
}

// Two rooms in front of the camera (looking along +Y): A at y = 20, B at y = 60,
// and the wall between them at y = 40 with a 4 x 4 portal at x = 0.
class QXPortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_camera = MakeCamera();
    m_roomA = MakeRoom(NiPoint3(0, 20, 0), NiPoint3(20, 20, 20), "in A");
    m_roomB = MakeRoom(NiPoint3(0, 60, 0), NiPoint3(20, 20, 20), "in B");
    m_root = new NiNode;
    // Gives the root a bound large enough to hold both rooms. It is set by hand, so the root
    // itself does not get culled before its rooms are tested.
    m_root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
    m_root->AttachChild(m_roomA);
    m_root->AttachChild(m_roomB);
    // The portal's rectangle spans x and z; its rotation keeps the world axes.
    m_portal = new QXPortal(NiPoint3(0, 40, 0), 2.0f, 2.0f, NiMatrix3::IDENTITY);
    m_portal->SetRooms(m_roomA, m_roomB);
    m_process = new QXCullingProcess(nullptr);
    // The entry starts empty. A test fills it through SeeBThroughThePortal before calling Cull.
    m_process->SetPortalGraphEntry(new QXPortalGraphEntry);
  }
  // Returns the names in the order in which the shapes were collected. The expected lists put A
  // first because it was attached to the root first.
  std::vector<std::string> Cull() {
    NiVisibleArray visible;
    m_process->CullScene(m_camera, m_root, &visible);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < visible.GetCount(); ++i) names.push_back(visible.GetAt(i)->GetName().c_str());
    return names;
  }
  // The traversal's work for a pass: room A seen directly, room B through the portal.
  void SeeBThroughThePortal(bool portalOpen) {
    QXPortalGraphEntry* entry = m_process->GetPortalGraphEntry();
    // Drops the room frustums of an earlier call, so none of them can leak into the next pass.
    entry->Clear();
    QXCompoundFrustum* direct = QXCompoundFrustum::Acquire();
    direct->Reset(m_camera);
    entry->SetRoomFrustum(m_roomA, direct);
    // With the portal closed, room B gets no frustum at all. That absence is what tells the
    // culling pass that the room was not reached.
    if (portalOpen) {
      QXCompoundFrustum* through = QXCompoundFrustum::Acquire();
      through->Reset(m_camera);
      // Narrows the camera's view to what shows through the portal's rectangle.
      through->AddPortalFrustum(*m_portal);
      entry->SetRoomFrustum(m_roomB, through);
    }
  }
  // Only the world bound moves, since culling tests that and not the transform. Recomputing the
  // bounds would undo it.
  void Move(NiTriShape* shape, const NiPoint3& at) { shape->SetWorldBound(NiBound(at, 1.0f)); }

  NiCameraPtr m_camera;
  NiPointer<QXMultiBoundRoom> m_roomA;
  NiPointer<QXMultiBoundRoom> m_roomB;
  NiNodePtr m_root;
  QXPortalPtr m_portal;
  NiPointer<QXCullingProcess> m_process;
};

// For a camera at the origin, the portal reaches 2 units to each side at y = 40 and so shows about
// 2 * 60 / 40 = 3 units to each side at y = 60. The shape at x = 0 lies inside that strip; at x =
// 20 it is far outside.
TEST_F(QXPortalTest, ARoomIsSeenThroughAnOpenPortalOnlyWhereThePortalShows) {
  SeeBThroughThePortal(true);
  EXPECT_EQ(Cull(), (std::vector<std::string>{"in A", "in B"}));
  // Move B's object off the portal's line of sight (still in the camera frustum).
  Move(static_cast<NiTriShape*>(m_roomB->GetAt(0)), NiPoint3(20, 60, 0));
  EXPECT_EQ(Cull(), std::vector<std::string>{"in A"});
}

TEST_F(QXPortalTest, ARoomBehindAClosedPortalIsNotVisited) {
  SeeBThroughThePortal(false);
  EXPECT_EQ(Cull(), std::vector<std::string>{"in A"});
  // After the pass the process no longer refers to room A's frustum; the null it started with is
  // back.
  EXPECT_EQ(m_process->GetCompoundFrustum(), nullptr);
}

// In this mode portals play no part. Room B is drawn although the entry has no frustum for it, and
// the caller's compound frustum and mode are still in place afterwards.
TEST_F(QXPortalTest, FrustumOnlyPassesCullRoomsByTheCameraAndLeaveTheFrustumAlone) {
  SeeBThroughThePortal(false);
  QXCompoundFrustum own;
  m_process->SetCompoundFrustum(&own);
  m_process->SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  EXPECT_EQ(Cull(), (std::vector<std::string>{"in A", "in B"}));
  EXPECT_EQ(m_process->GetCompoundFrustum(), &own);
  EXPECT_EQ(m_process->GetCullingMode(), QXCullingProcess::CULL_FRUSTUM_ONLY);
}

TEST_F(QXPortalTest, AnAllPassRoomShowsEverythingWithoutReplacingTheFrustum) {
  SeeBThroughThePortal(false);
  m_roomB->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  m_process->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  QXCompoundFrustum own;
  m_process->SetCompoundFrustum(&own);
  // A shape behind the camera would fail any frustum test, so its appearance in the result shows
  // that no test was made.
  Move(static_cast<NiTriShape*>(m_roomB->GetAt(0)), NiPoint3(0, -60, 0));  // behind the camera
  EXPECT_EQ(Cull(), (std::vector<std::string>{"in A", "in B"}));
  EXPECT_EQ(m_process->GetCompoundFrustum(), &own);
}

// The room's own box around x = 100 is far from the tested places, so the results come from the
// two child spheres. A point counts as inside when one of the shapes contains it, even if the box
// does not.
TEST_F(QXPortalTest, ARoomCombinesItsShapeWithItsChildMultibounds) {
  NiPointer<QXMultiBoundRoom> room = MakeRoom(NiPoint3(100, 0, 0), NiPoint3(1, 1, 1), "x");
  QXMultiBoundPtr inside = new QXMultiBound;
  inside->SetShape(new QXMultiBoundSphere(NiPoint3::ZERO, 10.0f));
  QXMultiBoundPtr crossing = new QXMultiBound;
  crossing->SetShape(new QXMultiBoundSphere(NiPoint3(4, 0, 0), 2.5f));
  room->AddChildMultiBound(inside);
  room->AddChildMultiBound(crossing);
  // The tested sphere lies wholly inside the large one (2 + 1 < 10). It crosses the surface of the
  // small one, whose centre is 2 away, because 2 lies between 2.5 - 1 and 2.5 + 1. The combined
  // answer is INTERSECTS.
  EXPECT_EQ(room->TestSphere(NiBound(NiPoint3(2, 0, 0), 1.0f)), QXMultiBoundShape::INTERSECTS);
  EXPECT_TRUE(room->ContainsPoint(NiPoint3(5, 0, 0)));
  EXPECT_FALSE(room->ContainsPoint(NiPoint3(50, 0, 0)));
  EXPECT_EQ(room->GetMultiBoundRoom(), room);
  EXPECT_TRUE(room->GetAlwaysDraw());
}

// Attach and detach calls are only queued; ProcessPendingAlwaysRender applies them. For attach,
// detach, attach on the same object the last request decides, and the object is listed once.
TEST(QXPortalGraph, AlwaysRenderRequestsTakeEffectAtTheNextProcessing) {
  QXPortalGraphPtr graph = new QXPortalGraph;
  NiNodePtr object = new NiNode;
  object->SetAppCulled(true);
  graph->AttachAlwaysRenderChild(object);
  graph->DetachAlwaysRenderChild(object);
  graph->AttachAlwaysRenderChild(object);
  EXPECT_EQ(graph->GetAlwaysRenderCount(), 0u);
  graph->ProcessPendingAlwaysRender();
  EXPECT_EQ(graph->GetAlwaysRenderCount(), 1u);
  EXPECT_TRUE(object->GetAppCulled());  // untouched by the attach

  NiNodePtr stranger = new NiNode;
  stranger->SetAppCulled(true);
  // Detaching an object that is not listed has no effect on it: its culled flag stays set.
  graph->DetachAlwaysRenderChild(stranger);
  graph->ProcessPendingAlwaysRender();
  EXPECT_TRUE(stranger->GetAppCulled());
  EXPECT_EQ(graph->GetAlwaysRenderCount(), 1u);

  // Detaching a listed object does more than remove it: processing also clears its culled flag, so
  // it becomes visible to normal culling again.
  graph->DetachAlwaysRenderChild(object);
  graph->ProcessPendingAlwaysRender();
  EXPECT_EQ(graph->GetAlwaysRenderCount(), 0u);
  EXPECT_FALSE(object->GetAppCulled());

  CullingTest::ReportCapture capture;
  graph->AttachAlwaysRenderChild(nullptr);
  EXPECT_TRUE(capture.Saw("QXPortalGraph::AttachAlwaysRenderChild : Attaching NULL child."));
}

// RemoveLight works through the rooms and portals passed to it, then looks for the light in the
// graph's other rooms. Stray entries are reported but left in place.
TEST(QXPortalGraph, RemovingALightTakesItOutOfItsRoomsAndPortalsAndReportsStrayEntries) {
  QXPortalGraphPtr graph = new QXPortalGraph;
  auto* light = reinterpret_cast<QXLight*>(uintptr_t{0x1000});  // only compared, never used
  auto* other = reinterpret_cast<QXLight*>(uintptr_t{0x2000});
  NiPointer<QXMultiBoundRoom> kitchen = new QXMultiBoundRoom;
  NiPointer<QXMultiBoundRoom> hall = new QXMultiBoundRoom;
  NiPointer<QXMultiBoundRoom> cellar = new QXMultiBoundRoom;
  QXPortalPtr door = new QXPortal;
  door->SetSharedNode(new QXPortalSharedNode(door));
  QXTArray<QXMultiBoundRoom*> rooms;
  rooms.Add(kitchen);
  rooms.Add(hall);
  QXTArray<QXPortal*> portals;
  portals.Add(door);

  // Without rooms in the graph nothing changes.
  kitchen->GetLights().Add(light);
  // The graph has no rooms yet, so the call returns without touching kitchen, even though kitchen
  // is in the list passed in.
  graph->RemoveLight(light, rooms, portals);
  EXPECT_EQ(kitchen->GetLights().GetSize(), 1u);

  graph->AddRoom(kitchen);
  graph->AddRoom(hall);
  graph->AddRoom(cellar);
  kitchen->GetLights().Add(other);
  hall->GetLights().Add(light);
  hall->GetLights().Add(light);      // twice
  cellar->GetLights().Add(light);    // a room the light does not list
  door->GetSharedNode()->GetLights().Add(light);
  CullingTest::ReportCapture capture;
  // One entry is removed per listed room, so hall keeps its second copy. Hall and cellar are then
  // the only rooms still holding the light, which matches the two identical messages at the end.
  graph->RemoveLight(light, rooms, portals);
  EXPECT_EQ(kitchen->GetLights().GetSize(), 1u);
  EXPECT_EQ(kitchen->GetLights()[0], other);
  EXPECT_EQ(hall->GetLights().GetSize(), 1u);
  EXPECT_EQ(cellar->GetLights().GetSize(), 1u);
  EXPECT_EQ(door->GetSharedNode()->GetLights().GetSize(), 0u);
  EXPECT_EQ(capture.m_messages,
            (std::vector<std::string>{"QXPortalGraph::RemoveLight : light was in room more than once",
                                      "QXPortalGraph::RemoveLight : light was in room that wasn't in its light list",
                                      "QXPortalGraph::RemoveLight : light was in room that wasn't in its light list"}));
}

// Adding an item twice or adding null leaves a list unchanged. The lists are independent of each
// other, so one portal can be both an outside portal and an occluder.
TEST(QXPortalGraph, ListsHoldEachItemOnce) {
  QXPortalGraphPtr graph = new QXPortalGraph;
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom;
  graph->AddRoom(room);
  graph->AddRoom(room);
  graph->AddRoom(nullptr);
  EXPECT_EQ(graph->GetRoomCount(), 1u);
  graph->RemoveRoom(room);
  EXPECT_EQ(graph->GetRoomCount(), 0u);
  QXPortalPtr portal = new QXPortal;
  graph->AddOutsidePortal(portal);
  graph->AddOccluder(portal);
  graph->AddOccluder(portal);
  EXPECT_EQ(graph->GetOccluderCount(), 1u);
  EXPECT_EQ(graph->GetOutsidePortalCount(), 1u);
}

TEST(QXPortalGraphEntry, RoomFrustumsAreStoredLookedUpAndReleased) {
  QXPortalGraphEntry entry;
  NiNodePtr room = new NiNode;
  EXPECT_EQ(entry.LookupRoomFrustum(room), nullptr);
  QXCompoundFrustum* frustum = QXCompoundFrustum::Acquire();
  // The entry takes charge of the acquired frustum and releases it in Clear, so the local pointer
  // must not be used after that.
  entry.SetRoomFrustum(room, frustum);
  EXPECT_EQ(entry.LookupRoomFrustum(room), frustum);
  entry.AddVisibleRoom(room);
  entry.AddVisibleRoom(room);
  EXPECT_EQ(entry.GetVisibleRoomCount(), 1u);
  entry.Clear();
  EXPECT_EQ(entry.LookupRoomFrustum(room), nullptr);

  QXPortalGraphPtr graph = new QXPortalGraph;
  graph->SetOwnerID(0x1234);
  QXPortalGraphEntry::GraphHolder holder{graph};
  // The entry has neither a graph nor an owner ID yet. The match succeeds once the holder is set
  // and the ID equals the graph's own.
  EXPECT_FALSE(entry.IsFor(graph));
  entry.SetGraph(&holder);
  entry.SetOwnerID(0x1234);
  EXPECT_TRUE(entry.IsFor(graph));
}

}  // namespace

namespace {

// The first viewpoint is 40 - 36 = 4 units from the portal and gets a plane set with no active
// planes, which cannot cull anything. The second is 10 units away and gets all six, since 63 has
// its six lowest bits set.
TEST(QXCompoundFrustumPortals, APortalFrustumNeverCullsWithinFiveUnitsOfThePortal) {
  QXPortalPtr portal = new QXPortal(NiPoint3(0, 40, 0), 2.0f, 2.0f, NiMatrix3::IDENTITY);
  QXCompoundFrustum near;
  near.SetViewpoint(NiPoint3(0, 36, 0));
  near.AddPortalFrustum(*portal);
  EXPECT_EQ(near.GetPlaneSet(0).m_kPlanes.GetActivePlaneState(), 0u);
  QXCompoundFrustum far;
  far.SetViewpoint(NiPoint3(0, 30, 0));
  far.AddPortalFrustum(*portal);
  EXPECT_EQ(far.GetPlaneSet(0).m_kPlanes.GetActivePlaneState(), 63u);
}

TEST(QXCompoundFrustumPortals, ACopyFilteredForAPortalDisablesSetsThatDoNotCutIt) {
  // An occluder set that holds the whole portal, and one that misses it.
  QXPortalPtr portal = new QXPortal(NiPoint3(0, 40, 0), 2.0f, 2.0f, NiMatrix3::IDENTITY);
  NiFrustumPlanes holds;
  // The portal lies at y = 40, wholly on the positive side of the plane y = 0, so this set
  // contains it completely.
  holds.SetPlane(0, NiPlane(NiPoint3(0, 1, 0), 0.0f));
  // Bit 0 switches on plane 0 alone; the other planes of the set are ignored.
  holds.SetActivePlaneState(1);
  NiFrustumPlanes misses;
  // The portal spans x from -2 to 2 and so stays wholly on the negative side of the plane x = 10.
  misses.SetPlane(0, NiPlane(NiPoint3(1, 0, 0), 10.0f));
  misses.SetActivePlaneState(1);
  QXCompoundFrustum source;
  source.BeginAnyGroup();
  source.AddTest(QXCompoundFrustum::OP_TEST_NOT_OCCLUDED, holds);
  source.AddTest(QXCompoundFrustum::OP_TEST_NOT_OCCLUDED, misses);
  source.EndGroup();
  QXCompoundFrustum copy;
  copy.CopyFilteredFor(source, *portal);
  ASSERT_EQ(copy.GetOpCount(), 6);
  // Filtering removes no plane sets. It switches one off by clearing its active planes, so set
  // indices remain the same as in the source.
  ASSERT_EQ(copy.GetPlaneSetCount(), 2);
  EXPECT_EQ(copy.GetPlaneSet(0).m_kPlanes.GetActivePlaneState(), 0u);  // the portal lies wholly inside: disabled
  EXPECT_EQ(copy.GetPlaneSet(1).m_kPlanes.GetActivePlaneState(), 1u);
}

}  // namespace
