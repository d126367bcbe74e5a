// An animation graph's ragdoll: the take-over of the model's bodies and
// joints (matched by mapping, else by the name after "Ragdoll_"), the
// ragdoll-driver operations, and the drive through the physics step that
// moves the ragdoll to the graph's pose and reads it back.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbGraphUpdateJobs.h"
#include "QXHavok/phxMultithreadedSystem.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxWorld.h"
#include "tests/QXHavok/PhysicsTestSupport.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleRagdollChain.h"

namespace {

using DollModel = SampleData::SampleRagdollChainModel;

// Used as failure text, so that a failing check prints the warnings themselves. An empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The doll: three bones, the head's body only when head is set, extra
// bodies beside them.
DollModel MakeDollModel(bool head, int extra, hkpMotionType type = hkpMotionType::MOTION_KEYFRAMED) {
  // The skeleton keeps three bones in both cases; without the head only the body count drops, to
  // two. Extra bodies follow the ragdoll's own in m_bodies, so with the head set they start at
  // index 3.
  return SampleData::MakeSampleRagdollChainModel(3, head ? 3 : 2, extra, type, NiPoint3(0, 0, 0));
}

using DollSetup = std::function<void(hkbCharacterSetup&, hkaSkeleton& ragdollSkeleton)>;

// Each test gets the project files written afresh, builds a doll model and binds a graph to it
// through MakeGraph. Three is the bone count throughout: the files, the model and the loops below
// have to agree on it.
class QXhkbRagdollDriverTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    QXhkbHkxDB::Initialize();
    SampleData::Result result;
    ASSERT_TRUE(SampleData::WriteSampleRagdollChainProject(m_folder.Path(), 3, result)) << result.m_error;
  }
  void TearDown() override {
    // Runs in the reverse order of SetUp, so the hkx database closes while the base fixture still
    // stands.
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }

  // A loaded, active graph of the doll, changed by setup before it is bound to the model.
  QXhkbAnimationGraphPtr MakeGraph(NiNode* model, const DollSetup& setup = nullptr) {
    QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
    EXPECT_TRUE(graph->Load(SampleData::kSampleRagdollChainProject, true)) << Joined(m_messages->Warnings());
    EXPECT_TRUE(graph->Activate());
    // The setup and the ragdoll are edited between Activate and SetTarget, because the binding
    // matches bodies by these mappings and names. Edits made after SetTarget would come too late
    // for the take-over.
    hkbCharacterSetup* characterSetup = graph->GetCharacter()->GetSetup();
    hkaRagdollInstance* ragdoll = graph->GetCharacter()->GetRagdollDriver()->GetRagdoll();
    EXPECT_NE(ragdoll, nullptr);
    // A failed EXPECT does not leave the function, and ASSERT cannot be used where a value is
    // returned, so this return keeps the null pointers from being used below. The graph then comes
    // back without a target.
    if (characterSetup == nullptr || ragdoll == nullptr) return graph;
    // The project's files stay loaded between the graphs of a test: undo what an earlier setup changed.
    for (hkaSkeletonMapper* mapper : {characterSetup->GetRagdollToAnimationSkeletonMapper(),
                                      characterSetup->GetAnimationToRagdollSkeletonMapper()}) {
      // Both mappers get the identity 0-0, 1-1, 2-2, so each ragdoll bone has its mate in both
      // directions and a bone number means the same bone on either side.
      mapper->m_mapping.m_simpleMappings.clear();
      for (int16_t bone = 0; bone < 3; ++bone) mapper->m_mapping.m_simpleMappings.push_back({bone, bone, {}});
    }
    // Restores names such as "Ragdoll_Spine" and "Ragdoll_Head", which a setup may have
    // overwritten.
    for (int bone = 0; bone < 3; ++bone)
      ragdoll->m_skeleton->m_bones[size_t(bone)] = "Ragdoll_" + SampleData::SampleRagdollChainBoneName(bone);
    // Runs after the reset, otherwise its changes would be wiped before the binding reads them.
    if (setup) setup(*characterSetup, *ragdoll->m_skeleton);
    graph->SetTarget(model);
    return graph;
  }

  // Checks nothing on the way, so callers first assert HasRagdoll().
  static hkaRagdollInstance* Ragdoll(QXhkbAnimationGraph& graph) {
    return graph.GetCharacter()->GetRagdollDriver()->GetRagdoll();
  }

  // Drops the mappings of a bone of one mapper (bone A of that mapper).
  static void Unmap(hkaSkeletonMapper* mapper, int16_t boneA) {
    // Bone A is the ragdoll's bone in the ragdoll-to-animation mapper and the animation's bone in
    // the other one. remove_if only moves the kept entries forward and erase cuts off the rest; a
    // bone without a mapping leaves the list as it was.
    auto& mappings = mapper->m_mapping.m_simpleMappings;
    mappings.erase(std::remove_if(mappings.begin(), mappings.end(),
                                  [boneA](const hkaSkeletonMapper::SimpleMapping& m) { return m.m_boneA == boneA; }),
                   mappings.end());
  }
};

}  // namespace

