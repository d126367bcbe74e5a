#pragma once
// QXFlattenedBoneTree: a node that replaces a skeleton subtree of plain nodes
// by a flat array of bones (transforms and names). Bones that carry more than
// a transform keep their real nodes; for the others a node is made only when
// something asks for it by name. Animation reads and writes bone transforms
// by index. Not a block type of the model stream.
// Used by the thread that owns the model; no locking.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "QXCore/QXTScatterTable.h"

// One bone. Indices are bone indices; -1 is the tree itself (parent) or none.
// Parents always come before their children (depth-first pre-order).
struct QXFlattenedBone {
  NiTransform m_kLocal;
  NiTransform m_kWorld;
  int16_t m_sParent = -1;
  int16_t m_sFirstChild = -1;
  uint16_t m_usChildCount = 0;
  int16_t m_sNextSibling = -1;
  // The bone's real node, when it has one (held by its parent node, not here).
  NiNode* m_pkNode = nullptr;
  NiFixedString m_kName;
};

class QXFlattenedBoneTree;

// Either a real object (bone index -1) or bone m_iBone of the tree in m_pkObject.
struct QXFlattenedBoneRef {
  NiAVObject* m_pkObject = nullptr;
  int32_t m_iBone = -1;

  bool IsEmpty() const { return m_pkObject == nullptr; }
  // The object, or the bone's node (made when createIfNeeded); an empty
  // reference is reported and answers null.
  NiAVObject* GetObject(bool createIfNeeded) const;
  // The bone's local transform (the object's own for bone -1), or the
  // identity after reporting an empty reference.
  NiTransform GetLocalTransform() const;
  // Write the object's (bone -1) or the tree bone's local translation or
  // rotation. An empty reference is reported and writes nothing; a holder
  // that is not a tree is reported by the checked cast. World transforms
  // wait for the caller's next update.
  void SetLocalTranslation(const NiPoint3& translation) const;
  void SetLocalRotation(const NiMatrix3& rotation) const;
};

class QXFlattenedBoneTree : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXFlattenedBoneTree() = default;
  ~QXFlattenedBoneTree() override;

  // Replaces root's bare skeleton nodes by a tree; answers the new tree (in
  // root's place under root's parent; the caller holds it otherwise) or root
  // itself when root is not exactly an NiNode or nothing can be flattened.
  static NiAVObject* Flatten(NiAVObject* root);

  int32_t GetBoneCount() const { return static_cast<int32_t>(m_kBones.size()); }
  const QXFlattenedBone* GetBone(int32_t index) const {
    return index >= 0 && index < GetBoneCount() ? &m_kBones[static_cast<size_t>(index)] : nullptr;
  }
  // Nodes made on demand by GetBoneNode.
  int32_t GetCreatedNodeCount() const { return m_iCreatedNodeCount; }

  // The bone's node (-1: the tree). Without one, createIfNeeded makes it
  // (and its parents' nodes first); otherwise null.
  NiNode* GetBoneNode(int32_t index, bool createIfNeeded);
  // The bone's index, -1 when the name is absent or null.
  int32_t FindBoneIndex(const NiFixedString& name) const;
  NiNode* GetBoneNodeByName(const NiFixedString& name, bool createIfNeeded);
  // The bone's local transform (its node's when it has one); writes take effect at the next update.
  // A bad index is reported and answers a scratch transform.
  NiTransform& GetLocalTransform(int32_t index);
  using NiAVObject::GetLocalTransform;
  // Write a bone's local translation or rotation (its node's when it has
  // one, else the bone record's). An index outside 0..count-1 is reported
  // ("Bone index out of range") and writes nothing.
  void SetBoneLocalTranslation(int32_t index, const NiPoint3& translation);
  void SetBoneLocalRotation(int32_t index, const NiMatrix3& rotation);
  // Child bones plus, for a bone with a node, that node's other children.
  uint32_t GetChildCount(int32_t index) const;
  using NiNode::GetChildCount;

  // Depth-first search below object for name: a real object, a bone's node or a tree's bone.
  static bool FindBone(NiAVObject* object, const NiFixedString& name, QXFlattenedBoneRef& result);

  // A bone of that name answers its node (made if needed); otherwise the node's search.
  NiAVObject* GetObjectByName(const NiFixedString& name) override;
  // The node's pass, then the bones' world transforms in index order.
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiNode* GetBoneNodeChecked(int32_t index, bool createIfNeeded);
  void UpdateBoneWorldTransforms();
  void CopyMembers(QXFlattenedBoneTree* clone, NiCloningProcess& process);

  std::vector<QXFlattenedBone> m_kBones;
  QXTScatterTable<NiFixedString, int32_t> m_kNameMap;
  int32_t m_iCreatedNodeCount = 0;
  NiTransform m_kScratch;
};

using QXFlattenedBoneTreePtr = NiPointer<QXFlattenedBoneTree>;
