// The cells' physics worlds: the exterior world of start-up and its holder,
// an interior's own world centred between its references, and a cell's land
// collision in the exterior world from attach to detach.

#include <gtest/gtest.h>

#include "QXHavok/phxCollisionFilter.h"

#include <bit>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/VLTAcousticSpaceListener.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"

namespace {

// The exterior world for one test.
struct WorldPhysicsScope {
  // Construction starts the exterior world and destruction releases it, so locals declared after
  // this scope are destroyed while the world still exists.
  WorldPhysicsScope() { QRNObjectCELL::InitWorldPhysics(); }
  ~WorldPhysicsScope() { QRNObjectCELL::ReleaseWorldPhysics(); }
};

// The base form and position are set before the cell takes the reference, since both decide where
// an interior's world is centred. The cell receives a raw pointer, and the interior test gives the
// references back through ReleaseReferences when a case ends.
QRNObjectREFR* Place(QRNObjectCELL& cell, QRNForm* base, const QRNPoint3& position) {
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(base);
  reference->SetPosition(position);
  cell.AddReference(reference);
  return reference;
}

using PhysicsTest::BottomAfter;
using PhysicsTest::DropBox;
using PhysicsTest::FlatQuad;

}  // namespace

// The order of the steps matters: a query before start-up, the life of the world inside the inner
// scope, then a query and a second release after it. One capture spans all of them, so its counts
// run from the start of the test.
TEST(CellPhysics, StartUpMakesOneExteriorWorldWithItsListenersAndShutdownDropsIt) {
  ReportCapture capture;
  QRNObjectCELL exterior;
  exterior.SetGridCoordinates(0, 0);
  // An exterior cell has no world of its own and answers with the shared one. Before start-up that
  // answer is null, with one report.
  EXPECT_EQ(exterior.GetPhysicsWorld(), nullptr);
  EXPECT_EQ(capture.Count("QXTSingletonExplicit isn't initialized yet!"), 1);
  {
    DataFolderScope data;
    // The registered radius, raised above the cap; put back when the scope ends.
    Setting& radius = *GameSettingCollection::GetSingleton()->Find("fSeenDataUpdateRadius");
    EXPECT_FLOAT_EQ(radius.GetFloat(), 1024.0f);
    // Locals are destroyed in reverse order: the physics scope releases the world first, then this
    // puts the radius back, and the data folder goes last.
    struct RadiusRestore {
      Setting& setting;
      float saved;
      ~RadiusRestore() { setting.SetFloat(saved); }
    } restore{radius, radius.GetFloat()};
    radius.SetFloat(5000.0f);
    // A nonzero mask is planted first, so the zero read after start-up shows that starting the
    // world physics clears it. The radius works the same way: 5000 goes in and 2048 comes out.
    QRN::SetHiddenNodeTypeMask(0x8);
    WorldPhysicsScope physics;
    EXPECT_EQ(QRN::GetHiddenNodeTypeMask(), 0u);
    EXPECT_FLOAT_EQ(radius.GetFloat(), 2048.0f);
    phxWorldM* world = QRNObjectCELL::GetExteriorPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(exterior.GetPhysicsWorld(), world);
    // Game units are divided by 69.99125 to get the kit's lengths: the broad phase of 147456 units
    // is about 2106.8, the total size of 262144 about 3745.4 and the border of 63488 about 907.1.
    EXPECT_FLOAT_EQ(world->GetWorld()->getBroadPhaseWorldSize(), 147456.0f / 69.99125f);
    EXPECT_FLOAT_EQ(world->GetWorldTotalSize().x, 262144.0f / 69.99125f);
    EXPECT_FLOAT_EQ(world->GetBorderSize().z, 63488.0f / 69.99125f);
    // Trigger volumes' layer is a trigger layer of the filter.
    ASSERT_NE(phxCollisionFilter::Get(), nullptr);
    EXPECT_TRUE(phxCollisionFilter::Get()->IsTriggerLayer(QRNObjectREFR::kTriggerLayer));
    // The acoustic space, trap and wind listeners are its frame listeners;
    // the trap and wind listeners also hear the kit world's entities.
    EXPECT_EQ(world->GetFrameListenerCount(), 3u);
    // The same three listeners are registered with the kit world, which calls them after a
    // simulation step.
    EXPECT_EQ(world->GetWorld()->getNumWorldPostSimulationListeners(), 3u);
    EXPECT_EQ(world->GetWorld()->getNumEntityListeners(), 2u);
    ASSERT_NE(world->GetAcousticListener(), nullptr);
    ASSERT_NE(world->GetEntityListener(), nullptr);
    EXPECT_TRUE(world->IsSimulationActive());
    EXPECT_EQ(world->GetCenter(), NiPoint3(0.0f, 0.0f, 0.0f));
    QRNObjectCELL::InitWorldPhysics();  // a second start keeps the first world
    EXPECT_EQ(capture.Count("QXTSingletonExplicit is already initialized"), 1);
    EXPECT_EQ(QRNObjectCELL::GetExteriorPhysicsWorld(), world);
    // The broad phase stays until the grid's centre has gone a border's width (63488 units).
    QRNObjectCELL::ShiftPhysicsWorld(NiPoint3(8192.0f, 4096.0f, 0.0f));
    EXPECT_EQ(world->GetCenter(), NiPoint3(0.0f, 0.0f, 0.0f));
    // The first shift, 8192 along x, is less than the border's 63488, so the centre stayed at the
    // origin. This one, 65536, is past it, and the centre moves to the point given, in y as well
    // as x.
    QRNObjectCELL::ShiftPhysicsWorld(NiPoint3(65536.0f, 4096.0f, 0.0f));
    EXPECT_NEAR(world->GetCenter().x, 65536.0f, 0.05f);
    EXPECT_NEAR(world->GetCenter().y, 4096.0f, 0.05f);
  }
  EXPECT_EQ(QRNObjectCELL::GetExteriorPhysicsWorld(), nullptr);
  // The scope's destructor has already released the world, so this second release finds nothing
  // and must only report.
  QRNObjectCELL::ReleaseWorldPhysics();
  EXPECT_EQ(capture.Count("QXTSingletonExplicit wasn't ever initialized"), 1);
}

