// A reference in its cell's physics world: when its collision joins the
// world and with which motion, the data update that writes a simulated
// body's place back into the reference (tolerances, falling through the
// world), and the add filter's settings.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxPlaceableWater.h"
#include "QXHavok/phxSPCollisionObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "tools/SampleData/SampleBox.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXXFlags.h"

namespace {

// Exercises a reference's physics life by giving it a model with a rigid body, handing it to a
// loaded cell and reading back the body, the reference and the log. Control takes two routes: some
// tests step the cell's physics world and let the installed callback report moves, others place
// the node by hand and call OnHavokDataUpdate themselves. This set of handles is shared state that
// InSimulatedSet answers from. Motion is chosen when the collision is added, so a handle has to be
// in the set before the cell takes the reference for the body to start dynamic. The fixture's
// hooks are process-wide, so every test leaves through TearDown, which empties the set and clears
// them.
std::set<uint32_t> g_simulated;

// Handed over by address in SetUp with no context argument, which is why the set it reads lives at
// namespace scope rather than in the fixture.
bool InSimulatedSet(uint32_t handle) { return g_simulated.count(handle) != 0; }

// The query receives handle values, not pointers, so the set has to be filled with the same value
// that GetHandle writes for this reference.
uint32_t HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

// A one-metre box body (physics units) of the motion type.
phxRigidBody* BoxBody(hkpMotionType motion, float halfSize = 0.5f) {
  // The size is given as half extents from the centre, so the default 0.5 makes edges of 1.0.
  NiPointer<phxBoxShape> shape = new phxBoxShape({halfSize, halfSize, halfSize, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = motion;
  // The mass is the same for every motion type, so a keyframed body that is later turned dynamic
  // already has a usable one. The new body is returned without an owner; callers here pass it
  // straight to a phxCollisionObject, which holds it.
  info.m_mass = 10.0f;
  return new phxRigidBody(info);
}

// Gives each test a started world, one loaded cell and that cell's physics world. PlaceCrate is
// the usual way in; tests that need another layer, a model file or a body below the root repeat
// its steps by hand, in the same order.
class ReferenceCollisionTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    m_world = StartWorld();
    // The hooks go in before the cell exists, so no reference can join its physics world without
    // the add filter and the simulated query being in place.
    QRNObjectREFR::InstallPhysicsCallbacks();
    QRNObjectREFR::SetSimulatedReferenceQuery(&InSimulatedSet);
    m_loaded = std::make_unique<LoadedCell>();
    m_physics = m_loaded->cell.GetPhysicsWorld();
    ASSERT_NE(m_physics, nullptr);
  }
  void TearDown() override {
    g_simulated.clear();
    // The cell and its references go first, while the base forms they point to and the hooks are
    // still there. m_physics was borrowed from the cell and must not be used after this.
    m_loaded.reset();
    QRNObjectREFR::SetSimulatedReferenceQuery(nullptr);
    phxWorld::SetDataUpdateCallback(nullptr);
    phxWorld::SetAddFilter(nullptr);
    // Many tests leave the simulation running; freezing it here keeps that from carrying over. It
    // runs after the cell is gone, so the world must not still hold a pointer to that cell.
    m_world->SetWorldFrozen(true);
    WorldFixture::TearDown();
  }

  // A reference of base at the point whose 3D root carries a box body. The
  // cell adds its collision as it takes the reference: flags (temporary) and
  // the simulated set apply from before that.
  QRNObjectREFR* PlaceCrate(QRNForm* base, const QRNPoint3& at, hkpMotionType motion = hkpMotionType::MOTION_DYNAMIC,
                            uint32_t flags = 0, bool simulated = false) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetFlags(reference->GetFlags() | flags);
    if (simulated) g_simulated.insert(HandleOf(reference));
    NiPointer<QXFadeNode> model = new QXFadeNode();
    model->SetCollisionObject(new phxCollisionObject(BoxBody(motion)));
    // The model is attached before AddReference because the cell looks for a body to add at that
    // moment; a model set afterwards would need its own AddCollision.
    reference->Set3D(model, false);
    reference->SetPosition(at);
    m_loaded->cell.AddReference(reference);
    // Works out the world transforms from the new position with no time passing, so that checks
    // made straight after placing see the node where the reference is.
    reference->Get3D()->Update(0.0f);
    return reference;
  }
  // An unchecked cast: the reference must have 3D whose root carries a phxCollisionObject.
  // MotionOf and InWorld rest on the same condition, so a reference whose body sits on a child
  // node cannot use them.
  static phxCollisionObject* CollisionOf(QRNObjectREFR* reference) {
    return static_cast<phxCollisionObject*>(reference->Get3D()->GetCollisionObject());
  }
  static hkpMotionType MotionOf(QRNObjectREFR* reference) {
    return CollisionOf(reference)->GetRigidBody()->GetMotionType();
  }
  bool InWorld(QRNObjectREFR* reference) const { return m_physics->ContainsObject(CollisionOf(reference)); }
  // A fixed floor whose top lies at the height (world units), centred on the origin.
  NiPointer<phxRigidBody> AddFloor(float top) {
    // The slab is 2 metres thick, so its centre has to lie one metre under the wanted top. With
    // about 70 units to the metre, a top of 0 puts the centre near -70 and the underside near
    // -140.
    NiPointer<phxBoxShape> shape = new phxBoxShape({20.0f, 20.0f, 1.0f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_position = m_physics->ToWorldPosition(NiPoint3(0.0f, 0.0f, top - PhysicsGlue::ToWorld(1.0f)));
    NiPointer<phxRigidBody> floor = new phxRigidBody(info);
    // The floor belongs to no reference and enters the Havok world directly, so removing
    // references does not take it out. The caller keeps the returned pointer and removes the
    // entity before the test ends.
    m_physics->GetWorld()->addEntity(floor->GetBody());
    return floor;
  }
  void Simulate(float seconds) {
    PhysicsTest::RunFrames(m_physics, seconds);
  }

  QRN* m_world = nullptr;
  std::unique_ptr<LoadedCell> m_loaded;
  phxWorld* m_physics = nullptr;
  // Bases outlive the cell's references.
  QRNPlaceholderForm m_clutter{kFormTypeMISC};
  QRNPlaceholderForm m_furniture{kFormTypeFURN};
  // Two lights that start alike; the filter test gives only this one the can-be-carried flag, so
  // any difference in treatment comes from the flag.
  QRNObjectLIGH m_torch;
  QRNObjectLIGH m_sconce;
};

}  // namespace

// AddReference already tries to add the collision, so each explicit AddCollision here is a second
// attempt. The temporary reference is refused in an attached cell, which shows that its flag alone
// is enough to keep it out.
TEST_F(ReferenceCollisionTest, AddCollisionDoesNothingForATemporaryReferenceOrACellNotAttached) {
  QRNObjectREFR* temporary =
      PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f}, hkpMotionType::MOTION_DYNAMIC, QRNForm::kFlagTemporary);
  temporary->AddCollision();
  EXPECT_FALSE(InWorld(temporary));
  ASSERT_NE(temporary->GetLoadedData(), nullptr);
  EXPECT_FALSE(temporary->GetLoadedData()->HasState(LoadedReferenceData::kCollisionAdded));
  // Detached before the crate is placed, otherwise AddReference would add the body at once and
  // there would be no refusal to see.
  m_loaded->cell.SetLoadState(QRNObjectCELL::kLoadStateDetached);
  QRNObjectREFR* placed = PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f});
  placed->AddCollision();
  EXPECT_FALSE(InWorld(placed));
  m_loaded->cell.SetLoadState(QRNObjectCELL::kLoadStateAttached);
  // Becoming attached does not by itself have to bring in references the cell already holds; the
  // same crate joins on this call without being placed again.
  placed->AddCollision();
  EXPECT_TRUE(InWorld(placed));
  // Taken by an attached cell, a reference joins its physics world at once.
  QRNObjectREFR* added = PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f});
  EXPECT_TRUE(InWorld(added));
  EXPECT_TRUE(added->GetLoadedData()->HasState(LoadedReferenceData::kCollisionAdded));
  EXPECT_TRUE(placed->GetLoadedData()->HasState(LoadedReferenceData::kCollisionAdded));
  // The body stands where the reference does.
  EXPECT_NEAR(m_physics->FromWorldPosition(CollisionOf(placed)->GetRigidBody()->GetBody()->getPosition()).z, 100.0f,
              0.01f);
  // Removed, the body leaves the world and the state bit clears.
  EXPECT_TRUE(placed->RemoveCollision());
  EXPECT_FALSE(InWorld(placed));
  // The return value tells whether something was taken out, so repeating the removal is harmless
  // and answers false.
  EXPECT_FALSE(placed->RemoveCollision());
}

