// Stepping the physics simulation of an interior cell holding 500 dynamic
// clutter references that fall onto a floor and settle: two seconds of
// frames, each step's moved bodies written back into their references (the
// data update). The baseline steps the same Bullet world with no data update
// installed. Putting the bodies and references back at their start after
// each round is not timed.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxLiquidAction.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "tools/Physics/CompressedMeshBuilder.h"

namespace {

// Compares the engine's physics layer with plain Bullet work in three groups: falling clutter,
// rays into mesh rocks and bodies moved by liquid actions. The clutter rows share one scene and
// differ only in whether the data update callback is installed. The ray rows share the shapes,
// places and ray pattern, and the liquid rows share body places and step count. Several settings
// used here belong to phxWorld or QRNObjectREFR as a whole and not to one scene, so the order in
// which they are set and cleared matters.
constexpr int kReferences = 500;
constexpr int kFrames = 120;

// Answers yes for whatever it is asked about, so the query that Run installs rules no reference
// out of the simulation.
bool EverythingSimulated(uint32_t) { return true; }

// The references hold a raw pointer to base, and the destructor body releases them before the
// members base and cell go away.
struct ClutterCell {
  QRNPlaceholderForm base{kFormTypeMISC};
  QRNObjectCELL cell;
  std::vector<QRNObjectREFR*> references;
  std::vector<QRNPoint3> starts;
  NiPointer<phxRigidBody> floor;

  ClutterCell() {
    ShadowSceneNode::CreateMain();
    cell.SetInterior(true);
    cell.Create3D();
    cell.SetLoadState(QRNObjectCELL::kLoadStateAttached);
    phxWorld* world = cell.GetPhysicsWorld();
    NiPointer<phxBoxShape> floorShape = new phxBoxShape({200.0f, 200.0f, 1.0f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo floorInfo;
    floorInfo.m_shape = floorShape->GetShape();
    // The centre sits one physics unit below zero. With a half height of 1.0 the top face is then
    // at world height 0, under the crates that start at heights 50 to 110.
    floorInfo.m_position = world->ToWorldPosition(NiPoint3(0.0f, 0.0f, -PhysicsGlue::ToWorld(1.0f)));
    floor = new phxRigidBody(floorInfo);
    world->GetWorld()->addEntity(floor->GetBody());
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.2f, 0.2f, 0.2f, 0.0f}, 0.0f);
    // The grid is centred on the origin: x runs from -840 to 840 and y from -665 to 665. Reference
    // 26, for example, has column 1, row 1 and 26 % 7 = 5, which gives (-770, -595, 100).
    for (int i = 0; i < kReferences; ++i) {
      // A 25 x 20 grid of crates a metre apart, staggered in height.
      const QRNPoint3 at = {float(i % 25) * 70.0f - 840.0f, float(i / 25) * 70.0f - 665.0f, 50.0f + float(i % 7) * 10.0f};
      auto* reference = new QRNObjectREFR();
      reference->SetBaseObject(&base);
      hkpRigidBodyCinfo info;
      info.m_shape = shape->GetShape();
      info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
      info.m_mass = 5.0f;
      NiPointer<QXFadeNode> model = new QXFadeNode();
      // The body's info carries no position, so its place has to come from the reference. That is
      // why the position is set and the 3D updated before AddCollision is called.
      model->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
      reference->Set3D(model, false);
      reference->SetPosition(at);
      cell.AddReference(reference);
      reference->Get3D()->Update(0.0f);
      reference->AddCollision();
      references.push_back(reference);
      starts.push_back(at);
    }
  }
  // The floor was added straight to the inner world and belongs to no reference, so it is taken
  // out separately. Each reference leaves the cell before it is released.
  ~ClutterCell() {
    cell.GetPhysicsWorld()->GetWorld()->removeEntity(floor->GetBody());
    for (QRNObjectREFR* reference : references) {
      cell.RemoveReference(reference);
      QRNObjectREFR::Release(reference);
    }
    ShadowSceneNode::DestroyMain();
  }
  // A copy would release the same references and remove the same floor a second time.
  ClutterCell(const ClutterCell&) = delete;
  ClutterCell& operator=(const ClutterCell&) = delete;