// Each case fills an interior cell with references, builds its world with Create3D, and takes the
// cell through attach, detach and clearing. The centre is the midpoint of the smallest and largest
// positions, not an average of the references.
TEST(CellPhysics, AnInteriorWorldIsCentredBetweenItsReferencesIgnoringLightsAndActors) {
  ReportCapture capture;
  QRNPlaceholderForm object(kFormTypeSTAT);
  QRNPlaceholderForm light(kFormTypeLIGH);
  QRNPlaceholderForm npc(kFormTypeNPC_);
  QRNPlaceholderForm levelled(kFormTypeLVLN);
  struct Case {
    std::vector<std::pair<QRNForm*, QRNPoint3>> references;
    NiPoint3 centre;
    bool tooLarge;
  };
  // In the third case the two objects span x 100 to 300, y -200 to 600 and z 10 to 50, giving
  // (200, 200, 30); the light, the actor and the levelled actor are far out and would shift it if
  // counted. With nothing to count, the centre is the origin.
  const std::vector<Case> cases = {
      {{}, NiPoint3(0.0f, 0.0f, 0.0f), false},
      {{{&light, {5000.0f, 0.0f, 0.0f}}, {&npc, {-9000.0f, 0.0f, 0.0f}}}, NiPoint3(0.0f, 0.0f, 0.0f), false},
      {{{&object, {100.0f, -200.0f, 10.0f}},
        {&object, {300.0f, 600.0f, 50.0f}},
        {&light, {99999.0f, 99999.0f, 99999.0f}},
        {&npc, {-99999.0f, 0.0f, 0.0f}},
        {&levelled, {0.0f, -99999.0f, 0.0f}}},
       NiPoint3(200.0f, 200.0f, 30.0f),
       false},
      {{{&object, {-120000.0f, 0.0f, 0.0f}}, {&object, {120000.0f, 10.0f, 0.0f}}}, NiPoint3(0.0f, 5.0f, 0.0f), true},
  };
  for (const Case& test : cases) {
    QRNObjectCELL cell;
    cell.SetInterior(true);
    cell.SetEditorID("Vault");
    for (const auto& [base, at] : test.references) Place(cell, base, at);
    // The capture collects warnings across all the cases, so the count is taken before Create3D
    // and the case is judged by the difference.
    const int warned = capture.Count("Interior is too large for the havok world!", int(WarningCategory::Havok));
    cell.Create3D();
    phxWorld* world = cell.GetPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // The interior gets a plain phxWorld, while the exterior world is a phxWorldM; the cast tells
    // the two apart.
    EXPECT_EQ(dynamic_cast<phxWorldM*>(world), nullptr);
    // The interior size does not grow with the contents. The last case spans 240000 units, about
    // 3429 of the kit's against 3250, so it warns but still gets a world of this size with its
    // centre at (0, 5, 0).
    EXPECT_FLOAT_EQ(world->GetWorld()->getBroadPhaseWorldSize(), 3250.0f);
    EXPECT_EQ(world->GetCenter(), test.centre);
    EXPECT_EQ(world->GetFrameListenerCount(), 2u);  // acoustic space and traps; no wind inside
    EXPECT_EQ(world->GetWorld()->getNumEntityListeners(), 1u);
    EXPECT_EQ(capture.Count("Interior is too large for the havok world!", int(WarningCategory::Havok)) - warned,
              test.tooLarge ? 1 : 0);
    ASSERT_NE(cell.GetCollisionTree(), nullptr);
    // Detaching with collision stops the world and its acoustic listener.
    cell.AttachCell(nullptr);
    cell.FinishAttach(true);
    EXPECT_TRUE(world->IsSimulationActive());
    cell.DetachCell(true);
    EXPECT_FALSE(world->IsSimulationActive());
    EXPECT_FALSE(world->GetAcousticListener()->IsActive());
    // Detaching only stopped the world; this call makes the cell give up both the world and the
    // collision tree. The local pointer to the world must not be used after it.
    cell.ClearLoadedState();
    EXPECT_EQ(cell.GetPhysicsWorld(), nullptr);
    EXPECT_EQ(cell.GetCollisionTree(), nullptr);
    ReleaseReferences(cell);
  }
  // The extents are the differences between the outermost positions: 120000 - (-120000) = 240000
  // in x, 10 in y and 0 in z. The full text is expected once over the four cases.
  const std::string text = "Interior is too large for the havok world! World must be expanded or cell must be made "
                           "smaller. Cell: 'Vault' (00000000)\nCell Extents:\t x:240000.000000 y:10.000000 z:0.000000";
  EXPECT_EQ(capture.Count(text), 1);
}

