/*
 * Narrows a world position down to a navmesh info and, where possible, a triangle. Constructors
 * and setters leave either one info or a cell's shared candidate array, and the resolve methods
 * then replace the array with a chosen info. ResolveTriangle prefers triangles of loaded navmeshes
 * and falls back on bounds, ResolveTriangleNearest may also move the position, and
 * ResolveNavMeshInfo looks at bounds and adjacency without touching triangles. SetNavMeshInfo
 * drops the triangle, so code that knows one stores it afterwards. The getters read whatever state
 * has been reached and do no resolving themselves.
 */
#include "QXPathfinding/QXPathingLocation.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeIntersection.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// A triangle this close in height is taken at once.
constexpr float kAcceptedHeight = 40.0f;
// 128 units squared: how far outside its bounds a point may lie and still belong to a navmesh.
constexpr float kBoundsSlackSquared = 16384.0f;
constexpr size_t kDescriptionSize = 260;
// At eight hex digits plus a comma and a space, 20 IDs take 200 characters, so the bracketed list
// fits its 260 byte buffer.
constexpr uint32_t kMaxListedCandidates = 20;

// The array returned belongs to the pathing data, so callers keep only the pointer. Null means no
// cell, no pathing singleton or no array for the cell.
const QXTArray<QXNavmeshInfo*>* CandidatesOf(const QXTSmartPointer<QXPathingCell>& cell) {
  const QXPathing* pathing = QXPathing::GetSingleton();
  return cell && pathing != nullptr ? pathing->GetNavmeshInfosForCell(*cell.Get()) : nullptr;
}

// The loaded navmesh of an info (no reference taken), or null.
QXNavmesh* LoadedNavmesh(const QXNavmeshInfo* info) {
  QXNavmesh* navmesh = nullptr;
  return info != nullptr && info->PeekNavmesh(navmesh) ? navmesh : nullptr;
}

}  // namespace

// The FLT_MAX coordinates stand for a position not yet given. With no info, candidates or cell,
// GetDescription calls such a location unknown.
QXPathingLocation::QXPathingLocation() : m_position(FLT_MAX, FLT_MAX, FLT_MAX) {}

// The triangle is taken as given, with no lookup to confirm that the point lies over it.
QXPathingLocation::QXPathingLocation(const QXFastNavmeshTriLocation& location)
    : m_position(location.point), m_triangle(location.triangle), m_flags(kResolved) {
  PlaceOnNavmesh(location.navmesh, "NULL navmesh when creating Pathing Location from a FastNavmeshTriLocation");
}

QXPathingLocation::QXPathingLocation(const QXFastNavmeshEdgeLocation& location)
    : m_position(location.point), m_triangle(location.triangle), m_flags(kResolved) {
  PlaceOnNavmesh(location.navmesh, "NULL navmesh when creating Pathing Location from a FastNavmeshEdgeLocation");
}

// Without an info the cell stays empty as well, because the cell is read from the info's parent.
void QXPathingLocation::PlaceOnNavmesh(const QXNavmesh* navmesh, const char* noNavmeshMessage) {
  m_navmeshInfo = navmesh != nullptr ? navmesh->GetNavmeshInfo() : nullptr;
  if (m_navmeshInfo == nullptr) {
    QX_REPORT(noNavmeshMessage);
    return;
  }
  m_cell = m_navmeshInfo->m_parentCell;
}

QXPathingLocation::QXPathingLocation(const NiPoint3& position, QXNavmeshInfo* info)
    : QXPathingLocation(position, info, kNoTriangle) {}

QXPathingLocation::QXPathingLocation(const NiPoint3& position, QXNavmeshInfo* info, uint16_t triangle)
    : m_position(position) {
  Place(info, "QXPathingLocation() - navmesh info has no parent cell");
  m_triangle = triangle;
  m_flags = kResolved;
}

// A null cell leaves just the position set, so later resolves find neither info nor candidates and
// answer false.
QXPathingLocation::QXPathingLocation(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& cell)
    : m_position(position), m_cell(cell) {
  if (!cell) {
    ReportWarning(WarningCategory::Pathfinding, "Pathfinding - Attempting to create PathingLocation with a NULL cell");
    return;
  }
  m_candidates = CandidatesOf(cell);
  PromoteSingleCandidate();
}

