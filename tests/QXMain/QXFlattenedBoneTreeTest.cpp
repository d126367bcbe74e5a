// The flattened bone tree: when a skeleton is flattened, bone lookups,
// nodes made on demand, updates and clones.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXFlattenedBoneTree.h"
#include "QXMain/QXStream.h"

namespace {

// Returns a raw pointer. With a parent, the parent's reference keeps the node alive; without one,
// the caller must put it into a smart pointer, as Scene does.
NiNode* AddNode(NiNode* parent, const char* name, float x = 0.0f) {
  auto* node = new NiNode;
  node->SetName(name);
  node->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
  if (parent) parent->AttachChild(node);
  return node;
}

// Extra data is what makes a bone keep its node when the skeleton is flattened; a bare bone
// becomes a mere record.
void AddExtra(NiNode* node) { node->AddExtraData(new NiIntegerExtraData("Keep")); }

// A parent holding root, so Flatten can put the tree in its place.
struct Scene {
  // Must stay declared before m_pRoot, whose initialiser attaches the root to it.
  NiNodePtr m_spParent = AddNode(nullptr, "Scene");
  // Not owned here. Flatten empties the slot that held the root, so this pointer is for use before
  // that call.
  NiNode* m_pRoot = AddNode(m_spParent, "Root");
  // Gives null when Flatten returned an ordinary node, so the tests assert the result before using
  // it.
  QXFlattenedBoneTree* Flatten() {
    NiAVObject* result = QXFlattenedBoneTree::Flatten(m_pRoot);
    // The root's slot is emptied and the tree attached after it.
    EXPECT_EQ(m_spParent->GetAt(0), nullptr);
    EXPECT_EQ(m_spParent->GetAt(1), result);
    EXPECT_EQ(result->GetParent(), m_spParent);
    return NiDynamicCast<QXFlattenedBoneTree>(result);
  }
};

TEST(QXFlattenedBoneTreeTest, SkeletonsWithNothingToFlattenAreReturnedUnchanged) {
  {
    Scene scene;  // every bone carries extra data
    AddExtra(AddNode(scene.m_pRoot, "a"));
    AddExtra(AddNode(scene.m_pRoot, "b"));
    // An unchanged skeleton comes back as the very same pointer, with no tree built around it.
    EXPECT_EQ(QXFlattenedBoneTree::Flatten(scene.m_pRoot), scene.m_pRoot);
  }
  {
    Scene scene;  // root -> a -> b -> geometry: b direct, a deep
    NiNode* b = AddNode(AddNode(scene.m_pRoot, "a"), "b");
    b->AttachChild(new NiTriShape);
    EXPECT_EQ(QXFlattenedBoneTree::Flatten(scene.m_pRoot), scene.m_pRoot);
  }
  NiPointer<NiTriShape> shape = new NiTriShape;
  // Something other than a node passes straight through, and so does null, so callers need not
  // test the type first.
  EXPECT_EQ(QXFlattenedBoneTree::Flatten(shape), shape);
  EXPECT_EQ(QXFlattenedBoneTree::Flatten(nullptr), nullptr);
}

TEST(QXFlattenedBoneTreeTest, ABareChainBecomesBonesInPreOrderWithoutNodes) {
  Scene scene;
  scene.m_pRoot->SetTranslate(NiPoint3(0, 5, 0));
  NiNode* a = AddNode(scene.m_pRoot, "a", 1.0f);
  AddNode(a, "b", 2.0f);
  // World transforms have to be current before flattening, as no update runs between Flatten and
  // the check of bone 1's world position: 0 + 1 + 2 in x and the root's 5 in y.
  scene.m_spParent->Update(0.0f);
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  EXPECT_STREQ(tree->GetName().c_str(), "Root");
  EXPECT_EQ(tree->GetTranslate(), NiPoint3(0, 5, 0));
  ASSERT_EQ(tree->GetBoneCount(), 2);
  EXPECT_EQ(tree->GetChildCount(), 0u);  // both nodes left the graph
  const QXFlattenedBone* bone0 = tree->GetBone(0);
  const QXFlattenedBone* bone1 = tree->GetBone(1);
  EXPECT_STREQ(bone0->m_kName.c_str(), "a");
  // Links between bones are indices into the bone list. As a parent, -1 stands for the tree
  // itself; as a sibling it means there is none.
  EXPECT_EQ(bone0->m_sParent, -1);
  EXPECT_EQ(bone0->m_sFirstChild, 1);
  EXPECT_EQ(bone0->m_usChildCount, 1);
  EXPECT_EQ(bone0->m_pkNode, nullptr);
  EXPECT_STREQ(bone1->m_kName.c_str(), "b");
  EXPECT_EQ(bone1->m_sParent, 0);
  EXPECT_EQ(bone1->m_sNextSibling, -1);
  EXPECT_EQ(bone1->m_pkNode, nullptr);
  EXPECT_EQ(bone1->m_kWorld.m_Translate, NiPoint3(3, 5, 0));
  EXPECT_EQ(tree->FindBoneIndex("a"), 0);
  EXPECT_EQ(tree->FindBoneIndex("b"), 1);
  EXPECT_EQ(tree->FindBoneIndex("missing"), -1);
  EXPECT_EQ(tree->FindBoneIndex(NiFixedString()), -1);
}

TEST(QXFlattenedBoneTreeTest, AKeptBoneKeepsItsNodeAndItsBareChildIsFlattened) {
  Scene scene;
  NiNode* a = AddNode(scene.m_pRoot, "a");
  AddExtra(a);
  // Flatten detaches b from a, so this smart pointer is what keeps b alive for the GetParent check
  // below.
  NiNodePtr b = AddNode(a, "b");
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetBone(0)->m_pkNode, a);
  EXPECT_EQ(a->GetParent(), tree);
  EXPECT_EQ(tree->GetBone(1)->m_pkNode, nullptr);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(a->GetChildCount(), 0u);
  EXPECT_EQ(tree->GetBoneNode(0, false), a);
  EXPECT_EQ(tree->GetBoneNode(-1, false), tree);
  // The node of a has lost its last child, yet the count is 1, because child bones without a node
  // are counted too.
  EXPECT_EQ(tree->GetChildCount(0), 1u);
}

