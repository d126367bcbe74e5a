/*
 * Keeps the liquid actions that share a scene node and finds those near a point without walking
 * the whole group. Add and Remove change the group and drop its snapshot; GetSnapshot takes the
 * members' positions for a world time and sorts them into a grid; CollectNear reads the cells
 * around a point and remembers the answer when the point's own cell is occupied. Both maps are
 * process-wide and unlocked, so calls belong on one thread. They own neither nodes nor actions: an
 * action must be removed before it dies.
 */
#include "QXHavok/phxLiquidActionGroups.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxLiquidAction.h"
#include "QXHavok/phxRigidBody.h"

namespace {
std::map<const NiAVObject*, std::vector<phxLiquidAction*>>& phxLiquidGroupMap() {
  static std::map<const NiAVObject*, std::vector<phxLiquidAction*>> groups;
  return groups;
}
// One snapshot a group, dropped when its members change.
std::map<const NiAVObject*, phxLiquidActionGroups::Snapshot>& phxLiquidSnapshots() {
  // Map entries stay in place when other nodes are added, so the pointer from GetSnapshot holds
  // until Add or Remove drops this node's entry. A later GetSnapshot may refill it in place.
  static std::map<const NiAVObject*, phxLiquidActionGroups::Snapshot> snapshots;
  return snapshots;
}
// floor, because a plain cast rounds toward zero and would make cell 0 twice as wide: with side
// 128, -10 lies in cell -1 and 10 in cell 0. side must be above 0.
int32_t phxLiquidCellOf(float coordinate, float side) { return int32_t(std::floor(coordinate / side)); }
}  // namespace

// Packs three 21-bit fields, x highest and z lowest, so ascending keys run through z first, then
// y, then x. A negative cell wraps: -1 becomes 2097151. Cells 2097152 apart share a key; the far
// members this can add fail StepAction's distance test.
uint64_t phxLiquidActionGroups::Snapshot::CellKey(int32_t x, int32_t y, int32_t z) {
  return (uint64_t(uint32_t(x) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(y) & 0x1FFFFF) << 21) | uint64_t(uint32_t(z) & 0x1FFFFF);
}

void phxLiquidActionGroups::Snapshot::CollectNear(const NiPoint3& point, std::vector<uint32_t>& out) const {
  const int32_t cx = phxLiquidCellOf(point.x, m_cellSize), cy = phxLiquidCellOf(point.y, m_cellSize),
                cz = phxLiquidCellOf(point.z, m_cellSize);
  const uint64_t key = CellKey(cx, cy, cz);
  const auto found = std::lower_bound(m_cellKeys.begin(), m_cellKeys.end(), key);
  // A point in an unoccupied cell has no slot to remember an answer in, so its neighbours go
  // straight into out.
  if (found == m_cellKeys.end() || *found != key || m_nearFrom.size() != m_cellKeys.size()) {
    CollectAround(cx, cy, cz, out);
    return;
  }
  const size_t cell = size_t(found - m_cellKeys.begin());
  if (m_nearFrom[cell] == kNotCollected) {
    // The range is kept as indices, not pointers, because m_nearMembers may reallocate when later
    // cells append to it.
    m_nearFrom[cell] = uint32_t(m_nearMembers.size());
    CollectAround(cx, cy, cz, m_nearMembers);
    m_nearTo[cell] = uint32_t(m_nearMembers.size());
  }
  out.insert(out.end(), m_nearMembers.begin() + m_nearFrom[cell], m_nearMembers.begin() + m_nearTo[cell]);
}

void phxLiquidActionGroups::Snapshot::CollectAround(int32_t cx, int32_t cy, int32_t cz, std::vector<uint32_t>& out) const {
  // Each member is in one cell: marking the cells' members and reading the
  // marks back in order gives them in group order. The three cells of a
  // column (z - 1 to z + 1) have consecutive keys unless z wraps in its
  // field: one search finds the column. The three columns of one x (y - 1
  // to y + 1) lie in one run of keys unless y or z wraps: one search finds
  // them, the cells of that run at other heights passed over.
  m_marks.assign((m_positions.size() + 63) / 64, 0);
  constexpr uint64_t kField = 0x1FFFFF;
  const uint64_t lowZ = uint64_t(uint32_t(cz - 1)) & kField;
  const auto markFrom = [&](uint64_t low, uint64_t high, bool heights) {
    for (auto found = std::lower_bound(m_cellKeys.begin(), m_cellKeys.end(), low);
         found != m_cellKeys.end() && *found <= high; ++found) {
      // The subtraction is unsigned, so one test rejects both sides. With lowZ 4, heights 4 to 6
      // give 0 to 2 and pass, 7 gives 3, and 3 wraps to a huge number.
      if (heights && ((*found & kField) - lowZ) > 2) continue;
      const size_t cell = size_t(found - m_cellKeys.begin());
      for (uint32_t i = m_cellStarts[cell]; i < m_cellStarts[cell + 1]; ++i) {
        const uint32_t member = m_cellMembers[i];
        if (member / 64 < m_marks.size()) m_marks[member / 64] |= uint64_t(1) << (member % 64);
      }
    }
  };
  for (int32_t dx = -1; dx <= 1; ++dx) {
    const uint64_t first = CellKey(cx + dx, cy - 1, cz - 1), last = CellKey(cx + dx, cy + 1, cz + 1);
    // Fails when y or z wraps between the two corners. For cell z 0 the heights are 2097151, 0 and
    // 1, so the loop below looks up each cell by itself.
    if (last == first + (uint64_t(2) << 21) + 2 && lowZ + 2 <= kField) {
      markFrom(first, last, true);
      continue;
    }
    for (int32_t dy = -1; dy <= 1; ++dy) {
      const uint64_t low = CellKey(cx + dx, cy + dy, cz - 1), high = CellKey(cx + dx, cy + dy, cz + 1);
      if (high == low + 2) {
        markFrom(low, high, false);
      } else {
        for (int32_t dz = -1; dz <= 1; ++dz) {
          const uint64_t key = CellKey(cx + dx, cy + dy, cz + dz);
          markFrom(key, key, false);
        }
      }
    }
  }
  // Clearing the lowest set bit each turn yields ascending indices: bits 2 and 4 of word 1 become
  // members 66 and 68. StepAction adds floats in this order, and another order could round
  // differently.
  for (size_t word = 0; word < m_marks.size(); ++word)
    for (uint64_t bits = m_marks[word]; bits != 0; bits &= bits - 1)
      out.push_back(uint32_t(word * 64 + uint32_t(std::countr_zero(bits))));
}