QXPathingLocation::QXPathingLocation(const NiPoint3& position, const QXPathingLocation& hint) : m_position(position) {
  QXTSmartPointer<QXNavmesh> navmesh;
  if (hint.GetNavmesh(navmesh)) {
    // A miss stores kNoTriangle again, so the cell lookup below starts with no triangle left over
    // from the hint's navmesh.
    m_triangle = navmesh.Get()->FindTriangleDefault(position);
    if (m_triangle != kNoTriangle) {
      m_navmeshInfo = hint.m_navmeshInfo;
      m_cell = hint.m_cell;
      if (!m_cell) QX_REPORT("QXPathingLocation() - Hint location has no parent cell");
      return;
    }
  }
  if (!hint.m_cell) {
    ReportWarning(WarningCategory::Pathfinding, "QXPathingLocation() - Hint Location has NULL pathing cell");
    return;
  }
  QXPathingCellManager* manager = QXPathingCellManager::GetSingleton();
  QXTSmartPointer<QXPathingCell> found;
  if (manager == nullptr || !manager->GetPathingCellAtPosition(position, hint.m_cell, found)) {
    ReportWarning(WarningCategory::Pathfinding, "QXPathingLocation() - Could not determine pathing cell from hint location");
    return;
  }
  m_cell = found;
  m_candidates = CandidatesOf(found);
  // Has to follow the candidate assignment, since this call is what promotes a lone candidate to
  // the info.
  SetPositionAndCell(*this, found);
}

// Leaves the triangle and the flags alone; each caller sets them to suit. A null info also empties
// the cell, and that is reported.
void QXPathingLocation::Place(QXNavmeshInfo* info, const char* noCellMessage) {
  m_navmeshInfo = info;
  m_candidates = nullptr;
  m_cell = info != nullptr ? info->m_parentCell : QXTSmartPointer<QXPathingCell>();
  if (!m_cell) QX_REPORT(noCellMessage);
}

// Does nothing once an info is set, or with zero or several candidates. Dropping the array pointer
// keeps info and candidates from being set together.
void QXPathingLocation::PromoteSingleCandidate() {
  if (m_navmeshInfo == nullptr && m_candidates != nullptr && m_candidates->GetSize() == 1) {
    m_navmeshInfo = m_candidates->GetData()[0];
    m_candidates = nullptr;
    m_flags |= kResolved;
  }
}

// Candidates count here only under kResolved, which ResolveNavMeshInfo sets when they are
// connected. With a connected group any member can stand for the whole, so the first is returned;
// an unconnected group gives null.
QXNavmeshInfo* QXPathingLocation::GetBestNavMeshInfo() const {
  if (m_navmeshInfo != nullptr) return m_navmeshInfo;
  if (m_candidates == nullptr || (m_flags & kResolved) == 0) return nullptr;
  if (m_candidates->GetSize() == 0) {
    QX_REPORT("QXPathingLocation::GetBestNavMeshInfo() - Location has navmesh array, but array is empty");
    return nullptr;
  }
  return m_candidates->GetData()[0];
}

bool QXPathingLocation::GetNavMeshInfos(InfoArray& out) const {
  out.Clear(false);
  if (m_navmeshInfo != nullptr) {
    out.Add(m_navmeshInfo);
  } else if (m_candidates != nullptr) {
    if (m_candidates->GetSize() == 0) {
      QX_REPORT("QXPathingLocation::GetNavMeshInfos() - Location has navmesh array, but array is empty");
    }
    for (uint32_t i = 0; i < m_candidates->GetSize(); ++i) out.Add(m_candidates->GetData()[i]);
  }
  return out.GetSize() > 0;
}

// The out pointer is released first, so a caller reusing it doesn't keep an earlier navmesh when
// this answers false.
bool QXPathingLocation::GetNavmesh(QXTSmartPointer<QXNavmesh>& out) const {
  out.Release();
  if (m_navmeshInfo != nullptr) m_navmeshInfo->GetNavmesh(out);
  return static_cast<bool>(out);
}

