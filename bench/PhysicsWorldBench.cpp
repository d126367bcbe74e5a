// A physics world's frames, side by side with the least work for the same
// simulation: 3,000 dynamic boxes over a fixed floor join a world in add
// batches (a chunk of 100 per frame) and the world runs 300 frames of 1/60 s
// through its frame update, against a bare Bullet world that takes the same
// boxes at the same pace and steps the same 300 fixed steps.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

constexpr int kBoxes = 3000;
constexpr int kFrames = 300;
constexpr int kChunk = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kWorldSize = 1000.0f;

// Box i's centre (physics units): a 60 x 50 lattice, two metres apart, above the floor.
btVector3 PhysicsBenchBoxCentre(int i) {
  return btVector3(float(i % 60) * 2.0f - 60.0f, float(i / 60) * 2.0f - 50.0f, 2.0f + float(i % 7) * 0.5f);
}

void BM_PhysicsWorldBatchedFrames(benchmark::State& state) {
  Setting* step = INISettingCollection::GetSingleton()->Find("fMaxTime:HAVOK");
  step->SetFloat(kStep);
  for (auto _ : state) {
    hkpWorldCinfo info;
    info.m_broadPhaseWorldSize = kWorldSize;
    phxWorldPtr world = new phxWorld(info);
    NiPointer<phxBoxShape> floorShape = new phxBoxShape({100.0f, 100.0f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo floorInfo;
    floorInfo.m_shape = floorShape->GetShape();
    floorInfo.m_position = {0.0f, 0.0f, -0.5f, 0.0f};
    NiPointer<phxCollisionObject> floor = new phxCollisionObject(new phxRigidBody(floorInfo));
    world->AddObject(floor);
    NiPointer<phxBoxShape> boxShape = new phxBoxShape({0.4f, 0.4f, 0.4f, 0.0f}, 0.0f);
    std::vector<NiPointer<phxCollisionObject>> boxes;
    world->BeginAddBatch();
    for (int i = 0; i < kBoxes; ++i) {
      hkpRigidBodyCinfo box;
      box.m_shape = boxShape->GetShape();
      box.m_motionType = hkpMotionType::MOTION_DYNAMIC;
      box.m_mass = 1.0f;
      const btVector3 at = PhysicsBenchBoxCentre(i);
      box.m_position = {float(at.x()), float(at.y()), float(at.z()), 0.0f};
      boxes.push_back(new phxCollisionObject(new phxRigidBody(box)));
      world->AddObject(boxes.back());
    }
    world->EndAddBatch(true);
    for (int frame = 0; frame < kFrames; ++frame) {
      phxWorld::SetFrameTime(kStep, false);
      world->Update(0);
    }
    benchmark::DoNotOptimize(world->GetStepCount());
    world->BeginRemoveBatch();
    for (const auto& box : boxes) world->RemoveObject(box);
    world->RemoveObject(floor);
    world->EndRemoveBatch(false);
  }
  phxWorld::ResetFrameTime();
  step->SetFloat(0.0f);
}

void BM_BareBulletFrames(benchmark::State& state) {
  for (auto _ : state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btAxisSweep3 broadPhase(btVector3(-kWorldSize / 2, -kWorldSize / 2, -kWorldSize / 2),
                            btVector3(kWorldSize / 2, kWorldSize / 2, kWorldSize / 2));
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadPhase, &solver, &configuration);
    world.setGravity(btVector3(0, 0, -9.8f));
    btBoxShape floorShape(btVector3(100.0f, 100.0f, 0.5f));
    floorShape.setMargin(0.0f);
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &floorShape));
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -0.5f)));
    world.addRigidBody(&floor);
    btBoxShape boxShape(btVector3(0.4f, 0.4f, 0.4f));
    boxShape.setMargin(0.0f);
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    for (int i = 0; i < kBoxes; ++i) {
      btRigidBody::btRigidBodyConstructionInfo box(1.0f, nullptr, &boxShape, inertia);
      box.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), PhysicsBenchBoxCentre(i));
      boxes.push_back(std::make_unique<btRigidBody>(box));
    }
    // The same pace of joining: the last boxes queued first, a chunk when
    // the batch closes and one each frame.
    int added = 0;
    auto addChunk = [&] {
      for (int n = 0; n < kChunk && added < kBoxes; ++n, ++added) world.addRigidBody(boxes[kBoxes - 1 - added].get());
    };
    addChunk();
    for (int frame = 0; frame < kFrames; ++frame) {
      addChunk();
      world.stepSimulation(kStep, 0, kStep);
    }
    benchmark::DoNotOptimize(world.getNumCollisionObjects());
    for (auto& box : boxes) world.removeRigidBody(box.get());
    world.removeRigidBody(&floor);
  }
}

BENCHMARK(BM_PhysicsWorldBatchedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareBulletFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
