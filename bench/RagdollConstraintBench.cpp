// Jointed bodies through the physics world against bare Bullet: 10 chains
// of 15 capsule-sized boxes joined by motorised ragdoll constraints and 150
// free boxes over a fixed floor, 120 fixed steps of 1/60 s through phxWorld
// (bodies and constraints added through the wrappers) against a Bullet
// world holding the same bodies and cone-twist joints.
//
// The blended run: 300 bodies, the 10 ragdolls, 20 blended bodies whose
// nodes move each frame (half keyed to the node, half simulated, written
// back into the node) and 130 free boxes, stepped through phxWorld::Step
// (the blend runs in the world's data update after each step) against bare
// Bullet moving 20 key-framed bodies by hand.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxWorld.h"

namespace {

// Simulates the same jointed scenes through the physics wrappers and in plain Bullet, in two pairs
// of benchmarks. The position helpers and counts are shared, so both sides of a pair start from
// the same layout. The wrapper side collects its collision objects in a vector and then adds them
// to a world; the Bullet side starts from BareRagdollWorld and adds its extra boxes. Building and
// teardown happen inside the timed loop, so the reported times include them along with the 120
// steps.
constexpr int kRagdolls = 10;
// Fifteen bones need 14 joints, which makes 140 joints over the ten ragdolls.
constexpr int kBonesPerRagdoll = 15;
constexpr int kFreeBoxes = 150;
constexpr int kSteps = 120;
constexpr float kStep = 1.0f / 60.0f;
// Half the side of every box except the floor, so a box is 0.4 metres wide.
constexpr float kHalf = 0.2f;
constexpr int kBlendedBodies = 20;
// Together with the 150 ragdoll bones and 20 blended bodies this makes 300 bodies, not counting
// the floor.
constexpr int kBlendedFreeBoxes = 130;

btVector3 RagdollBenchBone(int ragdoll, int bone) {
  // Bones lie along y, one full box width apart, so neighbours touch face to face: bone 3 of
  // ragdoll 2 is at (-9, 1.2, 3).
  return btVector3(float(ragdoll) * 3.0f - 15.0f, float(bone) * 2.0f * kHalf, 3.0f);
}
// Rows of 15 starting at y = 8, beyond the chains, which end at y = 5.8. Box 32 is column 2, row
// 2, at (-7, 10, 1).
btVector3 RagdollBenchFreeBox(int i) { return btVector3(float(i % 15) * 1.5f - 10.0f, 8.0f + float(i / 15), 1.0f); }

NiPointer<phxRigidBody> RagdollBenchBody(phxBoxShape* shape, const btVector3& at, float mass) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  // The mass alone chooses the kind of body: 0 gives a fixed one, as for the floor.
  info.m_motionType = mass > 0.0f ? hkpMotionType::MOTION_DYNAMIC : hkpMotionType::MOTION_FIXED;
  info.m_mass = mass;
  info.m_position = {float(at.x()), float(at.y()), float(at.z()), 0.0f};
  return new phxRigidBody(info);
}

