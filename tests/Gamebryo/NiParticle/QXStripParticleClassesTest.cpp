// The strip data's streamed settings and the recycle-bound and
// inherit-velocity modifiers: defaults, updates, clones, and byte-exact
// model-stream round trips of a scene that holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "Gamebryo/CoreLibs/NiParticle/QXPSysInheritVelocityModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysRecycleBoundModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

// The members are counted pointers, so the originals stay alive while a test compares loaded or
// cloned objects with them. The box node and the particle system have no member of their own;
// tests reach them as children 0 and 1 of the root.
struct StripScene {
  NiNodePtr root;
  NiPointer<QXStripPSysData> data;
  NiPointer<QXPSysRecycleBoundModifier> recycle;
  NiPointer<QXPSysInheritVelocityModifier> inherit;
};

// The order of attachment matters: the box goes in first and the system second, and the tests
// fetch them by those positions with GetAt(0) and GetAt(1).
StripScene MakeScene() {
  StripScene scene;
  scene.root = new NiNode;
  scene.root->SetName("Root");
  NiNodePtr box = new NiNode;
  box->SetName("Box");
  scene.root->AttachChild(box);
  NiParticleSystemPtr system = new NiParticleSystem;
  system->SetName("Trail");
  scene.data = new QXStripPSysData(8, true, false);
  // The two cap sizes differ, so swapped fields would show, and both are exact in binary, so they
  // can be compared without a tolerance.
  scene.data->SetStripSettings(10, 0.25f, 0.5f, true);
  system->SetModelData(scene.data);
  scene.root->AttachChild(system);
  scene.recycle = new QXPSysRecycleBoundModifier;
  scene.recycle->SetBoundOffset(NiPoint3(1.0f, 2.0f, 3.0f));
  scene.recycle->SetBoundExtent(NiPoint3(10.0f, 20.0f, 30.0f));
  // Both modifiers point at a node that is itself part of the tree. That lets the tests check that
  // a load or a clone leads the link to the new box instead of the old one.
  scene.recycle->SetBoundNode(box);
  system->AddModifier(scene.recycle);
  scene.inherit = new QXPSysInheritVelocityModifier;
  scene.inherit->SetName("Inherit");
  scene.inherit->SetTargetNode(box);
  // 75 and the multiplier of 2 both differ from the defaults of 1, so a field that was dropped on
  // the way would not pass by accident.
  scene.inherit->SetChance(75.0f);
  scene.inherit->SetVelocityMultiplier(2.0f);
  scene.inherit->SetVelocityVariation(0.25f);
  system->AddModifier(scene.inherit);
  return scene;
}

// Walks the modifiers in list order and returns the first that casts to T, or null when there is
// none, so callers need not know a modifier's position. The result is a plain pointer that takes
// no reference.
template <typename T>
T* Find(NiParticleSystem* system) {
  for (uint32_t i = 0; i < system->GetModifierCount(); ++i) {
    if (auto* modifier = NiDynamicCast<T>(system->GetModifierAt(i))) return modifier;
  }
  return nullptr;
}

// Appends the float's four bytes as they lie in memory, in the host's byte order. The test that
// uses it writes its u16 low byte first, so the expected bytes agree with each other on a
// little-endian host.
void AppendFloat(std::vector<uint8_t>& bytes, float value) {
  uint8_t raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

// Looks for the needle as one unbroken run, so it proves that fields are adjacent and in order but
// not where they stand in the stream. An empty needle is found in any haystack that is not empty.
bool Contains(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

}  // namespace

TEST(QXStripPSysData, AStoredCountOfTenGivesCapacityThirteenAndALifetimeOfASixthAndSavesTen) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(4, false, false);
  // The 10 passed here sets the ring size, not the 4 given to the constructor: 10 + 3 spare slots
  // make 13, and 10 sixtieths of a second make the lifetime.
  data->SetStripSettings(10, 0.0f, 0.0f, false);
  EXPECT_EQ(data->GetMaxPointCount(), 13u);
  EXPECT_EQ(data->GetStripCapacity(), 13u);
  EXPECT_FLOAT_EQ(data->GetPointLifetime(), 1.0f / 6.0f);
  // The line above allows a few units of rounding error. This one demands the exact product of 10
  // and the 60th as a float, so another way of computing the lifetime could fail here.
  EXPECT_EQ(data->GetPointLifetime(), 10.0f * static_cast<float>(0.01666666753590107));
  // Every ring holds the capacity: a point a 60th of a second apart for a
  // second never leaves more than the lifetime's worth (11 points) alive.
  const uint16_t index = data->AddParticle();
  // The particle has to outlive the loop below, whose last update is at 59 * 0.017 = 1.003 s.
  data->GetParticleInfo()[index].m_fLifeSpan = 10.0f;
  data->ResetStrip(index);
  EXPECT_EQ(data->GetStrip(index)->m_iCapacity, 13);
  uint32_t most = 0;
  for (int p = 0; p < 60; ++p) {
    // A step of 0.017 s is just over a 60th (0.01667 s), so the interval does not hold a point
    // back. The position is not changed between updates, so the count follows from time alone. The
    // null stands for no colours.
    data->UpdateStrip(index, static_cast<float>(p) * 0.017f, nullptr);
    most = std::max(most, data->GetPointCount(index));
  }
  EXPECT_LE(most, 12u);
  // The lower bound keeps the test from passing on a trail that trims too early: 0.1667 / 0.017 is
  // about 9.8, so points aged 0 to 9 steps, ten in all, are still within the lifetime.
  EXPECT_GE(most, 10u);
  // Without settings the strips keep the old limit.
  NiPointer<QXStripPSysData> plain = new QXStripPSysData(1, false, false);
  EXPECT_EQ(plain->GetStripCapacity(), QXStripPSysData::kMaxPoints);
}

