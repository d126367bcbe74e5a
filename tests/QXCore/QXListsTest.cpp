/*
 * Exercises three list containers, an intrusive merge sort and the engine's operator new. The
 * simple list keeps its first item inside the list object and takes further nodes through optional
 * callbacks, the double list removes through an iterator, and the sentinel list is circular. The
 * list tests compare contents in iteration order and check the links, counts and node ownership
 * that a removal or failed allocation could upset.
 */
#include "QXCore/EngineOperatorNew.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXListUtilities.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTDoubleList.h"
#include "QXCore/QXTSentinelList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IntList = QXSimpleList<uint32_t>;

// Copies the items in iteration order, so one comparison checks both content and order.
template <class List>
std::vector<uint32_t> Items(const List& list) {
  std::vector<uint32_t> items;
  for (uint32_t item : list) items.push_back(item);
  return items;
}

// Counts nodes made and taken back through the callbacks.
struct NodePool {
  int made = 0;
  int disposed = 0;
  // When set, Allocate returns null, which stands for running out of memory.
  bool fail = false;
  // The list hands the user pointer back unchanged, which is how a static function reaches its
  // pool. Nodes made here with new must return through Dispose, which deletes them.
  static IntList::Node* Allocate(uint32_t, void* user) {
    NodePool* pool = static_cast<NodePool*>(user);
    if (pool->fail) return nullptr;
    ++pool->made;
    return new IntList::Node{};
  }
  static void Dispose(IntList::Node* node, void* user) {
    ++static_cast<NodePool*>(user)->disposed;
    delete node;
  }
};

TEST(QXSimpleList, FirstItemLivesInTheInlineHead) {
  NodePool pool;
  IntList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.PushFront(1, NodePool::Allocate, &pool));  // A
  // The first item needs no node, so the allocator has not been called yet.
  EXPECT_EQ(pool.made, 0);
  EXPECT_TRUE(list.PushFront(2, NodePool::Allocate, &pool));  // B
  EXPECT_EQ(pool.made, 1);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{2, 1}));

  // Item 2 sits in the inline head, which cannot be unlinked. The head takes over item 1, and the
  // node that held it is the one disposed of.
  EXPECT_TRUE(list.Remove(2, NodePool::Dispose, &pool));  // A moves into the head
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{1}));
  EXPECT_EQ(list.GetHead()->m_item, 1u);
  EXPECT_EQ(pool.disposed, 1);

  EXPECT_TRUE(list.Remove(1, NodePool::Dispose, &pool));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(pool.disposed, 1);  // the inline head is never freed
  EXPECT_FALSE(list.Remove(1, NodePool::Dispose, &pool));
}

TEST(QXSimpleList, PushBackRemoveAndCounts) {
  IntList list;
  EXPECT_FALSE(list.PushBack(0));  // the zero item adds nothing
  for (uint32_t item : {5u, 6u, 7u, 8u}) EXPECT_TRUE(list.PushBack(item));
  EXPECT_EQ(list.GetCount(), 4u);
  EXPECT_TRUE(list.Contains(7));
  EXPECT_FALSE(list.Contains(9));
  EXPECT_FALSE(list.Contains(0));
  EXPECT_TRUE(list.Remove(7));  // a middle node
  EXPECT_TRUE(list.Remove(8));  // the last node
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{5, 6}));
  // Removes 5 from the inline head, so 6 has to move up into it.
  list.RemoveFirst();
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{6}));
  list.PushFront(4);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(QXSimpleList, FailedNodeAllocationLeavesTheListUnchanged) {
  NodePool pool;
  pool.fail = true;
  IntList list;
  // Succeeds although the pool refuses every request, because the first item goes into the inline
  // head. The next two pushes need a node and fail.
  EXPECT_TRUE(list.PushBack(1, NodePool::Allocate, &pool));
  EXPECT_FALSE(list.PushBack(2, NodePool::Allocate, &pool));
  EXPECT_FALSE(list.PushFront(3, NodePool::Allocate, &pool));
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{1}));
}