NiPointer<phxRagdollConstraint> RagdollBenchJoint(phxRigidBody* a, phxRigidBody* b) {
  NiPointer<phxRagdollConstraint> joint = new phxRagdollConstraint();
  bool built = false;
  auto* info = static_cast<phxRagdollConstraintCinfo*>(joint->GetConstraintCinfo(built));
  // Has to come before Data(), whose result is written through below without a null test.
  info->EnsureData();
  hkpRagdollConstraintData* data = info->Data();
  // The joint's first axis points along the chain (y), the second along x and the third along -z,
  // which together form a proper right-handed rotation. Both bodies use the same one, as the bones
  // all start unrotated.
  data->m_transforms.m_transformA.m_rotation.m_col0 = {0, 1, 0, 0};
  data->m_transforms.m_transformA.m_rotation.m_col1 = {1, 0, 0, 0};
  data->m_transforms.m_transformA.m_rotation.m_col2 = {0, 0, -1, 0};
  data->m_transforms.m_transformB.m_rotation = data->m_transforms.m_transformA.m_rotation;
  // The pivot sits on the faces that touch: the +y face of a and the -y face of b. For bones 0 and
  // 1 that is y = 0 + 0.2 and y = 0.4 - 0.2, the same point, so the joint starts without strain.
  data->m_transforms.m_transformA.m_translation = {0, kHalf, 0, 0};
  data->m_transforms.m_transformB.m_translation = {0, -kHalf, 0, 0};
  auto* motor = new phxPositionConstraintMotor();
  motor->m_maxForce = 30.0f, motor->m_minForce = -30.0f;
  data->setTwistMotor(motor);
  data->setPlaneMotor(motor);
  data->setConeMotor(motor);
  // Gives up the reference held since new, now that all three axes share the motor. This has to
  // follow the three set calls; earlier, it could destroy the motor before it was handed over.
  motor->removeReference();
  data->m_ragdollMotors.m_isEnabled = true;
  // The bodies and the data must be filled in before CreateHavokObject, which builds the
  // constraint from this record.
  info->m_entityA = a->GetBody();
  info->m_entityB = b->GetBody();
  joint->CreateHavokObject(info);
  return joint;
}

// The ten ragdolls: their collision objects into objects.
void AddBenchRagdolls(phxBoxShape* boxShape, std::vector<NiPointer<phxCollisionObject>>& objects) {
  for (int r = 0; r < kRagdolls; ++r) {
    phxRigidBody* previous = nullptr;
    for (int b = 0; b < kBonesPerRagdoll; ++b) {
      NiPointer<phxRigidBody> body = RagdollBenchBody(boxShape, RagdollBenchBone(r, b), 2.0f);
      // The joint is attached to the earlier of its two bodies. The first bone has no predecessor
      // and gets none.
      if (previous != nullptr) previous->AddLinked(RagdollBenchJoint(previous, body));
      objects.push_back(new phxCollisionObject(body));
      // A plain pointer, kept valid by the collision object just stored in objects.
      previous = body;
    }
  }
}

void BM_PhxWorldRagdollSteps(benchmark::State& state) {
  for (auto _ : state) {
    phxWorldPtr world = new phxWorld(hkpWorldCinfo());
    NiPointer<phxBoxShape> floorShape = new phxBoxShape({100.0f, 100.0f, 0.5f, 0.0f}, 0.0f);
    NiPointer<phxBoxShape> boxShape = new phxBoxShape({kHalf, kHalf, kHalf, 0.0f}, 0.0f);
    std::vector<NiPointer<phxCollisionObject>> objects;
    objects.push_back(new phxCollisionObject(RagdollBenchBody(floorShape, btVector3(0, 0, -0.5f), 0.0f)));
    AddBenchRagdolls(boxShape, objects);
    for (int i = 0; i < kFreeBoxes; ++i)
      objects.push_back(new phxCollisionObject(RagdollBenchBody(boxShape, RagdollBenchFreeBox(i), 1.0f)));
    for (const auto& object : objects) world->AddObject(object);
    // Steps the inner world directly rather than through phxWorld::Step, which the blended
    // benchmark uses.
    for (int step = 0; step < kSteps; ++step) world->GetWorld()->stepFixed(kStep);
    benchmark::DoNotOptimize(world->GetWorld()->getNumConstraints());
    // objects is destroyed before world, so everything is taken out first.
    for (const auto& object : objects) world->RemoveObject(object);
  }
}

