// The world manager: grid and buffers, loading cells around a position,
// interiors, display switches and the per-frame update.

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/DistantTerrain/VLTZtoDB.h"
#include "QRNShared/DistantTerrain/VLTZtrDB.h"
#include "QRNShared/DistantTerrain/VLTZttDB.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QXResource/QXResourceSystem.h"
#include "QRNShared/Sky/Sky.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/INIPrefSettingCollection.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>
#include <memory>
#include <string>

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorldM.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpWorld.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"
#include "tools/Hkx/HkxWriter.h"

using WorldTest::EventRecord;
using WorldTest::SettingScope;

namespace {

// Cells, events and worlds come from the fixture base; these helpers fix the starting position and
// the expected event order. A test that needs references in the grid starts the world, places
// them, and only then calls Centre, so that the first grid load already finds them.
class QRNWorldManagerTest : public WorldTest::WorldFixture {
 protected:
  // The world centred on cell (0, 0).
  QRN* StartCentred() {
    // Starting and centring are separate steps so that a test can change the world in between, for
    // example by placing references or hiding a node type before the cells are built.
    QRN* world = StartWorld();
    Centre(world);
    return world;
  }
  void Centre(QRN* world) {
    // The worldspace goes in before the centre, because the centre call is what loads cells and it
    // needs a worldspace to take them from.
    world->SetWorldSpace(m_worldSpace, true);
    // 100 / 4096 lies between 0 and 1 on both axes, so the centre becomes cell (0, 0). The exact
    // origin would not do: SetExteriorCentre ignores the point (0, 0) and the centre would stay
    // unset.
    const float position[2] = {100.0f, 100.0f};
    world->SetExteriorCentre(position, false);
  }
  // Moves the position and finishes the grid load it started; the world's answer.
  static uint32_t MoveTo(QRN* world, float x, float y) {
    const float position[2] = {x, y};
    // The answer is 1 when the grid was recentred and 0 when the position stayed within the slack
    // around the old centre. It is kept before the load is finished, so callers check the decision
    // to move and then find the cells in their final state.
    const uint32_t moved = world->UpdateCentreFromPosition(position, false);
    world->FinishGridLoad();
    return moved;
  }
  // Each cell of the column begins and ends its attach (kinds 0 and 1) or detach (2 and 3).
  std::vector<EventRecord> Column(int32_t x, uint32_t kind) {
    // The order is part of what is expected: y runs upward, and a cell's begin and end events
    // stand next to each other. The range -2 to 2 fits only a grid of five centred on y = 0, and
    // kind + 1 relies on each end kind following its begin kind in the enumeration.
    std::vector<EventRecord> events;
    for (int32_t y = -2; y <= 2; ++y) {
      events.push_back({x, y, kind});
      events.push_back({x, y, kind + 1});
    }
    return events;
  }
};

}  // namespace

TEST(GridCellArray, DimensionSettingIsMadeOddAndAtLeastThreeAndWrittenBack) {
  struct Case {
    uint32_t setting;
    uint32_t dimension;
  };
  // An even setting goes up to the next odd number (4 to 5, 8 to 9), and anything below three
  // becomes three (0 and 1). Odd values from three upward stay as they are (5, 7). An odd
  // dimension gives the grid a single centre cell.
  const Case cases[] = {{4, 5}, {1, 3}, {7, 7}, {0, 3}, {5, 5}, {8, 9}};
  for (const Case& test : cases) {
    // The setting has to be changed before the array is made, since the array takes its dimension
    // from it. The corrected value then replaces the raw one in the collection, which the second
    // expectation reads back.
    SettingScope grids("uGridsToLoad:General", test.setting);
    GridCellArray grid;
    EXPECT_EQ(grid.GetDimension(), test.dimension) << test.setting;
    EXPECT_EQ(INISettingCollection::GetSingleton()->Find("uGridsToLoad:General")->GetUnsigned(), test.dimension);
  }
}

TEST(GridCellArray, SlotsOutsideTheGridAreNull) {
  GridCellArray grid;
  // The dimension is read from the array and not written as a number, so the checks at the edge
  // hold for whatever the setting gives.
  const uint32_t d = grid.GetDimension();
  EXPECT_EQ(grid.GetCellSlot(d, 0), nullptr);
  // The cast turns -1 into 4294967295, far above the dimension, so a negative index has to be
  // refused just like one that is too large.
  EXPECT_EQ(grid.GetCellSlot(0, uint32_t(-1)), nullptr);
  EXPECT_NE(grid.GetCellSlot(d - 1, d - 1), nullptr);
  // Two kinds of null are told apart here. An index outside the grid gives no slot at all, while
  // an index inside gives a slot whose cell pointer is null until a cell is loaded into it.
  EXPECT_EQ(*grid.GetCellSlot(0, 0), nullptr);
}

TEST_F(QRNWorldManagerTest, TheWorldManagerHandsThePhysicsSettingsToThePhysicsGlue) {
  INISettingCollection* ini = INISettingCollection::GetSingleton();
  Setting* biped = ini->Find("bAddBipedWhenKeyframed:HAVOK");
  Setting* pick = ini->Find("fMaxPickTime:HAVOK");
  Setting* pickZELT = ini->Find("fMaxPickTimeZELT:HAVOK");
  Setting* rate = ini->Find("iEntityBatchRemoveRate:HAVOK");
  // The dynamic-physics switch is a preference.
  Setting* dynamic = INIPrefSettingCollection::GetSingleton()->Find("bAllowDynamicHavok:General");
  ASSERT_TRUE(biped != nullptr && pick != nullptr && pickZELT != nullptr && rate != nullptr && dynamic != nullptr);
  // The defaults.
  EXPECT_FALSE(biped->GetBool());
  EXPECT_FLOAT_EQ(pick->GetFloat(), 0.003f);
  EXPECT_FLOAT_EQ(pickZELT->GetFloat(), 0.03f);
  EXPECT_EQ(rate->GetInt(), 100);
  EXPECT_TRUE(dynamic->GetBool());
  // The new values all differ from the defaults checked above, so finding them in the physics glue
  // later proves they were copied from the settings. They must be set before StartWorld, which is
  // when the hand-over happens.
  biped->SetBool(true);
  pick->SetFloat(0.5f);
  pickZELT->SetFloat(0.25f);
  rate->SetInt(7);
  dynamic->SetBool(false);
  // The debris limits are game settings.
  RegisterGameSettings();  // as start-up does; later calls do nothing
  Setting* extent = GameSettingCollection::GetSingleton()->Find("fDebrisMinExtent");
  Setting* speed = GameSettingCollection::GetSingleton()->Find("fDebrisMaxVelocity");
  ASSERT_TRUE(extent != nullptr && speed != nullptr);
  EXPECT_FLOAT_EQ(extent->GetFloat(), 2.0f);
  EXPECT_FLOAT_EQ(speed->GetFloat(), 25.0f);
  extent->SetFloat(3.5f);
  speed->SetFloat(40.0f);
  // Seven grids raise the exterior buffer's setting for good (to 64 places); later worlds take the default again.
  SettingScope buffer("uExterior Cell Buffer:General", 0);
  SettingScope grids("uGridsToLoad:General", 7);
  StartWorld();
  // The glue is read only after the world has started. Changing a setting object alone is not
  // expected to reach it.
  const PhysicsGlue::Settings& glue = PhysicsGlue::GetSettings();
  EXPECT_FLOAT_EQ(glue.m_debrisMinExtent, 3.5f);
  EXPECT_FLOAT_EQ(glue.m_debrisMaxVelocity, 40.0f);
  // The debris limits can go back to their defaults already here, because their copies in the glue
  // have just been checked. The collections are shared by the whole process, so changed values
  // would otherwise reach later worlds.
  extent->SetFloat(2.0f);
  speed->SetFloat(25.0f);
  EXPECT_TRUE(glue.m_addBipedWhenKeyframed);
  EXPECT_FLOAT_EQ(glue.m_maxPickTime, 0.5f);
  EXPECT_FLOAT_EQ(glue.m_maxPickTimeZELT, 0.25f);
  EXPECT_EQ(glue.m_entityBatchRemoveRate, 7);
  EXPECT_FALSE(glue.m_allowDynamic);
  // 49 is 7 * 7, the number of cells in the grid chosen above. The entity limit has to be no
  // smaller than that.
  EXPECT_GE(PhysicsGlue::GetMaxEntityCount(), 49u);
  StopWorld();
  biped->SetBool(false);
  pick->SetFloat(0.003f);
  pickZELT->SetFloat(0.03f);
  rate->SetInt(100);
  dynamic->SetBool(true);
  // A second start with the defaults restored shows that the settings are handed over anew for
  // each world: the dynamic switch, false in the glue a moment ago, is true again.
  StartWorld();
  EXPECT_TRUE(PhysicsGlue::GetSettings().m_allowDynamic);
}

