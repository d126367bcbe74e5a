// The ragdoll controller's IK passes over a figure built in code: pelvis,
// spine, head, two three-bone arms and two long three-bone legs, each bone a
// node with a blend collision object and a small box body, joined to its
// parent; a fixed floor box under the feet.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkaTwoJointsIkSolver.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "QXCore/AssertionCapture.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxConstraintCinfo.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/PhysicsTestSupport.h"

namespace {

// One row of the figure's table. A parent must stand before its children, since Figure looks it up
// among the nodes already built, and the offset is relative to that parent.
struct BoneSpec {
  const char* m_name;
  int m_parent;  // index in the table, -1: the root node
  NiPoint3 m_offset;
};

// World units; the feet end 10 above the origin, the pelvis at 200.
const BoneSpec kFigure[] = {
    {"Bip01 Pelvis", -1, {0, 0, 200}},      {"Bip01 Spine", 0, {0, 0, 10}},
    {"Bip01 Head", 1, {0, 0, 10}},          {"Bip01 L UpperArm", 1, {-10, 0, 0}},
    {"Bip01 L ForeArm", 3, {-10, 0, 0}},    {"Bip01 L Hand", 4, {-10, 0, 0}},
    {"Bip01 R UpperArm", 1, {10, 0, 0}},    {"Bip01 R ForeArm", 6, {10, 0, 0}},
    {"Bip01 R Hand", 7, {10, 0, 0}},        {"Bip01 L Thigh", 0, {-5, 0, 0}},
    {"Bip01 L Calf", 9, {0, 0, -95}},       {"Bip01 L Foot", 10, {0, 0, -95}},
    {"Bip01 R Thigh", 0, {5, 0, 0}},        {"Bip01 R Calf", 12, {0, 0, -95}},
    {"Bip01 R Foot", 13, {0, 0, -95}},
};

// Builds a scene graph, a body for each bone and a joint for each bone but the first, all in a
// world of its own. m_bones and m_bodies run in parallel, and m_constraints[i - 1] joins
// m_bones[i] to its parent. The node pointers are plain ones, kept alive through m_actor.
struct Figure {
  NiNodePtr m_actor;
  NiNode* m_root = nullptr;
  // Left-out bones have no entry here, so an index equals the one in kFigure only when nothing
  // before it was skipped.
  std::vector<NiNode*> m_bones;
  std::vector<NiPointer<phxRigidBody>> m_bodies;
  std::vector<NiPointer<phxConstraint>> m_constraints;
  NiPointer<phxWorld> m_world;
  // Null means there is no floor; RemoveFloor tests this and clears it.
  NiNodePtr m_floorNode;
  NiPointer<phxRigidBody> m_floor;

