// The ragdoll controller over a character built in code: a pelvis, a spine
// and an arm, each a node with a blend collision object and a box body,
// joined by constraints and put into a Bullet world.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkaRagdollInstance.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXHavok/RagdollFeedbackData.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxConstraintCinfo.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/PhysicsTestSupport.h"

namespace {

using PhysicsTest::ScopedSetting;

// Keeps the kit's warnings with their ids.
class RagdollWarnings : public hkError {
 public:
  // Only warnings are kept; every other kind is dropped. A null text is stored as an empty string,
  // because a std::string must not be built from a null pointer. The result is 1 whatever the
  // kind.
  int message(int kind, int32_t id, const char* text, const char*, int) override {
    if (kind == kWarning) m_warnings.push_back({id, text != nullptr ? text : ""});
    return 1;
  }
  // Requests to switch an id are recorded and nothing more: isEnabled goes on answering true, so
  // switching an id off does not change what this sink reports.
  void setEnabled(int32_t id, bool enabled) override { m_switches.push_back({id, enabled}); }
  bool isEnabled(int32_t) override { return true; }
  void enableAll() override {}
  std::vector<std::pair<int32_t, std::string>> m_warnings;
  std::vector<std::pair<int32_t, bool>> m_switches;
};

// The two motor kinds differ in sharing. kRagdollWithMotors puts one motor object in all three
// slots, while kRagdollThreeMotors gives each slot its own, which is the case that
// EnsurePoweredMotor reports.
enum class Joint { kBallAndSocket, kRagdoll, kRagdollWithMotors, kRagdollThreeMotors };

// Joins child to parent at the parent's origin (pivot A: the parent's
// origin in the child's space, physics units).
NiPointer<phxConstraint> Join(phxRigidBody* child, phxRigidBody* parent, Joint joint) {
  NiPointer<phxConstraint> constraint;
  if (joint == Joint::kBallAndSocket)
    constraint = new phxBallAndSocketConstraint();
  else
    constraint = new phxRagdollConstraint();
  bool built = false;
  phxConstraintCinfo* info = constraint->GetConstraintCinfo(built);
  // Must come before the casts below, which write straight into what GetData returns without a
  // null check.
  info->EnsureData();
  const hkVector4 c = child->GetBody()->getPosition(), p = parent->GetBody()->getPosition();
  // A plain difference of positions is enough because the bodies are built without rotation. For
  // the spine (z 80) under the pelvis (z 70) it is -10 world units along z, or about -0.143 in
  // physics units.
  const hkVector4 pivot{p.x - c.x, p.y - c.y, p.z - c.z, 0.0f};
  if (joint == Joint::kBallAndSocket) {
    static_cast<hkpBallAndSocketConstraintData*>(info->GetData())->m_pivots.m_translationA = pivot;
  } else {
    auto* data = static_cast<hkpRagdollConstraintData*>(info->GetData());
    data->m_transforms.m_transformA.m_translation = pivot;
    if (joint == Joint::kRagdollWithMotors) {
      // One motor fills all three slots. The data keeps its own references, so the one from new is
      // given up once the last slot is set, and the motor then lives as long as the data does.
      auto* motor = new phxPositionConstraintMotor();
      data->setTwistMotor(motor);
      data->setPlaneMotor(motor);
      data->setConeMotor(motor);
      motor->removeReference();
    }
    if (joint == Joint::kRagdollThreeMotors) {
      // Same motor type three times, but three separate objects, so that a comparison of the slots
      // by pointer finds them different.
      hkpConstraintMotor* motors[3] = {new phxPositionConstraintMotor(), new phxPositionConstraintMotor(),
                                       new phxPositionConstraintMotor()};
      data->setTwistMotor(motors[0]);
      data->setPlaneMotor(motors[1]);
      data->setConeMotor(motors[2]);
      for (hkpConstraintMotor* motor : motors) motor->removeReference();
    }
  }
  // The child has to be entity A, since the pivot written above as translation A is in the child's
  // space. Swapping the two would put the joint on the wrong side.
  info->m_entityA = child->GetBody();
  info->m_entityB = parent->GetBody();
  // Called last, when the data, the pivot and both entities are filled in, as the constraint is
  // made from this info.
  constraint->CreateHavokObject(info);
  // Linked only when the child has no link yet, so a body that already lists a constraint is not
  // given this one as well.
  if (child->GetLinkedCount() == 0) child->AddLinked(constraint);
  return constraint;
}

// A character: Actor -> Bip01 (the root node) -> Bip01 Pelvis -> {Bip01
// Spine -> Bip01 Head, Bip01 R UpperArm}; each bone 10 world units from its
// parent, its body at its node.
struct Character {
  NiNodePtr m_actor;
  // Not owning, like the pointers in m_bones: the nodes are kept alive by the tree under m_actor.
  NiNode* m_root = nullptr;
  // In order of creation: 0 pelvis, 1 spine, 2 head, 3 arm. m_bodies uses the same indexes, and
  // the tests rely on both. Bip01 itself is not in the list.
  std::vector<NiNode*> m_bones;
  std::vector<NiPointer<phxRigidBody>> m_bodies;
  // Entry i is the joint of bone i + 1 to its parent: 0 spine to pelvis, 1 head to spine, 2 arm to
  // pelvis. The pelvis has no joint of its own.
  std::vector<NiPointer<phxConstraint>> m_constraints;
  NiPointer<phxWorld> m_world;