  // Every reference and its body back at the start.
  void Reset() {
    for (size_t i = 0; i < references.size(); ++i) {
      references[i]->SetPosition(starts[i]);
      references[i]->SetAngle({0.0f, 0.0f, 0.0f});
      NiAVObject* root = references[i]->Get3D();
      root->SetTranslate(NiPoint3(starts[i].x, starts[i].y, starts[i].z));
      root->SetRotate(NiMatrix3());
      root->Update(0.0f);
      // The cast holds because the constructor gave each model a phxCollisionObject. A body that
      // came to rest in the last round may be asleep, and activate wakes it so that it falls
      // again.
      auto* collision = static_cast<phxCollisionObject*>(root->GetCollisionObject());
      collision->SetUpdateFlag(true);
      collision->GetRigidBody()->GetBody()->activate();
    }
  }
  void Step() {
    phxWorld* world = cell.GetPhysicsWorld();
    for (int frame = 0; frame < kFrames; ++frame) world->Update(0);
  }
};

// The benchmark library may call this several times while it looks for an iteration count, so what
// is installed globally at the top is cleared at the bottom. The inner block makes the clutter go
// away before the callbacks are cleared and the manager is destroyed.
void Run(benchmark::State& state, bool writeBack) {
  InitMessageHandler(true, false, true, true, nullptr);
  QRN* manager = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  manager->SetWorldFrozen(false);
  QRNObjectREFR::SetSimulatedReferenceQuery(&EverythingSimulated);
  QRNObjectREFR::InstallPhysicsCallbacks();
  {
    ClutterCell clutter;
    // Done after the cell is built, so that both rows set up their scene with the same callbacks
    // and differ only while stepping.
    if (!writeBack) phxWorld::SetDataUpdateCallback(nullptr);
    for (auto _ : state) {
      state.PauseTiming();
      clutter.Reset();
      state.ResumeTiming();
      clutter.Step();
    }
    benchmark::DoNotOptimize(clutter.references.front()->GetPosition().z);
    state.counters["references"] = kReferences;
    state.counters["frames"] = kFrames;
  }
  phxWorld::SetDataUpdateCallback(nullptr);
  phxWorld::SetAddFilter(nullptr);
  QRNObjectREFR::SetSimulatedReferenceQuery(nullptr);
  manager->SetWorldFrozen(true);
  QRN::Destroy();
}

void BM_StepClutterWithWriteBack(benchmark::State& state) { Run(state, true); }
void BM_StepClutterWorldOnly(benchmark::State& state) { Run(state, false); }

// Rays into compressed-mesh rocks: 4 rocks of a 16 x 16 grid of quads
// (512 triangles, with bumps), each cloned 50 times (200 references), 10,000
// rays down through the world's pick record, against Bullet's closest-hit
// ray test on a bare world holding the same 200 scaled trees.
constexpr int kRocks = 4;
// 4 rocks * 50 clones fill the 20 x 10 places of RockPlace exactly; a change to either count needs
// the lattice checked too.
constexpr int kClonesPerRock = 50;
constexpr int kRockRays = 10000;
constexpr int kRockSide = 16;

// Builds a sheet of 17 x 17 = 289 vertices, 4 units on a side, with bumps from 0 to 0.4 high. The
// rock number shifts the bump pattern, so the four sheets differ: vertex (3, 2) of rock 1 gets (21
// + 6 + 1) % 5 = 3, a height of 0.3.
NiPointer<phxCompressedMeshShapeData> RockData(int rock) {
  CompressedMeshInput input;
  for (int y = 0; y <= kRockSide; ++y)
    for (int x = 0; x <= kRockSide; ++x)
      input.m_vertices.push_back({float(x) * 0.25f, float(y) * 0.25f, 0.1f * float((x * 7 + y * 3 + rock) % 5), 0.0f});
  for (int y = 0; y < kRockSide; ++y) {
    for (int x = 0; x < kRockSide; ++x) {
      // Relies on the vertices having been pushed row by row, 17 to a row. Quad (2, 1) has a = 17
      // + 2 = 19, b = 20, c = 36 and d = 37. Its triangles (19, 20, 37) and (19, 37, 36) share the
      // diagonal and wind the same way.
      const uint32_t a = uint32_t(y * (kRockSide + 1) + x), b = a + 1, c = a + kRockSide + 1, d = c + 1;
      input.m_triangles.push_back({{a, b, d}, 0, false});
      input.m_triangles.push_back({{a, d, c}, 0, false});
    }
  }
  input.m_meshMaterials = {{1, 0}};
  return CompressedMeshBuilder::Build(input);
}

// Reference i's place (physics units): a 20 x 10 lattice, 5 metres apart.
hkVector4 RockPlace(int i) { return {float(i % 20) * 5.0f - 50.0f, float(i / 20) * 5.0f - 25.0f, 0.0f, 0.0f}; }

// Spreads vertical rays over the lattice without random numbers, so both ray rows shoot the same
// ones. Ray 100 gives 3700 % 1000 = 700 and 5300 % 500 = 300, so it goes down at (20, 5). The
// pattern repeats after 1,000 rays, so 10,000 rays are ten passes over the same lines.
void RockRay(int r, btVector3& from, btVector3& to) {
  const float x = float((r * 37) % 1000) * 0.1f - 50.0f, y = float((r * 53) % 500) * 0.1f - 25.0f;
  from = btVector3(x, y, 10.0f);
  to = btVector3(x, y, -10.0f);
}

// The 200 rock clones (scale 1 to 1.5) over their 4 MOPP trees.
std::vector<NiPointer<phxShape>> RockClones(std::vector<NiPointer<phxShape>>& trees) {
  // The result is ordered rock by rock, so clone c of a rock is at index rock * 50 + c. The trees
  // go back through the parameter, which lets the caller keep them alive beside their clones.
  std::vector<NiPointer<phxShape>> clones;
  for (int rock = 0; rock < kRocks; ++rock) {
    NiPointer<phxCompressedMeshShape> mesh = new phxCompressedMeshShape();
    bool created = false;
    auto* info = static_cast<phxCompressedMeshShapeCinfo*>(mesh->GetCinfo(created));
    // The mesh needs its data before CreateHavokObject, and the tree below needs its child before
    // its own, as each object is built from what it has been given by then.
    info->m_data = RockData(rock);
    mesh->CreateHavokObject(info);
    NiPointer<phxMoppBvTreeShape> tree = new phxMoppBvTreeShape();
    tree->SetChild(mesh);
    tree->CreateHavokObject(tree->GetCinfo(created));
    trees.push_back(NiPointer<phxShape>(tree));
    for (int c = 0; c < kClonesPerRock; ++c) {
      NiCloningProcess process;
      // Clone 0 keeps the size 1.0 and clone 49 gets 1.49, the same on all three axes. Above 1.25
      // the 4-unit sheet is wider than the 5-unit spacing, so large neighbours overlap.
      const float scale = 1.0f + 0.01f * float(c);
      process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = scale;
      clones.push_back(NiPointer<phxShape>(static_cast<phxShape*>(tree->CreateClone(process))));
    }
  }
  return clones;
}

void BM_PickCompressedMeshRocks(benchmark::State& state) {
  phxWorld::InitPhysics();
  // A setting of phxWorld as a whole, so it is switched off again at the end, before other rows
  // run.
  phxWorld::SetUnlimitedPicking(true);
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  std::vector<NiPointer<phxShape>> trees;
  std::vector<NiPointer<phxShape>> clones = RockClones(trees);
  std::vector<NiPointer<phxCollisionObject>> objects;
  for (size_t i = 0; i < clones.size(); ++i) {
    hkpRigidBodyCinfo body;
    body.m_shape = clones[i]->GetKitShape();
    body.m_position = RockPlace(int(i));
    objects.push_back(new phxCollisionObject(new phxRigidBody(body)));
    world->AddObject(objects.back());
  }
  int hits = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRockRays; ++r) {
      btVector3 from, to;
      RockRay(r, from, to);
      // A new record for each ray, so no earlier result carries over. Only whether something was
      // hit is counted, not where.
      phxPickData pick;
      pick.m_from = {float(from.x()), float(from.y()), float(from.z()), 0.0f};
      pick.m_to = {float(to.x()), float(to.y()), float(to.z()), 0.0f};
      hits += world->PickObject(pick) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  for (phxCollisionObject* object : objects) world->RemoveObject(object);
  phxWorld::SetUnlimitedPicking(false);
}

void BM_BareBulletRockRayTest(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btAxisSweep3 broadPhase(btVector3(-500, -500, -500), btVector3(500, 500, 500));
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadPhase, &solver, &configuration);
  std::vector<NiPointer<phxShape>> trees;
  // The same trees and scales, as bare Bullet shapes.
  std::vector<NiPointer<phxShape>> clones = RockClones(trees);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (size_t i = 0; i < clones.size(); ++i) {
    const hkVector4 place = RockPlace(int(i));
    // A mass of zero makes the body static in Bullet. There is no motion state, so the place has
    // to come through the start transform. The body only points at the shape, so clones must
    // outlive it.
    btRigidBody::btRigidBodyConstructionInfo body(0.0f, nullptr, clones[i]->GetKitShape()->GetBulletShape());
    body.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(place.x, place.y, place.z));
    bodies.push_back(std::make_unique<btRigidBody>(body));
    world.addRigidBody(bodies.back().get());
  }
  int hits = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRockRays; ++r) {
      btVector3 from, to;
      RockRay(r, from, to);
      // The callback remembers the closest fraction found so far. Used again for another ray, it
      // would turn down any hit farther along than the last one, so each ray gets a new one.
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      world.rayTest(from, to, result);
      hits += result.hasHit() ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  // The world keeps raw pointers to the bodies, and the vector is destroyed before the world, so
  // they have to be taken out first.
  for (auto& body : bodies) world.removeRigidBody(body.get());
}

