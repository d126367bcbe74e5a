/*
 * Stores a ready-made route for every ordered pair of navmesh infos and splices such routes into
 * longer ones. Build or Load fills an array of owned paths, a table from info to index and a list
 * of the infos in insertion order; both call Clear first, which empties all three together.
 * GetPath turns two infos into indices and those into one array element, so array and table must
 * agree on the number of infos. JoinPrecomputedPath puts a search result at each end of a stored
 * path, turning the goal's one around with ReverseNavmeshInfoPath.
 */
#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

#include <cstdio>

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

#define QX_PRECOMPUTED_FILE "QXPathfinding\\QXPrecomputedNavmeshInfoPathMap"

namespace {

constexpr size_t kPrecomputedNameSize = 260;
// The least a stored path and an index entry take.
constexpr uint64_t kStoredPathBytes = 4;
constexpr uint64_t kStoredNodeBytes = 4;
// A navmesh ID and an index, four bytes each.
constexpr uint64_t kStoredEntryBytes = 8;

// Refuses a stored count before anything is allocated for it: 1000 paths of at least 4 bytes need
// 4000 bytes still unread. The product is taken in 64 bits, since 0x40000000 x 4 would wrap to 0
// in 32 bits and pass.
bool StoredCountFits(QXPathingStreamRead& stream, uint32_t count, uint64_t bytesEach, const char* field) {
  if (uint64_t(count) * bytesEach <= stream.GetBytesLeft()) return true;
  ReportWarning(WarningCategory::Pathfinding, "Precomputed path map: %s count %u is more than the data holds", field,
                count);
  return false;
}

}  // namespace

QXPrecomputedNavmeshInfoPathMap::~QXPrecomputedNavmeshInfoPathMap() { Clear(); }

// 3 infos go with 9 paths. Build and GetPath ignore the answer and go on after the report.
bool QXPrecomputedNavmeshInfoPathMap::CheckInvariant() const {
  const uint32_t n = m_indices.GetCount();
  if (uint64_t(m_paths.GetSize()) == uint64_t(n) * n) return true;
  ReportAssertionFailure(QX_PRECOMPUTED_FILE, __LINE__, "Invalid Precomputed Path map");
  return false;
}

// The map owns its paths but not the infos they point to. Pointers handed out by GetPath end here,
// and so with the next Build or Load. Null elements need no test, since deleting null does
// nothing.
void QXPrecomputedNavmeshInfoPathMap::Clear() {
  for (uint32_t i = 0; i < m_paths.GetSize(); ++i) delete m_paths.GetAt(i);
  m_paths.Clear(true);
  m_indices.Clear();
  m_order.Clear(true);
}

void QXPrecomputedNavmeshInfoPathMap::Build(const QXTArray<QXNavmeshInfo*>& infos) {
  Clear();
  const uint32_t n = infos.GetSize();
  m_paths.SetSize(n * n);
  // Pairs skipped or not found below keep this null, which GetPath returns and Save writes as a
  // node count of 0.
  for (uint32_t i = 0; i < n * n; ++i) m_paths.GetData()[i] = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    if (m_indices.Insert(infos.GetAt(i), i)) m_order.Add(infos.GetAt(i));
  }
  // Both directions of a pair are searched separately. With 3 infos that is 6 searches and 3
  // one-node paths; the path from index 1 to index 2 lands in element 2 + 1 x 3 = 5.
  for (uint32_t s = 0; s < n; ++s) {
    for (uint32_t g = 0; g < n; ++g) {
      QXNavmeshInfo* start = infos.GetAt(s);
      QXNavmeshInfo* goal = infos.GetAt(g);
      if (start == nullptr || goal == nullptr) {
        ReportAssertionFailure(QX_PRECOMPUTED_FILE, __LINE__, "NULL info in passed in array");
        continue;
      }
      // One node rather than none: JoinPrecomputedPath refuses an empty stored path, and both ends
      // of a route may lead to the same info.
      if (s == g) {
        auto* path = new QXPrecomputedNavmeshInfoPath;
        path->m_nodes.Add(start);
        m_paths.GetData()[g + s * n] = path;
        continue;
      }
      QXNavmeshInfoSearch search;
      QXNavmeshInfoPath found;
      if (search.FindPath(nullptr, start->m_centre, start, goal->m_centre, goal, found.m_nodes, found.m_links,
                          QXNavmeshInfoSearch::kSkipRefusedDoors, false)) {
        auto* path = new QXPrecomputedNavmeshInfoPath;
        for (uint32_t i = 0; i < found.m_nodes.GetSize(); ++i) path->m_nodes.Add(found.m_nodes.GetAt(i));
        // Only the nodes are kept, so a door among the links would be lost and JoinPrecomputedPath
        // would put a null link in its place.
        for (uint32_t i = 0; i < found.m_links.GetSize(); ++i) {
          QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, !found.m_links.GetAt(i), "Precomputed Path uses doors when it shouldn't");
        }
        m_paths.GetData()[g + s * n] = path;
      } else {
        char startCell[kPrecomputedNameSize], goalCell[kPrecomputedNameSize];
        start->GetCellName(startCell, sizeof startCell, "");
        goal->GetCellName(goalCell, sizeof goalCell, "");
        ReportWarning(WarningCategory::Pathfinding,
                      "Could not build precomputed path between navmesh %08x in %s and %08x in %s,Check that they are "
                      "connected and that there is a path without any teleport door from on to the other",
                      start->m_navmeshID, startCell, goal->m_navmeshID, goalCell);
      }
    }
  }
  CheckInvariant();
}

