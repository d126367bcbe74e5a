// Actions: every action's block follows its layout in both byte orders,
// one-body actions bring their target into the world, clones map and scale
// what each kind says, and loaded springs and motors act on their bodies in
// a stepped world.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpMotorAction.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpSpringAction.h"
#include "QXHavok/phxAngularDashpotAction.h"
#include "QXHavok/hkLiquidAction.h"
#include "QXHavok/hkOrientHingedBodyAction.h"
#include "QXHavok/phxDashpotAction.h"
#include "QXHavok/phxLiquidActionGroups.h"
#include "QXHavok/phxLiquidAction.h"
#include "QXHavok/phxMotorAction.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXHavok/phxOrientHingedBodyAction.h"
#include "QXHavok/phxSpringAction.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"
#include "tests/QXHavok/PhysicsModelSupport.h"
#include "tests/QXHavok/PhysicsTestSupport.h"

namespace {

// Spells out the conversion to a plain pointer where no target type asks for it, as in EXPECT_EQ
// or a braced list. No reference is taken, so the NiPointer has to outlive the result.
template <class T>
T* Raw(const NiPointer<T>& pointer) {
  return pointer;
}

using PhysicsModel::Bytes;

// Each test gets a fresh warning collector, so warnings counted in one test cannot come from
// another. The fixture holds it by plain pointer and does not delete it; TearDown only takes it
// out of hkError.
class phxActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    m_warnings = new PhysicsModel::KitWarnings();
    hkError::replaceInstance(m_warnings);
  }
  void TearDown() override { hkError::replaceInstance(nullptr); }
  PhysicsModel::KitWarnings* m_warnings = nullptr;
};

// Returns the record the wrapper holds, so writing through the reference is enough to change what
// is saved. The cast is unchecked: Info has to be the wrapper's own record type. Once the record
// has gone to CreateHavokObject the reference should no longer be used, as the wrapper may have
// let the record go.
template <class Wrapper, class Info>
Info& HeldInfo(Wrapper& wrapper) {
  bool created = false;
  return *static_cast<Info*>(wrapper.GetCinfo(created));
}

// Writes just the wrapper's own block, with no file header or other objects around it, so its
// bytes can be compared from the first to the last.
std::vector<uint8_t> SaveBlock(NiObject& wrapper, bool foreign) {
  PhysicsModel::BlockStream stream(foreign);
  stream.StartWriting();
  wrapper.SaveBinary(stream);
  return stream.StopWriting();
}

