#pragma once
// QXPSysHavokUpdateModifier: the mesh-update modifier of mesh particles that
// physics drives. Each update ages every particle's mesh without moving it
// (the physics bodies move the meshes); a new particle's mesh starts at the
// particle with no rotation, runs through the child modifier, and the
// creation listener, when one is set, is told of it with its velocities.
#include <memory>

#include "Platform/Gamebryo/NiPSysMeshUpdateModifier.h"
#include "QXHavok/QXPSysHavokCreationListener.h"

class QXPSysHavokUpdateModifier : public NiPSysMeshUpdateModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysHavokUpdateModifier();
  ~QXPSysHavokUpdateModifier() override;

  // Needs mesh particle data with a mesh per live particle; reports
  // "Modifier should only be updated with NiMeshPSysData" or "Particles in
  // mesh data should be non-null" and skips what it cannot update.
  bool Update(float time, NiParticlesData* data) override;
  void InitializeNewParticle(NiParticlesData* data, uint16_t index) override;
  void SetSystemPointer(NiParticleSystem* target) override;

  // The listener is owned by the modifier (not streamed, not cloned).
  QXPSysHavokCreationListener* GetCreationListener() const { return m_pkListener.get(); }
  void SetCreationListener(std::unique_ptr<QXPSysHavokCreationListener> listener) {
    m_pkListener = std::move(listener);
  }
  // Counted.
  NiPSysModifier* GetChildModifier() const { return m_spChild; }
  void SetChildModifier(NiPSysModifier* child);

  // Block: the mesh-update modifier's, then the child modifier's link.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  std::unique_ptr<QXPSysHavokCreationListener> m_pkListener;
  NiPSysModifierPtr m_spChild;
};
