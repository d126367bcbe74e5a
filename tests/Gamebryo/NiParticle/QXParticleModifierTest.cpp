// The studio's particle modifiers: the scale curve, the sub-texture flip book
// and the parent velocity, each checked on single particles at known times.

#include <gtest/gtest.h>

#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "QXCore/QXRandomNumberGenerator.h"

namespace {

// One particle of the given age and life span.
uint16_t AddParticle(NiParticlesData* data, float age, float lifeSpan) {
  // AddParticle returns the slot of the new particle. Only age and life span are set here, since
  // the modifiers read a particle's progress from them; a test moves a particle through life by
  // choosing its age, not by running a clock.
  uint16_t index = data->AddParticle();
  data->GetParticleInfo()[index].m_fAge = age;
  data->GetParticleInfo()[index].m_fLifeSpan = lifeSpan;
  return index;
}

// The vector turns the list into one contiguous array with a count. It is destroyed on return, so
// callers that evaluate the curve later depend on SetValues taking its own copy. An empty list
// gives a curve with a count of 0.
QXPSysScaleCurvePtr MakeCurve(std::initializer_list<float> values) {
  QXPSysScaleCurvePtr curve = new QXPSysScaleCurve;
  std::vector<float> samples(values);
  curve->SetValues(static_cast<uint32_t>(samples.size()), samples.data());
  return curve;
}

}  // namespace

// The curve is read at age / life span. With samples 0 and 1 and a life of 2, age 1.5 gives 1.5 /
// 2 = 0.75, while age 5 gives 2.5, which is held at the last sample, 1.
TEST(QXPSysScaleModifier, SizesFollowTheCurveOverLifeAndHoldTheLastSampleAfterIt) {
  struct Case {
    float age;
    float expected;
  } cases[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {1.5f, 0.75f}, {2.0f, 1.0f}, {5.0f, 1.0f}};
  // The second argument asks for the size array and the third for the sub-texture indices. The
  // scale modifier writes sizes, so it needs the former.
  NiParticlesDataPtr data = new NiParticlesData(8, true, false);
  for (const Case& c : cases) AddParticle(data, c.age, 2.0f);
  NiPointer<QXPSysScaleModifier> modifier = new QXPSysScaleModifier;
  modifier->SetCurve(MakeCurve({0.0f, 1.0f}));
  EXPECT_TRUE(modifier->Update(0.0f, data));
  // Particles fill an empty block in order, so slot i belongs to case i.
  for (uint16_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(data->GetSizes()[i], cases[i].expected) << "age " << cases[i].age;
}

TEST(QXPSysScaleModifier, CurvesOfOneOrNoSamplesAndParticlesWithoutLifeStayBounded) {
  EXPECT_FLOAT_EQ(MakeCurve({0.25f})->Evaluate(0.7f), 0.25f);
  // Without samples the curve answers 1, a neutral scale.
  EXPECT_FLOAT_EQ(MakeCurve({})->Evaluate(0.7f), 1.0f);
  // A position before the start is held at the first sample, just as one past the end is held at
  // the last.
  EXPECT_FLOAT_EQ(MakeCurve({1.0f, 3.0f, 5.0f})->Evaluate(-1.0f), 1.0f);
  // Three samples span two intervals, so 0.75 lies at 0.75 * 2 = 1.5, halfway between 3 and 5,
  // which is 4.
  EXPECT_FLOAT_EQ(MakeCurve({1.0f, 3.0f, 5.0f})->Evaluate(0.75f), 4.0f);
  // A zero life span counts as the end of life instead of dividing by zero.
  NiParticlesDataPtr data = new NiParticlesData(1, true, false);
  AddParticle(data, 1.0f, 0.0f);
  NiPointer<QXPSysScaleModifier> modifier = new QXPSysScaleModifier;
  modifier->SetCurve(MakeCurve({2.0f, 7.0f}));
  modifier->Update(0.0f, data);
  EXPECT_FLOAT_EQ(data->GetSizes()[0], 7.0f);
}

// The clone points to the same curve object instead of a copy. IsEqual relies on that, because two
// scale modifiers with separate curves of equal samples count as different.
TEST(QXPSysScaleModifier, ClonesShareTheCurve) {
  NiPointer<QXPSysScaleModifier> modifier = new QXPSysScaleModifier;
  modifier->SetCurve(MakeCurve({0.0f, 1.0f}));
  NiCloningProcess process;
  NiPointer<QXPSysScaleModifier> clone = static_cast<QXPSysScaleModifier*>(modifier->CreateClone(process));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetCurve(), modifier->GetCurve());
  EXPECT_TRUE(modifier->IsEqual(clone));
}

