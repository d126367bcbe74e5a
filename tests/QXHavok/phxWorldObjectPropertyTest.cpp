// World objects' user properties, the world-object part of their records,
// the record a clone is made from, their moves between worlds and their
// filter info.

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxSimpleShapePhantom.h"

namespace {

// Exercises what rigid bodies and phantoms share through phxWorldObject: keyed user values, filter
// info, use count and the world they are in. The helper makes a loose dynamic body of mass 1,
// which the tests use bare or hand to a phxCollisionObject, since a body needs one before it can
// enter a world. Filter info is written as group << 16 plus a low layer number, so (5u << 16) | 3u
// is group 5, layer 3. Wrappers made without a kit object serve as the refused or unchanged case.
NiPointer<phxRigidBody> PropertyTestBody(phxBoxShape* shape, uint32_t filterInfo) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
  info.m_mass = 1.0f;
  info.m_collisionFilterInfo = filterInfo;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  // The kit info above carries just the kit shape, so the wrapper is handed over separately; the
  // clone test compares GetShapeWrapper() with it.
  body->SetShapeWrapper(shape);
  return body;
}

}  // namespace

TEST(phxWorldObjectProperty, UserPropertiesKeepOneValuePerKeyAndZeroRemovesIt) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = PropertyTestBody(shape, 1);
  phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(shape->GetShape());
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  NiPointer<phxCollisionObject> inWorld = new phxCollisionObject(PropertyTestBody(shape, 1));
  world->AddObject(inWorld);
  phxWorldObject* objects[] = {body, phantom, inWorld->GetRigidBody()};
  for (phxWorldObject* object : objects) {
    EXPECT_EQ(object->GetUserProperty(0), 0u);
    // The value comes first and the key second: this stores 7 under key 0.
    object->SetUserProperty(7, 0);
    // Key 0 is the default key.
    EXPECT_EQ(object->GetUserProperty(0), 7u);
    EXPECT_EQ(object->GetUserProperty(phxWorldObject::kDefaultPropertyKey), 7u);
    // A second write to key 0 replaces the 7, while key 42 holds its own 3 beside it.
    object->SetUserProperty(9, 0);
    object->SetUserProperty(3, 42);
    EXPECT_EQ(object->GetUserProperty(0), 9u);
    EXPECT_EQ(object->GetUserProperty(42), 3u);
    // Value 0 clears key 0, which then reads like a key never set; key 42 must survive that.
    object->SetUserProperty(0, 0);
    EXPECT_EQ(object->GetUserProperty(0), 0u);
    EXPECT_EQ(object->GetUserProperty(42), 3u);
  }
  // Without a kit object nothing is kept.
  NiPointer<phxRigidBody> empty = new phxRigidBody();
  empty->SetUserProperty(5, 0);
  EXPECT_EQ(empty->GetUserProperty(0), 0u);
}

TEST(phxWorldObjectProperty, AClonesRecordDropsGroupAndPropertiesAndClonesOnlyAScaledShape) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = PropertyTestBody(shape, (5u << 16) | 3u);
  body->SetUserProperty(11, 0);
  // The record is filled from the live body and still holds group 5; the group goes to 0 later, in
  // the clone. The property set above is not counted in m_propertySize.
  phxWorldObjectCinfo record;
  body->FillCinfo(record);
  EXPECT_EQ(record.m_filterInfo, (5u << 16) | 3u);
  EXPECT_EQ(record.m_broadphaseType, 1);
  EXPECT_EQ(record.m_shape, shape->GetReferencedObject());
  EXPECT_EQ(record.m_propertySize, 0);
  for (float scale : {1.0f, 2.0f}) {
    NiCloningProcess process;
    process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = scale;
    NiPointer<phxRigidBody> clone = NiDynamicCast<phxRigidBody>(body->CreateClone(process));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->GetBody(), nullptr);
    // Group 0, the layer kept; the kit object's properties stay with the source.
    EXPECT_EQ(clone->GetBody()->getCollisionFilterInfo() & 0xFFFF007Fu, 3u) << scale;
    EXPECT_EQ(clone->GetUserProperty(0), 0u) << scale;
    // Both sides are bools: at scale 1 the clone must share the wrapper, at scale 2 it must have
    // another one.
    EXPECT_EQ(clone->GetShapeWrapper() == shape, scale == 1.0f) << scale;
    EXPECT_EQ(clone->GetHeldCinfo(), nullptr);
    EXPECT_EQ(body->GetHeldCinfo(), nullptr);
  }
  EXPECT_EQ(body->GetUserProperty(0), 11u);
  EXPECT_EQ(body->GetBody()->getCollisionFilterInfo(), (5u << 16) | 3u);
}

