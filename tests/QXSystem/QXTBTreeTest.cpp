/*
 * Tests the B-tree of fixed strings both through its public calls and on its raw nodes. Walk goes
 * through a whole tree recursively, checks its shape and returns the keys in tree order, which
 * must match the sorted Order values of the inserted keys. Reference counts serve throughout as
 * the proof of ownership: each copy a node holds adds one, and the tree has to give it back. The
 * low-level tests build a Node by hand and call the static ShiftRight and SetEntry on it directly.
 */
#include "QXSystem/QXTBTreeFixedString.h"

#include "QXCore/AssertionCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Tree = QXFixedStringBTree;
using Node = Tree::Node;

// Keys are ordered by the value of their interned pointer, not by their text. "TreeKey10" may come
// before or after "TreeKey9", so the expected order has to be computed in each run.
uintptr_t Order(const QXFixedString& key) { return QXFixedStringPointerOrder::Value(key); }

// The numbers make the texts distinct. Each key is held only by the returned vector, which is why
// later checks can count references from 1.
std::vector<QXFixedString> MakeKeys(const char* prefix, int count) {
  std::vector<QXFixedString> keys;
  for (int i = 0; i < count; ++i) keys.emplace_back((std::string(prefix) + std::to_string(i)).c_str());
  return keys;
}

// Checks order, node fill and equal leaf depth; returns the keys in order.
void Walk(const Node* node, bool isRoot, int depth, int& leafDepth, std::vector<uintptr_t>& out) {
  // A failed ASSERT leaves only this level of the recursion. The calls above it carry on.
  ASSERT_LE(node->m_count, Tree::kNodeKeys);
  // A node other than the root must be at least half full, 7 of 14 keys. The root may hold fewer,
  // as it does right after a split.
  if (!isRoot) {
    EXPECT_GE(node->m_count, Tree::kNodeKeys / 2);
  }
  // A node with n keys has n + 1 children, hence <=. Visiting child i before key i gives ascending
  // order, and the last child has no key after it.
  for (uint32_t i = 0; i <= node->m_count; ++i) {
    if (node->IsLeaf()) {
      EXPECT_EQ(node->m_children[i], nullptr);
    } else {
      ASSERT_NE(node->m_children[i], nullptr);
      Walk(node->m_children[i], false, depth + 1, leafDepth, out);
    }
    if (i < node->m_count) out.push_back(Order(node->Keys()[i]));
  }
  if (node->IsLeaf()) {
    // A negative depth means that no leaf has been seen yet. The first leaf sets the depth that
    // the others must match.
    if (leafDepth < 0) leafDepth = depth;
    EXPECT_EQ(depth, leafDepth);
  }
}

TEST(QXTBTree, NewTreeIsOneEmptyLeaf) {
  Tree tree;
  EXPECT_EQ(tree.GetCount(), 0u);
  // Capacity counts key slots in allocated nodes, used or not: one node gives 14.
  EXPECT_EQ(tree.GetCapacity(), 14u);
  EXPECT_EQ(tree.GetFreeNodes(), nullptr);
  ASSERT_NE(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetRoot()->m_count, 0u);
  EXPECT_EQ(tree.GetRoot()->m_children[0], nullptr);
  EXPECT_EQ(tree.GetHeap(), MemoryManager::GetSingleton().GetThreadScrapHeap());
  EXPECT_TRUE(tree.GetHeap()->Contains(tree.GetRoot()));
}

TEST(QXTBTree, ShiftRightAndSetEntryOpenAGapAndFillIt) {
  std::vector<QXFixedString> keys = MakeKeys("ShiftKey", 5);
  QXFixedString inserted("ShiftInserted");
  Node node{};
  Node* children[6];
  // Made-up addresses that are only compared, never followed.
  for (int i = 0; i < 6; ++i) children[i] = reinterpret_cast<Node*>(uintptr_t(0x1000 * (i + 1)));
  // The key slots are raw storage, so the keys are constructed in place and need the explicit
  // destructor calls at the end of the test.
  for (int i = 0; i < 5; ++i) ::new (static_cast<void*>(node.Keys() + i)) QXFixedString(keys[i]);
  for (int i = 0; i < 6; ++i) node.m_children[i] = children[i];
  node.m_count = 5;

  Tree::ShiftRight(&node, 3, 3);  // nothing moves
  EXPECT_EQ(node.Keys()[3], keys[3]);
  EXPECT_EQ(node.m_children[4], children[4]);

  Node* newChild = reinterpret_cast<Node*>(uintptr_t(0xC000));
  // Keys 2 to 4 move to 3 to 5, and children 3 to 5 move to 4 to 6. Child 2 stays, because an
  // entry's child belongs to the right of its key. Neither call changes m_count, so the caller
  // raises it.
  Tree::ShiftRight(&node, 2, 5);
  Tree::SetEntry(&node, 2, Tree::Entry{inserted, newChild});
  ++node.m_count;
  const QXFixedString* expectedKeys[] = {&keys[0], &keys[1], &inserted, &keys[2], &keys[3], &keys[4]};
  Node* expectedChildren[] = {children[0], children[1], children[2], newChild, children[3], children[4], children[5]};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(node.Keys()[i], *expectedKeys[i]) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(node.m_children[i], expectedChildren[i]) << i;
  EXPECT_EQ(inserted.GetReferenceCount(), 2u);  // the temporary entry is gone
  for (int i = 2; i < 5; ++i) EXPECT_EQ(keys[i].GetReferenceCount(), 2u);

  for (uint32_t i = 0; i < node.m_count; ++i) node.Keys()[i].~QXFixedString();
}

