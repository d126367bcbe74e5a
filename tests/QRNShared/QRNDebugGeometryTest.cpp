// The world manager's debug drawing of the portal graph: which rooms,
// portals, occlusion shapes and multibounds get an entry under the main
// shadow scene's debug geometry, by the scene's debug flags.

#include "QRNShared/FileIO/QRN.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <set>
#include <string>

#include "Platform/Gamebryo/NiAccumulator.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Carries the camera into AddDebugGeometry. It accepts any geometry and stores none, because the
// tests look at the scene's debug node and not at what was registered.
class CameraAccumulator : public NiAccumulator {
 public:
  bool RegisterObject(NiGeometry*) override { return true; }
};

// Builds the name under which an object's entry is expected: the kind, then the address in
// upper-case hex, padded with spaces to at least 8 places. An address of 0x1A2B3C gives "Room :
// 1A2B3C"; longer addresses are not cut.
std::string EntryName(const char* kind, const void* object) {
  char text[64];
  std::snprintf(text, sizeof(text), "%s : %8" PRIxPTR, kind, reinterpret_cast<uintptr_t>(object));
  return text;
}

// The bound comes back without an owner, so the caller has to put it in a NiPointer or hand it to
// SetMultiBound.
QXMultiBound* BoxBound(const NiPoint3& centre) {
  auto* bound = new QXMultiBound;
  bound->SetShape(new QXMultiBoundAABB(centre, NiPoint3(50.0f, 50.0f, 50.0f)));
  return bound;
}

class QRNDebugGeometryTest : public WorldTest::WorldFixture {
 protected:
  // Collects names into a set, so the drawing order does not matter. Empty child slots are
  // skipped.
  std::set<std::string> Entries() {
    std::set<std::string> names;
    NiNode* debug = ShadowSceneNode::Get(0)->GetDebugGeometry();
    for (uint32_t i = 0; i < debug->GetArrayCount(); ++i) {
      if (NiAVObject* child = debug->GetAt(i)) names.insert(child->GetName().c_str());
    }
    return names;
  }
  void ClearEntries() {
    NiNode* debug = ShadowSceneNode::Get(0)->GetDebugGeometry();
    // Counting down keeps the remaining indexes valid while children are detached. The test before
    // the decrement also ends the loop at 0 without the unsigned index wrapping into the body.
    for (uint32_t i = debug->GetArrayCount(); i-- > 0;) debug->DetachChildAt(i);
  }
};

}  // namespace

TEST_F(QRNDebugGeometryTest, RoomsAreAlwaysDrawnAndTheFlagsAddMultiboundsPortalsAndOccluders) {
  QRN* world = StartWorld();
  LoadedCell loaded;
  world->SetCurrentInteriorCell(&loaded.cell);
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  CameraAccumulator accumulator;
  accumulator.StartAccumulating(camera);

  // Without a portal graph nothing is drawn.
  world->AddDebugGeometry(&accumulator);
  EXPECT_TRUE(Entries().empty());

  NiPointer<QXPortalGraph> graph = new QXPortalGraph;
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom;
  room->SetMultiBound(BoxBound(NiPoint3(0.0f, 0.0f, 0.0f)));
  NiPointer<QXMultiBound> joined = BoxBound(NiPoint3(100.0f, 0.0f, 0.0f));
  room->AddJoinedRoom(joined);
  NiPointer<QXPortal> portal = new QXPortal(NiPoint3(50.0f, 0.0f, 0.0f), 20.0f, 20.0f, NiMatrix3::IDENTITY);
  room->AddPortal(portal);
  graph->AddRoom(room);
  NiPointer<QXPortal> occluder = new QXPortal(NiPoint3(0.0f, 300.0f, 0.0f), 20.0f, 20.0f, NiMatrix3::IDENTITY);
  graph->AddOccluder(occluder);
  NiPointer<QXMultiBoundNode> multiBound = new QXMultiBoundNode;
  multiBound->SetMultiBound(BoxBound(NiPoint3(0.0f, 0.0f, 200.0f)));
  ASSERT_NE(loaded.cell.GetMultiboundRefMap(), nullptr);
  (*loaded.cell.GetMultiboundRefMap())[1] = multiBound;
  (*loaded.cell.GetMultiboundRefMap())[2] = room;  // rooms are drawn as rooms only
  scene->SetPortalGraph(graph);

  struct Case {
    uint32_t flags;
    std::set<std::string> entries;
  };
  // The names contain addresses, so they can be built only once the objects exist.
  const std::string rooms[] = {EntryName("Room", room), EntryName("RoomJoined", joined)};
  const Case cases[] = {
      {0x0, {rooms[0], rooms[1]}},
      {0x2, {rooms[0], rooms[1], EntryName("MultiBound", multiBound)}},
      {0x4, {rooms[0], rooms[1], EntryName("Portal", portal), EntryName("Occlusion Plane", occluder)}},
  };
  for (const Case& c : cases) {
    // Entries from the previous case would otherwise be mixed into this one, and a flag that adds
    // nothing could go unnoticed.
    ClearEntries();
    scene->SetDebugFlags(c.flags);
    world->AddDebugGeometry(&accumulator);
    EXPECT_EQ(Entries(), c.entries) << c.flags;
  }

  // The scene and the world outlive this test's cell and graph. The graph, the cell's map entries
  // and the current cell are therefore let go before the locals are destroyed.
  ClearEntries();
  scene->SetDebugFlags(0);
  scene->SetPortalGraph(nullptr);
  loaded.cell.GetMultiboundRefMap()->clear();
  world->SetCurrentInteriorCell(nullptr);
  accumulator.FinishAccumulating();
}
