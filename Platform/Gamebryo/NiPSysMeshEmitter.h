#pragma once
// NiPSysMeshEmitter: an emitter whose particles start on emitter meshes
// (scene geometry, not owned), one mesh picked at random per particle: at a
// vertex, at a triangle's centre or on a triangle's surface, carried into the
// world by the mesh's world transform. The velocity follows the picked
// point's normal, a random direction or the emission axis.
//
// Block: the emitter's, then u32 mesh count, that many weak links to the
// meshes, u32 initial velocity type, u32 emission type, the emission axis
// (three floats).
#include <vector>

#include "Platform/Gamebryo/NiPSysEmitter.h"

class NiGeometry;

class NiPSysMeshEmitter : public NiPSysEmitter {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  enum VelocityType : uint32_t { kVelocityFromNormals = 0, kVelocityRandom = 1, kVelocityFromDirection = 2 };
  enum EmissionType : uint32_t { kEmitFromVertices = 0, kEmitFromFaceCenter = 1, kEmitFromFaceSurface = 2 };

  NiPSysMeshEmitter() = default;

  // The emitter meshes in order (null slots are kept, as loaded).
  uint32_t GetGeometryEmitterCount() const { return static_cast<uint32_t>(m_kGeomEmitterArray.size()); }
  NiGeometry* GetGeometryEmitter(uint32_t index) const {
    return index < m_kGeomEmitterArray.size() ? m_kGeomEmitterArray[index] : nullptr;
  }
  void AddGeometryEmitter(NiGeometry* geometry) { m_kGeomEmitterArray.push_back(geometry); }
  void RemoveAllGeometryEmitters() { m_kGeomEmitterArray.clear(); }

  uint32_t m_eInitVelocityType = kVelocityFromNormals;
  uint32_t m_eEmissionType = kEmitFromVertices;
  NiPoint3 m_kEmitAxis = NiPoint3(1.0f, 0.0f, 0.0f);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The clone's meshes become their clones, in order, where they have one.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  void ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) override;

 private:
  std::vector<NiGeometry*> m_kGeomEmitterArray;
};
using NiPSysMeshEmitterPtr = NiPointer<NiPSysMeshEmitter>;