// The bare Bullet world: the floor and the ten ragdolls on cone-twist joints.
struct BareRagdollWorld {
  // The declaration order matters: the world is built from the addresses of the four members
  // before it and is destroyed before they are.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btAxisSweep3 broadPhase{btVector3(-500, -500, -500), btVector3(500, 500, 500)};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadPhase, &solver, &configuration};
  btBoxShape floorShape{btVector3(100.0f, 100.0f, 0.5f)};
  btRigidBody floor{btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &floorShape)};
  btBoxShape boxShape{btVector3(kHalf, kHalf, kHalf)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  BareRagdollWorld() {
    world.setGravity(btVector3(0, 0, -9.8f));
    // Half a metre thick on each side of z = -0.5, so the top of the floor is at z = 0. It is
    // placed before it joins the world.
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -0.5f)));
    world.addRigidBody(&floor);
    // The same axes as in RagdollBenchJoint. The matrix is symmetric, so it reads the same by rows
    // or by columns.
    const btMatrix3x3 frame(0, 1, 0, 1, 0, 0, 0, 0, -1);
    for (int r = 0; r < kRagdolls; ++r) {
      btRigidBody* previous = nullptr;
      for (int b = 0; b < kBonesPerRagdoll; ++b) {
        btRigidBody* body = AddBody(RagdollBenchBone(r, b), 2.0f);
        if (previous != nullptr) {
          auto joint = std::make_unique<btConeTwistConstraint>(*previous, *body, btTransform(frame, btVector3(0, kHalf, 0)),
                                                               btTransform(frame, btVector3(0, -kHalf, 0)));
          // Two swing limits and the twist limit, in radians.
          joint->setLimit(1.0f, 0.5f, 0.5f);
          joint->enableMotor(true);
          // An impulse is force times time: the other side's motor limit of 30 over a 1/60 s step
          // gives 0.5.
          joint->setMaxMotorImpulse(0.5f);
          joint->setMotorTarget(btQuaternion::getIdentity());
          // The true turns off collision between the two joined bodies, which would otherwise push
          // against each other where their faces touch.
          world.addConstraint(joint.get(), true);
          joints.push_back(std::move(joint));
        }
        previous = body;
      }
    }
  }
  ~BareRagdollWorld() {
    // Joints go first, since each refers to two bodies. All of these members are destroyed before
    // the world, so none may still be registered in it by then.
    for (auto& joint : joints) world.removeConstraint(joint.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeRigidBody(&floor);
  }
  // A box of the given mass (0: static or key-framed) at at.
  btRigidBody* AddBody(const btVector3& at, float mass) {
    btVector3 inertia(0, 0, 0);
    // With mass 0 the inertia stays zero, as Bullet expects of a body that forces do not move.
    if (mass > 0.0f) boxShape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &boxShape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    // The vector owns the body through a unique_ptr, so this pointer survives later growth of the
    // vector.
    return bodies.back().get();
  }
};

void BM_BareBulletRagdollSteps(benchmark::State& state) {
  for (auto _ : state) {
    BareRagdollWorld bare;
    for (int i = 0; i < kFreeBoxes; ++i) bare.AddBody(RagdollBenchFreeBox(i), 1.0f);
    // Zero substeps makes Bullet take exactly one step of the time given, with no accumulator or
    // interpolation.
    for (int step = 0; step < kSteps; ++step) bare.world.stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(bare.world.getNumConstraints());
  }
}

// A row at y = -6, clear of the chains and the free boxes. Over 120 steps each place moves 119 *
// 0.02 = 2.38 metres, more than the spacing of 1.5, but all move together and keep their distance.
btVector3 BlendBenchStart(int i) { return btVector3(float(i) * 1.5f - 15.0f, -6.0f, 1.0f); }
// The node's place at a step: a slow walk along x.
btVector3 BlendBenchAt(int i, int step) { return BlendBenchStart(i) + btVector3(float(step) * 0.02f, 0.0f, 0.0f); }

