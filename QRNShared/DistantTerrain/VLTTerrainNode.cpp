/*
 * Drives the distant-terrain quadtree: an update walks down from a node and decides separately for
 * chunk, object block and trees whether the node shows its own piece or leaves the part to its
 * children. A piece is requested in one update and attached in a later one, once its handle yields
 * an object. One m_state word holds the part states, the grid bit and the level. The grid bit is
 * refreshed before the parts read it, and attaching a chunk or block unloads that part in the
 * nodes below.
 */
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"

#include <cmath>
#include <new>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"
#include "QRNShared/DistantTerrain/VLTDistantTreeBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTZtoDB.h"
#include "QRNShared/DistantTerrain/VLTZtrDB.h"
#include "QRNShared/DistantTerrain/VLTZttDB.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"

namespace {


constexpr uint32_t kMaxDataLevel = 32;
constexpr uint32_t kMaxLevel = 512;

}  // namespace

VLTTerrainNode::VLTTerrainNode(VLTTerrainManager* manager, VLTTerrainNode* parent, int16_t x, int16_t y, uint32_t level)
    : m_manager(manager), m_parent(parent), m_index(manager->TakeNodeIndex()), m_x(x), m_y(y) {
  // The dummy mark must come before SetLevel, because SetDummyNode accepts only a state of 0 and a
  // level bit would already break that.
  if (level > manager->GetMaxLevel()) {
    SetDummyNode();
  } else {
    m_state = kChunkNone | kBlockNone | kTreeNone;
  }
  SetLevel(level);
  // GetLevel() is still 0 when the level has no bit of its own, such as 6; that node stays a leaf
  // too.
  if (level <= manager->GetMinLevel() || GetLevel() == 0) return;
  // The four slots are constructed in place, and the recursion builds the whole subtree. Level 32
  // at (0, 0) makes level 16 children at (0, 0), (0, 16), (16, 0) and (16, 16).
  VLTTerrainNode* children = manager->AllotChildNodes();
  if (children == nullptr) {
    QX_REPORT("pManager->AllotChildNodes returned NULL");
    return;
  }
  m_children = children;
  const uint32_t half = level / 2;
  const auto step = static_cast<int16_t>(half);
  new (&children[0]) VLTTerrainNode(manager, this, x, y, half);
  new (&children[1]) VLTTerrainNode(manager, this, x, static_cast<int16_t>(y + step), half);
  new (&children[2]) VLTTerrainNode(manager, this, static_cast<int16_t>(x + step), y, half);
  new (&children[3]) VLTTerrainNode(manager, this, static_cast<int16_t>(x + step), static_cast<int16_t>(y + step), half);
}

VLTTerrainNode::~VLTTerrainNode() {
  // 0x3F includes the three part bits UnloadData tests. The two other handles are outside its
  // reach, hence their own releases below.
  UnloadData(0x3F);
  m_otherBlock.Release();
  m_otherChunk.Release();
  m_trees.Release();
  m_block.Release();
  m_chunk.Release();
}

void VLTTerrainNode::SetDummyNode() {
  if (m_state != 0) {
    QX_REPORT("SetDummyNode only valid on node construction");
    return;
  }
  m_state = kDummy;
}

void VLTTerrainNode::SetLevel(uint32_t level) {
  if (level > kMaxLevel) {
    QX_REPORT("VLTTerrainNode level higher than supported, add new level bit to NodeState");
    return;
  }
  if ((m_state & kLevelMask) != 0) {
    QX_REPORT("VLTTerrainNode::SetLevel: Node already has a level.");
    return;
  }
  // Example: 32 is 4 << 3 and sets bit 26; GetLevel shifts that down by 21 to bit 5, which is 32
  // again.
  for (uint32_t k = 0; k < 8; ++k) {
    if (level == (4u << k)) m_state |= 1u << (kLevelShift + k);
  }
}

