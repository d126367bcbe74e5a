// Listeners a physics world steps: the entity list by mask, the wind's push
// and the acoustic-space countdown.

#include "QXHavok/phxWindListener.h"

#include <gtest/gtest.h>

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
  QRNWindListener wind;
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