TEST_F(QXhkbRagdollDriverTest, TheModelsBodiesAndJointsBecomeTheRagdollWithPoweredJoints) {
  DollModel doll = MakeDollModel(true, 1);
  QXhkbAnimationGraphPtr graph = MakeGraph(doll.m_model);
  ASSERT_TRUE(graph->HasRagdoll());
  hkaRagdollInstance* ragdoll = Ragdoll(*graph);
  // Comparing pointers shows that the ragdoll holds the model's own bodies and not copies. The
  // doll's bodies stand in bone order, so one index serves both.
  for (int bone = 0; bone < 3; ++bone) EXPECT_EQ(ragdoll->getRigidBodyOfBone(bone), doll.m_bodies[size_t(bone)]->GetBody());
  for (int joint = 0; joint < 2; ++joint) {
    hkpConstraintInstance* powered = ragdoll->getConstraint(joint);
    ASSERT_NE(powered, nullptr);
    EXPECT_EQ(doll.m_joints[size_t(joint)]->GetConstraintInstance(), powered) << "the wrapper holds the powered joint";
    // The inner cast comes first so that the integer is made from a phxRagdollConstraint pointer;
    // a pointer to a base of the same object may hold another address.
    EXPECT_EQ(powered->m_userData, reinterpret_cast<uintptr_t>(static_cast<phxRagdollConstraint*>(doll.m_joints[size_t(joint)])));
    // The cast gives null for any other kind of constraint data, so the assert below also checks
    // the kind.
    auto* data = dynamic_cast<hkpRagdollConstraintData*>(powered->getData());
    ASSERT_NE(data, nullptr);
    // The motors are in place after the take-over but not yet switched on.
    EXPECT_FALSE(data->m_ragdollMotors.m_isEnabled);
    auto* motor = dynamic_cast<hkpPositionConstraintMotor*>(data->getTwistMotor());
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(data->getConeMotor(), motor) << "one motor for every joint";
    // 1 - joint is the other of the two joints (0 gives 1, 1 gives 0): the joints share no
    // constraint data.
    EXPECT_EQ(Ragdoll(*graph)->getConstraint(1 - joint)->getData() != data, true);
    EXPECT_FLOAT_EQ(motor->m_maxForce, 100.0f);
    EXPECT_FLOAT_EQ(motor->m_tau, 0.8f);
    EXPECT_FLOAT_EQ(motor->m_proportionalRecoveryVelocity, 5.0f);
    EXPECT_FLOAT_EQ(motor->m_constantRecoveryVelocity, 0.2f);
  }
  for (const NiPointer<phxCollisionObject>& object : doll.m_objects)
    EXPECT_NE(object->GetFlags() & 0x0400, 0) << "taken over, the extra body too";
  EXPECT_EQ(m_messages->Warnings().size(), 0u) << Joined(m_messages->Warnings());
}

