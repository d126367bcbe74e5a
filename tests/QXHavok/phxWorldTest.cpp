// The physics wrappers over the kit: worlds from their construction info,
// the write lock, objects added and removed through scene nodes, listeners,
// steps only while enabled and active, keyframed bodies, and the module's
// shutdown.

#include "QXHavok/phxWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxPhantomOverlapListener.h"

namespace {

// Follows every entity the world's kit adds and removes.
class EntityTracker : public hkpEntityListener {
 public:
  // Duplicates are not filtered, so an entity the kit reported twice would show in the size the
  // tests check.
  void entityAddedCallback(hkpEntity* entity) override { m_entities.push_back(entity); }
  void entityRemovedCallback(hkpEntity* entity) override {
    m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), entity), m_entities.end());
  }
  const std::vector<hkpEntity*>& GetEntities() const { return m_entities; }

 private:
  std::vector<hkpEntity*> m_entities;
};

// The shape wrapper is released on return, and callers hold only the collision object. The box
// reaches 1 unit each way from its centre, which the overlap figures of the origin test rely on.
// The mass is 1 for fixed and keyframed bodies too.
NiPointer<phxCollisionObject> MakeBox(hkpMotionType type, float z) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({1.0f, 1.0f, 1.0f, 0.0f}, 0.05f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = type;
  info.m_mass = 1.0f;
  info.m_position = {0.0f, 0.0f, z, 0.0f};
  return new phxCollisionObject(new phxRigidBody(info));
}

}  // namespace

TEST(phxWorld, ObjectsUnderNodesJoinAndLeaveAndListenersSeeThem) {
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 2048.0f;
  phxWorldPtr world = new phxWorld(info);
  EntityTracker listener;
  // Gravity and the listener are changed inside the write lock, and the kit's own mark shows that
  // the wrapper's lock reaches it and is taken off again.
  world->LockForWrite();
  EXPECT_TRUE(world->GetWorld()->isMarkedForWrite());
  world->AddEntityListener(&listener);
  world->SetGravity({0.0f, 0.0f, 0.0f, 0.0f});
  world->UnlockWrite();
  EXPECT_FALSE(world->GetWorld()->isMarkedForWrite());
  EXPECT_FLOAT_EQ(world->GetWorld()->getBroadPhaseWorldSize(), 2048.0f);
  EXPECT_FLOAT_EQ(world->GetWorld()->getGravity().z, 0.0f);

  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> child = new NiNode;
  root->AttachChild(child);
  NiPointer<phxCollisionObject> a = MakeBox(hkpMotionType::MOTION_FIXED, 0.0f);
  NiPointer<phxCollisionObject> b = MakeBox(hkpMotionType::MOTION_DYNAMIC, 5.0f);
  root->SetCollisionObject(a);
  child->SetCollisionObject(b);
  // Giving a node its collision object also sets the link back from the object to the node.
  EXPECT_EQ(a->GetSceneObject(), root.operator->());
  // The call walks down from the node it is given, so the child's box joins along with the root's.
  world->ApplyToNodeCollision(root, true);
  world->ApplyToNodeCollision(root, true);  // no second copies
  EXPECT_EQ(world->GetObjectCount(), 2u);
  EXPECT_EQ(listener.GetEntities().size(), 2u);
  // Starting at the child takes out its box alone; the root's stays in the world.
  world->ApplyToNodeCollision(child, false);
  EXPECT_EQ(world->GetObjectCount(), 1u);
  EXPECT_EQ(listener.GetEntities().size(), 1u);
  // The tracker lives on the stack and is destroyed before the world, which was declared first, so
  // the world must not keep a pointer to it.
  world->RemoveEntityListener(&listener);
}

