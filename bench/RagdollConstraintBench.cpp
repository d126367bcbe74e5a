// Jointed bodies through the physics world against bare Bullet: 10 chains
// of 15 capsule-sized boxes joined by motorised ragdoll constraints and 150
// free boxes over a fixed floor, 120 fixed steps of 1/60 s through phxWorld
// (bodies and constraints added through the wrappers) against a Bullet
// world holding the same bodies and cone-twist joints.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxWorld.h"

namespace {

constexpr int kRagdolls = 10;
constexpr int kBonesPerRagdoll = 15;
constexpr int kFreeBoxes = 150;
constexpr int kSteps = 120;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalf = 0.2f;

btVector3 RagdollBenchBone(int ragdoll, int bone) {
  return btVector3(float(ragdoll) * 3.0f - 15.0f, float(bone) * 2.0f * kHalf, 3.0f);
}
btVector3 RagdollBenchFreeBox(int i) { return btVector3(float(i % 15) * 1.5f - 10.0f, 8.0f + float(i / 15), 1.0f); }

NiPointer<phxRigidBody> RagdollBenchBody(phxBoxShape* shape, const btVector3& at, float mass) {
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = mass > 0.0f ? hkpMotionType::MOTION_DYNAMIC : hkpMotionType::MOTION_FIXED;
  info.m_mass = mass;
  info.m_position = {float(at.x()), float(at.y()), float(at.z()), 0.0f};
  return new phxRigidBody(info);
}

NiPointer<phxRagdollConstraint> RagdollBenchJoint(phxRigidBody* a, phxRigidBody* b) {
  NiPointer<phxRagdollConstraint> joint = new phxRagdollConstraint();
  bool built = false;
  auto* info = static_cast<phxRagdollConstraintCinfo*>(joint->GetConstraintCinfo(built));
  info->EnsureData();
  hkpRagdollConstraintData* data = info->Data();
  data->m_transforms.m_transformA.m_rotation.m_col0 = {0, 1, 0, 0};
  data->m_transforms.m_transformA.m_rotation.m_col1 = {1, 0, 0, 0};
  data->m_transforms.m_transformA.m_rotation.m_col2 = {0, 0, -1, 0};
  data->m_transforms.m_transformB.m_rotation = data->m_transforms.m_transformA.m_rotation;
  data->m_transforms.m_transformA.m_translation = {0, kHalf, 0, 0};
  data->m_transforms.m_transformB.m_translation = {0, -kHalf, 0, 0};
  auto* motor = new phxPositionConstraintMotor();
  motor->m_maxForce = 30.0f, motor->m_minForce = -30.0f;
  data->setTwistMotor(motor);
  data->setPlaneMotor(motor);
  data->setConeMotor(motor);
  motor->removeReference();
  data->m_ragdollMotors.m_isEnabled = true;
  info->m_entityA = a->GetBody();
  info->m_entityB = b->GetBody();
  joint->CreateHavokObject(info);
  return joint;
}

void BM_PhxWorldRagdollSteps(benchmark::State& state) {
  for (auto _ : state) {
    phxWorldPtr world = new phxWorld(hkpWorldCinfo());
    NiPointer<phxBoxShape> floorShape = new phxBoxShape({100.0f, 100.0f, 0.5f, 0.0f}, 0.0f);
    NiPointer<phxBoxShape> boxShape = new phxBoxShape({kHalf, kHalf, kHalf, 0.0f}, 0.0f);
    std::vector<NiPointer<phxCollisionObject>> objects;
    objects.push_back(new phxCollisionObject(RagdollBenchBody(floorShape, btVector3(0, 0, -0.5f), 0.0f)));
    for (int r = 0; r < kRagdolls; ++r) {
      phxRigidBody* previous = nullptr;
      for (int b = 0; b < kBonesPerRagdoll; ++b) {
        NiPointer<phxRigidBody> body = RagdollBenchBody(boxShape, RagdollBenchBone(r, b), 2.0f);
        if (previous != nullptr) previous->AddLinked(RagdollBenchJoint(previous, body));
        objects.push_back(new phxCollisionObject(body));
        previous = body;
      }
    }
    for (int i = 0; i < kFreeBoxes; ++i)
      objects.push_back(new phxCollisionObject(RagdollBenchBody(boxShape, RagdollBenchFreeBox(i), 1.0f)));
    for (const auto& object : objects) world->AddObject(object);
    for (int step = 0; step < kSteps; ++step) world->GetWorld()->stepFixed(kStep);
    benchmark::DoNotOptimize(world->GetWorld()->getNumConstraints());
    for (const auto& object : objects) world->RemoveObject(object);
  }
}

void BM_BareBulletRagdollSteps(benchmark::State& state) {
  for (auto _ : state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btAxisSweep3 broadPhase(btVector3(-500, -500, -500), btVector3(500, 500, 500));
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadPhase, &solver, &configuration);
    world.setGravity(btVector3(0, 0, -9.8f));
    btBoxShape floorShape(btVector3(100.0f, 100.0f, 0.5f));
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &floorShape));
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -0.5f)));
    world.addRigidBody(&floor);
    btBoxShape boxShape(btVector3(kHalf, kHalf, kHalf));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    auto addBody = [&](const btVector3& at, float mass) {
      btVector3 inertia;
      boxShape.calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &boxShape, inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
      return bodies.back().get();
    };
    const btMatrix3x3 frame(0, 1, 0, 1, 0, 0, 0, 0, -1);
    for (int r = 0; r < kRagdolls; ++r) {
      btRigidBody* previous = nullptr;
      for (int b = 0; b < kBonesPerRagdoll; ++b) {
        btRigidBody* body = addBody(RagdollBenchBone(r, b), 2.0f);
        if (previous != nullptr) {
          auto joint = std::make_unique<btConeTwistConstraint>(*previous, *body, btTransform(frame, btVector3(0, kHalf, 0)),
                                                               btTransform(frame, btVector3(0, -kHalf, 0)));
          joint->setLimit(1.0f, 0.5f, 0.5f);
          joint->enableMotor(true);
          joint->setMaxMotorImpulse(0.5f);
          joint->setMotorTarget(btQuaternion::getIdentity());
          world.addConstraint(joint.get(), true);
          joints.push_back(std::move(joint));
        }
        previous = body;
      }
    }
    for (int i = 0; i < kFreeBoxes; ++i) addBody(RagdollBenchFreeBox(i), 1.0f);
    for (int step = 0; step < kSteps; ++step) world.stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(world.getNumConstraints());
    for (auto& joint : joints) world.removeConstraint(joint.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeRigidBody(&floor);
  }
}

BENCHMARK(BM_PhxWorldRagdollSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareBulletRagdollSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