TEST_F(QRNWorldManagerTest, ClearingTheWorldDropsTheShadowScenesRoomGraph) {
  ShadowSceneNode::CreateMain();
  StartCentred();
  NiPointer<QXPortalGraph> graph = new QXPortalGraph();
  ShadowSceneNode::Get(0)->SetPortalGraph(graph);
  ASSERT_EQ(ShadowSceneNode::Get(0)->GetPortalGraph(), graph);
  // ClearWorld empties the world manager but does not destroy it. The singleton is still there
  // afterwards and is asked for its worldspace, which is now null.
  QRN::ClearWorld();
  EXPECT_EQ(ShadowSceneNode::Get(0)->GetPortalGraph(), nullptr);
  EXPECT_EQ(QRN::GetSingleton()->GetWorldSpace(), nullptr);
  ShadowSceneNode::DestroyMain();
}

TEST_F(QRNWorldManagerTest, DestroyingTheWorldManagerTakesTheShadowScenesLightsAndRoomGraph) {
  ShadowSceneNode::CreateMain();
  StartCentred();
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  NiPointer<NiPointLight> lamp = new NiPointLight();
  ASSERT_NE(scene->AddLight(lamp, false), nullptr);
  // The lighting update runs between adding the light and looking for it, here and again further
  // down, so FindLight is asked about a scene that has taken its changes in.
  scene->UpdateLighting(nullptr);
  ASSERT_NE(scene->FindLight(lamp), nullptr);
  NiPointer<QXPortalGraph> graph = new QXPortalGraph();
  scene->SetPortalGraph(graph);
  // The scene must hold a light and a room graph at the same time when the world stops, otherwise
  // one of the two checks below would pass without proving anything. Hence the graph is set first
  // and the lamp added a second time.
  scene->AddLight(lamp, false);  // the new room graph took the first away
  scene->UpdateLighting(nullptr);
  ASSERT_NE(scene->FindLight(lamp), nullptr);
  // The main shadow scene outlives the world manager and is destroyed separately below, so the
  // pointer to it can still be used. The lamp is held by the local pointer, so a failed search
  // means that the scene let go of it and not that the lamp is gone.
  StopWorld();
  EXPECT_EQ(scene->FindLight(lamp), nullptr);
  EXPECT_EQ(scene->GetLightCount(), 0u);
  EXPECT_EQ(scene->GetPortalGraph(), nullptr);
  ShadowSceneNode::DestroyMain();
}

TEST_F(QRNWorldManagerTest, AnInteriorStopsTheExteriorPhysicsAndTakesTheShadowScenesRoomsAway) {
  // The physics worlds are made before the world starts, so that there is an exterior one to find,
  // and are released last, after the world and the shadow scene that were started on top of them.
  QRNObjectCELL::InitWorldPhysics();
  ShadowSceneNode::CreateMain();
  QRN* world = StartCentred();
  phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld();
  ASSERT_NE(exterior, nullptr);
  NiPointer<QXPortalGraph> outside = new QXPortalGraph();
  ShadowSceneNode::Get(0)->SetPortalGraph(outside);
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  world->SetInteriorCell(room, nullptr);
  EXPECT_FALSE(exterior->IsEnabled());
  // Only the exterior's graph is ruled out. The interior may put its own graph in its place or
  // leave none, and either result is accepted.
  EXPECT_NE(ShadowSceneNode::Get(0)->GetPortalGraph(), outside);
  // Back outside: the exterior steps again and the interior's rooms are gone.
  const float position[2] = {100.0f, 100.0f};
  world->ReloadWorldAround(position);
  EXPECT_TRUE(exterior->IsEnabled());
  EXPECT_EQ(world->GetCurrentInterior(), nullptr);
  QXPortalGraph* shown = ShadowSceneNode::Get(0)->GetPortalGraph();
  // After the return the scene may show no graph or some graph of the exterior. The one thing it
  // may not keep is the graph of the interior just left.
  EXPECT_TRUE(shown == nullptr || shown != room->GetPortalGraph());
  StopWorld();
  ShadowSceneNode::DestroyMain();
  QRNObjectCELL::ReleaseWorldPhysics();
}

TEST_F(QRNWorldManagerTest, BuffersTakeTheirSizesFromTheSettingsWithTheirMinimums) {
  // Both settings are zero, so the sizes found below are the minimums and not values that somebody
  // configured.
  SettingScope exterior("uExterior Cell Buffer:General", 0);
  SettingScope interior("uInterior Cell Buffer:General", 0);
  QRN* world = StartWorld();
  EXPECT_EQ(world->GetGridDimension(), 5u);
  // The exterior minimum agrees with (dimension + 1) squared: a grid of 5 gives 36 places, a grid
  // of 7 gives 64. The 25 active cells thus leave 11 places for detached ones. The raised value is
  // also written back to the setting.
  EXPECT_EQ(world->GetExteriorBufferSize(), 36u);
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("uExterior Cell Buffer:General")->GetUnsigned(), 36u);
  EXPECT_EQ(world->GetInteriorBufferSize(), 1u);
}

TEST_F(QRNWorldManagerTest, FourthInteriorCellUnloadsTheOldestAndABufferedCellOnlyMovesToTheFront) {
  QRN* world = StartWorld();
  QRNObjectCELL* cells[4];
  for (int i = 0; i < 4; ++i) {
    cells[i] = (*m_handler)->NewInteriorCell(("Room" + std::to_string(i)).c_str());
    // The cells are put into the detached state by hand, so a state of unloaded seen later can
    // only come from the buffer pushing a cell out.
    cells[i]->SetLoadState(QRNObjectCELL::kLoadStateDetached);
  }
  for (int i = 0; i < 3; ++i) world->AddInteriorCell(cells[i]);
  // New cells enter at the front, so after the loop the order is 2, 1, 0. Adding cell 0 again
  // gives 0, 2, 1 and must not count as a fourth cell. That leaves cell 1 as the oldest, and the
  // next addition pushes it out, although cell 0 was the first to be loaded.
  world->AddInteriorCell(cells[0]);  // buffered: only moves
  EXPECT_EQ(world->GetInteriorBufferEntry(0), cells[0]);
  EXPECT_EQ(world->GetInteriorBufferEntry(1), cells[2]);
  EXPECT_EQ(world->GetInteriorBufferEntry(2), cells[1]);
  for (QRNObjectCELL* cell : cells) EXPECT_NE(cell->GetLoadState(), QRNObjectCELL::kLoadStateUnloaded);
  world->AddInteriorCell(cells[3]);
  EXPECT_EQ(cells[1]->GetLoadState(), QRNObjectCELL::kLoadStateUnloaded);
  EXPECT_FALSE(world->IsInInteriorBuffer(cells[1]));
  EXPECT_EQ(world->GetInteriorBufferEntry(0), cells[3]);
}

