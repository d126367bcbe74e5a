// The engine's particle classes: emission counts of the kit emitter
// controller and the multi-target controller, the master's emitter objects,
// the wind modifier, the array emitter and the lag bone controller.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"
#include "Platform/Gamebryo/NiPSysBombModifier.h"
#include "Platform/Gamebryo/NiPSysColliderManager.h"
#include "Platform/Gamebryo/NiPSysPlanarCollider.h"
#include "Platform/Gamebryo/NiPSysSphericalCollider.h"
#include "Platform/Gamebryo/NiPSysEmitterCtlr.h"
#include "Platform/Gamebryo/NiPSysGravityModifier.h"
#include "Platform/Gamebryo/NiPSysVolumeEmitter.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXParticleSystemManager.h"
#include "QXMain/QXWindModifier.h"

namespace {

// Emits at its emitter object's position.
class PointEmitter : public NiPSysVolumeEmitter {
 public:
  // An emitter controller finds this modifier in its system by name, so the name has to equal the
  // string passed to SetModifierName.
  PointEmitter() { SetName("Emitter"); }
};

// A world-space system with an emitter and an emitter controller at birthRate per second over [0, 10].
template <class Controller>
struct EmissionFixture {
  NiParticleSystemPtr system = new NiParticleSystem;
  // The 2000 slots far exceed the 110 particles that the largest test on this fixture expects, so
  // a full array cannot distort a count.
  NiParticlesDataPtr data = new NiParticlesData(2000, false, false);
  NiPointer<PointEmitter> emitter = new PointEmitter;
  NiPointer<Controller> controller = new Controller;

  explicit EmissionFixture(float birthRate) {
    system->SetModelData(data);
    system->AddModifier(emitter);
    controller->SetInterpolator(new NiFloatInterpolator(birthRate));
    // Closes the emission span at 10 s. The clamped test stops emitting there and the looping test
    // wraps there.
    controller->m_fHiKeyTime = 10.0f;
    controller->SetActive(true);
    controller->SetModifierName("Emitter");
    system->PrependController(controller);
  }
};

}  // namespace

// Births are numbered by time times rate, so at 10 per second birth k falls at k / 10 s. An update
// emits the births after the previous update's time up to its own, so the total does not depend on
// how the time is cut into steps.
TEST(NiPSysEmitterCtlr, EmitsTheParticlesBornInEachStepWithTheirAges) {
  // Seeds std::rand so that draws taken from it repeat from run to run.
  std::srand(42);
  EmissionFixture<NiPSysEmitterCtlr> fixture(10.0f);
  fixture.controller->SetCycleType(NiTimeController::CLAMP);
  ASSERT_EQ(fixture.controller->GetEmitter(), fixture.emitter);
  // The first update, at the span start, emits nothing and leaves time 0 as the lower edge of the
  // next interval.
  fixture.controller->Update(0.0f);
  EXPECT_EQ(fixture.data->GetNumParticles(), 0);
  fixture.controller->Update(1.0f);  // births 1..10
  ASSERT_EQ(fixture.data->GetNumParticles(), 10);
  // Particle i is birth i + 1, born at 0.1 * (i + 1) s: at time 1 particle 0 is 0.9 s old and
  // particle 9 has just been born. The ages show that births are spread through the step instead
  // of all being placed at its end.
  for (uint16_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(fixture.data->GetParticleInfo()[i].m_fAge, 1.0f - 0.1f * static_cast<float>(i + 1), 1e-5f) << i;
  }
  // 1.55 * 10 = 15.5 truncates to 15, and 10 births are already out, so five follow. Birth 16 is
  // not due until 1.6 s.
  fixture.controller->Update(1.55f);  // births 11..15
  EXPECT_EQ(fixture.data->GetNumParticles(), 15);
  fixture.controller->Update(12.0f);  // clamped: up to the end of the span at 10 s
  EXPECT_EQ(fixture.data->GetNumParticles(), 15 + 85);
}

// No cycle type is set here, so the test relies on looping being the controller's default.
TEST(NiPSysEmitterCtlr, ALoopingControllerStartsAgainFromTheSpanStartAfterAWrap) {
  EmissionFixture<NiPSysEmitterCtlr> fixture(10.0f);
  fixture.controller->Update(0.0f);
  fixture.controller->Update(9.0f);
  EXPECT_EQ(fixture.data->GetNumParticles(), 90);
  // Time 12 maps to 12 - 10 = 2. The 20 births from 0 to 2 s are emitted, but the 10 between 9 s
  // and the end of the span are not, so the total is 110 and not 120.
  fixture.controller->Update(12.0f);  // key time 2 after the wrap
  EXPECT_EQ(fixture.data->GetNumParticles(), 90 + 20);
}

