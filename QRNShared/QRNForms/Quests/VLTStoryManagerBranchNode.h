#pragma once
// VLTStoryManagerBranchNode (form type 112, record SMBN): a story manager
// node that groups further nodes, its children in display and evaluation
// order. The root (form ID 0x5B) is one. The children are not owned: each is
// a form of the data handler. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/Quests/VLTStoryManagerNodeBase.h"
#include "QXCore/QXTArray.h"

class VLTStoryManagerBranchNode : public VLTStoryManagerNodeBase {
 public:
  VLTStoryManagerBranchNode();
  ~VLTStoryManagerBranchNode() override;

  bool Load(QRNFile* file) override;
  void FreeFormData() override;
  void InitItem() override;
  // Deleting or restoring the branch does the same to its whole subtree.
  bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) override;
  uint32_t GetChildCount() const override { return m_children.GetSize(); }
  VLTStoryManagerTreeForm* GetChildAt(uint32_t index) const override;
  bool CanEditSubtree() override;
  bool CheckOutSubtree() override;
  void Accept(IStoryManagerNodeVisitor& visitor) override { visitor.VisitBranch(this); }

  VLTStoryManagerNodeBase* GetChild(uint32_t index) const {
    return index < m_children.GetSize() ? m_children[index] : nullptr;
  }
  // The child's index, -1 when it is not a child.
  int32_t IndexOfChild(const VLTStoryManagerNodeBase* node) const;
  // Inserts node at index (-1 appends). fixLinks makes node's previous
  // sibling the child before it, node the previous sibling of the child after
  // it, and this branch its parent. False (nothing done) for a null node or
  // the branch itself.
  bool InsertChild(VLTStoryManagerNodeBase* node, int32_t index, bool fixLinks);
  // Takes node out of the children; with fixLinks the next child (checked
  // out, marked altered) takes node's previous sibling. The node's use of
  // this branch is dropped and its parent cleared. False when it is no child.
  bool RemoveChild(VLTStoryManagerNodeBase* node, bool fixLinks);

 protected:
  explicit VLTStoryManagerBranchNode(uint8_t formType);

 private:
  QXTArray<VLTStoryManagerNodeBase*> m_children;
};