TEST(CellPhysics, ABoxRestsOnAnAttachedExteriorCellsLandAndFallsOnceTheCellIsDetached) {
  WorldPhysicsScope physics;
  phxWorldM* world = QRNObjectCELL::GetExteriorPhysicsWorld();
  // The cell at grid (1, 0) starts at x = 1 * 4096, so the world's origin is moved there before
  // the land and the box are placed.
  world->ShiftOrigin(NiPoint3(4096.0f, 0.0f, 0.0f));
  QRNObjectCELL cell;
  cell.SetGridCoordinates(1, 0);
  cell.AttachCell(nullptr);
  CellMopp* tree = cell.GetCollisionTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetWorld(), world);
  // The land arrives later and builds into the tree where it stands.
  NiPointer<NiTriShape> quads[4] = {FlatQuad(40.0f), FlatQuad(40.0f), FlatQuad(40.0f), FlatQuad(40.0f)};
  // The smart pointers in quads keep the four meshes alive, while this array only lends raw
  // pointers to the creation data. There is one mesh for each quarter of the cell.
  NiGeometry* meshes[4] = {quads[0], quads[1], quads[2], quads[3]};
  CellMopp::CreateData land;
  land.m_geometries = meshes;
  land.m_geometryCount = 4;
  land.m_baseHeight = -500.0f;
  ASSERT_TRUE(tree->Create(land));
  cell.FinishAttach(true);
  // x = 7096 and y = 1000 lie inside the cell, which covers 4096 to 8192 in x and 0 to 4096 in y.
  // The land's top is the base height plus the quads' height, -500 + 40 = -460, where the box
  // should come to rest.
  NiPointer<phxRigidBody> box = DropBox(world, NiPoint3(4096.0f + 3000.0f, 1000.0f, 0.0f));
  EXPECT_NEAR(BottomAfter(world, box, 3.0f), -460.0f, 4.0f);
  cell.DetachCell(true);
  // Detaching takes the tree out of the world without destroying it, so the tree can still be
  // asked here. With the land gone, one second of falling is about 343 units, which takes the box
  // from -460 well below -600.
  EXPECT_EQ(tree->GetWorld(), nullptr);
  EXPECT_LT(BottomAfter(world, box, 1.0f), -600.0f);
  world->GetWorld()->removeEntity(box->GetBody());
  cell.ClearLoadedState();
}

