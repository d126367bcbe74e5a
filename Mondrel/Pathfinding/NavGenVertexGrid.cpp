/*
 * Sorts vertices of the working mesh into a fixed set of buckets, and uses them to weld a new
 * position onto a vertex close enough or to have the mesh create one. SetBounds lays the grid over
 * an area, GetBucket turns a position into clamped indices, and FindOrCreateVertex searches with
 * them and files what it creates. Bounds belong before the first vertex, since new bounds do not
 * refile vertices already in buckets.
 */
#include "Mondrel/Pathfinding/NavGenVertexGrid.h"

#include <cmath>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"

void NavGenVertexGrid::SetBounds(const NiPoint3& min, const NiPoint3& max, float weldDistance) {
  minimum = min;
  maximum = max;
  bucketSize = {(max.x - min.x) / kCountX, (max.y - min.y) / kCountY, (max.z - min.z) / kCountZ};
  // A bucket wider than twice the weld distance means a search radius up to that distance can
  // cross only one of its two faces on an axis. A weld distance of 15 gives at least 30.1.
  const float smallest = 2.0f * weldDistance + 0.1f;
  if (bucketSize.x < smallest) bucketSize.x = smallest;
  if (bucketSize.y < smallest) bucketSize.y = smallest;
  if (bucketSize.z < smallest) bucketSize.z = smallest;
}

void NavGenVertexGrid::Clear() {
  minimum = {};
  maximum = {};
  bucketSize = {};
  for (QXTArray<NavGenVertex*>& bucket : m_buckets) bucket.Clear(true);
}

int NavGenVertexGrid::ClampIndex(float offset, float size, int count) {
  // Clamped as a float first: damaged geometry brings NaN and huge values,
  // whose conversion to an integer would be undefined.
  if (!(size > 0.0f)) return 0;
  // With size 100 and count 20, offset 250 gives 2, offset -30 gives 0 and offset 5000 gives 19.
  const float cell = std::floor(offset / size);
  if (!(cell > 0.0f)) return 0;
  if (cell >= float(count - 1)) return count - 1;
  return int(cell);
}

void NavGenVertexGrid::GetBucket(const NiPoint3& position, int& x, int& y, int& z) const {
  x = ClampIndex(position.x - minimum.x, bucketSize.x, kCountX);
  y = ClampIndex(position.y - minimum.y, bucketSize.y, kCountY);
  z = ClampIndex(position.z - minimum.z, bucketSize.z, kCountZ);
}

const QXTArray<NavGenVertex*>& NavGenVertexGrid::GetBucketVertices(int x, int y, int z) const {
  // Z runs fastest: bucket (1, 2, 3) is (1 * 20 + 2) * 5 + 3 = 113.
  return m_buckets[(x * kCountY + y) * kCountZ + z];
}

NavGenVertex* NavGenVertexGrid::FindOrCreateVertex(const NiPoint3& position, bool wide, bool noWeld) {
  int own[3];
  GetBucket(position, own[0], own[1], own[2]);
  NavGenVertex* best = nullptr;
  if (!noWeld) {
    float radius = NavGenParams::Get().WieldVertexDistance * (wide ? 10.0f : 1.0f);
    bool exact = false;
    for (NavGenVertex* vertex : GetBucketVertices(own[0], own[1], own[2])) {
      if ((vertex->flags & NavGenVertex::NGV_NO_WELD) != 0) continue;
      const float distance = (vertex->position - position).Length();
      // A wide vertex takes an ordinary position from up to ten times the current radius: at
      // radius 10, one 60 away is taken. The radius then becomes 60, which also widens the search
      // of the neighbouring buckets.
      const bool captured = (vertex->flags & NavGenVertex::NGV_WIDE_WELD) != 0 && !wide && distance < 10.0f * radius;
      if (distance < radius || captured) {
        radius = distance;
        best = vertex;
        if (distance == 0.0f) {
          exact = true;
          break;
        }
      }
    }
    if (!exact) {
      const float p[3] = {position.x, position.y, position.z};
      const float low[3] = {minimum.x, minimum.y, minimum.z};
      const float size[3] = {bucketSize.x, bucketSize.y, bucketSize.z};
      const int last[3] = {kCountX - 1, kCountY - 1, kCountZ - 1};
      int from[3];
      int to[3];
      bool reaches = false;
      for (int axis = 0; axis < 3; ++axis) {
        // Distances to the bucket's two faces: in a bucket from 200 to 300, position 205 with
        // radius 10 passes the lower face (5) but not the upper (95), so only the lower neighbour
        // is added.
        const float lowerFace = p[axis] - (low[axis] + float(own[axis]) * size[axis]);
        const float upperFace = low[axis] + float(own[axis] + 1) * size[axis] - p[axis];
        from[axis] = to[axis] = own[axis];
        if (radius > lowerFace || radius > upperFace) reaches = true;
        if (radius > lowerFace && own[axis] > 0) {
          from[axis] = own[axis] - 1;
        } else if (radius > upperFace && own[axis] < last[axis]) {
          to[axis] = own[axis] + 1;
        }
      }
      for (int x = from[0]; reaches && x <= to[0]; ++x) {
        for (int y = from[1]; y <= to[1]; ++y) {
          for (int z = from[2]; z <= to[2]; ++z) {
            if (x == own[0] && y == own[1] && z == own[2]) continue;
            for (NavGenVertex* vertex : GetBucketVertices(x, y, z)) {
              const float distance = (vertex->position - position).Length();
              if (distance < radius) {
                radius = distance;
                best = vertex;
              }
            }
          }
        }
      }
    }
  }
  if (best == nullptr) {
    NavGenMesh& mesh = NavGenMesh::Get();
    best = mesh.FindOrCreateVertex(position, mesh.nextVertexId, false);
    if (best == nullptr) return nullptr;
    // Filed only once the mesh has delivered a vertex; a null result leaves the buckets unchanged.
    m_buckets[(own[0] * kCountY + own[1]) * kCountZ + own[2]].Add(best);
  }
  if (wide) {
    best->flags |= NavGenVertex::NGV_WIDE_WELD;
  } else if (noWeld) {
    best->flags |= NavGenVertex::NGV_NO_WELD;
  }
  return best;
}
