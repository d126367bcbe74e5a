// Listeners a physics world steps: the entity list by mask, the wind's push,
// the acoustic-space countdown and the world's own entity listener, told
// once a frame.

#include "QXHavok/phxWindListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QXCore/QXRandomNumberGenerator.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/QRNWindListener.h"
#include "QXHavok/VLTAcousticSpaceListener.h"
#include "QXHavok/phxWorld.h"

namespace {

NiPointer<phxWorld> WorldWithoutGravity() {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  info.m_broadPhaseWorldSize = 2000.0f;
  return new phxWorld(info);
}

// A dynamic 10 kg box whose wrapper carries the flags, added to the world.
NiPointer<phxRigidBody> Box(phxWorld* world, const NiPoint3& at, uint16_t flags) {
  NiPointer<phxRigidBody> body = PhysicsTest::DropBox(world, at);
  world->LockForWrite();
  world->GetWorld()->removeEntity(body->GetBody());
  body->SetObjectFlags(flags);
  world->GetWorld()->addEntity(body->GetBody());
  world->UnlockWrite();
  return body;
}

}  // namespace

TEST(phxWindListener, FullWindAtAngleZeroPushesEveryListedBodyBy62Point5NewtonsAStepOfASixtieth) {
  NiPointer<phxWorld> world = WorldWithoutGravity();
  phxWindListener wind;  // no random spread
  world->AddEntityListener(&wind);
  NiPointer<phxRigidBody> listed = Box(world, NiPoint3(0.0f, 0.0f, 0.0f), 1);
  NiPointer<phxRigidBody> other = Box(world, NiPoint3(500.0f, 0.0f, 0.0f), 2);  // shares no bit with mask 1
  ASSERT_EQ(wind.GetListed().size(), 1u);
  EXPECT_EQ(wind.GetListed().front(), listed);

  // No wind, no push, whatever the gust.
  phxWindListener::SetWind(0.0f, 0.0f);
  wind.Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(listed->GetBody()->getLinearVelocity().y, 0.0f);
  // Strength 250 x 0.25 along +y for 1/60 s on 10 kg; a step of 1/30 s pushes twice as hard.
  const struct {
    float seconds, angle, x, y;
  } cases[] = {{1.0f / 60.0f, 0.0f, 0.0f, 62.5f}, {1.0f / 30.0f, 0.0f, 0.0f, 125.0f},
               {1.0f / 60.0f, 3.14159265f / 2.0f, -62.5f, 0.0f}};
  for (const auto& test : cases) {
    listed->GetBody()->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
    phxWindListener::SetWind(1.0f, test.angle);
    wind.Step(test.seconds);
    const hkVector4 v = listed->GetBody()->getLinearVelocity();
    EXPECT_NEAR(v.x, test.x * test.seconds / 10.0f, 1e-4f) << test.seconds;
    EXPECT_NEAR(v.y, test.y * test.seconds / 10.0f, 1e-4f) << test.seconds;
    EXPECT_FLOAT_EQ(other->GetBody()->getLinearVelocity().y, 0.0f);
  }
  phxWindListener::SetWind(0.0f, 0.0f);
  // A body leaving is let go of.
  world->LockForWrite();
  world->GetWorld()->removeEntity(listed->GetBody());
  world->UnlockWrite();
  EXPECT_TRUE(wind.GetListed().empty());
  world->RemoveEntityListener(&wind);
}

// The cells' listener spreads each push at random between -x and x; the
// gust's strength F / 4 + spread(F) stays within 0..250 before the step count.
namespace {
struct FixedSpread : phxWindListener {
  std::vector<float> draws;  // strength spread, direction spread, ...
  size_t next = 0;
  float RandomSpread(float) override { return next < draws.size() ? draws[next++] : 0.0f; }
};
}  // namespace

