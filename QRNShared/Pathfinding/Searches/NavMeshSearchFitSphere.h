#pragma once
// NavMeshSearchFitSphere: a search outward from a centre for the nearest
// triangle whose centre has room for a sphere of the fit radius: no open
// navmesh edge within it (in the stricter mode no edge between water and
// land either, and no water triangle), outside the avoid areas. Only
// triangles whose centres lie within the search radius are reached; steps
// cost the 3-D distance between centres. One search per object.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/AStarSearch.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"

class QXNavmesh;
class QXNavmeshHideAreas;
class QXPathingLocation;

class NavMeshSearchFitSphere
    : public AStarSearch<QXFastNavmeshTriLocation, void*, uint64_t, QXTScatterTableDefaultHashPolicy<uint64_t>, 3> {
 public:
  // The scrap heap's first commit: its nodes carry no edge link.
  static constexpr uint32_t kScrapReserve = 24576;

  NavMeshSearchFitSphere();

  // True when a place was found: result is then the centre of its triangle.
  // avoidAreas may be null. False at once when centre has no triangle.
  bool Search(const QXPathingLocation& centre, float searchRadius, float fitRadius, QXPathingLocation& result,
              const QXNavmeshHideAreas* avoidAreas, bool clearanceMode);

  // The navmeshes reached, the centre's first.
  const QXTArray<QXNavmesh*>& GetReachedNavmeshes() const { return m_reached; }

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  bool IsGoal(const Node& node) const override;

 private:
  NiPoint3 m_centre;
  float m_searchRadius = 0.0f;
  float m_fitRadius = 0.0f;
  QXTArray<QXNavmesh*> m_reached;
  const QXNavmeshHideAreas* m_avoidAreas = nullptr;
  bool m_clearanceMode = true;
};
