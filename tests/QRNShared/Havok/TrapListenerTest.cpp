// The trap listener of a cell world, in a Bullet world stepped by the test:
// an actor touching a trap gets one entered event, hit events at most every
// "fTrapHitEventDelayMS:Havok" and a left event when the contact ends.

#include "QRNShared/Havok/QRNTrapListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/QRNShared/Havok/PlacedBoxReference.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxSimpleShapePhantom.h"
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
using Placed = PlacedBoxReference;

Placed Place(phxWorld* world, QRNForm* base, const NiPoint3& at, bool fixed, uint32_t layer) {
  return PlaceBoxReference(world, base, at, {0.5f, 0.5f, 0.5f, 0.0f},
                           fixed ? hkpMotionType::MOTION_FIXED : hkpMotionType::MOTION_DYNAMIC, fixed ? 0.0f : 10.0f,
                           layer);
}

template <class Event>
struct TriggerSink : QXTEventSink<Event> {
  QXEventResult ProcessEvent(const Event* event, QXTEventSource<Event>*) override {
    ids.push_back(event->m_reference->GetFormID());
    return QXEventResult::Continue;
  }
  std::vector<uint32_t> ids;
};

// A box phantom two metres wide round the origin on the filter word, owned by the handle.
NiPointer<phxAabbPhantom> BoxPhantom(uint32_t filterInfo, const QXUntypedPointerHandle& owner) {
  NiPointer<phxAabbPhantom> phantom = new phxAabbPhantom();
  bool created = false;
  auto* record = static_cast<phxAabbPhantomCinfo*>(phantom->GetCinfo(created));
  const float low[4] = {-1.0f, -1.0f, -1.0f, 0.0f}, high[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  std::copy(low, low + 4, record->m_min);
  std::copy(high, high + 4, record->m_max);
  record->m_filterInfo = filterInfo;
  phantom->CreateHavokObject(record);
  phantom->SetOwnerHandle(owner);
  return phantom;
}

// A world without gravity whose entity listener is a trap listener it owns.
struct TrapWorld {
  NiPointer<phxWorld> world;
  QRNTrapListener* listener = nullptr;
};

TrapWorld MakeTrapWorld() {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  TrapWorld made{new phxWorld(info)};
  made.listener = new QRNTrapListener(made.world);
  made.world->AddOwnedEntityListener(std::unique_ptr<hkpEntityListener>(made.listener));
  return made;
}

// An activator reference with 3D whose trigger is a box phantom round the origin.
struct BoxTrigger {
  QXHandleRefPointer<QRNObjectREFR> reference;
  NiPointer<phxAabbPhantom> phantom;
};

BoxTrigger AddBoxTrigger(QRNTrapListener* listener, QRNObjectACTI* activator) {
  BoxTrigger made{new QRNObjectREFR(), BoxPhantom(0, QXUntypedPointerHandle())};
  made.reference->SetBaseObject(activator);
  made.reference->Set3D(new QXFadeNode(), false);
  QRNReferenceHandle handle;
  made.reference->GetHandle(handle);
  listener->AddTrigger(handle, made.phantom);
  return made;
}

}  // namespace