bool QXPathingLocation::GetNavmeshAndTriangle(QXTSmartPointer<QXNavmesh>& navmesh, uint16_t& triangle) const {
  // The navmesh is fetched last, so out parameters stay untouched when the info or the triangle is
  // absent, and triangle is written only on success.
  if (m_navmeshInfo == nullptr || m_triangle == kNoTriangle || !m_navmeshInfo->GetNavmesh(navmesh)) return false;
  triangle = m_triangle;
  return true;
}

// Hands out a bare pointer without holding a reference, so it is for use on the spot. Use the
// smart pointer variant to keep the navmesh.
bool QXPathingLocation::GetNavmeshAndTriangleRaw(QXNavmesh*& navmesh, uint16_t& triangle) const {
  if (m_navmeshInfo == nullptr || m_triangle == kNoTriangle || !m_navmeshInfo->PeekNavmesh(navmesh)) return false;
  triangle = m_triangle;
  return true;
}

bool QXPathingLocation::HasLoadedTriangle() const { return m_triangle != kNoTriangle && LoadedNavmesh(m_navmeshInfo); }

bool QXPathingLocation::GetFastNavmeshTriLocation(QXFastNavmeshTriLocation& out) const {
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = kNoTriangle;
  if (!GetNavmeshAndTriangleRaw(navmesh, triangle)) return false;
  out.navmesh = navmesh;
  out.triangle = triangle;
  out.point = m_position;
  return true;
}

bool QXPathingLocation::IsWithinDistance(const QXPathingLocation& other, float distance) const {
  const QXPathingCellManager* manager = QXPathingCellManager::GetSingleton();
  return manager != nullptr &&
         manager->IsWithinDistance(m_position, m_cell.Get(), other.m_position, other.m_cell.Get(), distance);
}

void QXPathingLocation::CellName(char* buffer, size_t size) const {
  // Ends the text first, so a location without a cell gives an empty name instead of uninitialised
  // bytes. The buffer needs room for at least one character.
  buffer[0] = '\0';
  if (m_cell) m_cell->GetDescription(buffer, size);
}

void QXPathingLocation::GetDescription(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  // Every text is bounded by the work buffer; longer ones are cut.
  char text[kDescriptionSize];
  if (m_navmeshInfo != nullptr) {
    char id[16];
    std::snprintf(id, sizeof id, "%08x", m_navmeshInfo->m_navmeshID);
    if (m_triangle != kNoTriangle) {
      std::snprintf(text, sizeof text, "%s, Tri %d, %.2f %.2f %.2f", id, int(m_triangle), double(m_position.x),
                    double(m_position.y), double(m_position.z));
    } else {
      std::snprintf(text, sizeof text, "%s, %.2f %.2f %.2f", id, double(m_position.x), double(m_position.y),
                    double(m_position.z));
    }
  } else if (m_candidates != nullptr) {
    char list[kDescriptionSize] = "[";
    const uint32_t count = m_candidates->GetSize();
    for (uint32_t i = 0; i < count && i < kMaxListedCandidates; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, i + 1 < count ? "%08x, " : "%08x", m_candidates->GetData()[i]->m_navmeshID);
      // The count passed to strncat is the room left without the terminator, which strncat adds
      // itself.
      std::strncat(list, id, sizeof list - 1 - std::strlen(list));
    }
    std::strncat(list, "]", sizeof list - 1 - std::strlen(list));
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f %s", double(m_position.x), double(m_position.y),
                  double(m_position.z), list);
  } else if (m_cell) {
    // The name is cut to what the text has room for.
    char name[kDescriptionSize - 24];
    CellName(name, sizeof name);
    // The fixed words take 22 characters and the name at most 235, so 257 plus the terminator fit
    // the 260 bytes.
    std::snprintf(text, sizeof text, "<Cell %s has no navmesh>", name);
  } else {
    std::snprintf(text, sizeof text, "%s", "<Unknown Pathing Location>");
  }
  std::snprintf(buffer, size, "%s", text);
}

