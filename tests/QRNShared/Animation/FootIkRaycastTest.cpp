// The foot IK ray-cast database (registration, entries in fixed blocks, casts
// into a reference's Bullet world) and the limb IK utility's casts.

#include <gtest/gtest.h>

#include <set>

#include "Platform/Havok/hkbCharacter.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/Animation/QXLimbIKModifierUtility.h"
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/QXILimbIKModifierSingleton.h"
#include "QXAnimation/QXLimbIKModifier.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXFadeNode.h"
#include "tests/QRNShared/Havok/PlacedBoxReference.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleFootIkCharacter.h"

namespace {

// A reference whose 3D holds one fixed box (half extents in metres) at the world point.
using FootIkPlaced = PlacedBoxReference;

// The two sizes use different units: `at` is in world units and `half` in metres, 69.99125 units
// to the metre. A slab centred at z -70 with a half height of 1 m therefore has its top at about
// -0.01, which the tests treat as z 0. The box is fixed and has mass 0, so it stays where it is
// put.
FootIkPlaced PlaceFootIkBox(phxWorld* world, QRNForm* base, const NiPoint3& at, const hkVector4& half, uint32_t filter) {
  return PlaceBoxReference(world, base, at, half, hkpMotionType::MOTION_FIXED, 0.0f, filter);
}

class FootIkRaycastTest : public DatabaseTest::DatabaseFixture {
 protected:
  // The database fixture comes up first because the animation system is started on top of it;
  // TearDown undoes the two in reverse order.
  void SetUp() override {
    DatabaseFixture::SetUp();
    InitAnimationSystem();
  }
  void TearDown() override {
    ShutdownAnimationSystem();
    DatabaseFixture::TearDown();
  }
  static VLTFootIkRaycastInterfaceDB& Database() { return *VLTFootIkRaycastInterfaceDB::GetSingleton(); }
};

}  // namespace

TEST_F(FootIkRaycastTest, TheStartUpPublishesTheDatabaseAndTheLimbIkUtility) {
  // The animation library reaches both services through interface pointers, so these must be the
  // very objects the concrete singletons return, not merely non-null.
  EXPECT_EQ(QXIFootIkRaycastInterfaceDB::Get(), &Database());
  EXPECT_EQ(QXILimbIKModifierSingleton::Get(), QXLimbIKModifierUtility::GetSingleton());
  EXPECT_FLOAT_EQ(QXLimbIKModifier::GetPhysicsToWorldScale(), 69.99125f);
  EXPECT_STREQ(GetStartMotionDrivenEvent().m_tag.c_str(), "StartMotionDriven");
  EXPECT_STREQ(GetStartAllowRotationEvent().m_tag.c_str(), "StartAllowRotation");
  EXPECT_EQ(GetStartAnimationDrivenEvent().m_holder, nullptr);
}

