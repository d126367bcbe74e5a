#pragma once
// NavGenVertexGrid: the weld grid of the working mesh, 20 x 20 x 5 buckets
// of vertices over the generated area, so a new position is compared with
// the vertices of its own bucket (and of the neighbouring ones it reaches)
// instead of the whole vertex list. Generation thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class NavGenVertex;

class NavGenVertexGrid {
 public:
  static constexpr int kCountX = 20;
  static constexpr int kCountY = 20;
  static constexpr int kCountZ = 5;

  NiPoint3 minimum;
  NiPoint3 maximum;
  NiPoint3 bucketSize;

  void SetBounds(const NiPoint3& min, const NiPoint3& max, float weldDistance);
  // Zero bounds (every position in bucket 0, 0, 0) and no buffers.
  void Clear();
  // A vertex within the weld distance of position, or a new one in its bucket.
  NavGenVertex* FindOrCreateVertex(const NiPoint3& position, bool wide, bool noWeld);

  // The bucket indices of a position; NaN and far-off coordinates clamp into range.
  void GetBucket(const NiPoint3& position, int& x, int& y, int& z) const;
  const QXTArray<NavGenVertex*>& GetBucketVertices(int x, int y, int z) const;
  static int ClampIndex(float offset, float size, int count);

 private:
  QXTArray<NavGenVertex*> m_buckets[kCountX * kCountY * kCountZ];
};