TEST(NiPSysEmitterCtlr, EmissionIntervalsFollowTheTruncatedBirthIndices) {
  struct Case {
    float previous, now, start, end, rate;
    int32_t count;
  } cases[] = {
      {0.0f, 1.0f, 0.0f, 10.0f, 10.0f, 10},   // one second at 10 per second
      {0.95f, 1.05f, 0.0f, 10.0f, 10.0f, 1},  // birth 10 lies inside
      {0.0f, 1.0f, 0.0f, 10.0f, 0.0f, 0},     // no birth rate
      {0.0f, 1.0f, 2.0f, 10.0f, 10.0f, 0},    // before the start
      {11.0f, 12.0f, 0.0f, 10.0f, 10.0f, 0},  // after the end
      {9.5f, 12.0f, 0.0f, 10.0f, 10.0f, 5},   // cut at the end
      {0.0f, 1.0f, 1.0f, 1.0f, 10.0f, 0},     // an empty span
      {0.01f, 0.05f, 0.0f, 10.0f, 10.0f, 0},  // no birth between

  };
  for (const Case& c : cases) {
    // ComputeEmission is called on the class with plain numbers, so the interval arithmetic is
    // checked without a system or a controller.
    EXPECT_EQ(NiPSysEmitterCtlr::ComputeEmission(c.previous, c.now, c.start, c.end, c.rate).m_iCount, c.count)
        << c.previous << ".." << c.now;
  }
}

TEST(NiPSysAgeDeathModifier, AgesParticlesAndRemovesTheExpired) {
  NiParticlesDataPtr data = new NiParticlesData(4, false, false);
  for (float life : {1.0f, 3.0f, 0.5f}) {
    uint16_t index = data->AddParticle();
    data->GetParticleInfo()[index].m_fLifeSpan = life;
    // The age grows by the time since the last update, so a start of 0 makes the step below
    // exactly 2 s long for all three particles.
    data->GetParticleInfo()[index].m_fLastUpdate = 0.0f;
  }
  NiPointer<NiPSysAgeDeathModifier> modifier = new NiPSysAgeDeathModifier;
  modifier->Update(2.0f, data);
  ASSERT_EQ(data->GetNumParticles(), 1);
  // The survivor was added second, yet it is found in slot 0. Removal closes the gaps, so a
  // particle index must not be kept across an update that can remove particles.
  EXPECT_FLOAT_EQ(data->GetParticleInfo()[0].m_fLifeSpan, 3.0f);
  EXPECT_FLOAT_EQ(data->GetParticleInfo()[0].m_fAge, 2.0f);
}

TEST(NiPSysGravityModifier, AcceleratesAlongTheGravityObjectsAxis) {
  NiParticlesDataPtr data = new NiParticlesData(1, false, false);
  data->AddParticle();
  data->GetParticleInfo()[0].m_fLastUpdate = 0.0f;
  NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier;
  gravity->m_fStrength = 2.0f;
  // With no gravity object set, the axis is -z. The gain is strength times elapsed time, 2 * 0.5 =
  // 1.
  gravity->Update(0.5f, data);
  EXPECT_EQ(data->GetParticleInfo()[0].m_kVelocity, NiPoint3(0.0f, 0.0f, -1.0f));
  NiNodePtr turned = new NiNode;
  NiQuaternion half;
  half.FromAngleAxis(3.14159265f, NiPoint3::UNIT_X);  // upside down
  NiMatrix3 rotation;
  half.ToRotation(rotation);
  turned->SetRotate(rotation);
  // Carries the new local rotation into the node's world transform, which would otherwise still
  // hold the unturned axes.
  turned->UpdateWorldData();
  gravity->SetGravityObj(turned);
  // The half turn makes the axis point along +z, so the same gain of 1 cancels the earlier -1. The
  // time is again 0.5, yet the step still counts as half a second, which shows that the modifier
  // leaves m_fLastUpdate alone.
  gravity->Update(0.5f, data);
  EXPECT_NEAR(data->GetParticleInfo()[0].m_kVelocity.z, 0.0f, 1e-5f);
}