TEST_F(FootIkRaycastTest, The51stCastingGraphGrowsTheEntriesOnceAndEarlierEntriesStayPut) {
  // The smart pointers keep the 51 graphs alive for the whole test, since the database is asked by
  // keys made from their addresses.
  std::vector<QXhkbAnimationGraphPtr> graphs;
  for (int i = 0; i < 51; ++i) graphs.emplace_back(new QXhkbAnimationGraph(nullptr, false));
  for (const QXhkbAnimationGraphPtr& graph : graphs) Database().RegisterGraph(graph.Get(), 0);
  // The address of the vector serves as a key no graph was registered under; the lookup must
  // answer null rather than hand out an entry.
  EXPECT_EQ(Database().GetRaycastInterface(&graphs), nullptr) << "an unregistered key";
  std::vector<hkaRaycastInterface*> entries;
  // An entry is taken at the first lookup, not at registration: 51 graphs are registered by now,
  // yet 50 lookups leave the count at 50 and raise no warning.
  for (int i = 0; i < 50; ++i) entries.push_back(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graphs[i].Get())));
  // The set drops duplicates, so a size of 50 proves that no two graphs share an entry.
  EXPECT_EQ(std::set<hkaRaycastInterface*>(entries.begin(), entries.end()).size(), 50u);
  EXPECT_EQ(Database().GetCasterCount(), 50u);
  EXPECT_EQ(m_messages->CountWarnings("had to allocate more cast interface instances"), 0);
  hkaRaycastInterface* last = Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graphs[50].Get()));
  ASSERT_NE(last, nullptr);
  // The 51st lookup finds the first 50 entries taken and adds a second block of 50, hence 100 and
  // exactly one warning.
  EXPECT_EQ(Database().GetCasterCount(), 100u);
  EXPECT_EQ(m_messages->CountWarnings("VLTFootIkRaycastInterfaceDB had to allocate more cast interface instances.  "
                                      "Please increase the number allocated initially."),
            1);
  // Callers hold raw pointers to entries, as this test does, so growth must not move them. Storage
  // that reallocated on growth would leave those pointers dangling.
  EXPECT_EQ(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graphs[0].Get())), entries[0])
      << "an assigned entry keeps its address after the growth";
  // Registering again keeps the entry; unregistering frees it for the next graph.
  Database().RegisterGraph(graphs[0].Get(), 7);
  // The second registration passed handle 7, but the first one stands: both the entry and the
  // handle 0 are unchanged.
  EXPECT_EQ(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graphs[0].Get())), entries[0]);
  // Starts at 1 so that the 0 read back must have been written by the call.
  uint32_t handle = 1;
  ASSERT_TRUE(Database().GetReferenceHandle(graphs[0].Get(), handle));
  EXPECT_EQ(handle, 0u);
  Database().UnregisterGraph(graphs[3].Get());
  // The entry can still be read after its graph is unregistered, because freeing only marks it and
  // its block stays allocated.
  EXPECT_TRUE(static_cast<CachedRaycastData*>(entries[3])->m_free);
  QXhkbAnimationGraphPtr late = new QXhkbAnimationGraph(nullptr, false);
  Database().RegisterGraph(late.Get(), 0);
  // The second block still has 49 unused entries, yet the freed entry 3 is the one handed out:
  // released entries are reused ahead of the newer ones.
  EXPECT_EQ(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(late.Get())), entries[3]);
  // Unregistering a graph that never cast frees nothing.
  QXhkbAnimationGraphPtr idle = new QXhkbAnimationGraph(nullptr, false);
  Database().RegisterGraph(idle.Get(), 0);
  Database().UnregisterGraph(idle.Get());
  // Entry 3 is left out because it has changed owner to `late`. The other 49 must still be in use,
  // so unregistering `idle`, which holds no entry, released nobody else's.
  for (int i = 0; i < 50; ++i) {
    if (i == 3) continue;
    EXPECT_FALSE(static_cast<CachedRaycastData*>(entries[size_t(i)])->m_free) << i;
  }
  // graphs[3] was unregistered above, so this loop also hands the database a graph it no longer
  // knows.
  for (const QXhkbAnimationGraphPtr& graph : graphs) Database().UnregisterGraph(graph.Get());
  Database().UnregisterGraph(late.Get());
}

