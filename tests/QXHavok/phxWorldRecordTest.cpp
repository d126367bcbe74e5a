// The world as a serializable (its construction record), the owner of a kit
// body, and the action and constraint queues of batches.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxMouseSpringAction.h"

namespace {

hkpRigidBody* KitBody(phxCollisionObject* object) { return object->GetRigidBody()->GetBody(); }

NiPointer<phxCollisionObject> Box(float x) {
  return new phxCollisionObject(PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {x, 0.0f, 0.0f, 0.0f}));
}

// A ball joint between two kit bodies (the caller releases it).
hkpConstraintInstance* Joint(hkpRigidBody* a, hkpRigidBody* b) {
  auto* data = new hkpBallAndSocketConstraintData();
  auto* joint = new hkpConstraintInstance(a, b, data);
  data->removeReference();
  return joint;
}

}  // namespace

TEST(phxWorldRecord, TheRecordHoldsTheEngineValuesAndTheKitWorldsOwnUntilFreed) {
  hkpWorldCinfo made;
  phxWorld::FillWorldCinfo(made);
  made.m_broadPhaseWorldSize = 500.0f;
  phxWorldPtr world = new phxWorld(made);
  EXPECT_TRUE(world->IsKindOf(&phxRefObject::ms_RTTI));
  EXPECT_EQ(world->GetHavokWorld(), world->GetWorld());
  EXPECT_EQ(world->GetWorld()->m_userData, reinterpret_cast<uintptr_t>(static_cast<phxWorld*>(world)));
  EXPECT_EQ(world->GetCinfoSize(), 240u);
  world->SetGravity({0.0f, 0.0f, -2.0f, 0.0f});

  bool created = false;
  auto* record = static_cast<hkpWorldCinfo*>(world->GetCinfo(created));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(created);
  EXPECT_FLOAT_EQ(record->m_gravity.z, -2.0f);
  EXPECT_FLOAT_EQ(record->m_broadPhaseWorldSize, 500.0f);
  EXPECT_FLOAT_EQ(record->m_collisionTolerance, 0.1f);
  EXPECT_EQ(record->m_broadPhaseBorderBehaviour, hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING);
  // Held until freed: asking again answers the same record.
  bool again = true;
  EXPECT_EQ(world->GetCinfo(again), record);
  EXPECT_FALSE(again);
  // A world with a kit world keeps it; the record goes with the call.
  hkpWorld* kit = world->GetWorld();
  world->CreateHavokObject(record);
  EXPECT_EQ(world->GetWorld(), kit);
  EXPECT_EQ(world->GetHeldCinfo(), nullptr);
}

TEST(phxWorldRecord, AKitBodysOwnerIsFoundInAnyWorldOrNone) {
  NiPointer<phxCollisionObject> object = Box(0.0f);
  hkpRigidBody* body = KitBody(object);
  EXPECT_EQ(phxWorld::FindCollisionOwner(body), object);
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  world->AddObject(object);
  EXPECT_EQ(phxWorld::FindCollisionOwner(body), object);
  EXPECT_EQ(world->FindObjectFor(body), object);
  phxWorldPtr other = new phxWorld(hkpWorldCinfo{});
  EXPECT_EQ(other->FindObjectFor(body), nullptr);
  world->RemoveObject(object);
  // A wrapper let go by its collision object, and a bare kit body, have none.
  NiPointer<phxRigidBody> wrapper = object->GetRigidBody();
  object->SetPhysicsObject(nullptr);
  EXPECT_EQ(phxWorld::FindCollisionOwner(wrapper->GetBody()), nullptr);
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBody bare(PhysicsTest::BodyInfo(shape->GetShape(), hkpMotionType::MOTION_DYNAMIC, {}));
  EXPECT_EQ(phxWorld::FindCollisionOwner(&bare), nullptr);
  EXPECT_EQ(phxWorld::FindCollisionOwner(nullptr), nullptr);
}

TEST(phxWorldRecord, ConstraintsWaitInBatchesForTheirBodiesAndALoneAddNeedsThemIn) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  NiPointer<phxCollisionObject> a = Box(0.0f);
  NiPointer<phxCollisionObject> b = Box(2.0f);
  hkpConstraintInstance* joint = Joint(KitBody(a), KitBody(b));
  // Alone: refused while a body is out of the world.
  world->AddObject(a);
  EXPECT_FALSE(world->AddConstraint(joint));
  EXPECT_EQ(joint->getOwner(), nullptr);

  world->BeginAddBatch();
  world->AddObject(b);
  EXPECT_TRUE(world->AddConstraint(joint));
  EXPECT_EQ(world->GetPendingConstraintCount(), 1u);
  EXPECT_EQ(joint->getOwner(), nullptr);
  world->EndAddBatch();
  EXPECT_EQ(world->GetPendingConstraintCount(), 0u);
  EXPECT_EQ(joint->getOwner(), world->GetWorld());

  // A removal waits through an add batch's close and leaves with its own batch.
  world->BeginRemoveBatch();
  world->BeginAddBatch();
  EXPECT_TRUE(world->RemoveConstraint(joint));
  world->EndAddBatch();
  EXPECT_EQ(joint->getOwner(), world->GetWorld());
  EXPECT_EQ(world->GetPendingConstraintCount(), 1u);
  world->EndRemoveBatch();
  EXPECT_EQ(joint->getOwner(), nullptr);
  EXPECT_EQ(world->GetPendingConstraintCount(), 0u);
  joint->removeReference();
}

TEST(phxWorldRecord, AFullActionQueueIsHandedOverFirstSoNoActionIsLost) {
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  NiPointer<phxCollisionObject> box = Box(0.0f);
  world->AddObject(box);
  std::vector<NiPointer<phxMouseSpringAction>> springs;
  world->BeginAddBatch();
  for (uint32_t i = 0; i <= phxWorld::kPendingActionCapacity; ++i)
    springs.push_back(world->AddMouseSpring(KitBody(box), NiPoint3(0.0f, 0.0f, 10.0f), 0.5f, 0.3f, 0.95f, 250.0f));
  EXPECT_EQ(world->GetPendingActionCount(), 1u);
  EXPECT_EQ(world->GetWorld()->getNumActions(), phxWorld::kPendingActionCapacity);
  world->EndAddBatch();
  EXPECT_EQ(world->GetWorld()->getNumActions(), phxWorld::kPendingActionCapacity + 1);
  EXPECT_EQ(world->GetActionCount(), phxWorld::kPendingActionCapacity + 1);
  // A removal waits with its batch; one removed while its add waits never goes in.
  world->BeginRemoveBatch();
  EXPECT_TRUE(world->RemoveAction(springs[0]));
  EXPECT_EQ(world->GetWorld()->getNumActions(), phxWorld::kPendingActionCapacity + 1);
  world->EndRemoveBatch();
  EXPECT_EQ(world->GetWorld()->getNumActions(), phxWorld::kPendingActionCapacity);
  world->BeginAddBatch();
  world->AddAction(springs[0]);
  world->RemoveAction(springs[0]);
  world->EndAddBatch();
  EXPECT_EQ(springs[0]->GetHavokWorld(), nullptr);
  for (const NiPointer<phxMouseSpringAction>& spring : springs) world->RemoveAction(spring);
}
