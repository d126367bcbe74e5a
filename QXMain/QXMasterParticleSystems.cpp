#include "QXMain/QXMasterParticleSystems.h"

#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXParticleSystemManager.h"
#include "QXMain/QXValueNode.h"

namespace {

NiPointer<QXParticleSystemManager>& ManagerPointer() {
  static NiPointer<QXParticleSystemManager> manager(new QXParticleSystemManager());
  return manager;
}

// The first master node in the model's scene graph, depth first.
QXMasterParticleSystem* FindMasterNode(NiAVObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* master = NiDynamicCast<QXMasterParticleSystem>(object)) return master;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (QXMasterParticleSystem* master = FindMasterNode(node->GetAt(i))) return master;
    }
  }
  return nullptr;
}

}  // namespace

QXParticleSystemManager* QXMasterParticleSystems::GetManager() { return ManagerPointer(); }

QXMasterParticleSystem* QXMasterParticleSystems::Find(int32_t index) {
  if (index < 0) return nullptr;
  return NiDynamicCast<QXMasterParticleSystem>(GetManager()->GetAt(uint32_t(index)));
}

QXMasterParticleSystem* QXMasterParticleSystems::Create(NiNode* model, bool, int32_t index, uint16_t cap,
                                                        NiAVObject* particleNode) {
  if (index < 0) return nullptr;
  NiPointer<QXMasterParticleSystem> master(new QXMasterParticleSystem());
  master->SetIndex(index);
  if (cap != 0) master->SetMaxEmitterObjects(cap);
  if (QXMasterParticleSystem* source = FindMasterNode(model)) {
    for (uint32_t i = 0; i < source->GetChildSystemCount(); ++i) master->AddChildSystem(source->GetChildSystemAt(i));
  }
  AttachNode(master, particleNode);
  GetManager()->AttachChild(master);
  return Find(index);
}

void QXMasterParticleSystems::AttachNode(QXMasterParticleSystem* system, NiAVObject* particleNode) {
  if (system == nullptr || particleNode == nullptr) return;
  system->AddEmitterObject(particleNode);
  // A value node holds the master it emits for; the master drops the node once nothing else holds it.
  if (auto* value = NiDynamicCast<QXValueNode>(particleNode)) value->SetMasterParticleSystem(system);
}

void QXMasterParticleSystems::Clear() {
  QXParticleSystemManager* manager = GetManager();
  for (uint32_t i = manager->GetArrayCount(); i > 0; --i) {
    // The emitter objects go first: value nodes holding their master would otherwise keep each other.
    if (auto* master = NiDynamicCast<QXMasterParticleSystem>(manager->GetAt(i - 1))) master->ClearEmitterObjects();
    manager->DetachChildAt(i - 1);
  }
}