TEST(QXFlattenedBoneTreeTest, AskingForADeepBoneMakesItsParentsNodesFirst) {
  Scene scene;
  NiNode* a = AddNode(scene.m_pRoot, "a", 1.0f);
  NiNode* b = AddNode(a, "b", 2.0f);
  // The sign does not survive: the node made for this bone reports scale 2.
  b->SetScale(-2.0f);
  scene.m_spParent->Update(0.0f);
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  // With false the call only looks and gives null for a bone without a node. With true it creates
  // the node, after those of its parents, which is why one request for b makes two.
  EXPECT_EQ(tree->GetBoneNode(1, false), nullptr);
  NiNode* made = tree->GetBoneNodeByName("b", true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tree->GetCreatedNodeCount(), 2);
  NiNode* parent = tree->GetBoneNode(0, false);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->GetParent(), tree);
  EXPECT_EQ(made->GetParent(), parent);
  EXPECT_STREQ(made->GetName().c_str(), "b");
  EXPECT_EQ(made->GetTranslate(), NiPoint3(2, 0, 0));
  EXPECT_EQ(made->GetScale(), 2.0f);
  // No update has run since the nodes were made, so making them must also set their world
  // transforms: 1 + 2 = 3.
  EXPECT_EQ(made->GetWorldTranslate(), NiPoint3(3, 0, 0));
  EXPECT_EQ(tree->GetChildCount(0), 1u);  // the child bone's node is not counted twice
  // Once made, the node is part of the scene graph and the ordinary search by name finds it.
  EXPECT_EQ(tree->GetObjectByName("b"), made);
  EXPECT_EQ(tree->GetBoneNodeByName("missing", true), nullptr);
}

TEST(QXFlattenedBoneTreeTest, ALocalTransformWrittenByIndexMovesTheBoneAtTheNextUpdate) {
  Scene scene;
  AddNode(AddNode(scene.m_pRoot, "a", 1.0f), "b", 2.0f);
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  // Writes through the returned reference into the bone record. World transforms follow only at
  // the update: bone 0 gets x 10 and the tree's z 1, and bone 1 adds its own 2 to reach 12.
  tree->GetLocalTransform(0).m_Translate = NiPoint3(10, 0, 0);
  tree->SetTranslate(NiPoint3(0, 0, 1));
  scene.m_spParent->Update(0.0f);
  EXPECT_EQ(tree->GetBone(0)->m_kWorld.m_Translate, NiPoint3(10, 0, 1));
  EXPECT_EQ(tree->GetBone(1)->m_kWorld.m_Translate, NiPoint3(12, 0, 1));
}