VLTTerrainNode* VLTTerrainNode::QChild(uint32_t index) const {
  if (index > 3) {
    QX_REPORT("VLTTerrainNode::QChild(): Invalid Parameter.");
    return nullptr;
  }
  return m_children != nullptr ? &m_children[index] : nullptr;
}

VLTTerrainChunk* VLTTerrainNode::GetChunk() const { return VLTZtrDB::GetChunk(m_chunk); }
VLTTerrainChunk* VLTTerrainNode::GetOtherChunk() const { return VLTZtrDB::GetChunk(m_otherChunk); }
VLTDistantObjectBlock* VLTTerrainNode::GetBlock() const { return VLTZtoDB::GetBlock(m_block); }
VLTDistantTreeBlock* VLTTerrainNode::GetTreeBlock() const { return VLTZttDB::GetBlock(m_trees); }

// ---- Geometry ----

bool VLTTerrainNode::Contains(const NiPoint3& point) const {
  const float side = GetLevel() * QRN::kCellSize;
  const float left = m_x * QRN::kCellSize;
  const float bottom = m_y * QRN::kCellSize;
  return point.x >= left && point.x <= left + side && point.y >= bottom && point.y <= bottom + side;
}

float VLTTerrainNode::DistanceSquaredTo(const NiPoint3& point) const {
  const float side = GetLevel() * QRN::kCellSize;
  const float left = m_x * QRN::kCellSize;
  const float bottom = m_y * QRN::kCellSize;
  // Each axis adds only the overshoot past the nearer edge: a point 30 units west and 40 south of
  // the square gives 900 + 1600 = 2500.
  const float dx = point.x < left ? left - point.x : (point.x > left + side ? point.x - left - side : 0.0f);
  const float dy = point.y < bottom ? bottom - point.y : (point.y > bottom + side ? point.y - bottom - side : 0.0f);
  return dx * dx + dy * dy;
}

// The order of the tests matters: a node at minLevel has no children to split to, and a forced
// level overrides both grid and distance. The grid bit is whatever UpdateGridOverlap last left.
bool VLTTerrainNode::ShouldSplitChunk(const NiPoint3& point) const {
  const uint32_t level = GetLevel();
  if (level == m_manager->GetMinLevel()) return false;
  if (m_manager->IsForcedLevelMode()) return level != m_manager->GetForcedLevel();
  if ((m_state & kTouchesGrid) != 0) return true;
  const VLTTerrainManager::UpdateSettings& settings = VLTTerrainManager::GetUpdateSettings();
  // The split radius grows with the node. Level 8 has a half diagonal of about 5.66 cells, so a
  // splitDistanceMult of 2 splits it within about 11.3 cells.
  const float halfDiagonal = level * QRN::kCellSize * std::sqrt(2.0f) / 2.0f;
  const float split = settings.splitDistanceMult * halfDiagonal;
  return DistanceSquaredTo(point) < split * split;
}

bool VLTTerrainNode::ShouldSplitBlock(const NiPoint3& point) const {
  const uint32_t level = GetLevel();
  if (level == m_manager->GetMinLevel()) return false;
  if (m_manager->IsForcedLevelMode()) return level != m_manager->GetForcedLevel();
  if ((m_state & kTouchesGrid) != 0) return true;
  const VLTTerrainManager::UpdateSettings& settings = VLTTerrainManager::GetUpdateSettings();
  const float distance = DistanceSquaredTo(point);
  // Level 32 always splits here, so outside forced mode and the minimum level, object blocks
  // appear at 16 and below. The multiplier scales a squared distance: 4 doubles the reach.
  switch (level) {
    case 8:
      return distance < settings.blockLevel0DistanceSquared * settings.distantLODMultiplier;
    case 16:
      return distance < settings.blockLevel1DistanceSquared * settings.distantLODMultiplier;
    case 32:
      return true;
    default:
      return false;
  }
}

