/*
 * Collapses the plain nodes of a skeleton into an array of bone records, then answers names,
 * transforms and child counts from them. Flatten collects the subtree, marks the nodes that must
 * stay, fills the array and puts the tree in the root's place. After that a bone's node pointer
 * decides where its local transform lives: in the node when there is one, otherwise in the record.
 * GetBoneNode moves a bone from the second state to the first, and the update pass refreshes the
 * records' world transforms. A parent's index is lower than its children's, and several loops
 * depend on that.
 */
#include "QXMain/QXFlattenedBoneTree.h"

#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

constexpr char kFile[] = "QXMain\\QXFlattenedBoneTree";
// The bone writes report under the scene library's file name.
constexpr char kWriteFile[] = "gamebryo\\corelibs\\nimain\\QXFlattenedBoneTree";
constexpr char kEmptyRefMessage[] = "Accessing a QXFlattenedBoneRef that doesn't point to anything.";

// The holder as a tree through the scene kit's checked cast.
QXFlattenedBoneTree* CheckedTree(NiAVObject* holder) {
  auto* tree = NiDynamicCast<QXFlattenedBoneTree>(holder);
  if (!tree) ReportAssertionFailure(kWriteFile, __LINE__, "A dynamic cast failed; this would become a static cast and badness in release!");
  return tree;
}
// Bone indices are 16-bit; a larger skeleton is left as it is.
constexpr size_t kMaxBones = 0x7FFF;

// A node of the subtree being flattened.
struct Record {
  // The links are positions in the record vector rather than pointers, because the vector may
  // reallocate while it grows. The same numbers later become the bone indices.
  int32_t m_iParent = -1;
  int32_t m_iFirstChild = -1;
  int32_t m_iNextSibling = -1;
  uint16_t m_usChildCount = 0;
  NiNode* m_pkNode = nullptr;
  bool m_bKept = false;    // carries controllers or extra data
  bool m_bDirect = false;  // has a kept child or one that is not a plain node
  bool m_bDeep = false;    // an ancestor of a direct record
  bool IsMarked() const { return m_bKept || m_bDirect || m_bDeep; }
};

// The test is for the exact type: a class derived from NiNode may carry state or behaviour that a
// transform and a name can't stand in for.
bool IsCollapsibleNodeType(const NiObject* object) { return NiIsExactKindOf(&NiNode::ms_RTTI, object); }

bool HasMoreThanATransform(const NiNode* node) {
  return node->GetControllers() != nullptr || node->GetExtraDataSize() > 0;
}

// Appends a record for each plain node below node, a parent before its children, and links
// siblings through lastChild. For a root with children A and B, where A has a child C, the order
// is A = 0, C = 1, B = 2; A's first child is 1 and its next sibling is 2.
void CollectRecords(NiNode* node, int32_t parentIndex, std::vector<Record>& records) {
  int32_t lastChild = -1;
  const uint32_t count = node->GetArrayCount();
  for (uint32_t i = 0; i < count; ++i) {
    NiAVObject* child = node->GetAt(i);
    if (!child) continue;
    if (!IsCollapsibleNodeType(child)) {
      // An object that is not a plain node gets no record but still needs a real parent to hang
      // from. At parentIndex -1 that parent is the root, whose children move to the tree itself,
      // so there is nothing to mark.
      if (parentIndex >= 0) records[static_cast<size_t>(parentIndex)].m_bDirect = true;
      continue;
    }
    auto* childNode = static_cast<NiNode*>(child);
    const int32_t index = static_cast<int32_t>(records.size());
    Record record;
    record.m_iParent = parentIndex;
    record.m_pkNode = childNode;
    record.m_bKept = HasMoreThanATransform(childNode);
    records.push_back(record);
    if (parentIndex >= 0) {
      // Looked up only after push_back, which may have moved the records; a reference taken
      // earlier could dangle.
      Record& parent = records[static_cast<size_t>(parentIndex)];
      ++parent.m_usChildCount;
      if (parent.m_iFirstChild < 0) parent.m_iFirstChild = index;
      if (record.m_bKept) parent.m_bDirect = true;
    }
    if (lastChild >= 0) records[static_cast<size_t>(lastChild)].m_iNextSibling = index;
    lastChild = index;
    CollectRecords(childNode, index, records);
  }
}

}  // namespace