TEST_F(QRNWorldManagerTest, CentringLoadsTheGridInSlotOrderAndActivatesIt) {
  QRN* world = StartCentred();
  std::vector<EventRecord> expected;
  for (int32_t x = -2; x <= 2; ++x) {
    for (const EventRecord& event : Column(x, CellAttachDetachEvent::kAttached)) expected.push_back(event);
  }
  // The whole sequence is compared, not just the set of cells: columns from west to east, and
  // within each column from south to north. With 25 cells and two events each, exactly 50 events
  // are expected and nothing else.
  EXPECT_EQ(m_log.m_events, expected);
  for (int32_t x = -2; x <= 2; ++x) {
    for (int32_t y = -2; y <= 2; ++y) {
      QRNObjectCELL* cell = world->GetExteriorCell(x, y);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetLoadState(), QRNObjectCELL::kLoadStateActive);
      EXPECT_EQ(cell->Get3D()->GetParent(), world->GetObjectRoot());
    }
  }
  EXPECT_EQ(world->GetCurrentCell(), world->GetExteriorCell(0, 0));
  int32_t bounds[4];
  // The second argument pulls each side inward. The grid covers cells -2 to 2, and cell 2 ends at
  // 3 * 4096 = 12288, so the limits are -8192 + 10 = -8182 and 12288 - 10 = 12278.
  world->GetLoadedAreaBounds(bounds, 10.0f);
  EXPECT_EQ(bounds[0], -2 * 4096 + 10);
  EXPECT_EQ(bounds[1], 3 * 4096 - 10);
  EXPECT_EQ(bounds[2], 3 * 4096 - 10);
  EXPECT_EQ(bounds[3], -2 * 4096 + 10);
}