TEST(QXStripParticleClasses, ASceneOfStripDataAndBothModifiersRoundTripsByteForByte) {
  StripScene scene = MakeScene();
  const std::vector<uint8_t> bytes = NiStreamTest::SaveToBytes(scene.root);
  ASSERT_FALSE(bytes.empty());
  // The strip data's own fields: u16 10 (the capacity less 3), both cap sizes, then the pre-pass byte.
  std::vector<uint8_t> stripFields = {10, 0};
  AppendFloat(stripFields, 0.25f);
  AppendFloat(stripFields, 0.5f);
  stripFields.push_back(1);
  // The run is 2 + 4 + 4 + 1 = 11 bytes long and has to appear without a gap, so a field added
  // between these would fail here.
  EXPECT_TRUE(Contains(bytes, stripFields));
  // The recycle bound's offset and extent, as six floats.
  std::vector<uint8_t> box;
  for (float f : {1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f}) AppendFloat(box, f);
  EXPECT_TRUE(Contains(bytes, box));

  NiStream stream;
  ASSERT_TRUE(NiStreamTest::LoadFromBytes(stream, bytes)) << stream.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* system = NiDynamicCast<NiParticleSystem>(root->GetAt(1));
  ASSERT_NE(system, nullptr);
  auto* data = NiDynamicCast<QXStripPSysData>(system->GetParticleData());
  ASSERT_NE(data, nullptr);
  // The stream holds 10, so reading 13 shows that loading adds the three spare slots again.
  EXPECT_EQ(data->GetMaxPointCount(), 13u);
  EXPECT_EQ(data->GetStartCapSize(), 0.25f);
  EXPECT_EQ(data->GetEndCapSize(), 0.5f);
  EXPECT_TRUE(data->GetDoZPrePass());
  EXPECT_TRUE(data->IsEqual(scene.data));
  auto* recycle = Find<QXPSysRecycleBoundModifier>(system);
  ASSERT_NE(recycle, nullptr);
  // MakeScene sets neither a name nor an order on this modifier, so this line and the next check
  // values that come from its constructor and survive the stream.
  EXPECT_EQ(recycle->GetName(), NiFixedString("QXPSysRecycleBoundModifier"));
  EXPECT_EQ(recycle->GetOrder(), 6500u);
  // Compares with the loaded box, not with the one in the scene: the link must lead into the newly
  // built tree.
  EXPECT_EQ(recycle->GetBoundNode(), root->GetAt(0));
  EXPECT_TRUE(recycle->IsEqual(scene.recycle));
  auto* inherit = Find<QXPSysInheritVelocityModifier>(system);
  ASSERT_NE(inherit, nullptr);
  EXPECT_EQ(inherit->GetTargetNode(), root->GetAt(0));
  EXPECT_EQ(inherit->GetChance(), 75.0f);
  EXPECT_EQ(inherit->GetVelocityMultiplier(), 2.0f);
  EXPECT_EQ(inherit->GetVelocityVariation(), 0.25f);
  EXPECT_TRUE(inherit->IsEqual(scene.inherit));
  // Saving what was loaded writes the same bytes.
  EXPECT_EQ(NiStreamTest::SaveToBytes(root), bytes);
}