TEST_F(FootIkRaycastTest, CastsGoIntoTheReferencesWorldWithItsGroupAndCountOnlyUpwardNormals) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  info.m_gravity = {0, 0, 0, 0};
  NiPointer<phxWorld> world = new phxWorld(info);
  // Declared ahead of the placed references, so it is destroyed after them.
  QRNObjectACTI base;
  // The ground, a slab 2 m thick with its top at z 0; the character's own body off to the side.
  FootIkPlaced ground = PlaceFootIkBox(world, &base, NiPoint3(0, 0, -70), {10, 10, 1, 0}, 1);
  // The upper 16 bits of the filter hold the group, here 12, which the caster must read back from
  // this body. At x 3000 the box is well clear of the rays cast along x 0.
  FootIkPlaced character = PlaceFootIkBox(world, &base, NiPoint3(3000, 0, 0), {0.5f, 0.5f, 0.5f, 0}, (12u << 16) | 8u);
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  QXPointerHandle<QRNObjectREFR> handle;
  character.reference->GetHandle(handle);
  // The database is given a handle value, not a pointer, and finds the reference's world and group
  // through it.
  Database().RegisterGraph(graph.Get(), handle.GetValue());
  auto* caster = static_cast<CachedRaycastData*>(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graph.Get())));
  ASSERT_NE(caster, nullptr);
  // World and group are already set here, before the first cast.
  EXPECT_EQ(caster->m_world, world.operator->());
  EXPECT_EQ(caster->m_group, 12u);
  // From 100 above the ground's top to 100 below it: half way.
  float fraction = 0;
  hkVector4 normal;
  // The ray is 200 units long and meets the slab's top after 100 of them, so the fraction is 100 /
  // 200 = 0.5.
  ASSERT_TRUE(caster->castRay({0, 0, 100, 0}, {0, 0, -100, 0}, fraction, normal));
  EXPECT_NEAR(fraction, 0.5f, 1e-3f);
  EXPECT_NEAR(normal.z, 1.0f, 1e-4f);
  EXPECT_TRUE(caster->m_hadHit);
  // From under the slab upward the normal points down: no hit.
  EXPECT_FALSE(caster->castRay({0, 0, -300, 0}, {0, 0, -100, 0}, 7u, fraction, normal));
  EXPECT_TRUE(caster->m_hadHit) << "sticky";
  // A world centred away from the origin (a cell's) finds the same ground at
  // the same world points.
  world->CenterAt(NiPoint3(500, -300, 200));
  // The ray's ends are still given in world coordinates, so the caster has to allow for the
  // world's centre itself. Were the 200 in z ignored, the fraction could not stay at 0.5.
  ASSERT_TRUE(caster->castRay({0, 0, 100, 0}, {0, 0, -100, 0}, fraction, normal));
  EXPECT_NEAR(fraction, 0.5f, 1e-3f);
  // A reference that has gone leaves no world: every cast misses.
  Database().UnregisterGraph(graph.Get());
  // The reference object itself stays alive in `character`; it loses just its body and its 3D. The
  // same handle must now lead to no world, and no pointer from the entry's earlier use may
  // survive.
  world->RemoveObject(character.collision);
  character.reference->Set3D(nullptr, false);
  Database().RegisterGraph(graph.Get(), handle.GetValue());
  caster = static_cast<CachedRaycastData*>(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graph.Get())));
  EXPECT_FALSE(caster->castRay({0, 0, 100, 0}, {0, 0, -100, 0}, fraction, normal));
  EXPECT_EQ(caster->m_world, nullptr);
  Database().UnregisterGraph(graph.Get());
  world->RemoveObject(ground.collision);
  ground.reference->Set3D(nullptr, false);
}

TEST_F(FootIkRaycastTest, TheLimbIkUtilityCastsNothingWithoutAWorldAndNeverTurnsALimb) {
  QXLimbIKModifierUtility& utility = *QXLimbIKModifierUtility::GetSingleton();
  QXLimbIKModifierUtilityCastInfo none;
  // A value no cast here would give: finding 0.25 afterwards shows that a cast without a world
  // leaves the output alone.
  float fraction = 0.25f;
  hkVector4 normal;
  EXPECT_FALSE(utility.CastRay(&none, {0, 0, 100, 0}, {0, 0, -100, 0}, fraction, normal));
  EXPECT_EQ(fraction, 0.25f);
  // A world of one slab: the utility's casts hit it.
  phxWorld::InitPhysics();
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  QRNObjectACTI base;
  FootIkPlaced ground = PlaceFootIkBox(world, &base, NiPoint3(0, 0, -70), {10, 10, 1, 0}, 1);
  QXLimbIKModifierUtilityCastInfo cast;
  cast.m_world = world;
  ASSERT_TRUE(utility.CastRay(&cast, {0, 0, 100, 0}, {0, 0, -100, 0}, fraction, normal));
  EXPECT_NEAR(fraction, 0.5f, 1e-3f);

  // The shipped utility answers false: a cast info each frame, no cast, no turn.
  hkbCharacter* character = new hkbCharacter();
  auto* setup = new hkbCharacterSetup();
  auto* skeleton = new hkaSkeleton();
  // Three bones in one chain: the parents are -1, 0 and 1, so B0 is the root and B2 the tip.
  for (int i = 0; i < 3; ++i) {
    skeleton->m_bones.push_back("B" + std::to_string(i));
    skeleton->m_parentIndices.push_back(int16_t(i - 1));
    skeleton->m_referencePose.emplace_back();
  }
  setup->SetAnimationSkeleton(skeleton);
  // The setup now holds the skeleton, so the creator's own reference is dropped; the same is done
  // with the setup once the character holds it. The last removeReference on the character then
  // lets go of the whole chain.
  skeleton->removeReference();
  character->SetSetup(setup);
  setup->removeReference();
  // Nothing here ties the character to an animation graph, which is what the single warning
  // counted at the end reports.
  hkbContext context(character, nullptr);
  QXLimbIKModifier limb;
  limb.m_startBoneIndex = 0;
  limb.m_endBoneIndex = 2;
  limb.Activate(context);
  limb.Update(context, 1.0f / 30.0f);
  hkbGeneratorOutput output(3, 0, 0, 0);
  output.SetDefaults();
  output.m_boneCount = 3;
  // The modifier runs at full weight, so an untouched pose cannot be put down to its being faded
  // out.
  output.m_onFraction = 1;
  limb.Modify(context, output);
  EXPECT_EQ(limb.m_currentAngle, 0.0f);
  // SetDefaults leaves the bones marked as not valid; a 0 here after Modify shows that no pose was
  // written for the limb's first bone.
  EXPECT_EQ(output.m_boneValid[0], 0) << "the pose is not touched";
  EXPECT_EQ(m_messages->CountWarnings("Limb IK Modifier.  Animation graph pointer is NULL."), 1);
  character->removeReference();
  world->RemoveObject(ground.collision);
  ground.reference->Set3D(nullptr, false);
}

