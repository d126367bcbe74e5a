#include "QXCore/Memory/AbstractHeap.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXTEventSource.h"

#include <atomic>
#include <bit>
#include <cstdio>

// Layout notes. A used block: header, then data. A free block of up to 512
// bytes sits in the exact-size list of its size (words 2 and 3 are the list
// links). A larger free block is either a tree node (bit 31; the first bytes
// of its data hold TreeLinks) or hangs in the chain of equal-size blocks after
// its node (words 2 and 3 are the chain links; the node's word 3 is the first
// chain block). The physical order is kept in m_previous and by the sizes.

namespace {

using Header = AbstractHeap::BlockHeader;
using Links = AbstractHeap::TreeLinks;

constexpr const char* kFile = "QXCore\\Memory\\AbstractHeap";

inline char* DataOf(Header* header) { return reinterpret_cast<char*>(header + 1); }
inline Header* HeaderAt(char* data) { return reinterpret_cast<Header*>(data) - 1; }
inline size_t Size(const Header* header) { return header->m_sizeAndFlags & AbstractHeap::kSizeMask; }
inline bool IsFree(const Header* header) { return (header->m_sizeAndFlags & AbstractHeap::kFreeBit) != 0; }
inline bool IsTreeNode(const Header* header) { return (header->m_sizeAndFlags & AbstractHeap::kTreeNodeBit) != 0; }
inline bool MayBeUncommitted(const Header* header) {
  return (header->m_sizeAndFlags & AbstractHeap::kUncommittedBit) != 0;
}
inline char* EndOf(Header* header) { return DataOf(header) + Size(header); }
// The fields the unlocked free check reads (a used block's size, the back
// link of the block after it, the first and last block) are written through
// relaxed atomic stores; every other access happens under the heap lock. A
// check that sees a used block's size grown by a neighbour's aligned request
// before the new follower's back link is written reads stale free-block words
// there (a list's next link, a tree node's links): those are written through
// relaxed atomic stores too, and never match the block, so the locked check
// decides.
template <class T>
inline void Publish(T& field, std::type_identity_t<T> value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
template <class T>
inline T Observe(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
inline void SetSize(Header* header, size_t size) {
  Publish(header->m_sizeAndFlags,
          (header->m_sizeAndFlags & ~static_cast<uintptr_t>(AbstractHeap::kSizeMask)) | size);
}
inline void SetPrevious(Header* header, Header* previous) { Publish(header->m_previous, previous); }
inline Header* NextInList(const Header* header) { return reinterpret_cast<Header*>(header->m_word3); }
inline Header* PreviousInList(const Header* header) { return reinterpret_cast<Header*>(header->m_word2); }
inline void SetNextInList(Header* header, Header* next) { Publish(header->m_word3, reinterpret_cast<uintptr_t>(next)); }
inline void SetPreviousInList(Header* header, Header* previous) {
  header->m_word2 = reinterpret_cast<uintptr_t>(previous);
}

inline Links* LinksOf(Header* node) { return reinterpret_cast<Links*>(DataOf(node)); }
inline Header* Parent(Header* node) { return reinterpret_cast<Header*>(LinksOf(node)->m_parentAndColour & ~uintptr_t(1)); }
inline bool IsBlack(Header* node) { return node == nullptr || (LinksOf(node)->m_parentAndColour & 1) != 0; }
inline bool IsRed(Header* node) { return !IsBlack(node); }
inline void SetParent(Header* node, Header* parent) {
  Links* links = LinksOf(node);
  links->m_parentAndColour = reinterpret_cast<uintptr_t>(parent) | (links->m_parentAndColour & 1);
}
inline void SetBlack(Header* node) { LinksOf(node)->m_parentAndColour |= 1; }
inline void SetRed(Header* node) { LinksOf(node)->m_parentAndColour &= ~uintptr_t(1); }
inline void CopyColour(Header* to, Header* from) {
  if (IsBlack(from)) SetBlack(to); else SetRed(to);
}

// The mirrored halves of the tree code differ only in which child they take,
// so they are written once against a side.
enum class Side { Left, Right };
inline Side Opposite(Side side) { return side == Side::Left ? Side::Right : Side::Left; }
inline AbstractHeap::RelaxedLink<Header*>& Child(Header* node, Side side) {
  Links* links = LinksOf(node);
  return side == Side::Left ? links->m_left : links->m_right;
}

inline size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
inline char* AlignUp(char* address, size_t alignment) {
  return reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(address), alignment));
}

}  // namespace