// ---- 200 liquid bodies of one node: 600 steps through the physics world
// (the liquid actions work out their forces once per update), against bare
// Bullet stepping the same boxes. ----

constexpr int kLiquidBodies = 200;
// At 1/60 s a step this is ten seconds of simulated time per iteration.
constexpr int kLiquidSteps = 600;

// Body i's place (physics units): a 20 x 10 lattice half a metre apart, so neighbours flock.
btVector3 LiquidBenchPlace(int i) { return btVector3(float(i % 20) * 0.5f, float(i / 20) * 0.5f, 5.0f); }

// A 32-bit FNV-1a hash of float bits: the rows report the hash of their
// bodies' end state (result_hash), which a change of speed must not move.
void HashFloat(uint32_t& hash, float value) {
  // The float's bits are copied out and taken from the lowest byte up, so values that compare
  // equal but have different bits, such as 0.0 and -0.0, hash differently.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFFu)) * 16777619u;
}
// Takes the three rotation columns and then the translation, leaving out the fourth component of
// each. The order is part of the result. The header included at the end of the file uses this and
// HashFloat, so both must stay above it.
void HashTransform(uint32_t& hash, const hkTransform& t) {
  for (const hkVector4* v : {&t.m_rotation.m_col0, &t.m_rotation.m_col1, &t.m_rotation.m_col2, &t.m_translation})
    for (float f : {v->x, v->y, v->z}) HashFloat(hash, f);
}