void QXPathingLocation::SetLocation(const NiPoint3& position) {
  m_position = position;
  // The old triangle belonged to the old position. It is dropped even when the cell turns out to
  // be the same, in which case the info, candidates and flags stay as they were.
  m_triangle = kNoTriangle;
  QXPathingCellManager* manager = QXPathingCellManager::GetSingleton();
  QXTSmartPointer<QXPathingCell> found;
  if (manager != nullptr && manager->GetPathingCellAtPosition(position, m_cell, found) && found.Get() != m_cell.Get()) {
    m_cell = found;
    SetPositionAndCell(*this, found);
  }
  if (!m_cell) QX_REPORT("QXPathingLocation::SetLocation() - No parent cell");
}

// Clears the triangle because an index means nothing on another navmesh. Set m_triangle after this
// call, not before.
void QXPathingLocation::SetNavMeshInfo(QXNavmeshInfo* info) {
  Place(info, "QXPathingLocation::SetNavMeshInfo() - Navmesh info has no parent cell");
  m_flags |= kResolved;
  m_triangle = kNoTriangle;
}

void QXPathingLocation::SetPositionAndCell(const QXPathingLocation& from, const QXTSmartPointer<QXPathingCell>& cell) {
  // Callers pass this very location as from and its own m_cell as cell. Both values are copied
  // before any member changes, and held keeps the cell referenced while m_cell is assigned.
  const NiPoint3 position = from.m_position;
  const QXTSmartPointer<QXPathingCell> held = cell;
  m_position = position;
  m_flags = 0;
  m_cell = held;
  // An info already set outlives the change of cell and keeps the location resolved; only the
  // triangle has to be found again.
  if (m_navmeshInfo != nullptr) {
    m_flags |= kResolved;
    m_candidates = nullptr;
  } else {
    PromoteSingleCandidate();
  }
  m_triangle = kNoTriangle;
}

bool QXPathingLocation::ResolveTriangleDefault() {
  const QXPathing* pathing = QXPathing::GetSingleton();
  return pathing != nullptr && ResolveTriangle(pathing->GetDefaultFilter());
}

bool QXPathingLocation::ResolveTriangleNearestDefault() {
  const QXPathing* pathing = QXPathing::GetSingleton();
  return pathing != nullptr && ResolveTriangleNearest(pathing->GetDefaultFilter());
}