const phxLiquidActionGroups::Snapshot* phxLiquidActionGroups::GetSnapshot(const NiAVObject* node, double stamp,
                                                                        float cellSize) {
  const std::vector<phxLiquidAction*>* members = Find(node);
  if (members == nullptr) return nullptr;
  Snapshot& snapshot = phxLiquidSnapshots()[node];
  // Actions stepping at the same world time share one snapshot while their radii agree. A
  // different radius means a different cell side, and the snapshot is taken again.
  if (stamp >= 0.0 && snapshot.m_stamp == stamp && snapshot.m_cellSize == cellSize &&
      snapshot.m_positions.size() == members->size())
    return &snapshot;
  snapshot.m_stamp = stamp;
  snapshot.m_cellSize = cellSize;
  // A member without a body keeps its slot, marked not valid, so an index means the same here as
  // in the group.
  snapshot.m_positions.assign(members->size(), NiPoint3(0.0f, 0.0f, 0.0f));
  snapshot.m_valid.assign(members->size(), false);
  snapshot.m_entries.clear();
  for (uint32_t i = 0; i < members->size(); ++i) {
    const phxLiquidAction* member = (*members)[i];
    const phxRigidBody* body =
        member->GetAction() != nullptr ? phxAction::WrapperOf(member->GetEntity()) : nullptr;
    if (body == nullptr) continue;
    ConvertPhysicsToWorldUnits(snapshot.m_positions[i], body->GetPosition());
    snapshot.m_valid[i] = true;
    // With a side of 0 no grid is built; StepAction then walks all the positions.
    if (cellSize > 0.0f) {
      const NiPoint3& p = snapshot.m_positions[i];
      snapshot.m_entries.emplace_back(Snapshot::CellKey(phxLiquidCellOf(p.x, cellSize), phxLiquidCellOf(p.y, cellSize),
                                                        phxLiquidCellOf(p.z, cellSize)),
                                      i);
    }
  }
  // By cell, and within a cell in group order; the vectors keep their room
  // from step to step.
  std::sort(snapshot.m_entries.begin(), snapshot.m_entries.end());
  snapshot.m_cellKeys.clear();
  snapshot.m_cellStarts.clear();
  snapshot.m_cellMembers.clear();
  // Sorted entries (5,0), (5,3), (9,1) give keys 5, 9, starts 0, 2 and members 0, 3, 1.
  for (const auto& [key, member] : snapshot.m_entries) {
    if (snapshot.m_cellKeys.empty() || snapshot.m_cellKeys.back() != key) {
      snapshot.m_cellKeys.push_back(key);
      snapshot.m_cellStarts.push_back(uint32_t(snapshot.m_cellMembers.size()));
    }
    snapshot.m_cellMembers.push_back(member);
  }
  // The closing start, 3 in that example, gives the last cell an end like the others.
  snapshot.m_cellStarts.push_back(uint32_t(snapshot.m_cellMembers.size()));
  snapshot.m_nearFrom.assign(snapshot.m_cellKeys.size(), Snapshot::kNotCollected);
  snapshot.m_nearTo.assign(snapshot.m_cellKeys.size(), Snapshot::kNotCollected);
  snapshot.m_nearMembers.clear();
  return &snapshot;
}

void phxLiquidActionGroups::Add(const NiAVObject* node, phxLiquidAction* action) {
  if (node == nullptr || action == nullptr) return;
  phxLiquidGroupMap()[node].push_back(action);
  // The size test in GetSnapshot would miss one member leaving and another joining at the same
  // world time, so the snapshot is dropped outright.
  phxLiquidSnapshots().erase(node);
}

// Only compares the action's address, so the action's destructor can call it. An action that was
// added twice loses both places.
void phxLiquidActionGroups::Remove(const NiAVObject* node, phxLiquidAction* action) {
  auto found = phxLiquidGroupMap().find(node);
  if (found == phxLiquidGroupMap().end()) return;
  std::vector<phxLiquidAction*>& members = found->second;
  members.erase(std::remove(members.begin(), members.end(), action), members.end());
  phxLiquidSnapshots().erase(node);
  // Comes last, since members refers into the entry that is erased.
  if (members.empty()) phxLiquidGroupMap().erase(found);
}

const std::vector<phxLiquidAction*>* phxLiquidActionGroups::Find(const NiAVObject* node) {
  auto found = phxLiquidGroupMap().find(node);
  return found != phxLiquidGroupMap().end() ? &found->second : nullptr;
}

uint32_t phxLiquidActionGroups::GetGroupCount() { return uint32_t(phxLiquidGroupMap().size()); }