// A water activator placed in an attached cell gets its water phantom over
// its water's bound; the phantom goes when the 3D does.
TEST_F(ReferenceCollisionTest, APlacedWaterActivatorsPhantomJoinsItsCellAndLeavesWithIts3D) {
  // Overriding this one answer makes the activator count as water, with no water form to set up.
  class WaterActivator : public QRNObjectACTI {
   public:
    bool HasWaterType() const override { return true; }
  } pool;
  // Counted beforehand because the checks are on the difference; the world need not be empty of
  // other phantoms.
  const uint32_t phantomsBefore = m_physics->GetPhantomCount();
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&pool);
  NiPointer<QXFadeNode> model = new QXFadeNode();
  model->AttachChild(new NiTriShape(SampleData::BuildBoxData(50.0f)));
  reference->Set3D(model, false);
  reference->SetPosition({300.0f, 0.0f, 10.0f});
  m_loaded->cell.AddReference(reference);
  ASSERT_EQ(m_loaded->cell.GetPlaceableWaterCount(), 1u);
  EXPECT_EQ(m_physics->GetPhantomCount(), phantomsBefore + 1);
  NiAVObject* node = model->GetObjectByName(QRNObjectREFR::kWaterfallCollisionNodeName);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetParent(), model);
  auto* collision = NiDynamicCast<phxSPCollisionObject>(node->GetCollisionObject());
  ASSERT_NE(collision, nullptr);
  // Holding a reference of its own keeps the phantom alive past Set3D(nullptr), so its disabled
  // state can still be read after the cell has let go of it.
  NiPointer<phxPlaceableWater> phantom = NiDynamicCast<phxPlaceableWater>(collision->GetSimplePhantom());
  ASSERT_NE(phantom, nullptr);
  // Without the movable keyword the water is on layer 5, placed at the reference.
  EXPECT_EQ(phantom->GetCollisionFilterInfo(), 5u);
  EXPECT_NEAR(m_physics->FromWorldPosition(phantom->GetPhantom()->getTransform().m_translation).x, 300.0f, 0.01f);
  // A second add builds nothing more.
  EXPECT_FALSE(reference->BuildPlaceableWater());
  EXPECT_EQ(m_loaded->cell.GetPlaceableWaterCount(), 1u);
  // The local pointer keeps the model alive too, which lets the last check show that the water
  // node was taken off the model and did not merely vanish with it.
  reference->Set3D(nullptr, false);
  EXPECT_EQ(m_loaded->cell.GetPlaceableWaterCount(), 0u);
  EXPECT_EQ(m_physics->GetPhantomCount(), phantomsBefore);
  EXPECT_TRUE(phantom->IsDisabled());
  EXPECT_EQ(model->GetObjectByName(QRNObjectREFR::kWaterfallCollisionNodeName), nullptr);
  // The base is a local of this test, so the reference has to leave the cell and be released here.
  // Left to TearDown, it would outlive its base.
  m_loaded->cell.RemoveReference(reference);
  QRNObjectREFR::Release(reference);
}