const QXPrecomputedNavmeshInfoPath* QXPrecomputedNavmeshInfoPathMap::GetPath(const QXNavmeshInfo* from,
                                                                             const QXNavmeshInfo* to) const {
  CheckInvariant();
  uint32_t start = 0, goal = 0;
  if (!m_indices.Lookup(const_cast<QXNavmeshInfo*>(from), start) ||
      !m_indices.Lookup(const_cast<QXNavmeshInfo*>(to), goal)) {
    ReportAssertionFailure(QX_PRECOMPUTED_FILE, __LINE__,
                           "Source or destination infos are not in the precomputed path map");
    return nullptr;
  }
  const uint32_t n = m_indices.GetCount();
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, start < n, "Invalid start index");
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, goal < n, "Invalid goal index");
  // Same layout as in Build: the start picks the row, the goal the element within it. Swapped,
  // they would give the path of the opposite direction.
  const uint64_t index = uint64_t(goal) + uint64_t(start) * n;
  if (index >= m_paths.GetSize()) {
    ReportAssertionFailure(QX_PRECOMPUTED_FILE, __LINE__, "Invalid navmesh info index for the map");
    return nullptr;
  }
  return m_paths.GetAt(uint32_t(index));
}

// Each write stands before written in its &&, so one failure does not keep the later writes from
// being tried, yet still makes the answer false.
bool QXPrecomputedNavmeshInfoPathMap::Save(QXPathingStreamWrite& stream, bool report) const {
  bool written = stream.WriteUInt32(m_paths.GetSize());
  for (uint32_t i = 0; i < m_paths.GetSize(); ++i) {
    const QXPrecomputedNavmeshInfoPath* path = m_paths.GetAt(i);
    if (path == nullptr) {
      if (report) {
        ReportWarning(WarningCategory::Pathfinding,
                      "Missing a Precomputed path while saving. This indicates that a navmeshwith a road marker is "
                      "un-finalized.");
      }
      // The 0 holds the missing path's place; without it the later paths would load one element
      // too early.
      written = stream.WriteUInt32(0) && written;
      continue;
    }
    written = stream.WriteUInt32(path->m_nodes.GetSize()) && written;
    for (uint32_t k = 0; k < path->m_nodes.GetSize(); ++k) {
      written = QXNavmeshInfo::SaveReference(stream, path->m_nodes.GetAt(k)) && written;
    }
  }
  written = stream.WriteUInt32(m_indices.GetCount()) && written;
  // An info joins m_order only when m_indices takes it, so this loop writes as many entries as the
  // count above says.
  for (uint32_t i = 0; i < m_order.GetSize(); ++i) {
    uint32_t index = 0;
    m_indices.Lookup(m_order.GetAt(i), index);
    written = QXNavmeshInfo::SaveReference(stream, m_order.GetAt(i)) && written;
    written = stream.WriteUInt32(index) && written;
  }
  return written;
}