TEST(QXStripParticleClasses, ClonesKeepTheSettingsAndFollowTheClonedNodes) {
  StripScene scene = MakeScene();
  NiCloningProcess process;
  // The whole tree is cloned in one process, so the box and the modifiers that refer to it are
  // copied together and the links can be moved to the copy.
  NiNodePtr copy = static_cast<NiNode*>(scene.root->Clone(process));
  ASSERT_NE(copy, nullptr);
  auto* system = NiDynamicCast<NiParticleSystem>(copy->GetAt(1));
  ASSERT_NE(system, nullptr);
  auto* data = NiDynamicCast<QXStripPSysData>(system->GetParticleData());
  ASSERT_NE(data, nullptr);
  // The copy must have strip data of its own. Sharing the pointer would still satisfy the IsEqual
  // below.
  EXPECT_NE(data, static_cast<QXStripPSysData*>(scene.data));
  EXPECT_TRUE(data->IsEqual(scene.data));
  EXPECT_EQ(data->GetPointLifetime(), scene.data->GetPointLifetime());
  auto* recycle = Find<QXPSysRecycleBoundModifier>(system);
  auto* inherit = Find<QXPSysInheritVelocityModifier>(system);
  ASSERT_NE(recycle, nullptr);
  ASSERT_NE(inherit, nullptr);
  // A pointer copied as it stands would still name the box of the source scene and fail here.
  EXPECT_EQ(recycle->GetBoundNode(), copy->GetAt(0));
  EXPECT_EQ(inherit->GetTargetNode(), copy->GetAt(0));
  EXPECT_EQ(recycle->GetBoundExtent(), NiPoint3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(inherit->GetChance(), 75.0f);
}

TEST(QXPSysRecycleBoundModifier, ParticlesWrapIntoTheBoxAndAnAxisWithoutExtentIsLeftAlone) {
  NiPointer<QXPSysRecycleBoundModifier> modifier = new QXPSysRecycleBoundModifier;
  NiPointer<NiParticlesData> data = new NiParticlesData(4, false, false);
  const uint16_t index = data->AddParticle();
  data->GetPositions()[index] = NiPoint3(-1.0f, 25.0f, 7.0f);
  EXPECT_TRUE(modifier->Update(0.0f, data));  // no bound node: nothing moves
  EXPECT_EQ(data->GetPositions()[index], NiPoint3(-1.0f, 25.0f, 7.0f));
  NiNodePtr node = new NiNode;
  node->SetTranslate(NiPoint3(100.0f, 0.0f, 0.0f));
  // The translation set above is local; the node's Update carries it into the world transform.
  node->Update(0.0f);
  modifier->SetBoundNode(node);
  // The offset cancels the node's x of 100, so the box starts at 100 - 100 = 0 and runs to 10 on x
  // and y.
  modifier->SetBoundOffset(NiPoint3(-100.0f, 0.0f, 0.0f));
  modifier->SetBoundExtent(NiPoint3(10.0f, 10.0f, 0.0f));
  EXPECT_TRUE(modifier->Update(0.0f, data));
  const NiPoint3 wrapped = data->GetPositions()[index];
  EXPECT_FLOAT_EQ(wrapped.x, 9.0f);  // -1 in 10 wraps to 9
  // 25 lies two and a half extents into the box, so two whole extents of 10 are taken off and 5
  // remains.
  EXPECT_FLOAT_EQ(wrapped.y, 5.0f);
  // The z extent is 0, which gives no length to wrap by, so 7 stays as it was.
  EXPECT_FLOAT_EQ(wrapped.z, 7.0f);
}

TEST(QXPSysInheritVelocityModifier, TheFirstUpdateOnlyRecordsAndLaterOnesMeasureTheTarget) {
  NiPointer<QXPSysInheritVelocityModifier> modifier = new QXPSysInheritVelocityModifier;
  EXPECT_EQ(modifier->GetOrder(), 1000u);
  // Chance runs up to 100, so the default of 1 is a rare event and not a certainty.
  EXPECT_EQ(modifier->GetChance(), 1.0f);
  EXPECT_EQ(modifier->GetVelocityMultiplier(), 1.0f);
  NiNodePtr node = new NiNode;
  node->SetTranslate(NiPoint3(1.0f, 0.0f, 0.0f));
  node->Update(0.0f);
  modifier->SetTargetNode(node);
  // There is no earlier position to measure from yet, so the velocity stays zero although the
  // target stands at x 1. Update takes null particle data here, because it deals with the target
  // alone.
  modifier->Update(1.0f, nullptr);
  EXPECT_EQ(modifier->GetVelocity(), NiPoint3::ZERO);
  node->SetTranslate(NiPoint3(3.0f, 0.0f, 0.0f));
  node->Update(0.0f);
  modifier->Update(1.5f, nullptr);
  // The target moved from x 1 to x 3 between times 1.0 and 1.5, so the velocity is 2 / 0.5 = 4.
  EXPECT_EQ(modifier->GetVelocity(), NiPoint3(4.0f, 0.0f, 0.0f));
  // Every new particle inherits it with chance 100 and no variation.
  modifier->SetChance(100.0f);
  NiPointer<NiParticlesData> data = new NiParticlesData(2, false, false);
  const uint16_t index = data->AddParticle();
  modifier->InitializeNewParticle(data, index);
  // The velocity of 4 times the default multiplier of 1 gives 4 on a particle that had none.
  EXPECT_FLOAT_EQ(data->GetParticleInfo()[index].m_kVelocity.x, 4.0f);
  // With chance 0 nothing is added.
  modifier->SetChance(0.0f);
  modifier->InitializeNewParticle(data, index);
  // The same particle is used again, so a second helping would show as 8.
  EXPECT_FLOAT_EQ(data->GetParticleInfo()[index].m_kVelocity.x, 4.0f);
  // After a reset the next update records again.
  modifier->Reset();
  // Reset clears the measured velocity at once, without waiting for an update.
  EXPECT_EQ(modifier->GetVelocity(), NiPoint3::ZERO);
  node->SetTranslate(NiPoint3(9.0f, 0.0f, 0.0f));
  node->Update(0.0f);
  modifier->Update(2.0f, nullptr);
  // Had the old position been kept, the move from 3 to 9 in half a second would give 12.
  EXPECT_EQ(modifier->GetVelocity(), NiPoint3::ZERO);
}
