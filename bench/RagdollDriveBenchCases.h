#pragma once
// The ragdoll drive against bare Bullet: 40 ragdolls of 15 keyframed bodies
// joined by ragdoll joints, each driven by its animation graph through the
// physics step listener (every substep drives the bodies to the graph's
// pose, the step's end reads them back into the bones), 120 frames of one
// fixed 1/60 s step, the graphs' own updates timed apart; against a Bullet
// world stepping the same boxes and cone-twist joints 120 times. Included by
// the physics benchmark program.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BehaviorBenchSupport.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbGraphUpdateJobs.h"
#include "QXHavok/phxMultithreadedSystem.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "tools/SampleData/SampleRagdollChain.h"

namespace {

constexpr int kDriveRagdolls = 40;
constexpr int kDriveBones = 15;
constexpr int kDriveFrames = 120;
constexpr float kDriveStep = 1.0f / 60.0f;

NiPoint3 RagdollDrivePlace(int ragdoll) { return NiPoint3(float(ragdoll % 8) * 64.0f - 256.0f, float(ragdoll / 8) * 64.0f, 0.0f); }

// The 40 ragdolls, each with its graph, in one world without gravity.
struct RagdollDriveScene {
  RagdollDriveScene() : m_folder("tarnwick-ragdoll-drive-bench") {
    SampleData::Result result;
    if (!m_folder.IsReady() || !SampleData::WriteSampleRagdollChainProject(m_folder.Root().string(), kDriveBones, result))
      return;
    Setting* stepTime = INISettingCollection::GetSingleton()->Find("fMaxTime:HAVOK");
    if (stepTime != nullptr) stepTime->SetFloat(kDriveStep);
    GraphPhysicsStepListener::Create();
    m_world = new phxWorld(hkpWorldCinfo());
    m_world->GetWorld()->setGravity({0, 0, 0, 0});
    for (int r = 0; r < kDriveRagdolls; ++r) {
      m_models.push_back(SampleData::MakeSampleRagdollChainModel(kDriveBones, kDriveBones, 0,
                                                                 hkpMotionType::MOTION_KEYFRAMED, RagdollDrivePlace(r)));
      QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
      if (!graph->Load(SampleData::kSampleRagdollChainProject, true) || !graph->Activate()) continue;
      graph->SetTarget(m_models.back().m_model);
      graph->SetWorld(m_world);
      if (graph->AddRagdollToWorld()) m_graphs.push_back(graph);
    }
    m_ready = m_graphs.size() == size_t(kDriveRagdolls);
  }
  ~RagdollDriveScene() {
    for (const QXhkbAnimationGraphPtr& graph : m_graphs) {
      graph->RemoveRagdollFromWorld();
      graph->SetWorld(nullptr);
    }
    m_graphs.clear();
    GraphPhysicsStepListener::Destroy();
    phxWorld::ResetFrameTime();
  }

  BehaviorBenchFolder m_folder;
  phxWorldPtr m_world;
  std::vector<SampleData::SampleRagdollChainModel> m_models;
  std::vector<QXhkbAnimationGraphPtr> m_graphs;
  bool m_ready = false;
};

void BM_GraphDrivenRagdollSteps(benchmark::State& state) {
  RagdollDriveScene scene;
  if (!scene.m_ready) {
    state.SkipWithError("a ragdoll was not taken over");
    return;
  }
  phxWorldPtr& world = scene.m_world;
  std::vector<SampleData::SampleRagdollChainModel>& models = scene.m_models;
  std::vector<QXhkbAnimationGraphPtr>& graphs = scene.m_graphs;
  QXhkbAnimationGraph::UpdateData data;
  data.m_timeDelta = kDriveStep;
  data.m_forceFullUpdate = true;
  // The graphs' own updates are timed apart (graph_ms): the row compares the
  // physics side, the steps that drive and read back the bodies.
  using Clock = std::chrono::steady_clock;
  double graphSeconds = 0.0;
  uint32_t hash = 2166136261u;
  bool hashed = false;
  for (auto _ : state) {
    double graph = 0.0, physics = 0.0;
    for (int frame = 0; frame < kDriveFrames; ++frame) {
      const Clock::time_point start = Clock::now();
      for (const QXhkbAnimationGraphPtr& each : graphs) each->Update(data, nullptr);
      const Clock::time_point updated = Clock::now();
      phxWorld::SetFrameTime(kDriveStep, false);
      world->Update(0);
      physics += std::chrono::duration<double>(Clock::now() - updated).count();
      graph += std::chrono::duration<double>(updated - start).count();
    }
    state.SetIterationTime(physics);
    graphSeconds += graph;
    // The end state of the first 120 frames (later rounds go on from it): the bodies and the bones' poses.
    if (!hashed) {
      hashed = true;
      for (const SampleData::SampleRagdollChainModel& model : models) {
        for (const NiPointer<phxRigidBody>& body : model.m_bodies) HashTransform(hash, body->GetBody()->getTransform());
        for (const NiPointer<NiNode>& node : model.m_nodes) {
          for (float f : {node->GetTranslate().x, node->GetTranslate().y, node->GetTranslate().z}) HashFloat(hash, f);
          for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) HashFloat(hash, node->GetRotate().GetEntry(row, column));
        }
      }
    }
  }
  state.counters["result_hash"] = double(hash);
  state.counters["graph_ms"] = state.iterations() > 0 ? 1000.0 * graphSeconds / double(state.iterations()) : 0.0;
}