// A true result promises an info, not a triangle: the navmesh may be unloaded, or no triangle may
// pass the filter. Callers that need one check HasLoadedTriangle. A triangle already held with an
// info is kept without a new search.
bool QXPathingLocation::ResolveTriangle(const FindTriangleForLocationFilter& filter) {
  if ((m_flags & kNoFixedPlace) != 0) return false;
  if (m_navmeshInfo != nullptr) {
    QXNavmesh* navmesh = LoadedNavmesh(m_navmeshInfo);
    if (m_triangle == kNoTriangle && navmesh != nullptr) m_triangle = navmesh->FindTriangle(m_position, filter);
    return true;
  }
  if (m_candidates == nullptr) return false;
  if (m_candidates->GetSize() == 0) {
    QX_REPORT("pNavmeshes is not NULL but is empty");
    return false;
  }
  if (m_triangle != kNoTriangle) QX_REPORT("We already have a triangle. Then why try to resolve any further?");
  // SetNavMeshInfo nulls m_candidates, so the array is reached through this reference, which stays
  // usable because the location doesn't own the array.
  const QXTArray<QXNavmeshInfo*>& candidates = *m_candidates;
  if (m_cell && m_cell->IsLoaded()) {
    float best = FLT_MAX;
    uint32_t bestIndex = UINT32_MAX;
    uint16_t bestTriangle = kNoTriangle;
    for (uint32_t i = 0; i < candidates.GetSize(); ++i) {
      QXNavmesh* navmesh = LoadedNavmesh(candidates.GetData()[i]);
      if (navmesh == nullptr) continue;
      float d = FLT_MAX;
      const uint16_t t = navmesh->FindTriangle(m_position, filter, d);
      if (t == kNoTriangle) continue;
      // The first candidate under the limit wins, even if a later one is closer. With height
      // differences 50, 39 and 5, the second is taken and the third is not looked at.
      if (d < kAcceptedHeight) {
        SetNavMeshInfo(candidates.GetData()[i]);
        m_triangle = t;
        return true;
      }
      if (d < best) {
        best = d;
        bestIndex = i;
        bestTriangle = t;
      }
    }
    // No triangle was within the accepted height, so the one with the smallest difference is used,
    // however large that is.
    if (bestIndex != UINT32_MAX) {
      if (bestTriangle == kNoTriangle) QX_REPORT("Found a valid navmesh but not a triangle?");
      SetNavMeshInfo(candidates.GetData()[bestIndex]);
      m_triangle = bestTriangle;
      return true;
    }
    // No loaded navmesh has a triangle under the point, so the nearest search is used just to pick
    // the info. It moves the position and sets a triangle, and both are undone, because the caller
    // asked for what lies under the point and not for the point to be moved.
    const NiPoint3 saved = m_position;
    const bool found = ResolveTriangleNearestDefault();
    m_triangle = kNoTriangle;
    m_position = saved;
    // The nearest search cleared the flags on entry, so the resolved mark is put back here.
    if (found) m_flags |= kResolved;
    return found;
  }
  // The cell isn't loaded, so bounds decide. The first info whose bounds contain the point is
  // taken, and a triangle is looked up only if its navmesh happens to be loaded.
  for (uint32_t i = 0; i < candidates.GetSize(); ++i) {
    QXNavmeshInfo* info = candidates.GetData()[i];
    QXNavmeshExpandedBounds bounds;
    if (info->GetBounds(bounds) && bounds.Contains(m_position)) {
      SetNavMeshInfo(info);
      if (QXNavmesh* navmesh = LoadedNavmesh(info)) m_triangle = navmesh->FindTriangle(m_position, filter);
      return true;
    }
  }
  float best = FLT_MAX;
  QXNavmeshInfo* nearest = nullptr;
  QXNavmeshInfo* boundless = nullptr;
  for (uint32_t i = 0; i < candidates.GetSize(); ++i) {
    QXNavmeshInfo* info = candidates.GetData()[i];
    QXNavmeshExpandedBounds bounds;
    if (info->GetBounds(bounds)) {
      const NiPoint3 offset = bounds.GetOffsetTo(m_position);
      const float squared = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
      if (squared < best) {
        best = squared;
        nearest = info;
      }
    } else if (info->m_adjacencyCount > 0 || info->m_doorCount > 0) {
      if (boundless != nullptr) {
        char name[kDescriptionSize];
        CellName(name, sizeof name);
        ReportWarning(WarningCategory::Pathfinding,
                      "More than one connected mesh with no bounds in cell %s, can't properly resolve pathing location",
                      name);
      }
      boundless = info;
    }
  }
  // The nearest bounds win only when closer than 128 units. An offset of 100 gives 10000, below
  // 16384, so nearest is used; an offset of exactly 128 gives 16384 and falls to the info without
  // bounds, if there is one.
  QXNavmeshInfo* chosen = best < kBoundsSlackSquared ? nearest : boundless;
  if (chosen == nullptr) return false;
  SetNavMeshInfo(chosen);
  return true;
}