TEST(phxWorldObjectProperty, APhantomsCloneIsInNoGroupAndSharesAnUnscaledShape) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  phxSimpleShapePhantomCinfo record;
  record.m_filterInfo = (7u << 16) | 5u;
  NiPointer<phxSimpleShapePhantom> phantom = new phxSimpleShapePhantom(record, shape);
  ASSERT_NE(phantom->GetPhantom(), nullptr);
  NiCloningProcess process;
  NiPointer<phxSimpleShapePhantom> clone = NiDynamicCast<phxSimpleShapePhantom>(phantom->CreateClone(process));
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->GetPhantom(), nullptr);
  EXPECT_NE(clone->GetPhantom(), phantom->GetPhantom());
  // The whole value is compared here without a mask: group 7 is gone and layer 5 is all that
  // remains.
  EXPECT_EQ(clone->GetPhantom()->getCollisionFilterInfo(), 5u);
  EXPECT_EQ(clone->GetShapeWrapper(), static_cast<phxShape*>(shape));
  EXPECT_EQ(phantom->GetPhantom()->getCollisionFilterInfo(), (7u << 16) | 5u);
}

// Bodies (through the collision object that holds them) and phantoms move
// between worlds by themselves; an object already there, one without a kit
// object or a body no collision object holds does not go in.
TEST(phxWorldObjectWorlds, BodiesAndPhantomsMoveBetweenWorldsAndLeaveThemByThemselves) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxCollisionObject> owner = new phxCollisionObject(PropertyTestBody(shape, 1));
  phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(shape->GetShape());
  phxWorldPtr first = new phxWorld(hkpWorldCinfo{});
  phxWorldPtr second = new phxWorld(hkpWorldCinfo{});
  phxWorld* const a = first;
  phxWorld* const b = second;
  const struct {
    const char* m_what;
    phxWorldObject* m_object;
    // Tells which world holds the object. A body is looked up through its collision object in both
    // worlds, whereas a phantom answers for itself. The lambdas capture locals by reference, so
    // they must not outlive this test.
    std::function<phxWorld*()> m_in;
  } cases[] = {
      {"body", owner->GetRigidBody(),
       [&]() -> phxWorld* {
         return first->ContainsObject(owner) ? a : second->ContainsObject(owner) ? b : nullptr;
       }},
      {"phantom", phantom, [&] { return phantom->GetWorldOrPending(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_what);
    EXPECT_TRUE(c.m_object->AddToWorld(first));
    EXPECT_EQ(c.m_in(), a);
    EXPECT_FALSE(c.m_object->SetWorld(first)) << "already there";
    // No removal is needed first: SetWorld takes the object out of its present world on the way
    // into the other.
    EXPECT_TRUE(c.m_object->SetWorld(second));
    EXPECT_EQ(c.m_in(), b);
    EXPECT_EQ(c.m_object->GetKitWorldWrapper(), b);
    // The result says whether the object went into a world, so leaving through null answers false
    // even though it works; RemoveFromWorld answers true for a real departure.
    EXPECT_FALSE(c.m_object->SetWorld(nullptr));
    EXPECT_EQ(c.m_in(), nullptr);
    EXPECT_FALSE(c.m_object->RemoveFromWorld()) << "in none";
    // Users hold it in place until it leaves.
    EXPECT_TRUE(c.m_object->SetWorld(a));
    // Raising the count answers 0 both times, and lowering it answers what is left: two raises
    // make 2, then one drop answers 1.
    EXPECT_EQ(c.m_object->AdjustUseCount(true), 0u);
    EXPECT_EQ(c.m_object->AdjustUseCount(true), 0u);
    EXPECT_EQ(c.m_object->AdjustUseCount(false), 1u);
    c.m_object->SetWorld(nullptr);
    EXPECT_EQ(c.m_object->GetUseCount(), std::string(c.m_what) == "body" ? 0u : 1u) << "a body's leave resets it";
    EXPECT_EQ(c.m_object->AdjustUseCount(false), 0u);
    EXPECT_EQ(c.m_object->AdjustUseCount(false), 0u) << "it stops at 0";
    // Into an open add batch: it waits there and counts as in.
    first->BeginAddBatch();
    EXPECT_TRUE(c.m_object->SetWorld(first));
    EXPECT_FALSE(c.m_object->SetWorld(first));
    first->EndAddBatch();
    EXPECT_EQ(c.m_object->GetKitWorldWrapper(), a);
    EXPECT_TRUE(c.m_object->RemoveFromWorld());
    EXPECT_EQ(c.m_in(), nullptr);
  }
  NiPointer<phxRigidBody> loose = PropertyTestBody(shape, 1);
  EXPECT_FALSE(loose->SetWorld(first)) << "no collision object holds it";
  NiPointer<phxRigidBody> empty = new phxRigidBody();
  EXPECT_FALSE(empty->SetWorld(first));
  EXPECT_EQ(first->GetObjectCount() + first->GetPhantomCount(), 0u);
}

// A body leaving its world by itself takes the constraints it links out
// first; entering again brings them back.
TEST(phxWorldObjectWorlds, ABodyLeavesWithItsConstraints) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxCollisionObject> first = new phxCollisionObject(PropertyTestBody(shape, 1));
  NiPointer<phxCollisionObject> second = new phxCollisionObject(PropertyTestBody(shape, 1));
  NiPointer<phxBallAndSocketConstraint> joint = new phxBallAndSocketConstraint();
  bool built = false;
  phxConstraintCinfo* info = joint->GetConstraintCinfo(built);
  info->EnsureData();
  info->m_entityA = first->GetRigidBody()->GetBody();
  info->m_entityB = second->GetRigidBody()->GetBody();
  // The constraint is built from the record, so the data and both kit bodies have to be in it
  // before this call.
  joint->CreateHavokObject(info);
  // The first body alone is given the link, which is why the joint is expected to follow its
  // moves.
  first->GetRigidBody()->AddLinked(joint);
  phxWorldPtr world = new phxWorld(hkpWorldCinfo{});
  // The second body enters first so that both ends are in the world when the first one arrives and
  // brings the joint along.
  EXPECT_TRUE(second->GetRigidBody()->AddToWorld(world));
  EXPECT_TRUE(first->GetRigidBody()->AddToWorld(world));
  ASSERT_NE(joint->GetConstraintInstance()->getOwner(), nullptr);
  EXPECT_TRUE(first->GetRigidBody()->RemoveFromWorld());
  EXPECT_EQ(joint->GetConstraintInstance()->getOwner(), nullptr);
  EXPECT_TRUE(second->GetRigidBody()->GetBody()->getWorld() != nullptr) << "the other body stays";
  EXPECT_TRUE(first->GetRigidBody()->SetWorld(world));
  EXPECT_NE(joint->GetConstraintInstance()->getOwner(), nullptr);
  first->GetRigidBody()->ClearLinked();
  world->RemoveObject(first);
  world->RemoveObject(second);
}

