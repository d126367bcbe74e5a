#pragma once
// QXPrecomputedNavmeshInfoPathMap: the high-level paths computed in the
// editor between every ordered pair of road-marker navmesh infos (flag
// 0x40), so that a long search only has to reach the nearest such info at
// each end. n infos give n x n paths (null where none was found); the path
// from index s to index g is element g + s x n. An explicit singleton: the
// game's map derives from it. Built and loaded on the UI thread, read by
// searches while it stays unchanged.
//
// ReverseNavmeshInfoPath and JoinPrecomputedPath turn a backward search's
// path around and join the three stretches of a road-assisted path.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/QXNavmeshInfoSearch.h"

class QXNavmeshInfo;
class QXPathingStreamRead;
class QXPathingStreamWrite;

// A stored path: its infos from the start's to the goal's; never through a door.
struct QXPrecomputedNavmeshInfoPath {
  QXTArray<QXNavmeshInfo*> m_nodes;
};

// A high-level path: node i leads to node i + 1 through link i (a door, or
// null for a shared edge); one link fewer than nodes, or both empty.
struct QXNavmeshInfoPath {
  QXNavmeshInfoSearch::DataArray m_nodes;
  QXNavmeshInfoSearch::LinkArray m_links;
};

class QXPrecomputedNavmeshInfoPathMap : public QXTSingletonExplicit<QXPrecomputedNavmeshInfoPathMap> {
 public:
  QXPrecomputedNavmeshInfoPathMap() = default;
  virtual ~QXPrecomputedNavmeshInfoPathMap();
  QXPrecomputedNavmeshInfoPathMap(const QXPrecomputedNavmeshInfoPathMap&) = delete;
  QXPrecomputedNavmeshInfoPathMap& operator=(const QXPrecomputedNavmeshInfoPathMap&) = delete;

  // Rebuilds every path between the infos of the list, searching each pair
  // without doors; a pair without a path is warned about and stays null.
  void Build(const QXTArray<QXNavmeshInfo*>& infos);
  // The stored path, null when missing or when either info is not in the map (reported).
  const QXPrecomputedNavmeshInfoPath* GetPath(const QXNavmeshInfo* from, const QXNavmeshInfo* to) const;
  void Clear();
  uint32_t GetInfoCount() const { return m_indices.GetCount(); }

  // u32 n x n; per path a u32 node count and each node's navmesh ID (0 for
  // none); u32 n; per info its navmesh ID and u32 index. Each missing path
  // is warned about unless report is false (a pass that only counts bytes).
  bool Save(QXPathingStreamWrite& stream, bool report = true) const;
  // Drops paths that are empty or name an unknown navmesh (warned). False for
  // a count more than the bytes left hold, and for a path count other than
  // n x n (reported); the map is then left empty.
  bool Load(QXPathingStreamRead& stream);

 private:
  bool CheckInvariant() const;

  QXTArray<QXPrecomputedNavmeshInfoPath*> m_paths;
  QXTScatterTable<QXNavmeshInfo*, uint32_t> m_indices;
  // The infos in the order they were read or built: the save writes them so,
  // since the table's own order follows the infos' addresses.
  QXTArray<QXNavmeshInfo*> m_order;
};

// Out: path's nodes reversed, its doors from last to first each replaced by
// its other side. False, with a null link last, at a door without one.
bool ReverseNavmeshInfoPath(const QXNavmeshInfoPath& path, QXNavmeshInfoPath& out);
// Out: toStart (start to the precomputed path's first node), then the
// precomputed path, then fromGoal (goal back to its last node) reversed,
// with the walks back over the stored path cut out. False when the ends do
// not meet (reported) or a door of fromGoal has no other side.
bool JoinPrecomputedPath(const QXNavmeshInfoPath& toStart, const QXPrecomputedNavmeshInfoPath& precomputed,
                         const QXNavmeshInfoPath& fromGoal, QXNavmeshInfoPath& out);