void VLTTerrainNode::UpdateGridOverlap() {
  const VLTTerrainManager::UpdateSettings& settings = VLTTerrainManager::GetUpdateSettings();
  m_state &= ~kTouchesGrid;
  // Without a grid centre nothing is loaded in full detail.
  if (settings.gridCentreX == QRN::kUnset || settings.gridCentreY == QRN::kUnset) return;
  const int64_t grids = settings.gridsToLoad;
  const int64_t startX = int64_t(settings.gridCentreX) - grids / 2;
  const int64_t startY = int64_t(settings.gridCentreY) - grids / 2;
  const int64_t level = GetLevel();
  // With gridsToLoad 5 and a centre of 10, startX is 8 and the far edge 13. Equality counts, so a
  // node starting at 13 or ending at 8 touches the grid though it shares only an edge.
  const bool alongX = startX + grids >= m_x && m_x + level >= startX;
  const bool alongY = startY + grids >= m_y && m_y + level >= startY;
  if (alongX && alongY) m_state |= kTouchesGrid;
}

// ---- The update ----

void VLTTerrainNode::Update(const NiPoint3& point, QRNObjectCELL* cell, uint32_t flags) {
  // Comes first because the split tests, the tree refresh and the segment hiding read
  // kTouchesGrid.
  UpdateGridOverlap();
  uint32_t children = 0;
  if ((flags & kPartChunk) != 0 && UpdateChunk(point)) children |= kPartChunk;
  if ((flags & (kPartBlock | kPartBlockVisibility)) != 0) {
    children |= UpdateBlock(point, (flags & kPartBlock) != 0, (flags & kPartBlockVisibility) != 0);
  }
  if ((flags & kPartTree) != 0 && UpdateTrees(point)) children |= kPartTree;
  // Only split parts go down: with the chunk shown here and the trees in range, the children get
  // kPartTree alone. Unvisited children keep what they have loaded until an unload reaches them.
  if (children == 0 || m_children == nullptr) return;
  for (uint32_t i = 0; i < 4; ++i) m_children[i].Update(point, cell, children);
}

void VLTTerrainNode::DrainChunkReleases() const {
  if (VLTZtrDB* database = VLTZtrDB::GetSingletonOrNull()) {
    database->ReleasePass();
    database->ReleasePass();
  }
}

// Returns true when the children must handle the chunk. On a merge the node first only requests
// its own; attached children stay up until it is attached, so the terrain does not vanish
// meanwhile.
bool VLTTerrainNode::UpdateChunk(const NiPoint3& point) {
  if (IsDummy() || ShouldSplitChunk(point)) {
    UnloadData(kPartChunk);
    SetChunkState(kChunkSplit);
    return true;
  }
  const uint32_t level = GetLevel();
  if (level <= kMaxDataLevel) {
    // An empty handle is requested again on the next update. Once it is set, GetChunk answers null
    // until the chunk is available, and the attach waits for that.
    if (m_chunk.IsEmpty()) {
      const QRNWorldSpace* worldSpace = m_manager->GetWorldSpace();
      VLTZtrDB::RequestChunk(m_chunk, this, worldSpace != nullptr ? worldSpace->GetFormEditorID() : "", level, m_x, m_y);
    } else if (GetChunkState() != kChunkAttached) {
      if (VLTTerrainChunk* chunk = GetChunk()) {
        chunk->Attach();
        SetChunkState(kChunkAttached);
        if (m_children != nullptr) {
          for (uint32_t i = 0; i < 4; ++i) m_children[i].UnloadDataRecursive(kPartChunk);
        }
        DrainChunkReleases();
      }
    }
  }
  // A separate test rather than an else, so a chunk attached just above gets its water and
  // visibility in the same update.
  if (GetChunkState() == kChunkAttached) {
    if (VLTTerrainChunk* chunk = GetChunk()) {
      if (chunk->GetWater() != nullptr && level == m_manager->GetMinLevel()) UpdateWaterVisibility(chunk->GetWater());
      if (chunk->IsHidden()) chunk->Show();
    }
  }
  return false;
}

