#pragma once
// QXPSysArrayEmitter: a volume emitter that emits from an array of scene
// objects collected under an emitter root: from random vertices of the
// geometry under it (AT_VERTICES), from objects marked with a "PAP" extra
// data entry (AT_SPECIFICOBJS), or along the bones of the nodes under it
// (AT_NODES). The array is not stored; it is rebuilt from the root.
#include <cstdint>
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPSysVolumeEmitter.h"
#include "QXCore/QXTArray.h"

class QXPSysArrayEmitter : public NiPSysVolumeEmitter {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  enum ArrayType : int32_t { AT_VERTICES = 0, AT_SPECIFICOBJS = 1, AT_NODES = 2 };

  QXPSysArrayEmitter() = default;

  // The root is the kit emitter's emitter object; setting it rebuilds the array.
  void SetEmitterRoot(NiAVObject* root);
  NiAVObject* GetEmitterRoot() const { return m_pkEmitterObj; }
  // Collects the root's descendants of the array type (the root itself never), last child first, depth first.
  void RebuildObjects();

  int32_t GetArrayType() const { return m_iArrayType; }
  void SetArrayType(int32_t type) { m_iArrayType = type; }
  uint32_t GetObjectCount() const { return m_kObjects.GetSize(); }
  NiAVObject* GetObjectAt(uint32_t index) const {
    return index < m_kObjects.GetSize() ? static_cast<NiAVObject*>(m_kObjects[index]) : nullptr;
  }

  // Objects the emitter emits from besides its root's (attach techniques hand it a target's).
  void AddObject(NiAVObject* object) {
    if (object != nullptr) m_kObjects.Add(object);
  }
  void ClearObjects() { m_kObjects.Clear(true); }

  // An index in [0, size) from one random draw (a draw of the maximum gives size - 1).
  static uint32_t PickIndex(uint32_t size);

  void PostLinkObject(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // Each entry becomes its clone; entries without a clone are removed.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  // Positions are in world space (the entries' world data), so the emitter
  // object's transform is not applied again.
  void ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) override;
  void ComputeVolumeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) override;

 private:
  void CollectObjects(NiAVObject* object);

  int32_t m_iArrayType = AT_NODES;
  // The emitting objects below the emitter root: part of the same scene,
  // which owns them, so they are not counted here (counting them would make
  // the scene own itself).
  QXTArray<NiAVObject*> m_kObjects;
};