TEST(QRNTrapListener, AnActorInATrapIsEnteredOnceHitAtMostEveryDelayAndLeftWhenTheContactEnds) {
  TrapWorld trapWorld = MakeTrapWorld();
  phxWorld* world = trapWorld.world;
  QRNTrapListener* listener = trapWorld.listener;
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

TEST(QRNTrapListener, ReferencesInATriggerGetOneEnterAndOneLeaveEachSentOneAStepAndTriggerEventsAtMostEveryDelay) {
  TrapWorld trapWorld = MakeTrapWorld();
  phxWorld* world = trapWorld.world;
  QRNTrapListener* listener = trapWorld.listener;
  TriggerSink<TriggerEvent> touches;
  TriggerSink<TriggerEnterEvent> enters;
  TriggerSink<TriggerLeaveEvent> leaves;
  AIEventSourceTable::GetTriggerSource().AddEventSink(&touches);
  AIEventSourceTable::GetTriggerEnterSource().AddEventSink(&enters);
  AIEventSourceTable::GetTriggerLeaveSource().AddEventSink(&leaves);

  // The trigger: an activator with 3D and a box phantom two metres wide round the origin.
  QRNObjectACTI activator;
  BoxTrigger box = AddBoxTrigger(listener, &activator);
  QXHandleRefPointer<QRNObjectREFR>& trigger = box.reference;
  NiPointer<phxAabbPhantom>& phantom = box.phantom;

  // Two references standing in it.
  Placed first = Place(world, &activator, NiPoint3(0.0f, 0.0f, 0.0f), true, 1);
  Placed second = Place(world, &activator, NiPoint3(20.0f, 0.0f, 0.0f), true, 1);
  first.reference->SetFormID(0x0100AA01, false);
  second.reference->SetFormID(0x0100AA02, false);
  QRNTrapListener::AdvanceClockForTests(1000.0);
  world->Step(1.0f / 60.0f);
  // Both touched: a trigger event each; their enter events wait and go one a step.
  EXPECT_EQ(touches.ids.size(), 2u);
  EXPECT_EQ(enters.ids.size(), 1u);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(enters.ids.size(), 2u);
  EXPECT_EQ(touches.ids.size(), 2u);  // within the delay
  QRNTrapListener::AdvanceClockForTests(600.0);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(touches.ids.size(), 4u);
  EXPECT_EQ(enters.ids.size(), 2u);  // still one each

  // Both leave: a leave event each, again one a step.
  for (Placed* placed : {&first, &second}) {
    world->RemoveObject(placed->collision);
  }
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(leaves.ids.size(), 1u);
  world->Step(1.0f / 60.0f);
  ASSERT_EQ(leaves.ids.size(), 2u);
  std::vector<uint32_t> left = leaves.ids;
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, std::vector<uint32_t>({0x0100AA01u, 0x0100AA02u}));
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(leaves.ids.size(), 2u);

  AIEventSourceTable::GetTriggerSource().UnregisterSink(&touches);
  AIEventSourceTable::GetTriggerEnterSource().UnregisterSink(&enters);
  AIEventSourceTable::GetTriggerLeaveSource().UnregisterSink(&leaves);
  listener->RemoveTrigger(phantom);
  for (Placed* placed : {&first, &second}) {
    placed->reference->Set3D(nullptr, false);
    placed->reference->SetFormID(0, false);
  }
  trigger->Set3D(nullptr, false);
}

TEST(QRNTrapListener, ATriggersWaitingEventsSkipReferencesWhose3DIsQueuedOrCancelled) {
  TrapWorld trapWorld = MakeTrapWorld();
  phxWorld* world = trapWorld.world;
  QRNTrapListener* listener = trapWorld.listener;
  TriggerSink<TriggerEnterEvent> enters;
  AIEventSourceTable::GetTriggerEnterSource().AddEventSink(&enters);

  QRNObjectACTI activator;
  BoxTrigger trigger = AddBoxTrigger(listener, &activator);

  // One reference in the trigger per 3D state: never queued, queued, loaded, cancelled.
  const uint8_t states[] = {ModelLoader::kNotQueued, ModelLoader::kQueued, ModelLoader::kLoaded,
                            ModelLoader::kCancelled};
  std::vector<Placed> placed;
  for (uint32_t i = 0; i < std::size(states); ++i) {
    placed.push_back(Place(world, &activator, NiPoint3(-30.0f + 20.0f * float(i), 0.0f, 0.0f), true, 1));
    placed.back().reference->SetFormID(0x0100AA21 + i, false);
    placed.back().reference->Set3DState(states[i]);
  }
  // Four enter events wait, one goes a step: only the settled references' are sent.
  for (int step = 0; step < 5; ++step) world->Step(1.0f / 60.0f);
  EXPECT_EQ(enters.ids, std::vector<uint32_t>({0x0100AA21u, 0x0100AA23u}));
  EXPECT_TRUE(listener->GetFirstTrigger()->m_pending.empty());

  AIEventSourceTable::GetTriggerEnterSource().UnregisterSink(&enters);
  listener->RemoveTrigger(trigger.phantom);
  for (Placed& each : placed) {
    world->RemoveObject(each.collision);
    each.reference->Set3DState(ModelLoader::kNotQueued);
    each.reference->Set3D(nullptr, false);
    each.reference->SetFormID(0, false);
  }
  trigger.reference->Set3D(nullptr, false);
}