// Each case gives the model's shape, an edit of the mappings or names, whether the ragdoll
// survives, and the warnings expected in order. Finding a bone by name still warns but keeps the
// ragdoll; a failed match, a one-sided mapping or a missing body disables it.
TEST_F(QXhkbRagdollDriverTest, ATakeOverMatchesByMappingOrNameAndDisablesTheRagdollWhenItCannot) {
  struct Case {
    const char* what;
    bool head;
    int extra;
    DollSetup setup;
    bool kept;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a body without mapping is found by its name after the prefix", true, 0,
       [](hkbCharacterSetup& setup, hkaSkeleton&) {
         // The bone is dropped from both mappers. Dropped from one only, it would be a mapping
         // without its mate, which disables the ragdoll before the name can help.
         Unmap(setup.GetRagdollToAnimationSkeletonMapper(), 2);
         Unmap(setup.GetAnimationToRagdollSkeletonMapper(), 2);
       },
       true,
       {"Unable to find bone Ragdoll_Head in ragdoll->skeleton mapper.  Please make sure this bone mapping is set up "
        "correctly in the Havok Content Tools Create Mapping filter.  Ragdoll replacement on 3d Doll using name "
        "truncated search."}},
      {"a name of the prefix only matches nothing", true, 0,
       [](hkbCharacterSetup& setup, hkaSkeleton& ragdoll) {
         Unmap(setup.GetRagdollToAnimationSkeletonMapper(), 2);
         Unmap(setup.GetAnimationToRagdollSkeletonMapper(), 2);
         // Nothing is left after the prefix, so the search has an empty name to work with and must
         // not accept some node for it. The next MakeGraph puts the full name back.
         ragdoll.m_bones[2] = "Ragdoll_";
       },
       false,
       {"Unable to find bone Ragdoll_ in ragdoll->skeleton mapper.",
        "Unable to match bone Ragdoll_ to scenegraph bone. Ragdoll for target Doll will be disabled."}},
      {"a mapping without its mate is listed", true, 0,
       [](hkbCharacterSetup& setup, hkaSkeleton&) { Unmap(setup.GetAnimationToRagdollSkeletonMapper(), 1); }, false,
       {"The following bones are mapped incorrectly for ragdoll Doll.  Please check the Create Mapping filter in the HCT.",
        "\t Bad Mapping Ragdoll_Spine  Spine"}},
      {"fewer bodies in the model than in the ragdoll", false, 0, nullptr, false,
       {"Rigid body/constraint count in ragdoll does not match count found in scenegraph. Ragdoll for target Doll will "
        "be disabled."}},
      {"more bodies in the model than in the ragdoll", true, 2, nullptr, true, {}},
  };
  for (const Case& c : cases) {
    // The number of warnings is compared exactly, so those of the previous case have to go first.
    m_messages->Clear();
    DollModel doll = MakeDollModel(c.head, c.extra);
    // Cases without an edit carry an empty function, which MakeGraph tests before calling.
    QXhkbAnimationGraphPtr graph = MakeGraph(doll.m_model, c.setup);
    EXPECT_EQ(graph->HasRagdoll(), c.kept) << c.what;
    const std::vector<std::string> warnings = m_messages->Warnings();
    // Equal sizes are required before the loop indexes both lists. The texts are compared as
    // substrings, so a case may give only the start of a long warning.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << c.what << "\n" << Joined(warnings);
    for (size_t i = 0; i < warnings.size(); ++i) EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << c.what;
    if (!c.kept) {
      ASSERT_NE(graph->GetCurrentOutput(), nullptr);
      EXPECT_EQ(graph->GetCurrentOutput()->GetRagdollBones(), 0) << "outputs rebuilt without ragdoll bones: " << c.what;
    }
  }
}

