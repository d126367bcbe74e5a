// Stepping the physics simulation of an interior cell holding 500 dynamic
// clutter references that fall onto a floor and settle: two seconds of
// frames, each step's moved bodies written back into their references (the
// data update). The baseline steps the same Bullet world with no data update
// installed. Putting the bodies and references back at their start after
// each round is not timed.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr int kReferences = 500;
constexpr int kFrames = 120;

bool EverythingSimulated(uint32_t) { return true; }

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
    floorInfo.m_position = world->ToWorldPosition(NiPoint3(0.0f, 0.0f, -PhysicsGlue::ToWorld(1.0f)));
    floor = new phxRigidBody(floorInfo);
    world->GetWorld()->addEntity(floor->GetBody());
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.2f, 0.2f, 0.2f, 0.0f}, 0.0f);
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
  ~ClutterCell() {
    cell.GetPhysicsWorld()->GetWorld()->removeEntity(floor->GetBody());
    for (QRNObjectREFR* reference : references) {
      cell.RemoveReference(reference);
      QRNObjectREFR::Release(reference);
    }
    ShadowSceneNode::DestroyMain();
  }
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

void Run(benchmark::State& state, bool writeBack) {
  InitMessageHandler(true, false, true, true, nullptr);
  QRN* manager = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  manager->SetWorldFrozen(false);
  QRNObjectREFR::SetSimulatedReferenceQuery(&EverythingSimulated);
  QRNObjectREFR::InstallPhysicsCallbacks();
  {
    ClutterCell clutter;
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

}  // namespace

BENCHMARK(BM_StepClutterWithWriteBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepClutterWorldOnly)->Unit(benchmark::kMillisecond);
