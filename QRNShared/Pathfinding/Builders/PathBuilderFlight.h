#pragma once
// The flight path builders: flying actors fly straight lines kept an actor
// radius (the clearance) above the land. Fly raises its goal above the
// ground; fly-action builds nothing; orbit circles the goal through the even
// of max(3, ceil(r / clearance)) points, starting at the one the actor
// faces or nears. Without land (interiors) nothing is raised. Stateless; any
// thread that builds paths.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXSystem/QXTSmartPointer.h"

class PathingRequestFly;
class PathingRequestFlyAction;
class PathingRequestFlyOrbit;
class QXPathingRequest;
class QXPathingSolution;

namespace PathBuilderFlight {

// The land height within distance of point under the start's pathing space;
// false (height the lowest float) without land there.
bool GetGroundHeight(const QXPathingRequest& request, const NiPoint3& point, float distance, float& height);
// Lifts point to clearance above the land when it is lower; whether it moved.
bool RaiseAboveGround(const QXPathingRequest& request, NiPoint3& point, float clearance);
// Whether to, and every sample clearance apart from from to to, stay clear
// of the land. A clearance of 0 or less tests the end only.
bool IsSegmentClearOfGround(const QXPathingRequest& request, const NiPoint3& from, const NiPoint3& to,
                            float clearance);
// heading(x, y) = atan2(x, y): 0 along +y, growing towards +x.
float Heading(const NiPoint3& v);
// v turned by heading h.
NiPoint3 TurnByHeading(const NiPoint3& v, float h);

class PathBuilderFlyPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFly> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyActionPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFlyAction> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyOrbitPath {
 public:
  // Points of the orbit for this radius and clearance: max(3, ceil(r / c)), 3 for c <= 0.
  static uint32_t GetOrbitPointCount(float radius, float clearance);
  bool BuildPath(QXTSmartPointer<PathingRequestFlyOrbit> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

}  // namespace PathBuilderFlight