// Every crate is built dynamic, so a keyframed result can only come from the add. Both conditions
// are needed: with the simulation on and the handle missing from the set, the body is still turned
// keyframed.
TEST_F(ReferenceCollisionTest, ClutterIsKeyframedUnlessTheSimulationRunsAndItIsInTheSimulatedSet) {
  struct Case {
    bool simulationOn;
    bool inSet;
    hkpMotionType motion;
  };
  const Case cases[] = {
      {false, true, hkpMotionType::MOTION_KEYFRAMED},
      {false, false, hkpMotionType::MOTION_KEYFRAMED},
      {true, true, hkpMotionType::MOTION_DYNAMIC},
      {true, false, hkpMotionType::MOTION_KEYFRAMED},
  };
  for (const Case& test : cases) {
    // Set before the crate is placed, because the motion is chosen inside AddReference.
    m_world->SetWorldFrozen(!test.simulationOn);
    QRNObjectREFR* crate =
        PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f}, hkpMotionType::MOTION_DYNAMIC, 0, test.inSet);
    crate->AddCollision();
    EXPECT_TRUE(InWorld(crate));
    // The two flags are streamed as digits, so a failure in the third row is marked 11 and one in
    // the fourth 10.
    EXPECT_EQ(MotionOf(crate), test.motion) << test.simulationOn << test.inSet;
  }
  // A model whose flags say it moves is dynamic whatever the switch says,
  // and without a body at its root it is reported.
  m_world->SetWorldFrozen(true);
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&m_clutter);
  NiPointer<QXFadeNode> model = new QXFadeNode();
  NiPointer<QXXFlags> flags = new QXXFlags();
  flags->SetFlags(QXXFlags::COMPLEX | QXXFlags::DYNAMIC);
  model->AddExtraData(flags);
  NiPointer<NiNode> child = new NiNode();
  // Built keyframed and never put in the simulated set, with the world frozen, so the dynamic
  // motion found below can only come from the model's flags. The body sits on a child to leave the
  // root without one.
  child->SetCollisionObject(new phxCollisionObject(BoxBody(hkpMotionType::MOTION_KEYFRAMED)));
  model->AttachChild(child, true);
  reference->Set3D(model, false);
  m_loaded->cell.AddReference(reference);
  reference->AddCollision();
  auto* collision = static_cast<phxCollisionObject*>(child->GetCollisionObject());
  EXPECT_TRUE(m_physics->ContainsObject(collision));
  EXPECT_EQ(collision->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  // One report, although the collision is asked for twice: by AddReference and again by the
  // explicit call.
  EXPECT_EQ(m_capture->CountText("has no havok object at the root, but it does have dynamic rigid bodies"), 1);
}

// Runs the whole loop: the step moves the body, the callback passes the move on, and the reference
// takes the new position. The crate's origin is its centre, so on a floor at 0 it rests half a
// metre up, about 35 units.
TEST_F(ReferenceCollisionTest, ASimulatedCrateSettlesOnTheFloorAndItsNewPlaceIsWrittenBack) {
  NiPointer<phxRigidBody> floor = AddFloor(0.0f);
  m_world->SetWorldFrozen(false);
  QRNObjectREFR* crate = PlaceCrate(&m_clutter, {10.0f, 20.0f, 200.0f}, hkpMotionType::MOTION_DYNAMIC, 0, true);
  // Also stands above the floor, which reaches 20 metres each way, but is not in the simulated
  // set. Only its keyframed motion keeps it from falling like the other.
  QRNObjectREFR* still = PlaceCrate(&m_clutter, {300.0f, 20.0f, 200.0f});
  crate->AddCollision();
  still->AddCollision();
  Simulate(3.0f);
  const float half = PhysicsGlue::ToWorld(0.5f);
  EXPECT_NEAR(crate->GetPosition().z, half, 1.0f);
  EXPECT_NEAR(crate->GetPosition().x, 10.0f, 0.5f);
  EXPECT_NEAR(crate->GetAngle().z, 0.0f, 0.01f);
  // The node and the reference must agree; a write to just one of them would leave the crate drawn
  // away from its stored place.
  EXPECT_NEAR(crate->Get3D()->GetTranslate().z, half, 1.0f);
  // The keyframed one stays where it was put.
  EXPECT_FLOAT_EQ(still->GetPosition().z, 200.0f);
  // Settled: further steps change nothing.
  const QRNPoint3 settled = crate->GetPosition();
  Simulate(0.5f);
  EXPECT_NEAR(crate->GetPosition().z, settled.z, 0.01f);
  // Taken out by hand because AddFloor bypassed the cell.
  m_physics->GetWorld()->removeEntity(floor->GetBody());
}