bool QXPrecomputedNavmeshInfoPathMap::Load(QXPathingStreamRead& stream) {
  Clear();
  uint32_t pathCount = 0;
  if (!stream.ReadUInt32(&pathCount) || !StoredCountFits(stream, pathCount, kStoredPathBytes, "path")) return false;
  m_paths.SetSize(pathCount);
  // Clear deletes every element when loading fails halfway, so none may be left unset.
  for (uint32_t i = 0; i < pathCount; ++i) m_paths.GetData()[i] = nullptr;
  bool read = true;
  for (uint32_t i = 0; read && i < pathCount; ++i) {
    uint32_t nodeCount = 0;
    read = stream.ReadUInt32(&nodeCount) && StoredCountFits(stream, nodeCount, kStoredNodeBytes, "node");
    if (!read) break;
    auto* path = new QXPrecomputedNavmeshInfoPath;
    path->m_nodes.SetAllocSize(nodeCount);
    // Kept apart from read: an unknown info spoils only its own path, and the remaining IDs are
    // still read so that the next path starts at the right place.
    bool complete = true;
    for (uint32_t k = 0; read && k < nodeCount; ++k) {
      QXNavmeshInfo* info = nullptr;
      read = QXNavmeshInfo::LoadReference(stream, info);
      complete = complete && info != nullptr;
      path->m_nodes.Add(info);
    }
    if (read && nodeCount == 0) {
      ReportWarning(WarningCategory::Pathfinding,
                    "Missing Precomputed Path Detected. This can be caused by a road marker sitting on an "
                    "un-finalized navmesh. This will result in high level path searches taking longer in game.");
    } else if (read && !complete) {
      ReportWarning(WarningCategory::Pathfinding,
                    "Invalid Navmesh Info found in Precomputed Path. This will result in high level path searches "
                    "taking longer in game.");
    }
    // A path is stored whole or not at all, so a non-null element has at least one node and no
    // null info.
    if (read && nodeCount != 0 && complete) {
      m_paths.GetData()[i] = path;
    } else {
      delete path;
    }
  }
  uint32_t infoCount = 0;
  read = read && stream.ReadUInt32(&infoCount) && StoredCountFits(stream, infoCount, kStoredEntryBytes, "navmesh info");
  for (uint32_t i = 0; read && i < infoCount; ++i) {
    QXNavmeshInfo* info = nullptr;
    uint32_t index = 0;
    read = QXNavmeshInfo::LoadReference(stream, info) && stream.ReadUInt32(&index);
    if (read && info != nullptr && m_indices.Insert(info, index)) m_order.Add(info);
  }
  // Compares the counts as stored: 9 paths with 3 infos pass, 9 with 4 do not. Data that ended
  // early also lands here, but without this report.
  if (!read || uint64_t(pathCount) != uint64_t(infoCount) * infoCount) {
    if (read) ReportAssertionFailure(QX_PRECOMPUTED_FILE, __LINE__, "Invalid Precomputed Path map");
    Clear();
    return false;
  }
  return true;
}

// Nodes A, B, C with links x and y become C, B, A with the other sides of y and x; a null link
// stays null. out is emptied before path is read, so the two must be different objects.
bool ReverseNavmeshInfoPath(const QXNavmeshInfoPath& path, QXNavmeshInfoPath& out) {
  out.m_nodes.Clear(false);
  out.m_links.Clear(false);
  out.m_nodes.SetAllocSize(path.m_nodes.GetSize());
  for (uint32_t i = path.m_nodes.GetSize(); i > 0; --i) out.m_nodes.Add(path.m_nodes.GetAt(i - 1));
  for (uint32_t i = path.m_links.GetSize(); i > 0; --i) {
    const QXTSmartPointer<QXPathingDoor>& door = path.m_links.GetAt(i - 1);
    QXTSmartPointer<QXPathingDoor> otherSide;
    if (door && !door->GetOtherSideDoor(otherSide)) {
      out.m_links.Add(QXTSmartPointer<QXPathingDoor>());
      return false;
    }
    out.m_links.Add(otherSide);
  }
  return true;
}

namespace {

// The empty path is tested apart, because the sum would ask for one node.
bool IsWellFormedPath(const QXNavmeshInfoPath& path) {
  return path.m_nodes.IsEmpty() ? path.m_links.IsEmpty() : path.m_links.GetSize() + 1 == path.m_nodes.GetSize();
}

}  // namespace