uint32_t VLTTerrainNode::UpdateBlock(const NiPoint3& point, bool doBlocks, bool doVisibility) {
  uint32_t children = 0;
  if (doBlocks) {
    const VLTTerrainManager::UpdateSettings& settings = VLTTerrainManager::GetUpdateSettings();
    // Beyond the maximum distance no level shows a block. UnloadDataRecursive leaves kBlockNone,
    // so the walk down is not repeated by later updates out there.
    if (!(DistanceSquaredTo(point) < settings.blockMaximumDistanceSquared)) {
      if (GetBlockState() == kBlockSplit || GetBlockState() == kBlockAttached) UnloadDataRecursive(kPartBlock);
      return 0;
    }
    if (IsDummy() || ShouldSplitBlock(point)) {
      UnloadData(kPartBlock);
      SetBlockState(kBlockSplit);
      children |= kPartBlock | (doVisibility ? kPartBlockVisibility : 0);
    } else if (GetLevel() <= kMaxDataLevel) {
      if (m_block.IsEmpty()) {
        const QRNWorldSpace* worldSpace = m_manager->GetWorldSpace();
        VLTZtoDB::RequestObjectBlock(m_block, this, worldSpace != nullptr ? worldSpace->GetFormEditorID() : "",
                                     GetLevel(), m_x, m_y);
      } else if (GetBlockState() != kBlockAttached) {
        // Same order as for chunks: the children's blocks are unloaded only after their
        // replacement is attached, and the releases are drained last.
        if (VLTDistantObjectBlock* block = GetBlock()) {
          block->Attach();
          SetBlockState(kBlockAttached);
          if (m_children != nullptr) {
            for (uint32_t i = 0; i < 4; ++i) m_children[i].UnloadDataRecursive(kPartBlock);
          }
          VLTZtoDB::DrainReleases();
        }
      }
      if (GetBlockState() == kBlockAttached) {
        if (VLTDistantObjectBlock* block = GetBlock(); block != nullptr && block->GetRoot() != nullptr) {
          block->GetRoot()->SetAppCulled(false);
        }
      }
    }
  }
  if (doVisibility && GetLevel() == VLTTerrainManager::kVisibilityLevel && GetBlockState() == kBlockAttached) {
    UpdateBlockVisibility();
  }
  return children;
}

// Trees are requested only at kTreeLevel. Higher nodes pass the part down while in range and
// otherwise unload the subtree; range is measured per node, so a near parent can have far
// children.
bool VLTTerrainNode::UpdateTrees(const NiPoint3& point) {
  const VLTTerrainManager::UpdateSettings& settings = VLTTerrainManager::GetUpdateSettings();
  const uint32_t level = GetLevel();
  const bool inRange = DistanceSquaredTo(point) < settings.treeLoadDistanceSquared;
  if (level == VLTTerrainManager::kTreeLevel) {
    if (!inRange) {
      ReleaseTreeBlock();
      return false;
    }
    // A refused request is not repeated until an unload resets the tree state.
    if ((m_state & kTreeAnswered) != 0) return false;
    if (m_trees.IsEmpty()) {
      const QRNWorldSpace* worldSpace = m_manager->GetWorldSpace();
      const uint32_t answer = VLTZttDB::RequestTreeBlock(
          m_trees, this, worldSpace != nullptr ? worldSpace->GetFormEditorID() : "", level, m_x, m_y);
      // A held entry (queued, or known already) is watched until it attaches;
      // only a refused request stops asking.
      const bool held = answer == QXResource::kResultPending || (answer == QXResource::kResultSuccess && !m_trees.IsEmpty());
      MarkTreeStateUpward(held ? kTreeQueued : kTreeAnswered);
      return false;
    }
    if (VLTDistantTreeBlock* block = GetTreeBlock()) {
      if (!block->IsAttached()) {
        block->Attach();
        m_state |= kTreeRefresh;
      }
      // Runs once after an attach or SetTreeRefresh, not on each update, because the bit is
      // cleared at the end.
      if ((m_state & kTreeRefresh) != 0) {
        if ((m_state & kTouchesGrid) != 0) {
          block->UpdateHiddenInstances();
        } else {
          block->SetAllVisible(true);
        }
        block->RefreshInstances();
        m_state &= ~kTreeRefresh;
      }
    }
    return false;
  }
  if (level > VLTTerrainManager::kTreeLevel) {
    if (m_children == nullptr) {
      QX_REPORT("LOD minimum level > tree block level");
      return false;
    }
    if (inRange) return true;
    // The mark came up through MarkTreeStateUpward from a tree node below. The recursive unload
    // resets it, so the walk is not repeated.
    if ((m_state & kTreeQueued) != 0) {
      UnloadDataRecursive(kPartTree);
      VLTZttDB::DrainReleases();
    }
  }
  return false;
}