TEST_F(ReferenceCollisionTest, ASimulatedClutterCrateRestsOnStaticGroundAndFallsThroughNonCollidableGround) {
  // A reference of base at the point whose 3D root carries a box body on the
  // layer, of the half size (physics units).
  const auto place = [this](QRNForm* base, const QRNPoint3& at, uint32_t layer, float half, bool simulated) {
    // Follows the order of PlaceCrate, with the layer and size as extra choices: the handle goes
    // into the set first, the model and position come next, and AddReference is last because it
    // adds the body.
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    if (simulated) g_simulated.insert(HandleOf(reference));
    NiPointer<phxBoxShape> shape = new phxBoxShape({half, half, half, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
    info.m_mass = 10.0f;
    // Only the layer is filled in here. The non-zero group checked further down is therefore given
    // to the body on its way into the world.
    info.m_collisionFilterInfo = layer;
    NiPointer<QXFadeNode> model = new QXFadeNode();
    model->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
    reference->Set3D(model, false);
    reference->SetPosition(at);
    m_loaded->cell.AddReference(reference);
    return reference;
  };
  constexpr uint32_t kStatic = 1, kClutter = 4, kNonCollidable = 15;
  struct Case {
    uint32_t groundLayer;
    bool rests;
  };
  const Case cases[] = {{kStatic, true}, {kNonCollidable, false}};
  m_world->SetWorldFrozen(false);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.groundLayer);
    // Keeps the cases far apart, at x 5000 for layer 1 and 75000 for layer 15, while each ground
    // block reaches only about 700 units from its centre.
    const float x = test.groundLayer * 5000.0f;
    QRNObjectREFR* ground =
        place(&m_furniture, {x, 0.0f, -PhysicsGlue::ToWorld(10.0f)}, test.groundLayer, 10.0f, false);
    QRNObjectREFR* crate = place(&m_clutter, {x, 0.0f, 100.0f}, kClutter, 0.5f, true);
    ASSERT_TRUE(InWorld(ground));
    ASSERT_TRUE(InWorld(crate));
    // Each reference's tree is a collision group of its own, so the layer matrix decides.
    const uint32_t crateInfo = CollisionOf(crate)->GetRigidBody()->GetBody()->getCollisionFilterInfo();
    const uint32_t groundInfo = CollisionOf(ground)->GetRigidBody()->GetBody()->getCollisionFilterInfo();
    EXPECT_NE(phxCollisionFilter::GroupOf(crateInfo), 0u);
    EXPECT_NE(phxCollisionFilter::GroupOf(groundInfo), 0u);
    EXPECT_NE(phxCollisionFilter::GroupOf(crateInfo), phxCollisionFilter::GroupOf(groundInfo));
    Simulate(2.0f);
    if (test.rests) {
      EXPECT_NEAR(crate->GetPosition().z, PhysicsGlue::ToWorld(0.5f), 1.0f);
    } else {
      // One metre under the surface is still well inside the 20-metre block, so reaching it means
      // the crate passed into the ground rather than slipping off its edge.
      EXPECT_LT(crate->GetPosition().z, -PhysicsGlue::ToWorld(1.0f));
    }
    EXPECT_TRUE(crate->RemoveCollision());
    EXPECT_TRUE(ground->RemoveCollision());
  }
}

// Builds the body through its serialisable records instead of a ready Havok description, then
// takes it through saving, loading and cloning. The fall at the end shows that shape, mass and
// layer all survived that path.
TEST_F(ReferenceCollisionTest, ACrateModelFileWithABodyFallsOntoTheFloorOnceInTheCell) {
  phxWorld::InitPhysics();
  // The model file: a node whose collision object holds a dynamic box body.
  NiPointer<phxBoxShape> shape = new phxBoxShape();
  bool created = false;
  // GetCinfo hands back the record to fill, and CreateHavokObject then builds the Havok shape from
  // it, so the sizes must be written between the two calls.
  auto* box = static_cast<phxBoxShapeCinfo*>(shape->GetCinfo(created));
  box->m_halfExtents[0] = box->m_halfExtents[1] = box->m_halfExtents[2] = 0.5f;
  box->m_radius = 0.0f;
  shape->CreateHavokObject(box);
  NiPointer<phxRigidBody> body = new phxRigidBody();
  // The body needs its shape before CreateHavokObject runs, so the finished wrapper is attached
  // ahead of filling the record.
  body->SetShapeWrapper(shape);
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = 10.0f;
  record->m_filterInfo = 4;
  body->CreateHavokObject(record);
  NiPointer<NiNode> written = new NiNode();
  written->SetCollisionObject(new phxCollisionObject(body));
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tarnwick-crate-" + std::to_string(getpid()) + ".nif")).string();
  {
    // The inner scope ends the writing stream before another one reads the file, so what is loaded
    // comes from disk and not from objects the writer still holds.
    NiStream stream;
    stream.InsertObject(written);
    ASSERT_TRUE(stream.SaveToFile(path.c_str()));
  }
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromFile(path.c_str())) << stream.GetLastErrorMessage();
  std::filesystem::remove(path);
  auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  // A reference takes a copy of the model, with a body of its own.
  NiCloningProcess process;
  NiPointer<NiAVObject> copy = static_cast<NiAVObject*>(loaded->Clone(process));
  NiPointer<phxCollisionObject> collision = NiDynamicCast<phxCollisionObject>(copy->GetCollisionObject());
  ASSERT_NE(collision, nullptr);
  ASSERT_NE(collision->GetRigidBody(), nullptr);
  // A shared body would tie the copy to the loaded model, and two references made from one file
  // would move together.
  EXPECT_NE(collision->GetRigidBody(),
            static_cast<phxCollisionObject*>(loaded->GetCollisionObject())->GetRigidBody());
  // The file's root is a plain NiNode, while Set3D is given a fade node here, so the cloned
  // collision object is moved to a new root. The local pointer keeps it alive during the move.
  NiPointer<QXFadeNode> model = new QXFadeNode();
  model->SetCollisionObject(collision);

  NiPointer<phxRigidBody> floor = AddFloor(0.0f);
  m_world->SetWorldFrozen(false);
  auto* crate = new QRNObjectREFR();
  crate->SetBaseObject(&m_clutter);
  // Inserted before AddReference, as in PlaceCrate; later, the body would have joined as keyframed
  // and would hang at 200.
  g_simulated.insert(HandleOf(crate));
  crate->Set3D(model, false);
  crate->SetPosition({10.0f, 20.0f, 200.0f});
  m_loaded->cell.AddReference(crate);
  crate->Get3D()->Update(0.0f);
  crate->AddCollision();
  EXPECT_TRUE(InWorld(crate));
  Simulate(3.0f);
  EXPECT_NEAR(crate->GetPosition().z, PhysicsGlue::ToWorld(0.5f), 1.0f);
  EXPECT_NEAR(crate->GetPosition().x, 10.0f, 0.5f);
  m_physics->GetWorld()->removeEntity(floor->GetBody());
}

