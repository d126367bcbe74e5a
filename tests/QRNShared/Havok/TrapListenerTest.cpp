// The trap listener of a cell world, in a Bullet world stepped by the test:
// an actor touching a trap gets one entered event, hit events at most every
// "fTrapHitEventDelayMS:Havok" and a left event when the contact ends.

#include "QRNShared/Havok/QRNTrapListener.h"

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXFadeNode.h"

namespace {

struct TrapSink : QXTEventSink<TrapEvent> {
  QXEventResult ProcessEvent(const TrapEvent* event, QXTEventSource<TrapEvent>*) override {
    kinds.push_back(event->m_kind);
    return QXEventResult::Continue;
  }
  std::vector<uint32_t> kinds;
};

// A reference of the base whose 3D holds one box body (half a metre), at the world point.
struct Placed {
  QXHandleRefPointer<QRNObjectREFR> reference;
  NiPointer<QXFadeNode> node;
  NiPointer<phxRigidBody> body;
  NiPointer<phxCollisionObject> collision;
};

Placed Place(phxWorld* world, QRNForm* base, const NiPoint3& at, bool fixed, uint32_t layer) {
  Placed placed;
  placed.reference = new QRNObjectREFR();
  placed.reference->SetBaseObject(base);
  placed.node = new QXFadeNode();
  placed.node->SetTranslate(at);
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = fixed ? hkpMotionType::MOTION_FIXED : hkpMotionType::MOTION_DYNAMIC;
  info.m_mass = fixed ? 0.0f : 10.0f;
  info.m_collisionFilterInfo = layer;
  info.m_position = world->ToWorldPosition(at);
  placed.body = new phxRigidBody(info);
  placed.body->SetShapeWrapper(shape);
  placed.collision = new phxCollisionObject(placed.body);
  placed.node->SetCollisionObject(placed.collision);
  placed.reference->Set3D(placed.node, false);
  world->AddObject(placed.collision);
  return placed;
}

}  // namespace

TEST(QRNTrapListener, AnActorInATrapIsEnteredOnceHitAtMostEveryDelayAndLeftWhenTheContactEnds) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  NiPointer<phxWorld> world = new phxWorld(info);
  auto* listener = new QRNTrapListener(world);
  world->AddOwnedEntityListener(std::unique_ptr<hkpEntityListener>(listener));
  TrapSink sink;
  AIEventSourceTable::GetTrapSource().AddEventSink(&sink);

  QRNObjectACTI trapBase;
  QRNNPC actorBase;
  Placed trap = Place(world, &trapBase, NiPoint3(0.0f, 0.0f, 0.0f), true, QRNTrapListener::kLayerTrap);
  // The actor's box overlaps the trap's by a few centimetres.
  Placed actor = Place(world, &actorBase, NiPoint3(0.0f, 0.0f, 65.0f), false, QRNTrapListener::kLayerCharController);
  ASSERT_EQ(listener->ReferenceOf(trap.body->GetBody()), trap.reference.operator->());
  ASSERT_EQ(listener->ReferenceOf(actor.body->GetBody()), actor.reference.operator->());

  // The first step's contact enters the actor; touching on sends nothing more.
  world->Step(1.0f / 60.0f);
  ASSERT_EQ(sink.kinds, std::vector<uint32_t>({0}));
  ASSERT_EQ(listener->GetZoneCount(), 1u);
  EXPECT_EQ(listener->GetFirstZone()->GetTargetCount(), 1u);
  world->Step(1.0f / 60.0f);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(sink.kinds, std::vector<uint32_t>({0}));
  // 600 ms on: one hit, then none until another 500 ms have passed.
  QRNTrapListener::AdvanceClockForTests(600.0);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(sink.kinds, std::vector<uint32_t>({0, 2}));
  QRNTrapListener::AdvanceClockForTests(300.0);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(sink.kinds, std::vector<uint32_t>({0, 2}));
  QRNTrapListener::AdvanceClockForTests(300.0);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(sink.kinds, std::vector<uint32_t>({0, 2, 2}));
  EXPECT_EQ(listener->GetFirstZone()->GetTargetCount(), 1u);

  // The actor steps away: the contact ends with a left event and the zone goes.
  actor.body->GetBody()->setPosition({0.0f, 0.0f, 20.0f, 0.0f});
  actor.body->GetBody()->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(sink.kinds, std::vector<uint32_t>({0, 2, 2, 1}));
  EXPECT_EQ(listener->GetZoneCount(), 0u);

  // A trap leaving the world drops its zone.
  actor.body->GetBody()->setPosition(trap.body->GetBody()->getPosition());
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(listener->GetZoneCount(), 1u);
  world->RemoveObject(trap.collision);
  EXPECT_EQ(listener->GetZoneCount(), 0u);

  AIEventSourceTable::GetTrapSource().UnregisterSink(&sink);
  world->RemoveObject(actor.collision);
  trap.reference->Set3D(nullptr, false);
  actor.reference->Set3D(nullptr, false);
}
