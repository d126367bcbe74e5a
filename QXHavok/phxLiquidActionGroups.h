#pragma once
// phxLiquidActionGroups: the process-wide map from a scene node to its
// liquid group, the liquid actions registered under that node in the order
// they joined. A group exists exactly while it has members. UI thread (the
// thread that steps the worlds).

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class NiAVObject;
class phxLiquidAction;

class phxLiquidActionGroups {
 public:
  // Appends action to node's group, making the group when there is none.
  static void Add(const NiAVObject* node, phxLiquidAction* action);
  // Takes action out of node's group; an emptied group is removed.
  static void Remove(const NiAVObject* node, phxLiquidAction* action);
  // The node's group, or null.
  static const std::vector<phxLiquidAction*>* Find(const NiAVObject* node);
  static uint32_t GetGroupCount();

  // The positions of a group's members (scene units) at one moment of
  // their world, in group order, with a grid of cells of a side that
  // finds every member within half a side in the 27 cells around a point.
  struct Snapshot {
    double m_stamp = -1.0;
    float m_cellSize = 0.0f;
    std::vector<NiPoint3> m_positions;
    std::vector<bool> m_valid;  // members without a kit action, body or wrapper are not
    // The occupied cells by key, ascending; cell i's members (in group order)
    // are m_cellMembers from m_cellStarts[i] to m_cellStarts[i + 1].
    std::vector<uint64_t> m_cellKeys;
    std::vector<uint32_t> m_cellStarts;
    std::vector<uint32_t> m_cellMembers;
    std::vector<std::pair<uint64_t, uint32_t>> m_entries;  // the taking's scratch: (cell, member)
    // The members in the 27 cells around point, in group order, into out.
    void CollectNear(const NiPoint3& point, std::vector<uint32_t>& out) const;
    // CollectNear's marks, a bit a member: read back in order, they give the
    // group order without a sort.
    mutable std::vector<uint64_t> m_marks;
    // The members around each occupied cell, collected on the first request
    // from a point in it (every member of the cell asks the same): cell i's
    // are m_nearMembers from m_nearFrom[i] to m_nearTo[i], kNotCollected
    // until then.
    static constexpr uint32_t kNotCollected = 0xFFFFFFFFu;
    mutable std::vector<uint32_t> m_nearFrom;
    mutable std::vector<uint32_t> m_nearTo;
    mutable std::vector<uint32_t> m_nearMembers;
    static uint64_t CellKey(int32_t x, int32_t y, int32_t z);

   private:
    void CollectAround(int32_t cx, int32_t cy, int32_t cz, std::vector<uint32_t>& out) const;
  };
  // The node's snapshot at stamp (the world's time; below 0: none, always
  // taken afresh), taken again when the stamp, the members or the cell side
  // changed; null without a group.
  static const Snapshot* GetSnapshot(const NiAVObject* node, double stamp, float cellSize);
};