TEST_F(phxActionTest, EachActionsBlockFollowsItsLayoutSwapsOnlyItsFloatsAndReadsBack) {
  struct Case {
    const char* name;
    // A function and not a finished object, so that each byte order starts from a fresh wrapper.
    std::function<NiPointer<NiObject>()> make;  // a wrapper holding a filled record
    std::function<void(Bytes&)> expected;
    // Given apart from the expected bytes as a second check on the layout. For the spring: two
    // words (8), 16 zeros, two points of 16, three floats (12), two single bytes and 2 of padding
    // make 72.
    size_t size;
  };
  const Case cases[] = {
      {"mouse spring",
       [] {
         NiPointer<phxMouseSpringAction> w = new phxMouseSpringAction();
         auto& i = HeldInfo<phxMouseSpringAction, phxMouseSpringActionCinfo>(*w);
         // Only some fields are set; the others appear in the expected bytes with their defaults.
         // Here 300 replaces the default maximum force of 250, while 0.5, 0.3 and 0.95 are left
         // alone.
         i.m_pointOnBody[0] = 1, i.m_pointInWorld[2] = 2, i.m_maxForce = 300;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) { b.U32(~0u).Zeros(16).V(1, 0, 0).V(0, 0, 2).F(0.5f).F(0.3f).F(300).F(0.95f); }, 4 + 64},
      {"spring",
       [] {
         NiPointer<phxSpringAction> w = new phxSpringAction();
         auto& i = HeldInfo<phxSpringAction, phxSpringActionCinfo>(*w);
         // Turning off m_onExtension alone tells the two flag bytes apart: the expected bytes hold
         // 1 and then 0. With both left on, swapped flags would go unnoticed.
         i.m_positionAinA[0] = 1, i.m_positionBinB[1] = -1, i.m_restLength = 2, i.m_onExtension = 0;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) {
         b.U32(~0u).U32(~0u).Zeros(16).V(1, 0, 0).V(0, -1, 0).F(2).F(1000).F(0.1f).B(1).B(0).Zeros(2);
       },
       72},
      {"dashpot",
       [] {
         NiPointer<phxDashpotAction> w = new phxDashpotAction();
         auto& i = HeldInfo<phxDashpotAction, phxDashpotActionCinfo>(*w);
         // Setting only the second point shows the order of the two: the first stays all zeros in
         // front of it.
         i.m_point[1][0] = 3;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) { b.U32(~0u).U32(~0u).Zeros(16).V(0, 0, 0).V(3, 0, 0).F(0.1f).F(0.01f).Zeros(8); }, 72},
      {"angular dashpot",
       [] {
         NiPointer<phxAngularDashpotAction> w = new phxAngularDashpotAction();
         // The four floats ahead of the strength default to 0, 0, 0, 1 and not to all zeros as the
         // dashpot's points do.
         HeldInfo<phxAngularDashpotAction, phxAngularDashpotActionCinfo>(*w).m_strength = 0.5f;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) { b.U32(~0u).U32(~0u).Zeros(16).V(0, 0, 0, 1).F(0.5f).F(0.01f).Zeros(8); }, 56},
      {"motor",
       [] {
         NiPointer<phxMotorAction> w = new phxMotorAction();
         auto& i = HeldInfo<phxMotorAction, phxMotorActionCinfo>(*w);
         // The gain of 2 and the active byte of 1 are defaults. Seven bytes of padding follow that
         // byte, bringing the block to 52.
         i.m_axis[2] = 1, i.m_spinRate = 4;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) { b.U32(~0u).Zeros(16).V(0, 0, 1).F(4).F(2).B(1).Zeros(7); }, 52},
      {"orient hinged body",
       [] {
         NiPointer<phxOrientHingedBodyAction> w = new phxOrientHingedBodyAction();
         auto& i = HeldInfo<phxOrientHingedBodyAction, phxOrientHingedBodyActionCinfo>(*w);
         i.m_hingeAxis[2] = 1, i.m_forwardAxis[0] = 1;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) { b.U32(~0u).Zeros(16).V(0, 0, 1).V(1, 0, 0).F(0.5f).F(0.1f).Zeros(8); }, 68},
      {"liquid",
       [] {
         NiPointer<phxLiquidAction> w = new phxLiquidAction();
         // This block has 8 zero bytes ahead of its values where the other six have 16: 4 + 8 +
         // four floats = 28.
         HeldInfo<phxLiquidAction, phxLiquidActionCinfo>(*w).m_radius = 32;
         return NiPointer<NiObject>(w);
       },
       [](Bytes& b) { b.U32(~0u).Zeros(8).F(5000).F(15).F(32).F(15); }, 28},
  };
  for (const Case& c : cases) {
    for (const bool foreign : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (foreign ? " (other order)" : ""));
      NiPointer<NiObject> wrapper = c.make();
      Bytes expected;
      // The order has to be set before c.expected runs, since the words are written through it.
      expected.big = foreign;
      c.expected(expected);
      const std::vector<uint8_t> bytes = SaveBlock(*wrapper, foreign);
      EXPECT_EQ(bytes.size(), c.size);
      EXPECT_EQ(bytes, expected.out);
      // Read into a fresh wrapper of the class and written again: the same bytes.
      NiPointer<NiObject> loaded = NiStream::CreateObjectByType(wrapper->GetRTTI()->GetName());
      // The class is looked up by its RTTI name, as when a file is loaded, so one that NiStream
      // cannot create by name fails here.
      ASSERT_NE(loaded, nullptr);
      PhysicsModel::BlockStream in(foreign);
      in.StartReading(bytes);
      loaded->LoadBinary(in);
      EXPECT_FALSE(in.HasReadFailed());
      // A reader that stops too early reports no failure, so the position is checked as well: the
      // block must be used up to its last byte.
      EXPECT_EQ(in.ReadPosition(), bytes.size());
      // Nothing but LoadBinary has run on this wrapper, with no call to CreateHavokObject, so the
      // bytes come from what was read in.
      EXPECT_EQ(SaveBlock(*loaded, foreign), bytes);
    }
  }
}