// The graphs' own updates of the same 120 frames (the physics steps between
// them untimed): on the calling thread one after another, against the kit's
// part of the graphs in batches shared by 4 physics workers and the calling
// thread.
void RunRagdollGraphUpdates(benchmark::State& state, uint32_t workers) {
  RagdollDriveScene scene;
  if (!scene.m_ready) {
    state.SkipWithError("a ragdoll was not taken over");
    return;
  }
  // The workers' system and its thread-count setting come with the physics start-up.
  phxWorld::InitPhysics();
  Setting* threads = INISettingCollection::GetSingleton()->Find("iNumThreads:HAVOK");
  phxMultithreadedSystem* system = phxMultithreadedSystem::GetSingletonOrNull();
  if (threads == nullptr || system == nullptr) {
    state.SkipWithError("no physics workers");
    return;
  }
  const uint32_t storedThreads = threads->GetUnsigned();
  system->Destroy();
  if (workers != 0) {
    threads->SetUnsigned(workers);
    system->EnsureCreated();
  }
  QXhkbAnimationGraph::UpdateData data;
  data.m_timeDelta = kDriveStep;
  data.m_forceFullUpdate = true;
  QXhkbGraphUpdateJobs jobs;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    double seconds = 0.0;
    for (int frame = 0; frame < kDriveFrames; ++frame) {
      const Clock::time_point start = Clock::now();
      if (workers != 0) {
        for (const QXhkbAnimationGraphPtr& each : scene.m_graphs) jobs.Add(each.Get(), data);
        jobs.Run();
      } else {
        for (const QXhkbAnimationGraphPtr& each : scene.m_graphs) each->Update(data, nullptr);
      }
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      phxWorld::SetFrameTime(kDriveStep, false);
      scene.m_world->Update(0);
    }
    state.SetIterationTime(seconds);
  }
  system->Destroy();
  threads->SetUnsigned(storedThreads);
}

void BM_RagdollGraphUpdatesOneThread(benchmark::State& state) { RunRagdollGraphUpdates(state, 0); }
void BM_RagdollGraphUpdatesFourWorkers(benchmark::State& state) { RunRagdollGraphUpdates(state, 4); }

void BM_BareBulletRagdollSteps(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadPhase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadPhase, &solver, &configuration);
  world.setGravity(btVector3(0, 0, 0));
  btBoxShape box(btVector3(0.05f, 0.05f, 0.05f));
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  const float length = PhysicsGlue::ToPhysics(SampleData::kSampleRagdollChainBoneLength);
  for (int r = 0; r < kDriveRagdolls; ++r) {
    const NiPoint3 place = RagdollDrivePlace(r);
    btRigidBody* parent = nullptr;
    for (int b = 0; b < kDriveBones; ++b) {
      const btVector3 at(PhysicsGlue::ToPhysics(place.x), PhysicsGlue::ToPhysics(place.y), float(b) * length);
      motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, motions.back().get(), &box);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody* body = bodies.back().get();
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body);
      if (parent != nullptr) {
        btTransform inChild(btQuaternion::getIdentity(), btVector3(0, 0, 0));
        btTransform inParent(btQuaternion::getIdentity(), btVector3(0, 0, length));
        joints.push_back(std::make_unique<btConeTwistConstraint>(*body, *parent, inChild, inParent));
        world.addConstraint(joints.back().get(), true);
      }
      parent = body;
    }
  }
  for (auto _ : state) {
    for (int frame = 0; frame < kDriveFrames; ++frame) world.stepSimulation(kDriveStep, 0, kDriveStep);
  }
  for (auto& joint : joints) world.removeConstraint(joint.get());
  for (auto& body : bodies) world.removeRigidBody(body.get());
}

}  // namespace

BENCHMARK(BM_GraphDrivenRagdollSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBulletRagdollSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RagdollGraphUpdatesOneThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RagdollGraphUpdatesFourWorkers)->UseManualTime()->Unit(benchmark::kMillisecond);