void VLTTerrainNode::MarkTreeStateUpward(uint32_t state) {
  for (VLTTerrainNode* node = this; node != nullptr; node = node->m_parent) node->SetTreeState(state);
}

void VLTTerrainNode::ReleaseTreeBlock() {
  VLTDistantTreeBlock* block = GetTreeBlock();
  // A block touching the loaded grid is kept although out of range, and a pending request, which
  // yields no block yet, is left alone.
  if (block == nullptr || (m_state & kTouchesGrid) != 0) return;
  // Cleared while still reachable; the empty handle stored next lets UpdateTrees request the block
  // afresh once in range again.
  block->ClearTreeBlock();
  QXEntryHandle none;
  VLTZttDB::SetTreeHandle(m_trees, none);
  VLTZttDB::DrainReleases();
}

void VLTTerrainNode::UpdateBlockVisibility() {
  VLTDistantObjectBlock* block = GetBlock();
  if (block == nullptr) return;
  if (block->GetRoot() == nullptr) {
    QX_REPORT("VLTTerrainNode::UpdateBlockVisibility: block has no node pointer");
    return;
  }
  for (uint32_t i = 0; i < block->GetShapeCount(); ++i) {
    QXSegmentedTriShape* shape = block->GetShape(i);
    if (shape == nullptr) {
      QX_REPORT("VLTTerrainNode::UpdateBlockVisibility: Block is not segmented");
      continue;
    }
    // Captures nothing, since a plain function pointer is expected. A cell without 3D does not
    // hide its segment, as nothing would stand in its place.
    HideSegmentsUnderLoadedCells(shape, [](const QRNObjectCELL* cell) {
      return cell != nullptr && cell->Get3D() != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive;
    });
  }
}

void VLTTerrainNode::HideSegmentsUnderLoadedCells(QXSegmentedTriShape* shape, bool (*isLoaded)(const QRNObjectCELL*)) {
  if ((m_state & kTouchesGrid) == 0) {
    shape->ShowAll();
    return;
  }
  QRN* world = QRN::GetSingletonOrNull();
  const QRNWorldSpace* worldSpace = world != nullptr ? world->GetWorldSpace() : nullptr;
  const uint32_t level = GetLevel();
  shape->SetDrawWhole(false);
  for (uint32_t k = 0; k < shape->GetSegmentCount(); ++k) {
    const QXSegmentedTriShape::Segment* segment = shape->GetSegment(k);
    // Example for level 4 at (8, 12): segment 6 gives 6 / 4 = 1 and 6 % 4 = 2, so cell (9, 14).
    // VLTTerrainObjectBlockBuilder numbers its cells in the same order.
    const int32_t cellX = m_x + static_cast<int32_t>(k / level);
    const int32_t cellY = m_y + static_cast<int32_t>(k % level);
    const QRNObjectCELL* cell =
        worldSpace != nullptr ? worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(cellX, cellY)) : nullptr;
    if (segment->m_uiCount > 0 && isLoaded(cell)) {
      shape->HideSegment(k);
    } else {
      shape->ShowSegment(k);
    }
  }
  shape->UpdateRuns();
}