TEST(phxWorld, StepsRunOnlyWhileEnabledAndActiveAndGravityMovesDynamicBodies) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxCollisionObject> falling = MakeBox(hkpMotionType::MOTION_DYNAMIC, 10.0f);
  NiPointer<phxCollisionObject> keyframed = MakeBox(hkpMotionType::MOTION_KEYFRAMED, 20.0f);
  world->AddObject(falling);
  world->AddObject(keyframed);
  // Each switch is turned off alone, with the other on, to show that either one by itself stops
  // the step and makes it return false.
  world->SetSimulationActive(false);
  EXPECT_FALSE(world->Step(0.5f));
  world->SetSimulationActive(true);
  world->SetEnabled(false);
  EXPECT_FALSE(world->Step(0.5f));
  world->SetEnabled(true);
  EXPECT_TRUE(world->Step(0.5f));
  // Half a second under the default gravity has to lower the dynamic box from 10. The keyframed
  // one was given no velocity, so it stays at exactly 20.
  EXPECT_LT(falling->GetRigidBody()->GetBody()->getPosition().z, 10.0f);
  EXPECT_FLOAT_EQ(keyframed->GetRigidBody()->GetBody()->getPosition().z, 20.0f);
  keyframed->GetRigidBody()->SetMotionType(hkpMotionType::MOTION_FIXED);
  EXPECT_EQ(keyframed->GetRigidBody()->GetMotionType(), hkpMotionType::MOTION_FIXED);
  // One physics unit is 69.99125 scene units, so 128 scene units are 128 / 69.99125 = 1.8288,
  // which is 6 feet of 0.3048 each.
  EXPECT_FLOAT_EQ(PhysicsGlue::ToWorld(1.0f), 69.99125f);
  EXPECT_NEAR(PhysicsGlue::ToPhysics(128.0f), 6.0f * 0.3048f, 1e-5f);
}

TEST(phxWorld, DeferredBracketsHandTheirObjectsToTheKitWhenTheOutermostCloses) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  EntityTracker listener;
  world->AddEntityListener(&listener);
  NiPointer<phxCollisionObject> a = MakeBox(hkpMotionType::MOTION_FIXED, 0.0f);
  NiPointer<phxCollisionObject> b = MakeBox(hkpMotionType::MOTION_FIXED, 5.0f);
  NiPointer<phxCollisionObject> dropped = MakeBox(hkpMotionType::MOTION_FIXED, 10.0f);

  // Additions wait for the outermost bracket; one removed meanwhile never goes in.
  world->BeginAddBatch();
  // The brackets nest: with two open, the first end hands nothing over, and the second passes both
  // waiting boxes to the kit at once.
  world->BeginAddBatch();
  world->AddObject(a);
  world->AddObject(b);
  world->AddObject(dropped);
  world->AddObject(a);  // no second copy
  world->RemoveObject(dropped);
  // The wrapper answers for what has been asked of it, waiting or not, while the tracker shows
  // what the kit has really been given: still nothing here.
  EXPECT_TRUE(world->ContainsObject(a));
  EXPECT_FALSE(world->ContainsObject(dropped));
  EXPECT_EQ(listener.GetEntities().size(), 0u);
  world->EndAddBatch();
  EXPECT_EQ(listener.GetEntities().size(), 0u);
  world->EndAddBatch();
  EXPECT_EQ(listener.GetEntities().size(), 2u);
  EXPECT_EQ(world->GetObjectCount(), 2u);
  world->EndAddBatch();  // not open: nothing

  // Removals wait too; one added back meanwhile stays in.
  world->BeginRemoveBatch();
  world->RemoveObject(a);
  world->RemoveObject(b);
  world->AddObject(b);
  // The same split holds for removals: the box no longer counts as contained, yet the kit keeps
  // its body until the bracket closes.
  EXPECT_FALSE(world->ContainsObject(a));
  EXPECT_EQ(listener.GetEntities().size(), 2u);
  world->EndRemoveBatch();
  // Only the first box leaves. Adding the second back cancelled its waiting removal, so the kit
  // never saw it go.
  EXPECT_EQ(listener.GetEntities().size(), 1u);
  EXPECT_TRUE(world->ContainsObject(b));
  EXPECT_EQ(world->GetObjectCount(), 1u);

  // A world destroyed with a removal waiting takes the body out all the same.
  world->BeginRemoveBatch();
  world->RemoveObject(b);
  // The tracker comes off while the removal is still waiting, so the last check asks the body
  // itself. The test's own pointer keeps that body alive after the world is gone.
  world->RemoveEntityListener(&listener);
  world = nullptr;
  EXPECT_EQ(b->GetRigidBody()->GetBody()->getWorld(), nullptr);
}