void ReportMemoryAssert(const char* message, const void* address) {
  char text[512];
  std::snprintf(text, sizeof(text), "MemoryAssert: %s  (0x%8llX)", message,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
  const MemoryAssertEvent event = text;
  GetMemoryAssertEventSource().SendEvent(&event);
}

namespace {
inline void MemoryAssert(const char* message, const void* address) { ReportMemoryAssert(message, address); }
}  // namespace

QXTEventSource<MemoryAssertEvent>& GetMemoryAssertEventSource() {
  static QXTEventSource<MemoryAssertEvent> s_source;
  return s_source;
}

// The list, tree and block operations; all run under the heap lock.
struct AbstractHeap::Impl {
  AbstractHeap& m_heap;

  // ---- free tree --------------------------------------------------------

  void ReplaceChild(Header* parent, Header* oldChild, Header* newChild, Header** root) {
    if (!parent) {
      *root = newChild;
    } else if (LinksOf(parent)->m_left == oldChild) {
      LinksOf(parent)->m_left = newChild;
    } else if (LinksOf(parent)->m_right == oldChild) {
      LinksOf(parent)->m_right = newChild;
    } else {
      ReportAssertionFailure(kFile, __LINE__, "Inconsistent tree");
    }
  }

  // Rotates node down towards side; its child on the other side takes its place.
  void Rotate(Header* node, Side side, Header** root) {
    const Side other = Opposite(side);
    Header* pivot = Child(node, other);
    if (!pivot) {
      ReportAssertionFailure(kFile, __LINE__, "Rotation didn't do what we expected");
      return;
    }
    Header* parent = Parent(node);
    Child(node, other) = Child(pivot, side);
    if (Child(pivot, side)) SetParent(Child(pivot, side), node);
    ReplaceChild(parent, node, pivot, root);
    SetParent(pivot, parent);
    Child(pivot, side) = node;
    SetParent(node, pivot);
  }

  void TreeInsert(Header* block) {
    const size_t size = Size(block);
    Header** root = &m_heap.m_treeRoots[TreeIndexForSize(size)];
    Header* parent = nullptr;
    Header* node = *root;
    bool left = false;
    while (node) {
      const size_t nodeSize = Size(node);
      if (nodeSize == size) {
        // Equal size: join the node's chain right after the node.
        Header* next = NextInList(node);
        SetPreviousInList(block, node);
        SetNextInList(block, next);
        if (next) SetPreviousInList(next, block);
        SetNextInList(node, block);
        return;
      }
      parent = node;
      left = size < nodeSize;
      node = left ? LinksOf(node)->m_left : LinksOf(node)->m_right;
    }
    block->m_sizeAndFlags |= kTreeNodeBit;
    SetPreviousInList(block, nullptr);
    SetNextInList(block, nullptr);
    Links* links = LinksOf(block);
    links->m_parentAndColour = reinterpret_cast<uintptr_t>(parent);  // red
    links->m_left = nullptr;
    links->m_right = nullptr;
    links->m_root = root;
    if (!parent) {
      *root = block;
    } else if (left) {
      LinksOf(parent)->m_left = block;
    } else {
      LinksOf(parent)->m_right = block;
    }
    InsertRepair(block, root);
  }

  void InsertRepair(Header* node, Header** root) {
    while (true) {
      Header* parent = Parent(node);
      if (!parent) {
        SetBlack(node);
        return;
      }
      if (IsBlack(parent)) return;
      Header* grand = Parent(parent);
      if (!grand) {
        SetBlack(parent);
        return;
      }
      const Side parentSide = LinksOf(grand)->m_left == parent ? Side::Left : Side::Right;
      Header* uncle = Child(grand, Opposite(parentSide));
      if (IsRed(uncle)) {
        SetBlack(parent);
        SetBlack(uncle);
        SetRed(grand);
        node = grand;
        continue;
      }
      if (node == Child(parent, Opposite(parentSide))) {
        Rotate(parent, parentSide, root);
        node = parent;
        parent = Parent(node);
      }
      SetBlack(parent);
      SetRed(grand);
      Rotate(grand, Opposite(parentSide), root);
      return;
    }
  }

  // Puts replacement (not in the tree) into node's place: same parent,
  // children, colour and root pointer.
  void TakePlace(Header* node, Header* replacement) {
    Links* from = LinksOf(node);
    Links* to = LinksOf(replacement);
    *to = *from;
    ReplaceChild(Parent(node), node, replacement, from->m_root);
    if (to->m_left) SetParent(to->m_left, replacement);
    if (to->m_right) SetParent(to->m_right, replacement);
    replacement->m_sizeAndFlags |= kTreeNodeBit;
    node->m_sizeAndFlags &= ~kTreeNodeBit;
  }

  void TreeRemove(Header* block) {
    if (!IsTreeNode(block)) {
      // A chain member: unlink it.
      Header* previous = PreviousInList(block);
      Header* next = NextInList(block);
      if (!previous) {
        ReportAssertionFailure(kFile, __LINE__, "Block appears to be non-head but has no links");
        return;
      }
      SetNextInList(previous, next);
      if (next) SetPreviousInList(next, previous);
      return;
    }
    Header* chained = NextInList(block);
    if (chained) {
      // The next block of the same size becomes the node.
      Header* after = NextInList(chained);
      TakePlace(block, chained);
      SetPreviousInList(chained, nullptr);
      SetNextInList(chained, after);
      if (after) SetPreviousInList(after, chained);
      return;
    }
    Header** root = LinksOf(block)->m_root;
    if (*root == nullptr) {
      ReportAssertionFailure(kFile, __LINE__, "Bad tree root");
      return;
    }
    // Standard red-black deletion without sentinels.
    Header* left = LinksOf(block)->m_left;
    Header* right = LinksOf(block)->m_right;
    Header* child;
    Header* parent;
    bool removedBlack;
    if (left && right) {
      Header* successor = right;
      while (LinksOf(successor)->m_left) successor = LinksOf(successor)->m_left;
      if (LinksOf(successor)->m_left) ReportAssertionFailure(kFile, __LINE__, "Successor should not have a left child!");
      child = LinksOf(successor)->m_right;
      removedBlack = IsBlack(successor);
      if (Parent(successor) == block) {
        parent = successor;
      } else {
        parent = Parent(successor);
        LinksOf(parent)->m_left = child;
        if (child) SetParent(child, parent);
        LinksOf(successor)->m_right = right;
        SetParent(right, successor);
      }
      ReplaceChild(Parent(block), block, successor, root);
      SetParent(successor, Parent(block));
      CopyColour(successor, block);
      LinksOf(successor)->m_left = left;
      SetParent(left, successor);
    } else {
      child = left ? left : right;
      parent = Parent(block);
      removedBlack = IsBlack(block);
      ReplaceChild(parent, block, child, root);
      if (child) SetParent(child, parent);
    }
    block->m_sizeAndFlags &= ~kTreeNodeBit;
    if (removedBlack) RemoveRepair(child, parent, root);
  }

  void RemoveRepair(Header* node, Header* parent, Header** root) {
    while (node != *root && IsBlack(node)) {
      if (!parent) break;
      const Side side = node == LinksOf(parent)->m_left ? Side::Left : Side::Right;
      const Side other = Opposite(side);
      Header* sibling = Child(parent, other);
      if (IsRed(sibling)) {
        SetBlack(sibling);
        SetRed(parent);
        Rotate(parent, side, root);
        sibling = Child(parent, other);
      }
      if (!sibling) {
        ReportAssertionFailure(kFile, __LINE__, "Broken RB tree!");
        break;
      }
      if (IsBlack(LinksOf(sibling)->m_left) && IsBlack(LinksOf(sibling)->m_right)) {
        SetRed(sibling);
        node = parent;
        parent = Parent(node);
      } else {
        if (IsBlack(Child(sibling, other))) {
          SetBlack(Child(sibling, side));
          SetRed(sibling);
          Rotate(sibling, other, root);
          sibling = Child(parent, other);
        }
        CopyColour(sibling, parent);
        SetBlack(parent);
        if (Child(sibling, other)) SetBlack(Child(sibling, other));
        Rotate(parent, side, root);
        node = *root;
        break;
      }
    }
    if (node) SetBlack(node);
  }

  // The node with the smallest size not below size, or null.
  static Header* TreeLowerBound(Header* root, size_t size) {
    Header* best = nullptr;
    for (Header* node = root; node;) {
      const size_t nodeSize = Size(node);
      if (nodeSize == size) return node;
      if (nodeSize > size) {
        best = node;
        node = LinksOf(node)->m_left;
      } else {
        node = LinksOf(node)->m_right;
      }
    }
    return best;
  }

  static Header* TreeSuccessor(Header* node) {
    if (Header* right = LinksOf(node)->m_right) {
      while (LinksOf(right)->m_left) right = LinksOf(right)->m_left;
      return right;
    }
    Header* child = node;
    Header* parent = Parent(node);
    while (parent && LinksOf(parent)->m_right == child) {
      child = parent;
      parent = Parent(parent);
    }
    return parent;
  }

  // ---- free lists -------------------------------------------------------

  void InsertFree(Header* block) {
    block->m_sizeAndFlags |= kFreeBit;
    block->m_sizeAndFlags &= ~kTreeNodeBit;
    SetPreviousInList(block, nullptr);
    SetNextInList(block, nullptr);
    const size_t size = Size(block);
    if (size <= kSmallLimit) {
      const int index = static_cast<int>(size / 16) - 1;
      Header*& head = m_heap.m_smallLists[index];
      SetNextInList(block, head);
      if (head) SetPreviousInList(head, block);
      head = block;
      m_heap.m_smallListMask |= 1u << index;
    } else {
      TreeInsert(block);
      m_heap.m_treeMask |= 1u << TreeIndexForSize(size);
    }
    ++m_heap.m_freeBlockCount;
  }

  void RemoveFree(Header* block) {
    if (!IsFree(block)) {
      ReportAssertionFailure(kFile, __LINE__, "Block must be free");
      return;
    }
    const size_t size = Size(block);
    if (size <= kSmallLimit) {
      const int index = static_cast<int>(size / 16) - 1;
      Header*& head = m_heap.m_smallLists[index];
      Header* previous = PreviousInList(block);
      Header* next = NextInList(block);
      if (previous) {
        SetNextInList(previous, next);
      } else if (head == block) {
        head = next;
      } else {
        ReportAssertionFailure(kFile, __LINE__, "Not free head");
      }
      if (next) SetPreviousInList(next, previous);
      if (!head) m_heap.m_smallListMask &= ~(1u << index);
    } else {
      TreeRemove(block);
      const int tree = TreeIndexForSize(size);
      if (!m_heap.m_treeRoots[tree]) m_heap.m_treeMask &= ~(1u << tree);
    }
    block->m_sizeAndFlags &= ~(kFreeBit | kTreeNodeBit);
    --m_heap.m_freeBlockCount;
  }

  // ---- blocks -----------------------------------------------------------

  Header* Following(Header* block) const {
    return block == m_heap.m_lastBlock ? nullptr : reinterpret_cast<Header*>(EndOf(block));
  }

  // Aligned data start of a request placed in the block whose data starts at
  // data (the first block of the heap keeps room for a free block before it).
  char* AlignedStart(char* data, size_t alignment, bool isFirst) const {
    char* aligned = AlignUp(data, alignment);
    if (isFirst && aligned != data) aligned = AlignUp(data + m_heap.m_minimumSplitSize, alignment);
    return aligned;
  }

  // Merges second (physically following first) into first; both are free and
  // out of the lists.
  void Merge(Header* first, Header* second) {
    const uintptr_t uncommitted = (first->m_sizeAndFlags | second->m_sizeAndFlags) & kUncommittedBit;
    SetSize(first, Size(first) + Size(second) + kHeaderSize);
    first->m_sizeAndFlags |= uncommitted;
    if (second == m_heap.m_lastBlock) {
      Publish(m_heap.m_lastBlock, first);
    } else {
      SetPrevious(reinterpret_cast<Header*>(EndOf(first)), first);
    }
    --m_heap.m_blockCount;
  }

  // Frees block (not in any list) and merges it with its free neighbours.
  Header* FreeAndCoalesce(Header* block) {
    while (block->m_previous && IsFree(block->m_previous)) {
      Header* previous = block->m_previous;
      RemoveFree(previous);
      Merge(previous, block);
      block = previous;
    }
    while (Header* next = Following(block)) {
      if (!IsFree(next)) break;
      RemoveFree(next);
      Merge(block, next);
    }
    InsertFree(block);
    return block;
  }

  bool EnsureCommitted(char* from, char* to) {
    const size_t end = static_cast<size_t>(to - m_heap.m_base);
    if (end <= m_heap.m_committedSize) return true;
    // Only the part above the committed size can be uncommitted.
    const size_t committed = m_heap.CommitMemory(m_heap.m_base, m_heap.m_committedSize, end - m_heap.m_committedSize);
    if (committed == 0) return false;
    m_heap.m_committedSize += committed;
    if (m_heap.m_committedSize > m_heap.m_reservedSize) {
      ReportAssertionFailure(kFile, __LINE__, "Commited past end of address space");
      m_heap.m_committedSize = m_heap.m_reservedSize;
    }
    (void)from;
    return true;
  }

  // Carves the request [aligned, aligned + size) out of the free block; returns
  // the new block's header or null when the memory cannot be committed.
  Header* Take(Header* block, char* aligned, size_t size) {
    char* const blockEnd = EndOf(block);
    char* const requestEnd = aligned + size;
    if (requestEnd > blockEnd) {
      ReportAssertionFailure(kFile, __LINE__, "Attempting to use an incorrectly-sized block");
      return nullptr;
    }
    bool remainderUncommitted = false;
    if (MayBeUncommitted(block)) {
      char* commitEnd = requestEnd + kMinimumSplitSize < blockEnd ? requestEnd + kMinimumSplitSize : blockEnd;
      if (!EnsureCommitted(reinterpret_cast<char*>(block), commitEnd)) return nullptr;
      block->m_sizeAndFlags &= ~kUncommittedBit;
      remainderUncommitted = static_cast<size_t>(blockEnd - m_heap.m_base) > m_heap.m_committedSize;
    }
    RemoveFree(block);
    const bool wasLast = block == m_heap.m_lastBlock;
    Header* const after = wasLast ? nullptr : reinterpret_cast<Header*>(blockEnd);

    Header* result;
    const size_t gap = static_cast<size_t>(aligned - DataOf(block));
    if (gap >= m_heap.m_minimumSplitSize) {
      // The leading part stays a free block.
      SetSize(block, gap - kHeaderSize);
      result = HeaderAt(aligned);
      SetPrevious(result, block);
      ++m_heap.m_blockCount;
      InsertFree(block);
    } else if (gap > 0) {
      // Too small to stand alone: the preceding block takes the gap.
      Header* previous = block->m_previous;
      if (!previous) {
        ReportAssertionFailure(kFile, __LINE__, "Not enough room to create a free block");
        return nullptr;
      }
      const bool previousFree = IsFree(previous);
      if (previousFree) RemoveFree(previous);
      SetSize(previous, Size(previous) + gap);
      if (previousFree) {
        InsertFree(previous);
      } else {
        m_heap.m_allocatedBytes += gap;  // a used block grew
      }
      result = HeaderAt(aligned);
      SetPrevious(result, previous);
      if (m_heap.m_firstBlock == block) Publish(m_heap.m_firstBlock, result);
    } else {
      result = block;
    }
    result->m_sizeAndFlags = static_cast<uintptr_t>(blockEnd - aligned);
    result->m_word2 = 0;
    Publish(result->m_word3, 0);
    if (after) SetPrevious(after, result);
    if (wasLast) Publish(m_heap.m_lastBlock, result);

    const size_t remainder = static_cast<size_t>(blockEnd - requestEnd);
    if (remainder >= m_heap.m_minimumSplitSize) {
      result->m_sizeAndFlags = size;
      Header* trailing = reinterpret_cast<Header*>(requestEnd);
      trailing->m_sizeAndFlags = remainder - kHeaderSize;
      if (remainderUncommitted) trailing->m_sizeAndFlags |= kUncommittedBit;
      SetPrevious(trailing, result);
      if (after) SetPrevious(after, trailing);
      if (m_heap.m_lastBlock == result) Publish(m_heap.m_lastBlock, trailing);
      ++m_heap.m_blockCount;
      if (EndOf(result) != reinterpret_cast<char*>(trailing)) {
        ReportAssertionFailure(kFile, __LINE__, "trailing block is not at the end of the block we just allocated");
      }
      FreeAndCoalesce(trailing);
    }
    return result;
  }

  // Finds a free block for a large request; sets *aligned.
  Header* FindLarge(size_t size, size_t alignment, char** aligned) {
    const int first = size > kSmallLimit ? TreeIndexForSize(size) : 0;
    for (uint32_t mask = m_heap.m_treeMask & (~0u << first); mask; mask &= mask - 1) {
      const int tree = std::countr_zero(mask);
      for (Header* node = TreeLowerBound(m_heap.m_treeRoots[tree], size); node; node = TreeSuccessor(node)) {
        Header* best = nullptr;
        char* bestAligned = nullptr;
        size_t bestScore = ~size_t(0);
        for (Header* block = node; block; block = NextInList(block)) {
          char* start = AlignedStart(DataOf(block), alignment, block == m_heap.m_firstBlock);
          if (start + size > EndOf(block)) continue;
          size_t gap = static_cast<size_t>(start - DataOf(block));
          size_t score = gap >= m_heap.m_minimumSplitSize ? gap - kHeaderSize : gap;
          if (block == node) score += 1;
          if (score < bestScore) {
            best = block;
            bestAligned = start;
            bestScore = score;
            if (score == 0) break;
          }
        }
        if (best) {
          *aligned = bestAligned;
          return best;
        }
      }
    }
    return nullptr;
  }

  // The first block of list index into which the request fits.
  Header* FindInList(int index, size_t size, size_t alignment, char** aligned) {
    for (Header* block = m_heap.m_smallLists[index]; block; block = NextInList(block)) {
      char* start = AlignedStart(DataOf(block), alignment, block == m_heap.m_firstBlock);
      if (start + size <= EndOf(block)) {
        *aligned = start;
        return block;
      }
    }
    return nullptr;
  }

  // A run of blocks up to 512 bytes in all, or one small block of a batch:
  // its exact-size list first, then the larger lists and the trees, so that
  // free memory is reused before the heap grows. (A single small request
  // outside a batch searches only its own list and otherwise grows the heap.)
  Header* FindRunBlock(size_t size, size_t alignment, char** aligned) {
    for (uint32_t mask = m_heap.m_smallListMask & (~0u << (size / 16 - 1)); mask; mask &= mask - 1) {
      if (Header* block = FindInList(std::countr_zero(mask), size, alignment, aligned)) return block;
    }
    return FindLarge(size, alignment, aligned);
  }

  // Grows the used region so that a free block at the top holds the request.
  // searchedAll: no free block of the request's size or larger held it, so
  // a range without room marks the size as full.
  Header* Grow(size_t size, size_t alignment, char** aligned, bool searchedAll) {
    char* const usedEnd = m_heap.m_base + m_heap.m_usedSize;
    Header* last = m_heap.m_lastBlock;
    size_t newUsed;
    if (last && IsFree(last)) {
      char* start = AlignedStart(DataOf(last), alignment, last == m_heap.m_firstBlock);
      char* requestEnd = start + size;
      if (requestEnd <= EndOf(last)) {
        ReportAssertionFailure(kFile, __LINE__, "We should have been able to find a usable block above");
        *aligned = start;
        return last;
      }
      newUsed = m_heap.m_usedSize + static_cast<size_t>(requestEnd - EndOf(last));
    } else {
      char* start = AlignedStart(usedEnd + kHeaderSize, alignment, last == nullptr);
      newUsed = static_cast<size_t>(start + size - m_heap.m_base);
    }
    if (newUsed > m_heap.m_reservedSize) {
      // No free block held it and the range is used up: remember the size.
      if (searchedAll && alignment == 16 && size < m_heap.m_fullFromSize.load(std::memory_order_relaxed)) {
        m_heap.m_fullFromSize.store(size, std::memory_order_relaxed);
      }
      return nullptr;
    }
    if (newUsed > m_heap.m_committedSize) {
      const size_t committed =
          m_heap.CommitMemory(m_heap.m_base, m_heap.m_committedSize, newUsed - m_heap.m_committedSize);
      m_heap.m_committedSize += committed;
      if (m_heap.m_committedSize > m_heap.m_reservedSize) {
        ReportAssertionFailure(kFile, __LINE__, "Commited past end of address space");
        m_heap.m_committedSize = m_heap.m_reservedSize;
      }
    }
    if (newUsed > m_heap.m_committedSize) return nullptr;

    Header* block;
    if (last && IsFree(last)) {
      RemoveFree(last);
      SetSize(last, Size(last) + (newUsed - m_heap.m_usedSize));
      last->m_sizeAndFlags |= kUncommittedBit;
      InsertFree(last);
      block = last;
    } else {
      block = reinterpret_cast<Header*>(usedEnd);
      if (last && EndOf(last) != usedEnd) {
        ReportAssertionFailure(kFile, __LINE__, "Block linking error -- new blocks must be added at the end.");
      }
      block->m_sizeAndFlags = newUsed - m_heap.m_usedSize - kHeaderSize;
      SetPrevious(block, last);
      Publish(m_heap.m_lastBlock, block);
      if (!m_heap.m_firstBlock) Publish(m_heap.m_firstBlock, block);
      ++m_heap.m_blockCount;
      InsertFree(block);
    }
    m_heap.m_usedSize = newUsed;
    if (newUsed > m_heap.m_peakUsedSize) m_heap.m_peakUsedSize = newUsed;
    *aligned = AlignedStart(DataOf(block), alignment, block == m_heap.m_firstBlock);
    return block;
  }

  void TrimTop() {
    while (Header* last = m_heap.m_lastBlock) {
      if (!IsFree(last)) break;
      RemoveFree(last);
      --m_heap.m_blockCount;
      m_heap.m_usedSize -= Size(last) + kHeaderSize;
      Publish(m_heap.m_lastBlock, last->m_previous);
      if (!m_heap.m_lastBlock) Publish(m_heap.m_firstBlock, nullptr);
    }
    if (m_heap.m_granularity == 0 || !m_heap.m_decommitEnabled) return;
    const size_t keep = m_heap.m_usedSize > m_heap.m_initialCommitSize ? m_heap.m_usedSize : m_heap.m_initialCommitSize;
    if (m_heap.m_committedSize > keep && m_heap.m_committedSize - keep >= m_heap.m_granularity) {
      const size_t released = m_heap.DecommitMemory(m_heap.m_base, m_heap.m_committedSize, m_heap.m_committedSize - keep);
      m_heap.m_committedSize -= released;
    }
  }

  // Marks a block just carved out as used by the calling thread: its context
  // and that context's check point, and its bytes counted as allocated.
  void RecordAllocation(Header* header) {
    const int context = GetThreadMemoryContext();
    const uint32_t checkPoint = static_cast<uint32_t>(MemoryManager::GetSingleton().GetContextCheckPoint(context)) & 0xF;
    header->m_word2 = (static_cast<uintptr_t>(context) & 0xFF) | (static_cast<uintptr_t>(checkPoint) << 27);
    m_heap.m_allocatedBytes += RoundUp(Size(header), 16) + kHeaderSize;
  }

  // Whether a free block of exactly size bytes waits in its list or tree.
  bool HasExactFit(size_t size) const {
    if (size <= kSmallLimit) return m_heap.m_smallLists[size / 16 - 1] != nullptr;
    const Header* node = TreeLowerBound(m_heap.m_treeRoots[TreeIndexForSize(size)], size);
    return node && Size(node) == size;
  }

  // Carves count neighbouring used blocks of size bytes (a multiple of 16)
  // out of one free block, so that a batch handed to one thread lies together
  // and its blocks' neighbours are mostly its own. Answers count, or 0 when no
  // free block holds the whole run (the heap does not grow for it).
  uint32_t TakeRun(size_t size, uint32_t count, void** blocks) {
    const size_t stride = size + kHeaderSize;
    const size_t total = stride * count - kHeaderSize;
    char* aligned = nullptr;
    Header* found = total <= kSmallLimit ? FindRunBlock(total, 16, &aligned) : FindLarge(total, 16, &aligned);
    if (!found) return 0;
    Header* run = Take(found, aligned, total);
    if (!run) return 0;
    // The run may have taken a remainder too small to stand alone: the last
    // block keeps it.
    const size_t runSize = Size(run);
    Header* const after = Following(run);
    const bool wasLast = run == m_heap.m_lastBlock;
    SetSize(run, size);
    Header* previous = run;
    blocks[0] = DataOf(run);
    RecordAllocation(run);
    for (uint32_t i = 1; i < count; ++i) {
      Header* piece = reinterpret_cast<Header*>(reinterpret_cast<char*>(run) + i * stride);
      Publish(piece->m_sizeAndFlags, i + 1 < count ? size : runSize - i * stride);
      SetPrevious(piece, previous);
      Publish(piece->m_word3, 0);
      RecordAllocation(piece);
      blocks[i] = DataOf(piece);
      previous = piece;
    }
    m_heap.m_blockCount += count - 1;
    if (after) SetPrevious(after, previous);
    if (wasLast) Publish(m_heap.m_lastBlock, previous);
    if (after && EndOf(previous) != reinterpret_cast<char*>(after)) ReportAssertionFailure(kFile, __LINE__, "broken links");
    return count;
  }
};

AbstractHeap::AbstractHeap(const char* name, size_t granularity) : m_name(name), m_granularity(granularity) {}

AbstractHeap::~AbstractHeap() {
  if (m_base) ReportAssertionFailure(kFile, __LINE__, "Heap still holds its memory");
}

int AbstractHeap::TreeIndexForSize(size_t size) {
  const size_t kib = (size + 1023) / 1024;
  const int index = kib <= 1 ? 0 : static_cast<int>(std::bit_width(kib)) - 1;
  return index < kTreeCount ? index : kTreeCount - 1;
}

void AbstractHeap::InitializeRange(char* base, size_t reservedSize, size_t initialCommit) {
  m_fullFromSize.store(~size_t(0), std::memory_order_relaxed);
  m_base = base;
  m_reservedSize = base ? reservedSize : 0;
  m_initialCommitSize = base ? initialCommit : 0;
  m_committedSize = base ? initialCommit : 0;
  m_usedSize = m_peakUsedSize = m_allocatedBytes = 0;
  m_blockCount = m_freeBlockCount = 0;
  Publish(m_firstBlock, nullptr);
  Publish(m_lastBlock, nullptr);
  for (auto& list : m_smallLists) list = nullptr;
  for (auto& tree : m_treeRoots) tree = nullptr;
  m_smallListMask = m_treeMask = 0;
  UpdateFollowerLimit();
}

void AbstractHeap::UpdateFollowerLimit() {
  const bool mayDecommit = m_granularity != 0 && Observe(m_decommitEnabled);
  const char* limit = nullptr;
  if (m_base) {
    limit = !mayDecommit ? m_base + m_reservedSize
            : m_initialCommitSize >= kHeaderSize ? m_base + m_initialCommitSize - kHeaderSize
                                                 : m_base;
  }
  Publish(m_followerLimit, limit);
}

void AbstractHeap::ClearRange() {
  QXSpinLockGuard guard(&m_lock);
  m_fullFromSize.store(~size_t(0), std::memory_order_relaxed);
  for (auto& list : m_smallLists) list = nullptr;
  for (auto& tree : m_treeRoots) tree = nullptr;
  m_smallListMask = m_treeMask = 0;
  m_freeBlockCount = 0;
  m_blockCount = 0;
  Publish(m_firstBlock, nullptr);
  Publish(m_lastBlock, nullptr);
  m_base = nullptr;
  m_reservedSize = 0;
  m_committedSize = 0;
  m_usedSize = 0;
  UpdateFollowerLimit();
}

uint32_t AbstractHeap::HeapAllocateMany(size_t size, uint32_t count, void** blocks, bool preferNeighbours) {
  if (IsKnownFull(size, 0)) return 0;
  QXSpinLockGuard guard(&m_lock);
  uint32_t got = 0;
  // Blocks of exactly this size that wait in the heap are reused first, as
  // single requests would, unless the caller prefers neighbours; otherwise
  // the batch is cut from one free block.
  const size_t rounded = RoundUp(size < 16 ? 16 : size, 16);
  if (count > 1 && m_reservedSize != 0 && rounded <= kSizeMask / (2 * count)) {
    Impl impl{*this};
    if ((preferNeighbours || !impl.HasExactFit(rounded)) && (got = impl.TakeRun(rounded, count, blocks)) != 0) {
      return got;
    }
  }
  while (got < count && (blocks[got] = AllocateLocked(size, 0, true)) != nullptr) ++got;
  return got;
}

void AbstractHeap::HeapFreeMany(void* const* blocks, uint32_t count) {
  // The free reads each block's neighbours; fetching their headers before the
  // lock is taken keeps those cache misses out of the time the lock is held.
  // The blocks are the caller's, so their headers are stable; a bad pointer
  // only makes a useless prefetch (the locked checks report it).
  for (uint32_t i = 0; i < count; ++i) {
    const char* data = static_cast<const char*>(blocks[i]);
    if (!HeapContains(data) || data < m_base + kHeaderSize || (reinterpret_cast<uintptr_t>(data) & 15)) continue;
    const Header* header = HeaderOf(data);
    __builtin_prefetch(Observe(header->m_previous));
    __builtin_prefetch(data + (Observe(header->m_sizeAndFlags) & kSizeMask));
  }
  QXSpinLockGuard guard(&m_lock);
  for (uint32_t i = 0; i < count; ++i) HeapFree(blocks[i]);
}

void* AbstractHeap::HeapAllocate(size_t size, uint32_t alignment) {
  if (IsKnownFull(size, alignment)) return nullptr;
  QXSpinLockGuard guard(&m_lock);
  return AllocateLocked(size, alignment, false);
}

void* AbstractHeap::AllocateLocked(size_t size, uint32_t alignment, bool smallReusesLarger) {
  if (m_reservedSize == 0) {
    ReportAssertionFailure(kFile, __LINE__, "Invalid heap size");
    return nullptr;
  }
  const size_t align = alignment < 16 ? 16 : alignment;
  if (size > kSizeMask - align) return nullptr;
  size = RoundUp(size < 16 ? 16 : size, align);

  Impl impl{*this};
  char* aligned = nullptr;
  // A small request takes the first fitting block of its exact-size list or
  // grows the heap at the top: larger free blocks stay whole for the requests
  // of their own sizes. The blocks of a batch may come out of larger ones.
  Header* block = size > kSmallLimit ? impl.FindLarge(size, align, &aligned)
                  : smallReusesLarger ? impl.FindRunBlock(size, align, &aligned)
                                      : impl.FindInList(static_cast<int>(size / 16) - 1, size, align, &aligned);
  if (!block) {
    // A single small request searched only its own list: every size was
    // searched only when no larger free block waits.
    const bool searchedAll = size > kSmallLimit || smallReusesLarger ||
                             ((m_smallListMask >> (size / 16 - 1)) <= 1 && m_treeMask == 0);
    block = impl.Grow(size, align, &aligned, searchedAll);
  }
  if (!block) return nullptr;
  Header* header = impl.Take(block, aligned, size);
  if (!header) return nullptr;

  impl.RecordAllocation(header);
  char* result = DataOf(header);
  if (reinterpret_cast<uintptr_t>(result) & (align - 1)) ReportAssertionFailure(kFile, __LINE__, "Misaligned block");
  return result;
}

void AbstractHeap::HeapFree(void* pointer) {
  if (!pointer) return;
  QXSpinLockGuard guard(&m_lock);
  if (m_reservedSize == 0) {
    ReportAssertionFailure(kFile, __LINE__, "Invalid heap size");
    return;
  }
  if (!CheckFreeLocked(pointer)) return;
  Header* block = HeaderAt(static_cast<char*>(pointer));
  m_allocatedBytes -= RoundUp(Size(block), 16) + kHeaderSize;
  block->m_word2 = 0;
  Impl impl{*this};
  const size_t usedBefore = m_usedSize;
  Header* merged = impl.FreeAndCoalesce(block);
  impl.TrimTop();
  const size_t fullFrom = m_fullFromSize.load(std::memory_order_relaxed);
  if (fullFrom != ~size_t(0)) {
    // Requests up to the merged block's size may fit again; with the top
    // given back the range has room to grow.
    if (m_usedSize != usedBefore) {
      m_fullFromSize.store(~size_t(0), std::memory_order_relaxed);
    } else if (Size(merged) + 16 > fullFrom) {
      m_fullFromSize.store(Size(merged) + 16, std::memory_order_relaxed);
    }
  }
}

bool AbstractHeap::CheckFreeLocked(void* pointer) {
  if (!HeapContains(pointer) || static_cast<char*>(pointer) < m_base + kHeaderSize) {
    MemoryAssert("Block does not belong to this heap.", pointer);
    return false;
  }
  Header* block = HeaderAt(static_cast<char*>(pointer));
  if (!m_firstBlock || block < m_firstBlock || block > m_lastBlock || IsFree(block)) {
    MemoryAssert("Pointer has already been freed.", pointer);
    return false;
  }
  if (block != m_lastBlock && reinterpret_cast<Header*>(EndOf(block))->m_previous != block) {
    MemoryAssert("Pointer has been trashed", pointer);
    return false;
  }
  return true;
}

bool AbstractHeap::IsFreeableLocked(void* pointer) {
  QXSpinLockGuard guard(&m_lock);
  return m_reservedSize != 0 && CheckFreeLocked(pointer);
}

bool AbstractHeap::HeapContains(const void* address) const {
  const char* p = static_cast<const char*>(address);
  return m_base && p >= m_base && p < m_base + m_reservedSize;
}

size_t AbstractHeap::GetBlockSize(const void* block) const {
  if (!block) return 0;
  if (!HeapContains(block) || IsFree(HeaderOf(block))) {
    ReportAssertionFailure(kFile, __LINE__, "Block does not belong to this heap.");
    return 0;
  }
  return Size(HeaderOf(block));
}

void AbstractHeap::SetBlockContext(void* block, uint32_t context) {
  if (!block) return;
  Header* header = HeaderAt(static_cast<char*>(block));
  if (IsFree(header) || context >= 256) {
    ReportAssertionFailure(kFile, __LINE__, "Memory context is not stored on free blocks");
    return;
  }
  header->m_word2 = (header->m_word2 & ~uintptr_t(0xFF)) | context;
}

uint32_t AbstractHeap::GetBlockContext(const void* block) const {
  if (!block) return 0;
  const Header* header = HeaderOf(block);
  if (IsFree(header)) {
    ReportAssertionFailure(kFile, __LINE__, "Memory context is not stored on free blocks");
    return 0;
  }
  return static_cast<uint32_t>(header->m_word2 & 0xFF);
}

void AbstractHeap::SetBlockCheckPoint(void* block, uint32_t checkPoint) {
  if (!block) return;
  Header* header = HeaderAt(static_cast<char*>(block));
  if (IsFree(header)) {
    ReportAssertionFailure(kFile, __LINE__, "Check point is not stored on free blocks");
    return;
  }
  if (checkPoint > 15) {
    ReportAssertionFailure(kFile, __LINE__, "Check point has too many bits");
    return;
  }
  header->m_word2 = (header->m_word2 & ~(uintptr_t(0xF) << 27)) | (uintptr_t(checkPoint) << 27);
}

uint32_t AbstractHeap::GetBlockCheckPoint(const void* block) const {
  if (!block) return 0;
  const Header* header = HeaderOf(block);
  if (IsFree(header)) {
    ReportAssertionFailure(kFile, __LINE__, "Check point is not stored on free blocks");
    return 0;
  }
  return static_cast<uint32_t>((header->m_word2 >> 27) & 0xF);
}

void AbstractHeap::SetBlockStackTrace(void* block, uint32_t stackTrace) {
  if (!block) return;
  Header* header = HeaderAt(static_cast<char*>(block));
  if (IsFree(header)) {
    ReportAssertionFailure(kFile, __LINE__, "Stack trace is not stored on free blocks");
    return;
  }
  if (stackTrace > 0x7FFFF) {
    ReportAssertionFailure(kFile, __LINE__, "Stack trace has too many bits");
    return;
  }
  header->m_word2 = (header->m_word2 & ~(uintptr_t(0x7FFFF) << 8)) | (uintptr_t(stackTrace) << 8);
}

uint32_t AbstractHeap::GetBlockStackTrace(const void* block) const {
  if (!block) return 0;
  const Header* header = HeaderOf(block);
  if (IsFree(header)) {
    ReportAssertionFailure(kFile, __LINE__, "Stack trace is not stored on free blocks");
    return 0;
  }
  return static_cast<uint32_t>((header->m_word2 >> 8) & 0x7FFFF);
}

void AbstractHeap::GetHeapStats(MemoryStoreStats* stats, bool full) {
  if (!stats) {
    ReportAssertionFailure(kFile, __LINE__, "Null stats");
    return;
  }
  QXSpinLockGuard guard(&m_lock);
  stats->m_name = m_name;
  stats->m_reservedBytes = m_reservedSize;
  stats->m_committedBytes = m_committedSize;
  stats->m_usedSize = m_usedSize;
  stats->m_blockCount = m_blockCount;
  stats->m_freeBlockCount = m_freeBlockCount;
  stats->m_storeObjectSize = sizeof(*this);
  stats->m_constant256 = 256;
  stats->m_headerOverhead = m_blockCount * kHeaderSize;
  if (!full) {
    stats->m_freeBytes = m_usedSize - m_allocatedBytes;
    stats->m_allocatedBytes = m_allocatedBytes;
    stats->m_smallestFreeBlock = 0x0FFFFFFF;
    stats->m_largestFreeBlock = 0;
  } else {
    size_t freeBytes = 0, allocated = 0, smallest = 0x0FFFFFFF, largest = 0;
    bool anyFree = false;
    for (Header* block = m_firstBlock; block; block = block == m_lastBlock ? nullptr : reinterpret_cast<Header*>(EndOf(block))) {
      if (IsFree(block) && !MayBeUncommitted(block)) {
        freeBytes += Size(block) + kHeaderSize;
        if (Size(block) < smallest) smallest = Size(block);
        if (Size(block) > largest) largest = Size(block);
        anyFree = true;
      } else {
        allocated += Size(block) + kHeaderSize;
      }
    }
    stats->m_freeBytes = freeBytes;
    stats->m_allocatedBytes = allocated;
    stats->m_smallestFreeBlock = anyFree ? smallest : 0;
    stats->m_largestFreeBlock = largest;
  }
  stats->m_availableBytes = m_reservedSize - m_usedSize + stats->m_freeBytes;
}