TEST(QXTBTree, BadShiftsAndIndicesAreReportedAndWriteNothing) {
  AssertionCapture capture;
  Node node{};
  node.m_count = 0;
  QXFixedString key("BadIndexKey");
  // Slots run from 0 to 13, so 14 is the first index outside.
  Tree::SetEntry(&node, 14, Tree::Entry{key, nullptr});
  EXPECT_EQ(capture.Count("Index out of renage"), 1);
  EXPECT_EQ(key.GetReferenceCount(), 1u);
  // The first call starts behind its end, 4 > 3. The second would move a key into slot 14, past
  // the last one.
  Tree::ShiftRight(&node, 4, 3);
  Tree::ShiftRight(&node, 0, 14);
  EXPECT_EQ(capture.Count("Invalid shift right"), 2);
}

TEST(QXTBTree, InsertSplitsFullNodesAndKeepsEveryKeyInOrder) {
  struct Case {
    int count;
    uint32_t expectedNodesAtLeast;
  };
  // 14 keys fit in one leaf. The 15th splits it into two leaves under a new root, so 3 nodes. For
  // the larger counts the bound is the keys divided by 14, rounded up: 200 gives 15 and 2000 gives
  // 143.
  const Case cases[] = {{14, 1}, {15, 3}, {200, 15}, {2000, 143}};
  for (const Case& c : cases) {
    std::vector<QXFixedString> keys = MakeKeys("TreeKey", c.count);
    {
      Tree tree;
      for (const QXFixedString& key : keys) EXPECT_TRUE(tree.Insert(key, true));
      EXPECT_EQ(tree.GetCount(), uint32_t(c.count));
      EXPECT_LE(tree.GetCount(), tree.GetCapacity());
      EXPECT_GE(tree.GetCapacity(), 14 * c.expectedNodesAtLeast);
      EXPECT_EQ(tree.GetCapacity() % 14, 0u);
      int leafDepth = -1;
      std::vector<uintptr_t> walked;
      Walk(tree.GetRoot(), true, 0, leafDepth, walked);
      std::vector<uintptr_t> expected;
      for (const QXFixedString& key : keys) expected.push_back(Order(key));
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(walked, expected) << c.count;
      for (const QXFixedString& key : keys) EXPECT_TRUE(tree.Contains(key));
      EXPECT_FALSE(tree.Contains(QXFixedString("TreeKeyAbsent")));
      // One reference is the vector's and one the tree's, so splitting nodes must not leave extra
      // copies behind.
      EXPECT_EQ(keys[0].GetReferenceCount(), 2u);
    }
    // The tree released every key it held.
    for (const QXFixedString& key : keys) EXPECT_EQ(key.GetReferenceCount(), 1u);
  }
}

TEST(QXTBTree, ADuplicateAddsNothingAndIsReportedOnlyWhenItMustBeNew) {
  AssertionCapture capture;
  Tree tree;
  QXFixedString key("DuplicateKey");
  EXPECT_TRUE(tree.Insert(key, false));
  EXPECT_TRUE(tree.Insert(QXFixedString("DUPLICATEKEY"), false));  // same interned entry
  EXPECT_TRUE(capture.Reports().empty());
  EXPECT_FALSE(tree.Insert(key, true));
  EXPECT_EQ(capture.Count("QXTBTree invalid insertion failure"), 1);
  EXPECT_EQ(tree.GetCount(), 1u);
  // Neither the tolerated nor the refused duplicate left a reference behind.
  EXPECT_EQ(key.GetReferenceCount(), 2u);
}

TEST(QXTBTree, ReleasedNodesAreReusedBeforeNewOnesAreAllocated) {
  std::vector<QXFixedString> keys = MakeKeys("ReuseKey", 15);
  Tree tree;
  for (const QXFixedString& key : keys) tree.Insert(key, true);
  ASSERT_FALSE(tree.GetRoot()->IsLeaf());  // 15 keys: root with two leaves
  const uint32_t capacity = tree.GetCapacity();
  Node* leaf = tree.GetRoot()->m_children[0];
  // Copies of the keys, so that their counts can still be read once the leaf has let go of them.
  std::vector<QXFixedString> leafKeys(leaf->Keys(), leaf->Keys() + leaf->m_count);
  ASSERT_EQ(leafKeys.size(), 7u);
  for (const QXFixedString& key : leafKeys) EXPECT_EQ(key.GetReferenceCount(), 3u);  // keys, tree, leafKeys
  Node* slot = leaf;
  // The call takes the pointer by reference and sets it to null. Passing a local copy leaves the
  // root's own child pointer alone until it is replaced below.
  tree.ReleaseSubtree(slot, false);
  EXPECT_EQ(slot, nullptr);
  // A released node goes to the tree's free list and still counts in the capacity, so taking it
  // again does not raise that number.
  EXPECT_EQ(tree.GetFreeNodes(), leaf);
  for (const QXFixedString& key : leafKeys) EXPECT_EQ(key.GetReferenceCount(), 2u);
  Node* reused = tree.NewNode();
  EXPECT_EQ(reused, leaf);
  EXPECT_EQ(reused->m_count, 0u);
  EXPECT_EQ(reused->m_children[0], nullptr);
  EXPECT_EQ(tree.GetCapacity(), capacity);
  // Give the root its leaf back (now empty) so the destructor walks a whole tree.
  tree.GetRoot()->m_children[0] = reused;
}

}  // namespace