TEST_F(FootIkRaycastTest, APlacedReferencesLegsStandOnTheWorldsGroundUnderEachFoot) {
  AnimationSettings::Register();
  QXhkbHkxDB::Initialize();
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleFootIkProject(m_folder.Path(), written)) << written.m_error;
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  info.m_gravity = {0, 0, 0, 0};
  NiPointer<phxWorld> world = new phxWorld(info);
  QRNObjectACTI base;
  // Two steps of ground (boxes 1 m wide): 4 units high under the left foot, 8 under the right.
  const float half = 0.5f * 69.99125f;
  FootIkPlaced left = PlaceFootIkBox(world, &base, NiPoint3(0, half, 4 - half), {0.5f, 0.5f, 0.5f, 0}, 1);
  FootIkPlaced right = PlaceFootIkBox(world, &base, NiPoint3(0, -half, 8 - half), {0.5f, 0.5f, 0.5f, 0}, 1);
  // The legs' reference has its body in the world, in group 12.
  FootIkPlaced legs = PlaceFootIkBox(world, &base, NiPoint3(3000, 0, 0), {0.1f, 0.1f, 0.1f, 0}, (12u << 16) | 8u);
  NiPointer<NiNode> model = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  ASSERT_TRUE(graph->Load(SampleData::kSampleFootIkProject, true));
  ASSERT_TRUE(graph->Activate());
  graph->SetTarget(model);
  QXPointerHandle<QRNObjectREFR> handle;
  legs.reference->GetHandle(handle);
  // Registered before the first update, so that the casts the graph makes while updating find this
  // reference's world.
  Database().RegisterGraph(graph.Get(), handle.GetValue());
  QXhkbAnimationGraph::UpdateData frame;
  frame.m_timeDelta = 1.0f / 30.0f;
  frame.m_useDistanceLOD = true;
  // Sixty frames of 1/30 s give the feet two seconds to settle. The model is updated after each
  // graph step so that its world transforms, read below, follow the new pose.
  for (int i = 0; i < 60; ++i) {
    graph->Update(frame, nullptr);
    model->Update(0.0f);
  }
  // The test casts nothing itself: a hit recorded on this entry must come from the graph's own
  // foot IK.
  auto* caster = static_cast<CachedRaycastData*>(Database().GetRaycastInterface(VLTFootIkRaycastInterfaceDB::KeyOf(graph.Get())));
  ASSERT_NE(caster, nullptr);
  EXPECT_TRUE(caster->m_hadHit);
  EXPECT_EQ(caster->m_group, 12u);
  // Two different heights show that each foot is fitted to the ground beneath it, not both to a
  // common level.
  EXPECT_NEAR(model->GetObjectByName(SampleData::kSampleFootIkLeftFoot)->GetWorldTranslate().z, 4.0f, 0.1f);
  EXPECT_NEAR(model->GetObjectByName(SampleData::kSampleFootIkRightFoot)->GetWorldTranslate().z, 8.0f, 0.1f);
  Database().UnregisterGraph(graph.Get());
  // The graph is released while the hkx database it was loaded through is still up.
  graph = nullptr;
  QXhkbHkxDB::Shutdown();
  for (FootIkPlaced* placed : {&left, &right, &legs}) {
    world->RemoveObject(placed->collision);
    placed->reference->Set3D(nullptr, false);
  }
}