TEST_F(phxActionTest, AMouseSpringRecordHasTheKitDefaultsAndAStoredInactiveMotorIsBuiltActive) {
  NiPointer<phxMouseSpringAction> spring = new phxMouseSpringAction();
  const auto& info = HeldInfo<phxMouseSpringAction, phxMouseSpringActionCinfo>(*spring);
  EXPECT_FLOAT_EQ(info.m_springDamping, 0.5f);
  EXPECT_FLOAT_EQ(info.m_springElasticity, 0.3f);
  EXPECT_FLOAT_EQ(info.m_maxForce, 250.0f);
  EXPECT_FLOAT_EQ(info.m_objectDamping, 0.95f);

  NiPointer<phxRigidBody> body = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxMotorAction> motor = new phxMotorAction();
  auto& record = HeldInfo<phxMotorAction, phxMotorActionCinfo>(*motor);
  // Stored as inactive on purpose: an active kit motor can then only be the work of the build.
  record.m_active = 0;
  record.m_axis[2] = 1;
  record.m_entityA = body->GetBody();
  motor->CreateHavokObject(&record);
  ASSERT_NE(motor->GetAction(), nullptr);
  EXPECT_TRUE(static_cast<hkpMotorAction*>(motor->GetAction())->m_active);
  EXPECT_EQ(motor->GetHeldCinfo(), nullptr);  // the record went with the build
  const std::vector<uint8_t> bytes = SaveBlock(*motor, false);
  ASSERT_EQ(bytes.size(), 52u);
  // Four bytes come before the record. In the record 16 zero bytes, the axis (16), the spin rate
  // (4) and the gain (4) put the active byte at offset 40. It was stored as 0, so reading 1 shows
  // that the save asks the kit motor.
  EXPECT_EQ(bytes[4 + 40], 1u);  // active, from the kit motor
}