const NiRTTI QXFlattenedBoneTree::ms_RTTI("QXFlattenedBoneTree", &NiNode::ms_RTTI);

NiAVObject* QXFlattenedBoneRef::GetObject(bool createIfNeeded) const {
  if (!m_pkObject) {
    ReportAssertionFailure(kFile, __LINE__, "Accessing a QXFlattenedBoneRef that doesn't point to anything.");
    return nullptr;
  }
  if (m_iBone < 0) return m_pkObject;
  // A holder that is not a tree gives null without a report here, unlike the transform accessors,
  // which go through CheckedTree.
  auto* tree = NiDynamicCast<QXFlattenedBoneTree>(m_pkObject);
  return tree ? tree->GetBoneNode(m_iBone, createIfNeeded) : nullptr;
}

NiTransform QXFlattenedBoneRef::GetLocalTransform() const {
  if (!m_pkObject) {
    ReportAssertionFailure(kWriteFile, __LINE__, kEmptyRefMessage);
    return NiTransform();
  }
  if (m_iBone < 0) return m_pkObject->GetLocalTransform();
  QXFlattenedBoneTree* tree = CheckedTree(m_pkObject);
  return tree ? tree->GetLocalTransform(m_iBone) : NiTransform();
}

void QXFlattenedBoneRef::SetLocalTranslation(const NiPoint3& translation) const {
  if (!m_pkObject) {
    ReportAssertionFailure(kWriteFile, __LINE__, kEmptyRefMessage);
    return;
  }
  if (m_iBone < 0) {
    m_pkObject->SetTranslate(translation);
    return;
  }
  if (QXFlattenedBoneTree* tree = CheckedTree(m_pkObject)) tree->SetBoneLocalTranslation(m_iBone, translation);
}

void QXFlattenedBoneRef::SetLocalRotation(const NiMatrix3& rotation) const {
  if (!m_pkObject) {
    ReportAssertionFailure(kWriteFile, __LINE__, kEmptyRefMessage);
    return;
  }
  if (m_iBone < 0) {
    m_pkObject->SetRotate(rotation);
    return;
  }
  if (QXFlattenedBoneTree* tree = CheckedTree(m_pkObject)) tree->SetBoneLocalRotation(m_iBone, rotation);
}

void QXFlattenedBoneTree::SetBoneLocalTranslation(int32_t index, const NiPoint3& translation) {
  if (index < 0 || index >= GetBoneCount()) {
    ReportAssertionFailure(kWriteFile, __LINE__, "Bone index out of range");
    return;
  }
  // The write must go where UpdateBoneWorldTransforms will read. Once a bone has a node its
  // record's local transform is no longer consulted, so writing there would have no effect.
  QXFlattenedBone& bone = m_kBones[static_cast<size_t>(index)];
  if (bone.m_pkNode)
    bone.m_pkNode->SetTranslate(translation);
  else
    bone.m_kLocal.m_Translate = translation;
}

void QXFlattenedBoneTree::SetBoneLocalRotation(int32_t index, const NiMatrix3& rotation) {
  if (index < 0 || index >= GetBoneCount()) {
    ReportAssertionFailure(kWriteFile, __LINE__, "Bone index out of range");
    return;
  }
  QXFlattenedBone& bone = m_kBones[static_cast<size_t>(index)];
  if (bone.m_pkNode)
    bone.m_pkNode->SetRotate(rotation);
  else
    bone.m_kLocal.m_Rotate = rotation;
}

QXFlattenedBoneTree::~QXFlattenedBoneTree() {
  // The records' node pointers are not counted, so clearing the array releases no nodes; their
  // parent nodes hold them.
  m_kNameMap.Clear();
  m_kBones.clear();
}