// Each of the three particles has one role: the first is below the floor and moving down, the
// second is inside the ball, and the third is clear of both colliders. Both colliders belong to
// one manager and are applied in a single update.
TEST(NiPSysColliderManager, CollidersReflectParticlesAndMayKillThem) {
  NiParticlesDataPtr data = new NiParticlesData(3, false, false);
  const NiPoint3 positions[] = {{0.0f, 0.0f, -1.0f}, {0.5f, 0.0f, 5.0f}, {0.0f, 0.0f, 9.0f}};
  const NiPoint3 velocities[] = {{1.0f, 0.0f, -2.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
  for (int i = 0; i < 3; ++i) {
    uint16_t index = data->AddParticle();
    data->GetPositions()[index] = positions[i];
    data->GetParticleInfo()[index].m_kVelocity = velocities[i];
  }
  NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager;
  NiPointer<NiPSysPlanarCollider> floor = new NiPSysPlanarCollider;  // z = 0, facing +z
  floor->m_fBounce = 0.5f;
  manager->AddCollider(floor);
  NiPointer<NiPSysSphericalCollider> ball = new NiPSysSphericalCollider;
  NiNodePtr centre = new NiNode;
  centre->SetTranslate(NiPoint3(0.0f, 0.0f, 5.0f));
  // The centre has no parent, so this copies its local position to its world position. Without it
  // the ball's object would still be at the origin in world space.
  centre->UpdateWorldData();
  ball->SetColliderObj(centre);
  // Makes a hit on the ball remove the particle. The floor keeps its default and only reflects.
  ball->m_bDieOnCollide = true;
  manager->AddCollider(ball);
  manager->Update(0.0f, data);
  // The particle inside the ball died; the one below the floor bounced at half speed; the last is untouched.
  ASSERT_EQ(data->GetNumParticles(), 2);
  // The floor turns (1, 0, -2) into (1, 0, 2), and the bounce of 0.5 then scales the whole vector,
  // not just its z part, to (0.5, 0, 1).
  EXPECT_EQ(data->GetParticleInfo()[0].m_kVelocity, NiPoint3(0.5f, 0.0f, 1.0f));
  // The third particle now sits in slot 1, because the dead one's slot was filled again.
  EXPECT_EQ(data->GetPositions()[1], NiPoint3(0.0f, 0.0f, 9.0f));
  EXPECT_EQ(data->GetParticleInfo()[1].m_kVelocity, NiPoint3(0.0f, 0.0f, -1.0f));
}

// No bomb object is set, so the push starts from the origin. The particle at x = 2 is therefore 2
// units away and is driven along +x.
TEST(NiPSysBombModifier, PushesParticlesAwayWeakenedByDistance) {
  NiParticlesDataPtr data = new NiParticlesData(1, false, false);
  data->AddParticle();
  data->GetPositions()[0] = NiPoint3(2.0f, 0.0f, 0.0f);
  data->GetParticleInfo()[0].m_fLastUpdate = 0.0f;
  NiPointer<NiPSysBombModifier> bomb = new NiPSysBombModifier;
  bomb->m_fDeltaV = 6.0f;
  bomb->m_fDecay = 1.0f;
  bomb->Update(0.5f, data);  // 6 * 0.5 / (1 + 2) = 1 along +x
  EXPECT_FLOAT_EQ(data->GetParticleInfo()[0].m_kVelocity.x, 1.0f);
}

TEST(NiParticlesData, DepthSortPutsTheFarthestParticleFirst) {
  NiParticlesDataPtr data = new NiParticlesData(3, true, false);
  for (float z : {1.0f, 5.0f, 3.0f}) {
    uint16_t index = data->AddParticle();
    data->GetPositions()[index] = NiPoint3(0.0f, 0.0f, z);
    // Size is set equal to depth so that the test can tell whether the sort moves the parallel
    // arrays together. If only the positions were reordered, slot 1 would still have size 5.
    data->GetSizes()[index] = z;
  }
  // The depth is measured along the given direction, here z, and the largest comes first: 1, 5, 3
  // becomes 5, 3, 1.
  data->SortByDepth(NiPoint3::UNIT_Z);
  EXPECT_EQ(data->GetPositions()[0].z, 5.0f);
  EXPECT_EQ(data->GetPositions()[2].z, 1.0f);
  EXPECT_EQ(data->GetSizes()[1], 3.0f);
}

// --- Multi-target emitter controller ------------------------------------------

namespace {

// Slot i of torches and slot i of the master's list refer to the same node, at x = count - i. The
// vector has to outlive the checks, because a purge drops objects that only the master still
// references.
struct MasterFixture {
  NiPointer<QXMasterParticleSystem> master = new QXMasterParticleSystem;
  std::vector<NiNodePtr> torches;  // the scene's references keep them registered

  // count torches along +x at distances 1..count, added in reverse order.
  explicit MasterFixture(int count) {
    // Adding the farthest torch first makes insertion order the opposite of distance order, so a
    // nearest-first result can only come from sorting.
    for (int i = count; i >= 1; --i) {
      NiNodePtr torch = new NiNode;
      torch->SetTranslate(NiPoint3(static_cast<float>(i), 0.0f, 0.0f));
      torch->UpdateWorldData();
      torches.push_back(torch);
      master->AddEmitterObject(torch);
    }
    // The camera position is static and shared by all masters. Setting it to the origin here makes
    // a torch's distance equal to its x and removes whatever an earlier test left behind.
    QXMasterParticleSystem::SetCameraPosition(NiPoint3::ZERO);
  }
};

}  // namespace

// During an update the controller points the emitter at one torch after another, nearest first,
// and emits the same share at each. Integer division drops the remainder, so 10 births give 3 * 3
// = 9 particles.
TEST(QXPSysMultiTargetEmitterCtlr, TheNearestMaxFullEmittersEachGetTheirShare) {
  MasterFixture masters(10);
  EmissionFixture<QXPSysMultiTargetEmitterCtlr> fixture(10.0f);
  fixture.controller->SetMaster(masters.master);
  fixture.controller->SetMaxFullEmitters(3);
  fixture.controller->Update(0.0f);
  fixture.controller->Update(1.0f);  // 10 births: 10 * 3 / 10 = 3 for each of the 3 nearest
  ASSERT_EQ(fixture.data->GetNumParticles(), 9);
  // The particles lie in runs of three per torch: i / 3 + 1 is 1 for 0..2, 2 for 3..5 and 3 for
  // 6..8, which are the x positions of the three nearest torches.
  for (uint16_t i = 0; i < 9; ++i) {
    EXPECT_EQ(fixture.data->GetPositions()[i].x, static_cast<float>(i / 3 + 1)) << i;
  }
  // The emitter's own object comes back afterwards.
  EXPECT_EQ(fixture.emitter->GetEmitterObj(), nullptr);
}

// The share is births * emitters / registered, where emitters is the maximum cut to the registered
// number: {7, 2, 5} gives 7 * 2 / 2 = 7. A share of 3 / 10 = 0 is raised to 1 and one of 500 is
// lowered to 100. With no births the result stays 0, so the minimum of one does not apply.
TEST(QXPSysMultiTargetEmitterCtlr, CountsPerEmitterAreCappedAndAtLeastOne) {
  struct Case {
    int32_t births;
    uint32_t registered;
    uint16_t maximum;
    uint16_t expected;
  } cases[] = {{10, 10, 3, 3}, {1, 10, 3, 1}, {500, 1, 1, 100}, {7, 2, 5, 7}, {0, 3, 3, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(QXPSysMultiTargetEmitterCtlr::ComputeCountPerEmitter(c.births, c.registered, c.maximum), c.expected)
        << c.births << " " << c.registered << " " << c.maximum;
  }
}

TEST(QXPSysMultiTargetEmitterCtlr, AMasterWithoutEmitterObjectsStopsEmissionButKeepsTheTime) {
  MasterFixture masters(0);
  EmissionFixture<QXPSysMultiTargetEmitterCtlr> fixture(10.0f);
  fixture.controller->SetMaster(masters.master);
  fixture.controller->SetMaxFullEmitters(1);
  fixture.controller->Update(0.0f);
  fixture.controller->Update(5.0f);
  EXPECT_EQ(fixture.data->GetNumParticles(), 0);
  // The time has to advance even though nothing was emitted. Otherwise the first torch to register
  // would release every birth since time 0 in one burst.
  EXPECT_EQ(fixture.controller->m_fLastTime, 5.0f);
  // Once an object registers, only births after the kept time are emitted.
  NiNodePtr torch = new NiNode;
  masters.master->AddEmitterObject(torch);
  // Births 51 to 60 fall between 5 and 6 s, and the single torch takes them all: 10 * 1 / 1 = 10.
  // Had the time stayed at 0, the count would be 60.
  fixture.controller->Update(6.0f);
  EXPECT_EQ(fixture.data->GetNumParticles(), 10);
}

// --- Master particle system -------------------------------------------------

TEST(QXMasterParticleSystem, PurgingKeepsReferencedVisibleObjectsUpToTheMaximum) {
  MasterFixture fixture(25);
  // Adding a listed object again returns its present index and does not lengthen the list, as the
  // count of 25 below confirms.
  EXPECT_EQ(fixture.master->AddEmitterObject(fixture.torches[3]), 3u);  // already listed
  // The return value is capped at 20 while the list keeps all 25 objects, so it must not be taken
  // for the length of the list.
  EXPECT_EQ(fixture.master->PurgeEmitterObjects(), 20);
  EXPECT_EQ(fixture.master->GetEmitterObjectCount(), 25u);
  // Hides one torch and releases the outside reference to another. Each condition alone is enough
  // for a purge to drop the object, hence 25 - 2 = 23.
  fixture.torches[0]->SetAppCulled(true);
  fixture.torches[1] = nullptr;  // only the master still holds it
  fixture.master->PurgeEmitterObjects();
  EXPECT_EQ(fixture.master->GetEmitterObjectCount(), 23u);
}

TEST(QXMasterParticleSystem, UpdateEmittersProcessesOnlyTheNearestUpToTheLimit) {
  MasterFixture fixture(25);
  NiParticleSystemPtr system = new NiParticleSystem;
  NiParticlesDataPtr data = new NiParticlesData(100, false, false);
  system->SetModelData(data);
  NiPointer<PointEmitter> emitter = new PointEmitter;
  system->AddModifier(emitter);
  // Asks for one particle per object and at most 20 objects, so the particle count equals the
  // number of torches that were used.
  fixture.master->UpdateEmitters(emitter, 0.0f, 1, nullptr, 20);
  ASSERT_EQ(data->GetNumParticles(), 20);
  float farthest = 0.0f;
  // With one particle per torch, a farthest x of 20 means that torches 1 to 20 emitted. The five
  // at 21 to 25 were left out although they were registered first.
  for (uint16_t i = 0; i < 20; ++i) farthest = std::max(farthest, data->GetPositions()[i].x);
  EXPECT_EQ(farthest, 20.0f);
}

TEST(QXMasterParticleSystem, WithNothingEmittingOrAliveTheSubtreeIsNotUpdated) {
  NiPointer<QXMasterParticleSystem> master = new QXMasterParticleSystem;
  NiNodePtr child = new NiNode;
  child->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
  master->AttachChild(child);
  // The master has neither emitter objects nor live particles, so this call does nothing: its 0.5
  // s is not accumulated, and the child's world position stays at zero although its local one is
  // (1, 2, 3).
  master->Update(0.5f);
  EXPECT_EQ(master->GetAccumulatedTime(), 0.0f);
  EXPECT_EQ(child->GetWorldTranslate(), NiPoint3::ZERO);
  NiNodePtr torch = new NiNode;
  master->AddEmitterObject(torch);
  // The master's Update takes elapsed time, unlike the controllers above, which take absolute
  // time. The two steps therefore add up to 0.5 + 0.25 = 0.75.
  master->Update(0.5f);
  master->Update(0.25f);
  EXPECT_EQ(master->GetAccumulatedTime(), 0.75f);
  EXPECT_EQ(child->GetWorldTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
}

// The requirements are added one at a time, so each failing check has a single cause. World space
// is then switched off on a setup that has just passed.
TEST(QXMasterParticleSystem, ValidationNeedsAWorldSpaceSystemWithAMultiTargetEmitter) {
  NiPointer<QXMasterParticleSystem> master = new QXMasterParticleSystem;
  NiParticleSystemPtr system = new NiParticleSystem;
  system->SetName("Fire");
  NiPointer<PointEmitter> emitter = new PointEmitter;
  system->AddModifier(emitter);
  master->AttachChild(system);
  EXPECT_FALSE(QXMasterParticleSystem::ValidateMaster(master));  // no multi-target controller
  NiPointer<QXPSysMultiTargetEmitterCtlr> controller = new QXPSysMultiTargetEmitterCtlr;
  controller->SetModifierName("Emitter");
  system->PrependController(controller);
  EXPECT_FALSE(QXMasterParticleSystem::ValidateMaster(master));  // points at no master
  controller->SetMaster(master);
  EXPECT_TRUE(QXMasterParticleSystem::ValidateMaster(master));
  system->SetWorldSpace(false);
  EXPECT_FALSE(QXMasterParticleSystem::ValidateMaster(master));
  NiNodePtr node = new NiNode;
  // A plain node is also accepted as an argument and is rejected because it is not a master.
  EXPECT_FALSE(QXMasterParticleSystem::ValidateMaster(node));
}

// --- Wind ---------------------------------------------------------------------

TEST(QXWindModifier, ParticlesGainWindTimesStrengthTimesTheTimeSinceTheirLastUpdate) {
  // Arguments of 1 and 0 give a wind of 100 units along +y. The wind is static, so it acts on
  // every wind modifier.
  QXWindModifier::SetWind(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(QXWindModifier::GetWind().x, 0.0f);
  EXPECT_FLOAT_EQ(QXWindModifier::GetWind().y, 100.0f);
  NiPointer<QXWindModifier> wind = new QXWindModifier;
  EXPECT_EQ(wind->GetOrder(), 4000u);
  wind->SetStrength(2.0f);
  NiParticlesDataPtr data = new NiParticlesData(2, false, false);
  data->AddParticle();
  data->AddParticle();
  data->GetParticleInfo()[0].m_fLastUpdate = 0.0f;
  data->GetParticleInfo()[1].m_fLastUpdate = 1.0f;  // in the future
  // The first particle gains 100 * 2 * 0.5 = 100 along y. For the second the elapsed time is 0.5 -
  // 1 = -0.5, and it is skipped instead of being pushed backwards.
  EXPECT_TRUE(wind->Update(0.5f, data));
  EXPECT_FLOAT_EQ(data->GetParticleInfo()[0].m_kVelocity.y, 100.0f);
  EXPECT_EQ(data->GetParticleInfo()[1].m_kVelocity, NiPoint3::ZERO);
  // Clears the shared wind so that later tests do not start with it.
  QXWindModifier::SetWind(0.0f, 0.0f);
}

// --- Array emitter ------------------------------------------------------------

namespace {
// Returns the largest value std::rand can give, which turns a random fraction into its upper
// limit. That is the case in which an index could run one past the end of an array.
int MaximumRandom() { return RAND_MAX; }
}  // namespace

TEST(QXPSysArrayEmitter, PicksStayInsideTheArrayAndAnEmptyArrayEmitsAtTheOrigin) {
  // The random function is static and shared by all emitters, so each test that replaces it passes
  // nullptr again as soon as it is done.
  NiPSysEmitter::SetRandomFunction(&MaximumRandom);
  EXPECT_EQ(QXPSysArrayEmitter::PickIndex(5), 4u);
  EXPECT_EQ(QXPSysArrayEmitter::PickIndex(1), 0u);
  NiPSysEmitter::SetRandomFunction(nullptr);

  NiParticleSystemPtr system = new NiParticleSystem;
  NiParticlesDataPtr data = new NiParticlesData(1, false, false);
  system->SetModelData(data);
  NiPointer<QXPSysArrayEmitter> emitter = new QXPSysArrayEmitter;
  system->AddModifier(emitter);
  // Without an emitter root the object array is empty. The particle is still emitted and counted,
  // at the origin.
  EXPECT_EQ(emitter->EmitParticles(0.0f, 1, nullptr), 1);
  EXPECT_EQ(data->GetPositions()[0], NiPoint3::ZERO);
}

// The walk takes a node before its descendants and the last child before the first, which gives B,
// A, A1. The root itself is not collected.
TEST(QXPSysArrayEmitter, RebuildCollectsDescendantsByTypeLastChildFirst) {
  NiNodePtr root = new NiNode;
  NiNodePtr a = new NiNode;
  a->SetName("A");
  NiNodePtr a1 = new NiNode;
  a1->SetName("A1");
  NiNodePtr b = new NiNode;
  b->SetName("B");
  root->AttachChild(a);
  a->AttachChild(a1);
  root->AttachChild(b);
  NiPointer<QXPSysArrayEmitter> emitter = new QXPSysArrayEmitter;
  // Setting the root already fills the array; no separate rebuild is needed before the count is
  // read.
  emitter->SetEmitterRoot(root);
  ASSERT_EQ(emitter->GetObjectCount(), 3u);
  EXPECT_STREQ(emitter->GetObjectAt(0)->GetName(), "B");
  EXPECT_STREQ(emitter->GetObjectAt(1)->GetName(), "A");
  EXPECT_STREQ(emitter->GetObjectAt(2)->GetName(), "A1");
  // The tree consists of plain nodes without geometry, so nothing qualifies for this type and the
  // rebuild empties the array.
  emitter->SetArrayType(QXPSysArrayEmitter::AT_VERTICES);
  emitter->RebuildObjects();
  EXPECT_EQ(emitter->GetObjectCount(), 0u);
}

TEST(QXPSysArrayEmitter, NodeEmissionStartsAlongTheBoneFromTheParent) {
  NiNodePtr root = new NiNode;
  NiNodePtr bone = new NiNode;
  bone->SetTranslate(NiPoint3(0.0f, 0.0f, 4.0f));
  root->AttachChild(bone);
  NiParticleSystemPtr system = new NiParticleSystem;
  NiParticlesDataPtr data = new NiParticlesData(1, false, false);
  system->SetModelData(data);
  NiPointer<QXPSysArrayEmitter> emitter = new QXPSysArrayEmitter;
  system->AddModifier(emitter);
  emitter->SetEmitterRoot(root);
  // The largest random value puts the particle at the far end of the line from parent to bone,
  // which is the bone's own position at z = 4.
  NiPSysEmitter::SetRandomFunction(&MaximumRandom);
  emitter->EmitParticles(0.0f, 1, nullptr);
  NiPSysEmitter::SetRandomFunction(nullptr);
  EXPECT_EQ(data->GetPositions()[0], NiPoint3(0.0f, 0.0f, 4.0f));
}

// --- Lag bone controller ------------------------------------------------------

namespace {

// Recreates what the controller meets in a running scene: a bone with up-to-date world data whose
// parent then moves. The order in the constructor matters, since the first controller update
// records the pose it finds as the rest pose.
struct BoneFixture {
  NiNodePtr parent = new NiNode;
  NiNodePtr bone = new NiNode;
  NiPointer<QXLagBoneController> controller = new QXLagBoneController;

  BoneFixture(float linear, float rotational, float maximum) {
    bone->SetTranslate(NiPoint3(0.0f, 1.0f, 0.0f));
    parent->AttachChild(bone);
    parent->Update(0.0f);
    controller->m_fLinearVelocity = linear;
    controller->m_fRotationalVelocity = rotational;
    controller->m_fMaximumDistance = maximum;
    controller->SetTarget(bone);
    controller->Update(0.0f);  // captures the rest pose only
  }
  // Moves the parent; the bone keeps last frame's world data.
  void MoveParent(const NiPoint3& position) {
    parent->SetTranslate(position);
    // UpdateWorldData works on this node alone. Update would pass the move on to the bone and so
    // wipe out the lag that the controller has to measure.
    parent->UpdateWorldData();
  }
};

}  // namespace

TEST(QXLagBoneController, TheBoneClosesPartOfTheOffsetWithinTheMaximumDistance) {
  struct Case {
    float linear, maximum;
    float expectedX;
  } cases[] = {
      {5.0f, 2.0f, -0.5f},   // half the way
      {20.0f, 2.0f, 0.0f},   // shorter than one step: snaps onto the rest position
      {5.0f, 0.5f, -0.25f},  // the part beyond the maximum distance is closed at once
  };
  for (const Case& c : cases) {
    BoneFixture fixture(c.linear, 0.0f, c.maximum);
    EXPECT_EQ(fixture.bone->GetTranslate(), NiPoint3(0.0f, 1.0f, 0.0f));
    fixture.MoveParent({1.0f, 0.0f, 0.0f});
    // The parent moved by 1, so the bone trails its rest position by 1. The fraction closed is
    // velocity times time: 5 * 0.1 = 0.5 leaves -0.5, while 20 * 0.1 = 2 exceeds the whole way and
    // ends at 0. With a maximum of 0.5 the lag is first cut to 0.5 and then halved to -0.25.
    fixture.controller->Update(0.1f);
    EXPECT_NEAR(fixture.bone->GetTranslate().x, c.expectedX, 1e-5f) << c.linear << " " << c.maximum;
    EXPECT_NEAR(fixture.bone->GetTranslate().y, 1.0f, 1e-5f);
  }
}

TEST(QXLagBoneController, SameTimeAndParentlessTargetsChangeNothing) {
  BoneFixture fixture(5.0f, 1.0f, 2.0f);
  fixture.MoveParent({1.0f, 0.0f, 0.0f});
  fixture.controller->Update(0.0f);  // dt = 0
  EXPECT_EQ(fixture.bone->GetTranslate(), NiPoint3(0.0f, 1.0f, 0.0f));

  NiNodePtr loose = new NiNode;
  loose->SetTranslate(NiPoint3(3.0f, 0.0f, 0.0f));
  NiPointer<QXLagBoneController> controller = new QXLagBoneController;
  controller->SetTarget(loose);
  controller->Update(0.0f);
  // The first update only records a pose, so this second one, with a full second elapsed, is the
  // call that shows a target without a parent being left alone.
  controller->Update(1.0f);
  EXPECT_EQ(loose->GetTranslate(), NiPoint3(3.0f, 0.0f, 0.0f));
}

// A linear velocity of 0 switches the position part off, so the two halves of the controller can
// be used separately.
TEST(QXLagBoneController, RotationTurnsBackTowardTheRestRotationWhilePositionLagIsOff) {
  BoneFixture fixture(0.0f, 5.0f, 2.0f);
  NiQuaternion turn;
  turn.FromAngleAxis(1.0f, NiPoint3::UNIT_Z);
  NiMatrix3 rotation;
  turn.ToRotation(rotation);
  fixture.bone->SetRotate(rotation);
  fixture.bone->SetTranslate(NiPoint3(0.0f, 3.0f, 0.0f));  // an animated translation
  // Writes the turned pose into the bone's world data, which the controller then treats as the
  // previous frame's result.
  fixture.bone->UpdateWorldData();
  fixture.MoveParent({1.0f, 0.0f, 0.0f});
  fixture.controller->Update(0.1f);  // t = 0.5: half way back
  NiQuaternion now;
  now.FromRotation(fixture.bone->GetRotate());
  // A unit quaternion's angle is 2 * acos(|w|). The absolute value is needed because q and -q are
  // the same rotation, and the min keeps rounding from pushing acos out of its domain. Half of the
  // 1 radian turn should remain.
  EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, std::fabs(now.m_fW))), 0.5f, 1e-3f);
  // The animated translation survives: it is not pulled back to the rest position (0, 1, 0).
  EXPECT_EQ(fixture.bone->GetTranslate(), NiPoint3(0.0f, 3.0f, 0.0f));
}

// --- Particle system manager --------------------------------------------------

TEST(QXParticleSystemManager, MastersSitAtTheirIndexAndOtherChildrenAreIgnored) {
  NiPointer<QXParticleSystemManager> manager = new QXParticleSystemManager;
  NiPointer<QXMasterParticleSystem> master = new QXMasterParticleSystem;
  master->SetIndex(7);
  manager->AttachChild(master);
  EXPECT_EQ(manager->GetAt(7), master);
  // The array is as long as the highest index plus one, 7 + 1 = 8, while GetChildCount below
  // counts only occupied slots.
  EXPECT_EQ(manager->GetArrayCount(), 8u);
  manager->AttachChild(new NiNode);
  manager->AttachChild(new QXMasterParticleSystem);  // index -1
  EXPECT_EQ(manager->GetChildCount(), 1u);
  // The master's own index is 7, so placing it in slot 3 is refused and the slot stays empty.
  EXPECT_EQ(manager->SetAt(3, master), nullptr);
  EXPECT_EQ(manager->GetAt(3), nullptr);
  EXPECT_EQ(manager->GetAt(100), nullptr);
  EXPECT_EQ(manager->DetachChildAt(7), master);
  EXPECT_EQ(manager->GetAt(7), nullptr);
}

// Records the particle-update events it sees.
class ParticleUpdateRecorder : public QXTEventSink<QXParticleUpdateEvent> {
 public:
  // The recorder registers itself with a shared event source, and the destructor has to take it
  // out again; otherwise the source would be left with a pointer to a destroyed sink.
  ParticleUpdateRecorder() { ParticleUpdateEventSource().AddEventSink(this); }
  ~ParticleUpdateRecorder() override { ParticleUpdateEventSource().UnregisterSink(this); }
  QXEventResult ProcessEvent(const QXParticleUpdateEvent* event, QXTEventSource<QXParticleUpdateEvent>*) override {
    // Stores a copy, so the records can still be read after the update that sent them has
    // returned.
    m_events.push_back(*event);
    return QXEventResult::Continue;
  }
  std::vector<QXParticleUpdateEvent> m_events;
};

// Masters are updated in slot order, with one event each; empty slots send none.
TEST(QXParticleSystemManager, EachMasterUpdateIsAnnouncedAndEmptyEndSlotsAreDropped) {
  NiPointer<QXParticleSystemManager> manager = new QXParticleSystemManager;
  NiPointer<QXMasterParticleSystem> low = new QXMasterParticleSystem;
  low->SetIndex(2);
  NiPointer<QXMasterParticleSystem> high = new QXMasterParticleSystem;
  high->SetIndex(9);
  manager->AttachChild(low);
  manager->AttachChild(high);
  ParticleUpdateRecorder recorder;
  manager->UpdateSystems(0.25f);
  ASSERT_EQ(recorder.m_events.size(), 2u);
  EXPECT_EQ(recorder.m_events[0].m_pkMaster, low);
  EXPECT_EQ(recorder.m_events[0].m_uiFirst, 1u);
  EXPECT_EQ(recorder.m_events[0].m_uiSecond, 0u);
  EXPECT_EQ(recorder.m_events[1].m_pkMaster, high);
  EXPECT_EQ(manager->GetArrayCount(), 10u);

  // With the last master gone the clean-up shrinks the array; the other keeps its slot.
  EXPECT_EQ(manager->DetachChildAt(9), high);
  // Detaching only empties the slot. The length changes at the next UpdateSystems, so indices stay
  // valid in between.
  EXPECT_EQ(manager->GetArrayCount(), 10u);
  manager->UpdateSystems(0.25f);
  // Slots 3 to 9 are cut off, which leaves 2 + 1 = 3. The empty slots 0 and 1 stay, because a
  // master must remain at its own index.
  EXPECT_EQ(manager->GetArrayCount(), 3u);
  EXPECT_EQ(manager->GetAt(2), low);
  EXPECT_EQ(recorder.m_events.size(), 3u);
}

TEST(QXParticleSystemManager, EmitterObjectsWaitForTheirMasterInThePendingRecord) {
  NiPointer<QXParticleSystemManager> manager = new QXParticleSystemManager;
  NiNodePtr torch = new NiNode;
  manager->AddEmitterObject(3, torch);  // no master, no record: dropped
  // A count of 1 means that only the local pointer holds the torch, so the manager kept no
  // reference to it.
  EXPECT_EQ(torch->GetRefCount(), 1u);
  QXEntryHandle none;
  // Registers a pending record for index 3. From now on, objects added for that index are
  // collected in the record until there is a master.
  manager->AddPendingMaster(none, 0, 3, 0, nullptr);
  manager->AddEmitterObject(3, torch);
  ASSERT_EQ(manager->GetPendingCount(), 1u);
  EXPECT_EQ(manager->GetPendingAt(0)->m_kEmitterObjects.GetSize(), 1u);
  NiPointer<QXMasterParticleSystem> master = new QXMasterParticleSystem;
  master->SetIndex(4);
  manager->AttachChild(master);
  // The master for index 4 is already attached, so the object goes straight to it and not into a
  // pending record.
  manager->AddEmitterObject(4, torch);
  EXPECT_EQ(master->GetEmitterObjectCount(), 1u);
  manager->UpdateSystems(0.5f);
  // The manager hands its elapsed time to the master, which counts it because the torch gives it
  // something to emit from.
  EXPECT_EQ(master->GetAccumulatedTime(), 0.5f);
}