TEST(QXFlattenedBoneTreeTest, FindBoneAnswersRealObjectsBoneNodesAndTreeBones) {
  Scene scene;
  NiNode* kept = AddNode(scene.m_pRoot, "kept");
  AddExtra(kept);
  AddNode(scene.m_pRoot, "bare");
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  QXFlattenedBoneRef ref;
  ASSERT_TRUE(QXFlattenedBoneTree::FindBone(scene.m_spParent, "kept", ref));
  // A bone that has a node is answered by that node with index -1. A bare bone has none, so the
  // answer is the tree with the bone's index, 1 here because "kept" comes first in pre-order.
  EXPECT_EQ(ref.m_pkObject, kept);
  EXPECT_EQ(ref.m_iBone, -1);
  ASSERT_TRUE(QXFlattenedBoneTree::FindBone(scene.m_spParent, "bare", ref));
  EXPECT_EQ(ref.m_pkObject, tree);
  EXPECT_EQ(ref.m_iBone, 1);
  // The search includes the object it starts from.
  EXPECT_TRUE(QXFlattenedBoneTree::FindBone(scene.m_spParent, "Scene", ref));
  EXPECT_EQ(ref.m_pkObject, scene.m_spParent);
  EXPECT_FALSE(QXFlattenedBoneTree::FindBone(scene.m_spParent, "none", ref));
}

TEST(QXFlattenedBoneTreeTest, BadIndicesAndEmptyReferencesAreReported) {
  Scene scene;
  AddNode(scene.m_pRoot, "a");
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  AssertionCapture capture;
  // The tree has one bone, so 1 is the first index past the end. Index -1 is valid and names the
  // tree itself, so -2 is the first bad one below.
  EXPECT_EQ(tree->GetBoneNode(1, false), nullptr);
  EXPECT_EQ(tree->GetBoneNode(-2, false), nullptr);
  EXPECT_EQ(tree->GetChildCount(5), 0u);
  tree->GetLocalTransform(7).m_fScale = 3.0f;  // a scratch transform, no bone changes
  // One report for each of the four calls above, reads and writes alike.
  EXPECT_EQ(capture.Count("Bone index out of range"), 4);
  EXPECT_EQ(tree->GetBone(0)->m_kLocal.m_fScale, 1.0f);
  EXPECT_EQ(QXFlattenedBoneRef().GetObject(true), nullptr);
  EXPECT_EQ(capture.Count("Accessing a QXFlattenedBoneRef that doesn't point to anything."), 1);
}

