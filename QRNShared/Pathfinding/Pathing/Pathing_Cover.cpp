// Pathing's cover search: places behind covered navmesh edges that a threat
// cannot see, found on each navmesh's list of cover triangles.

#include <cmath>

#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Searches/PathingCoverLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestCover.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

constexpr float kCoverUnitHeight = 16.0f;
constexpr float kRoundUpFraction = 0.25f;
constexpr uint32_t kMaxCoverUnits = 15;
constexpr uint32_t kCoverFlags = 0x0FBE0000;
constexpr uint32_t kKeyRoom = 32;
constexpr uint32_t kSmallCover = 2;
constexpr uint32_t kLowestFullCover = 4;
constexpr float kFlatSide = 1e-6f;

}  // namespace

// Converts a height to cover units of 16, rounding up once the remainder reaches a quarter unit:
// 67 is 4.1875 units and gives 4, 68 is 4.25 and gives 5. Zero, negative and NaN heights give 0,
// and the result stops at 15.
uint32_t Pathing::GetCoverUnits(float height) {
  const float units = height / kCoverUnitHeight;
  const float whole = std::floor(units);
  const float rounded = units - whole < kRoundUpFraction ? whole : std::ceil(units);
  if (!(rounded > 0.0f)) return 0;
  return rounded >= float(kMaxCoverUnits) ? kMaxCoverUnits : uint32_t(rounded);
}

