// World objects' user properties, the world-object part of their records
// and the record a clone is made from.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxSimpleShapePhantom.h"

namespace {

NiPointer<phxRigidBody> PropertyTestBody(phxBoxShape* shape, uint32_t filterInfo) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
  info.m_mass = 1.0f;
  info.m_collisionFilterInfo = filterInfo;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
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
    object->SetUserProperty(7, 0);
    // Key 0 is the default key.
    EXPECT_EQ(object->GetUserProperty(0), 7u);
    EXPECT_EQ(object->GetUserProperty(phxWorldObject::kDefaultPropertyKey), 7u);
    object->SetUserProperty(9, 0);
    object->SetUserProperty(3, 42);
    EXPECT_EQ(object->GetUserProperty(0), 9u);
    EXPECT_EQ(object->GetUserProperty(42), 3u);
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
  EXPECT_EQ(clone->GetPhantom()->getCollisionFilterInfo(), 5u);
  EXPECT_EQ(clone->GetShapeWrapper(), static_cast<phxShape*>(shape));
  EXPECT_EQ(phantom->GetPhantom()->getCollisionFilterInfo(), (7u << 16) | 5u);
}