// The group and the no-collision bit change alone, for bodies and phantoms;
// without a kit object nothing changes.
TEST(phxWorldObjectFilter, GroupAndCollisionChangesKeepTheRestOfTheFilterInfo) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = PropertyTestBody(shape, (5u << 16) | 3u);
  phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(shape->GetShape());
  phantom->SetCollisionFilterInfo((5u << 16) | 3u);
  for (phxWorldObject* object : {static_cast<phxWorldObject*>(body), static_cast<phxWorldObject*>(phantom)}) {
    // Group 5 becomes 9: 0x00050003 turns into 0x00090003, with layer 3 untouched.
    object->SetCollisionGroup(9);
    EXPECT_EQ(object->GetCollisionFilterInfo(), (9u << 16) | 3u);
    // Disabling sets kNoCollisionBit and enabling clears it, so the pair has to lead back to the
    // same value.
    object->SetCollisionEnabled(false);
    EXPECT_EQ(object->GetCollisionFilterInfo(), (9u << 16) | phxWorldObject::kNoCollisionBit | 3u);
    object->SetCollisionEnabled(true);
    EXPECT_EQ(object->GetCollisionFilterInfo(), (9u << 16) | 3u);
  }
  EXPECT_EQ(body->GetBody()->getCollisionFilterInfo(), (9u << 16) | 3u) << "the kit body's own";
  NiPointer<phxRigidBody> empty = new phxRigidBody();
  empty->SetCollisionGroup(4);
  EXPECT_EQ(empty->GetCollisionFilterInfo(), 0u);
}
