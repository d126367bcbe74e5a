// The cells' physics worlds: each loaded interior has its own, all exterior
// cells share one made at start-up. A cell's collision tree and its land
// collision go into the world it uses (see QRNObjectCELL.h).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <algorithm>
#include <cfloat>

#include "QRNShared/ExtraData/ExtraHavok.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Havok/QRNTrapListener.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXTSingleton.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/QRNWindListener.h"
#include "QXHavok/VLTAcousticSpaceListener.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

// Broad-phase sizes: interiors in physics units, the exterior world and its
// two extent vectors in world units.
constexpr float kInteriorWorldSize = 3250.0f;
constexpr float kExteriorWorldSize = 147456.0f;
constexpr float kExteriorFirstExtent = 262144.0f;
constexpr float kExteriorSecondExtent = 63488.0f;
constexpr float kCellHalfSize = 2048.0f;
constexpr float kSeenDataUpdateRadiusCap = 2048.0f;

// The exterior world, held from InitWorldPhysics to ReleaseWorldPhysics.
class ExteriorWorldHolder : public QXTSingletonExplicit<ExteriorWorldHolder> {
 public:
  explicit ExteriorWorldHolder(phxWorldM* world) : m_world(world) {}
  phxWorldM* GetWorld() const { return m_world; }
  void DropWorld() { m_world = nullptr; }
  void SetWorld(phxWorldM* world) { m_world = world; }

 private:
  NiPointer<phxWorldM> m_world;
};

ExteriorWorldHolder* g_exteriorHolder = nullptr;

hkVector4 Uniform(float value) { return {value, value, value, 0.0f}; }

}  // namespace

phxWorld* QRNObjectCELL::CreatePhysicsWorld(const NiPoint3& centre, const QRNObjectCELL* cell) {
  const bool interior = cell != nullptr && cell->IsInterior();
  // The world description: the engine's values and the broad-phase size in physics units.
  hkpWorldCinfo info;
  phxWorld::FillWorldCinfo(info);
  info.m_broadPhaseWorldSize = interior ? kInteriorWorldSize : PhysicsGlue::ToPhysics(kExteriorWorldSize);
  // The world of its kind.
  phxWorld* world = interior ? new phxWorld(info)
                             : new phxWorldM(info, Uniform(PhysicsGlue::ToPhysics(kExteriorFirstExtent)),
                                             Uniform(PhysicsGlue::ToPhysics(kExteriorSecondExtent)));
  // Its listeners, each told once per frame: the acoustic space, the traps
  // (the world's entity listener) and, outside, the wind.
  auto acoustic = std::make_unique<VLTAcousticSpaceListener>();
  world->SetAcousticListener(acoustic.get());
  world->AddFrameListener(std::move(acoustic));
  world->SetEntityListener(std::make_unique<QRNTrapListener>(world));
  if (!interior) world->AddFrameEntityListener(std::make_unique<QRNWindListener>());
  // Its centre (the exterior world's on the ground plane).
  world->CenterAt(interior ? centre : NiPoint3(centre.x, centre.y, 0.0f));
  // One update, then active unless physics is paused.
  world->Update(0);
  world->SetSimulationActive(!IsPhysicsPaused());
  return world;
}

void QRNObjectCELL::InitWorldPhysics() {
  QRN::SetHiddenNodeTypeMask(0);
  if (g_exteriorHolder != nullptr) {
    ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonExplicit is already initialized");
  } else {
    NiPointer<phxWorld> world = CreatePhysicsWorld(NiPoint3(0.0f, 0.0f, 0.0f), nullptr);
    g_exteriorHolder = new ExteriorWorldHolder(static_cast<phxWorldM*>(static_cast<phxWorld*>(world)));
  }
  // Trigger volumes' phantoms stand on the TRIGGER layer: the cells' trap listeners follow it.
  if (phxCollisionFilter* filter = phxCollisionFilter::Get()) filter->SetTriggerLayer(QRNObjectREFR::kTriggerLayer, true);
  if (Setting* radius = GameSettingCollection::GetSingleton()->Find("fSeenDataUpdateRadius")) {
    radius->SetFloat(std::min(radius->GetFloat(), kSeenDataUpdateRadiusCap));
  }
}

void QRNObjectCELL::ReleaseWorldPhysics() {
  if (g_exteriorHolder == nullptr) {
    ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonExplicit wasn't ever initialized");
    return;
  }
  g_exteriorHolder->DropWorld();
  delete g_exteriorHolder;
  g_exteriorHolder = nullptr;
}

phxWorldM* QRNObjectCELL::GetExteriorPhysicsWorld() {
  return g_exteriorHolder != nullptr ? g_exteriorHolder->GetWorld() : nullptr;
}

phxWorld* QRNObjectCELL::FindPhysicsWorld() const {
  if (IsInterior()) return m_extraData.GetHavokWorld();
  return GetExteriorPhysicsWorld();
}

phxWorld* QRNObjectCELL::GetPhysicsWorld() const {
  if (IsInterior()) return FindPhysicsWorld();
  ExteriorWorldHolder* holder = ExteriorWorldHolder::GetSingleton();
  return holder != nullptr ? holder->GetWorld() : nullptr;
}

CellMopp* QRNObjectCELL::GetCollisionTree() const { return m_extraData.GetCellMopp(); }