TEST_F(phxActionTest, AUnaryActionBringsItsTargetIntoTheWorldAsTheBatchAndFlagsSay) {
  struct Case {
    const char* name;
    bool batching;
    uint16_t flags;
    // Whether adding the action also put its body into the kit world.
    bool movedIn;
    size_t warnings;
  };
  const Case cases[] = {
      {"target in no world", false, 0, true, 1},
      {"target queued for an add", false, phxWorldObject::kQueuedForAdd, true, 0},
      {"target queued for a removal", false, phxWorldObject::kQueuedForRemoval, true, 0},
      {"a batching world", true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_warnings->m_warnings.clear();
    m_warnings->m_ids.clear();
    NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
    NiPointer<phxRigidBody> body = PhysicsModel::Box({0, 0, 0, 0});
    // The flag is set by hand and the body is not really queued anywhere, so the flag alone
    // decides whether the warning is given.
    body->SetObjectFlags(c.flags);
    NiPointer<phxMotorAction> motor = new phxMotorAction();
    auto& record = HeldInfo<phxMotorAction, phxMotorActionCinfo>(*motor);
    record.m_entityA = body->GetBody();
    motor->CreateHavokObject(&record);
    // The batch has to be open before the action is moved, or the action would go straight into
    // the world.
    if (c.batching) world->BeginAddBatch();
    // True in the batching case as well, though the action is then only waiting and has no kit
    // world yet.
    EXPECT_TRUE(motor->MoveToWorld(world));
    EXPECT_EQ(body->GetBody()->getWorld() == world->GetWorld(), c.movedIn);
    if (c.batching) {
      // The action waits in the batch; its body stays out, so the closing
      // batch leaves the action out too.
      EXPECT_EQ(motor->GetHavokWorld(), nullptr);
      EXPECT_EQ(world->GetPendingActionCount(), 1u);
      world->EndAddBatch();
      EXPECT_EQ(world->GetPendingActionCount(), 0u);
      EXPECT_EQ(motor->GetHavokWorld(), nullptr);
      EXPECT_EQ(world->GetWorld()->getNumActions(), 0u);
      EXPECT_TRUE(m_warnings->m_warnings.empty());
      // The checks below need an action that is in the world, which this one is not.
      continue;
    }
    EXPECT_EQ(motor->GetHavokWorld(), world->GetWorld());
    ASSERT_EQ(m_warnings->m_warnings.size(), c.warnings);
    if (c.warnings > 0) {
      EXPECT_EQ(m_warnings->m_ids[0], 0x234F24FC);
      EXPECT_EQ(m_warnings->m_warnings[0], phxUnaryAction::kTargetNotInWorldWarning);
    }
    // Into the world it is in: false, nothing changes.
    EXPECT_FALSE(motor->MoveToWorld(world));
    EXPECT_EQ(world->GetActionCount(), 1u);
    EXPECT_TRUE(motor->RemoveFromWorld());
    EXPECT_EQ(world->GetActionCount(), 0u);
    // The wrapper world and the kit world keep separate counts, so both have to fall back to zero.
    EXPECT_EQ(world->GetWorld()->getNumActions(), 0u);
  }
}

TEST_F(phxActionTest, ClonesMapTheirBodiesAndSpringsAndDashpotsScaleTheirPoints) {
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0});
  NiPointer<phxSpringAction> spring = new phxSpringAction();
  auto& record = HeldInfo<phxSpringAction, phxSpringActionCinfo>(*spring);
  // The fourth component is set too, because the scaling covers all four: 1 becomes 2 below.
  record.m_positionAinA[0] = 0.5f, record.m_positionAinA[3] = 1.0f;
  record.m_positionBinB[1] = -0.25f;
  // A length that is not scaled: it has to be 3 in the clone as well, although the points double.
  record.m_restLength = 3.0f;
  record.m_entityA = a->GetBody(), record.m_entityB = b->GetBody();
  spring->CreateHavokObject(&record);

  NiCloningProcess process;
  process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = 2.0f;
  // Body A is cloned before the spring and B is not. The spring therefore has to find A's clone in
  // the process and make B's itself, which covers both paths in one call.
  NiPointer<phxRigidBody> cloneA = static_cast<phxRigidBody*>(a->CreateClone(process));
  NiPointer<phxSpringAction> clone = static_cast<phxSpringAction*>(spring->CreateClone(process));
  const auto* kit = static_cast<hkpSpringAction*>(clone->GetAction());
  ASSERT_NE(kit, nullptr);
  EXPECT_FLOAT_EQ(kit->m_positionAinA.x, 1.0f);
  EXPECT_FLOAT_EQ(kit->m_positionAinA.w, 2.0f);
  EXPECT_FLOAT_EQ(kit->m_positionBinB.y, -0.5f);
  EXPECT_FLOAT_EQ(kit->m_restLength, 3.0f);
  EXPECT_EQ(clone->GetEntityA(), cloneA->GetBody());
  // Body B had no clone yet: the spring made one.
  // The test owns it, as a model's tree owns its clones.
  NiPointer<phxRigidBody> cloneB = NiDynamicCast<phxRigidBody>(process.FindClone(b));
  ASSERT_NE(cloneB, nullptr);
  EXPECT_EQ(clone->GetEntityB(), cloneB->GetBody());
  // The source keeps its own kit spring.
  EXPECT_FLOAT_EQ(static_cast<hkpSpringAction*>(spring->GetAction())->m_positionAinA.x, 0.5f);

  // A mouse spring cloned where its body was not cloned has no body.
  NiPointer<phxMouseSpringAction> mouse = new phxMouseSpringAction();
  auto& held = HeldInfo<phxMouseSpringAction, phxMouseSpringActionCinfo>(*mouse);
  NiPointer<phxRigidBody> lone = PhysicsModel::Box({5, 0, 0, 0});
  held.m_entityA = lone->GetBody();
  mouse->CreateHavokObject(&held);
  NiCloningProcess plain;
  // The spring above cloned the body it was missing; the mouse spring does not. It still gets a
  // kit action, but with an empty entity.
  NiPointer<phxMouseSpringAction> mouseClone = static_cast<phxMouseSpringAction*>(mouse->CreateClone(plain));
  ASSERT_NE(mouseClone->GetAction(), nullptr);
  EXPECT_EQ(mouseClone->GetEntity(), nullptr);
}