TEST(QRNTrapListener, APhantomOnATriggerLayerStandingForAReferenceBecomesATriggerOfItsCellsListener) {
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  ASSERT_NE(filter, nullptr);
  constexpr uint32_t kTriggerLayer = 12;
  filter->SetTriggerLayer(kTriggerLayer, true);
  EXPECT_TRUE(filter->IsTriggerLayer(kTriggerLayer));
  filter->SetTriggerLayer(70, true);  // out of range: ignored
  EXPECT_FALSE(filter->IsTriggerLayer(70));

  // An interior cell with an activator: its world's trap listener is the reference's.
  QRNObjectACTI activator;
  QRNObjectCELL cell;
  cell.SetInterior(true);
  auto* trigger = new QRNObjectREFR();
  trigger->SetBaseObject(&activator);
  cell.AddReference(trigger);
  cell.Create3D();
  phxWorld* world = cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  QRNTrapListener* listener = FindTrapListenerForReference(trigger);
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener, world->GetEntityListener());
  EXPECT_EQ(FindTrapListenerForReference(nullptr), nullptr);
  QXHandleRefPointer<QRNObjectREFR> loose = new QRNObjectREFR();
  EXPECT_EQ(FindTrapListenerForReference(loose.Get()), nullptr);  // no parent cell

  QRNReferenceHandle triggerHandle, looseHandle;
  trigger->GetHandle(triggerHandle);
  loose->GetHandle(looseHandle);
  ASSERT_FALSE(triggerHandle.IsNull());
  struct Case {
    uint32_t filterInfo;
    bool owned;
    bool becomesTrigger;
  };
  // On the trigger layer and owned; owned on another layer; on the layer without owner;
  // the group bits above the layer do not matter.
  const std::vector<Case> cases = {{kTriggerLayer, true, true},
                                   {4, true, false},
                                   {kTriggerLayer, false, false},
                                   {kTriggerLayer | (77u << phxCollisionFilter::kGroupShift), true, true}};
  for (const Case& test : cases) {
    NiPointer<phxAabbPhantom> phantom =
        BoxPhantom(test.filterInfo, test.owned ? QXUntypedPointerHandle(triggerHandle.GetValue()) : QXUntypedPointerHandle());
    world->AddPhantom(phantom);
    TriggerEntry* first = listener->GetFirstTrigger();
    if (test.becomesTrigger) {
      ASSERT_NE(first, nullptr) << test.filterInfo;
      EXPECT_EQ(first->m_phantom, static_cast<phxPhantom*>(phantom));
      EXPECT_EQ(first->m_handle, triggerHandle);
    } else {
      EXPECT_TRUE(first == nullptr || first->m_phantom != static_cast<phxPhantom*>(phantom)) << test.filterInfo;
    }
    // Leaving the world drops its trigger.
    world->RemovePhantom(phantom);
    EXPECT_EQ(listener->GetFirstTrigger(), nullptr) << test.filterInfo;
  }

  // A trigger whose reference drops its 3D loses its waiting events.
  NiPointer<phxAabbPhantom> phantom = BoxPhantom(kTriggerLayer, QXUntypedPointerHandle(triggerHandle.GetValue()));
  world->AddPhantom(phantom);
  ASSERT_NE(listener->GetFirstTrigger(), nullptr);
  listener->GetFirstTrigger()->m_pending.push_back({0x0100AA05u, 1});
  trigger->Set3D(new QXFadeNode(), false);
  trigger->Set3D(nullptr, false);
  EXPECT_TRUE(listener->GetFirstTrigger()->m_pending.empty());
  world->RemovePhantom(phantom);

  filter->SetTriggerLayer(kTriggerLayer, false);
  EXPECT_FALSE(filter->IsTriggerLayer(kTriggerLayer));
  cell.ClearLoadedState();
  ReleaseReferences(cell);
}