NiAVObject* QXFlattenedBoneTree::Flatten(NiAVObject* root) {
  // Only a plain node is flattened.
  if (!IsCollapsibleNodeType(root)) return root;
  auto* rootNode = static_cast<NiNode*>(root);

  // Records in depth-first pre-order, with their marks.
  std::vector<Record> records;
  records.reserve(100);
  CollectRecords(rootNode, -1, records);
  // Carries the marks up to the top, so that an unmarked record has no marked descendant and can
  // leave the graph with everything below it. In a chain 0, 1, 2 where only 2 has a controller, 2
  // is kept, 1 is direct and 0 becomes deep, so all three stay. A bare leaf 3 under 0 stays
  // unmarked and loses its node.
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i].m_bDirect) continue;
    for (int32_t up = records[i].m_iParent; up >= 0; up = records[static_cast<size_t>(up)].m_iParent) {
      records[static_cast<size_t>(up)].m_bDeep = true;
    }
  }

  // Nothing to flatten.
  bool anyBare = false;
  // With no records at all anyBare stays false, so the root comes back unchanged. The size limit
  // of 32767 makes 32766 the largest index, which fits the bones' int16_t links.
  for (const Record& record : records) anyBare = anyBare || !record.IsMarked();
  if (!anyBare || records.size() > kMaxBones) return root;

  // The tree takes the root's members and children.
  // No reference is taken here: the new tree goes to the root's parent or the caller.
  auto* tree = new QXFlattenedBoneTree;
  tree->m_kBones.resize(records.size());
  NiCloningProcess process;
  NiAVObject::CopySceneObjectMembers(rootNode, tree, process);
  // The children are gathered before any is attached to the tree, so the loop over the root's
  // array does not run while they move. The counted pointers keep each child alive between the two
  // parents.
  std::vector<NiAVObjectPtr> children;
  for (uint32_t i = 0; i < rootNode->GetArrayCount(); ++i) {
    if (NiAVObject* child = rootNode->GetAt(i)) children.emplace_back(child);
  }
  for (NiAVObject* child : children) tree->AttachChild(child);

  // Bones from the last record to the first; bare nodes leave the graph.
  for (size_t i = records.size(); i-- > 0;) {
    const Record& record = records[i];
    QXFlattenedBone& bone = tree->m_kBones[i];
    NiNode* node = record.m_pkNode;
    // Everything needed is copied before the detach below, which may destroy the node.
    bone.m_kLocal = node->GetLocalTransform();
    bone.m_kWorld = node->GetWorldTransform();
    bone.m_kName = node->GetName();
    bone.m_sParent = static_cast<int16_t>(record.m_iParent);
    bone.m_sFirstChild = static_cast<int16_t>(record.m_iFirstChild);
    bone.m_usChildCount = record.m_usChildCount;
    bone.m_sNextSibling = static_cast<int16_t>(record.m_iNextSibling);
    bone.m_pkNode = nullptr;
    // An unnamed bone gets no map entry, so FindBoneIndex can't answer it.
    if (bone.m_kName.Exists()) tree->m_kNameMap.Insert(bone.m_kName, static_cast<int32_t>(i));
    if (record.IsMarked()) {
      bone.m_pkNode = node;
    } else if (NiNode* parent = node->GetParent()) {
      parent->DetachChild(node);
    }
  }

  // The tree takes the root's place.
  if (NiNode* parent = rootNode->GetParent()) {
    parent->DetachChild(rootNode);  // releases the root unless the caller holds it
    parent->AttachChild(tree);
  }
  return tree;
}

NiNode* QXFlattenedBoneTree::GetBoneNode(int32_t index, bool createIfNeeded) {
  NiNode* node = GetBoneNodeChecked(index, createIfNeeded);
  if (!node && createIfNeeded) ReportAssertionFailure(kFile, __LINE__, "Unexpected NULL result from GetBoneNode()");
  return node;
}