TEST_F(QRNWorldManagerTest, MovingAcrossACellBorderDetachesTheFarColumnAndLoadsTheNewOne) {
  QRN* world = StartCentred();
  // The log still holds the 50 events of the first load. It is cleared so that the comparisons
  // below see only what the moves cause.
  m_log.m_events.clear();
  // Inside the hysteresis square: slackX = 4096 - 4095 = 1.
  EXPECT_EQ(MoveTo(world, 6143.0f, 2048.0f), 0u);
  EXPECT_FLOAT_EQ(world->GetSlackX(), 1.0f);
  EXPECT_TRUE(m_log.m_events.empty());
  // The middle of cell 0 is at 2048, and 6144 lies exactly 4096 from it, so the slack is used up
  // and the grid recentres. 6144 / 4096 = 1.5 makes cell 1 the new centre. One unit earlier, the
  // distance of 4095 still left the grid alone.
  EXPECT_EQ(MoveTo(world, 6144.0f, 2048.0f), 1u);
  EXPECT_EQ(world->GetCentreX(), 1);
  EXPECT_EQ(world->GetCentreY(), 0);
  // The far column is fully detached before the new one begins to attach. The four columns that
  // stay in the grid, -1 to 2, must not raise any event.
  std::vector<EventRecord> expected = Column(-2, CellAttachDetachEvent::kDetaching);
  for (const EventRecord& event : Column(3, CellAttachDetachEvent::kAttached)) expected.push_back(event);
  EXPECT_EQ(m_log.m_events, expected);
  for (int32_t y = -2; y <= 2; ++y) {
    EXPECT_EQ(Cell(-2, y)->GetLoadState(), QRNObjectCELL::kLoadStateDetached);
    // A detached cell keeps its 3D and only loses its parent in the scene, so it can be shown
    // again without being loaded anew.
    EXPECT_EQ(Cell(-2, y)->Get3D()->GetParent(), nullptr);
    EXPECT_EQ(Cell(3, y)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  }
}

TEST_F(QRNWorldManagerTest, DetachedCellsAreUnloadedOnlyWhenPushedOutOfTheExteriorBuffer) {
  QRN* world = StartCentred();
  // Three moves east: 25 active cells and 15 detached ones for 36 places.
  EXPECT_EQ(MoveTo(world, 6144.0f, 2048.0f), 1u);
  // After two moves there are 25 active and 10 detached cells. These 35 still fit into 36 places,
  // so columns -2 and -1 are detached and nothing has been unloaded yet.
  EXPECT_EQ(MoveTo(world, 10240.0f, 2048.0f), 1u);
  for (int32_t x = -2; x <= -1; ++x) {
    for (int32_t y = -2; y <= 2; ++y) EXPECT_EQ(Cell(x, y)->GetLoadState(), QRNObjectCELL::kLoadStateDetached);
  }
  EXPECT_EQ(MoveTo(world, 14336.0f, 2048.0f), 1u);
  uint32_t unloaded = 0;
  for (int32_t x = -2; x <= 5; ++x) {
    for (int32_t y = -2; y <= 2; ++y) {
      if (Cell(x, y)->GetLoadState() == QRNObjectCELL::kLoadStateUnloaded) {
        ++unloaded;
        // The column that left the grid first has to be the one that pays, so an unloaded cell
        // with any other x is an error.
        EXPECT_EQ(x, -2) << y;
      }
    }
  }
  // 25 active and 15 detached cells make 40 for 36 places, so four have to go. One of the five
  // cells of column -2 therefore remains in the buffer.
  EXPECT_EQ(unloaded, 4u);
  for (int32_t x = 1; x <= 5; ++x) {
    for (int32_t y = -2; y <= 2; ++y) EXPECT_EQ(Cell(x, y)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  }
}

TEST_F(QRNWorldManagerTest, ThreeByThreeGridRecentresAtTheSmallerThreshold) {
  SettingScope grids("uGridsToLoad:General", 3);
  QRN* world = StartCentred();
  EXPECT_EQ(world->GetGridDimension(), 3u);
  EXPECT_EQ(MoveTo(world, 5119.0f, 2048.0f), 0u);
  // With a grid of three, the limit is 3072 units from the middle of the centre cell, three
  // quarters of a cell: 5120 - 2048 = 3072 moves the grid, 5119 - 2048 = 3071 does not. The larger
  // grid waits for 4096.
  EXPECT_EQ(MoveTo(world, 5120.0f, 2048.0f), 1u);
  EXPECT_EQ(world->GetCentreX(), 1);
}

TEST_F(QRNWorldManagerTest, JumpFartherThanTheGridDetachesEveryCell) {
  QRN* world = StartCentred();
  m_log.m_events.clear();
  // The target lies in cell 10, whose grid covers columns 8 to 12. None of them belongs to the old
  // grid of -2 to 2, so no cell can be carried over.
  EXPECT_EQ(MoveTo(world, 10 * 4096.0f + 2048.0f, 2048.0f), 1u);
  uint32_t detached = 0;
  uint32_t attached = 0;
  for (const EventRecord& event : m_log.m_events) {
    // Only the begin kinds are counted. Each cell also records an end event, and counting those
    // too would give 50 instead of 25.
    if (event.m_kind == CellAttachDetachEvent::kDetaching) ++detached;
    if (event.m_kind == CellAttachDetachEvent::kAttached) ++attached;
  }
  EXPECT_EQ(detached, 25u);
  EXPECT_EQ(attached, 25u);
  EXPECT_EQ(world->GetExteriorCell(10, 0)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
}

TEST_F(QRNWorldManagerTest, ExteriorCentreAtTheOriginPointIsIgnored) {
  QRN* world = StartWorld();
  const float origin[2] = {0.0f, 0.0f};
  world->SetExteriorCentre(origin, false);
  EXPECT_EQ(world->GetCentreX(), QRN::kUnset);
  EXPECT_TRUE(m_log.m_events.empty());
}

TEST_F(QRNWorldManagerTest, CurrentCellIsTheInteriorWhileOneIsShown) {
  QRN* world = StartCentred();
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  world->SetInteriorCell(room, nullptr);
  EXPECT_EQ(world->GetCurrentCell(), room);
  EXPECT_EQ(room->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  EXPECT_TRUE(world->IsInInteriorBuffer(room));
  // The exterior grid is suspended under it.
  EXPECT_EQ(world->GetSavedExteriorX(), 0);
  EXPECT_EQ(Cell(0, 0)->GetLoadState(), QRNObjectCELL::kLoadStateDetached);
}

// Showing an interior with references sets up its encounter zone (and so its location) on the way.
TEST_F(QRNWorldManagerTest, ShowingAnInteriorWithReferencesSetsUpItsEncounterZone) {
  QRN* world = StartCentred();
  struct Case {
    bool withReference;
    bool zoneReady;
  };
  for (const Case& test : {Case{true, true}, Case{false, false}}) {
    QRNObjectCELL* room = (*m_handler)->NewInteriorCell(test.withReference ? "Lived" : "Empty");
    room->SetInitialized(true);
    auto* zone = new VLTEncounterZone();
    (*m_handler)->AddForm(zone);
    // Both cases begin with a zone that is not set up. Any change therefore has to come from
    // showing the interior, and that happens only when the room holds a reference.
    zone->SetInitialized(false);  // as read from a file
    room->GetExtraDataList().SetEncounterZone(zone);
    if (test.withReference) {
      auto* base = new QRNObjectSTAT();
      (*m_handler)->AddForm(base);
      QXPointerHandle<QRNObjectREFR> placed;
      (*m_handler)->CreateReference(placed, base, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
    }
    world->SetInteriorCell(room, nullptr);
    EXPECT_EQ(zone->IsInitialized(), test.zoneReady) << test.withReference;
  }
}

// A worldspace with flag 0x40 hangs its free multibound nodes under its root once the grid is active.
TEST_F(QRNWorldManagerTest, AGridLoadAttachesTheFreeMultiBoundsOfAWorldspaceThatAsksForThem) {
  QRN* world = StartCentred();
  ASSERT_NE(m_worldSpace->GetMultiBoundRoot(), nullptr);
  // The case without the flag comes first, so a node that is attached in any event would be
  // noticed before the flag is set.
  for (const bool asks : {false, true}) {
    m_worldSpace->SetWorldSpaceFlags(asks ? QRNWorldSpace::kFlagMultiBoundNodes : 0);
    NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode();
    m_worldSpace->GetMultiBoundNodeMap()[node] = 7;
    // The world is already centred, so this runs the load again over cells that are there. The
    // multibound nodes are handled on this pass too and do not depend on a new cell coming in.
    world->LoadAndAttachGrid();
    EXPECT_EQ(node->GetParent() == m_worldSpace->GetMultiBoundRoot(), asks);
    // The node is taken out of the map and off its parent before the next round, so that the
    // second case starts with one fresh node and the worldspace keeps nothing from the first.
    m_worldSpace->GetMultiBoundNodeMap().erase(node);
    if (node->GetParent() != nullptr) node->GetParent()->DetachChild(node);
  }
  m_worldSpace->SetWorldSpaceFlags(0);
}

TEST_F(QRNWorldManagerTest, LeavingTwoInteriorsRestoresTheExteriorSavedByTheFirst) {
  QRN* world = StartCentred();
  QRNObjectCELL* first = (*m_handler)->NewInteriorCell("First");
  QRNObjectCELL* second = (*m_handler)->NewInteriorCell("Second");
  world->SetInteriorCell(first, nullptr);
  // When the second interior is entered, no exterior grid is active any more. Saving the centre
  // again at this point would overwrite the good value with an unset one, so the value stored by
  // the first interior has to survive.
  world->SetInteriorCell(second, nullptr);
  EXPECT_EQ(first->GetLoadState(), QRNObjectCELL::kLoadStateDetached);
  m_log.m_events.clear();
  const float position[2] = {2048.0f, 2048.0f};
  world->ReloadWorldAround(position);
  EXPECT_EQ(world->GetCurrentInterior(), nullptr);
  EXPECT_EQ(world->GetCentreX(), 0);
  // Once the exterior is back, the saved centre is used up and returns to unset, so the next
  // interior can store a new one.
  EXPECT_EQ(world->GetSavedExteriorX(), QRN::kUnset);
  EXPECT_EQ(Cell(0, 0)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  EXPECT_EQ(Cell(2, 2)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
}

TEST_F(QRNWorldManagerTest, LandQueriesOverUnloadedCellsAnswerFalse) {
  QRN* world = StartCentred();
  float height = 0.0f;
  // 40960 / 4096 is cell 10 on both axes, well outside the loaded cells -2 to 2.
  const float far[2] = {40960.0f, 40960.0f};
  EXPECT_FALSE(world->GetLandHeight(far, height));
  // The output is written even though the answer is false: the height is preset to -2048. A caller
  // that ignores the result gets this value and not its own earlier one.
  EXPECT_FLOAT_EQ(height, -2048.0f);
  // The starting values are neither zero nor one, so the normals pointing straight up, found
  // below, must have been written by the query.
  QRNPoint3 smooth{0.5f, 0.5f, 0.5f}, face{0.5f, 0.5f, 0.5f};
  EXPECT_FALSE(world->GetLandNormals(far, smooth, face));
  for (const QRNPoint3& normal : {smooth, face}) {
    EXPECT_EQ(normal.x, 0.0f);
    EXPECT_EQ(normal.y, 0.0f);
    EXPECT_EQ(normal.z, 1.0f);
  }
  // The surface query presets only its first record.
  QRNPoint3 surface{0.5f, 0.5f, 0.5f}, untouched{0.5f, 0.5f, 0.5f};
  EXPECT_FALSE(world->GetLandSurfaceAt(far, surface, untouched));
  EXPECT_EQ(surface.z, 1.0f);
  EXPECT_EQ(untouched.z, 0.5f);
  // -4096.5 lies in cell -2 for the landscape queries (exact floor).
  const float border[2] = {-4096.5f, 100.0f};
  QRNObjectLAND* land = world->GetExteriorCell(-2, 0)->GetLand();
  ASSERT_NE(land, nullptr);
  // A loaded cell's land answers with the normals of its vertex nearest the point.
  QRNPoint3 own, ownFace;
  ASSERT_TRUE(land->GetNormalsAt(QRNPoint3{border[0], border[1], 0.0f}, own, ownFace));
  EXPECT_TRUE(world->GetLandNormals(border, smooth, face));
  EXPECT_EQ(smooth.z, own.z);
  EXPECT_EQ(face.z, ownFace.z);
  // For a loaded cell the same query fills both records, including the second one, which it left
  // alone when it failed.
  EXPECT_TRUE(world->GetLandSurfaceAt(border, surface, untouched));
  EXPECT_EQ(surface.z, own.z);
  EXPECT_EQ(untouched.z, ownFace.z);
  EXPECT_EQ(world->GetLandTextureAt(border), QRNLandTexture::GetDefault());
  QRNLandTexture rock;
  // Cell -2 starts at -8192, so the point lies 4095.5 units into it from the west and 100 from the
  // south. That is the south-east quarter, and only the texture of this quad can be the answer.
  land->SetBaseTexture(1, &rock);  // the south-east quad of cell -2
  EXPECT_EQ(world->GetLandTextureAt(border), &rock);
  // The land keeps a pointer to a texture that lives on this function's stack. The default has to
  // be put back before the function ends, or the pointer would outlive the texture.
  land->SetBaseTexture(1, QRNLandTexture::GetDefault());
}

TEST_F(QRNWorldManagerTest, TheLandBorderSwitchOutlinesEveryActiveCellsLandAndRemovesTheOutlines) {
  QRN* world = StartCentred();
  EXPECT_FALSE(world->AreLandBordersShown());
  // Showing comes before hiding, because the second round can only prove removal if the outlines
  // were really there.
  for (bool shown : {true, false}) {
    world->SetLandBordersShown(shown);
    EXPECT_EQ(world->AreLandBordersShown(), shown);
    for (int32_t x = -2; x <= 2; ++x) {
      for (int32_t y = -2; y <= 2; ++y) {
        QRNObjectLAND* land = world->GetExteriorCell(x, y)->GetLand();
        ASSERT_NE(land, nullptr);
        EXPECT_EQ(land->GetBoundLines() != nullptr, shown) << x << ", " << y;
        if (shown) {
          EXPECT_EQ(land->GetBoundLines()->GetParent(), world->GetExteriorCell(x, y)->Get3D());
        }
      }
    }
  }
  // The land display flag is a separate setting.
  EXPECT_EQ(world->GetLandDisplayFlag(), 0);
}

TEST_F(QRNWorldManagerTest, AttachingADeletedReferenceDoesNothing) {
  QRN* world = StartWorld();
  QRNObjectREFR* reference = Place(Cell(0, 0), MakeStatic("Box", "Box.nif"));
  Centre(world);
  // Centring starts the model loads but the 3D need not be ready when it returns, so the loads are
  // waited for before anything asks for it.
  WaitForModels();
  ASSERT_NE(reference->Get3D(), nullptr);
  // The reference has its 3D at this point. Finding none after the next two steps shows that the
  // old model was dropped and that attaching did not build a new one.
  reference->SetDeleted(true);
  world->AttachReference(reference, Cell(0, 0), nullptr, 0, nullptr);
  EXPECT_EQ(reference->Get3D(), nullptr);
  EXPECT_FALSE(QRN::IsReferenceLoadable(reference));
}

TEST_F(QRNWorldManagerTest, AttachingALightReferenceGivesItsLightToTheScene) {
  QRN* world = StartWorld();
  auto* lamp = new QRNObjectLIGH();
  lamp->SetEditorID("Lamp");
  (*m_handler)->AddForm(lamp);
  QRNObjectREFR* reference = Place(Cell(0, 0), lamp);
  NiNodePtr model = new NiNode();
  // The model is passed in directly, so the reference can be attached without a model file and
  // without centring the world on its cell.
  world->AttachReference(reference, Cell(0, 0), nullptr, 0, model);
  const ExtraLightRecord* record = reference->GetExtraDataList().GetLight();
  ASSERT_NE(record, nullptr);
  auto* light = dynamic_cast<NiLight*>(static_cast<NiAVObject*>(record->m_light));
  ASSERT_NE(light, nullptr);
  // The light's name is made from the editor ID of its base object and a fixed ending. It hangs
  // under the reference's own 3D and so moves and disappears with it.
  EXPECT_STREQ(light->GetName().c_str(), "Lamp PtLight");
  EXPECT_EQ(light->GetParent(), reference->Get3D());
  // A light is no non-light object holding lights.
  EXPECT_EQ(m_capture->CountText("for non-light object"), 0);
}

TEST_F(QRNWorldManagerTest, HidingPortalsLeavesTheSharedPortalGeometryVisible) {
  QRN* world = StartCentred();
  NiNode* portals = Cell(0, 0)->GetCellChildNode(QRNObjectCELL::kPortalNode);
  NiNodePtr shared = new NiNode();
  shared->SetName("Shared Portal Geometry");
  NiNodePtr portal = new NiNode();
  portal->SetName("Portal");
  portals->AttachChild(shared);
  portals->AttachChild(portal);
  // The parent node starts out culled on purpose. Hiding portals has to make the parent visible
  // again and cull its children one by one, since a culled parent would also hide the shared
  // geometry, which is recognised by its name.
  portals->SetAppCulled(true);
  world->SetCellNodeTypeVisible(QRN::kNodeTypePortal, false, false);
  EXPECT_FALSE(shared->GetAppCulled());
  EXPECT_TRUE(portal->GetAppCulled());
  EXPECT_FALSE(portals->GetAppCulled());
  // The mask has one bit for each node type, set while that type is hidden. After showing the type
  // again the whole mask must be back at zero.
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask(), 1u << 6);
  world->SetCellNodeTypeVisible(QRN::kNodeTypePortal, true, true);
  EXPECT_FALSE(portal->GetAppCulled());
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask(), 0u);
}

TEST_F(QRNWorldManagerTest, HidingTheWaterRootChangesOnlyTheMask) {
  QRN* world = StartWorld();
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Wet");
  room->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  world->SetInteriorCell(room, nullptr);
  world->SetCellNodeTypeVisible(QRN::kNodeTypeWater, false, false);
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask(), 1u << 14);
  // The loop stops before the collision node, whose visibility does not depend on the node type
  // mask and is checked separately below.
  for (uint32_t i = 0; i < QRNObjectCELL::kCollisionNode; ++i) {
    EXPECT_FALSE(room->GetCellChildNode(i)->GetAppCulled()) << i;
  }
  // The collision node follows the collision display alone.
  EXPECT_EQ(room->GetCellChildNode(QRNObjectCELL::kCollisionNode)->GetAppCulled(), !QRN::IsCollisionGeometryShown());
}

TEST_F(QRNWorldManagerTest, HiddenNodeTypesApplyToCellsBuiltLater) {
  QRN* world = StartWorld();
  // The type is hidden before any cell exists, so the only trace is the bit in the mask. Cells
  // built later must read the mask, which the static node shows. The actor node proves that other
  // types are left alone.
  world->SetCellNodeTypeVisible(3, false, false);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  EXPECT_TRUE(Cell(1, 1)->GetCellChildNode(QRNObjectCELL::kStaticNode)->GetAppCulled());
  EXPECT_FALSE(Cell(1, 1)->GetCellChildNode(QRNObjectCELL::kActorNode)->GetAppCulled());
}

TEST_F(QRNWorldManagerTest, MarkerSwitchesHideTheMarkerNodesOfLoadedCells) {
  QRN* world = StartCentred();
  world->SetMarkersHidden(true);
  world->SetLightMarkersHidden(true);
  for (int32_t x = -2; x <= 2; ++x) {
    EXPECT_TRUE(QRN::GetCellMarkerNode(Cell(x, 0))->GetAppCulled());
    EXPECT_TRUE(Cell(x, 0)->GetLightMarkerNode()->GetAppCulled());
    // The sound markers have a switch of their own. They stay visible, which shows that the two
    // switches used here do not reach them.
    EXPECT_FALSE(Cell(x, 0)->GetSoundMarkerNode()->GetAppCulled());
  }
  const uint32_t refreshes = Cell(0, 0)->GetLightingRefreshCount();
  world->SetMarkersHidden(false);
  world->SetLightMarkersHidden(false);
  EXPECT_FALSE(QRN::GetCellMarkerNode(Cell(0, 0))->GetAppCulled());
  // Showing both kinds of marker again refreshes the cell's lighting exactly once over the two
  // calls, not once for each of them.
  EXPECT_EQ(Cell(0, 0)->GetLightingRefreshCount(), refreshes + 1);
}

// An activator drawn as a primitive (a trigger) is a marker to the switch; a plain one is not.
TEST_F(QRNWorldManagerTest, TheMarkerSwitchHidesActivatorsDrawnAsPrimitives) {
  QRN* world = StartWorld();
  auto* activator = new QRNBoundObject(kFormTypeACTI);
  activator->SetEditorID("Lever");
  activator->SetModelPath("Box.nif");
  (*m_handler)->AddForm(activator);
  // Trigger and lever share one base object and one model. The primitive is stored on the trigger
  // reference alone, so the difference seen below has to come from the reference and not from its
  // type.
  QRNObjectREFR* trigger = Place(Cell(0, 0), activator);
  trigger->GetExtraDataList().AddPrimitive(
      std::make_unique<VLTPrimitiveBox>(NiPoint3{100.0f, 100.0f, 100.0f}, VLTPrimitive::Colour{}));
  QRNObjectREFR* lever = Place(Cell(0, 0), activator);
  Centre(world);
  WaitForModels();
  ASSERT_NE(trigger->Get3D(), nullptr);
  ASSERT_NE(lever->Get3D(), nullptr);
  world->SetMarkersHidden(true);
  EXPECT_TRUE(trigger->Get3D()->GetAppCulled());
  EXPECT_FALSE(lever->Get3D()->GetAppCulled());
  // Hiding only sets the culled flag on the existing 3D, so switching the markers back on shows
  // the same object again without another model load.
  world->SetMarkersHidden(false);
  EXPECT_FALSE(trigger->Get3D()->GetAppCulled());
}

TEST_F(QRNWorldManagerTest, NonCollectibleSwitchHidesOnlyReferencesThatFailTheTest) {
  QRN* world = StartWorld();
  QRNObjectREFR* statue = Place(Cell(0, 0), MakeStatic("Statue", "Box.nif"));
  auto* misc = new QRNBoundObject(kFormTypeMISC);
  misc->SetEditorID("Cup");
  misc->SetModelPath("Box.nif");
  (*m_handler)->AddForm(misc);
  QRNObjectREFR* cup = Place(Cell(0, 0), misc);
  Centre(world);
  WaitForModels();
  ASSERT_NE(statue->Get3D(), nullptr);
  ASSERT_NE(cup->Get3D(), nullptr);
  // Although both references use the same model, only the MISC one is hidden, and its
  // collectibility reads 2 afterwards. The static stays visible. The decision thus follows the
  // base object's type and not its model.
  world->SetNonCollectibleReferencesHidden(true);
  EXPECT_FALSE(statue->Get3D()->GetAppCulled());
  EXPECT_TRUE(cup->Get3D()->GetAppCulled());
  EXPECT_EQ(cup->GetCollectibility(), 2u);
}

TEST_F(QRNWorldManagerTest, FrameUpdateReachesActiveCellsAndFreezingKeepsTheLastFrameTime) {
  QRN* world = StartCentred();
  const float before = QRN::GetFrameSeconds();
  QRN::SetFrameTimeMilliseconds(250);
  // The world starts out frozen. The cells still receive the update, so the counter goes up to 1,
  // but the 250 milliseconds are not taken over as the new frame time.
  world->UpdateFrame(0.0f);  // frozen: the frame time stays as it was
  EXPECT_EQ(Cell(0, 0)->GetFrameUpdateCount(), 1u);
  EXPECT_FLOAT_EQ(Cell(0, 0)->GetLastFrameSeconds(), before);
  world->ToggleWorldFrozen();
  EXPECT_FALSE(QRN::IsWorldFrozen());
  // Now that the world is running, the pending 250 milliseconds become 0.25 seconds. Cell (2, 2)
  // is asked to show that the update reaches the corner of the grid as well as its centre.
  world->UpdateFrame(0.0f);
  EXPECT_FLOAT_EQ(Cell(2, 2)->GetLastFrameSeconds(), 0.25f);
  world->ToggleWorldFrozen();
  // Frozen again, the world ignores the 500 milliseconds: the last time stays at 0.25 while the
  // third update is still counted.
  QRN::SetFrameTimeMilliseconds(500);
  world->UpdateFrame(0.0f);
  EXPECT_FLOAT_EQ(Cell(0, 0)->GetLastFrameSeconds(), 0.25f);
  EXPECT_EQ(Cell(0, 0)->GetFrameUpdateCount(), 3u);
  // An interior takes the frame instead of the grid.
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  world->SetInteriorCell(room, nullptr);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(room->GetFrameUpdateCount(), 1u);
  EXPECT_EQ(Cell(0, 0)->GetFrameUpdateCount(), 3u);
}

TEST(QRNWorldManager, ReferenceLoadCategoriesFollowTheBaseObjectType) {
  struct Case {
    uint8_t type;
    uint32_t category;
  };
  const Case cases[] = {{kFormTypeSTAT, 1}, {kFormTypeWEAP, 2}, {kFormTypeARMO, 2}, {kFormTypeMISC, 2},
                        {kFormTypeSLGM, 2}, {kFormTypeNPC_, 3}, {kFormTypeLIGH, 1}, {kFormTypeTREE, 1}};
  for (const Case& test : cases) {
    QRNBoundObject base(test.type);
    // Types without a rule of their own fall into category 1, as statics, lights and trees do
    // here. WEAP, ARMO, MISC and SLGM share category 2, and NPC_ has category 3 to itself.
    EXPECT_EQ(QRN::GetReferenceLoadCategory(&base), test.category) << int(test.type);
  }
}

TEST_F(QRNWorldManagerTest, SkyModeFollowsTheInteriorFlagsAndTheWorldspace) {
  QRN* world = StartWorld();
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  struct Case {
    uint16_t flags;
    uint32_t mode;
  };
  const Case cases[] = {{0x0, 1}, {0x80, 2}, {0x180, 3}};
  for (const Case& test : cases) {
    // Both bits are cleared before each case, since setting flags only adds to what is there and
    // an earlier case would show through. 0x180 is 0x80 and 0x100 together.
    room->SetCellFlag(0x180, false);
    room->SetCellFlag(test.flags, true);
    EXPECT_EQ(world->GetSkyModeForCell(room), test.mode) << test.flags;
  }
  world->SetWorldSpace(m_worldSpace, true);
  // Without a cell the worldspace decides: mode 3 with no sky reference, mode 2 with one.
  EXPECT_EQ(world->GetSkyModeForCell(nullptr), 3u);
  m_worldSpace->SetHasSkyReference(true);
  EXPECT_EQ(world->GetSkyModeForCell(nullptr), 2u);
  // The sky reference is still set here, so mode 1 shows that the flag takes precedence over it.
  m_worldSpace->SetWorldSpaceFlags(QRNWorldSpace::kFlagSkyModeOne);
  EXPECT_EQ(world->GetSkyModeForCell(nullptr), 1u);
}

// Switching the sky for a cell hands the mode to the world manager's sky.
TEST_F(QRNWorldManagerTest, SettingTheSkyModeForACellSetsTheSkysMode) {
  Sky sky;
  // The world is created directly and not through StartWorld, because it has to be given this
  // local sky. Its mode can then be compared with the one the world manager reports.
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, &sky, 0);
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  room->SetCellFlag(0x80, true);
  world->SetSkyModeForCell(room);
  EXPECT_EQ(world->GetSkyMode(), 2u);
  EXPECT_EQ(sky.GetMode(), 2u);
  // The bit 0x80 is still set, so together they make 0x180, the case for mode 3.
  room->SetCellFlag(0x100, true);
  world->SetSkyModeForCell(room);
  EXPECT_EQ(sky.GetMode(), 3u);
  QRN::Destroy();  // before the sky goes
}

TEST_F(QRNWorldManagerTest, ClearingTheWorldUnloadsEveryCellAndForgetsTheWorldspace) {
  QRN* world = StartCentred();
  QRN::ClearWorld();
  EXPECT_EQ(world->GetWorldSpace(), nullptr);
  EXPECT_EQ(Cell(0, 0)->GetLoadState(), QRNObjectCELL::kLoadStateUnloaded);
  EXPECT_EQ(Cell(0, 0)->Get3D(), nullptr);
  // The cells are not merely detached: the buffer is empty too, so nothing is left in it that
  // could bring an old cell back.
  EXPECT_EQ(world->GetExteriorBufferEntry(0), nullptr);
}

TEST_F(QRNWorldManagerTest, ClearingTheWorldSwitchesOffEveryWaterVolume) {
  StartCentred();
  // Neither volume is handed to the world. Clearing must find them through their base class, and
  // two are used to show that it goes on after the first one.
  struct Volume : VLTWaterCollisionManager::VLTWaterUpdateI {
    float GetWaterHeight() const override { return 0.0f; }
    bool IsActive() const override { return !IsDisabled(); }
  } first, second;
  ASSERT_FALSE(first.IsDisabled());
  ASSERT_FALSE(second.IsDisabled());
  QRN::ClearWorld();
  EXPECT_TRUE(first.IsDisabled());
  EXPECT_TRUE(second.IsDisabled());
}

// Counts its own deletion.
class DeletionProbe : public NiRefObject {
 public:
  // The flag belongs to the caller and has to outlive the object, since the destructor writes
  // through this pointer.
  explicit DeletionProbe(bool* deleted) : m_deleted(deleted) {}
  ~DeletionProbe() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

TEST_F(QRNWorldManagerTest, ClearingTheWorldFlushesQueuedSceneObjectReleases) {
  StartCentred();
  bool deleted = false;
  {
    // The local pointer lives only inside this block. After it ends, the release queue holds the
    // last reference, so the object must still exist until the queue is emptied.
    NiPointer<NiRefObject> object = new DeletionProbe(&deleted);
    NiMainLibrary::QueueObjectRelease(object);
  }
  EXPECT_FALSE(deleted);
  QRN::ClearWorld();
  EXPECT_TRUE(deleted);
  // The counter is checked as well as the probe, because an object of some other origin left in
  // the queue would not show in the flag.
  EXPECT_EQ(NiMainLibrary::GetQueuedReleaseCount(), 0u);
}

TEST_F(QRNWorldManagerTest, ClearingTheWorldFreesTheBehaviourFilesNobodyHolds) {
  StartCentred();
  // The database lives for this test only, also when an assertion ends it early.
  struct DatabaseScope {
    DatabaseScope() { QXhkbHkxDB::Initialize(); }
    ~DatabaseScope() { QXhkbHkxDB::Shutdown(); }
  } database;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription("class Named 1\n  name string\nend\nobject a Named\nend\nroot \"a\" @a\n",
                                               bytes, &error))
      << error;
  // The description is turned into a real file under the meshes folder, while the database is
  // asked for plain a.hkx further down. The database adds the folder itself.
  m_folder.Write("meshes/a.hkx", bytes);
  uint8_t loaded = 0;
  QXhkbHkxDB::CArgs args;
  args.m_loadedFlag = &loaded;
  // A file still held stays loaded; one let go is read again after the clear.
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "let go");
    QXEntryHandle handle;
    ASSERT_EQ(QXhkbHkxDB::DemandEntry("a.hkx", handle, true, &args), 0u);
    // In the other case the handle stays in scope through the clear and keeps the entry in use. It
    // is given up at the end of each round, so the second round is not affected by the first.
    if (!held) handle.Release();
    QRN::ClearWorld();
    // The first request may have raised the flag, so it is reset. After the second request, 1
    // means the file was read from disk again and 0 means the entry was still in memory.
    loaded = 0;
    QXEntryHandle again;
    ASSERT_EQ(QXhkbHkxDB::DemandEntry("a.hkx", again, true, &args), 0u);
    EXPECT_EQ(loaded, held ? 0 : 1);
  }
}

TEST_F(QRNWorldManagerTest, DistanceLevelIsOneNearTheCentreThreeFartherAndFiveForNone) {
  QRN* world = StartCentred();
  EXPECT_EQ(world->GetCellDistanceLevel(nullptr, nullptr), 5u);
  // A cell at most one step from the centre on either axis is level 1, diagonals included. Cell
  // (2, 0) is two steps away and gets level 3.
  EXPECT_EQ(world->GetCellDistanceLevel(Cell(1, -1), nullptr), 1u);
  EXPECT_EQ(world->GetCellDistanceLevel(Cell(2, 0), nullptr), 3u);
  // 2 * 4096 + 10 lies in cell 2, so measured from this point the same cell is at distance zero. A
  // given position takes the place of the grid centre for this call only.
  const float position[2] = {2 * 4096.0f + 10.0f, 10.0f};
  EXPECT_EQ(world->GetCellDistanceLevel(Cell(2, 0), position), 1u);
  // The cached answer does not survive a move of the centre.
  EXPECT_EQ(world->GetCellDistanceLevel(Cell(2, 0), nullptr), 3u);
  EXPECT_EQ(MoveTo(world, 6144.0f, 2048.0f), 1u);
  // The centre is now cell 1, so cell 2 is one step away. An answer kept from before the move
  // would still say 3.
  EXPECT_EQ(world->GetCellDistanceLevel(Cell(2, 0), nullptr), 1u);
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  EXPECT_EQ(world->GetCellDistanceLevel(room, nullptr), 1u);
}

TEST_F(QRNWorldManagerTest, LoadedAreaQueriesFollowTheGridAndTheInterior) {
  QRN* world = StartCentred();
  // The area includes its lower edge, -8192, and ends before 12288. The y value 8192 + 4095 =
  // 12287 is the last whole unit inside, and x = 12288 in the next point is the first one outside.
  const float inside[2] = {-2 * 4096.0f, 2 * 4096.0f + 4095.0f};
  const float outside[2] = {3 * 4096.0f, 0.0f};
  EXPECT_TRUE(world->IsPositionInLoadedArea(inside));
  EXPECT_FALSE(world->IsPositionInLoadedArea(outside));
  // 100 / 4096 gives column 0 and 5000 / 4096 = 1.22 gives row 1. The two different results would
  // show an exchange of the axes.
  EXPECT_EQ(world->GetLoadedCellAtPosition(100.0f, 5000.0f), Cell(0, 1));
  EXPECT_EQ(world->GetLoadedCellAtPosition(3 * 4096.0f, 0.0f), nullptr);
  QRNObjectCELL* room = (*m_handler)->NewInteriorCell("Room");
  world->SetInteriorCell(room, nullptr);
  // With an interior shown, the grid limits no longer apply: the point refused above now counts as
  // loaded, and the cell found there is the room.
  EXPECT_TRUE(world->IsPositionInLoadedArea(outside));
  EXPECT_EQ(world->GetLoadedCellAtPosition(3 * 4096.0f, 0.0f), room);
}

TEST_F(QRNWorldManagerTest, CellsAreNotUnloadedWhileTheReferenceLockIsHeld) {
  QRN* world = StartCentred();
  QRNObjectCELL::CellRefLockEnter();
  // While the lock is held the cells can be detached but not unloaded, and they must stay in the
  // buffer so that a later call can find them. After the lock is left, the same call finishes the
  // work.
  world->UnloadCells(false, false);
  QRNObjectCELL::CellRefLockLeave();
  EXPECT_EQ(Cell(0, 0)->GetLoadState(), QRNObjectCELL::kLoadStateDetached);
  EXPECT_TRUE(world->IsInExteriorBuffer(Cell(0, 0)));
  EXPECT_EQ(world->UnloadCells(false, false), 0u);
  EXPECT_EQ(Cell(0, 0)->GetLoadState(), QRNObjectCELL::kLoadStateUnloaded);
  EXPECT_FALSE(world->IsInExteriorBuffer(Cell(0, 0)));
}

TEST(QRNWorldManager, IniSettingsAreFoundByTheirFullNameIgnoringCase) {
  Setting* setting = nullptr;
  EXPECT_TRUE(FindIniSetting(INISettingCollection::GetSingleton(), "ugridstoload:general", setting));
  EXPECT_STREQ(setting->GetName(), "uGridsToLoad:General");
  // The section after the colon is part of the name, so the bare name does not match. The pointer
  // still holds the setting found before, and a failed search has to overwrite it with null.
  EXPECT_FALSE(FindIniSetting(INISettingCollection::GetSingleton(), "uGridsToLoad", setting));
  EXPECT_EQ(setting, nullptr);
}

TEST_F(QRNWorldManagerTest, KeepingAnUnsetCentreLoadsNothing) {
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  // A null position means keeping the present centre. There is none yet, so nothing is loaded, and
  // the worldspace does not even create cell objects.
  world->SetExteriorCentre(nullptr, false);
  EXPECT_EQ(world->GetCentreX(), QRN::kUnset);
  EXPECT_TRUE(m_log.m_events.empty());
  EXPECT_EQ(m_worldSpace->GetCellCount(), 0u);
}

TEST_F(QRNWorldManagerTest, TheCollisionDisplayFlipsOnTheExteriorWorldAndFreezingDisablesIt) {
  QRN* world = StartCentred();
  phxWorld* physics = world->GetCurrentPhysicsWorld();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(world->GetCurrentPhysicsWorld(), physics);  // made once
  // The starting state of the display is remembered and not assumed, since each refresh only flips
  // it. Two refreshes have to lead back to this value.
  const bool shown = physics->IsDebugDisplayOn();
  world->RefreshCollisionGeometry();
  EXPECT_EQ(physics->IsDebugDisplayOn(), !shown);
  world->RefreshCollisionGeometry();
  EXPECT_EQ(physics->IsDebugDisplayOn(), shown);
  world->SetWorldFrozen(false);
  EXPECT_TRUE(physics->IsEnabled());
  world->SetWorldFrozen(true);
  EXPECT_FALSE(physics->IsEnabled());
}

TEST_F(QRNWorldManagerTest, ThePhysicsSnapshotTakesTheNameWithHkxAndRefusesANameItWouldCut) {
  QRN* world = StartCentred();
  // The snapshot names are relative, so the files end up in this temporary folder, where they can
  // be counted without finding anything else.
  TemporaryWorkingFolder folder;
  struct Case {
    std::string name;
    bool saved;
  };
  // 255 characters and ".hkx" fill the 260-character path buffer; one more would be cut.
  std::filesystem::create_directory(folder.GetPath() / "sub");
  // The longest name that fits is "sub/" with 251 letters: 4 + 251 + 4 for the extension = 259,
  // and the terminating zero makes 260. The subfolder is needed because common file systems limit
  // a single file name to 255 characters, which 251 + 4 just reaches.
  const Case cases[] = {
      {"Snapshot", true}, {"sub/" + std::string(251, 'a'), true}, {"sub/" + std::string(252, 'b'), false}, {"", false}};
  for (const Case& test : cases) EXPECT_EQ(world->SavePhysicsFile(test.name.c_str()), test.saved) << test.name.size();
  EXPECT_FALSE(world->SavePhysicsFile(nullptr));
  // Only the saved names are files: nothing under a cut name.
  EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / "Snapshot.hkx"));
  const auto files = [](const std::filesystem::path& path) {
    return std::distance(std::filesystem::directory_iterator(path), std::filesystem::directory_iterator());
  };
  // Counting the files catches a refused name that still left something behind, which asking for
  // the expected names alone would miss.
  EXPECT_EQ(files(folder.GetPath()), 2);  // Snapshot.hkx and sub
  EXPECT_EQ(files(folder.GetPath() / "sub"), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / "sub" / (std::string(251, 'a') + ".hkx")));
}

