#pragma once
// VLTTerrainNode: one node of a worldspace's distant-terrain quadtree, a
// plain record in its manager's pool. A node of level L covers L x L cells
// whose south-west cell is (x, y); levels 4 to 32 hold LOD pieces (a terrain
// chunk, an object block, a tree block at level 4), the levels above the
// manager's maxLevel are dummy nodes that always split. Each update decides
// per part whether the node shows its own piece or splits to its four
// children. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/QXEntryHandle.h"

class NiNode;
class QRNObjectCELL;
class QXSegmentedTriShape;
class VLTDistantObjectBlock;
class VLTDistantTreeBlock;
class VLTTerrainChunk;
class VLTTerrainManager;

class VLTTerrainNode {
 public:
  // NodeState bits.
  static constexpr uint32_t kDummy = 0x1;
  static constexpr uint32_t kChunkNone = 0x2;
  static constexpr uint32_t kChunkAttached = 0x4;
  static constexpr uint32_t kChunkSplit = 0x8;
  static constexpr uint32_t kChunkMask = 0xE;
  static constexpr uint32_t kBlockNone = 0x20;
  static constexpr uint32_t kBlockSplit = 0x40;
  static constexpr uint32_t kBlockAttached = 0x80;
  static constexpr uint32_t kBlockMask = 0xE0;
  static constexpr uint32_t kTreeNone = 0x200;
  static constexpr uint32_t kTreeQueued = 0x400;
  static constexpr uint32_t kTreeAnswered = 0x800;
  static constexpr uint32_t kTreeMask = 0xE00;
  static constexpr uint32_t kTreeRefresh = 0x2000;
  static constexpr uint32_t kTouchesGrid = 0x4000;
  static constexpr uint32_t kLevelShift = 23;
  static constexpr uint32_t kLevelMask = 0xFFu << kLevelShift;
  // Update parts.
  static constexpr uint32_t kPartChunk = 0x1;
  static constexpr uint32_t kPartBlock = 0x2;
  static constexpr uint32_t kPartTree = 0x4;
  static constexpr uint32_t kPartBlockVisibility = 0x20;
  static constexpr uint32_t kAllParts = 0x27;

  // Constructs the node and, above minLevel, its four children from the
  // manager's pool (in QChild order).
  VLTTerrainNode(VLTTerrainManager* manager, VLTTerrainNode* parent, int16_t x, int16_t y, uint32_t level);
  // Unloads every part and lets go of every handle still held.
  ~VLTTerrainNode();
  VLTTerrainNode(const VLTTerrainNode&) = delete;
  VLTTerrainNode& operator=(const VLTTerrainNode&) = delete;

  // The per-frame walk below this node (flags: kPart*).
  void Update(const NiPoint3& point, QRNObjectCELL* cell, uint32_t flags);
  // This node's parts (kPart* and 0x10, 0x8 of the unload masks).
  void UnloadData(uint32_t parts);
  void UnloadDataRecursive(uint32_t parts);
  // Waits, here and below, until every requested chunk, object block and
  // tree block is loaded or known missing (a loader thread may hold one).
  void WaitForRequestedData() const;

  // Child 0 (x, y), 1 (x, y + L/2), 2 (x + L/2, y), 3 (x + L/2, y + L/2);
  // null for a leaf; above 3 reports and gives null.
  VLTTerrainNode* QChild(uint32_t index) const;
  // 0 below level bits; (state >> 21) & 0x3FC.
  uint32_t GetLevel() const { return (m_state >> 21) & 0x3FC; }
  // Sets the level bit (once; 4 to 512, powers of two).
  void SetLevel(uint32_t level);
  // Only while the state is still 0.
  void SetDummyNode();
  bool IsDummy() const { return (m_state & kDummy) != 0; }

  // The squared 2D distance from the point to the node's square (0 inside).
  float DistanceSquaredTo(const NiPoint3& point) const;
  bool Contains(const NiPoint3& point) const;
  bool ShouldSplitChunk(const NiPoint3& point) const;
  bool ShouldSplitBlock(const NiPoint3& point) const;
  // Recomputes kTouchesGrid from the world manager's grid centre.
  void UpdateGridOverlap();

  VLTTerrainManager* GetManager() const { return m_manager; }
  VLTTerrainNode* GetParent() const { return m_parent; }
  VLTTerrainNode* GetChildren() const { return m_children; }
  uint32_t GetState() const { return m_state; }
  uint32_t GetChunkState() const { return m_state & kChunkMask; }
  uint32_t GetBlockState() const { return m_state & kBlockMask; }
  uint32_t GetTreeState() const { return m_state & kTreeMask; }
  uint32_t GetIndex() const { return m_index; }
  int16_t GetX() const { return m_x; }
  int16_t GetY() const { return m_y; }
  const QXEntryHandle& GetChunkHandle() const { return m_chunk; }
  const QXEntryHandle& GetOtherChunkHandle() const { return m_otherChunk; }
  // The chunk of an available chunk handle (null otherwise).
  VLTTerrainChunk* GetChunk() const;
  VLTTerrainChunk* GetOtherChunk() const;
  const QXEntryHandle& GetBlockHandle() const { return m_block; }
  const QXEntryHandle& GetTreeHandle() const { return m_trees; }
  // The object block and the tree block of available handles (null otherwise).
  VLTDistantObjectBlock* GetBlock() const;
  VLTDistantTreeBlock* GetTreeBlock() const;
  // Hides the object block's segments under cells loaded in full detail
  // (every segment shown while the node is off the loaded grid).
  void UpdateBlockVisibility();
  void SetTreeRefresh() { m_state |= kTreeRefresh; }

 private:
  bool UpdateChunk(const NiPoint3& point);
  // Answers the parts (kPartBlock, kPartBlockVisibility) the children must visit.
  uint32_t UpdateBlock(const NiPoint3& point, bool doBlocks, bool doVisibility);
  bool UpdateTrees(const NiPoint3& point);
  // The chunk's water segments under cells loaded in full detail are hidden.
  void UpdateWaterVisibility(NiNode* water);
  // Off the loaded grid every segment shows; on it, a non-empty segment hides
  // when isLoaded holds for its cell (segment i * level + j is cell (x + i, y + j)).
  void HideSegmentsUnderLoadedCells(QXSegmentedTriShape* shape, bool (*isLoaded)(const QRNObjectCELL*));
  void SetChunkState(uint32_t state) { m_state = (m_state & ~kChunkMask) | state; }
  void SetBlockState(uint32_t state) { m_state = (m_state & ~kBlockMask) | state; }
  void SetTreeState(uint32_t state) { m_state = (m_state & ~kTreeMask) | state; }
  void DrainChunkReleases() const;
  // Sets tree state on this node and every ancestor.
  void MarkTreeStateUpward(uint32_t state);
  void ReleaseTreeBlock();

  VLTTerrainManager* m_manager;
  QXEntryHandle m_chunk;
  QXEntryHandle m_block;
  QXEntryHandle m_trees;
  QXEntryHandle m_otherChunk;
  QXEntryHandle m_otherBlock;
  VLTTerrainNode* m_children = nullptr;
  VLTTerrainNode* m_parent;
  uint32_t m_state = 0;
  uint32_t m_index;
  int16_t m_x;
  int16_t m_y;
};