  // Builds in a fixed order: nodes, world transforms, bodies, joints, world. Each step reads what
  // the one before it made. With plainPelvis the first bone gets an ordinary collision object in
  // place of a blend one, which leaves a controller invalid.
  explicit Character(const char* name, Joint joint = Joint::kBallAndSocket, bool plainPelvis = false) {
    m_actor = new NiNode();
    m_actor->SetName(name);
    m_root = AddNode(m_actor, "Bip01", NiPoint3(0, 0, 0));
    NiNode* pelvis = AddNode(m_root, "Bip01 Pelvis", NiPoint3(0, 0, 70));
    NiNode* spine = AddNode(pelvis, "Bip01 Spine", NiPoint3(0, 0, 10));
    AddNode(spine, "Bip01 Head", NiPoint3(0, 0, 10));
    AddNode(pelvis, "Bip01 R UpperArm", NiPoint3(10, 0, 0));
    // Works out the world transforms that place the bodies below. Without it the local offsets
    // would not yet be added up: the head's three offsets of 70, 10 and 10 give z 90, and the arm
    // ends at x 10, z 70.
    m_actor->Update(0.0f);
    for (NiNode* bone : m_bones) {
      NiPointer<phxBoxShape> shape = new phxBoxShape({0.05f, 0.05f, 0.05f, 0.0f}, 0.0f);
      hkpRigidBodyCinfo info;
      info.m_shape = shape->GetShape();
      // All bodies start keyframed, so a body found dynamic later in a test was changed by the
      // code under test.
      info.m_motionType = hkpMotionType::MOTION_KEYFRAMED;
      info.m_mass = 1.0f;
      info.m_position = ConvertWorldToPhysicsUnits(bone->GetWorldTranslate());
      NiPointer<phxRigidBody> body = new phxRigidBody(info);
      m_bodies.push_back(body);
      phxCollisionObject* collision = (plainPelvis && bone == m_bones[0])
                                          ? new phxCollisionObject(body)
                                          : new phxBlendCollisionObject(bone);
      bone->SetCollisionObject(collision);
      // The blend object was made from the node alone, so this is where it gets its body. The
      // plain one is handed the same body it was built with.
      collision->SetPhysicsObject(body);
    }
    // The joints read the positions of both bodies, so they are made only after the loop has built
    // all four.
    m_constraints.push_back(Join(m_bodies[1], m_bodies[0], joint));
    m_constraints.push_back(Join(m_bodies[2], m_bodies[1], joint));
    m_constraints.push_back(Join(m_bodies[3], m_bodies[0], joint));
    m_world = new phxWorld(hkpWorldCinfo());
    for (NiNode* bone : m_bones) m_world->AddObject(static_cast<phxCollisionObject*>(bone->GetCollisionObject()));
  }
  // Runs before the members are released, while the world, the nodes and their collision objects
  // still exist. Controllers in the tests are declared after their character or deleted by hand,
  // so they are gone before this.
  ~Character() {
    for (NiNode* bone : m_bones) m_world->RemoveObject(static_cast<phxCollisionObject*>(bone->GetCollisionObject()));
  }
  NiNode* AddNode(NiNode* parent, const char* name, const NiPoint3& at) {
    auto* node = new NiNode();
    node->SetName(name);
    node->SetTranslate(at);
    parent->AttachChild(node);
    // The order of the AddNode calls sets the bone indexes. Adding a bone anywhere but at the end
    // shifts the numbers used throughout the tests.
    if (std::string(name) != "Bip01") m_bones.push_back(node);
    return node;
  }
  // Converts back to world units, so that results can be compared directly with node translations.
  NiPoint3 BodyAt(size_t bone) const {
    NiPoint3 out;
    ConvertPhysicsToWorldUnits(out, m_bodies[bone]->GetBody()->getPosition());
    return out;
  }
};

class phxRagdollControllerTest : public ::testing::Test {
 protected:
  // The frame time is state shared by the whole process, so it is cleared here and again in
  // TearDown. A value left by another test would change how Update moves the bodies.
  void SetUp() override {
    phxWorld::InitPhysics();
    InitPerformanceFrequency();  // the timers count real milliseconds, as after start-up
    phxRagdollSettings::Register();
    phxWorld::ResetFrameTime();
  }
  void TearDown() override { phxWorld::ResetFrameTime(); }
};

TEST_F(phxRagdollControllerTest, ControllersOfOneSkeletonNameShareOneDataObjectAndTheLastRemovesIt) {
  Character first("SharedSkeleton");
  Character second("SharedSkeleton");
  // Compared with a count taken beforehand, not with a fixed number, so skeleton data registered
  // elsewhere does not upset the test.
  const uint32_t before = phxRagdollSkeletonData::GetRegisteredCount();
  // No name is passed as the third argument, so the shared data is registered under the actor's
  // name. Both actors have the same one, which is why the two controllers meet.
  auto* a = new phxRagdollController(first.m_actor, first.m_actor, nullptr);
  auto* b = new phxRagdollController(second.m_actor, second.m_actor, nullptr);
  ASSERT_TRUE(a->IsValid());
  ASSERT_TRUE(b->IsValid());
  EXPECT_EQ(a->GetSkeletonData(), b->GetSkeletonData());
  EXPECT_EQ(phxRagdollSkeletonData::GetRegisteredCount(), before + 1);
  EXPECT_EQ(a->GetRagdollBoneCount(), 4);
  EXPECT_EQ(a->GetAnimationBoneCount(), 4);
  // The root is the Bip01 node found below the actor, not the actor that was passed in.
  EXPECT_EQ(a->GetRootNode(), first.m_root);
  delete a;
  // The second controller still uses the data, so it must outlive the first. Only the second
  // delete removes the entry.
  EXPECT_NE(phxRagdollSkeletonData::Find("SharedSkeleton"), nullptr);
  delete b;
  EXPECT_EQ(phxRagdollSkeletonData::Find("SharedSkeleton"), nullptr);
  EXPECT_EQ(phxRagdollSkeletonData::GetRegisteredCount(), before);
}

TEST_F(phxRagdollControllerTest, WithoutRagdollPartsTheControllerStaysInvalidAndDoesNothing) {
  // A plain first collision object, then no collision object at all.
  Character plain("PlainPelvis", Joint::kBallAndSocket, true);
  NiNodePtr bare = new NiNode();
  bare->SetName("Bare");
  // Both roots must leave the controller without a ragdoll instance, and each call below must then
  // return quietly. With no mappers to compare, the alignment check answers true.
  for (NiAVObject* root : {static_cast<NiAVObject*>(plain.m_actor), static_cast<NiAVObject*>(bare)}) {
    phxRagdollController controller(root, nullptr, nullptr);
    EXPECT_FALSE(controller.IsValid());
    EXPECT_EQ(controller.GetRagdollInstance(), nullptr);
    EXPECT_FALSE(controller.HasPoweredConstraints());
    EXPECT_TRUE(controller.AreMappersAligned());
    EXPECT_EQ(controller.GetControlData(), nullptr);
    controller.Activate();
    EXPECT_FALSE(controller.IsActive());
    // The one call here with an effect on an invalid controller: it walks the node tree, not the
    // ragdoll, so the bodies under the plain actor turn dynamic. The check after the loop sees
    // this on the spine.
    controller.SetDynamic(true);
    controller.Update(1.0f / 60.0f);
    controller.EnableMotors();
    EXPECT_FALSE(controller.EnsurePoweredMotors());
  }
  EXPECT_EQ(plain.m_bodies[1]->GetBody()->getMotionType(), hkpMotionType::MOTION_DYNAMIC);  // SetDynamic's tree pass
}

TEST_F(phxRagdollControllerTest, APlainOwnerOnANodeIsReplacedByABlendObjectAndOneOnNoNodeStays) {
  Character character("PlainOwner");
  phxRigidBody* spine = character.m_bodies[1];
  // A plain collision object on another node takes the spine's body over.
  NiNodePtr proxy = new NiNode();
  // Held by a smart pointer so that the object can still be asked for its scene object after the
  // proxy node has let go of it.
  NiPointer<phxCollisionObject> plain = new phxCollisionObject(spine);
  proxy->SetCollisionObject(plain);
  ASSERT_EQ(phxWorld::FindCollisionOwner(spine->GetBody()), plain);
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  phxRagdollController::CollectRagdollParts(character.m_actor, bodies, constraints);
  // Read from the proxy, not from the spine's node: the replacement goes to the node where the
  // plain owner sat, although that node is outside the actor's tree.
  auto* blend = NiDynamicCast<phxBlendCollisionObject>(proxy->GetCollisionObject());
  ASSERT_NE(blend, nullptr);
  EXPECT_FLOAT_EQ(blend->GetHeirGain(), 1.0f);
  EXPECT_EQ(blend->GetRigidBody(), spine);
  EXPECT_EQ(phxWorld::FindCollisionOwner(spine->GetBody()), blend);
  EXPECT_EQ(plain->GetSceneObject(), nullptr);
  // The spine's body is still counted, and only once, although its owner hangs on another node:
  // four bones and three joints, as built.
  EXPECT_EQ(bodies.size(), 4u);
  EXPECT_EQ(constraints.size(), 3u);
  // An owner on no node is kept and its body still counts.
  NiPointer<phxCollisionObject> loose = new phxCollisionObject(character.m_bodies[2]);
  // Emptied so that the sizes checked below come from the second pass alone.
  bodies.clear();
  constraints.clear();
  phxRagdollController::CollectRagdollParts(character.m_actor, bodies, constraints);
  EXPECT_EQ(phxWorld::FindCollisionOwner(character.m_bodies[2]->GetBody()), loose);
  EXPECT_EQ(bodies.size(), 4u);
}

TEST_F(phxRagdollControllerTest, PoweredConstraintsFollowTheConstraintKindsAndMotors) {
  struct Case {
    const char* name;
    Joint joint;
    bool powered;
  };
  const Case cases[] = {
      {"ball and socket", Joint::kBallAndSocket, true},
      {"ragdoll without motors", Joint::kRagdoll, false},
      {"ragdoll with one motor", Joint::kRagdollWithMotors, true},
  };
  // A fresh character for each case, named after it, so no case shares skeleton data or motors
  // with another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character character(c.name, c.joint);
    phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
    ASSERT_TRUE(controller.IsValid());
    EXPECT_EQ(controller.HasPoweredConstraints(), c.powered);
    if (c.joint == Joint::kRagdoll) {
      // Motors made where missing: one shared position motor per joint.
      EXPECT_TRUE(controller.EnsurePoweredMotors());
      EXPECT_TRUE(controller.HasPoweredConstraints());
      // Bone 1 is used because bone 0, the pelvis, has no parent and so no constraint.
      const auto* data =
          static_cast<const hkpRagdollConstraintData*>(controller.GetRagdollInstance()->getConstraintOfBone(1)->getData());
      ASSERT_NE(data->getTwistMotor(), nullptr);
      EXPECT_EQ(data->getTwistMotor(), data->getConeMotor());
      const auto* motor = static_cast<const hkpPositionConstraintMotor*>(data->getTwistMotor());
      EXPECT_FLOAT_EQ(motor->m_maxForce, 1000.0f);
      EXPECT_FLOAT_EQ(motor->m_damping, 0.1f);
      // The first argument is the upper limit and the second the lower. The motor pointer read
      // earlier sees both new values, so the limits are changed in the existing motor and no new
      // one is made.
      controller.SetMotorForceLimits(50.0f, -40.0f);
      EXPECT_FLOAT_EQ(motor->m_maxForce, 50.0f);
      EXPECT_FLOAT_EQ(motor->m_minForce, -40.0f);
    }
    // A ball and socket joint counts as powered although it has no motor slots, yet a motor cannot
    // be put into it. The two answers therefore differ for this kind.
    if (c.joint == Joint::kBallAndSocket) {
      EXPECT_FALSE(controller.EnsurePoweredMotors());  // other kinds fail
    }
  }
  // A breakable constraint fails the check.
  Character character("Breakable");
  phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  hkpConstraintInstance* joint = controller.GetRagdollInstance()->getConstraintOfBone(2);
  auto* breakable = new hkpBreakableConstraintData();
  breakable->setWrappedConstraintData(joint->getData());
  // Lives on the stack and joins the same two bodies as the real constraint. It takes its own
  // reference to the breakable data, so the creator's one can be dropped on the next line.
  hkpConstraintInstance wrapped(joint->getEntityA(), joint->getEntityB(), breakable);
  breakable->removeReference();
  // Index 1 is the constraint of bone 2: the list starts at bone 1, as the root bone has none.
  hkpConstraintInstance* kept = controller.GetRagdollInstance()->m_constraintInstances[1];
  controller.GetRagdollInstance()->m_constraintInstances[1] = &wrapped;
  EXPECT_FALSE(controller.HasPoweredConstraints());
  // The real constraint must go back before the scope ends. The wrapped one is destroyed ahead of
  // the controller, which would otherwise be left with a pointer to a dead object.
  controller.GetRagdollInstance()->m_constraintInstances[1] = kept;
}