void QRNObjectCELL::InitCellPhysics() {
  // An interior's own world, at the middle of its references.
  if (IsInterior() && FindPhysicsWorld() == nullptr) {
    NiPoint3 centre;
    ComputeInteriorCenter(centre);
    NiPointer<phxWorld> world = CreatePhysicsWorld(centre, this);
    m_extraData.SetHavokWorld(world);
  }
  // An empty collision tree; the land node's collision joins the world.
  if (GetCollisionTree() == nullptr) {
    m_extraData.SetCellMopp(new CellMopp());
    phxWorld* world = FindPhysicsWorld();
    if (world != nullptr && m_root != nullptr) {
      if (NiAVObject* land = m_root->GetAt(kLandNode)) world->AddNodeCollision(land, true);
    }
  }
}

void QRNObjectCELL::CreateCellCollision() {
  if (IsInterior()) return;
  CellMopp* tree = GetCollisionTree();
  phxWorld* world = FindPhysicsWorld();
  if (tree == nullptr || world == nullptr) return;
  const float quadrantSize[2] = {kCellHalfSize, kCellHalfSize};
  tree->AddToWorld(world,
                   NiPoint3(float(GetGridX()) * 4096.0f + kCellHalfSize, float(GetGridY()) * 4096.0f + kCellHalfSize, 0.0f),
                   quadrantSize);
}

void QRNObjectCELL::RemoveCellCollision() {
  phxWorld* world = FindPhysicsWorld();
  if (IsInterior()) {
    if (world != nullptr) {
      world->SetSimulationActive(false);
      if (VLTAcousticSpaceListener* listener = world->GetAcousticListener()) {
        listener->Stop();
        listener->SetActive(false);
      }
    }
  } else {
    if (CellMopp* tree = GetCollisionTree()) tree->RemoveFromWorld();
    if (world != nullptr) {
      if (m_root != nullptr) world->RemoveNodeCollision(m_root->GetAt(kLandNode));
      if (VLTAcousticSpaceListener* listener = world->GetAcousticListener()) listener->SetActive(false);
    }
  }
  SetWaterObjectsDisabled(true);
}

void QRNObjectCELL::ShiftPhysicsWorld(const NiPoint3& point) {
  // The broad phase follows only once the area has gone a border's width.
  if (phxWorldM* world = GetExteriorPhysicsWorld()) world->UpdateBroadphaseCentre(ConvertWorldToPhysicsUnits(point));
}

void QRNObjectCELL::CreateExteriorPhysicsWorld() {
  // The holder is start-up's (InitWorldPhysics): before it, or after
  // shutdown, there is no exterior physics to make.
  if (g_exteriorHolder != nullptr && g_exteriorHolder->GetWorld() == nullptr) {
    NiPointer<phxWorld> world = CreatePhysicsWorld(NiPoint3(0.0f, 0.0f, 0.0f), nullptr);
    g_exteriorHolder->SetWorld(static_cast<phxWorldM*>(static_cast<phxWorld*>(world)));
  }
}

void QRNObjectCELL::ReleaseExteriorPhysicsWorld() {
  if (g_exteriorHolder != nullptr) g_exteriorHolder->DropWorld();
}

void QRNObjectCELL::PrepareExteriorPhysicsWorld() {
  if (phxWorld* world = GetExteriorPhysicsWorld()) world->Update(0);
}

void QRNObjectCELL::SetGridCollision(bool add) {
  if (IsInterior()) return;
  if (add) {
    CreateCellCollision();
  } else if (CellMopp* tree = GetCollisionTree()) {
    tree->RemoveFromWorld();
  }
}

void QRNObjectCELL::AddLandCollision(bool add) {
  phxWorld* world = FindPhysicsWorld();
  if (world == nullptr || m_root == nullptr) return;
  if (add) {
    world->AddNodeCollision(m_root, true);
  } else {
    world->RemoveNodeCollision(m_root);
  }
}

void QRNObjectCELL::SyncLandCollision() {
  if (phxWorld* world = FindPhysicsWorld()) AddLandCollision(world->IsEnabled());
}

void QRNObjectCELL::ComputeInteriorCenter(NiPoint3& centre) const {
  centre = NiPoint3(0.0f, 0.0f, 0.0f);
  NiPoint3 low(FLT_MAX, FLT_MAX, FLT_MAX);
  NiPoint3 high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  bool found = false;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    const QRNObjectREFR* reference = m_references[i - 1];
    const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
    if (base == nullptr) continue;
    const uint8_t type = base->GetFormType();
    if (type == kFormTypeLIGH || type == kFormTypeNPC_ || type == kFormTypeLVLN) continue;
    const QRNPoint3& at = reference->GetPosition();
    low = NiPoint3(std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z));
    high = NiPoint3(std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z));
    found = true;
  }
  CellRefLockLeave();
  if (!found) return;
  const NiPoint3 extent = high - low;
  const float worldSize = PhysicsGlue::ToWorld(kInteriorWorldSize);
  if (extent.x > worldSize || extent.y > worldSize || extent.z > worldSize) {
    ReportWarning(WarningCategory::Havok,
                  "Interior is too large for the havok world! World must be expanded or cell must be made smaller. "
                  "Cell: '%s' (%08X)\nCell Extents:\t x:%f y:%f z:%f\nWorld Size:\t\t %f",
                  GetFormEditorID(), GetFormID(), double(extent.x), double(extent.y), double(extent.z),
                  double(worldSize));
  }
  centre = NiPoint3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
}

void QRNObjectCELL::ReleaseCellPhysics() {
  if (m_extraData.Find<ExtraHavok>() == nullptr) return;
  if (CellMopp* tree = m_extraData.GetCellMopp()) tree->RemoveFromWorld();
  m_extraData.RemoveExtra(kExtraHavok);
}