// The world manager's static data comes and goes as one: FaceGen's animation
// pools and names, and the distant terrain's databases where the resource
// system has a root; the world manager's own making of those finds them there.
TEST(QRNWorldManager, TheStaticDataMakesFaceGensPoolsAndTheDistantTerrainDatabasesAndTakesThemAway) {
  // These conditions make the later results meaningful: if the resource system or a database were
  // already there, the test could not tell who had made it.
  ASSERT_FALSE(QXResource::IsInitialized());
  ASSERT_EQ(VLTZtrDB::GetSingletonOrNull(), nullptr);
  // Before the static data the head-part extra data have no names yet.
  EXPECT_FALSE(QXFaceGenModelExtraData::GetModelName().Exists());
  EXPECT_FALSE(QXFaceGenModelExtraData::GetBaseMorphName().Exists());
  // The three block kinds' keys: the bare extension, no file, no directory.
  const struct {
    const QXResource::ID& kind;
    const char* extension;
  } kinds[] = {{VLTZtoDB::GetFileKind(), "zto"}, {VLTZttDB::GetFileKind(), "ztt"}, {VLTZtrDB::GetFileKind(), "ztr"}};
  for (const auto& k : kinds) {
    EXPECT_EQ(k.kind, QXResource::ID(0, QXResource::PackExtension(k.extension), 0)) << k.extension;
    EXPECT_EQ(QXResource::FindEntryDB(k.kind.m_ext), nullptr) << k.extension;
  }
  // The resource system has to come first, because the static data makes the terrain databases
  // only when it has a root to register them with.
  QXResource::Initialize();
  QRN::InitStaticData();
  EXPECT_TRUE(QXFaceGenAnimationData::GetExtraDataName().Exists());
  EXPECT_STREQ(QXFaceGenModelExtraData::GetModelName().c_str(), "FMD");
  EXPECT_STREQ(QXFaceGenModelExtraData::GetBaseMorphName().c_str(), "FOD");
  VLTZtrDB* chunks = VLTZtrDB::GetSingletonOrNull();
  EXPECT_NE(chunks, nullptr);
  EXPECT_NE(VLTZtoDB::GetSingletonOrNull(), nullptr);
  EXPECT_NE(VLTZttDB::GetSingletonOrNull(), nullptr);
  for (const auto& k : kinds) EXPECT_NE(QXResource::FindEntryDB(k.kind.m_ext), nullptr) << k.extension;
  // The static data goes before the resource system is shut down, so the databases can still take
  // themselves out of it, which the lookups by extension confirm.
  QRN::ReleaseStaticData();
  EXPECT_FALSE(QXFaceGenAnimationData::GetExtraDataName().Exists());
  EXPECT_FALSE(QXFaceGenModelExtraData::GetModelName().Exists());
  EXPECT_EQ(VLTZtrDB::GetSingletonOrNull(), nullptr);
  EXPECT_EQ(VLTZtoDB::GetSingletonOrNull(), nullptr);
  EXPECT_EQ(VLTZttDB::GetSingletonOrNull(), nullptr);
  for (const auto& k : kinds) EXPECT_EQ(QXResource::FindEntryDB(k.kind.m_ext), nullptr) << k.extension;
  // A second destroy finds nothing to do.
  QRN::ReleaseStaticData();
  QXResource::Shutdown();
}