NiNode* QXFlattenedBoneTree::GetBoneNodeChecked(int32_t index, bool createIfNeeded) {
  // The tree stands for the parent of top-level bones, and this is where the recursion through
  // parents ends.
  if (index == -1) return this;
  if (index < 0 || index >= GetBoneCount()) {
    ReportAssertionFailure(kFile, __LINE__, "Bone index out of range");
    return nullptr;
  }
  // This reference survives the recursive call below, because making nodes changes records in
  // place and never resizes m_kBones.
  QXFlattenedBone& bone = m_kBones[static_cast<size_t>(index)];
  if (bone.m_pkNode || !createIfNeeded) return bone.m_pkNode;
  // Parents are made first, since the new node needs somewhere to attach. If bones 0, 1 and 2 form
  // a chain without nodes, asking for 2 makes 0, then 1, then 2, and the created count rises by 3.
  // The climb stops at the first ancestor that already has a node.
  NiNode* parent = GetBoneNode(bone.m_sParent, true);
  if (!parent) {
    ReportAssertionFailure(kFile, __LINE__, "GetBoneNode with abCreateIfNeeded=true should never return NULL");
    return nullptr;
  }
  auto* node = new NiNode;
  parent->AttachChild(node);
  // From here on the node is the source of the bone's local transform, so the lines below must
  // hand over the record's values.
  bone.m_pkNode = node;
  ++m_iCreatedNodeCount;
  node->SetName(bone.m_kName);
  node->SetRotate(bone.m_kLocal.m_Rotate);
  node->SetTranslate(bone.m_kLocal.m_Translate);
  // The node gets the magnitude of the scale: a record scale of -2 becomes 2.
  node->SetScale(std::fabs(bone.m_kLocal.m_fScale));
  // Gives the node a usable world transform before the next update pass reaches it.
  node->SetWorldTransform(bone.m_kWorld);
  return node;
}

int32_t QXFlattenedBoneTree::FindBoneIndex(const NiFixedString& name) const {
  int32_t index = -1;
  if (!name.Exists() || !m_kNameMap.Find(name, index)) return -1;
  return index >= 0 && index < GetBoneCount() ? index : -1;
}

NiNode* QXFlattenedBoneTree::GetBoneNodeByName(const NiFixedString& name, bool createIfNeeded) {
  const int32_t index = FindBoneIndex(name);
  return index < 0 ? nullptr : GetBoneNode(index, createIfNeeded);
}

NiTransform& QXFlattenedBoneTree::GetLocalTransform(int32_t index) {
  if (index < 0 || index >= GetBoneCount()) {
    ReportAssertionFailure(kFile, __LINE__, "Bone index out of range");
    // The scratch transform is shared by all bad-index calls, so it is reset each time; otherwise
    // a caller would see what an earlier one wrote.
    m_kScratch.MakeIdentity();
    return m_kScratch;
  }
  QXFlattenedBone& bone = m_kBones[static_cast<size_t>(index)];
  // The reference leads to the node or to the record, as things stand now. Don't keep it across a
  // GetBoneNode call that may make the node: it would still point at the record, which updates
  // then no longer read.
  return bone.m_pkNode ? bone.m_pkNode->GetLocalTransform() : bone.m_kLocal;
}

uint32_t QXFlattenedBoneTree::GetChildCount(int32_t index) const {
  if (index < 0 || index >= GetBoneCount()) {
    ReportAssertionFailure(kFile, __LINE__, "Bone index out of range");
    return 0;
  }
  const QXFlattenedBone& bone = m_kBones[static_cast<size_t>(index)];
  uint32_t count = bone.m_usChildCount;
  if (!bone.m_pkNode) return count;
  // Child bones with nodes of their own are among the node's children already.
  uint32_t withNodes = 0;
  for (int32_t child = bone.m_sFirstChild; child >= 0; child = m_kBones[static_cast<size_t>(child)].m_sNextSibling) {
    if (m_kBones[static_cast<size_t>(child)].m_pkNode) ++withNodes;
  }
  // Say a bone has 3 child bones, one of them with a node, and its own node holds that child plus
  // 2 meshes. The sum is 3 + 3 - 1 = 5, which counts the shared child once.
  return count + bone.m_pkNode->GetChildCount() - withNodes;
}

