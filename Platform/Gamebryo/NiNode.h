#pragma once
// NiNode: a scene-graph node with an array of children (owned; slots may be
// empty). A child has at most one parent: attaching a child that hangs
// elsewhere detaches it there first. The node's world bound is the merge of
// its children's bounds.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"

class NiNode : public NiAVObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  NiNode* IsNode() override { return this; }
  // A visible node culls its children.
  void OnVisible(NiCullingProcess& process) override;

  NiNode() = default;
  ~NiNode() override;

  // Attaches child (null is ignored; this node and its ancestors cannot be
  // attached below it). With firstAvailable the first empty slot is used.
  virtual void AttachChild(NiAVObject* child, bool firstAvailable = false);
  // Detaches child; returns it (the caller should hold a reference first) or null.
  virtual NiAVObjectPtr DetachChild(NiAVObject* child);
  virtual NiAVObjectPtr DetachChildAt(uint32_t index);
  // Puts child at index (growing the array), detaching what was there.
  virtual NiAVObjectPtr SetAt(uint32_t index, NiAVObject* child);
  NiAVObject* GetAt(uint32_t index) const {
    return index < m_kChildren.size() ? static_cast<NiAVObject*>(m_kChildren[index]) : nullptr;
  }
  // Slots in use, empty ones included.
  uint32_t GetArrayCount() const { return static_cast<uint32_t>(m_kChildren.size()); }
  // Children present.
  uint32_t GetChildCount() const;
  // The child-array clean-up: drops the empty slots at the end (the other
  // children keep their slots).
  void TrimChildArray();

  NiAVObject* GetObjectByName(const NiFixedString& name) override;
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;
  void UpdateWorldBound() override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiNode* clone, NiCloningProcess& process);

 private:
  std::vector<NiAVObjectPtr> m_kChildren;
};

using NiNodePtr = NiPointer<NiNode>;