void BM_StepLiquidBodiesThroughWorld(benchmark::State& state) {
  phxWorld::InitPhysics();
  uint32_t hash = 0;
  Setting* step = INISettingCollection::GetSingleton()->Find("fMaxTime:HAVOK");
  step->SetFloat(1.0f / 60.0f);
  for (auto _ : state) {
    state.PauseTiming();
    hkpWorldCinfo info;
    // Without gravity it is the liquid actions that set the bodies moving.
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    phxWorldPtr world = new phxWorld(info);
    NiPointer<NiNode> node = new NiNode();
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.1f, 0.1f, 0.1f, 0.0f}, 0.0f);
    std::vector<NiPointer<phxLiquidAction>> actions;
    for (int i = 0; i < kLiquidBodies; ++i) {
      hkpRigidBodyCinfo body;
      body.m_shape = shape->GetShape();
      body.m_motionType = hkpMotionType::MOTION_DYNAMIC;
      body.m_mass = 1.0f;
      const btVector3 at = LiquidBenchPlace(i);
      body.m_position = {float(at.x()), float(at.y()), float(at.z()), 0.0f};
      NiPointer<phxRigidBody> wrapper = new phxRigidBody(body);
      NiPointer<NiNode> child = new NiNode();
      NiPointer<phxCollisionObject> collision = new phxCollisionObject(wrapper);
      child->SetCollisionObject(collision);
      node->AttachChild(child);
      NiPointer<phxLiquidAction> action = new phxLiquidAction();
      bool created = false;
      auto* record = static_cast<phxLiquidActionCinfo*>(action->GetCinfo(created));
      // The record has to name the body before CreateHavokObject builds the action from it.
      // AddLinked then ties the action to its body before the object enters the world; nothing
      // else in this loop hands the action over.
      record->m_entityA = wrapper->GetBody();
      action->CreateHavokObject(record);
      wrapper->AddLinked(action);
      world->AddObject(collision);
      actions.push_back(action);
    }
    state.ResumeTiming();
    for (int frame = 0; frame < kLiquidSteps; ++frame) {
      phxWorld::SetFrameTime(1.0f / 60.0f, false);
      world->Update(0);
    }
    state.PauseTiming();
    // Starts afresh in each iteration, so the counter shows the last round alone. The actions are
    // walked in the order they were made, which keeps the order of the bodies in the hash fixed.
    // Velocities are included, so two runs that end in the same places at different speeds still
    // differ.
    hash = 2166136261u;
    for (const NiPointer<phxLiquidAction>& action : actions) {
      const hkpRigidBody* body = static_cast<const hkpRigidBody*>(action->GetEntity());
      HashTransform(hash, body->getTransform());
      for (const hkVector4& v : {body->getLinearVelocity(), body->getAngularVelocity()})
        for (float f : {v.x, v.y, v.z}) HashFloat(hash, f);
    }
    phxWorld::ResetFrameTime();
    // Lets go of the world while timing is still paused.
    world = nullptr;
    state.ResumeTiming();
  }
  state.counters["result_hash"] = double(hash);
}

