// The kit's phantoms over Bullet: a shape phantom's callback shape and a box
// phantom hear the bodies entering and leaving after each step, and as a
// body or the phantom leaves the world; forces at a point turn a body.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkpAabbPhantom.h"
#include "Platform/Havok/hkpAllCdBodyPairTempCollector.h"
#include "Platform/Havok/hkpPhantomCallbackShape.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "Platform/Havok/hkpWorld.h"

namespace {

// "+" and the body's name for an entry, "-" for a leave.
class OverlapLog : public hkpPhantomCallbackShape {
 public:
  void phantomEnterEvent(const hkpSimpleShapePhantom*, const hkpEntity* body) override { m_log += "+" + body->getName(); }
  void phantomLeaveEvent(const hkpSimpleShapePhantom*, const hkpEntity* body) override { m_log += "-" + body->getName(); }
  std::string m_log;
};

class LoggedBoxPhantom : public hkpAabbPhantom {
 public:
  using hkpAabbPhantom::hkpAabbPhantom;
  void addOverlappingCollidable(const hkpEntity* body) override {
    hkpAabbPhantom::addOverlappingCollidable(body);
    m_log += "+" + body->getName();
  }
  void removeOverlappingCollidable(const hkpEntity* body) override {
    hkpAabbPhantom::removeOverlappingCollidable(body);
    m_log += "-" + body->getName();
  }
  std::string m_log;
};

std::unique_ptr<hkpRigidBody> MakeBox(const char* name, const hkVector4& at, hkpMotionType motion) {
  hkpRigidBodyCinfo info;
  info.m_shape = std::make_shared<hkpBoxShape>(hkVector4{0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  info.m_position = at;
  info.m_motionType = motion;
  info.m_mass = 2.0f;
  auto body = std::make_unique<hkpRigidBody>(info);
  body->setName(name);
  return body;
}

TEST(hkpPhantomOverlap, BothPhantomKindsHearBodiesEnterAndLeaveAfterEachStep) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  hkpWorld world(info);
  world.markForWrite();
  hkTransform place;
  place.m_translation = {0.0f, 0.0f, 0.0f, 0.0f};
  hkpSimpleShapePhantom shapePhantom(std::make_shared<hkpBoxShape>(hkVector4{2.0f, 2.0f, 2.0f, 0.0f}, 0.0f), place);
  OverlapLog callback;
  shapePhantom.setPhantomCallbackShape(&callback);
  world.addPhantom(&shapePhantom);
  hkAabb box;
  box.m_min = {-2.0f, -2.0f, -2.0f, 0.0f};
  box.m_max = {2.0f, 2.0f, 2.0f, 0.0f};
  auto* boxPhantom = new LoggedBoxPhantom(box, 0u);
  world.addPhantom(boxPhantom);
  auto inside = MakeBox("in", {0.0f, 0.0f, 0.0f, 0.0f}, hkpMotionType::MOTION_KEYFRAMED);
  auto outside = MakeBox("out", {9.0f, 0.0f, 0.0f, 0.0f}, hkpMotionType::MOTION_KEYFRAMED);
  auto mover = MakeBox("mover", {0.0f, 9.0f, 0.0f, 0.0f}, hkpMotionType::MOTION_KEYFRAMED);
  world.addEntity(inside.get());
  world.addEntity(outside.get());
  world.addEntity(mover.get());
  world.stepFixed(1.0f / 60.0f);
  EXPECT_EQ(callback.m_log, "+in");
  EXPECT_EQ(boxPhantom->m_log, "+in");
  // A step changes only what changed.
  mover->setPosition({0.0f, 1.0f, 0.0f, 0.0f});
  inside->setPosition({0.0f, 0.0f, 20.0f, 0.0f});
  world.stepFixed(1.0f / 60.0f);
  EXPECT_EQ(callback.m_log, "+in-in+mover");
  EXPECT_EQ(boxPhantom->m_log, "+in-in+mover");
  hkpAllCdBodyPairTempCollector collector;
  world.getPenetrations(shapePhantom, collector);
  ASSERT_EQ(collector.getHits().size(), 1u);
  EXPECT_EQ(collector.getHits()[0], mover.get());
  // A body leaving the world is told as it goes; so is every body as a phantom goes.
  world.removeEntity(mover.get());
  EXPECT_EQ(callback.m_log, "+in-in+mover-mover");
  EXPECT_EQ(boxPhantom->m_log, "+in-in+mover-mover");
  inside->setPosition({0.0f, 0.0f, 0.0f, 0.0f});
  world.stepFixed(1.0f / 60.0f);
  world.removePhantom(&shapePhantom);
  world.removePhantom(boxPhantom);
  EXPECT_EQ(callback.m_log, "+in-in+mover-mover+in-in");
  EXPECT_EQ(boxPhantom->m_log, "+in-in+mover-mover+in-in");
  EXPECT_TRUE(boxPhantom->getOverlappingCollidables().empty());
  boxPhantom->removeReference();
  world.removeEntity(inside.get());
  world.removeEntity(outside.get());
  world.unmarkForWrite();
}

TEST(hkpPhantomOverlap, AForceOffTheCentreTurnsTheBodyAndATorqueSpinsIt) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  hkpWorld world(info);
  world.markForWrite();
  auto body = MakeBox("plank", {0.0f, 0.0f, 0.0f, 0.0f}, hkpMotionType::MOTION_DYNAMIC);
  world.addEntity(body.get());
  // Up at y = -1: (0, -1, 0) x (0, 0, 10) turns it about -x; the push is F dt / m.
  body->applyForce(0.5f, {0.0f, 0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(body->getLinearVelocity().z, 10.0f * 0.5f / 2.0f, 1e-4f);
  EXPECT_LT(body->getAngularVelocity().x, 0.0f);
  EXPECT_NEAR(body->getAngularVelocity().y, 0.0f, 1e-5f);
  const float spinX = body->getAngularVelocity().x;
  body->applyTorque(0.5f, {0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_GT(body->getAngularVelocity().z, 0.0f);
  EXPECT_NEAR(body->getAngularVelocity().x, spinX, 1e-5f);
  // At the centre it only pushes.
  auto still = MakeBox("still", {5.0f, 0.0f, 0.0f, 0.0f}, hkpMotionType::MOTION_DYNAMIC);
  world.addEntity(still.get());
  still->applyForce(0.5f, {0.0f, 0.0f, 10.0f, 0.0f}, still->getCenterOfMassInWorld());
  EXPECT_NEAR(still->getAngularVelocity().x, 0.0f, 1e-6f);
  world.removeEntity(body.get());
  world.removeEntity(still.get());
  world.unmarkForWrite();
}

}  // namespace