TEST_F(QXhkbRagdollDriverTest, TheRagdollEntersAndLeavesTheWorldAndSnapsOnlyWhenItComesFromOutside) {
  DollModel doll = MakeDollModel(true, 0);
  QXhkbAnimationGraphPtr graph = MakeGraph(doll.m_model);
  ASSERT_TRUE(graph->HasRagdoll());
  // Without a world the entry fails, while the removal succeeds because its goal is already met;
  // both warn.
  EXPECT_FALSE(graph->AddRagdollToWorld());
  EXPECT_EQ(m_messages->CountWarnings("Ragdoll added to NULL world."), 1);
  EXPECT_TRUE(graph->RemoveRagdollFromWorld()) << "it is in no world";
  EXPECT_EQ(m_messages->CountWarnings("Attempting to remove Ragdoll when not in world."), 1);

  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  graph->SetWorld(world);
  hkbRagdollDriver* driver = graph->GetCharacter()->GetRagdollDriver();
  const hkVector4 before = doll.m_bodies[1]->GetBody()->getPosition();
  ASSERT_TRUE(graph->AddRagdollToWorld());
  // The driver's last target pose serves as the trace of a snap: filled means that one took place
  // since the last reset.
  EXPECT_FALSE(driver->getLastTargetPose().empty()) << "snapped to the pose on the way in";
  const hkVector4 after = doll.m_bodies[1]->GetBody()->getPosition();
  EXPECT_FLOAT_EQ(after.z, before.z) << "and put back where it stood";
  for (const NiPointer<phxRigidBody>& body : doll.m_bodies) EXPECT_EQ(body->GetBody()->getWorld(), world->GetWorld());
  EXPECT_EQ(Ragdoll(*graph)->getConstraint(0)->getOwner(), world->GetWorld());
  // Flag 0x0080 is clear on the collision objects while the ragdoll is in the world, and set on
  // them after the removal below.
  for (const NiPointer<phxCollisionObject>& object : doll.m_objects) EXPECT_EQ(object->GetFlags() & 0x0080, 0);

  // Empties the last target pose but leaves the bodies in the world, so a pose found after the
  // second entry could only come from a new snap.
  graph->ResetRagdoll();
  EXPECT_TRUE(driver->getLastTargetPose().empty());
  ASSERT_TRUE(graph->AddRagdollToWorld());
  EXPECT_TRUE(driver->getLastTargetPose().empty()) << "already in this world: no snap";

  ASSERT_TRUE(graph->RemoveRagdollFromWorld());
  for (const NiPointer<phxRigidBody>& body : doll.m_bodies) EXPECT_EQ(body->GetBody()->getWorld(), nullptr);
  for (const NiPointer<phxCollisionObject>& object : doll.m_objects) EXPECT_NE(object->GetFlags() & 0x0080, 0);
  // The world's pointer is declared after the graph and so is released before it; the graph lets
  // go of the world first.
  graph->SetWorld(nullptr);
}