TEST_F(phxRagdollControllerTest, ThreeDistinctMotorsAreReportedThreeTimesAndStillSucceed) {
  Character character("ThreeMotors", Joint::kRagdollThreeMotors);
  phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  // Started after the controller is built, so messages raised while building it are not counted.
  AssertionCapture capture;
  // Each of the three slots is reported once, which makes three. The result stays true because
  // every slot does have a motor.
  EXPECT_TRUE(controller.EnsurePoweredMotor(character.m_constraints[0]));
  EXPECT_EQ(capture.Count("Bad constraint motor found"), 3);
}

TEST_F(phxRagdollControllerTest, TheRagdollStaysKeyframedUntilItGoesDynamicWithItsConstraints) {
  Character character("Dynamic");
  phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  EXPECT_TRUE(controller.AreMappersAligned());
  EXPECT_EQ(controller.GetDriveMode(), phxRagdollController::kDriveController);
  EXPECT_EQ(controller.GetPhysicsWorld(), character.m_world);
  controller.Activate();
  EXPECT_TRUE(controller.IsActive());
  // Activation without feedback takes the constraints out of the world.
  EXPECT_EQ(character.m_world->GetWorld()->getNumConstraints(), 0u);
  // Puts the three constraints back into the world and frees the bodies, so the drive mode drops
  // to none: from here physics moves the bodies, not the controller.
  controller.SetDynamic(true);
  EXPECT_EQ(controller.GetDriveMode(), phxRagdollController::kDriveNone);
  EXPECT_EQ(character.m_world->GetWorld()->getNumConstraints(), 3u);
  for (const auto& body : character.m_bodies) EXPECT_EQ(body->GetBody()->getMotionType(), hkpMotionType::MOTION_DYNAMIC);
  // The arm falls while the ragdoll is dynamic; Update leaves the bones alone.
  const NiPoint3 armBefore = character.BodyAt(3);
  // Half a second, stepped on the world directly with no call to Update, so any movement comes
  // from the simulation alone.
  for (int step = 0; step < 30; ++step) character.m_world->GetWorld()->stepFixed(1.0f / 60.0f);
  EXPECT_LT(character.BodyAt(3).z, armBefore.z - 1.0f);
  // The way back undoes both halves, constraints out and bodies keyframed, and also marks the
  // controller for reinitialising, since the bodies no longer match the pose.
  controller.SetDynamic(false);
  EXPECT_TRUE(controller.NeedsReinitialising());
  EXPECT_EQ(controller.GetDriveMode(), phxRagdollController::kDriveController);
  EXPECT_EQ(character.m_world->GetWorld()->getNumConstraints(), 0u);
  for (const auto& body : character.m_bodies)
    EXPECT_EQ(body->GetBody()->getMotionType(), hkpMotionType::MOTION_KEYFRAMED);
}