void VLTTerrainNode::UpdateWaterVisibility(NiNode* water) {
  for (uint32_t s = 0; s < water->GetArrayCount(); ++s) {
    NiAVObject* child = water->GetAt(s);
    if (child == nullptr) continue;
    auto* shape = NiDynamicCast<QXSegmentedTriShape>(static_cast<NiObject*>(child));
    if (shape == nullptr) {
      QX_REPORT("VLTTerrainNode::UpdateWaterVisibility: trishape is not segmented");
      continue;
    }
    HideSegmentsUnderLoadedCells(shape, [](const QRNObjectCELL* cell) { return QRNObjectCELL::IsLoaded(cell, true); });
  }
}

// ---- Unloading ----

void VLTTerrainNode::UnloadData(uint32_t parts) {
  // Each piece is detached or cleared while its handle still leads to it. A handle whose data is
  // not available gives a null piece and is simply released.
  if ((parts & kPartChunk) != 0) {
    if (VLTTerrainChunk* chunk = GetChunk(); chunk != nullptr && GetLevel() <= kMaxDataLevel) chunk->Detach();
    m_chunk.Release();
    SetChunkState(kChunkNone);
  }
  if ((parts & kPartBlock) != 0) {
    if (VLTDistantObjectBlock* block = GetBlock()) block->Detach();
    m_block.Release();
    SetBlockState(kBlockNone);
  }
  if ((parts & kPartTree) != 0) {
    if (VLTDistantTreeBlock* block = GetTreeBlock()) block->ClearTreeBlock();
    SetTreeState(kTreeNone);
    m_trees.Release();
  }
}

void VLTTerrainNode::WaitForRequestedData() const {
  if (!m_chunk.IsEmpty()) {
    if (VLTZtrDB* chunks = VLTZtrDB::GetSingletonOrNull()) chunks->WaitForEntry(m_chunk, true);
  }
  if (!m_block.IsEmpty()) {
    if (VLTZtoDB* blocks = VLTZtoDB::GetSingletonOrNull()) blocks->WaitForEntry(m_block, true);
  }
  if (!m_trees.IsEmpty()) {
    if (VLTZttDB* trees = VLTZttDB::GetSingletonOrNull()) trees->WaitForEntry(m_trees, true);
  }
  // Goes down whatever the part states are, because during a merge a node and its children can
  // hold handles at the same time.
  if (m_children == nullptr) return;
  for (uint32_t i = 0; i < 4; ++i) m_children[i].WaitForRequestedData();
}

void VLTTerrainNode::UnloadDataRecursive(uint32_t parts) {
  // Dummy nodes hold no pieces, so only their states are reset below. One left at kBlockSplit
  // would start the out-of-range walk in UpdateBlock again on each update.
  if (!IsDummy()) UnloadData(parts);
  if ((parts & kPartBlock) != 0) SetBlockState(kBlockNone);
  if ((parts & kPartTree) != 0) SetTreeState(kTreeNone);
  if ((parts & kPartChunk) != 0 && !m_chunk.IsEmpty()) QX_REPORT("Node has chunk handle immediately after UnloadData");
  if ((parts & kPartBlock) != 0 && !m_block.IsEmpty()) QX_REPORT("Node has block handle immediately after UnloadData");
  if ((parts & kPartTree) != 0 && !m_trees.IsEmpty()) QX_REPORT("Node has tree handle immediately after UnloadData");
  if (m_children == nullptr) return;
  for (uint32_t i = 0; i < 4; ++i) m_children[i].UnloadDataRecursive(parts);
}