// Calls the data update directly, with no simulation step, so the node's offset from the reference
// is exactly what each row says. Position and angle have separate tolerances, and passing one does
// not cause the other to be written.
TEST_F(ReferenceCollisionTest, MovesWithinAHundredthAndTurnsWithinAnEighthOfPiChangeNothing) {
  m_world->SetWorldFrozen(false);
  struct Case {
    float dz;
    float turn;
    bool moves;
    bool turns;
  };
  // Pi / 8 is about 0.393, so a turn of 0.3 is ignored and 0.5 is taken; 0.005 is under the
  // hundredth and 2.0 is over it. The third row shows that two small changes together still count
  // as none.
  const Case cases[] = {
      {0.005f, 0.0f, false, false},
      {0.0f, 0.3f, false, false},
      {0.005f, 0.3f, false, false},
      {2.0f, 0.0f, true, false},
      {0.0f, 0.5f, false, true},
  };
  for (const Case& test : cases) {
    QRNObjectREFR* crate = PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f});
    g_simulated.insert(HandleOf(crate));
    // The angle is set only to get its matrix from the reference and is put back to 3.0
    // afterwards. The node's rotation thus follows the reference's own angle convention rather
    // than one worked out in the test.
    crate->SetAngle({0.0f, 0.0f, 3.0f + test.turn});
    const NiMatrix3 turned = crate->GetRotationMatrix();
    crate->SetAngle({0.0f, 0.0f, 3.0f});
    NiAVObject* root = crate->Get3D();
    root->SetTranslate(NiPoint3(0.0f, 0.0f, 100.0f + test.dz));
    root->SetRotate(turned);
    root->Update(0.0f);
    QRNObjectREFR::OnHavokDataUpdate(CollisionOf(crate), phxCollisionObject::kChangedPosition |
                                                             phxCollisionObject::kChangedRotation);
    // Compared exactly on purpose: within the tolerance the stored value must be left alone, not
    // rewritten with something close to it.
    EXPECT_EQ(crate->GetPosition().z != 100.0f, test.moves) << test.dz << " " << test.turn;
    EXPECT_EQ(crate->GetAngle().z != 3.0f, test.turns) << test.dz << " " << test.turn;
    if (test.moves) {
      EXPECT_NEAR(crate->GetPosition().z, 100.0f + test.dz, 0.001f);
    }
    // Past pi the node's angle reads below -pi/2: compared brought round, stored as read.
    if (test.turns) {
      // A turn of 0.5 makes 3.5, which is past pi and reads back as about -2.783. The difference
      // from 3.5 is then a full turn, which remainder brings to 0.
      EXPECT_NEAR(std::remainder(crate->GetAngle().z - 3.5f, 2.0f * 3.14159265f), 0.0f, 0.001f);
    }
  }
}

TEST_F(ReferenceCollisionTest, ABodyThatFellThroughAnInteriorGoesBackToItsStartAndItsLimitDropsUntilItIsDisabled) {
  m_world->SetWorldFrozen(false);
  QRNObjectREFR* crate = PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f});
  g_simulated.insert(HandleOf(crate));
  // Differs from the placed position on every axis, so going back to the start cannot be mistaken
  // for staying put.
  crate->SaveStartingPosition({5.0f, 6.0f, 120.0f});
  NiNode* statics = m_loaded->cell.GetStaticNode();
  ASSERT_NE(statics, nullptr);
  phxRigidBody* body = CollisionOf(crate)->GetRigidBody();
  // Each fall cuts the speed limit to a quarter, 50 to 12.5. A third cut would give 3.125, and
  // there the limit is left as it was and the body is disabled instead.
  const float limits[] = {50.0f, 12.5f, 12.5f};
  for (float limit : limits) {
    // The bound of the static node tells how deep the interior goes: centre 100 less radius 500
    // gives -400, so a node at -1000 is below it.
    statics->SetWorldBound(NiBound(NiPoint3(0.0f, 0.0f, 100.0f), 500.0f));
    crate->Get3D()->SetTranslate(NiPoint3(0.0f, 0.0f, -1000.0f));
    crate->Get3D()->Update(0.0f);
    QRNObjectREFR::OnHavokDataUpdate(CollisionOf(crate), phxCollisionObject::kChangedPosition);
    EXPECT_FLOAT_EQ(crate->GetPosition().z, 120.0f);
    EXPECT_FLOAT_EQ(crate->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(body->GetSpeedLimit(), limit);
  }
  // The third fall left the limit at 12.5 x 0.25 or less: frozen and reported.
  EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_EQ(body->GetFlags() & phxRigidBody::kActive, 0u);
  // Reported once over three falls, so only the one that disables the body writes to the log.
  EXPECT_EQ(m_capture->CountText("Disabling collision on ref"), 1);
  // A start below the world too: the cell's centre becomes the start.
  crate->SaveStartingPosition({5.0f, 6.0f, -2000.0f});
  statics->SetWorldBound(NiBound(NiPoint3(0.0f, 0.0f, 100.0f), 500.0f));
  crate->Get3D()->SetTranslate(NiPoint3(0.0f, 0.0f, -1000.0f));
  crate->Get3D()->Update(0.0f);
  QRNObjectREFR::OnHavokDataUpdate(CollisionOf(crate), phxCollisionObject::kChangedPosition);
  // The replacement is not compared with fixed numbers. What matters is that the bad start is
  // overwritten and that the crate stands at the new one, otherwise each later fall would send it
  // below the world again.
  const QRNPoint3 start = crate->GetStartingPosition();
  EXPECT_NE(start.z, -2000.0f);
  EXPECT_FLOAT_EQ(crate->GetPosition().z, start.z);
  EXPECT_FLOAT_EQ(crate->GetPosition().x, start.x);
}