TEST_F(phxRagdollControllerTest, TheNonAccumBoneIsPosedFromItsParentWhileTheRagdollIsBuilt) {
  Character character("Snapped");
  // The reference skeleton: its "Bip01 NonAccum" sits under a node 35 units up.
  NiNodePtr reference = new NiNode();
  auto* parent = new NiNode();
  parent->SetName("Bip01 Lift");
  parent->SetTranslate(NiPoint3(0, 0, 35));
  reference->AttachChild(parent);
  auto* nonAccum = new NiNode();
  nonAccum->SetName("Bip01 NonAccum");
  // An x of 99 that must not appear in the result. The bone takes its parent's place, so its
  // reference pose has x 0 and z 35, which is about 0.5 in physics units.
  nonAccum->SetTranslate(NiPoint3(99, 0, 0));
  parent->AttachChild(nonAccum);
  // The character's pelvis is renamed so the reference's node poses it.
  character.m_bones[0]->SetName("Bip01 NonAccum");
  // The skeleton comes from a separate reference tree here, and the name given is the one its data
  // is registered under.
  phxRagdollController controller(character.m_actor, reference, "SnappedSkeleton");
  ASSERT_TRUE(controller.IsValid());
  const hkaSkeleton* animation = controller.GetAnimationSkeleton();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->m_bones[0], "Bip01 NonAccum");
  EXPECT_NEAR(animation->getReferenceTransform(0).m_translation.z, 35.0f * 0.0142875f, 1e-5f);
  EXPECT_NEAR(animation->getReferenceTransform(0).m_translation.x, 0.0f, 1e-6f);
  // Restored afterwards.
  EXPECT_EQ(character.m_bones[0]->GetTranslate(), NiPoint3(0, 0, 70));
}