// Example: toStart is S, X, R, the stored path R, X, Y, T and fromGoal G, Y, T. R and X are
// shared, so k1 is 2, used 1 and p0 1. Reversed, the goal's path is T, Y, G; T and Y are shared,
// so k2 is 2, p1 2 and c0 1. The loops add S, X and Y, then G follows: the route no longer runs to
// R or T and back.
bool JoinPrecomputedPath(const QXNavmeshInfoPath& toStart, const QXPrecomputedNavmeshInfoPath& precomputed,
                         const QXNavmeshInfoPath& fromGoal, QXNavmeshInfoPath& out) {
  out.m_nodes.Clear(false);
  out.m_links.Clear(false);
  const QXTArray<QXNavmeshInfo*>& p = precomputed.m_nodes;
  const auto& a = toStart.m_nodes;
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, IsWellFormedPath(toStart), "Invalid path to start of precomputed path");
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, IsWellFormedPath(fromGoal), "Invalid path to goal of precomputed path");
  // The empty tests come first because size minus 1 would wrap on an empty array.
  const bool startMeets = !a.IsEmpty() && !p.IsEmpty() && a.GetAt(a.GetSize() - 1) == p.GetAt(0);
  const bool goalMeets = !fromGoal.m_nodes.IsEmpty() && !p.IsEmpty() &&
                         fromGoal.m_nodes.GetAt(fromGoal.m_nodes.GetSize() - 1) == p.GetAt(p.GetSize() - 1);
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, startMeets, "end of path to start does not match with start of precomputed path");
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, goalMeets, "end of path to goal does not match with end of precomputed path");
  // Without both meetings an overlap could be empty and the indices below would fall before the arrays.
  if (!startMeets || !goalMeets || !IsWellFormedPath(toStart) || !IsWellFormedPath(fromGoal)) return false;

  // Reversed into a local, so out is still empty when a door has no other side.
  QXNavmeshInfoPath c;
  if (!ReverseNavmeshInfoPath(fromGoal, c)) return false;
  const uint32_t pn = p.GetSize(), an = a.GetSize(), cn = c.m_nodes.GetSize();
  // Where toStart walks back over the start of the stored path, cut it.
  uint32_t k1 = 0;
  while (k1 < pn && k1 < an && p.GetAt(k1) == a.GetAt(an - 1 - k1)) ++k1;
  // startMeets makes k1 at least 1, so p0 cannot wrap and toStart has a link for each node used.
  // The last shared node is taken from the stored path, once.
  const uint32_t used = an - k1, p0 = k1 - 1;
  // The same where the reversed goal path walks back over its end.
  uint32_t k2 = 0;
  while (k2 < cn && int64_t(pn) - 1 - int64_t(k2) >= int64_t(p0) && p.GetAt(pn - 1 - k2) == c.m_nodes.GetAt(k2)) ++k2;
  // The loop above stops at p0, so k2 is at most pn - p0. At that limit p1 equals p0, the stored
  // path adds nothing, and toStart's part leads straight to element c0 of c.
  const uint32_t p1 = pn - k2, c0 = k2 - 1;
  if (p1 < p0) {
    ReportAssertionFailure(QX_PRECOMPUTED_FILE, __LINE__, "Bad math in here");
    return false;
  }
  // The last link added here leads to element p0 of the stored path.
  for (uint32_t i = 0; i < used; ++i) {
    out.m_nodes.Add(a.GetAt(i));
    out.m_links.Add(toStart.m_links.GetAt(i));
  }
  // Stored paths go through no door, hence the null links; the last one leads to element c0 of c.
  for (uint32_t i = p0; i < p1; ++i) {
    out.m_nodes.Add(p.GetAt(i));
    out.m_links.Add(QXTSmartPointer<QXPathingDoor>());
  }
  // Stops before the goal, which has no link after it and is added alone below. When the goal is
  // the stored path's last info, cn is 1 and this loop adds nothing.
  for (uint32_t i = c0; i + 1 < cn; ++i) {
    out.m_nodes.Add(c.m_nodes.GetAt(i));
    out.m_links.Add(c.m_links.GetAt(i));
  }
  out.m_nodes.Add(c.m_nodes.GetAt(cn - 1));
  QX_ASSERT_FILE(QX_PRECOMPUTED_FILE, IsWellFormedPath(out), "Bad returned path");
  return true;
}