bool QXPathingLocation::ResolveTriangleNearest(const FindTriangleForLocationFilter& filter) {
  // Passing itself resets the flags and triangle and promotes a single candidate, so the search
  // starts afresh even if a triangle was held.
  SetPositionAndCell(*this, m_cell);
  if (m_navmeshInfo == nullptr && m_candidates == nullptr) return false;
  InfoArray list;
  GetNavMeshInfos(list);
  if (list.GetSize() == 0) {
    QX_REPORT("Navmesh array should not be empty");
    return false;
  }
  float best = FLT_MAX;
  uint32_t bestIndex = UINT32_MAX;
  uint16_t bestTriangle = kNoTriangle;
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    QXNavmesh* navmesh = LoadedNavmesh(list.GetData()[i]);
    if (navmesh == nullptr) continue;
    uint16_t t = kNoTriangle;
    bool inside = false;
    if (!navmesh->FindClosestTriangle(m_position, filter, t, inside)) continue;
    // The first navmesh with the point inside a triangle ends the search. Only the height changes
    // then; x and y stay.
    if (inside) {
      m_navmeshInfo = list.GetData()[i];
      m_candidates = nullptr;
      m_triangle = t;
      float height;
      if (navmesh->GetHeightOnTriangle(t, m_position, height)) m_position.z = height;
      return true;
    }
    const NiPoint3 d = m_position - navmesh->GetTriangleCenter(t);
    // Height counts more than plan distance, and a point below the triangle's centre costs twice
    // one above it. Ten units above cost 5 * 100 = 500, ten below cost 1000, the same as about 22
    // and 32 units sideways. This favours a floor under the point over one overhead.
    const float cost = d.x * d.x + d.y * d.y + (d.z >= 0.0f ? 5.0f : 10.0f) * d.z * d.z;
    if (cost < best) {
      best = cost;
      bestIndex = i;
      bestTriangle = t;
    }
  }
  // Reached with no best when no candidate is loaded or none has a triangle the filter accepts.
  // The position is unchanged in that case.
  if (bestIndex == UINT32_MAX) return false;
  m_navmeshInfo = list.GetData()[bestIndex];
  m_candidates = nullptr;
  m_triangle = bestTriangle;
  QXNavmesh* navmesh = LoadedNavmesh(m_navmeshInfo);
  if (navmesh == nullptr) return true;
  const NiPoint3 c = navmesh->GetTriangleCenter(bestTriangle);
  QXNavmeshEdgeIntersection crossing;
  // The centroid lies inside the triangle, so a line from it to a point outside leaves through an
  // edge. That crossing is the basis for the new position.
  navmesh->IntersectTriangleEdges(crossing, bestTriangle, -1, c, m_position);
  if (crossing.kind == QXNavmeshEdgeIntersection::kCrossed) {
    // Pulled a tenth of the way back toward the centroid, inside the triangle.
    m_position = c * 0.1f + crossing.point * 0.9f;
    return true;
  }
  // No edge was crossed, so the point may lie over the triangle after all. The height limits are
  // lifted so that the test depends on plan position alone, and the point is then set to the
  // triangle's height.
  const FindTriangleForLocationFilterCheckDeltaZ unlimited(FLT_MAX, FLT_MAX);
  float difference;
  if (navmesh->IsPointOverTriangle(bestTriangle, m_position, unlimited, difference)) {
    float height;
    if (navmesh->GetHeightOnTriangle(bestTriangle, m_position, height)) m_position.z = height;
    return true;
  }
  NiPoint3 a, b, v;
  navmesh->GetTriangleVertices(bestTriangle, a, b, v);
  float above;
  // Twice the signed area seen from above: corners (0,0), (10,0) and (0,10) give 100, and three
  // corners in a line give 0. The result only chooses which message is reported; the position goes
  // to the centroid either way.
  const bool flat = (v.y - a.y) * (b.x - a.x) - (b.y - a.y) * (v.x - a.x) < 0.0001f;
  if (flat || !QXNavmeshMath::HeightAboveTriangle(a, b, v, c, above, 180.0f, 180.0f)) {
    char name[kDescriptionSize];
    CellName(name, sizeof name);
    ReportWarning(WarningCategory::Pathfinding, "Triangle %d on Navmesh %08x in cell %s is degenerate and should be removed",
                  int(bestTriangle), navmesh->GetNavmeshID(), name);
  } else {
    QX_REPORT("Point isn't on the closest triangle, yet the intersection test with the edges didn't return anything");
  }
  m_position = c;
  return true;
}

// Unlike ResolveTriangle, needs no loaded navmesh. It can answer true while several candidates
// remain, when they are all connected, so callers should read the info through GetBestNavMeshInfo.
bool QXPathingLocation::ResolveNavMeshInfo() {
  if ((m_flags & kNoFixedPlace) != 0) return false;
  if (m_navmeshInfo != nullptr) return true;
  if (m_candidates == nullptr) return false;
  InfoArray kept;
  for (uint32_t i = 0; i < m_candidates->GetSize(); ++i) {
    QXNavmeshInfo* info = m_candidates->GetData()[i];
    QXNavmeshExpandedBounds bounds;
    // An info without bounds can't be ruled out and is kept as possible, while one whose bounds
    // miss the point is dropped. Bounds that contain the point settle it and discard those kept so
    // far. Given one without bounds, one that misses and one that contains, only the third is
    // left.
    if (!info->GetBounds(bounds)) {
      kept.Add(info);
    } else if (bounds.Contains(m_position)) {
      kept.Clear(false);
      kept.Add(info);
      break;
    }
  }
  if (kept.GetSize() == 1) {
    m_navmeshInfo = kept.GetData()[0];
    m_candidates = nullptr;
    m_flags |= kResolved;
    return true;
  }
  // None or several are left, so the candidates stay in place, and the flag records whether they
  // may be treated as one. It is cleared when they are not connected, so an earlier mark doesn't
  // linger.
  const bool connected = AreCandidatesConnected();
  m_flags = uint8_t(connected ? m_flags | kResolved : m_flags & ~kResolved);
  return connected;
}