TEST(CellPhysics, FinishingAnAttachAddsTheReferencesCollisionAndRestartsTheFadeOfDistantOnes) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  auto* reference = new QRNObjectREFR();
  NiPointer<QXFadeNode> model = new QXFadeNode();
  // The model starts fully faded in, so the cleared flag and the zero fade checked below can only
  // come from finishing the attach.
  model->SetFlags(model->GetFlags() | QXFadeNode::kFadedInMask);
  model->SetCurrentFade(1.0f);
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(new phxRigidBody(info));
  model->SetCollisionObject(collision);
  // This flag makes the reference one of the distant ones whose fade is restarted when the attach
  // finishes.
  reference->SetHasDistantLOD(true);
  cell.AddReference(reference);
  // A cell that is not loaded holds no 3D: the model arrives once it is.
  reference->Set3D(model, false);
  cell.AttachCell(nullptr);
  cell.FinishAttach(true);
  phxWorld* world = cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->ContainsObject(collision));
  EXPECT_EQ(model->GetFlags() & QXFadeNode::kFadedInMask, 0u);
  EXPECT_FLOAT_EQ(model->GetCurrentFade(), 0.0f);
  cell.DetachCell(true);
  cell.ClearLoadedState();
  ReleaseReferences(cell);
}

// For each simulation type, an exterior and an interior world are made and their construction
// values read back. The type is set before either world exists, because it is taken up when a
// world is made.
TEST(CellPhysics, ACellsWorldIsMadeFromTheEngineConstructionInfo) {
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
  struct Type {
    int32_t iniValue;
    hkpWorldCinfo::SimulationType type;
  };
  const Type types[] = {{0, hkpWorldCinfo::SIMULATION_TYPE_DISCRETE},
                        {1, hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS},
                        {4, hkpWorldCinfo::SIMULATION_TYPE_MULTITHREADED}};
  for (const Type& type : types) {
    SCOPED_TRACE(type.iniValue);
    phxWorld::SetSimulationType(type.iniValue);
    WorldPhysicsScope physics;
    QRNObjectCELL cell;
    cell.SetInterior(true);
    cell.Create3D();
    phxWorld* worlds[] = {QRNObjectCELL::GetExteriorPhysicsWorld(), cell.GetPhysicsWorld()};
    for (phxWorld* world : worlds) {
      ASSERT_NE(world, nullptr);
      const hkpWorldCinfo info = world->GetWorld()->getCinfo();
      struct Field {
        const char* name;
        // Both sides are held as double so that one table can compare floats, flags and enums
        // exactly. The expected floats keep their f suffix: 0.1f widened to double equals the
        // stored float widened, while a plain 0.1 would not.
        double actual;
        double expected;
      };
      const Field fields[] = {
          {"gravity x", info.m_gravity.x, 0.0},
          {"gravity y", info.m_gravity.y, 0.0},
          {"gravity z", info.m_gravity.z, -9.81f},
          {"gravity w", info.m_gravity.w, 0.0},
          {"collisionTolerance", info.m_collisionTolerance, 0.1f},
          {"contactRestingVelocity bits", double(std::bit_cast<uint32_t>(info.m_contactRestingVelocity)), double(0x7F7FFFEEu)},
          {"broadPhaseBorderBehaviour", double(info.m_broadPhaseBorderBehaviour), 3},
          {"mtPostponeAndSortBroadPhaseBorderCallbacks", double(info.m_mtPostponeAndSortBroadPhaseBorderCallbacks), 0},
          {"shouldActivateOnRigidBodyTransformChange", double(info.m_shouldActivateOnRigidBodyTransformChange), 0},
          {"expectedMinPsiDeltaTime", info.m_expectedMinPsiDeltaTime, phxWorld::kFrameSeconds},
          {"maxConstraintViolation", info.m_maxConstraintViolation, 0.05f},
          {"simulationType", double(info.m_simulationType), double(type.type)},
      };
      for (const Field& field : fields) EXPECT_EQ(field.actual, field.expected) << field.name;
    }
    // The creator's broad-phase sizes stand on top.
    EXPECT_FLOAT_EQ(worlds[0]->GetWorld()->getBroadPhaseWorldSize(), 147456.0f / 69.99125f);
    EXPECT_FLOAT_EQ(worlds[1]->GetWorld()->getBroadPhaseWorldSize(), 3250.0f);
    cell.ClearLoadedState();
  }
  // The simulation type is shared by worlds made later, so it is set to 1 again for the tests that
  // follow.
  phxWorld::SetSimulationType(1);
}