TEST(phxWindListener, GustsSpreadTheStrengthWithinItsLimitsAndTurnTheDirection) {
  QRNWindListener cells;
  const QXRandomNumberGenerator saved = GetSharedRandomNumberGenerator();
  GetSharedRandomNumberGenerator().Seed(7);
  EXPECT_EQ(cells.RandomSpread(0.0f), 0.0f);
  for (int i = 0; i < 50; ++i) {
    const float spread = cells.RandomSpread(2.0f);
    EXPECT_GE(spread, -2.0f);
    EXPECT_LE(spread, 2.0f);
  }
  GetSharedRandomNumberGenerator() = saved;

  NiPointer<phxWorld> world = WorldWithoutGravity();
  FixedSpread wind;
  world->AddEntityListener(&wind);
  NiPointer<phxRigidBody> body = Box(world, NiPoint3(0.0f, 0.0f, 0.0f), 1);
  const float pi = 3.14159265f;
  // F = 250: strength 62.5 + spread, within 0..250; the direction turned by its spread.
  const struct {
    float strength, direction, x, y;
  } cases[] = {{-100.0f, 0.0f, 0.0f, 0.0f},       {-62.5f, 0.0f, 0.0f, 0.0f}, {37.5f, 0.0f, 0.0f, 100.0f},
               {250.0f, 0.0f, 0.0f, 250.0f},      {37.5f, pi / 2.0f, -100.0f, 0.0f},
               {37.5f, -pi / 2.0f, 100.0f, 0.0f}};  // a negative direction wraps into 0..2 pi
  for (const auto& c : cases) {
    body->GetBody()->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
    wind.draws = {c.strength, c.direction};
    wind.next = 0;
    phxWindListener::SetWind(1.0f, 0.0f);
    wind.Step(1.0f / 60.0f);
    const hkVector4 v = body->GetBody()->getLinearVelocity();
    EXPECT_NEAR(v.x, c.x / 60.0f / 10.0f, 1e-3f) << c.strength << " " << c.direction;
    EXPECT_NEAR(v.y, c.y / 60.0f / 10.0f, 1e-3f) << c.strength << " " << c.direction;
  }
  phxWindListener::SetWind(0.0f, 0.0f);
  world->RemoveEntityListener(&wind);
}

TEST(VLTAcousticSpaceListener, AReferenceTouchedOnceIsGoneOnTheFifthStepOfItsWorld) {
  NiPointer<phxWorld> world = WorldWithoutGravity();
  auto* acoustic = new VLTAcousticSpaceListener();
  world->AddOwnedEntityListener(std::unique_ptr<hkpEntityListener>(acoustic));
  const QXUntypedPointerHandle first(0x100001), second(0x100002);
  acoustic->Touch(first);
  acoustic->Touch(QXUntypedPointerHandle());  // a null handle is not kept
  EXPECT_EQ(acoustic->GetCount(), 1u);
  for (int step = 1; step <= 5; ++step) {
    if (step == 3) acoustic->Touch(second);
    ASSERT_TRUE(world->Step(1.0f / 60.0f));
    EXPECT_EQ(acoustic->Contains(first), step < 5) << step;
  }
  EXPECT_TRUE(acoustic->Contains(second));
  acoustic->Remove(second);
  EXPECT_EQ(acoustic->GetCount(), 0u);
}

namespace {

// Lists the bodies of flag bit 1; notes each step it gets and its own deletion.
class RecordingEntityListener : public phxEntityListener {
 public:
  RecordingEntityListener(std::vector<float>& steps, bool& deleted) : phxEntityListener(1, true), m_steps(steps), m_deleted(deleted) {}
  ~RecordingEntityListener() override { m_deleted = true; }
  void Step(float seconds) override { m_steps.push_back(seconds); }

 private:
  std::vector<float>& m_steps;
  bool& m_deleted;
};

NiPointer<phxCollisionObject> FlaggedBox(float x, uint16_t flags) {
  NiPointer<phxRigidBody> body = PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {x, 0.0f, 0.0f, 0.0f});
  body->SetObjectFlags(flags);
  return new phxCollisionObject(body);
}

}  // namespace