TEST_F(QXhkbRagdollDriverTest, OtherBodiesSetDynamicGetANudgeUpwardsUnlessTheyAlreadyMove) {
  DollModel doll = MakeDollModel(true, 2);
  QXhkbAnimationGraphPtr graph = MakeGraph(doll.m_model);
  ASSERT_TRUE(graph->HasRagdoll());
  // Bodies 0 to 2 belong to the ragdoll, so 3 and 4 are the other bodies that the call works on.
  hkpRigidBody* resting = doll.m_bodies[3]->GetBody();
  hkpRigidBody* moving = doll.m_bodies[4]->GetBody();
  // Made dynamic and given a speed before the call, so that the call finds it already moving. Its
  // velocity must come out unchanged, with no 0.5 added in z.
  moving->setMotionType(hkpMotionType::MOTION_DYNAMIC);
  moving->setLinearVelocity({3.0f, 0.0f, 0.0f, 0.0f});
  graph->SetOtherBodiesMotionType(int32_t(hkpMotionType::MOTION_DYNAMIC));
  EXPECT_EQ(resting->getMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_FLOAT_EQ(resting->getLinearVelocity().z, 0.5f);
  EXPECT_NE(doll.m_objects[3]->GetFlags() & 0x0040, 0) << "a body that changes between moving and keyed updates once";
  EXPECT_FLOAT_EQ(moving->getLinearVelocity().x, 3.0f);
  EXPECT_FLOAT_EQ(moving->getLinearVelocity().z, 0.0f);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(doll.m_bodies[size_t(i)]->GetBody()->getMotionType(), hkpMotionType::MOTION_KEYFRAMED) << "ragdoll body " << i;

  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  // The body enters the wrapped world directly and the graph is given no world, so the removal has
  // to go by the world the body itself is in. The other extra body is in none at that time.
  world->GetWorld()->addEntity(resting);
  graph->RemoveOtherBodiesFromWorld();
  EXPECT_EQ(resting->getWorld(), nullptr);
}

TEST_F(QXhkbRagdollDriverTest, EveryPhysicsStepDrivesTheRagdollToThePoseAndReadsTheSimulatedBodiesBack) {
  // Has to exist before the graph's update, which leaves the graph waiting in it for the physics
  // step.
  GraphPhysicsStepListener::Create();
  // The longest substep equals the frame time set below, so a frame of 1/60 s makes exactly one
  // substep and the drive can be counted.
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", 1.0f / 60.0f);
  DollModel doll = MakeDollModel(true, 0);
  QXhkbAnimationGraphPtr graph = MakeGraph(doll.m_model);
  ASSERT_TRUE(graph->HasRagdoll());
  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  // Without gravity, the drive alone accounts for where the bodies end up.
  world->GetWorld()->setGravity({0, 0, 0, 0});
  graph->SetWorld(world);
  ASSERT_TRUE(graph->AddRagdollToWorld());
  // The spine's body stands off its bone: the drive brings it back.
  doll.m_bodies[1]->GetBody()->setPosition({0.2f, 0.0f, PhysicsGlue::ToPhysics(10.0f), 0.0f});

  hkbRagdollDriver* driver = graph->GetCharacter()->GetRagdollDriver();
  // Taken after the entry into the world, so that only drives made by the step are counted.
  const uint32_t drives = driver->getNumDrives();
  QXhkbAnimationGraph::UpdateData data;
  data.m_timeDelta = 1.0f / 60.0f;
  data.m_forceFullUpdate = true;
  // The update alone does not move the bodies to the pose; the graph waits in the listener until
  // world->Update runs the substep, drives the ragdoll and takes the graph off the list.
  graph->Update(data, nullptr);
  EXPECT_TRUE(GraphPhysicsStepListener::Get()->Contains(graph.Get())) << "a ragdoll in a world waits for the step";
  phxWorld::SetFrameTime(1.0f / 60.0f, false);
  world->Update(0);
  EXPECT_FALSE(GraphPhysicsStepListener::Get()->Contains(graph.Get()));
  EXPECT_EQ(driver->getNumDrives(), drives + 1) << "one substep, one drive";
  EXPECT_EQ(driver->getNumPostPhysics(), 1u);
  const hkVector4 spine = doll.m_bodies[1]->GetBody()->getPosition();
  EXPECT_NEAR(spine.x, 0.0f, 1e-3f) << "keyframed bodies reach the pose in the substep";
  EXPECT_NEAR(spine.z, PhysicsGlue::ToPhysics(10.0f), 1e-3f);

  // A dynamic body is read back: pushed off, the bone follows it.
  hkpRigidBody* head = doll.m_bodies[2]->GetBody();
  head->setMotionType(hkpMotionType::MOTION_DYNAMIC);
  // Five model units off the bone in x. The check below asks only for more than 0.5, so it shows
  // that the bone follows the body, not that it lands on it.
  head->setPosition({PhysicsGlue::ToPhysics(5.0f), 0.0f, PhysicsGlue::ToPhysics(20.0f), 0.0f});
  // The body starts at rest, so no speed left from the keyframed drive carries it along.
  head->setLinearVelocity({});
  driver->m_addRagdollToWorld = true;
  graph->Update(data, nullptr);
  phxWorld::SetFrameTime(1.0f / 60.0f, false);
  world->Update(0);
  EXPECT_GT(doll.m_nodes[2]->GetTranslate().x, 0.5f) << "the head bone was moved towards its simulated body";
  graph->RemoveRagdollFromWorld();
  graph->SetWorld(nullptr);
  // The listener goes last, after the graph has left its world.
  GraphPhysicsStepListener::Destroy();
}

TEST_F(QXhkbRagdollDriverTest, EasingAndBoneLocksWorkOnTheRagdollsJointsAndTheEaseEndsByItself) {
  DollModel doll = MakeDollModel(true, 0);
  QXhkbAnimationGraphPtr graph = MakeGraph(doll.m_model);
  ASSERT_TRUE(graph->HasRagdoll());
  // Bound, the graph plays the project's locked setup, every bone below the root locked.
  const hkbCharacterSetup* locked = graph->GetCharacter()->GetSetup();
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->GetAnimationSkeleton()->isTranslationLocked(1));
  EXPECT_FALSE(locked->GetAnimationSkeleton()->isTranslationLocked(0)) << "the chain to the ragdoll's root stays free";
  // Unlocking switches to another setup and disables the ragdoll's joints. Locking again must
  // bring back the very same setup object, hence the pointer comparison.
  graph->SetLockedBones(false);
  EXPECT_NE(graph->GetCharacter()->GetSetup(), locked);
  for (int joint = 0; joint < 2; ++joint) EXPECT_FALSE(Ragdoll(*graph)->getConstraint(joint)->isEnabled()) << joint;
  graph->SetLockedBones(true);
  EXPECT_EQ(graph->GetCharacter()->GetSetup(), locked);

  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  graph->SetWorld(world);
  hkpWorld* kit = world->GetWorld();
  // The counts below are relative to this one, since the world may have listeners of its own.
  const uint32_t listeners = kit->getNumWorldPostSimulationListeners();
  // The graph has its world by now, but the bodies have not been added to it, so no listener may
  // appear.
  graph->EaseRagdollPenetration(0.25f);
  EXPECT_EQ(kit->getNumWorldPostSimulationListeners(), listeners) << "a ragdoll in no world is not eased";
  ASSERT_TRUE(graph->AddRagdollToWorld());
  graph->EaseRagdollPenetration(0.25f);
  // Three bodies and one entry for the joints make four.
  EXPECT_EQ(kit->getNumWorldPostSimulationListeners(), listeners + 4) << "one ease per body and one for the joints";
  for (int joint = 0; joint < 2; ++joint) EXPECT_EQ(Ragdoll(*graph)->getConstraint(joint)->getOwner(), kit);
  // Ten steps of 1/60 s are about 0.17 s, short of the 0.25 s ease, so all four listeners remain.
  // The next ten reach about 0.33 s and the eases must be gone.
  for (int step = 0; step < 10; ++step) kit->stepFixed(1.0f / 60.0f);
  EXPECT_EQ(kit->getNumWorldPostSimulationListeners(), listeners + 4);
  for (int step = 0; step < 10; ++step) kit->stepFixed(1.0f / 60.0f);
  EXPECT_EQ(kit->getNumWorldPostSimulationListeners(), listeners) << "the eases end after their time";

  // An ease whose bodies leave the world ends with them.
  graph->EaseRagdollPenetration(1.0f);
  graph->RemoveRagdollFromWorld();
  EXPECT_EQ(kit->getNumWorldPostSimulationListeners(), listeners);
  graph->SetWorld(nullptr);
}

