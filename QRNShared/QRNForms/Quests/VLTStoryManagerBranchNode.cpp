/*
 * Keeps the ordered child list of a grouping node, together with the previous-sibling links that
 * mirror that order on the children. InsertChild and RemoveChild can update both, while the edit
 * test, the checkout and the deletion walk the same list down the tree. Load does not fill the
 * list: each child enters it from its own InitItem, which calls InsertChild on the parent.
 */
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

VLTStoryManagerBranchNode::VLTStoryManagerBranchNode() : VLTStoryManagerBranchNode(kFormTypeSMBN) {}

VLTStoryManagerBranchNode::VLTStoryManagerBranchNode(uint8_t formType) { SetFormType(formType); }

// The children are forms of their own: the array only lets go of them.
VLTStoryManagerBranchNode::~VLTStoryManagerBranchNode() = default;

bool VLTStoryManagerBranchNode::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != GetFormType()) return false;
  return LoadCommon(file);
}

void VLTStoryManagerBranchNode::FreeFormData() {
  VLTStoryManagerNodeBase::FreeFormData();
  m_children.Clear(true);
}

void VLTStoryManagerBranchNode::InitItem() {
  if (IsInitialized()) return;
  VLTStoryManagerNodeBase::InitItem();
  SetInitialized(true);
}

bool VLTStoryManagerBranchNode::SetChildFormsDeleted(bool deleted, QRNBitArrayFile*, QRNBitArrayFile*) {
  // A copy: a child's deletion may change the array.
  const QXTArray<VLTStoryManagerNodeBase*> children = m_children;
  for (VLTStoryManagerNodeBase* child : children) child->SetDeleted(deleted);
  return true;
}

VLTStoryManagerTreeForm* VLTStoryManagerBranchNode::GetChildAt(uint32_t index) const { return GetChild(index); }

int32_t VLTStoryManagerBranchNode::IndexOfChild(const VLTStoryManagerNodeBase* node) const {
  for (uint32_t i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] == node) return int32_t(i);
  }
  return -1;
}

bool VLTStoryManagerBranchNode::CanEditSubtree() {
  for (VLTStoryManagerNodeBase* child : m_children) {
    if (!child->IsNotCheckedOutByOther() || !child->CanEditSubtree()) return false;
  }
  return true;
}

bool VLTStoryManagerBranchNode::CheckOutSubtree() {
  // The branch itself is taken before its children. Nothing is rolled back on a failure, so nodes
  // checked out before it stay checked out.
  if (!TryCheckOut()) return false;
  for (VLTStoryManagerNodeBase* child : m_children) {
    if (!child->CheckOutSubtree()) return false;
  }
  return true;
}

bool VLTStoryManagerBranchNode::InsertChild(VLTStoryManagerNodeBase* node, int32_t index, bool fixLinks) {
  // The second test catches another object that stands for this same form. ID 0 is exempt, because
  // two nodes without an ID yet would otherwise count as one.
  if (node == nullptr || node == this ||
      (node->GetFormType() == GetFormType() && node->GetFormID() == GetFormID() && GetFormID() != 0)) {
    return false;
  }
  const uint32_t size = m_children.GetSize();
  // With 3 children, index -1 or 5 gives position 3 (append) and index 1 gives 1. The sign is
  // tested before the cast, which would turn -1 into a huge number.
  const uint32_t position = index < 0 || uint32_t(index) > size ? size : uint32_t(index);
  if (position == size) {
    m_children.Add(node);
  } else {
    m_children.InsertAt(position, node);
  }
  if (fixLinks) {
    // Putting B at 1 in [A, C] gives B the previous sibling A and C the previous sibling B.
    // InitItem passes false, since its links come from the file.
    node->SetPreviousSibling(position > 0 ? m_children[position - 1] : nullptr);
    if (position + 1 < m_children.GetSize()) m_children[position + 1]->SetPreviousSibling(node);
    node->SetParent(this);
  }
  return true;
}

bool VLTStoryManagerBranchNode::RemoveChild(VLTStoryManagerNodeBase* node, bool fixLinks) {
  const int32_t index = IndexOfChild(node);
  if (index < 0) return false;
  const uint32_t position = uint32_t(index);
  // Must run before RemoveRange, while position still names node. Taking B out of [A, B, C] gives
  // C the previous sibling A; taking A out gives B none.
  if (fixLinks && position + 1 < m_children.GetSize()) {
    VLTStoryManagerNodeBase* next = m_children[position + 1];
    if (next->TryCheckOut()) {
      next->SetAltered(true);
      next->SetPreviousSibling(position > 0 ? m_children[position - 1] : nullptr);
    }
  }
  m_children.RemoveRange(position, 1);
  RemoveFormUser(node);
  node->SetParent(nullptr);
  return true;
}
