#pragma once
// QXPSysRecycleBoundModifier: keeps particles inside a box that follows a
// node: a particle that leaves the box re-enters on the opposite side. The
// box starts at the node's world transform moved by the bound offset (in the
// node's frame) and spans the bound extent along the node's axes. Order 6500.
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXPSysRecycleBoundModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysRecycleBoundModifier();

  // Wraps every live particle's position into the box; nothing without a bound node.
  bool Update(float time, NiParticlesData* data) override;

  const NiPoint3& GetBoundOffset() const { return m_kBoundOffset; }
  void SetBoundOffset(const NiPoint3& offset) { m_kBoundOffset = offset; }
  const NiPoint3& GetBoundExtent() const { return m_kBoundExtent; }
  void SetBoundExtent(const NiPoint3& extent) { m_kBoundExtent = extent; }
  // The node is counted by the modifier.
  NiAVObject* GetBoundNode() const { return m_spBoundNode; }
  void SetBoundNode(NiAVObject* node) { m_spBoundNode = node; }

  // Block: the modifier's, then bound offset and extent (three floats each)
  // and the bound node's link ID.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiPoint3 m_kBoundOffset;
  NiPoint3 m_kBoundExtent;
  NiPointer<NiAVObject> m_spBoundNode;
};