bool QXFlattenedBoneTree::FindBone(NiAVObject* object, const NiFixedString& name, QXFlattenedBoneRef& result) {
  // Also covers empty child slots, since the recursion below passes on whatever GetAt answers. On
  // a false return result is left as it was.
  if (!object) return false;
  if (object->GetName() == name) {
    result = {object, -1};
    return true;
  }
  if (auto* tree = NiDynamicCast<QXFlattenedBoneTree>(object)) {
    const int32_t index = tree->FindBoneIndex(name);
    if (index >= 0) {
      // A bone with a node is answered as a plain object reference, so later access goes straight
      // to the node. A bone without one is answered by index, and the search makes no node, unlike
      // GetObjectByName.
      NiNode* node = tree->m_kBones[static_cast<size_t>(index)].m_pkNode;
      result = node ? QXFlattenedBoneRef{node, -1} : QXFlattenedBoneRef{tree, index};
      return true;
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (FindBone(node->GetAt(i), name, result)) return true;
    }
  }
  return false;
}

NiAVObject* QXFlattenedBoneTree::GetObjectByName(const NiFixedString& name) {
  const int32_t index = FindBoneIndex(name);
  // Looking up a bone by name can change the scene graph, because the bone and its ancestors may
  // get nodes here. Bones are tried before the tree's own name and children.
  if (index >= 0) return GetBoneNode(index, true);
  return NiNode::GetObjectByName(name);
}

void QXFlattenedBoneTree::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  // The base pass must run first: it brings the world transforms of the tree and the real nodes up
  // to date, and the bones are computed from those.
  NiNode::UpdateDownwardPass(time, updateControllers, flags);
  UpdateBoneWorldTransforms();
}

void QXFlattenedBoneTree::UpdateBoneWorldTransforms() {
  for (QXFlattenedBone& bone : m_kBones) {
    if (bone.m_pkNode) {
      // The node's result is copied into the record as well, so that child bones without nodes can
      // read their parent's world transform from the array in either case.
      bone.m_kWorld = bone.m_pkNode->GetWorldTransform();
    } else if (bone.m_sParent < 0) {
      bone.m_kWorld = GetWorldTransform() * bone.m_kLocal;
    } else {
      // Parents come first, so the parent's world transform is current.
      bone.m_kWorld = m_kBones[static_cast<size_t>(bone.m_sParent)].m_kWorld * bone.m_kLocal;
    }
  }
}

NiObject* QXFlattenedBoneTree::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker context(58, true, __FILE__, __LINE__);
  auto* clone = new QXFlattenedBoneTree;
  CopyMembers(clone, process);
  return clone;
}

void QXFlattenedBoneTree::CopyMembers(QXFlattenedBoneTree* clone, NiCloningProcess& process) {
  if (!clone || !clone->m_kBones.empty()) {
    ReportAssertionFailure(kFile, __LINE__, "Gamebryo cloning semantics require a newly-created non-NULL destination.");
    return;
  }
  // The base copy has to come before the loop below, which asks process for the clones of the bone
  // nodes.
  NiNode::CopyMembers(clone, process);
  // This copies node pointers that still lead into the source tree; the loop below replaces or
  // clears each of them.
  clone->m_kBones = m_kBones;
  clone->m_iCreatedNodeCount = m_iCreatedNodeCount;
  // The indices can be reused as they are, because the bones were copied in the same order.
  for (auto it = m_kNameMap.Begin(); !it.IsEnd(); it.Next()) clone->m_kNameMap.Insert(*it.GetKey(), *it.GetValue());
  for (QXFlattenedBone& bone : clone->m_kBones) {
    if (!bone.m_pkNode) continue;
    NiObject* nodeClone = process.FindClone(bone.m_pkNode);
    if (!nodeClone || !NiIsKindOf(&NiNode::ms_RTTI, nodeClone) || nodeClone == bone.m_pkNode) {
      ReportAssertionFailure(kFile, __LINE__, "Bone node wasn't cloned!");
      bone.m_pkNode = nullptr;  // never point into the source tree; made again on demand
      continue;
    }
    bone.m_pkNode = static_cast<NiNode*>(nodeClone);
  }
}