TEST_F(phxRagdollControllerTest, AMappingOffsetAboveAHundredthIsReportedAsMisaligned) {
  auto* a = new hkaSkeleton();
  auto* b = new hkaSkeleton();
  for (hkaSkeleton* s : {a, b}) {
    s->m_bones = {"Root", "Arm"};
    s->m_parentIndices = {-1, 0};
    s->m_lockTranslation = {0, 1};
  }
  // The limit is exclusive. An offset equal to 0.01f is accepted, while 0.0101f is the first value
  // tried that is above it.
  for (const float offset : {0.01f, 0.0101f}) {
    SCOPED_TRACE(offset);
    // A new sink for each round, so the number of warnings starts at zero. It is read before
    // replaceInstance(nullptr) takes it out of use.
    auto* sink = new RagdollWarnings();
    hkError::replaceInstance(sink);
    hkaSkeletonMapper::Mapping mapping;
    mapping.m_skeletonA = a;
    mapping.m_skeletonB = b;
    hkaSkeletonMapper::SimpleMapping arm;
    arm.m_boneA = 1, arm.m_boneB = 1;
    // The offset lies along x alone, so the length of the error is the offset itself and can be
    // checked in the message.
    arm.m_aFromBTransform.m_translation = {offset, 0.0f, 0.0f, 0.0f};
    mapping.m_simpleMappings.push_back(arm);
    auto* mapper = new hkaSkeletonMapper(mapping);
    const bool reported = phxRagdollController::ReportMisalignedBones(*mapper, nullptr);
    EXPECT_EQ(reported, offset > 0.01f);
    if (reported) {
      ASSERT_EQ(sink->m_warnings.size(), 1u);
      // Ids are stored as signed 32-bit numbers and this one is above their positive range, so it
      // is compared as unsigned.
      EXPECT_EQ(uint32_t(sink->m_warnings[0].first), 0xBADBADBAu);
      EXPECT_EQ(sink->m_warnings[0].second, "Bones A:Arm and B:Arm are not fully aligned (error :0.010100).");
    } else {
      EXPECT_TRUE(sink->m_warnings.empty());
    }
    mapper->removeReference();
    hkError::replaceInstance(nullptr);
  }
  // Dropped only after the loop, because the mappers of both rounds use the same two skeletons.
  a->removeReference();
  b->removeReference();
}