// Shifting the origin (in either unit) moves the centre by the shift; a body
// keeps its place in the scene, so its position in the world moves back by it.
TEST(phxWorld, ShiftingTheOriginMovesTheCentreAndBodiesKeepTheirScenePlace) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxCollisionObject> box = MakeBox(hkpMotionType::MOTION_FIXED, 2.0f);
  world->AddObject(box);
  // Scene positions are compared before and after, because the physics position alone is meant to
  // change.
  const NiPoint3 before = world->FromWorldPosition(box->GetRigidBody()->GetPosition());
  world->ShiftOrigin({1.0f, 0.0f, 0.0f, 0.0f});
  // This shift is given in physics units, so 1 moves the centre by about 69.99 scene units. The
  // next one is given in scene units and moves it by exactly the 140 passed in.
  EXPECT_NEAR(world->GetCenter().x, PhysicsGlue::ToWorld(1.0f), 1e-3);
  world->ShiftOriginWorldUnits(NiPoint3(0.0f, 140.0f, 0.0f));
  EXPECT_NEAR(world->GetCenter().y, 140.0f, 1e-3);
  // The box was at x = 0 in physics units and the origin moved by +1, so it now stands at -1.
  EXPECT_NEAR(box->GetRigidBody()->GetPosition().x, -1.0f, 1e-4);
  const NiPoint3 after = world->FromWorldPosition(box->GetRigidBody()->GetPosition());
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  EXPECT_NEAR(after.z, before.z, 1e-3);
  // A trigger box standing on the body stays on it through the shift.
  NiPointer<phxBoxShape> triggerShape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  phxSimpleShapePhantomPtr trigger = new phxSimpleShapePhantom(triggerShape->GetShape());
  world->AddPhantom(trigger);
  // The box is centred at height 2 and its top is at 3. The trigger's centre goes 1.2 higher, to
  // 3.2, and its half height of 0.5 puts its bottom at 2.7, so the two overlap by 0.3.
  trigger->GetPhantom()->setPosition(world->ToWorldPosition(after + NiPoint3(0.0f, 0.0f, PhysicsGlue::ToWorld(1.2f))));
  const NiPoint3 triggerBefore = world->FromWorldPosition(trigger->GetPhantom()->getTransform().m_translation);
  std::vector<const hkpEntity*> touched;
  trigger->GetPhantom()->getPenetrations(touched);
  EXPECT_EQ(touched.size(), 1u);
  // A shift of 3000 scene units is about 43 physics units, many times the size of both boxes. If
  // only one of them were moved, the overlap would be lost. Coordinates this large round more
  // coarsely, hence the wider tolerance below.
  world->ShiftOriginWorldUnits(NiPoint3(3000.0f, -2000.0f, 500.0f));
  const NiPoint3 triggerAfter = world->FromWorldPosition(trigger->GetPhantom()->getTransform().m_translation);
  EXPECT_NEAR(triggerAfter.x, triggerBefore.x, 1e-2);
  EXPECT_NEAR(triggerAfter.y, triggerBefore.y, 1e-2);
  EXPECT_NEAR(triggerAfter.z, triggerBefore.z, 1e-2);
  // Cleared so that the count below is that of the second query alone.
  touched.clear();
  trigger->GetPhantom()->getPenetrations(touched);
  EXPECT_EQ(touched.size(), 1u);
  world->RemovePhantom(trigger);
  world->RemoveObject(box);
}

// The kit takes a body's actions out with the body; the action wrapper then
// released leaves the world's list, and the world goes without touching it.
TEST(phxWorld, AnActionTakenOutWithItsBodyLeavesTheWorldsListWhenItsWrapperGoes) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  NiPointer<phxCollisionObject> box = MakeBox(hkpMotionType::MOTION_DYNAMIC, 2.0f);
  world->AddObject(box);
  NiPointer<phxMouseSpringAction> spring =
      world->AddMouseSpring(box->GetRigidBody()->GetBody(), NiPoint3(0.0f, 0.0f, 150.0f), 0.5f, 0.3f, 0.95f, 250.0f);
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(world->GetActionCount(), 1u);
  // Taking the body out also detaches the spring from the kit's world at once, though the test
  // still holds the wrapper.
  world->RemoveObject(box);
  EXPECT_EQ(spring->GetHavokWorld(), nullptr);
  // Drops the test's reference to the wrapper, and with it goes the entry in the world's list. The
  // world is then destroyed inside the test, with no action left to visit.
  spring = nullptr;
  EXPECT_EQ(world->GetActionCount(), 0u);
  world = nullptr;
}

