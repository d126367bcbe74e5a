/*
 * Builds the paths of flying actors: plain flight, landing, hovering, take-off and orbit. Landing,
 * hovering and take-off collect the transition idles of an action and take the first whose root
 * motion keeps clear of the ground, so the order of the idles is their priority. The ground tests
 * all go through RaiseAboveGround and use the actor radius as clearance. Results go partly into
 * the solution, mostly as virtual nodes, and partly back into the request, whose goal, idle and
 * landing or hover point are overwritten.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderFlight.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderCommonRequests.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyAction.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchFitSphere.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyHover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyLand.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyOrbit.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyTakeOff.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/QXPathingGoal.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXPathingSpace.h"
#include "QXPathfinding/QXVirtualPathingNode.h"
#include "QXSystem/QXPointerHandle.h"

#define QRN_FLIGHT_BUILDER_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderFlight"

namespace {

// A flattened forward shorter than this has too little direction left to be used.
constexpr float kShortForward = 0.1f;
constexpr uint32_t kFewestOrbitPoints = 3;
// Candidates nearer the start than this many clearances are passed over.
constexpr float kNearCandidate = 3.0f;

bool CheckFlightArguments(const void* request, const void* solution) {
  if (request == nullptr) ReportAssertionFailure(QRN_FLIGHT_BUILDER_FILE, __LINE__, "NULL Pathing Request");
  if (solution == nullptr) ReportAssertionFailure(QRN_FLIGHT_BUILDER_FILE, __LINE__, "NULL Pathing Solution");
  return request != nullptr && solution != nullptr;
}

float FlatDistance(const NiPoint3& a, const NiPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Brings an angle into -pi to pi by whole turns: 1.5 pi becomes -0.5 pi. Differences of two atan2
// headings need one turn at most.
float WrapHeading(float angle) {
  while (angle > QXMath::kPi) angle -= 2.0f * QXMath::kPi;
  while (angle < -QXMath::kPi) angle += 2.0f * QXMath::kPi;
  return angle;
}

constexpr uint32_t kIdleRoom = 8;

// The idle trees' answer: the idles of the action and their root motion.
class IdleTreeSource : public PathBuilderFlight::TransitionIdleSource {
 public:
  // Appends one record for each idle and never clears the array. A missing action, actor or
  // manager adds nothing.
  void Collect(uint32_t actionDefaultObject, QRNObjectREFR* actor,
               PathBuilderFlight::TransitionIdleArray& out) const override {
    VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
    const auto* action =
        defaults != nullptr ? dynamic_cast<const VLTAction*>(defaults->GetDefaultObject(actionDefaultObject)) : nullptr;
    IdleTreeManager* idles = IdleTreeManager::GetSingleton();
    if (action == nullptr || actor == nullptr || idles == nullptr) return;
    QXTArray<QRNIdleForm*> list;
    idles->CollectIdlesForAction(actor, action, list, nullptr);
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
      PathBuilderFlight::TransitionIdle record;
      record.idle = list.GetAt(i);
      IdleTreeManager::GetIdleMotion(actor, record.idle, record.translation, record.rotation, record.duration, -1);
      if (record.duration > 0.0f) {
        // Horizontal speed only: a motion of (30, 40, 100) over 2 seconds gives 25, the climb left
        // out. The duration test above keeps the division from a zero.
        record.speed = std::hypot(record.translation.x, record.translation.y) / record.duration;
      }
      out.Add(record);
    }
  }
};

const IdleTreeSource g_idleTrees;
// Shared by all builders and never null, which lets CollectTransitionIdles call it without a test.
const PathBuilderFlight::TransitionIdleSource* g_idleSource = &g_idleTrees;

}  // namespace

namespace PathBuilderFlight {

// The source is kept as a bare pointer, not owned, so it must outlive its use here; null brings
// back the idle trees.
void SetTransitionIdleSource(const TransitionIdleSource* source) {
  g_idleSource = source != nullptr ? source : &g_idleTrees;
}

void CollectTransitionIdles(uint32_t actionDefaultObject, QRNObjectREFR* actor, TransitionIdleArray& out) {
  out.SetAllocSize(out.GetSize() + kIdleRoom);
  g_idleSource->Collect(actionDefaultObject, actor, out);
}

bool GetGroundHeight(const QXPathingRequest& request, const NiPoint3& point, float distance, float& height) {
  // Set before anything can fail, because RaiseAboveGround ignores the returned bool and
  // recognises unknown ground by this value.
  height = -FLT_MAX;
  const auto* cell = dynamic_cast<const PathingCell*>(request.m_start.m_location.m_cell.Get());
  if (cell == nullptr) return false;
  auto* worldSpace = dynamic_cast<QRNWorldSpace*>(cell->GetWorldSpace());
  const QXTSmartPointer<QXPathingSpace> space = Pathing::MakePathingSpace(worldSpace, cell->GetCell());
  return space && space.Get()->GetLandHeight(point, distance, height);
}

// Lifts the point to the clearance and tells whether it had to. With ground at 100 and clearance
// 20, a z of 110 becomes 120 and gives true; a z of 120 or more stays and gives false. Unknown
// ground gives false too, so it counts as clear.
bool RaiseAboveGround(const QXPathingRequest& request, NiPoint3& point, float clearance) {
  float height = -FLT_MAX;
  GetGroundHeight(request, point, clearance, height);
  if (height == -FLT_MAX || !(point.z < height + clearance)) return false;
  point.z = height + clearance;
  return true;
}

// Tests the end first, then samples from the start in steps of one clearance. Copies are raised,
// so the caller's points never move.
bool IsSegmentClearOfGround(const QXPathingRequest& request, const NiPoint3& from, const NiPoint3& to,
                            float clearance) {
  NiPoint3 end = to;
  if (RaiseAboveGround(request, end, clearance)) return false;
  // Sampling by a step of 0 would never end: the end alone stands for the segment.
  if (!(clearance > 0.0f)) return true;
  const NiPoint3 d = to - from;
  const float length = d.Length();
  if (!(length > 0.0f)) return true;
  const NiPoint3 unit = d * (1.0f / length);
  // The cast rounds down: a length of 100 with clearance 30 gives 3, hence samples at 0, 30, 60
  // and 90. The stretch left over is covered by the end tested above.
  const uint32_t samples = uint32_t(length / clearance);
  for (uint32_t i = 0; i <= samples; ++i) {
    NiPoint3 sample = from + unit * (float(i) * clearance);
    if (RaiseAboveGround(request, sample, clearance)) return false;
  }
  return true;
}

// Heading 0 points along +y and pi/2 along +x, hence x before y. A vector with no horizontal part
// gives 0.
float Heading(const NiPoint3& v) { return std::atan2(v.x, v.y); }

// Adds h to the vector's heading and keeps z: (0, 1) turned by pi/2 becomes (1, 0). It must keep
// the same sense as Heading, since landing, hover and orbit combine the two.
NiPoint3 TurnByHeading(const NiPoint3& v, float h) {
  const float c = std::cos(h), s = std::sin(h);
  return NiPoint3(v.x * c + v.y * s, v.y * c - v.x * s, v.z);
}

// Lifts the goal off the ground and answers whether the lift stayed within the goal radius: with
// radius 50, a lift of 30 gives true and one of 80 false. On false the request's goal is already
// moved and both virtual nodes are added.
bool PathBuilderFlyPath::BuildPath(QXTSmartPointer<PathingRequestFly> request,
                                   QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckFlightArguments(request.Get(), solution.Get())) return false;
  PathingRequestFly& query = *request.Get();
  // 1. and 2. The goal raised above the ground, in the start's pathing cell.
  NiPoint3 goal = query.m_goal.m_location.m_position;
  const float before = goal.z;
  RaiseAboveGround(query, goal, query.m_actorRadius);
  const uint8_t kind = query.m_goal.m_location.m_ownerByte;
  query.m_goal.m_location = QXPathingLocation(goal, query.m_start.m_location.m_cell);
  query.m_goal.m_location.m_ownerByte = kind;
  // 3. Start and goal; no range and no nodes.
  QXPathingSolution& path = *solution.Get();
  path.m_virtualNodes.Add(QXVirtualPathingNode(query.m_start.m_location));
  path.m_virtualNodes.Add(QXVirtualPathingNode(query.m_goal.m_location));
  // 4. Whether the goal stayed within its radius.
  return std::fabs(goal.z - before) <= query.m_goal.GetRadius();
}

bool PathBuilderFlyActionPath::BuildPath(QXTSmartPointer<PathingRequestFlyAction> request,
                                         QXTSmartPointer<QXPathingSolution> solution) const {
  // The result is ignored as this builder refuses every request; the call just reports null
  // arguments.
  CheckFlightArguments(request.Get(), solution.Get());
  return false;
}

void SetGoalHeading(QXPathingGoal& goal, float heading) {
  // The mask clears the 0x08 bit before the stored-heading mode is set; the other bits of the byte
  // survive.
  goal.m_location.m_ownerByte = uint8_t((goal.m_location.m_ownerByte & 0xF7) | QXPathingGoal::kStoredHeading);
  // The goal point's x carries a stored heading; the word after the point is cleared.
  goal.m_target.x = heading;
  goal.m_arrival = 0.0f;
}

// Gives each node with a zero tangent the difference of its neighbours' positions, an end node
// standing in for its missing neighbour. Nodes at x 0, 10 and 30 get 10, 30 and 20. Only positions
// are read, so the order of filling doesn't matter.
void FillZeroTangents(QXPathingSolution& solution) {
  const uint32_t count = solution.GetPathNodeCount();
  if (count < 2) return;
  QXPathingNode* nodes = solution.m_pathNodes.GetData();
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  for (uint32_t i = 0; i < count; ++i) {
    if (!(nodes[i].m_tangent == zero)) continue;
    const uint32_t previous = i > 0 ? i - 1 : 0, next = i + 1 < count ? i + 1 : count - 1;
    nodes[i].m_tangent = nodes[next].m_location.m_position - nodes[previous].m_location.m_position;
  }
}

// The chosen idle and its speed go on the request, and the path ends as a
// flight from the start to the goal (their virtual nodes).
template <class Request>
bool TakeIdleAndEnd(Request& query, const TransitionIdle& idle, QXPathingSolution& path) {
  query.m_idle = idle.idle;
  query.m_idleSpeed = idle.speed;
  path.m_virtualNodes.Add(QXVirtualPathingNode(query.m_start.m_location));
  path.m_virtualNodes.Add(QXVirtualPathingNode(query.m_goal.m_location));
  // Landing and hover add no path nodes themselves, so this touches only nodes the solution
  // already held.
  FillZeroTangents(path);
  return true;
}

// Finds the landing place, settles the facing, then works back from the place to where each idle
// would have to begin. The steps depend on each other: the facing needs the landing point, and the
// idles are turned by the facing.
bool PathBuilderFlyLandPath::BuildPath(QXTSmartPointer<PathingRequestFlyLand> request,
                                       QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckFlightArguments(request.Get(), solution.Get())) return false;
  PathingRequestFlyLand& query = *request.Get();
  QXPathingSolution& path = *solution.Get();
  const float c = query.m_actorRadius;
  // 1. The landing idles.
  QXHandleRefPointer<QRNObjectREFR> actor;
  // If no actor is found, the idle trees add nothing, the loop has nothing to try and the build
  // fails.
  QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(query.m_flyingActor, actor);
  TransitionIdleArray idles;
  CollectTransitionIdles(kActionFlyStop, actor.Get(), idles);
  // 2. and 3. The landing place: the goal, or room for the landing clearance near it.
  QXPathingLocation place = query.m_goal.m_location;
  // A clearance of 0 means the goal itself is the landing place and no search is made.
  if (query.m_landingClearance != 0.0f) {
    NavMeshSearchFitSphere search;
    if (!search.Search(query.m_goal.m_location, query.m_landingClearance, c, place, query.m_hideAreas.Get(), true)) {
      return false;
    }
    // Faces from the place found towards the goal, which stays where it was. The mode set here
    // makes the next step leave the heading alone.
    if (query.m_faceGoal) SetGoalHeading(query.m_goal, Heading(query.m_goal.m_location.m_position - place.m_position));
  }
  query.m_landingPoint = place.m_position;
  // 4. Without a stored heading, face along the flight.
  if ((query.m_goal.m_location.m_ownerByte & QXPathingGoal::kHeadingModeMask) != QXPathingGoal::kStoredHeading) {
    NiPoint3 along = query.m_landingPoint - query.m_start.m_location.m_position;
    along.z = 0.0f;
    // A start straight above the landing point leaves a zero vector, for which Heading gives 0.
    if (along.Length() > 0.0f) along.Unitize();
    SetGoalHeading(query.m_goal, Heading(along));
  }
  // 5. The first idle whose approach stays clear and starts at the goal (the last always).
  const float facing = query.m_goal.GetTargetHeading(query.m_start.m_location.m_position);
  for (uint32_t i = 0; i < idles.GetSize(); ++i) {
    const TransitionIdle& idle = idles.GetAt(i);
    const NiPoint3 t = TurnByHeading(idle.translation, facing);
    // Subtracting the turned motion makes the idle end on the landing point: a motion of (0, 100,
    // -50) at facing 0 has to begin 100 back and 50 above it.
    const NiPoint3 begin = query.m_landingPoint - t;
    // The last idle skips both tests below, so any non-empty list yields a landing.
    const bool last = i + 1 == idles.GetSize();
    if (!last) {
      const float length = t.Length();
      const NiPoint3 v = length > 0.0f ? t * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
      // The end of a descent is bound to be nearer the ground than the clearance, so the test
      // stops short of it. With c 10 and v.z -0.5 it stops 40 before the point, which is 20 above
      // it, twice the clearance. A level motion would divide by zero and backs off by c instead.
      const float backOff = v.z == 0.0f ? c : 2.0f * c / std::fabs(v.z);
      if (!IsSegmentClearOfGround(query, begin, query.m_landingPoint - v * backOff, c)) continue;
    }
    if (!(begin == query.m_goal.m_location.m_position) && !last) {
      // No range: SetRun takes only indices of the location list.
      path.m_pathNodes.Clear(false);
      path.m_runStart = -1;
      path.m_runEnd = -1;
      continue;
    }
    // 6. The idle, its speed and the flight to the goal.
    return TakeIdleAndEnd(query, idle, path);
  }
  return false;
}

// The goal's facing angle seen from the start; a goal without a facing mode
// faces from the start to it, horizontally.
float GoalFacing(const QXPathingGoal& goal, const NiPoint3& start) {
  const float heading = goal.GetTargetHeading(start);
  // FLT_MAX is the answer of a goal without a facing mode, not an angle.
  if (heading != FLT_MAX) return heading;
  NiPoint3 along = goal.m_location.m_position - start;
  along.z = 0.0f;
  return Heading(along);
}

// Tries each goal with each idle and takes the first pair that passes. The idle's motion is laid
// backwards from the hover point, so the flight's goal becomes the place where the idle begins.
bool PathBuilderFlyHoverPath::BuildPath(QXTSmartPointer<PathingRequestFlyHover> request,
                                        QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckFlightArguments(request.Get(), solution.Get())) return false;
  PathingRequestFlyHover& query = *request.Get();
  QXPathingSolution& path = *solution.Get();
  const float c = query.m_actorRadius;
  const NiPoint3& start = query.m_start.m_location.m_position;
  // 1. The hover idles.
  QXHandleRefPointer<QRNObjectREFR> actor;
  QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(query.m_flyingActor, actor);
  TransitionIdleArray idles;
  CollectTransitionIdles(kActionHoverStart, actor.Get(), idles);
  // 2. The hover goals, or the request's own goal.
  const bool hoverGoals = !query.m_hoverGoals.IsEmpty();
  const uint32_t goalCount = hoverGoals ? query.m_hoverGoals.GetSize() : 1;
  const uint8_t kind = query.m_goal.m_location.m_ownerByte;
  for (uint32_t g = 0; g < goalCount; ++g) {
    // A copy, because the request's own goal is overwritten in the loop below while the
    // candidate's place and radius are still needed.
    const QXPathingGoal candidate = hoverGoals ? query.m_hoverGoals.GetAt(g) : query.m_goal;
    // 3. The hover point, raised and kept within the goal's band.
    NiPoint3 hover = candidate.m_location.m_position;
    if (hoverGoals) {
      RaiseAboveGround(query, hover, c);
      const float z = candidate.m_location.m_position.z, radius = candidate.GetRadius();
      // With a goal at z 500 and radius 50, a point raised to 540 is kept, while one raised to 560
      // passes on to the next goal.
      if (hover.z < z - radius || hover.z > z + radius) continue;
    }
    const float facing = GoalFacing(candidate, start);
    // 4. The first idle that starts clear of the ground and climbs clear to the point.
    for (uint32_t i = 0; i < idles.GetSize(); ++i) {
      const TransitionIdle& idle = idles.GetAt(i);
      // The last idle is taken untested for the request's own goal, so that case fails only
      // without idles. Hover goals have no such fallback.
      const bool direct = i + 1 == idles.GetSize() && !hoverGoals;
      NiPoint3 begin = hover - TurnByHeading(idle.translation, facing);
      NiPoint3 raisedHover = hover;
      if (!direct) {
        const float before = begin.z;
        RaiseAboveGround(query, begin, 2.0f * c);
        if (begin.z - before > candidate.GetRadius()) continue;
        // The hover point rises as much as the beginning did, so the idle's motion still joins
        // them: a beginning lifted from 100 to 110 lifts the hover point by 10. A lift beyond the
        // goal radius has already been refused.
        raisedHover.z += begin.z - before;
      }
      // Written before the climb is tested, so a refused idle leaves its beginning in the request
      // until the next attempt replaces it.
      query.m_goal.m_location = QXPathingLocation(begin, query.m_start.m_location.m_cell);
      query.m_goal.m_location.m_ownerByte = kind;
      if (!direct && !IsSegmentClearOfGround(query, begin, raisedHover, c)) {
        path.m_pathNodes.Clear(false);
        path.m_runStart = -1;
        path.m_runEnd = -1;
        continue;
      }
      // 5. The hover, facing as the goal asks.
      query.m_hoverPoint = raisedHover;
      // GoalFacing is evaluated before SetGoalHeading writes to the goal. For the request's own
      // goal it sees the location just set, the beginning of the idle.
      SetGoalHeading(query.m_goal, GoalFacing(hoverGoals ? candidate : query.m_goal, start));
      return TakeIdleAndEnd(query, idle, path);
    }
  }
  return false;
}

// Sets a path that stays at the start and then picks the idle that carries the actor up; the
// movement comes from the idle, not from the path.
bool PathBuilderFlyTakeOffPath::BuildPath(QXTSmartPointer<PathingRequestFlyTakeOff> request,
                                          QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckFlightArguments(request.Get(), solution.Get())) return false;
  PathingRequestFlyTakeOff& query = *request.Get();
  // 1. and 2. The path stays at the start, which is the goal too.
  BuildStayAtStartPath(query, *solution.Get());
  const uint8_t kind = query.m_goal.m_location.m_ownerByte;
  query.m_goal.m_location = query.m_start.m_location;
  query.m_goal.m_location.m_ownerByte = kind;
  // 3. The take-off idles.
  QXHandleRefPointer<QRNObjectREFR> actor;
  QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(query.m_flyingActor, actor);
  TransitionIdleArray idles;
  CollectTransitionIdles(kActionFlyStart, actor.Get(), idles);
  // 4. The first whose climb stays clear of the ground (the last untested);
  // translations are world offsets, not turned by any heading.
  const NiPoint3& start = query.m_start.m_location.m_position;
  const float c = query.m_actorRadius;
  for (uint32_t i = 0; i < idles.GetSize(); ++i) {
    const TransitionIdle& idle = idles.GetAt(i);
    const NiPoint3 end = start + idle.translation;
    const float length = idle.translation.Length();
    const NiPoint3 unit = length > 0.0f ? idle.translation * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
    // The actor may stand on the ground, so testing begins one clearance along the climb: straight
    // up with c 20, the first sample is 20 above the start.
    if (i + 1 < idles.GetSize() && !IsSegmentClearOfGround(query, start + unit * c, end, c)) continue;
    // 5. The request's idle.
    query.m_idle = idle.idle;
    return true;
  }
  // Reached only without idles; the stay path is then already in the solution and the goal already
  // moved to the start.
  return false;
}

// One point per clearance of radius, rounded up, and at least 3: radius 1000 with clearance 150
// gives 7, radius 100 gives 3. A clearance of 0 can't divide and gives 3 as well.
uint32_t PathBuilderFlyOrbitPath::GetOrbitPointCount(float radius, float clearance) {
  if (!(clearance > 0.0f)) return kFewestOrbitPoints;
  const float count = std::ceil(radius / clearance);
  return count > float(kFewestOrbitPoints) ? uint32_t(count) : kFewestOrbitPoints;
}

// Lays a ring of points round the goal, picks the one to enter at and adds the candidates as
// virtual nodes in one full round. No run or path nodes are set.
bool PathBuilderFlyOrbitPath::BuildPath(QXTSmartPointer<PathingRequestFlyOrbit> request,
                                        QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckFlightArguments(request.Get(), solution.Get())) return false;
  const PathingRequestFlyOrbit& query = *request.Get();
  const float c = query.m_actorRadius;
  const NiPoint3& start = query.m_start.m_location.m_position;
  // 1. The actor's forward, flattened.
  NiPoint3 forward(0.0f, 1.0f, 0.0f);
  QXHandleRefPointer<QRNObjectREFR> actor;
  if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(query.m_flyingActor, actor) && actor) {
    const NiMatrix3 rotation = actor->GetRotationMatrix();
    const NiPoint3 facing(rotation.GetEntry(0, 1), rotation.GetEntry(1, 1), 0.0f);
    const float length = std::hypot(facing.x, facing.y);
    // An actor facing almost straight up or down keeps the default +y forward, which avoids
    // dividing by a length near zero.
    if (!(length < kShortForward)) forward = facing * (1.0f / length);
  }
  const NiPoint3 centre = query.m_goal.m_location.m_position;
  const float r = query.m_orbitRadius;
  // 2. The points round the goal, raised above the ground.
  const uint32_t m = GetOrbitPointCount(r, c);
  struct Candidate {
    NiPoint3 point;
    float heading;
    float distance;
  };
  std::vector<Candidate> candidates;
  float heightSum = 0.0f;
  for (uint32_t k = 0; k < m; ++k) {
    const float a = 2.0f * QXMath::kPi * float(k) / float(m);
    NiPoint3 q = centre + TurnByHeading(forward, a) * r;
    RaiseAboveGround(query, q, c);
    // Sums every point, the odd ones included, although only even ones become candidates; the
    // average is therefore that of the whole ring.
    heightSum += q.z;
    // 3. The even points are the candidates.
    if (k % 2 == 0) candidates.push_back({q, WrapHeading(Heading(q - start) - Heading(forward)), FlatDistance(q, start)});
  }
  // 4. None below the average height; the last far enough one to begin with.
  const float average = heightSum / float(m);
  // The ring has at least 3 points, so at least two candidates exist and index 0 is valid even
  // when all of them are near.
  size_t chosen = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // Heights of 100, 100 and 400 average 200, so the candidate at 100 rises to 200 and the one at
    // 400 stays.
    candidates[i].point.z = std::max(candidates[i].point.z, average);
    if (candidates[i].distance > kNearCandidate * c) chosen = i;
  }
  // 5. Inside the orbit the one most ahead, outside the nearest.
  const bool inside = 2.0f * c + r >= FlatDistance(start, centre);
  for (size_t i = 0; i < candidates.size(); ++i) {
    // Near candidates can't be chosen here, but they still take their turn in the round below.
    if (!(candidates[i].distance > kNearCandidate * c)) continue;
    // The starting choice is already a far candidate if there is one, so both sides of the
    // comparison are comparable. Ties keep the earlier choice.
    const bool better = inside ? std::fabs(candidates[i].heading) < std::fabs(candidates[chosen].heading)
                               : candidates[i].distance < candidates[chosen].distance;
    if (better) chosen = i;
  }
  // 6. and 7. Round from the chosen one, in the sense it lies.
  QXPathingSolution& path = *solution.Get();
  path.m_virtualNodes.Add(QXVirtualPathingNode(query.m_start.m_location));
  const size_t n = candidates.size();
  const bool ascending = candidates[chosen].heading >= 0.0f;
  for (size_t step = 0; step < n; ++step) {
    // Indices grow in the sense of growing heading. With 4 candidates and 2 chosen, the round is
    // 2, 3, 0, 1 or, the other way, 2, 1, 0, 3; adding n first keeps the unsigned subtraction from
    // going below zero.
    const size_t i = ascending ? (chosen + step) % n : (chosen + n - step) % n;
    path.m_virtualNodes.Add(
        QXVirtualPathingNode(QXPathingLocation(candidates[i].point, query.m_start.m_location.m_cell)));
  }
  return true;
}

}  // namespace PathBuilderFlight