TEST_F(phxActionTest, ALoadedSpringAndMotorSaveBackByteForByteAndActInAStepppedWorld) {
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 5, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({2, 0, 5, 0});
  NiPointer<NiNode> model = PhysicsModel::Model({a, b});
  NiPointer<phxSpringAction> spring = new phxSpringAction();
  auto& s = HeldInfo<phxSpringAction, phxSpringActionCinfo>(*spring);
  s.m_restLength = 1.0f, s.m_strength = 200.0f, s.m_damping = 5.0f;
  s.m_entityA = a->GetBody(), s.m_entityB = b->GetBody();
  spring->CreateHavokObject(&s);
  // The model is what gets saved, and the actions hang on its bodies: the spring on A, the motor
  // on B. These links carry them into the file.
  a->AddLinked(spring);
  NiPointer<phxMotorAction> motor = new phxMotorAction();
  auto& m = HeldInfo<phxMotorAction, phxMotorActionCinfo>(*motor);
  m.m_axis[2] = 1, m.m_spinRate = 6.0f, m.m_gain = 4.0f;
  m.m_entityA = b->GetBody();
  motor->CreateHavokObject(&m);
  b->AddLinked(motor);
  const std::vector<char> bytes = PhysicsModel::Save(model);
  ASSERT_FALSE(bytes.empty());

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiObject> loaded = stream.GetObjectAt(0);
  // Compared before the world steps, since moved bodies would be saved with other values.
  EXPECT_EQ(PhysicsModel::Save(loaded), bytes);
  phxRigidBody* bodyA = PhysicsModel::BodyOf(loaded, 0);
  phxRigidBody* bodyB = PhysicsModel::BodyOf(loaded, 1);
  ASSERT_NE(bodyA, nullptr);
  ASSERT_NE(bodyB, nullptr);
  auto* loadedSpring = NiDynamicCast<phxSpringAction>(bodyA->GetLinkedAt(0));
  ASSERT_NE(loadedSpring, nullptr);
  // The loaded spring has to point at the loaded bodies and not at the ones it was saved from,
  // which are still alive here.
  EXPECT_EQ(loadedSpring->GetBody('A'), bodyA);
  EXPECT_EQ(loadedSpring->GetBody('B'), bodyB);

  // In a world without gravity: the spring pulls the boxes to its rest length, the motor spins B.
  hkpWorldCinfo info;
  info.m_gravity = {0, 0, 0, 0};
  NiPointer<phxWorld> world = new phxWorld(info);
  world->AddObject(PhysicsModel::CollisionOf(loaded, 0));
  world->AddObject(PhysicsModel::CollisionOf(loaded, 1));
  // Only the two collision objects were added. The spring and the motor came in through the bodies
  // they are linked to.
  EXPECT_EQ(world->GetActionCount(), 2u);
  PhysicsTest::RunFrames(world, 3.0f);
  const hkVector4 pa = bodyA->GetBody()->getPosition(), pb = bodyB->GetBody()->getPosition();
  const float gap = std::sqrt((pa.x - pb.x) * (pa.x - pb.x) + (pa.y - pb.y) * (pa.y - pb.y) + (pa.z - pb.z) * (pa.z - pb.z));
  // The boxes start 2 apart and the spring's rest length is 1. The bound of 1.6 shows a clear pull
  // without asking that the spring has settled.
  EXPECT_LT(gap, 1.6f);
  // The motor aims at a spin of 6; 4 shows that it is well on its way after three seconds.
  EXPECT_GT(bodyB->GetBody()->getAngularVelocity().z, 4.0f);
  // Taking a body out takes its actions out of the kit world.
  world->RemoveObject(PhysicsModel::CollisionOf(loaded, 1));
  // Both actions involve body B, the spring as its second body and the motor as its only one, so
  // none is left although A stays in the world.
  EXPECT_EQ(world->GetWorld()->getNumActions(), 0u);
}

// ---- The orient-hinged-body action ----

