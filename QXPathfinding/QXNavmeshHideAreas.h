#pragma once
// QXNavmeshHideAreas: spheres and capsules whose nearness raises the cost of
// crossing the navmesh there. Counted; shared by the requests that copy it.
// Filled by its owner, then only read by the searches.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXNavmeshHideAreas : public QXIntrusiveRefCounted {
 public:
  enum Kind : uint32_t { kSphere = 0, kCapsule = 1, kSphereToo = 2 };
  // Stored as 8 f32 and a u32.
  struct Entry {
    static constexpr uint32_t kStoredBytes = 36;
    NiPoint3 a;
    NiPoint3 b;
    float radius = 0.0f;
    float weight = 0.0f;
    uint32_t kind = kSphere;

    bool Save(QXPathingStreamWrite& stream) const;
    bool Load(QXPathingStreamRead& stream);
    // (1 - d^2 / r^2) x weight inside the radius, else 0.
    float GetInfluence(const NiPoint3& point) const;
    // The entry's point nearest to point: on A B for a capsule, else A.
    NiPoint3 GetNearestPoint(const NiPoint3& point) const;
  };

  // The sum of the entries' influences.
  float GetInfluence(const NiPoint3& point) const;
  // The sum of the radii; centre = the weight-weighted mean of the nearest
  // points, left as it was when the weights sum to 0 (an empty set too).
  float GetWeightedCentre(const NiPoint3& point, NiPoint3& centre) const;

  QXTArray<Entry> m_entries;
};