// Each row is tried with two plain forms and two lights. Everything that is not clutter follows
// the furniture column, so the clutter setting alone still lets the chair and the fixed light in.
TEST_F(ReferenceCollisionTest, TheAddFilterKeepsEverythingOrOnlyClutterOutAsItsSettingsSay) {
  struct Case {
    bool all;
    bool clutter;
    bool clutterAdded;
    bool furnitureAdded;
  };
  const Case cases[] = {
      {false, false, true, true},
      {true, false, false, false},
      {false, true, false, true},
  };
  // A carried light is clutter; a fixed one is not.
  m_torch.SetLightFlagWord(QRNObjectLIGH::kFlagCanBeCarried);
  Setting* all = INISettingCollection::GetSingleton()->Find("bPreventHavokAddAll:HAVOK");
  Setting* clutter = INISettingCollection::GetSingleton()->Find("bPreventHavokAddClutter:HAVOK");
  ASSERT_NE(all, nullptr);
  ASSERT_NE(clutter, nullptr);
  for (const Case& test : cases) {
    // Both settings are written before anything is placed, since the filter is consulted when the
    // cell takes the reference. They are set on every pass, so no row inherits from the one
    // before.
    all->SetBool(test.all);
    clutter->SetBool(test.clutter);
    QRNObjectREFR* item = PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f});
    QRNObjectREFR* chair = PlaceCrate(&m_furniture, {50.0f, 0.0f, 100.0f});
    // Asking again after AddReference has tried must give the same answer; the filter is not a
    // check for the first attempt only.
    item->AddCollision();
    chair->AddCollision();
    EXPECT_EQ(InWorld(item), test.clutterAdded);
    EXPECT_EQ(InWorld(chair), test.furnitureAdded);
    QRNObjectREFR* carried = PlaceCrate(&m_torch, {100.0f, 0.0f, 100.0f});
    QRNObjectREFR* fixed = PlaceCrate(&m_sconce, {150.0f, 0.0f, 100.0f});
    EXPECT_EQ(InWorld(carried), test.clutterAdded);
    EXPECT_EQ(InWorld(fixed), test.furnitureAdded);
    if (!test.clutterAdded) {
      // A body that was kept out reads as fixed, not as the dynamic motion it was built with.
      EXPECT_EQ(MotionOf(item), hkpMotionType::MOTION_FIXED);
    }
  }
  // The settings belong to a singleton that outlives this test, and a value left true would keep
  // bodies out in later ones.
  all->SetBool(false);
  clutter->SetBool(false);
}