TEST(CellPhysics, ABoxFallsAtTheCellWorldsGravity) {
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
  phxWorld::ResetFrameTime();  // no time carried over from frames before
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.Create3D();
  phxWorld* world = cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  NiPointer<phxRigidBody> box = DropBox(world, NiPoint3(0.0f, 0.0f, 0.0f));
  // A sleeping body put somewhere else stays asleep there.
  NiPointer<phxRigidBody> sleeper = DropBox(world, NiPoint3(2000.0f, 0.0f, 0.0f));
  // The sleeper is put to sleep before it is moved. Its new x of 20 is in the kit's lengths,
  // unlike the 2000 game units given to DropBox, and its z is 0 so that the slightest fall would
  // show.
  sleeper->GetBody()->requestDeactivation();
  sleeper->GetBody()->setPosition({20.0f, 0.0f, 0.0f, 0.0f});
  const float start = box->GetBody()->getPosition().z;
  const double before = world->GetWorld()->getCurrentTime();
  constexpr int kFrames = 60;
  for (int frame = 0; frame < kFrames; ++frame) {
    // The frame time is set anew before each update, so 60 updates of one step each add up to the
    // one second checked below.
    phxWorld::SetFrameTime(phxWorld::kFrameSeconds, false);
    world->Update(0);
  }
  const double seconds = world->GetWorld()->getCurrentTime() - before;
  EXPECT_NEAR(seconds, 1.0, 1e-4);
  // 0.5 g t^2 as the stepper integrates it: the speed grows by g dt before
  // each step's move, so n steps fall g dt^2 n (n + 1) / 2 (9.8 would fall 5 mm less).
  const double dt = phxWorld::kFrameSeconds;
  // With steps of 1/60 second this is 9.81 / 3600 * 1830 = 4.987 metres, where the smooth formula
  // gives 4.905. The check against the smooth formula therefore allows a tolerance of g dt t,
  // about 0.16.
  const double expected = 9.81 * dt * dt * kFrames * (kFrames + 1) / 2.0;
  EXPECT_NEAR(start - box->GetBody()->getPosition().z, expected, 1e-3);
  EXPECT_NEAR(start - box->GetBody()->getPosition().z, 0.5 * 9.81 * seconds * seconds, 9.81 * dt * seconds);
  EXPECT_FALSE(sleeper->GetBody()->isActive());
  EXPECT_FLOAT_EQ(sleeper->GetBody()->getPosition().x, 20.0f);
  EXPECT_FLOAT_EQ(sleeper->GetBody()->getPosition().z, 0.0f);
  // Both bodies are taken out of the world before the cell gives it up.
  world->GetWorld()->removeEntity(sleeper->GetBody());
  world->GetWorld()->removeEntity(box->GetBody());
  cell.ClearLoadedState();
}