// Ragdolls in a world whose graphs step as behaviour jobs on the physics
// workers end each frame as ragdolls whose graphs step on the calling thread:
// the kit's part runs on the workers, the drive waits for the physics step.
TEST_F(QXhkbRagdollDriverTest, RagdollGraphsSteppedAsBehaviourJobsMoveTheirBodiesAsGraphsSteppedOneByOne) {
  GraphPhysicsStepListener::Create();
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", 1.0f / 60.0f);
  // Set before the worker system is created below, so that the workers are made with this thread
  // count.
  PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", uint32_t(3));
  PhysicsTest::ScopedWorkerSystem workers;
  phxMultithreadedSystem* system = workers.Get();
  ASSERT_NE(system, nullptr);
  system->EnsureCreated();
  constexpr int kDolls = 6;
  // One world for each way of stepping: set 0 updates on the calling thread, set 1 through the
  // jobs. The sets share no bodies, and doll i of one is compared with doll i of the other.
  phxWorldPtr worlds[2] = {new phxWorld(hkpWorldCinfo()), new phxWorld(hkpWorldCinfo())};
  std::vector<DollModel> dolls[2];
  std::vector<QXhkbAnimationGraphPtr> graphs[2];
  for (int set = 0; set < 2; ++set) {
    worlds[set]->GetWorld()->setGravity({0, 0, 0, 0});
    // Each doll is displaced by its own amount, from 0.1 to 0.6, so results that ended up with the
    // wrong doll would not pass unnoticed at the start of the drive.
    for (int i = 0; i < kDolls; ++i) {
      dolls[set].push_back(MakeDollModel(true, 0));
      graphs[set].push_back(MakeGraph(dolls[set].back().m_model));
      graphs[set].back()->SetWorld(worlds[set]);
      ASSERT_TRUE(graphs[set].back()->AddRagdollToWorld());
      // Each doll's spine body starts off its bone: the drive brings it back.
      dolls[set].back().m_bodies[1]->GetBody()->setPosition({0.1f * float(i + 1), 0.0f, PhysicsGlue::ToPhysics(10.0f), 0.0f});
    }
  }
  QXhkbAnimationGraph::UpdateData data;
  data.m_timeDelta = 1.0f / 60.0f;
  data.m_forceFullUpdate = true;
  QXhkbGraphUpdateJobs jobs;
  for (int frame = 0; frame < 10; ++frame) {
    for (const QXhkbAnimationGraphPtr& graph : graphs[0]) graph->Update(data, nullptr);
    // The batch is filled anew each frame. Run has to report six every time; if graphs stayed in
    // it, the second frame would report twelve.
    for (const QXhkbAnimationGraphPtr& graph : graphs[1]) jobs.Add(graph.Get(), data);
    EXPECT_EQ(jobs.Run(), uint32_t(kDolls));
    for (const QXhkbAnimationGraphPtr& graph : graphs[1])
      EXPECT_TRUE(GraphPhysicsStepListener::Get()->Contains(graph.Get())) << "waits for the step";
    // Both worlds step only after all graphs of both sets have updated, with the same frame time,
    // so the way of updating is the only difference between them.
    for (phxWorldPtr& world : worlds) {
      phxWorld::SetFrameTime(1.0f / 60.0f, false);
      world->Update(0);
    }
  }
  for (int i = 0; i < kDolls; ++i) {
    for (size_t b = 0; b < dolls[0][size_t(i)].m_bodies.size(); ++b) {
      const hkVector4 serial = dolls[0][size_t(i)].m_bodies[b]->GetBody()->getPosition();
      const hkVector4 batched = dolls[1][size_t(i)].m_bodies[b]->GetBody()->getPosition();
      // Exact equality is meant here, not closeness: spreading the graphs over workers must not
      // change even the last bit of a position.
      EXPECT_EQ(serial.x, batched.x) << "doll " << i << " body " << b;
      EXPECT_EQ(serial.z, batched.z) << "doll " << i << " body " << b;
    }
    // Two sets that were wrong in the same way would still be equal, so this also requires the
    // spine's body to be back on its bone at x = 0.
    EXPECT_NEAR(dolls[1][size_t(i)].m_bodies[1]->GetBody()->getPosition().x, 0.0f, 1e-3f);
  }
  for (auto& set : graphs)
    for (const QXhkbAnimationGraphPtr& graph : set) {
      // The ragdolls leave their worlds while the listener still exists; it is destroyed after the
      // last graph is detached.
      graph->RemoveRagdollFromWorld();
      graph->SetWorld(nullptr);
    }
  GraphPhysicsStepListener::Destroy();
}