// In an exterior the land's lowest point, not the static node's bound, decides whether a body fell
// through. The reference must also follow its body across the cell border, and later checks are
// made against the land of the cell it moved into.
TEST_F(ReferenceCollisionTest, AnExteriorBodyHandsItsReferenceToTheCellUnderItAndGoesBackWhenBelowTheLand) {
  m_world->SetWorldFrozen(false);
  QRNObjectCELL* first = Cell(0, 0);
  QRNObjectCELL* second = Cell(1, 0);
  // Both cells are in the loaded area: a cell that is not loaded holds no 3D.
  first->SetLoadState(QRNObjectCELL::kLoadStateAttached);
  second->SetLoadState(QRNObjectCELL::kLoadStateAttached);
  QRNObjectREFR* crate = Place(first, &m_clutter);
  NiPointer<QXFadeNode> model = new QXFadeNode();
  model->SetCollisionObject(new phxCollisionObject(BoxBody(hkpMotionType::MOTION_DYNAMIC)));
  crate->Set3D(model, false);
  g_simulated.insert(HandleOf(crate));
  auto moveTo = [&](const NiPoint3& at) {
    // The node stands where the simulation put it: this thread's scene update
    // must not pull it back to the body.
    struct PhysicsMovesNoNodes {
      // The mode is shared by all collision objects, so it is held in a scoped object: 1 for the
      // length of one moveTo and back to 0 when the call returns.
      PhysicsMovesNoNodes() { phxNiCollisionObject::SetThreadSyncMode(1); }
      ~PhysicsMovesNoNodes() { phxNiCollisionObject::SetThreadSyncMode(0); }
    } mode;
    model->SetTranslate(at);
    model->Update(0.0f);
    QRNObjectREFR::OnHavokDataUpdate(CollisionOf(crate), phxCollisionObject::kChangedPosition);
  };
  // Across the border: the reference moves into the cell that holds it.
  moveTo(NiPoint3(5000.0f, 2048.0f, 10.0f));
  EXPECT_FLOAT_EQ(crate->GetPosition().x, 5000.0f);
  // The first move both stores the position and changes the owner; the crate was placed in the
  // first cell, and nothing here moves it by hand.
  EXPECT_EQ(crate->GetParentCell(), second);
  // More than 128 below the land's lowest point: back to the start.
  QRNObjectLAND* land = second->GetOrCreateLand();
  ASSERT_TRUE(land->SetHeightAt(-100.0f, 5000.0f, 2048.0f));
  float lowest = 0.0f, highest = 0.0f;
  land->GetHeightBounds(lowest, highest);
  // All heights below are offsets from this value. Bounds that were never worked out would stay at
  // FLT_MAX, where adding 50 or taking away 129 changes nothing.
  ASSERT_LT(lowest, FLT_MAX);
  crate->SaveStartingPosition({5100.0f, 2000.0f, lowest + 50.0f});
  moveTo(NiPoint3(5000.0f, 2048.0f, lowest - 100.0f));
  EXPECT_FLOAT_EQ(crate->GetPosition().z, lowest - 100.0f);  // 100 below is not fallen through
  moveTo(NiPoint3(5000.0f, 2048.0f, lowest - 129.0f));
  // 129 under the lowest point is past the margin of 128 that the move to 100 under stayed within.
  // The x of 5100 tells the saved start from the 5000 the node was given.
  EXPECT_FLOAT_EQ(crate->GetPosition().x, 5100.0f);
  EXPECT_FLOAT_EQ(crate->GetPosition().z, lowest + 50.0f);
  // A start below the land too: the cell's centre becomes the start.
  crate->SaveStartingPosition({5100.0f, 2000.0f, lowest - 500.0f});
  moveTo(NiPoint3(5000.0f, 2048.0f, lowest - 129.0f));
  const QRNPoint3 start = crate->GetStartingPosition();
  // The new start must itself be inside the margin, or the crate would count as fallen again as
  // soon as it was put there.
  EXPECT_GT(start.z, lowest - 128.0f);
  EXPECT_FLOAT_EQ(crate->GetPosition().z, start.z);
  EXPECT_EQ(crate->GetParentCell(), second);
  crate->Set3D(nullptr, false);
}