TEST(QXTDoubleList, RemoveAtCoversHeadMiddleAndTail) {
  QXTDoubleList<uint32_t> list;
  for (uint32_t item : {1u, 2u, 3u, 4u}) list.PushBack(item);
  list.PushFront(0);
  EXPECT_EQ(list.GetCount(), 5u);

  // Head: the iterator and the head move on.
  QXTDoubleList<uint32_t>::Node* it = list.GetHead();
  // RemoveAt returns the removed item and changes the iterator passed to it. The list was 0, 1, 2,
  // 3, 4, so the iterator now stands at 1.
  EXPECT_EQ(list.RemoveAt(it), 0u);
  EXPECT_EQ(it, list.GetHead());
  EXPECT_EQ(list.GetHead()->m_previous, nullptr);
  // Middle: unlinked, iterator at the next node.
  it = it->m_next;
  EXPECT_EQ(list.RemoveAt(it), 2u);
  EXPECT_EQ(it->m_item, 3u);
  EXPECT_EQ(it->m_previous->m_item, 1u);
  // Tail: the iterator becomes null.
  it = list.GetTail();
  EXPECT_EQ(list.RemoveAt(it), 4u);
  EXPECT_EQ(it, nullptr);
  EXPECT_EQ(list.GetTail()->m_item, 3u);
  EXPECT_EQ(list.GetTail()->m_next, nullptr);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_TRUE(list.Contains(1));
  EXPECT_FALSE(list.Contains(2));

  // The last node is head and tail at once.
  EXPECT_EQ(list.RemoveFirst(), 1u);
  it = list.GetHead();
  // With 1 gone, 3 is the only node, so this removal must clear both the head and the tail.
  EXPECT_EQ(list.RemoveAt(it), 3u);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(list.GetCount(), 0u);
  list.PushBack(9);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(QXTSentinelList, PushFrontMakesTheSentinelOnFirstUse) {
  QXTSentinelList<uint32_t> list;
  // An unused list has no sentinel, so IsEmpty has to cope with a null one.
  EXPECT_EQ(list.GetSentinel(), nullptr);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.PushFront(1));
  EXPECT_TRUE(list.PushFront(2));
  ASSERT_NE(list.GetSentinel(), nullptr);
  EXPECT_EQ(Items(list), (std::vector<uint32_t>{2, 1}));
  // The sentinel's previous link leads to the last node, which holds 1 in the list 2, 1.
  EXPECT_EQ(list.GetSentinel()->m_previous->m_item, 1u);  // circular
  EXPECT_EQ(list.GetCount(), 2u);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

// The order field keeps the original position, so elements with equal keys can be told apart after
// sorting.
struct Element {
  int key;
  int order;
  Element* next;
};

// Negative means a sorts before b. Subtraction is enough for the small keys used here; keys far
// apart with opposite signs would overflow.
int CompareKeys(const Element* a, const Element* b) { return a->key - b->key; }

// The links point into the vector, so call this only once all elements are added: growth could
// move them and leave the links dangling.
Element* Link(std::vector<Element>& elements) {
  for (size_t i = 0; i < elements.size(); ++i) elements[i].next = i + 1 < elements.size() ? &elements[i + 1] : nullptr;
  return elements.empty() ? nullptr : &elements[0];
}

TEST(MergeSortList, SortsAndTakesTheSecondRunFirstOnTies) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> expectedOrder;  // original positions after sorting
  };
  // The sort is not stable. In the third row the two 1s stand at positions 1 and 3, and position 3
  // comes out first.
  const Case cases[] = {
      {{}, {}},
      {{4}, {0}},
      {{3, 1, 2, 1, 5}, {3, 1, 2, 0, 4}},  // the later 1 comes first
      {{2, 2}, {1, 0}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {{9, 8, 7, 6, 5, 4, 3, 2}, {7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Element> elements;
    for (size_t i = 0; i < c.keys.size(); ++i) elements.push_back({c.keys[i], int(i), nullptr});
    Element* head = Link(elements);
    // The call updates head to the new first node; a null head, from the empty row, stays null.
    MergeSortList(head, &Element::next, CompareKeys);
    std::vector<int> order;
    for (Element* e = head; e != nullptr; e = e->next) order.push_back(e->order);
    EXPECT_EQ(order, c.expectedOrder);
    EXPECT_EQ(CountListNodes(head, &Element::next), c.keys.size());
  }
}

TEST(MergeSortList, LongListComesOutOrderedWithEveryNode) {
  std::vector<Element> elements;
  uint32_t state = 12345;
  for (int i = 0; i < 1000; ++i) {
    // Unsigned arithmetic wraps, so the sequence is the same on each run. Keys fall in 0 to 99, so
    // 1000 elements must contain many ties.
    state = state * 1103515245u + 12345u;
    elements.push_back({int((state >> 16) % 100), i, nullptr});
  }
  Element* head = Link(elements);
  MergeSortList(head, &Element::next, CompareKeys);
  EXPECT_EQ(CountListNodes(head, &Element::next), 1000u);
  // Stops at the last node, because each step also reads the following one.
  for (Element* e = head; e->next != nullptr; e = e->next) EXPECT_LE(e->key, e->next->key);
}

TEST(EngineOperatorNew, GivesAMemoryManagerBlockWithDefaultAlignment) {
  void* block = EngineOperatorNew(40);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  // The manager may round a request up, so the block size is only bounded from below.
  EXPECT_GE(MemoryManager::GetSingleton().GetBlockSize(block), 40u);
  // The block belongs to the memory manager and goes back there, not to delete.
  MemoryManager::GetSingleton().Deallocate(block, false);
}

}  // namespace