// The group array is also the work queue: each member adds its adjacent candidates not yet in it.
// With A next to B and B next to C, it grows from A to A, B to A, B, C, and 3 of 3 means
// connected. Neighbours outside the candidates are skipped, so a link that runs only through
// another cell's navmesh doesn't count.
bool QXPathingLocation::AreCandidatesConnected() const {
  if (m_navmeshInfo != nullptr) return true;
  if (m_candidates == nullptr || m_candidates->GetSize() == 0) return false;
  const QXNavmeshInfoMap* map = QXNavmeshInfoMap::GetSingleton();
  if (map == nullptr) return false;
  InfoArray group;
  group.Add(m_candidates->GetData()[0]);
  // Grows the group from each member in turn; the first member's pass is the seed.
  for (uint32_t member = 0; member < group.GetSize() && group.GetSize() < m_candidates->GetSize(); ++member) {
    const QXNavmeshInfo* info = group.GetData()[member];
    for (uint32_t k = 0; k < info->m_adjacencyCount; ++k) {
      QXNavmeshInfo* next = map->GetNavmeshInfo(info->m_adjacent[k]);
      if (next != nullptr && m_candidates->Contains(next) && !group.Contains(next)) group.Add(next);
    }
  }
  return group.GetSize() == m_candidates->GetSize();
}

// The order must match Load field for field. Candidates aren't written, since Load gets them again
// from the cell. The first failed write ends the chain, leaving the earlier fields in the stream.
bool QXPathingLocation::Save(QXPathingStreamWrite& stream) const {
  return WritePathingPoint(stream, m_position) && QXTPathingFactory<QXPathingCell>::SaveSmartPointer(stream, m_cell) &&
         QXNavmeshInfo::SaveReference(stream, m_navmeshInfo) && stream.WriteUInt16(m_triangle) &&
         stream.WriteUInt8(m_flags) && stream.WriteUInt8(m_ownerByte);
}

bool QXPathingLocation::Load(QXPathingStreamRead& stream) {
  QXTSmartPointer<QXPathingCell> cell;
  QXNavmeshInfo* info = nullptr;
  NiPoint3 position;
  uint16_t triangle = kNoTriangle;
  uint8_t flags = 0;
  uint8_t owner = 0;
  // Everything is read into locals first, so a failed read leaves this location as it was.
  if (!ReadPathingPoint(stream, position) || !QXTPathingFactory<QXPathingCell>::LoadSmartPointer(stream, cell) ||
      !QXNavmeshInfo::LoadReference(stream, info) || !stream.ReadUInt16(&triangle) || !stream.ReadUInt8(&flags) ||
      !stream.ReadUInt8(&owner)) {
    return false;
  }
  if (cell && !cell->IsValid()) cell.Release();
  m_position = position;
  m_cell = cell;
  m_navmeshInfo = info;
  m_candidates = nullptr;
  m_triangle = triangle;
  m_flags = flags;
  m_ownerByte = owner;
  if (m_navmeshInfo == nullptr && m_cell) {
    m_candidates = CandidatesOf(m_cell);
    // A lone candidate becomes the info and the triangle read from the stream is kept for it; the
    // flags also stay as read. Otherwise no single navmesh is known that the triangle could belong
    // to, so it is cleared.
    if (m_candidates != nullptr && m_candidates->GetSize() == 1) {
      m_navmeshInfo = m_candidates->GetData()[0];
      m_candidates = nullptr;
    } else {
      m_triangle = kNoTriangle;
    }
  }
  return true;
}
