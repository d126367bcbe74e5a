#pragma once
// The flight path builders: flying actors fly straight lines kept an actor
// radius (the clearance) above the land. Fly raises its goal above the
// ground; fly-action builds nothing; orbit circles the goal through the even
// of max(3, ceil(r / clearance)) points, starting at the one the actor
// faces or nears. Without land (interiors) nothing is raised. Stateless; any
// thread that builds paths.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class PathingRequestFly;
class PathingRequestFlyAction;
class PathingRequestFlyOrbit;
class PathingRequestFlyHover;
class PathingRequestFlyLand;
class PathingRequestFlyTakeOff;
class QXPathingGoal;
class QRNIdleForm;
class QRNObjectREFR;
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

// One candidate transition animation: the idle, its root motion (the
// translation scaled by the actor's scale), its duration and its horizontal
// speed (0 without a duration).
struct TransitionIdle {
  QRNIdleForm* idle = nullptr;
  NiPoint3 translation;
  NiQuaternion rotation;
  float duration = 0.0f;
  float speed = 0.0f;
};
using TransitionIdleArray = QXTArray<TransitionIdle>;

// The default objects of the transition actions.
constexpr uint32_t kActionFlyStart = 86;
constexpr uint32_t kActionFlyStop = 87;
constexpr uint32_t kActionHoverStart = 88;

// Where the builders find an actor's transition idles: by default the idle
// trees (the idles answering the default object's action, with their root
// motion); tests put their own in its place and take it out again.
class TransitionIdleSource {
 public:
  virtual ~TransitionIdleSource() = default;
  virtual void Collect(uint32_t actionDefaultObject, QRNObjectREFR* actor, TransitionIdleArray& out) const = 0;
};
// null puts the idle trees back. Set only while no path is built.
void SetTransitionIdleSource(const TransitionIdleSource* source);
// Appends the actor's idles for the action (none without the default object or the actor).
void CollectTransitionIdles(uint32_t actionDefaultObject, QRNObjectREFR* actor, TransitionIdleArray& out);

// Sets a stored heading on goal: its kind byte (kind AND 0xF7) OR 4, the
// heading in its point's x, the word after the point (arrival) 0.
void SetGoalHeading(QXPathingGoal& goal, float heading);
// Every zero tangent becomes position(next) - position(previous) (the ends use themselves); two nodes or more.
void FillZeroTangents(QXPathingSolution& solution);

class PathBuilderFlyPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFly> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyActionPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFlyAction> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyTakeOffPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFlyTakeOff> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyLandPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFlyLand> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyHoverPath {
 public:
  bool BuildPath(QXTSmartPointer<PathingRequestFlyHover> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

class PathBuilderFlyOrbitPath {
 public:
  // Points of the orbit for this radius and clearance: max(3, ceil(r / c)), 3 for c <= 0.
  static uint32_t GetOrbitPointCount(float radius, float clearance);
  bool BuildPath(QXTSmartPointer<PathingRequestFlyOrbit> request, QXTSmartPointer<QXPathingSolution> solution) const;
};

}  // namespace PathBuilderFlight