// A saved snapshot loads back into the world body by body; a file that is
// missing, not a snapshot or holds a value that is no number loads nothing.
TEST_F(QRNWorldManagerTest, APhysicsSnapshotLoadsItsBoxesBackAndABadFileLoadsNothing) {
  QRN* world = StartCentred();
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  phxWorld* physics = world->GetCurrentPhysicsWorld();
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 1.0f, 2.0f, 0.0f}, 0.05f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  info.m_mass = 3.0f;
  // The coordinates are whole numbers that a float holds exactly, so the loaded body can be found
  // further down by comparing them directly.
  info.m_position = {4.0f, 5.0f, 6.0f, 0.0f};
  NiPointer<phxCollisionObject> box = new phxCollisionObject(new phxRigidBody(info));
  physics->AddObject(box);
  ASSERT_TRUE(world->SavePhysicsFile("Boxes"));
  // The original is taken out before loading. Otherwise the search by position could find it, and
  // the test would pass without a body from the file.
  physics->RemoveObject(box);
  const uint32_t before = physics->GetObjectCount();

  ASSERT_TRUE(world->LoadPhysicsFile("Boxes"));
  ASSERT_EQ(physics->GetObjectCount(), before + 1);
  const hkpWorld* kit = physics->GetWorld();
  const hkpRigidBody* loaded = nullptr;
  for (const hkpEntity* entity : kit->getEntities()) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    // The body is recognised by its position, since the world may hold other entities and the
    // order in which they are listed is not relied on.
    if (body != nullptr && body->getPosition().x == 4.0f && body->getPosition().y == 5.0f) loaded = body;
  }
  ASSERT_NE(loaded, nullptr);
  EXPECT_FLOAT_EQ(loaded->getPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(loaded->getPosition().z, 6.0f);
  EXPECT_FLOAT_EQ(loaded->getMass(), 3.0f);
  const auto* loadedBox = dynamic_cast<const hkpBoxShape*>(loaded->getShape());
  ASSERT_NE(loadedBox, nullptr);
  EXPECT_FLOAT_EQ(loadedBox->getHalfExtents().z, 2.0f);

  // The saved file with its mass made no number, a file cut short, none at all.
  std::vector<char> bytes;
  {
    std::ifstream in(folder.GetPath() / "Boxes.hkx", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GE(bytes.size(), 32u);
  std::vector<char> noNumber = bytes;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(noNumber.data() + 24 + 8, &nan, sizeof(nan));  // the first body's mass
  std::ofstream(folder.GetPath() / "NoNumber.hkx", std::ios::binary).write(noNumber.data(), std::streamsize(noNumber.size()));
  // Dropping the last four bytes leaves the beginning of the file intact, so the loader has to
  // notice the missing end itself and cannot reject the file by its start.
  std::ofstream(folder.GetPath() / "Cut.hkx", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() - 4));
  const uint32_t loadedCount = physics->GetObjectCount();
  EXPECT_FALSE(world->LoadPhysicsFile("NoNumber"));
  EXPECT_FALSE(world->LoadPhysicsFile("Cut"));
  EXPECT_FALSE(world->LoadPhysicsFile("Missing"));
  EXPECT_FALSE(world->LoadPhysicsFile(""));
  EXPECT_FALSE(world->LoadPhysicsFile(nullptr));
  // Unchanged after all five failures, the count shows that a bad file adds nothing, not even
  // those bodies that could have been read before the error.
  EXPECT_EQ(physics->GetObjectCount(), loadedCount);
  // The three reports differ, so each failure has to be recognised for what it is: a bad value
  // names the body by its index from zero, and the other two name the file with its extension.
  EXPECT_EQ(capture.Count("body 0 holds a bad value"), 1);
  EXPECT_EQ(capture.Count("Cut.hkx\" was not loaded"), 1);
  EXPECT_EQ(capture.Count("Could not open the physics file \"Missing.hkx\"."), 1);
}