TEST(QXPSysSubTexModifier, AParticleStepsThroughItsFramesAndLoopsFromTheEndFrame) {
  GetSharedRandomNumberGenerator().Seed(1234);
  NiPointer<QXPSysSubTexModifier> modifier = new QXPSysSubTexModifier;
  modifier->m_fStartFrame = 2.0f;
  modifier->m_fEndFrame = 4.0f;
  modifier->m_fLoopStartFrame = 1.0f;
  // Ten frames over a life of 1 make each step last 0.1. The frames run from 2 to 4 and then
  // continue from 1.
  modifier->m_fFrameCount = 10.0f;  // no fudges: every draw adds 0
  NiParticlesDataPtr data = new NiParticlesData(1, false, true);
  uint16_t index = AddParticle(data, 0.0f, 1.0f);
  // The reference points into the particle array, so changing the age through it is what the next
  // Update sees.
  NiParticleInfo& info = data->GetParticleInfo()[index];
  // Age 0: a new particle starts at the start frame.
  modifier->Update(0.0f, data);
  // m_usCode holds the frame count drawn for this particle, and m_usGeneration holds the last step
  // already applied, which is how Update knows whether a new step has begun.
  EXPECT_EQ(info.m_usCode, 10);
  EXPECT_EQ(info.m_usGeneration, 0);
  EXPECT_EQ(data->GetSubTextureIndices()[index], 2);
  // The same step changes nothing.
  info.m_fAge = 0.05f;
  // Age 0.05 times 10 frames is 0.5, still step 0, so the frame stays at 2.
  modifier->Update(0.0f, data);
  EXPECT_EQ(data->GetSubTextureIndices()[index], 2);
  // Each new step moves one frame on; past "End Frame" it goes to "Loop Start Frame".
  const uint8_t expected[] = {3, 4, 1, 2};
  for (int step = 1; step <= 4; ++step) {
    // The extra 0.01 puts the age clearly inside the step. Step 3 gives 0.31 * 10 = 3.1, which
    // rounds down to 3; an age right on the boundary could fall into step 2 through float
    // rounding.
    info.m_fAge = 0.1f * static_cast<float>(step) + 0.01f;
    modifier->Update(0.0f, data);
    EXPECT_EQ(data->GetSubTextureIndices()[index], expected[step - 1]) << "step " << step;
    EXPECT_EQ(info.m_usGeneration, step);
  }
}

TEST(QXPSysSubTexModifier, FudgesDrawFromTheSeededGeneratorDeterministically) {
  auto run = []() {
    // The generator is shared state, so each run seeds it again. Without this the second run would
    // continue the number sequence and draw other values.
    GetSharedRandomNumberGenerator().Seed(77);
    NiPointer<QXPSysSubTexModifier> modifier = new QXPSysSubTexModifier;
    modifier->m_fStartFrame = 0.0f;
    modifier->m_fStartFrameFudge = 8.0f;
    modifier->m_fFrameCount = 4.0f;
    modifier->m_fFrameCountFudge = 4.0f;
    NiParticlesDataPtr data = new NiParticlesData(4, false, true);
    for (int i = 0; i < 4; ++i) AddParticle(data, 0.0f, 1.0f);
    modifier->Update(0.0f, data);
    std::vector<int> values;
    for (uint16_t i = 0; i < 4; ++i) {
      values.push_back(data->GetSubTextureIndices()[i]);
      values.push_back(data->GetParticleInfo()[i].m_usCode);
      // A start frame of 0 plus a draw below 8 gives an index from 0 to 7. A frame count of 4 plus
      // a draw below 4 gives 4 to 7.
      EXPECT_LT(data->GetSubTextureIndices()[i], 8);
      EXPECT_GE(data->GetParticleInfo()[i].m_usCode, 4);
      EXPECT_LT(data->GetParticleInfo()[i].m_usCode, 8);
    }
    return values;
  };
  EXPECT_EQ(run(), run());
}

namespace {

// A parent node carrying a particle system with one live particle and the modifier.
struct ParentFixture {
  NiNodePtr parent = new NiNode;
  NiParticleSystemPtr system = new NiParticleSystem;
  NiParticlesDataPtr data = new NiParticlesData(4, false, false);
  NiPointer<QXParentVelocityModifier> modifier = new QXParentVelocityModifier;