  // skip: a bone of the table left out (with its children), or null.
  // spineTurn (or null): the spine's local rotation.
  Figure(const char* name, const char* skip = nullptr, const NiMatrix3* spineTurn = nullptr) {
    m_actor = new NiNode();
    m_actor->SetName(name);
    m_root = new NiNode();
    m_root->SetName("Bip01");
    m_actor->AttachChild(m_root);
    std::vector<NiNode*> byIndex;
    for (const BoneSpec& spec : kFigure) {
      NiNode* parent = spec.m_parent < 0 ? m_root : byIndex[size_t(spec.m_parent)];
      // A skipped bone leaves a null in byIndex, which keeps the table's indices valid and makes
      // its children skip themselves. Leaving out "Bip01 L UpperArm" would also drop the forearm
      // and the hand.
      if (parent == nullptr || (skip != nullptr && std::string(skip) == spec.m_name)) {
        byIndex.push_back(nullptr);
        continue;
      }
      auto* node = new NiNode();
      node->SetName(spec.m_name);
      node->SetTranslate(spec.m_offset);
      if (spineTurn != nullptr && std::string(spec.m_name) == "Bip01 Spine") node->SetRotate(*spineTurn);
      parent->AttachChild(node);
      byIndex.push_back(node);
      m_bones.push_back(node);
    }
    // World positions are worked out here, and the bodies below are placed from them. Without the
    // update the offsets would not yet be summed down the tree, such as 200 + 10 + 10 = 220 for
    // the head.
    m_actor->Update(0.0f);
    m_world = new phxWorld(hkpWorldCinfo());
    for (NiNode* bone : m_bones) {
      // This four-component form takes physics units directly, unlike the NiPoint3 form, which
      // scales from world units.
      NiPointer<phxBoxShape> shape = new phxBoxShape({0.02f, 0.02f, 0.02f, 0.0f}, 0.0f);
      hkpRigidBodyCinfo info;
      info.m_shape = shape->GetShape();
      // Keyframed bodies are not moved by gravity or by the joints, so the figure holds its built
      // pose.
      info.m_motionType = hkpMotionType::MOTION_KEYFRAMED;
      info.m_mass = 1.0f;
      info.m_position = ConvertWorldToPhysicsUnits(bone->GetWorldTranslate());
      NiPointer<phxRigidBody> body = new phxRigidBody(info);
      m_bodies.push_back(body);
      auto* collision = new phxBlendCollisionObject(bone);
      bone->SetCollisionObject(collision);
      collision->SetPhysicsObject(body);
    }
    // The first bone hangs from m_root, which is not in m_bones, so it gets no joint. The parent
    // search below has no end check: it relies on the parent of every later bone being in the
    // list, which holds because children of a skipped bone are skipped too.
    for (size_t i = 1; i < m_bones.size(); ++i) {
      auto* parentNode = static_cast<NiNode*>(m_bones[i]->GetParent());
      size_t parent = 0;
      while (m_bones[parent] != parentNode) ++parent;
      NiPointer<phxConstraint> constraint = new phxBallAndSocketConstraint();
      bool built = false;
      phxConstraintCinfo* info = constraint->GetConstraintCinfo(built);
      // The data has to exist before GetData is cast and its pivot written.
      info->EnsureData();
      // The pivot in the child's space is the parent's position seen from the child. A plain
      // difference will do because the bodies are created without a rotation. For the left calf,
      // 95 below its thigh, z comes to 95 * 0.0142875, about 1.357.
      const hkVector4 c = m_bodies[i]->GetBody()->getPosition(), p = m_bodies[parent]->GetBody()->getPosition();
      static_cast<hkpBallAndSocketConstraintData*>(info->GetData())->m_pivots.m_translationA = {p.x - c.x, p.y - c.y,
                                                                                               p.z - c.z, 0.0f};
      // A is the child and B the parent, matching the pivot just written for A; swapping them
      // would put the joint on the wrong side.
      info->m_entityA = m_bodies[i]->GetBody();
      info->m_entityB = m_bodies[parent]->GetBody();
      constraint->CreateHavokObject(info);
      m_bodies[i]->AddLinked(constraint);
      m_constraints.push_back(constraint);
    }
    // The objects go in last, once every joint has been built and linked to its child body.
    for (NiNode* bone : m_bones) m_world->AddObject(static_cast<phxCollisionObject*>(bone->GetCollisionObject()));
  }
  // Everything is taken out of the world while nodes, bodies and world still exist; the members
  // are released after this body has run.
  ~Figure() {
    RemoveFloor();
    for (NiNode* bone : m_bones) m_world->RemoveObject(static_cast<phxCollisionObject*>(bone->GetCollisionObject()));
  }
  // A static box whose top lies at topZ (world units).
  void AddFloor(float topZ) {
    // The half extents are physics units, so the box is 10 by 10 and 1 high.
    NiPointer<phxBoxShape> shape = new phxBoxShape({5.0f, 5.0f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_motionType = hkpMotionType::MOTION_FIXED;
    info.m_collisionFilterInfo = 1;  // STATIC
    info.m_position = ConvertWorldToPhysicsUnits(NiPoint3(0, 0, topZ));
    // Lowering the centre by the half height puts the top at topZ. For AddFloor(30) the top is at
    // 0.4286 and the centre at -0.0714.
    info.m_position.z -= 0.5f;
    m_floor = new phxRigidBody(info);
    m_floorNode = new NiNode();
    auto* collision = new phxCollisionObject(m_floor);
    m_floorNode->SetCollisionObject(collision);
    m_world->AddObject(collision);
  }
  void RemoveFloor() {
    // The destructor calls this too, so it has to do nothing when no floor was added or a test has
    // already removed it.
    if (m_floorNode == nullptr) return;
    m_world->RemoveObject(static_cast<phxCollisionObject*>(m_floorNode->GetCollisionObject()));
    m_floorNode = nullptr;
    m_floor = nullptr;
  }
};

class phxRagdollControllerIKTest : public ::testing::Test {
 protected:
  // The performance frequency is needed for the solver's timing in milliseconds. The frame time is
  // static state, reset both before and after a test so that it does not carry over.
  void SetUp() override {
    phxWorld::InitPhysics();
    InitPerformanceFrequency();
    phxRagdollSettings::Register();
    phxWorld::ResetFrameTime();
  }
  void TearDown() override { phxWorld::ResetFrameTime(); }
  // Gives a bone's place in the animation pose, in model space and physics units. The index is
  // used unchecked, so the bone must be in the skeleton. The synced accessor brings model space up
  // to date after local changes.
  static hkVector4 ModelPosition(phxRagdollController& controller, const char* bone) {
    const int index = controller.GetAnimationSkeleton()->FindBone(bone);
    return controller.GetAnimationPose()->getSyncedPoseModelSpace()[size_t(index)].m_translation;
  }
  // The left leg is added first, so GetLegs()[0] is the left one in the tests below. The skeleton
  // must contain all six leg bones, as the indices are not checked.
  static void AddLegs(phxRagdollController& controller) {
    const hkaSkeleton* skeleton = controller.GetAnimationSkeleton();
    for (const char* side : {"L", "R"}) {
      hkaFootPlacementIkSolver::Setup setup;
      setup.m_hipIndex = int16_t(skeleton->FindBone(std::string("Bip01 ") + side + " Thigh"));
      setup.m_kneeIndex = int16_t(skeleton->FindBone(std::string("Bip01 ") + side + " Calf"));
      setup.m_ankleIndex = int16_t(skeleton->FindBone(std::string("Bip01 ") + side + " Foot"));
      controller.AddLeg(setup, -1);
    }
  }
};

TEST_F(phxRagdollControllerIKTest, GrabIKIsAvailableOnlyWithAllSixArmBones) {
  Figure whole("GrabWhole");
  phxRagdollController controller(whole.m_actor, whole.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  EXPECT_TRUE(controller.IsGrabIKAvailable());
  const hkaSkeleton* skeleton = controller.GetAnimationSkeleton();
  const char* names[6] = {"Bip01 L UpperArm", "Bip01 L ForeArm", "Bip01 L Hand",
                          "Bip01 R UpperArm", "Bip01 R ForeArm", "Bip01 R Hand"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(controller.GetArmBones()[i], skeleton->FindBone(names[i])) << names[i];

  Figure handless("GrabHandless", "Bip01 L Hand");
  phxRagdollController without(handless.m_actor, handless.m_actor, nullptr);
  ASSERT_TRUE(without.IsValid());
  EXPECT_FALSE(without.IsGrabIKAvailable());
  // Asking for grab IK is not enough: Activate leaves it off when an arm bone is missing.
  without.m_grabIKRequested = true;
  without.Activate();
  EXPECT_FALSE(without.IsGrabIKActive());
}

TEST_F(phxRagdollControllerIKTest, AGrabbingArmReachesItsTargetAndAReleaseBelowAHundredthEndsIt) {
  Figure figure("GrabReach");
  phxRagdollController controller(figure.m_actor, figure.m_actor, nullptr);
  ASSERT_TRUE(controller.IsGrabIKAvailable());
  controller.ReadKeyframedPose();
  // A target in front of the right shoulder, within the arm's reach.
  NiNodePtr target = new NiNode();
  // The right upper arm starts at (10, 0, 210) and the arm is 10 + 10 = 20 long. The target lies
  // (8, 10, 0) from there, about 12.8 away, so the elbow has to bend.
  target->SetTranslate(NiPoint3(18, 10, 210));
  // The target has no parent to update it, so its world position is worked out here.
  target->Update(0.0f);
  phxRagdollController::ArmRecord& arm = controller.GetArm(1);
  arm.m_active = true;
  arm.m_target = target;
  controller.SetGrabIKActive(true);
  const hkQsTransform worldFromModel;  // the root node sits at the origin
  controller.SolveGrab(worldFromModel);
  // The weight closes a quarter of the gap to 1 on each solve, so the first gives 0 + 0.25 * (1 -
  // 0) = 0.25. After 41 solves the gap is 0.75 to the power 41, under 0.00001, well inside the
  // tolerance below.
  EXPECT_FLOAT_EQ(arm.m_weight, 0.25f);
  for (int frame = 0; frame < 40; ++frame) {
    // Reading the animation again gives each solve the unaltered pose; otherwise it would start
    // from the arm as the last solve bent it.
    controller.ReadKeyframedPose();
    controller.SolveGrab(worldFromModel);
  }
  EXPECT_NEAR(arm.m_weight, 1.0f, 1e-4f);
  const hkVector4 hand = ModelPosition(controller, "Bip01 R Hand");
  EXPECT_NEAR(hand.x, 18 * 0.0142875f, 2e-3f);
  EXPECT_NEAR(hand.y, 10 * 0.0142875f, 2e-3f);
  EXPECT_NEAR(hand.z, 210 * 0.0142875f, 2e-3f);
  // The left arm was not asked and keeps the animation.
  EXPECT_NEAR(ModelPosition(controller, "Bip01 L Hand").x, -30 * 0.0142875f, 1e-5f);

  // Releasing from 0.012 at gain 0.25 drops to 0.009 and ends the arm and the pass.
  arm.m_releasing = true;
  arm.m_weight = 0.012f;
  controller.SolveGrab(worldFromModel);
  EXPECT_EQ(arm.m_weight, 0.0f);
  EXPECT_FALSE(arm.m_active);
  EXPECT_FALSE(arm.m_releasing);
  // The right arm was the one active arm, so its end also ends the pass.
  EXPECT_FALSE(controller.IsGrabIKActive());
}

TEST_F(phxRagdollControllerIKTest, ARotatedBonePlacesTheBonesBelowItInTheAnimationPoseAsTheSceneGraphDoes) {
  // A quarter turn about z (the scene graph's matrices turn column vectors):
  // the arms, 10 along the spine's x, end up along the world's y.
  NiMatrix3 turn;
  // The rows give x' = -y and y' = x, so an offset of (10, 0, 0) becomes (0, 10, 0). The
  // transposed matrix would send it to -y.
  turn.SetRow(0, NiPoint3(0, -1, 0));
  turn.SetRow(1, NiPoint3(1, 0, 0));
  turn.SetRow(2, NiPoint3(0, 0, 1));
  Figure figure("RotatedSpine", nullptr, &turn);
  phxRagdollController controller(figure.m_actor, figure.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  EXPECT_TRUE(controller.AreMappersAligned());
  controller.ReadKeyframedPose();
  for (NiNode* bone : figure.m_bones) {
    // Model and world space differ by the unit scale alone here, since the actor and the root node
    // sit at the origin unrotated.
    const NiPoint3 world = bone->GetWorldTranslate();
    const hkVector4 model = ModelPosition(controller, bone->GetName().c_str());
    EXPECT_NEAR(model.x, world.x * 0.0142875f, 1e-4f) << bone->GetName().c_str();
    EXPECT_NEAR(model.y, world.y * 0.0142875f, 1e-4f) << bone->GetName().c_str();
    EXPECT_NEAR(model.z, world.z * 0.0142875f, 1e-4f) << bone->GetName().c_str();
  }
  // This makes sure the scene graph itself was turned. If it had not been, the loop above could
  // still agree on an unrotated figure.
  EXPECT_NEAR(figure.m_bones[6]->GetWorldTranslate().y, 10.0f, 1e-4f);  // the right upper arm
  // Written back unchanged, every bone keeps its rotation.
  controller.WritePoseToSceneGraph();
  // Index 1 is the spine, the one bone with a rotation of its own; a transposed conversion on the
  // way back would flip the signs of its off-diagonal entries.
  const NiMatrix3 back = figure.m_bones[1]->GetRotate();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.GetEntry(r, c), turn.GetEntry(r, c), 1e-5f);
}

TEST_F(phxRagdollControllerIKTest, TwoJointSolverReachesAndLeavesUnreachableTargetsAtFullStretch) {
  hkaSkeleton skeleton;
  // Three bones in a row at x 0, 1 and 2, each link 1 long, so the chain's reach is 2.
  skeleton.m_bones = {"a", "b", "c"};
  skeleton.m_parentIndices = {-1, 0, 1};
  hkQsTransform one;
  one.m_translation = {1, 0, 0, 0};
  skeleton.m_referencePose = {hkQsTransform(), one, one};
  hkaPose pose(&skeleton);
  hkaTwoJointsIkSolver::Setup setup;
  setup.m_firstJointIdx = 0, setup.m_secondJointIdx = 1, setup.m_endBoneIdx = 2;
  // At (1, 1) the distance is the square root of 2, which with two links of 1 gives the right
  // angle. The target at 5 lies beyond the reach of 2, so the end stops at 2 in the same
  // direction.
  struct Case {
    hkVector4 m_target;
    hkVector4 m_expected;
  } cases[] = {
      {{1, 1, 0, 0}, {1, 1, 0, 0}},   // a right angle at the knee
      {{0, 1.5f, 0, 0}, {0, 1.5f, 0, 0}},
      {{0, 5, 0, 0}, {0, 2, 0, 0}},   // out of reach: stretched towards it
  };
  for (const Case& c : cases) {
    // solve writes into the pose, so each case starts again from the straight chain.
    pose.setToReferencePose();
    setup.m_endTargetMS = c.m_target;
    // True is expected for the unreachable target as well; the result does not tell whether the
    // end arrived.
    ASSERT_TRUE(hkaTwoJointsIkSolver::solve(setup, pose));
    const hkVector4 end = pose.getSyncedPoseModelSpace()[2].m_translation;
    EXPECT_NEAR(end.x, c.m_expected.x, 1e-3f);
    EXPECT_NEAR(end.y, c.m_expected.y, 1e-3f);
    EXPECT_NEAR(end.z, c.m_expected.z, 1e-3f);
    EXPECT_NEAR(hkVectorLength3(pose.getSyncedPoseModelSpace()[1].m_translation), 1.0f, 1e-4f);  // bones keep their lengths
  }
  // Index 3 is one past the three bones, and solve refuses it.
  setup.m_endBoneIdx = 3;
  EXPECT_FALSE(hkaTwoJointsIkSolver::solve(setup, pose));
}

TEST_F(phxRagdollControllerIKTest, ThePelvisOffsetStopsAtHalfAUnitAndEasesOutOverThirtyFrames) {
  Figure figure("FootPelvis");
  figure.AddFloor(30.0f);  // 20 above the feet: the ground rises under them
  phxRagdollController controller(figure.m_actor, figure.m_actor, nullptr);
  ASSERT_TRUE(controller.IsValid());
  AddLegs(controller);
  controller.m_footIKRequested = true;
  // Activate turns the request into the running pass, so the flag has to be set before it.
  controller.Activate();
  phxRagdollController::FootIKState& foot = controller.GetFootIK();
  ASSERT_TRUE(foot.m_active);
  const hkQsTransform worldFromModel;
  float previous = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    controller.ReadKeyframedPose();
    controller.SolveFootPlacement(worldFromModel);
    // The raise has to grow steadily: a step back or an overshoot past 0.5 in any frame fails, not
    // just a wrong final value.
    EXPECT_GE(foot.m_pelvisOffset, previous);
    EXPECT_LE(foot.m_pelvisOffset, 0.5f);
    previous = foot.m_pelvisOffset;
  }
  EXPECT_FALSE(foot.m_resetLegs);
  // The comparison is exact because the offset is cut off at the limit, not merely drawing near to
  // it.
  EXPECT_EQ(foot.m_pelvisOffset, 0.5f);
  // The floor lies 30 above the animation's ground, less the root's raise of 0.25.
  EXPECT_NEAR(controller.GetLegs()[0].m_verticalError, 30 * 0.0142875f - 0.25f, 1e-3f);
  EXPECT_GT(phxRagdollController::GetFootSolverMilliseconds(), 0.0f);
  // The feet were lifted towards the floor.
  EXPECT_GT(ModelPosition(controller, "Bip01 L Foot").z, 10 * 0.0142875f);

  foot.m_easingOut = true;
  float expected = 0.5f;
  for (int frame = 1; frame <= 30; ++frame) {
    controller.ReadKeyframedPose();
    controller.SolveFootPlacement(worldFromModel);
    // Each frame keeps four fifths of the offset: 0.5, 0.4, 0.32 and so on, down to about 0.0006
    // at frame 30.
    expected *= 0.8f;
    if (frame == 1) EXPECT_FLOAT_EQ(foot.m_pelvisOffset, 0.4f);
    if (frame == 2) EXPECT_FLOAT_EQ(foot.m_pelvisOffset, 0.32f);
    EXPECT_NEAR(foot.m_pelvisOffset, expected, 1e-6f);
    // The pass ends by the frame count and not by the offset reaching zero: at frame 30 the offset
    // still has its small remainder, as the check above shows.
    EXPECT_EQ(foot.m_active, frame < 30) << frame;
  }
  EXPECT_FALSE(foot.m_easingOut);
  // The legs are marked for a reset and the counter returns to 0, so a later start does not carry
  // on from this one.
  EXPECT_TRUE(foot.m_resetLegs);
  EXPECT_EQ(foot.m_easeOutFrames, 0);
}

TEST_F(phxRagdollControllerIKTest, ARepeatedFootRayWithinAHundredthReusesItsHitWithoutCasting) {
  Figure figure("FootCache");
  figure.AddFloor(0.0f);
  phxRagdollController controller(figure.m_actor, figure.m_actor, nullptr);
  AddLegs(controller);
  controller.ReadKeyframedPose();
  phxRagdollController::FootIKState& foot = controller.GetFootIK();
  // The current leg and m_rayIndex together pick the cache slot. castRay moves the index on by
  // one, so the test sets it back to 0 to meet the same slot again.
  foot.m_currentLeg = 0;
  // The ray is 2 physics units long and crosses the floor's top at z 0 halfway, hence 0.5. The
  // legs stand at x of about 0.071 either way with boxes 0.02 in half extent, so the rays used
  // here pass between them.
  const hkVector4 from{0, 0, 1.0f, 0}, to{0, 0, -1.0f, 0};
  float fraction = 0.0f;
  hkVector4 normal;
  ASSERT_TRUE(controller.castRay(from, to, 0u, fraction, normal));
  EXPECT_NEAR(fraction, 0.5f, 1e-3f);
  EXPECT_EQ(normal.z, 1.0f);
  EXPECT_EQ(foot.m_rayIndex, 1);
  EXPECT_NEAR(controller.GetLegs()[0].m_rays[0].m_fraction, 0.5f, 1e-3f);
  // Without the floor, a ray that moved by less than 0.01 still hits: the
  // fraction is worked out again for its new start.
  figure.RemoveFloor();
  foot.m_rayIndex = 0;
  // Both ends move by (0.005, 0, 0.005), about 0.0071, which is under the limit. With the floor
  // gone, a hit can come from the cache alone.
  const hkVector4 nearFrom{0.005f, 0, 1.005f, 0}, nearTo{0.005f, 0, -0.995f, 0};
  ASSERT_TRUE(controller.castRay(nearFrom, nearTo, 0u, fraction, normal));
  // The new start is 1.005 above the remembered hit, giving 0.5025. The stored 0.5 handed back
  // unchanged would fall outside the tolerance.
  EXPECT_NEAR(fraction, 1.005f / 2.0f, 1e-3f);
  // Moved by more: cast again, and nothing is there now.
  foot.m_rayIndex = 0;
  // The start lies 0.02 from the first ray and more than 0.015 from the second, so it is past the
  // limit whichever of them the slot holds.
  const hkVector4 farFrom{0.02f, 0, 1.0f, 0}, farTo{0.02f, 0, -1.0f, 0};
  EXPECT_FALSE(controller.castRay(farFrom, farTo, 0u, fraction, normal));
  // A miss is remembered too, as a fraction of -1.
  EXPECT_EQ(controller.GetLegs()[0].m_rays[0].m_fraction, -1.0f);
}

TEST_F(phxRagdollControllerIKTest, TheHeadTurnsTowardsTheTargetNoFasterThanTheEaseLimit) {
  Figure figure("LookAt");
  phxRagdollController controller(figure.m_actor, figure.m_actor, nullptr);
  // The look chain has to be set up before Activate can start the pass.
  ASSERT_TRUE(controller.SetUpLookIK("Bip01 Head"));
  controller.m_lookIKRequested = true;
  controller.Activate();
  ASSERT_TRUE(controller.IsLookIKActive());
  // A point ahead and to the right at head height: a turn of 45 degrees.
  const float head = 220 * 0.0142875f;
  // The target is at the head's own height, so the turn is purely sideways: equal x and y make 45
  // degrees from the forward y axis.
  controller.m_lookTarget = {2.0f, 2.0f, head, 0.0f};
  const float step = 1.0f / 60.0f;
  controller.ReadKeyframedPose();
  controller.DoLookAtIK(hkQsTransform(), step);
  // The limit is 90 degrees a second, so 1.5 degrees in a step of 1/60. The full 45 degrees take
  // 30 steps, and the 60 frames below leave room for that.
  const float perStep = 90.0f * 3.14159265f / 180.0f * step;
  EXPECT_NEAR(hkQuatAngle(controller.GetLookChain(1).m_rotation), perStep, 1e-4f);
  for (int frame = 0; frame < 60; ++frame) {
    controller.ReadKeyframedPose();
    controller.DoLookAtIK(hkQsTransform(), step);
  }
  EXPECT_NEAR(hkQuatAngle(controller.GetLookChain(1).m_rotation), 3.14159265f / 4.0f, 1e-3f);
  // The animation's head (and the bone below it) faces the target.
  const int index = controller.GetAnimationSkeleton()->FindBone("Bip01 Head");
  const hkQsTransform& turned = controller.GetAnimationPose()->getSyncedPoseModelSpace()[size_t(index)];
  // The bones are built unrotated and facing along y, so turning that axis by the model rotation
  // gives the direction of the face: (0.707, 0.707) at 45 degrees.
  const hkVector4 forward = hkQuatRotate(turned.m_rotation, {0, 1, 0, 0});
  EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(forward.y, std::sqrt(0.5f), 1e-3f);
  // Tracking back to the head's own direction lets go once nearly there.
  controller.m_lookTracking = true;
  controller.ReadKeyframedPose();
  controller.DoLookAtIK(hkQsTransform(), step);
  EXPECT_FALSE(controller.IsLookIKActive());
  // Letting go also puts the chain's rotation back to the identity, so a w of 1 means that no turn
  // is left over.
  EXPECT_FLOAT_EQ(controller.GetLookChain(1).m_rotation.w, 1.0f);
}

TEST_F(phxRagdollControllerIKTest, LookIKWithoutAHeadPoseIsReportedAndDoesNothing) {
  Figure figure("LookNoHead");
  phxRagdollController controller(figure.m_actor, figure.m_actor, nullptr);
  controller.ReadKeyframedPose();
  // SetUpLookIK was not called, so there is no head to turn. The capture must exist before the
  // call, since it counts the assertion raised inside it.
  AssertionCapture capture;
  EXPECT_FALSE(controller.DoLookAtIK(hkQsTransform(), 1.0f / 60.0f));
  EXPECT_EQ(capture.Count("If LookIK is enabled the head bone pose should never be NULL!"), 1);
}

}  // namespace