// The update must not leave the body and the reference in different places. When the reference
// refuses the write, the node goes back to it and the body is stopped and taken out, so the next
// step cannot move it off again.
TEST_F(ReferenceCollisionTest, AReferenceThatCannotBeCheckedOutKeepsItsPlaceAndItsBodyIsFrozenAndRemoved) {
  m_world->SetWorldFrozen(false);
  QRNObjectREFR* crate = PlaceCrate(&m_clutter, {10.0f, 0.0f, 100.0f});
  g_simulated.insert(HandleOf(crate));
  crate->AddCollision();
  ASSERT_TRUE(InWorld(crate));
  // A working copy is never checked out.
  crate->SetFlags(crate->GetFlags() | QRNForm::kFlagTemporary);
  // Moved 60 units, far over the tolerance, so the update has to try a write. The temporary flag
  // was set only after the crate had joined, as it would have prevented the add.
  crate->Get3D()->SetTranslate(NiPoint3(10.0f, 0.0f, 40.0f));
  crate->Get3D()->Update(0.0f);
  QRNObjectREFR::OnHavokDataUpdate(CollisionOf(crate), phxCollisionObject::kChangedPosition);
  EXPECT_EQ(m_capture->CountText("The following reference could not be checked out for Havok data update:\n\n"), 1);
  EXPECT_FLOAT_EQ(crate->GetPosition().z, 100.0f);
  // The node returns to the reference's 100, the reverse of the normal direction, in which the
  // reference takes the node's place.
  EXPECT_FLOAT_EQ(crate->Get3D()->GetTranslate().z, 100.0f);
  EXPECT_EQ(MotionOf(crate), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_TRUE(CollisionOf(crate)->GetUpdateFlag());
  EXPECT_FALSE(InWorld(crate));
}

namespace {

// The visitor is a plain function, so what it offers as the selection has to be kept outside the
// test. It points to a crate owned by the cell and is valid only while the test runs.
QRNObjectREFR* g_selectedCrate = nullptr;
int g_selectionVisits = 0;

// Counts each request even when nothing is selected, so the test can tell that the selection was
// not asked for from its being empty.
void VisitSelectedCrate(QRN::ReferenceVisit visit) {
  ++g_selectionVisits;
  if (g_selectedCrate != nullptr) visit(g_selectedCrate);
}

}  // namespace

// Freezing keyframes every reference of the shown cell and never asks for
// the render window's selection; running again lets the selected ones move.
TEST_F(ReferenceCollisionTest, FreezingKeyframesTheShownCellAndRunningFreesOnlyTheSelection) {
  // Neither crate is in the simulated set, so the motion each has at the end comes from the
  // selection alone.
  m_world->SetWorldFrozen(false);
  QRNObjectREFR* selected = PlaceCrate(&m_clutter, {0.0f, 0.0f, 100.0f});
  QRNObjectREFR* other = PlaceCrate(&m_clutter, {300.0f, 0.0f, 100.0f});
  m_world->SetCurrentInteriorCell(&m_loaded->cell);
  g_selectedCrate = selected;
  g_selectionVisits = 0;
  QRN::SetSelectedReferencesVisitor(&VisitSelectedCrate);

  m_world->SetWorldFrozen(true);
  EXPECT_EQ(MotionOf(selected), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_EQ(MotionOf(other), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_EQ(g_selectionVisits, 0);

  m_world->SetWorldFrozen(false);
  EXPECT_EQ(MotionOf(selected), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_EQ(MotionOf(other), hkpMotionType::MOTION_KEYFRAMED);
  EXPECT_EQ(g_selectionVisits, 1);

  // The visitor, the crate and the current cell are all cleared before TearDown. It destroys the
  // cell and then calls SetWorldFrozen again, which must not reach a cell or a crate that is gone.
  QRN::SetSelectedReferencesVisitor(nullptr);
  g_selectedCrate = nullptr;
  m_world->SetCurrentInteriorCell(nullptr);
}

// The collision display (F4) over a crate whose collision is a convex hull:
// the cell's switch builds the crate's "phxColDisp" node under its 3D from
// the hull and shows it; the switch off hides it.
TEST_F(ReferenceCollisionTest, TheCellsCollisionSwitchDrawsACratesHullAndHidesItAgain) {
  phxWorld::InitPhysics();
  NiPointer<phxConvexVerticesShape> hull = new phxConvexVerticesShape();
  bool created = false;
  auto* points = static_cast<phxConvexVerticesShapeCinfo*>(hull->GetCinfo(created));
  // The low three bits of i pick the sign on each axis, giving all eight corners once: i = 5 is
  // binary 101, so x and z are 0.5 and y is -0.5.
  for (int i = 0; i < 8; ++i) points->m_vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 0});
  hull->CreateHavokObject(points);
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(hull);
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = 10.0f;
  record->m_filterInfo = 4;
  body->CreateHavokObject(record);
  NiPointer<QXFadeNode> model = new QXFadeNode();
  model->SetCollisionObject(new phxCollisionObject(body));
  auto* crate = new QRNObjectREFR();
  crate->SetBaseObject(&m_clutter);
  crate->Set3D(model, false);
  crate->SetPosition({0.0f, 0.0f, 100.0f});
  m_loaded->cell.AddReference(crate);
  crate->Get3D()->Update(0.0f);
  crate->AddCollision();
  ASSERT_TRUE(InWorld(crate));
  // The crate must already be in the world with its 3D attached, since the display is built from
  // its collision object and hung under that 3D.
  m_loaded->cell.RefreshCollisionGeometry(m_physics, true);
  NiNode* display = phxWorld::FindDebugDisplayNode(CollisionOf(crate));
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetParent(), crate->Get3D());
  EXPECT_FALSE(display->GetAppCulled());
  ASSERT_EQ(display->GetArrayCount(), 1u);
  auto* drawn = NiDynamicCast<NiTriShape>(display->GetAt(0));
  ASSERT_NE(drawn, nullptr);
  EXPECT_STREQ(drawn->GetName().c_str(), "phxConvexVerticesShape");
  // The hull's eight corners, 35 units out (half a metre).
  EXPECT_EQ(drawn->GetModelData()->GetVertexCount(), 8u);
  // Only the distance is compared, because the order in which the hull lists its corners is not
  // fixed here; the first may lie on either side.
  EXPECT_NEAR(std::fabs(drawn->GetModelData()->GetVertices()[0].x), PhysicsGlue::ToWorld(0.5f), 1e-3);
  ASSERT_NE(drawn->GetModelData()->GetColors(), nullptr);
  EXPECT_EQ(drawn->GetModelData()->GetColors()[0], phxWorld::kDebugDisplayColour);
  m_loaded->cell.RefreshCollisionGeometry(m_physics, false);
  // Switching off culls the node but leaves it in the tree, which is why the pointer found earlier
  // can still be used.
  EXPECT_TRUE(display->GetAppCulled());
}

// A crate in its cell's world answers its body's centre where the crate stands
// and flags every body of its 3D for an update; one without a body answers zero.
TEST_F(ReferenceCollisionTest, ACratesCollisionCentreIsItsBodysCentreAndItsUpdateFlagReachesItsBodies) {
  QRNObjectREFR* crate = PlaceCrate(&m_clutter, {10.0f, 20.0f, 200.0f}, hkpMotionType::MOTION_KEYFRAMED);
  crate->AddCollision();
  ASSERT_TRUE(InWorld(crate));
  // Starts at a value that is not a right answer, so a call that wrote nothing would be noticed.
  NiPoint3 centre(1.0f, 1.0f, 1.0f);
  crate->GetCollisionCentre(centre);
  EXPECT_NEAR(centre.x, 10.0f, 0.01f);
  EXPECT_NEAR(centre.y, 20.0f, 0.01f);
  EXPECT_NEAR(centre.z, 200.0f, 0.01f);

  // Cleared first, so the true seen next must come from the call on the reference and not from an
  // earlier state.
  CollisionOf(crate)->SetUpdateFlag(false);
  crate->SetCollisionUpdateFlag(true);
  EXPECT_TRUE(CollisionOf(crate)->GetUpdateFlag());
  crate->SetCollisionUpdateFlag(false);
  EXPECT_FALSE(CollisionOf(crate)->GetUpdateFlag());

  QRNObjectREFR bare;
  bare.SetBaseObject(&m_clutter);
  // The variable still holds the crate's centre from above, so reading zero proves that a
  // reference without 3D writes its answer instead of leaving the argument alone.
  bare.GetCollisionCentre(centre);
  EXPECT_EQ(centre, NiPoint3(0.0f, 0.0f, 0.0f));
  bare.SetCollisionUpdateFlag(true);
  bare.SetBaseObject(nullptr);
}