TEST_F(phxRagdollControllerTest, UpdateFollowsTheAnimationOnlyWhileRagdollAnimationIsOn) {
  Character character("Follow");
  phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  controller.Activate();
  // The spine bends forward: the spine and head bodies should follow it.
  character.m_bones[1]->SetTranslate(NiPoint3(7, 0, 10));
  character.m_actor->Update(0.0f);
  const NiPoint3 headBefore = character.BodyAt(2);
  {
    // Holds only inside this block. The setting returns to its old value at the closing brace, so
    // the next Update runs with ragdoll animation on.
    ScopedSetting off("bRagdollAnim:RagdollAnim", uint32_t(0));
    controller.Update(1.0f / 60.0f);
    EXPECT_EQ(character.BodyAt(2), headBefore);
    EXPECT_FALSE(controller.NeedsReinitialising());
  }
  // No physics frame time: the controller places the bodies at the pose.
  ASSERT_EQ(phxWorld::GetFramePhysicsTime(), 0.0f);
  controller.Update(1.0f / 60.0f);
  EXPECT_TRUE(controller.NeedsReinitialising());
  // The spine was moved by 7 along x and the head is its child, so both bodies end at x 7. The
  // head keeps its height of 70 + 10 + 10 = 90.
  EXPECT_NEAR(character.BodyAt(1).x, 7.0f, 0.01f);
  EXPECT_NEAR(character.BodyAt(2).x, 7.0f, 0.01f);
  EXPECT_NEAR(character.BodyAt(2).z, 90.0f, 0.01f);
  EXPECT_NEAR(character.BodyAt(3).x, 10.0f, 0.01f);  // the arm stays
  // The bones written back keep their animated places.
  EXPECT_NEAR(character.m_bones[1]->GetTranslate().x, 7.0f, 0.001f);
  EXPECT_NEAR(character.m_bones[3]->GetTranslate().x, 10.0f, 0.001f);
}