void BM_PhxWorldRagdollAndBlendedSteps(benchmark::State& state) {
  phxWorld::InitPhysics();
  for (auto _ : state) {
    phxWorldPtr world = new phxWorld(hkpWorldCinfo());
    world->SetSimulationActive(true);
    NiPointer<phxBoxShape> floorShape = new phxBoxShape({100.0f, 100.0f, 0.5f, 0.0f}, 0.0f);
    NiPointer<phxBoxShape> boxShape = new phxBoxShape({kHalf, kHalf, kHalf, 0.0f}, 0.0f);
    std::vector<NiPointer<phxCollisionObject>> objects;
    objects.push_back(new phxCollisionObject(RagdollBenchBody(floorShape, btVector3(0, 0, -0.5f), 0.0f)));
    AddBenchRagdolls(boxShape, objects);
    std::vector<NiPointer<NiNode>> nodes;
    for (int i = 0; i < kBlendedBodies; ++i) {
      NiPointer<NiNode> node = new NiNode();
      const btVector3 at = BlendBenchStart(i);
      // Nodes are placed in game units and bodies in metres, hence the scaling here and again in
      // the step loop.
      node->SetTranslate(NiPoint3(float(at.x()), float(at.y()), float(at.z())) * PhysicsGlue::kGameUnitsPerMetre);
      // Refreshes the node's world transform from the translation just set, before the collision
      // object is made for it.
      node->Update(0.0f);
      auto* blend = new phxBlendCollisionObject(node);
      blend->SetPhysicsObject(RagdollBenchBody(boxShape, at, 1.0f));
      // Odd bodies get the blend-position flag and a gain of 0.5; even ones keep that flag as it
      // was and get a gain of 1. So body 3 is flagged with 0.5 and body 4 has 1, ten of each kind.
      // The keyed-once flag is cleared on all of them.
      blend->SetFlags(uint16_t((blend->GetFlags() & ~phxBlendCollisionObject::kKeyedOnceFlag) |
                               (i % 2 == 1 ? phxBlendCollisionObject::kBlendPosFlag : 0)));
      blend->SetHeirGain(i % 2 == 0 ? 1.0f : 0.5f);
      objects.push_back(blend);
      // Kept beside objects so that the step loop can reach node i directly.
      nodes.push_back(node);
    }
    for (int i = 0; i < kBlendedFreeBoxes; ++i)
      objects.push_back(new phxCollisionObject(RagdollBenchBody(boxShape, RagdollBenchFreeBox(i), 1.0f)));
    for (const auto& object : objects) world->AddObject(object);
    world->EndAddBatch();
    for (int step = 0; step < kSteps; ++step) {
      // The nodes move before the step, so the blend that follows it works from this step's
      // places. Step 0 puts them where they already are.
      for (int i = 0; i < kBlendedBodies; ++i) {
        const btVector3 at = BlendBenchAt(i, step);
        nodes[size_t(i)]->SetTranslate(NiPoint3(float(at.x()), float(at.y()), float(at.z())) * PhysicsGlue::kGameUnitsPerMetre);
        nodes[size_t(i)]->Update(0.0f);
      }
      world->Step(kStep);
    }
    benchmark::DoNotOptimize(world->GetWorld()->getNumConstraints());
    for (const auto& object : objects) world->RemoveObject(object);
  }
}

void BM_BareBulletRagdollAndKeyframedSteps(benchmark::State& state) {
  for (auto _ : state) {
    BareRagdollWorld bare;
    std::vector<btRigidBody*> keyed;
    for (int i = 0; i < kBlendedBodies; ++i) {
      btRigidBody* body = bare.AddBody(BlendBenchStart(i), 0.0f);
      // A kinematic body follows the transforms set on it and pushes others without being pushed
      // back.
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet puts resting bodies to sleep; this keeps the keyed ones awake so that their motion
      // is taken up at each step.
      body->setActivationState(DISABLE_DEACTIVATION);
      keyed.push_back(body);
    }
    for (int i = 0; i < kBlendedFreeBoxes; ++i) bare.AddBody(RagdollBenchFreeBox(i), 1.0f);
    for (int step = 0; step < kSteps; ++step) {
      for (int i = 0; i < kBlendedBodies; ++i)
        keyed[size_t(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), BlendBenchAt(i, step)));
      bare.world.stepSimulation(kStep, 0, kStep);
    }
    benchmark::DoNotOptimize(bare.world.getNumConstraints());
  }
}

// The iteration count is fixed at three, since one iteration already builds a whole world and runs
// two simulated seconds.
BENCHMARK(BM_PhxWorldRagdollSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareBulletRagdollSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhxWorldRagdollAndBlendedSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareBulletRagdollAndKeyframedSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