TEST(phxEntityListener, TheWorldsEntityListenerHearsBodiesComeAndGoAndStepsOncePerFrameOnItsPhysicsTime) {
  std::vector<float> steps;
  bool deleted = false;
  PhysicsTest::ScopedSetting stepTime("fMaxTime:HAVOK", 1.0f / 60.0f);
  {
    NiPointer<phxWorld> world = WorldWithoutGravity();
    phxEntityListener* listener = world->SetEntityListener(std::make_unique<RecordingEntityListener>(steps, deleted));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(world->GetEntityListener(), listener);
    EXPECT_EQ(world->GetFrameListenerCount(), 1u);
    EXPECT_EQ(world->SetEntityListener(nullptr), nullptr);
    EXPECT_EQ(world->GetEntityListener(), listener);

    // Added at once and in a batch, removed at once and in a batch; the unflagged one is not listed.
    NiPointer<phxCollisionObject> direct = FlaggedBox(0.0f, 1), batched = FlaggedBox(5.0f, 1), other = FlaggedBox(10.0f, 2);
    world->AddObject(direct);
    world->AddObject(other);
    EXPECT_EQ(listener->GetListed().size(), 1u);
    world->BeginAddBatch();
    world->AddObject(batched);
    EXPECT_EQ(listener->GetListed().size(), 1u);  // waits with the batch
    world->EndAddBatch();
    ASSERT_EQ(listener->GetListed().size(), 2u);
    EXPECT_EQ(listener->GetListed().front(), batched->GetRigidBody());
    world->RemoveObject(direct);
    ASSERT_EQ(listener->GetListed().size(), 1u);
    EXPECT_EQ(listener->GetListed().front(), batched->GetRigidBody());
    world->BeginRemoveBatch();
    world->RemoveObject(batched);
    world->EndRemoveBatch();
    EXPECT_TRUE(listener->GetListed().empty());

    // One call a frame on the frame's physics time, however many sub-steps;
    // flag bit 0 skips it; a single Step is a frame of its own.
    phxWorld::SetFrameTime(3.0f / 60.0f, false);
    EXPECT_TRUE(world->Update(0));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NEAR(steps[0], 3.0f / 60.0f, 1e-6f);
    phxWorld::SetFrameTime(1.0f / 60.0f, false);
    EXPECT_TRUE(world->Update(1));
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_TRUE(world->Step(0.02f));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FLOAT_EQ(steps[1], 0.02f);
    phxWorld::ResetFrameTime();
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}

TEST(phxEntityListener, TheExteriorsWindAsAFrameListenerPushesItsBodiesOncePerFrame) {
  PhysicsTest::ScopedSetting stepTime("fMaxTime:HAVOK", 1.0f / 60.0f);
  NiPointer<phxWorld> world = WorldWithoutGravity();
  phxEntityListener* wind = world->AddFrameEntityListener(std::make_unique<phxWindListener>());
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(world->GetEntityListener(), nullptr);
  NiPointer<phxCollisionObject> box = FlaggedBox(0.0f, 1);
  world->AddObject(box);
  ASSERT_EQ(wind->GetListed().size(), 1u);
  // One frame of one sixtieth: the box (1 kg) gets 62.5 N for 1/60 s once, not once per sub-step.
  phxWindListener::SetWind(1.0f, 0.0f);
  phxWorld::SetFrameTime(1.0f / 60.0f, false);
  EXPECT_TRUE(world->Update(0));
  phxWindListener::SetWind(0.0f, 0.0f);
  phxWorld::ResetFrameTime();
  EXPECT_NEAR(box->GetRigidBody()->GetBody()->getLinearVelocity().y, 62.5f / 60.0f, 1e-3f);
  world->RemoveObject(box);
  EXPECT_TRUE(wind->GetListed().empty());
}
