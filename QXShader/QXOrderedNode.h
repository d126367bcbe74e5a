#pragma once
// QXOrderedNode: a node whose translucent children are sorted and drawn as
// one group at the depth of the node's bound instead of one by one. A model
// may give it a fixed sorting bound (the static bound, in the node's own
// space): while that is used (kit flag bit 13, set at load when the bound is
// used and its radius is not 0) the node's world bound is the static bound
// carried to world space, so the subtree's own bounds never move its depth.

#include <cstdint>

#include "Platform/Gamebryo/NiBound.h"
#include "QXMain/QXNiNode.h"

class QXOrderedNode : public QXNiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Static bound zero, not used.
  QXOrderedNode() = default;
  // A new ordered node (the model stream's loader); null when the allocation fails.
  static NiObject* CreateObject();

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void UpdateWorldBound() override;
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;
  // Culls the children as one alpha group at the node's world bound.
  void OnVisible(NiCullingProcess& process) override;

  // The clone copy: the kit node's members, then the static bound and its switch.
  void CopyOrderedMembers(QXOrderedNode* clone, NiCloningProcess& process);
  // With flag bit 13 and the static bound in use: world bound := static bound in world space.
  void UpdateStaticBound();

  const NiBound& GetStaticBound() const { return m_kStaticBound; }
  bool HasStaticBound() const { return m_bHasStaticBound; }
  // Sets the bound and its switch, and flag bit 13 as a load does.
  void SetStaticBound(const NiBound& bound, bool hasStaticBound);

 private:
  // The static bound carried through the world transform.
  NiBound GetStaticBoundInWorld() const;

  NiBound m_kStaticBound;
  bool m_bHasStaticBound = false;
};