// The bare loop's bodies feel no force: they never move or meet, and Bullet
// puts them to sleep after two seconds (120 of the 600 steps), while the
// liquid keeps its bodies awake and moving. awake: the same loop with its
// bodies kept awake, to show what the sleep saves it.
void StepLiquidBodiesBareBullet(benchmark::State& state, bool awake) {
  for (auto _ : state) {
    state.PauseTiming();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btAxisSweep3 broadPhase(btVector3(-500, -500, -500), btVector3(500, 500, 500));
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadPhase, &solver, &configuration);
    world.setGravity(btVector3(0, 0, 0));
    btBoxShape shape(btVector3(0.1f, 0.1f, 0.1f));
    shape.setMargin(0.0f);
    btVector3 inertia;
    // The construction info would otherwise assume zero inertia, which Bullet treats as a body
    // that cannot be turned.
    shape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kLiquidBodies; ++i) {
      btRigidBody::btRigidBodyConstructionInfo body(1.0f, nullptr, &shape, inertia);
      body.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), LiquidBenchPlace(i));
      bodies.push_back(std::make_unique<btRigidBody>(body));
      if (awake) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(bodies.back().get());
    }
    state.ResumeTiming();
    // With 0 as the largest number of substeps, Bullet makes one step of exactly the time passed
    // in and neither saves up time nor interpolates, so 600 calls are 600 steps.
    for (int frame = 0; frame < kLiquidSteps; ++frame) world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    state.PauseTiming();
    // The vector is destroyed before the world, which would be left with pointers to dead bodies.
    for (auto& body : bodies) world.removeRigidBody(body.get());
    state.ResumeTiming();
  }
}

void BM_StepLiquidBodiesBareBullet(benchmark::State& state) { StepLiquidBodiesBareBullet(state, false); }
void BM_StepLiquidBodiesBareBulletAwake(benchmark::State& state) { StepLiquidBodiesBareBullet(state, true); }

}  // namespace

// Rows run in the order they are registered unless told otherwise, so the liquid rows come first
// and those registered by the header below come last.
BENCHMARK(BM_StepLiquidBodiesThroughWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepLiquidBodiesBareBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepLiquidBodiesBareBulletAwake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepClutterWithWriteBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepClutterWorldOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickCompressedMeshRocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBulletRockRayTest)->Unit(benchmark::kMillisecond);

// The graph-driven ragdolls of the physics group.
#include "RagdollDriveBenchCases.h"