TEST_F(phxRagdollControllerTest, FeedbackWeightRisesByTheGainOnlyFeedbackBonesLeaveTheAnimationAndAHitRestartsIt) {
  Character character("Feedback");
  phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  RagdollFeedbackData feedback;
  feedback.m_enabled = 1;
  // Value n, counted from 1, is n tenths: value 2 is 0.2 and value 7 is 0.7. All differ, so a
  // value copied to the wrong place in the control data shows up.
  for (uint32_t i = 0; i < RagdollFeedbackData::kFloatCount; ++i) feedback.m_values[i] = 0.1f * float(i + 1);
  const int arm = controller.GetRagdollSkeleton()->FindBone("Bip01 R UpperArm");
  ASSERT_GE(arm, 0);
  // Only the arm is listed, so only its body may turn dynamic and only its bone may leave the
  // animated pose.
  feedback.m_bones = {uint16_t(arm)};
  controller.SetFeedbackData(&feedback);
  EXPECT_TRUE(controller.IsFeedbackAllowed());
  // Values 2..13 in the control data's order.
  const float* control = reinterpret_cast<const float*>(controller.GetControlData());
  EXPECT_FLOAT_EQ(control[0], 0.2f);   // value 2, hierarchy gain
  EXPECT_FLOAT_EQ(control[1], 0.7f);   // value 7, velocity damping
  EXPECT_FLOAT_EQ(control[11], 1.1f);  // value 11, snap max angular distance
  controller.Activate();
  // Ten seconds, far longer than this part takes, so the feedback cannot run out between the
  // checks. The last part shortens it.
  ScopedSetting time("fFeedbackTimeMS:RagdollAnim", 10000.0f);
  ScopedSetting gainTime("fFeedbackOnOffGainTimeMS:RagdollAnim", 1000.0f);
  ScopedSetting gain("fFeedbackOnOffGain:RagdollAnim", 0.3f);
  // Has to come before feedback is switched on: the bones are blended between this pose and the
  // bodies.
  controller.Update(0.0f);  // reads the animation pose
  controller.SetFeedback(true);
  ASSERT_TRUE(controller.IsFeedbackOn());
  EXPECT_EQ(character.m_bodies[size_t(arm)]->GetBody()->getMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_EQ(character.m_bodies[0]->GetBody()->getMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  // The arm body falls away from its bone.
  for (int step = 0; step < 20; ++step) character.m_world->GetWorld()->stepFixed(1.0f / 60.0f);
  const NiTransform spineBefore = character.m_bones[1]->GetLocalTransform();
  const NiPoint3 armBefore = character.m_bones[3]->GetTranslate();
  controller.ApplyFeedback();
  // Each call closes three tenths of what is left to 1: from 0 to 0.3, then 0.3 + 0.7 * 0.3 =
  // 0.51.
  EXPECT_NEAR(controller.GetFeedbackWeight(), 0.3f, 1e-6f);
  controller.ApplyFeedback();
  EXPECT_NEAR(controller.GetFeedbackWeight(), 0.51f, 1e-6f);
  EXPECT_NEAR(character.m_bones[1]->GetTranslate().x, spineBefore.m_Translate.x, 1e-3f);
  EXPECT_NEAR(character.m_bones[1]->GetTranslate().z, spineBefore.m_Translate.z, 1e-3f);
  EXPECT_LT(character.m_bones[3]->GetTranslate().z, armBefore.z - 0.1f);  // the arm bone follows its body
  // Switching off clears the weight as well, so the next start rises from 0 again and not from
  // 0.51.
  controller.SetFeedback(false);
  EXPECT_FALSE(controller.IsFeedbackOn());
  EXPECT_EQ(controller.GetFeedbackWeight(), 0.0f);
  EXPECT_EQ(character.m_bodies[size_t(arm)]->GetBody()->getMotionType(), hkpMotionType::MOTION_KEYFRAMED);

  // A hit while feedback is on starts its timed window again; while off it starts nothing.
  ScopedSetting shortTime("fFeedbackTimeMS:RagdollAnim", 300.0f);
  controller.StartHitReaction();
  EXPECT_FALSE(controller.IsFeedbackOn());
  for (bool hit : {false, true}) {
    SCOPED_TRACE(hit);
    controller.SetFeedback(true);
    ASSERT_TRUE(controller.IsFeedbackOn());
    // Real time has to pass, as the window is measured by the clock. 400 ms is beyond the 300 ms
    // limit, so without a hit the next ApplyFeedback ends the feedback, while a hit sets the
    // elapsed time back to about zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (hit) controller.StartHitReaction();
    controller.ApplyFeedback();  // the window ends here unless the hit started it again
    EXPECT_EQ(controller.IsFeedbackOn(), hit);
    // Leaves both rounds in the same state. In the round without a hit the feedback is already
    // off.
    controller.SetFeedback(false);
  }
}

TEST_F(phxRagdollControllerTest, DebugLinesShowOnlyTheChosenSkeletonsUnderTheRoot) {
  Character character("Lines");
  phxRagdollController controller(character.m_actor, character.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  NiNode* lines = controller.GetDebugLinesNode();
  ASSERT_NE(lines, nullptr);
  EXPECT_STREQ(lines->GetName().c_str(), "SkeletonDebugLines");
  ASSERT_EQ(lines->GetArrayCount(), 3u);
  EXPECT_STREQ(lines->GetAt(1)->GetName().c_str(), "Ragdoll Skeleton");
  // Three lines for four bones: one from each bone to its parent, and the pelvis has none.
  EXPECT_EQ(static_cast<NiNode*>(lines->GetAt(0))->GetArrayCount(), 3u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_TRUE(lines->GetAt(k)->GetAppCulled());
  EXPECT_EQ(lines->GetParent(), nullptr);
  // The second flag belongs to child 1, the ragdoll skeleton. The lines hang under the root only
  // while at least one flag is set; with all three false they are detached again.
  controller.ShowDebugLines(false, true, false);
  EXPECT_EQ(lines->GetParent(), character.m_root);
  EXPECT_FALSE(lines->GetAt(1)->GetAppCulled());
  EXPECT_TRUE(lines->GetAt(0)->GetAppCulled());
  controller.ShowDebugLines(false, false, false);
  EXPECT_EQ(lines->GetParent(), nullptr);
}

}  // namespace

// Not part of the fixture, so it starts physics itself.
TEST(phxRagdollBodyMotion, ABoneMadeDynamicIsMovingQualityAndStaysAwakeAtRest) {
  phxWorld::InitPhysics();
  hkpWorldCinfo info;
  // Without gravity both bodies stay at rest with no floor under them, so falling asleep depends
  // only on their own settings.
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxRigidBody> bone = PhysicsTest::UnitBox(hkpMotionType::MOTION_KEYFRAMED, {0.0f, 0.0f, 0.0f, 0.0f});
  NiPointer<phxRigidBody> still = PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {5.0f, 0.0f, 0.0f, 0.0f});
  world->LockForWrite();
  world->GetWorld()->addEntity(bone->GetBody());
  world->GetWorld()->addEntity(still->GetBody());
  world->UnlockWrite();
  // Three things change together: motion type, collision quality and deactivation. The last one is
  // what keeps a resting bone awake.
  phxRagdollController::MakeBodyDynamic(bone->GetBody());
  EXPECT_EQ(bone->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_EQ(bone->GetBody()->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING);
  EXPECT_FALSE(bone->GetBody()->isDeactivationEnabled());
  // At rest for seconds: the plain body falls asleep, the bone does not.
  for (int step = 0; step < 300; ++step) world->GetWorld()->stepFixed(1.0f / 60.0f);
  EXPECT_FALSE(still->GetBody()->isActive());
  EXPECT_TRUE(bone->GetBody()->isActive());
  // Made keyframed again, then dynamic: still awake.
  phxRagdollController::MakeBodyKeyframed(bone->GetBody());
  EXPECT_EQ(bone->GetMotionType(), hkpMotionType::MOTION_KEYFRAMED);
  world->LockForWrite();
  // Taken out under the write lock, as they were added, and before the pointers go: the bodies are
  // declared after the world and so are released ahead of it.
  world->GetWorld()->removeEntity(bone->GetBody());
  world->GetWorld()->removeEntity(still->GetBody());
  world->UnlockWrite();
}