// Tests the triangles from cheap to costly, first flags, distance, height and side of the threat,
// then the edges, and inserts each accepted place in key order. The search ends once m_maxResults
// places are held, so they are the first ones found, sorted among themselves, and the order of
// navmeshes and triangles affects which they are.
uint32_t Pathing::FindCoverLocations(const PathingRequestCover& request, QXTArray<PathingCoverLocation>& out) const {
  // 1. The output and its keys.
  out.Clear(false);
  out.SetAllocSize(request.m_maxResults);
  QXTArray<float, QXScrapArrayAllocator> keys;
  keys.SetAllocSize(kKeyRoom);
  // The limit is tested only after an insertion, so without this return a limit of 0 would still
  // yield one place.
  if (request.m_maxResults == 0) return 0;
  // 2. The reference point and the cover thresholds.
  const QXPathingLocation& startLocation = request.m_start.m_location;
  const NiPoint3& start = startLocation.m_position;
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  // A third point of exactly zero means none was given, and the start serves instead.
  const NiPoint3 reference = request.m_thirdPoint == zero ? start : request.m_thirdPoint;
  const NiPoint3& threat = request.m_threatPosition;
  const NiPoint3& direction = request.m_secondPoint;
  const uint32_t coverUnits = GetCoverUnits(request.m_coverHeight);
  const uint32_t actorUnits = GetCoverUnits(request.m_actorSize);
  const float radiusSquared = request.m_coverSearchRadius * request.m_coverSearchRadius;
  const bool* options = request.m_options;
  // 3. The navmeshes near the start.
  QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator> navmeshes;
  GetConnectedNavmeshes(startLocation, request.m_coverSearchRadius, navmeshes);
  // 4. Each covered edge of each cover triangle.
  for (uint32_t m = 0; m < navmeshes.GetSize(); ++m) {
    QXNavmesh* navmesh = navmeshes.GetAt(m).Get();
    if (navmesh == nullptr) continue;
    const QXTArray<uint16_t>& covers = navmesh->GetCoverTriangles();
    for (uint32_t k = 0; k < covers.GetSize(); ++k) {
      const uint16_t index = covers.GetAt(k);
      const QXNavmeshTriangle* triangle = navmesh->GetTriangle(index);
      if (triangle == nullptr || (triangle->flags & kCoverFlags) == 0) continue;
      NiPoint3 corners[3];
      if (!navmesh->GetTriangleVertices(index, corners[0], corners[1], corners[2])) continue;
      const NiPoint3 c = navmesh->GetTriangleCenter(index);
      // The radius is measured from the start even when the reference or the threat supplies the
      // sorting key.
      if ((start - c).SqrLength() > radiusSquared) continue;
      const NiPoint3 v = options[3] ? threat - c : reference - c;
      float key = v.SqrLength();
      // A centroid on the measuring point keeps the key 0 rather than dividing by it.
      if (!(direction == zero) && key > 0.0f) {
        // Adds to the squared distance a term for how far v lines up with the direction, in either
        // sense. With v (3, 4, 0) and direction (1, 0, 0) the key is 25 + 2 * 9 / 25 = 25.72.
        const float along = v.Dot(direction);
        key += 2.0f * along * along / key;
      }
      if (std::fabs(reference.z - c.z) > request.m_heightDifferenceLimit) continue;
      // The dot product in the ground plane is positive when the centre lies on the reference's
      // side of the threat. options[1] asks for the opposite side, and options[0] drops the test.
      float side = (c.x - threat.x) * (reference.x - threat.x) + (c.y - threat.y) * (reference.y - threat.y);
      if (options[1]) side = -side;
      if (!options[0] && !(side > 0.0f)) continue;
      const NiPoint3 normal = navmesh->GetTriangleNormal(index);
      // Only the first two edges are examined, corner 0 to 1 and corner 1 to 2.
      for (uint32_t j = 0; j < 2; ++j) {
        const uint32_t value = triangle->GetCoverValue(j);
        const bool b4 = triangle->HasLeftCover(j), b5 = triangle->HasRightCover(j);
        // Below 4 only the value 2 is accepted, and only while options[4] is off. Values from 4 up
        // must reach the required height in units.
        if (value < kLowestFullCover) {
          if (value != kSmallCover || options[4]) continue;
        } else if (value < (request.m_useCoverHeight ? coverUnits : actorUnits)) {
          continue;
        }
        // Cover higher than coverUnits needs an open side unless options[4] is set: with
        // coverUnits at 5, a value of 6 passes only if b4 or b5 is true.
        if (!(b4 || b5 || value <= coverUnits || options[4])) continue;
        const NiPoint3& a = corners[j];
        const NiPoint3& b = corners[(j + 1) % 3];
        const NiPoint3 middle = (a + b) * 0.5f;
        // The cross product is flattened and scaled to length 1, so the point moves level from the
        // edge's middle by the actor's radius. For a (0, 0, 0), b (64, 0, 0) and normal (0, 0, 1)
        // the side is (0, -1, 0), and a radius of 20 puts the point at (32, 20, 0).
        NiPoint3 sideDirection = (b - a).Cross(normal);
        sideDirection.z = 0.0f;
        const float length = std::sqrt(sideDirection.x * sideDirection.x + sideDirection.y * sideDirection.y);
        // A side too short to scale becomes zero, which avoids the division and leaves the point
        // on the edge's middle.
        sideDirection = length > kFlatSide ? sideDirection * (1.0f / length) : zero;
        const NiPoint3 point = middle - sideDirection * request.m_actorRadius;
        // The covering edge must lie between the threat and the point.
        if (!QXNavmeshMath::SegmentsCrossXY(threat, point, a, b)) continue;
        PathingCoverLocation location;
        static_cast<QXPathingLocation&>(location) = QXPathingLocation(point, navmesh->GetNavmeshInfo(), index);
        location.m_edgeEnd = b;
        location.m_edgeStart = a;
        location.m_side = sideDirection;
        location.SetCoverInfo(uint8_t(value), uint8_t(actorUnits), uint8_t(coverUnits), b4, b5, uint8_t(j));
        // Finds the insertion place: ascending keys by default, descending with options[2]. Equal
        // keys are stepped over, so earlier finds stay in front. Both arrays take the same index,
        // which keeps each key beside its location.
        uint32_t at = 0;
        while (at < keys.GetSize() && (options[2] ? !(keys.GetAt(at) < key) : !(keys.GetAt(at) > key))) ++at;
        out.InsertAt(at, location);
        keys.InsertAt(at, key);
        if (out.GetSize() >= request.m_maxResults) return out.GetSize();
      }
    }
  }
  return out.GetSize();
}