TEST(QRNTrapListener, AnActivatorsBoxPrimitiveBecomesATriggerThatReportsAReferenceEnteringAndLeavingIt) {
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  ASSERT_NE(filter, nullptr);
  filter->SetTriggerLayer(QRNObjectREFR::kTriggerLayer, true);  // as start-up does
  // The base objects outlive the cell, whose release still reads them.
  QRNObjectACTI activator;
  QRNPlaceholderForm stat(kFormTypeSTAT);
  LoadedCell loaded;
  phxWorld* world = loaded.cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  auto* listener = dynamic_cast<QRNTrapListener*>(world->GetEntityListener());
  ASSERT_NE(listener, nullptr);
  TriggerSink<TriggerEnterEvent> enters;
  TriggerSink<TriggerLeaveEvent> leaves;
  AIEventSourceTable::GetTriggerEnterSource().AddEventSink(&enters);
  AIEventSourceTable::GetTriggerLeaveSource().AddEventSink(&leaves);

  // A trigger box 200 units wide at (500, 0, 0), and a plain static's box primitive beside it.
  auto* trigger = new QRNObjectREFR();
  trigger->SetBaseObject(&activator);
  trigger->SetPosition(QRNPoint3{500.0f, 0.0f, 0.0f});
  trigger->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(100.0f, 100.0f, 100.0f), {}));
  auto* plain = new QRNObjectREFR();
  plain->SetBaseObject(&stat);
  plain->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(100.0f, 100.0f, 100.0f), {}));
  for (QRNObjectREFR* reference : {trigger, plain}) {
    loaded.cell.AddReference(reference);
    reference->Load3D();
    reference->AddCollision();
  }
  ASSERT_EQ(world->GetPhantomCount(), 1u);
  TriggerEntry* entry = listener->GetFirstTrigger();
  ASSERT_NE(entry, nullptr);
  QRNReferenceHandle triggerHandle;
  trigger->GetHandle(triggerHandle);
  EXPECT_EQ(entry->m_handle, triggerHandle);
  auto* phantom = NiDynamicCast<phxSimpleShapePhantom>(entry->m_phantom);
  ASSERT_NE(phantom, nullptr);
  EXPECT_NEAR(phantom->GetPhantom()->getTransform().m_translation.x, 500.0f / 69.99125f, 1e-4f);

  // A body standing in it enters once and leaves once it is gone.
  Placed visitor = Place(world, &stat, NiPoint3(520.0f, 0.0f, 0.0f), true, 1);
  visitor.reference->SetFormID(0x0100AA11, false);
  QRNTrapListener::AdvanceClockForTests(1000.0);
  world->Step(1.0f / 60.0f);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(enters.ids, std::vector<uint32_t>({0x0100AA11u}));
  EXPECT_TRUE(leaves.ids.empty());
  world->RemoveObject(visitor.collision);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(leaves.ids, std::vector<uint32_t>({0x0100AA11u}));

  // Its collision leaving takes the phantom and the trigger with it.
  trigger->RemoveCollision();
  EXPECT_EQ(world->GetPhantomCount(), 0u);
  EXPECT_EQ(listener->GetFirstTrigger(), nullptr);
  AIEventSourceTable::GetTriggerEnterSource().UnregisterSink(&enters);
  AIEventSourceTable::GetTriggerLeaveSource().UnregisterSink(&leaves);
  visitor.reference->Set3D(nullptr, false);
  visitor.reference->SetFormID(0, false);
  filter->SetTriggerLayer(QRNObjectREFR::kTriggerLayer, false);
}
