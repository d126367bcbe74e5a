#pragma once
// QXTreeNode: the root of a tree model. A leaf-animation node with two lists
// of bones, trunk and branches, that the tree code animates, and a switch
// node that the tree code sets. The bones are nodes of the model; the lists
// hold counted references, so a clone whose bones lie outside the cloned
// subtree keeps the source's bones safely. Nothing of any tree node is
// culled while the process-wide tree display switch is off.
//
// Model stream data after the kit node's: u32 trunk count and that many
// links, u32 branch count and that many links (each naming a NiNode).
// The bone list the wind animation moves is the trunk bones followed by the
// branch bones; linking (and cloning) fills it, with every bone animated per
// update from the first one.

#include <cstdint>

#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QXCore/QXTArray.h"
#include "QXShader/QXLeafAnimNode.h"

class QXTreeNode : public QXLeafAnimNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  using BoneArray = QXTArray<NiPointer<NiNode>>;

  // No bones, no switch node; LOD distances not scaled by the bound.
  QXTreeNode();
  // A node still registered (with shared bone data) goes through the destroy hook.
  ~QXTreeNode() override;
  // A new tree node (the model stream's loader).
  static NiObject* CreateObject();

  QXTreeNode* AsTreeNode() override { return this; }
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void OnVisible(NiCullingProcess& process) override;

  // The clone copy: the fade node's, both bone lists element by element and the tree's three words.
  void CopyTreeMembers(QXTreeNode* clone, NiCloningProcess& process);

  BoneArray& GetTrunkBones() { return m_kTrunkBones; }
  BoneArray& GetBranchBones() { return m_kBranchBones; }
  // The branch bone count read at load (0 for a node made in code).
  uint32_t GetBranchCountCopy() const { return m_uiBranchCountCopy; }
  // Two words of the tree code, copied by clones.
  uint32_t GetTreeWord(uint32_t index) const { return m_auiTreeWords[index & 1]; }
  void SetTreeWord(uint32_t index, uint32_t value) { m_auiTreeWords[index & 1] = value; }

  // The animated bones (not counted: the two lists above hold them), in the
  // order the tree manager sorted them; the first bone animated and how many
  // per update.
  using BoneList = QXTArray<NiNode*>;
  BoneList& GetBones() { return m_kBones; }
  const BoneList& GetBones() const { return m_kBones; }
  uint32_t GetFirstAnimatedBone() const { return m_uiFirstAnimatedBone; }
  uint32_t GetBonesPerUpdate() const { return m_uiBonesPerUpdate; }
  void SetBonesPerUpdate(uint32_t count) { m_uiBonesPerUpdate = count; }
  // Fills the bone list from the trunk and branch lists: first bone 0, all bones per update.
  void RebuildBoneList();
  // The tree manager's shared bone record of this node's tree while the node
  // is registered (not owned; null otherwise).
  void* GetTreeAnimationData() const { return m_pTreeAnimationData; }
  void SetTreeAnimationData(void* data) { m_pTreeAnimationData = data; }

  NiSwitchNode* GetSwitchNode() const { return m_spSwitchNode; }
  // Set once by the tree code; a second call reports
  // "QXTreeNode already has a switchnode set at initialization." and changes nothing.
  void SetSwitchNode(NiSwitchNode* switchNode);

  // The process-wide tree display switch (on at start; the tree code sets it).
  static bool IsTreeDisplayEnabled();
  static void SetTreeDisplayEnabled(bool on);

 private:
  // Reads a u32 count and that many link ids into bones; false when the count cannot fit the block.
  static bool LoadBoneLinks(NiStream& stream, BoneArray& bones, const char* countName);
  static bool LinkBones(NiStream& stream, BoneArray& bones);
  static void SaveBones(NiStream& stream, const BoneArray& bones);
  // Each bone whose clone the process made is replaced by that clone.
  static void RemapBones(const NiCloningProcess& process, BoneArray& bones);

  uint32_t m_auiTreeWords[2] = {0, 0};
  uint32_t m_uiBranchCountCopy = 0;
  NiPointer<NiSwitchNode> m_spSwitchNode;
  BoneArray m_kTrunkBones;
  BoneArray m_kBranchBones;
  BoneList m_kBones;
  uint32_t m_uiFirstAnimatedBone = 0;
  uint32_t m_uiBonesPerUpdate = 0;
  void* m_pTreeAnimationData = nullptr;
};
