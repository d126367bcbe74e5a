#pragma once
// QXMasterParticleSystem: a node that owns shared particle systems (its child
// systems, from the model file) and a list of emitter objects, the scene
// objects from which those systems' particles are emitted (for example every
// torch of a cell sharing one fire system). Only the emitter objects nearest
// the camera emit, at most "Max Emitter Objs" of them. The node's subtree is
// updated on its own clock, and only while something emits or lives.
// Update thread only.
#include <cstdint>
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "QXCore/QXTArray.h"

class NiPSysEmitter;

class QXMasterParticleSystem : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMasterParticleSystem() = default;
  ~QXMasterParticleSystem() override;

  // Appends object unless it is already listed (same pointer); its position, or kInvalidIndex for null.
  uint32_t AddEmitterObject(NiAVObject* object);
  // Releases every emitter object; the active count becomes 0.
  void ClearEmitterObjects();
  // Drops the emitter objects nothing else references or that are app-culled;
  // the active count becomes min(remaining, maximum) and is returned.
  uint16_t PurgeEmitterObjects();
  uint32_t GetEmitterObjectCount() const { return m_kEmitterObjects.GetSize(); }
  NiAVObject* GetEmitterObjectAt(uint32_t index) const {
    return index < m_kEmitterObjects.GetSize() ? static_cast<NiAVObject*>(m_kEmitterObjects[index]) : nullptr;
  }

  // Lets emitter emit count particles (ages in seconds, count entries) from
  // each of at most limit emitter objects, the nearest to the camera when
  // there are more; null and app-culled objects are skipped. Each object in
  // turn becomes the emitter's emitter object and lends it its local scale;
  // the emitter's own object and scale are restored afterwards.
  void UpdateEmitters(NiPSysEmitter* emitter, float time, uint16_t count, const float* ages, uint16_t limit);

  bool HasLiveParticles() const;
  uint32_t CountLiveParticles() const;

  // Checks the particle systems under object (see the .cpp); warnings name the system.
  static bool Validate(NiAVObject* object, QXMasterParticleSystem* expected);
  // Validate(object, object) when object is exactly a master; false otherwise.
  static bool ValidateMaster(NiAVObject* object);

  // The camera position used to sort emitter objects (the engine's camera; set by the renderer each frame).
  static void SetCameraPosition(const NiPoint3& position);
  static const NiPoint3& GetCameraPosition();

  int32_t GetIndex() const { return m_iIndex; }
  void SetIndex(int32_t index) { m_iIndex = index; }
  float GetAccumulatedTime() const { return m_fAccumulatedTime; }
  uint16_t GetActiveEmitterCount() const { return m_usActiveEmitterCount; }
  uint16_t GetMaxEmitterObjects() const { return m_usMaxEmitterObjects; }
  void SetMaxEmitterObjects(uint16_t maximum) { m_usMaxEmitterObjects = maximum; }
  uint32_t GetChildSystemCount() const { return static_cast<uint32_t>(m_kChildSystems.GetSize()); }
  NiParticleSystem* GetChildSystemAt(uint32_t index) const {
    return index < m_kChildSystems.GetSize() ? static_cast<NiParticleSystem*>(m_kChildSystems[index]) : nullptr;
  }
  void AddChildSystem(NiParticleSystem* system) {
    if (system) m_kChildSystems.Add(NiParticleSystemPtr(system));
  }

  // Purges, then updates the subtree at the master's own clock when something emits or lives.
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;

  // Block: the node's, the maximum (u16), the child-system count (u32) and one link id each.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // Always false.
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // A master with the node's clone data and the same maximum (no emitter objects, no child systems).
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  void SortEmitterObjects(int32_t first, int32_t last, const NiPoint3& camera);

  QXTArray<NiAVObjectPtr> m_kEmitterObjects;
  // Counted, so a system taken out of the subtree cannot leave a dangling entry.
  QXTArray<NiParticleSystemPtr> m_kChildSystems;
  uint32_t m_uiLoadedChildSystemCount = 0;
  int32_t m_iIndex = -1;
  float m_fAccumulatedTime = 0.0f;
  uint16_t m_usActiveEmitterCount = 0;
  uint16_t m_usMaxEmitterObjects = 20;
};
using QXMasterParticleSystemPtr = NiPointer<QXMasterParticleSystem>;

// True when the scene graph under root holds a master particle system node.
bool HasMasterParticleSystemNode(NiAVObject* root);