TEST_F(phxActionTest, TheHingedBodysAngleIsSignedAboutTheHingeAndATargetAlongTheHingeGivesAQuarterTurn) {
  // With the hinge along +Z and forward along +X the angle is the usual one in the xy plane,
  // counted from +X towards +Y. For {1, 1, 5} the part along the hinge drops out, leaving (1, 1)
  // and so 45 degrees.
  const hkVector4 hinge = {0, 0, 1, 0}, forward = {1, 0, 0, 0};
  const struct {
    const char* name;
    hkVector4 target;
    float angle;
  } cases[] = {
      {"along the forward axis", {1, 0, 0, 0}, 0.0f},
      {"opposite, in the hinge plane", {-1, 0, 0, 0}, float(M_PI)},
      {"a quarter turn one way", {0, 1, 0, 0}, float(M_PI) / 2},
      {"a quarter turn the other way", {0, -1, 0, 0}, -float(M_PI) / 2},
      {"along the hinge axis", {0, 0, 1, 0}, float(M_PI) / 2},
      {"out of the plane, projected", {1, 1, 5, 0}, float(M_PI) / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is small enough to tell +pi from -pi, so the opposite direction has to come
    // out positive.
    EXPECT_NEAR(hkOrientHingedBodyAction::ComputeAngle(hinge, forward, c.target), c.angle, 1e-5f);
  }
}

TEST_F(phxActionTest, AnOrientHingedBodyActsOnlyWhileActiveAndClonesOntoOneEntityOnly) {
  hkpWorldCinfo info;
  info.m_gravity = {0, 0, 0, 0};
  NiPointer<phxWorld> world = new phxWorld(info);
  NiPointer<phxRigidBody> body = PhysicsModel::Box({0, 0, 0, 0});
  // The body goes into the kit world, but the action does not: applyAction is called by hand, so
  // each call's effect can be read by itself.
  world->GetWorld()->addEntity(body->GetBody());
  NiPointer<phxOrientHingedBodyAction> wrapper = new phxOrientHingedBodyAction();
  auto& record = HeldInfo<phxOrientHingedBodyAction, phxOrientHingedBodyActionCinfo>(*wrapper);
  record.m_hingeAxis[2] = 1, record.m_forwardAxis[0] = 1;
  record.m_entityA = body->GetBody();
  wrapper->CreateHavokObject(&record);
  hkOrientHingedBodyAction* action = wrapper->GetOrientAction();
  ASSERT_NE(action, nullptr);
  // A file's action starts inactive with a zero target and does nothing.
  EXPECT_FALSE(action->m_active);
  EXPECT_FLOAT_EQ(action->m_targetDirection.y, 0.0f);
  // A marker value: if the inactive action worked out an angle, it would be overwritten.
  action->m_currentAngle = 0.25f;
  action->applyAction(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(action->m_currentAngle, 0.25f);
  EXPECT_FLOAT_EQ(body->GetBody()->getAngularVelocity().z, 0.0f);
  // Active with the target a quarter turn round: the body turns towards it.
  action->m_targetDirection = {0, 1, 0, 0};
  action->m_active = true;
  action->applyAction(1.0f / 60.0f);
  // The world is not stepped in this test, so the body has not turned and its axes are still those
  // of the record. From +X to +Y about +Z is a quarter turn.
  EXPECT_NEAR(action->m_currentAngle, float(M_PI) / 2, 1e-5f);
  EXPECT_GT(body->GetBody()->getAngularVelocity().z, 0.0f);
  // Along the forward axis only the damping acts: the spin slows.
  action->m_targetDirection = {1, 0, 0, 0};
  // The spin left over from the call before. It has to be above zero for the slowing to show.
  const float spin = body->GetBody()->getAngularVelocity().z;
  action->applyAction(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(action->m_currentAngle, 0.0f);
  EXPECT_LT(body->GetBody()->getAngularVelocity().z, spin);

  NiPointer<phxRigidBody> other = PhysicsModel::Box({1, 0, 0, 0});
  // Two entities are refused with null, since this action works on a single body; the same call
  // with one entity gives a copy.
  EXPECT_EQ(action->clone({body->GetBody(), other->GetBody()}, {}), nullptr);
  hkOrientHingedBodyAction* copy = action->clone({other->GetBody()}, {});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getEntity(), other->GetBody());
  // The source is active at this point, yet its copy starts inactive. The target direction, by
  // contrast, is carried over.
  EXPECT_FALSE(copy->m_active);
  EXPECT_FLOAT_EQ(copy->m_targetDirection.x, 1.0f);
  // The copy was made without a wrapper to hold it, so the test gives up the reference itself.
  copy->removeReference();
  world->GetWorld()->removeEntity(body->GetBody());
}

// ---- The liquid action ----

// A liquid action with the record's values on body (push 0 unless given).
NiPointer<phxLiquidAction> Liquid(phxRigidBody* body, float push = 0.0f) {
  NiPointer<phxLiquidAction> action = new phxLiquidAction();
  auto& record = HeldInfo<phxLiquidAction, phxLiquidActionCinfo>(*action);
  // The record's own default push is 5000, so it has to be overwritten even for 0; otherwise every
  // body made here would be driven along -Z and the other forces could not be read cleanly.
  record.m_push = push;
  record.m_entityA = body->GetBody();
  action->CreateHavokObject(&record);
  return action;
}

TEST_F(phxActionTest, ALiquidBodysPushFadesAndItsNeighboursWeighByDistance) {
  // Push: stored value x 0.9 every step, along the node's -Z.
  NiPointer<phxRigidBody> lone = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<NiNode> model = PhysicsModel::Model({lone});
  NiPointer<phxLiquidAction> pushed = Liquid(lone, 5000.0f);
  EXPECT_EQ(pushed->GetOwnerNode(), Raw(model));
  pushed->StepAction(0.016f);
  // The first step still pushes with the full 5000: the force is taken before the push fades. It
  // is given in game units and converted to metres for the kit.
  EXPECT_NEAR(pushed->GetLiquidAction()->m_force.z, -5000.0f * PhysicsGlue::kMetresPerGameUnit, 1e-3f);
  // Starts at 1 because one step has already run, which makes ten in all: 5000 × 0.9^10 is about
  // 1743.4.
  for (int i = 1; i < 10; ++i) pushed->StepAction(0.016f);
  EXPECT_NEAR(pushed->GetPush(), 5000.0f * std::pow(0.9f, 10.0f), 0.01f);

  // Neighbours of one node: apart within the radius, together beyond, nothing from two radii.
  const struct {
    float distance;
    float force;  // scene units, along the line from the other body
  } cases[] = {{32.0f, 480.0f}, {100.0f, -750.0f}, {128.5f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
    NiPointer<phxRigidBody> b = PhysicsModel::Box({c.distance * PhysicsGlue::kMetresPerGameUnit, 0, 0, 0});
    NiPointer<NiNode> pair = PhysicsModel::Model({a, b});
    // The second action is not stepped, but it has to exist: neighbours are found among the
    // actions of the same node, not among its bodies.
    NiPointer<phxLiquidAction> first = Liquid(a), second = Liquid(b);
    first->StepAction(0.016f);
    // The other body lies towards +X, so pushing apart means a negative x. At 32 the force points
    // along -X, at 100 along +X towards the neighbour.
    EXPECT_NEAR(first->GetLiquidAction()->m_force.x, -c.force * PhysicsGlue::kMetresPerGameUnit, 1e-3f);
    EXPECT_NEAR(first->GetLiquidAction()->m_force.z, 0.0f, 1e-6f);
  }
}

TEST_F(phxActionTest, ALiquidBodyIsDampedAndHeldOnlyByASteepStaticSurface) {
  NiPointer<phxRigidBody> free = PhysicsModel::Box({0, 0, 0, 0});
  free->GetBody()->setLinearVelocity({1, 0, 0, 0});
  NiPointer<phxLiquidAction> damped = Liquid(free);
  damped->StepAction(0.016f);
  // The damping is exp(-dt), so it depends on the time passed and not on the number of calls. A
  // speed of 1 becomes 0.9841 after 0.016 s.
  EXPECT_NEAR(free->GetBody()->getLinearVelocity().x, std::exp(-0.016f), 1e-5f);
  EXPECT_NEAR(std::exp(-0.016f), 0.9841f, 1e-4f);

  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // A floor (static, layer 1) under one body, a wall beside another.
  NiPointer<phxRigidBody> floor = PhysicsModel::Box({0, 0, 0, 0}, 0.0f, 1);
  NiPointer<phxRigidBody> onFloor = PhysicsModel::Box({0, 0, 0.49f, 0}, 10.0f, 4);
  NiPointer<phxRigidBody> wall = PhysicsModel::Box({5, 0, 0, 0}, 0.0f, 1);
  NiPointer<phxRigidBody> atWall = PhysicsModel::Box({5.49f, 0, 0, 0}, 10.0f, 4);
  for (phxRigidBody* body : {Raw(floor), Raw(onFloor), Raw(wall), Raw(atWall)})
    world->GetWorld()->addEntity(body->GetBody());
  NiPointer<phxLiquidAction> resting = Liquid(onFloor), beside = Liquid(atWall);
  // One world step comes first so that the kit has contacts for the actions to look at.
  world->GetWorld()->stepFixed(1.0f / 60.0f);
  resting->StepAction(0.016f);
  // A zero point means that nothing was recorded. This body touches a static surface as well, so
  // only the direction of that surface sets it apart from the one at the wall.
  EXPECT_EQ(resting->GetWallContactPoint(), NiPoint3(0, 0, 0));
  beside->StepAction(0.016f);
  const NiPoint3 recorded = beside->GetWallContactPoint();
  EXPECT_FALSE(recorded == NiPoint3(0, 0, 0));
  // For a normal of length one, z below 0.5 means a surface tilted more than 60 degrees from
  // level.
  EXPECT_LT(beside->GetWallNormal().z, 0.5f);
  // Recorded once; from then on gravity is nearly cancelled every step.
  atWall->GetBody()->setLinearVelocity({0, 0, 0, 0});
  beside->StepAction(0.016f);
  EXPECT_EQ(beside->GetWallContactPoint(), recorded);
  // 0.016 × 9.81 × 0.99 is about 0.1554, upwards. Damping must not have touched it: scaled by
  // 0.9841 it would be 0.1529, outside the tolerance.
  EXPECT_NEAR(atWall->GetBody()->getLinearVelocity().z, 0.016f * 9.81f * 0.99f, 1e-4f);
  for (phxRigidBody* body : {Raw(floor), Raw(onFloor), Raw(wall), Raw(atWall)})
    world->GetWorld()->removeEntity(body->GetBody());
}

TEST_F(phxActionTest, ALiquidGroupsNeighboursNearAPointComeInGroupOrder) {
  // 150 bodies scattered over some cells (more than 64 members, so the marks
  // take several words); the members near a point are those of the 27
  // cells around it, each once, in the order they joined: asked from a
  // point beside a member and from members' own places (whose cells keep
  // what they collected for the next member asking), each asked twice.
  std::mt19937 random(23);
  std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
  std::vector<NiPointer<phxRigidBody>> bodies;
  for (int i = 0; i < 150; ++i)
    bodies.push_back(PhysicsModel::Box({coordinate(random), coordinate(random), coordinate(random) * 0.6f, 0}));
  std::vector<phxRigidBody*> raw;
  for (const auto& body : bodies) raw.push_back(Raw(body));
  NiPointer<NiNode> model = PhysicsModel::Model(raw);
  std::vector<NiPointer<phxLiquidAction>> actions;
  // The actions are made in the order of the bodies, so a member's index is also its place in the
  // joining order. The ascending list built below relies on this.
  for (const auto& body : bodies) actions.push_back(Liquid(body));
  constexpr float kSide = 128.0f;
  const auto* snapshot = phxLiquidActionGroups::GetSnapshot(model, -1.0, kSide);
  ASSERT_NE(snapshot, nullptr);
  ASSERT_EQ(snapshot->m_positions.size(), 150u);
  // Rounds down and does not cut towards zero: -100 and 100 belong to cells -1 and 0, while a
  // plain cast would put both in cell 0 and make that cell twice as wide.
  const auto cellOf = [](float at) { return int32_t(std::floor(at / kSide)); };
  for (const NiPoint3& offset : {NiPoint3(40.0f, -70.0f, 10.0f), NiPoint3(0.0f, 0.0f, 0.0f)})
    for (int round = 0; round < 2; ++round)
      for (uint32_t from = 0; from < 150; from += 7) {
        const NiPoint3 point = snapshot->m_positions[from] + offset;
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < snapshot->m_positions.size(); ++i) {
          const NiPoint3& p = snapshot->m_positions[i];
          // Nearness goes by cells and not by distance: a member almost two cell sides away along
          // an axis still counts if its cell borders the point's. This plain walk over all members
          // is the answer the snapshot's own lookup has to match.
          if (std::abs(cellOf(p.x) - cellOf(point.x)) <= 1 && std::abs(cellOf(p.y) - cellOf(point.y)) <= 1 &&
              std::abs(cellOf(p.z) - cellOf(point.z)) <= 1)
            expected.push_back(i);
        }
        std::vector<uint32_t> near = {999u};  // what was there stays before them
        snapshot->CollectNear(point, near);
        expected.insert(expected.begin(), 999u);
        EXPECT_EQ(near, expected) << from << " round " << round << " offset " << offset.x;
        // Guards against an empty comparison. One entry is the 999, and at zero offset another is
        // the member asking, so more than two means that a real neighbour was found.
        EXPECT_GT(expected.size(), 2u) << from;
      }
}

TEST_F(phxActionTest, ANodesLiquidGroupGoesWithItsLastActionAndComesBackWithANewOne) {
  // The groups are shared by the whole program, so the count is compared with its value at the
  // start and not with zero.
  const uint32_t before = phxLiquidActionGroups::GetGroupCount();
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0});
  NiPointer<NiNode> model = PhysicsModel::Model({a, b});
  NiPointer<phxLiquidAction> first = Liquid(a), second = Liquid(b);
  // No step has run yet: making the action is enough to join the group of its body's node. The
  // model therefore has to be put together before the actions are made.
  ASSERT_NE(phxLiquidActionGroups::Find(model), nullptr);
  EXPECT_EQ(phxLiquidActionGroups::Find(model)->size(), 2u);
  // This was the only reference, so the action is destroyed here and leaves its group on the way
  // out.
  first = nullptr;
  EXPECT_EQ(phxLiquidActionGroups::Find(model)->size(), 1u);
  second = nullptr;
  EXPECT_EQ(phxLiquidActionGroups::Find(model), nullptr);
  EXPECT_EQ(phxLiquidActionGroups::GetGroupCount(), before);
  // The node is the same one whose group has just gone, so nothing left over from the old group
  // may stand in the way of a new one.
  NiPointer<phxLiquidAction> again = Liquid(a);
  EXPECT_NE(phxLiquidActionGroups::Find(model), nullptr);
}

}  // namespace