TEST(phxWorld, ItsViewerStringsNameItsSwitchAndTheLiveCountsOfTheWrappers) {
  // Finds the line that starts with the name and " = ", and reads the number after those three
  // characters: "Worlds = 2" gives 2. A missing line gives -1, which no live count can be.
  auto count = [](const std::vector<std::string>& strings, const std::string& name) -> int {
    for (const std::string& line : strings)
      if (line.rfind(name + " = ", 0) == 0) return std::stoi(line.substr(name.size() + 3));
    return -1;
  };
  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  NiViewerStringsArray before;
  world->GetViewerStrings(&before);
  // The serializable's lines come first, then the world's header and its switch.
  auto header = [](const NiViewerStringsArray& strings) {
    // Returns the line after "phxSerializable", or the end when it is missing. The checks for at
    // least two remaining lines must come before entries 0 and 1 are read.
    const auto base = std::find(strings.begin(), strings.end(), "phxSerializable");
    return base == strings.end() ? base : base + 1;
  };
  ASSERT_NE(std::find(before.begin(), before.end(), "phxRefObject"), before.end());
  auto at = header(before);
  ASSERT_GE(before.end() - at, 2);
  EXPECT_EQ(at[0], "phxWorld");
  EXPECT_EQ(at[1], "Enabled = true");
  {
    // The counts cover every live wrapper in the process, not the contents of the world that is
    // asked: the body and the spring are never added to a world. The one body raises both Entities
    // and RigidBodies.
    phxWorldPtr second = new phxWorld(hkpWorldCinfo());
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    NiPointer<phxRigidBody> body = new phxRigidBody(info);
    NiPointer<phxMouseSpringAction> spring = new phxMouseSpringAction();
    world->SetEnabled(false);
    NiViewerStringsArray after;
    world->GetViewerStrings(&after);
    ASSERT_GE(after.end() - header(after), 2);
    EXPECT_EQ(header(after)[1], "Enabled = false");
    for (const char* name : {"Worlds", "Actions", "Entities", "RigidBodies", "Shapes"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(count(after, name), count(before, name) + 1);
    }
    EXPECT_EQ(count(after, "Phantoms"), count(before, "Phantoms"));
    // Zero or more only shows that the line is there, since a missing one reads as -1. The name
    // must match the spelling the world prints.
    EXPECT_GE(count(after, "Contraints"), 0);
    EXPECT_GE(count(after, "MoppBVTreeShapes"), 0);
  }
  // The wrappers of the block are gone by now, so the counts have to be back where they began.
  NiViewerStringsArray end;
  world->GetViewerStrings(&end);
  EXPECT_EQ(count(end, "Worlds"), count(before, "Worlds"));
  EXPECT_EQ(count(end, "Actions"), count(before, "Actions"));
  EXPECT_EQ(count(end, "RigidBodies"), count(before, "RigidBodies"));
}

// Readers share the world lock; a writer waits until the last reader is gone.
TEST(phxWorld, ReadersOfTheWorldShareItsLockAndAWriterWaitsForThem) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  phxWorldLock reading(world, phxWorldLock::kRead);
  // The async policy forces a second thread, so this read lock is taken while the test's own
  // thread still holds one.
  std::future<void> reader = std::async(std::launch::async, [&world] {
    phxWorldLock lock(world, phxWorldLock::kRead);
    // A read inside a read on the same thread.
    phxWorldLock again(world, phxWorldLock::kRead);
  });
  EXPECT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  std::atomic<bool> wrote{false};
  std::future<void> writer = std::async(std::launch::async, [&world, &wrote] {
    world->LockForWrite();
    // The writer reads under its own write hold.
    world->LockForRead();
    wrote = true;
    world->UnlockRead();
    world->UnlockWrite();
  });
  // The writer has to be stuck for the whole 100 ms, because the first read hold is still open.
  EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_FALSE(wrote);
  // Must come before the end of the scope. The writer's future waits for its thread when
  // destroyed, and that happens before the read lock's own destructor, so an unreleased hold would
  // leave the two waiting on each other.
  reading.Release();
  EXPECT_EQ(writer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(wrote);
}

TEST(phxWorld, ShutdownDeletesThePhantomOverlapListenerWhenOneExists) {
  // Creating the object makes it the singleton. The shutdown deletes it, so the test must not.
  auto* listener = new phxPhantomOverlapListener();
  EXPECT_EQ(phxPhantomOverlapListener::GetSingletonOrNull(), listener);
  phxWorld::ShutdownPhysics();
  EXPECT_FALSE(phxPhantomOverlapListener::HasSingleton());
  phxWorld::InitPhysics();
  // Without one the shutdown runs as ever.
  phxWorld::ShutdownPhysics();
  EXPECT_FALSE(phxWorld::IsPhysicsInitialized());
  // Leaves the module initialised for tests that run later in the same process.
  phxWorld::InitPhysics();
  EXPECT_TRUE(phxWorld::IsPhysicsInitialized());
}