  // The modifier reaches the parent node through its particle system, so the system must be
  // attached to the parent and must hold the modifier before an update can measure any movement.
  explicit ParentFixture(float damping) {
    system->SetModelData(data);
    parent->AttachChild(system);
    modifier->SetDamping(damping);
    system->AddModifier(modifier);
    AddParticle(data, 0.0f, 10.0f);
  }
  void MoveParentTo(const NiPoint3& position) {
    // SetTranslate changes only the local transform. UpdateWorldData carries it into the world
    // transform, from which the movement is measured.
    parent->SetTranslate(position);
    parent->UpdateWorldData();
  }
  const NiPoint3& Velocity(uint16_t index = 0) { return data->GetParticleInfo()[index].m_kVelocity; }
};

}  // namespace

TEST(QXParentVelocityModifier, ParticlesGainTheDampedParentVelocityOnlyWhenItChanges) {
  ParentFixture fixture(0.5f);
  // The fixture sets no order, so 3000 is the default of the modifier.
  EXPECT_EQ(fixture.modifier->GetOrder(), 3000u);
  fixture.MoveParentTo({1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(fixture.modifier->Update(1.0f, fixture.data));  // first update: starts the estimate
  EXPECT_EQ(fixture.Velocity(), NiPoint3::ZERO);
  fixture.MoveParentTo({3.0f, 0.0f, 0.0f});
  fixture.modifier->Update(2.0f, fixture.data);  // moved 2 in 1 s, damped by half
  EXPECT_EQ(fixture.modifier->GetParentVelocity(), NiPoint3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(fixture.Velocity(), NiPoint3(1.0f, 0.0f, 0.0f));
  // Another 2 units in 1 s, halved, is again 1. Only the difference from the stored velocity is
  // added to particles, and here that is 0.
  fixture.MoveParentTo({5.0f, 0.0f, 0.0f});
  fixture.modifier->Update(3.0f, fixture.data);  // the same velocity: nothing added
  EXPECT_EQ(fixture.Velocity(), NiPoint3(1.0f, 0.0f, 0.0f));
  // A second update at the same time changes nothing but the stored position and step.
  fixture.MoveParentTo({9.0f, 0.0f, 0.0f});
  // The time step is 0, so no velocity can be derived from the jump of 4 units; the last one is
  // kept.
  fixture.modifier->Update(3.0f, fixture.data);
  EXPECT_EQ(fixture.Velocity(), NiPoint3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(fixture.modifier->GetParentVelocity(), NiPoint3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(fixture.modifier->GetTimeStep(), 0.0f);
}

TEST(QXParentVelocityModifier, ZeroDampingNeverChangesParticles) {
  ParentFixture fixture(0.0f);
  fixture.MoveParentTo({1.0f, 2.0f, 3.0f});
  fixture.modifier->Update(1.0f, fixture.data);
  fixture.MoveParentTo({4.0f, 2.0f, 3.0f});
  fixture.modifier->Update(2.0f, fixture.data);
  EXPECT_EQ(fixture.Velocity(), NiPoint3::ZERO);
  EXPECT_EQ(fixture.modifier->GetParentVelocity(), NiPoint3::ZERO);
}

TEST(QXParentVelocityModifier, ANewParticleStartsWithTheParentVelocityAndOneStepBack) {
  ParentFixture fixture(1.0f);
  fixture.MoveParentTo({1.0f, 0.0f, 0.0f});
  fixture.modifier->Update(1.0f, fixture.data);
  fixture.MoveParentTo({1.0f, 0.0f, 1.0f});
  fixture.modifier->Update(1.5f, fixture.data);  // v = (0, 0, 2) over dt 0.5
  // This particle is added after the update, so its velocity comes from InitializeNewParticle
  // alone.
  uint16_t index = fixture.data->AddParticle();
  fixture.data->GetPositions()[index] = NiPoint3(0.0f, 0.0f, 5.0f);
  fixture.modifier->InitializeNewParticle(fixture.data, index);
  EXPECT_EQ(fixture.Velocity(index), NiPoint3(0.0f, 0.0f, 2.0f));
  // The start is moved back by velocity times step: 5 - 2 * 0.5 = 4.
  EXPECT_EQ(fixture.data->GetPositions()[index], NiPoint3(0.0f, 0.0f, 4.0f));
}

TEST(QXParentVelocityModifier, ASystemWithoutParentResetsTheVelocity) {
  ParentFixture fixture(1.0f);
  fixture.MoveParentTo({1.0f, 0.0f, 0.0f});
  fixture.modifier->Update(1.0f, fixture.data);
  fixture.MoveParentTo({2.0f, 0.0f, 0.0f});
  fixture.modifier->Update(2.0f, fixture.data);
  // The velocity must be nonzero before the detach, or the zero expected afterwards would prove
  // nothing.
  ASSERT_NE(fixture.modifier->GetParentVelocity(), NiPoint3::ZERO);
  NiPointer<NiAVObject> keep = fixture.parent->DetachChild(fixture.system);
  fixture.modifier->Update(3.0f, fixture.data);
  EXPECT_EQ(fixture.modifier->GetParentVelocity(), NiPoint3::ZERO);
}

TEST(QXPSysStripUpdateModifier, EveryUpdateReachesTheStripWhichAddsAPointPerSixtiethAndNewParticlesStartAFreshStrip) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(2, false, false);
  data->SetStripSettings(60, 0.0f, 0.0f, false);
  NiPointer<QXPSysStripUpdateModifier> modifier = new QXPSysStripUpdateModifier;
  modifier->SetUpdateDeltaTime(0.5f);
  uint16_t index = AddParticle(data, 0.0f, 10.0f);
  modifier->InitializeNewParticle(data, index);
  // A strip's last update time stays the most negative float, so the
  // interval never holds an update back; the strip adds a point when the
  // last one is more than a 60th of a second old, else moves the newest.
  const float times[] = {0.0f, 0.25f, 0.26f, 0.5f};
  const uint32_t counts[] = {1, 2, 2, 3};
  for (int i = 0; i < 4; ++i) {
    // The strip takes its point from the particle's position, so the position is set before the
    // update.
    data->GetPositions()[index] = NiPoint3(times[i], 0.0f, 0.0f);
    modifier->Update(times[i], data);
    // From 0.25 to 0.26 only 0.01 s pass, less than 1/60 (about 0.0167), so the count stays at 2;
    // the step to 0.5 adds the third point.
    EXPECT_EQ(data->GetPointCount(index), counts[i]) << "time " << times[i];
  }
  data->GetPositions()[index] = NiPoint3(0.75f, 0.0f, 0.0f);
  modifier->Update(0.505f, data);
  EXPECT_EQ(data->GetPointCount(index), 3u);
  const QXStripPSysData::StripRecord* strip = data->GetStrip(index);
  // The points form a ring and m_iHead is the slot after the newest. Adding the capacity before
  // the modulo keeps the index from going negative: head 0 in a ring of 8 gives 7.
  const int32_t newest = (strip->m_iHead - 1 + strip->m_iCapacity) % strip->m_iCapacity;
  EXPECT_EQ(data->GetSegment(index, newest)->m_kPosition.x, 0.75f);
  modifier->InitializeNewParticle(data, index);
  EXPECT_EQ(data->GetPointCount(index), 0u);
}

TEST(QXPSysStripUpdateModifier, AClonedModifierKeepsItsInterval) {
  NiPointer<QXPSysStripUpdateModifier> modifier = new QXPSysStripUpdateModifier;
  modifier->SetUpdateDeltaTime(0.125f);
  NiCloningProcess process;
  NiPointer<QXPSysStripUpdateModifier> clone = static_cast<QXPSysStripUpdateModifier*>(modifier->CreateClone(process));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetUpdateDeltaTime(), 0.125f);
  EXPECT_TRUE(modifier->IsEqual(clone));
}

TEST(QXStripPSysData, StripsMoveWithTheirParticles) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(3, false, false);
  data->SetStripSettings(60, 0.0f, 0.0f, false);
  for (int i = 0; i < 3; ++i) {
    uint16_t index = AddParticle(data, 0.0f, 10.0f);
    data->GetPositions()[index] = NiPoint3(0.0f, 0.0f, static_cast<float>(i));
    // The times are 1 s apart, so each call adds a point and particle i ends up with i + 1 points
    // at z = i. The point count thus tells which strip a slot holds.
    for (int p = 0; p <= i; ++p) data->UpdateStrip(index, static_cast<float>(p), nullptr);
  }
  data->RemoveParticle(0);  // the last particle (3 points) takes slot 0
  EXPECT_EQ(data->GetPointCount(0), 3u);
  data->SortByDepth(NiPoint3::UNIT_Z);  // z 2 first, then z 1
  EXPECT_EQ(data->GetPointCount(0), 3u);
  EXPECT_EQ(data->GetPointCount(1), 2u);
  EXPECT_EQ(data->GetPositions()[1].z, 1.0f);
}