TEST(QXFlattenedBoneTreeTest, BoneWritesGoToTheNodeOrTheRecordAndNeverOutsideTheBones) {
  Scene scene;
  NiNode* kept = AddNode(scene.m_pRoot, "kept", 1.0f);
  AddExtra(kept);
  AddNode(kept, "bare", 2.0f);
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->GetBoneCount(), 2);
  NiMatrix3 turned(NiPoint3(0, -1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1));
  // Copied by value, so the record can be compared after the writes through the reference.
  const NiTransform keptRecord = tree->GetBone(0)->m_kLocal;

  // Through references: bone 0 has its node, bone 1 only its record.
  QXFlattenedBoneRef keptRef{tree, 0};
  QXFlattenedBoneRef bareRef{tree, 1};
  keptRef.SetLocalTranslation(NiPoint3(5, 0, 0));
  keptRef.SetLocalRotation(turned);
  bareRef.SetLocalTranslation(NiPoint3(0, 7, 0));
  bareRef.SetLocalRotation(turned);
  // While a bone has a node, the node holds its live transform and the record stays as flattening
  // left it. Code that reads m_kLocal directly would miss this write.
  EXPECT_EQ(kept->GetTranslate(), NiPoint3(5, 0, 0));
  EXPECT_EQ(kept->GetRotate(), turned);
  EXPECT_EQ(tree->GetBone(0)->m_kLocal, keptRecord);  // the record is not the bone's transform
  EXPECT_EQ(tree->GetBone(1)->m_kLocal.m_Translate, NiPoint3(0, 7, 0));
  EXPECT_EQ(tree->GetBone(1)->m_kLocal.m_Rotate, turned);
  // Reading follows the same choice as writing: without a node the value comes from the record.
  EXPECT_EQ(bareRef.GetLocalTransform().m_Translate, NiPoint3(0, 7, 0));

  // Index -1 writes the holder node itself, though it is a tree.
  QXFlattenedBoneRef selfRef{tree, -1};
  selfRef.SetLocalTranslation(NiPoint3(0, 0, 9));
  EXPECT_EQ(tree->GetTranslate(), NiPoint3(0, 0, 9));
  EXPECT_EQ(selfRef.GetLocalTransform().m_Translate, NiPoint3(0, 0, 9));

  AssertionCapture capture;
  // Snapshots taken after the valid writes, so a later difference can only come from the rejected
  // calls.
  const NiTransform before0 = tree->GetBone(0)->m_kLocal, before1 = tree->GetBone(1)->m_kLocal;
  tree->SetBoneLocalTranslation(2, NiPoint3(1, 1, 1));
  tree->SetBoneLocalRotation(-2, turned);
  QXFlattenedBoneRef{tree, 9}.SetLocalTranslation(NiPoint3(1, 1, 1));
  // The indices 2, -2 and 9 are each reported once, the last one through a reference, which goes
  // through the same range check.
  EXPECT_EQ(capture.Count("Bone index out of range"), 3);
  EXPECT_EQ(tree->GetBone(0)->m_kLocal, before0);
  EXPECT_EQ(tree->GetBone(1)->m_kLocal, before1);

  // An empty reference and a holder that is no tree write nothing.
  QXFlattenedBoneRef().SetLocalRotation(turned);
  QXFlattenedBoneRef().SetLocalTranslation(NiPoint3(1, 0, 0));
  EXPECT_EQ(QXFlattenedBoneRef().GetLocalTransform(), NiTransform());
  // Two writes and one read on empty references. The read still returns a value, a default
  // transform.
  EXPECT_EQ(capture.Count("Accessing a QXFlattenedBoneRef that doesn't point to anything."), 3);
  // Index 0 needs a tree as holder and this parent is a plain node. The failed cast is reported
  // and the node's own translation is left alone.
  QXFlattenedBoneRef{scene.m_spParent, 0}.SetLocalTranslation(NiPoint3(4, 4, 4));
  EXPECT_EQ(capture.Count("A dynamic cast failed; this would become a static cast and badness in release!"), 1);
  EXPECT_EQ(scene.m_spParent->GetTranslate(), NiPoint3(0, 0, 0));
}

TEST(QXFlattenedBoneTreeTest, AClonePointsItsBonesAtTheClonedNodes) {
  Scene scene;
  NiNode* kept = AddNode(scene.m_pRoot, "kept");
  AddExtra(kept);
  AddNode(kept, "bare");
  QXFlattenedBoneTree* tree = scene.Flatten();
  ASSERT_NE(tree, nullptr);
  NiObjectPtr clone = tree->CloneWithDefaultProcess();
  auto* copy = NiDynamicCast<QXFlattenedBoneTree>(static_cast<NiObject*>(clone));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetBoneCount(), 2);
  NiNode* keptClone = copy->GetBone(0)->m_pkNode;
  // The copied bones must not keep the original's node pointers, or moving a bone of the copy
  // would move the original skeleton.
  ASSERT_NE(keptClone, nullptr);
  EXPECT_NE(keptClone, kept);
  EXPECT_EQ(keptClone->GetParent(), copy);
  EXPECT_EQ(copy->FindBoneIndex("bare"), 1);
  // Making a node in the copy attaches it below the cloned parent. The original's bone 1 still has
  // none, so the two trees share no bone records.
  EXPECT_EQ(copy->GetBoneNode(1, true)->GetParent(), keptClone);
  EXPECT_EQ(tree->GetBone(1)->m_pkNode, nullptr);
}

TEST(QXFlattenedBoneTreeTest, TheTreeHasATypeRecordButIsNoBlockType) {
  // Registration has to run first; otherwise the missing loader below would prove nothing.
  QXStream::RegisterBlockTypes();
  // The tree lives on the stack, so no smart pointer may take it: releasing the last reference
  // would delete it.
  QXFlattenedBoneTree tree;
  EXPECT_TRUE(tree.IsKindOf(&NiNode::ms_RTTI));
  EXPECT_STREQ(tree.GetRTTI()->GetName(), "QXFlattenedBoneTree");
  EXPECT_EQ(NiStream::GetLoader("QXFlattenedBoneTree"), nullptr);
}

}  // namespace
