// QXPathSmootherPOV, second half: the search over (candidate, side) states,
// the test and cost of each link, the emission of the path and the blocking
// of too-narrow edges after a failed search.

#include <algorithm>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXCircleSegmentIntersection.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshCastContext.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathSmootherPOV.h"

#define QX_POV_SMOOTHER_FILE "QXPathfinding\\QXPathSmootherPOV"

namespace {

// The corridor half-width given to the casts is (radius + 5) / 1.01.
constexpr float kHalfWidthDivisor = 1.01f;
// Squared length: UnitOr takes a horizontal vector of length 0.1 or less as having no direction.
constexpr float kFlatNormalSquared = 0.01f;
// Compared with a squared horizontal length, so a line shorter than about 0.32 units skips the
// avoid circles altogether.
constexpr float kShortLinkSquared = 0.1f;
// The heuristic counts a tenth of the straight distance: a candidate 500 units from the goal gets
// 50. A low estimate keeps the search close to the order of the cost so far; a larger factor makes
// it greedier and can lose it the cheapest chain.
constexpr float kHeuristicFactor = 0.1f;
// When both ways round a circle are longer than this, CheckAvoidCircles charges the longer one
// instead of the shorter.
constexpr float kLongArc = 10.0f;
constexpr float kMinimumArc = 1.0f;

// The casts made on this thread so far (a plain count: each thread has its own).
thread_local uint64_t t_castCount = 0;

// A start-like node joined to a goal-like one gets a single plain line in Connect instead of
// common tangents.
bool IsStartLike(POVNodeType type) { return type == POVNodeType::kStart || type == POVNodeType::kStartEscape; }
bool IsGoalLike(POVNodeType type) { return type == POVNodeType::kEnd || type == POVNodeType::kGoalEscape; }
// Connect refuses turns the long way round at corners; the other node types may be turned around
// by more than half a circle.
bool IsCorner(POVNodeType type) { return type == POVNodeType::kLeftCorner || type == POVNodeType::kRightCorner; }

// The horizontal unit vector of v, or (1, 0) when v is too short to give one. The fallback keeps
// the division away from zero, as when a line's end sits on a circle's centre.
NiPoint2 UnitOr(const NiPoint3& v) {
  const float squared = v.x * v.x + v.y * v.y;
  if (squared <= kFlatNormalSquared) return NiPoint2(1.0f, 0.0f);
  const float length = std::sqrt(squared);
  return NiPoint2(v.x / length, v.y / length);
}

// The two sides of one candidate are separate search states. Address + 1 still lies inside the
// same POVNode, which is larger than one byte, so it can't equal the key of another candidate.
POVStateKey KeyOf(const POVNode* node, int32_t side) { return POVStateKey(reinterpret_cast<uintptr_t>(node)) + POVStateKey(side); }

}  // namespace

// The search can hand back a node that isn't the goal; that counts as failure here, so a non-null
// result is a complete chain to the goal. Without a start node there is nothing to search from and
// the result is null too.
QXPathSmootherPOV::Node* QXPathSmootherPOV::RunSearch() {
  if (GetStartNode() == nullptr) return nullptr;
  Node* last = Search::Search();
  return last != nullptr && IsGoal(*last) ? last : nullptr;
}

// Offers the end node first, then the lists that make sense from the current type. Wall lists are
// indexed along the corridor: a corner goes on after its own index and, on the opposite wall, from
// oppositeIndex (negative means none), so corners do not lead back along their own wall. Start
// exits are offered from the start alone.
void QXPathSmootherPOV::GetSuccessors(Node& node, SuccessorArray& out) {
  POVNode& current = *node.data.node;
  if (m_endNode != nullptr) Connect(node, *m_endNode, out);
  switch (current.type) {
    case POVNodeType::kLeftCorner:
      ExpandList(node, m_leftCorners, current.ownIndex + 1, kWallFailureLimit, out);
      if (current.oppositeIndex >= 0) ExpandList(node, m_rightCorners, current.oppositeIndex, kWallFailureLimit, out);
      break;
    case POVNodeType::kRightCorner:
      ExpandList(node, m_rightCorners, current.ownIndex + 1, kWallFailureLimit, out);
      if (current.oppositeIndex >= 0) ExpandList(node, m_leftCorners, current.oppositeIndex, kWallFailureLimit, out);
      break;
    case POVNodeType::kStart:
      // The walls are tried from their beginning, and four failed candidates end a list: corners
      // further on are unlikely to be reachable once several nearer ones are not.
      ExpandList(node, m_rightCorners, 0, kWallFailureLimit, out);
      ExpandList(node, m_leftCorners, 0, kWallFailureLimit, out);
      ExpandList(node, m_startExits, 0, 0, out);
      break;
    default:
      // Circles, exits and escapes use no wall index here, so both walls are tried in full, with
      // no failure limit.
      ExpandList(node, m_rightCorners, 0, 0, out);
      ExpandList(node, m_leftCorners, 0, 0, out);
      break;
  }
  ExpandList(node, m_avoidCircles, 0, 0, out);
  ExpandList(node, m_goalExits, 0, 0, out);
  ExpandList(node, m_circleEscapes, 0, 0, out);
}

// Tries the list from index from onward; a negative from counts as 0. A failureLimit of 0 means no
// limit.
void QXPathSmootherPOV::ExpandList(Node& node, const NodeList& list, int32_t from, int32_t failureLimit,
                                   SuccessorArray& out) {
  int32_t failures = 0;
  for (uint32_t i = uint32_t(std::max(from, 0)); i < list.GetSize(); ++i) {
    POVNode* candidate = list.GetAt(i);
    const bool connected = candidate != nullptr && Connect(node, *candidate, out);
    // Failures add up over the whole list and a success doesn't reset them. With a limit of 4 and
    // from = 2, failures at 2, 4, 5 and 6 end the list after 6 even though 3 connected. A null
    // entry counts as a failure.
    if (!connected && failureLimit > 0 && ++failures >= failureLimit) return;
  }
}

// Tries to link (current, side) to the candidate along each common tangent and adds the states
// this creates or makes cheaper to out. False means that tangents existed and none of them passed;
// a pair that isn't tried at all gives true, so that it doesn't use up ExpandList's failure limit.
bool QXPathSmootherPOV::Connect(Node& node, POVNode& candidate, SuccessorArray& out) {
  POVNode& current = *node.data.node;
  const int32_t side = node.data.side;
  // The node itself and the one the path has just come from are skipped without counting as
  // failures.
  if (&candidate == &current || (node.parent != nullptr && node.parent->data.node == &candidate)) return true;
  if (!m_validator.ValidateLink(current, candidate)) return true;
  // The common tangents from (current, side) to the candidate.
  POVTangent tangents[2];
  int32_t count = 0;
  if (IsStartLike(current.type) && IsGoalLike(candidate.type)) {
    // One line with the same fixed normal at both ends and side 0; the tangent geometry isn't
    // consulted for this pair.
    tangents[0].departureNormal = NiPoint2(0.0f, 1.0f);
    tangents[0].arrivalNormal = NiPoint2(0.0f, 1.0f);
    tangents[0].side = 0;
    count = 1;
  } else {
    // The geometry's flag set gives the counter-clockwise departure.
    QXNavmeshMath::CommonTangents common;
    // The loop below relies on at most two entries coming back, as tangents has room for two.
    QXNavmeshMath::CircleCommonTangents(current.GetCircle(), candidate.GetCircle(), side == 0, common);
    for (int32_t i = 0; i < common.count; ++i) {
      const QXNavmeshMath::CommonTangent& entry = common.entries[i];
      // An outer tangent touches both circles at the same normal and keeps the turning side; an
      // inner one crosses between them and flips it, so side 0 arrives as 1. The comparison is
      // exact: it relies on an outer pair carrying identical floats at both ends.
      const bool outer = entry.normal1[0] == entry.normal2[0] && entry.normal1[1] == entry.normal2[1];
      POVTangent& tangent = tangents[count++];
      tangent.departureNormal = NiPoint2(entry.normal1[0], entry.normal1[1]);
      tangent.arrivalNormal = NiPoint2(entry.normal2[0], entry.normal2[1]);
      tangent.side = outer ? side : 1 - side;
    }
  }
  if (count == 0) return true;
  const bool fromStart = current.type == POVNodeType::kStart;
  // The start was reached by no link and so has no arrival normal; (1, 0) stands in, and the turn
  // at the start is measured from it.
  const NiPoint2 previousNormal = fromStart ? NiPoint2(1.0f, 0.0f) : node.link.arrivalNormal;
  QXPathingRequest::EdgeCostParameters parameters;
  m_request.GetEdgeCostParameters(parameters);
  // Slightly narrower than the corner circles: for an actor radius of 20 the circles have radius
  // 25 and the casts use about 24.75. A line tangent to a corner's circle thus keeps a little room
  // between the corridor and the corner itself.
  const QXNavmeshCastContext context(parameters, &m_rayCaster, CornerRadius() / kHalfWidthDivisor);
  bool connected = false;
  for (int32_t i = 0; i < count; ++i) {
    const POVTangent& tangent = tangents[i];
    // A left corner is rounded counter-clockwise (side 0) and a right corner clockwise (side 1); a
    // tangent arriving on the other side would pass between the corner and its wall.
    if (candidate.type == POVNodeType::kLeftCorner && tangent.side != 0) continue;
    if (candidate.type == POVNodeType::kRightCorner && tangent.side != 1) continue;
    if (IsCorner(current.type)) {
      // The sign tells whether the departure normal lies within half a turn in the turning
      // direction. From (1, 0) to (0, 1) cross is 1: a quarter turn counter-clockwise, kept on
      // side 0, but three quarters clockwise, dropped on side 1. Without this test a path could
      // loop around a corner.
      const float cross = previousNormal.x * tangent.departureNormal.y - previousNormal.y * tangent.departureNormal.x;
      if (side == 0 ? cross < 0.0f : cross >= 0.0f) continue;
    }
    const POVTurn turn{previousNormal, tangent.departureNormal, side};
    QXNavmeshCastArc arc;
    arc.startNormal = previousNormal;
    arc.endNormal = tangent.departureNormal;
    arc.counterClockwise = side == 0;
    // a. Where the line leaves the current node.
    QXFastNavmeshEdgeLocation departure;
    if (fromStart) {
      // The start has no arc to sweep, so the line leaves from the start location itself, with
      // edge -1 for no edge. The height is taken from the triangle when it can be had; otherwise
      // the point keeps its own z.
      departure.navmesh = m_start.navmesh;
      departure.triangle = m_start.triangle;
      departure.edge = -1;
      departure.point = m_start.point;
      float height = departure.point.z;
      if (m_start.navmesh != nullptr && m_start.navmesh->GetHeightOnTriangle(m_start.triangle, departure.point, height)) {
        departure.point.z = height;
      }
    } else {
      ++t_castCount;
      // Sweeps from where the stored link arrived on this circle to the tangent's departure normal
      // and gets the navmesh location there. The straight cast below starts from that location, so
      // this one has to come first.
      const bool swept = context.ArcCast(node.link.arrival, current.GetCircle(), arc, departure);
      if (m_debugListener != nullptr) m_debugListener->OnArcCast(current.centre, turn, swept);
      if (!swept || !m_validator.ValidateLocation(current, departure)) continue;
    }
    // b. The corridor along the tangent.
    const NiPoint3 target(candidate.centre.x + candidate.radius * tangent.arrivalNormal.x,
                          candidate.centre.y + candidate.radius * tangent.arrivalNormal.y, candidate.centre.z);
    // On the link from the start to a wall exit and from a goal wall exit to the end, exactly one
    // of the cast's two side flags is set, chosen by the tangent's side. On other links both are
    // false.
    const bool exitLink = (fromStart && candidate.type == POVNodeType::kStartWallExit) ||
                          (current.type == POVNodeType::kGoalWallExit && candidate.type == POVNodeType::kEnd);
    QXFastNavmeshEdgeLocation arrival;
    float distance = 0.0f;
    ++t_castCount;
    const bool cast = context.WideCast(departure, target, arrival, fromStart, candidate.type == POVNodeType::kEnd,
                                       exitLink && tangent.side == 0, exitLink && tangent.side == 1, distance);
    if (m_debugListener != nullptr) m_debugListener->OnStraightCast(departure.point, target, cast);
    if (!cast || !m_validator.ValidateLocation(candidate, arrival)) continue;
    // c. The turn's outer and inner edges.
    if (!fromStart) {
      // Made after the corridor cast, so a tangent whose line already failed doesn't spend this
      // cast.
      ++t_castCount;
      const bool edges = context.OffsetArcCast(node.link.arrival, current.GetCircle(), arc);
      if (m_debugListener != nullptr) m_debugListener->OnArcCast(current.centre, turn, edges);
      if (!edges) continue;
    }
    // d. The avoid circles on the way.
    float extra = 0.0f;
    // Tested between the points the casts really reached, not the computed target. The extra
    // length comes back unweighted and is multiplied by the candidate's weight together with the
    // distance.
    if (!CheckAvoidCircles(current, candidate, departure.point, arrival.point, extra)) continue;
    // e. The cost: the arc around the current node and the weighted line.
    const float cost = node.cost + current.weight * turn.GetAngle() * current.radius +
                       (distance + extra) * candidate.weight;
    // f. The state (candidate, arrival side).
    const POVStateKey key = KeyOf(&candidate, tangent.side);
    Node* next = nullptr;
    const int found = GetOrCreateAStarNode(key, cost, next);
    // Set before the result is looked at: a link that passed the casts counts as a success even if
    // the state was already reached as cheaply or no node could be had.
    connected = true;
    if (next == nullptr || found == kUnchanged) continue;
    // Candidate, side and heuristic depend on the key alone, so they are set once, when the state
    // is created.
    if (found == kCreated) {
      next->data.node = &candidate;
      next->data.side = tangent.side;
      next->heuristic = kHeuristicFactor * (candidate.centre - m_goal.point).Length();
    }
    // Written for a new state and for a cheaper way to a known one alike. Expanding the state
    // later starts its arc from this arrival and arrivalNormal, so the link has to match the cost
    // just stored; EmitPath reads the same fields.
    next->link.departureNormal = tangent.departureNormal;
    next->link.arrivalNormal = tangent.arrivalNormal;
    next->link.departure = departure;
    next->link.arrival = arrival;
    out.Add(next);
  }
  return connected;
}

uint64_t QXPathSmootherPOV::GetThreadCastCount() { return t_castCount; }

// Tests the line from p to q against the avoid circles other than the link's own ends, which it
// only touches as a tangent. False when it meets a blocking circle it may not cross; otherwise
// extraCost is the summed length by which going round the circles exceeds going straight through.
// extraCost is overwritten, not added to.
bool QXPathSmootherPOV::CheckAvoidCircles(const POVNode& from, const POVNode& to, const NiPoint3& p,
                                          const NiPoint3& q, float& extraCost) const {
  extraCost = 0.0f;
  const NiPoint3 pq = q - p;
  if (pq.x * pq.x + pq.y * pq.y < kShortLinkSquared) return true;
  // Whether a link's end is itself a blocking circle whose centre lies strictly inside this one,
  // that is, whether the two circles overlap deeply. Other node types give false.
  const auto insideOf = [](const POVNode& node, const POVNode& circle) {
    if (node.type != POVNodeType::kBlockingCircle) return false;
    const float dx = node.centre.x - circle.centre.x, dy = node.centre.y - circle.centre.y;
    return dx * dx + dy * dy < circle.radius * circle.radius;
  };
  for (uint32_t i = 0; i < m_avoidCircles.GetSize(); ++i) {
    const POVNode* circle = m_avoidCircles.GetAt(i);
    if (circle == nullptr || circle == &from || circle == &to) continue;
    const QXNavmeshMath::Circle shape = circle->GetCircle();
    QXCircleSegmentIntersection hit;
    QXNavmeshMath::IntersectSegmentCircleXY(shape, {p, q}, hit);
    if (hit.type == QXCircleSegmentIntersection::kNoContact) continue;
    if (circle->type == POVNodeType::kBlockingCircle) {
      // Lines that have to cross a blocking circle because an end lies in it: start to start
      // escape, goal escape to end, and between an escape and the node it is linked to. Mere
      // touching blocks too, since this comes before the switch on the contact type.
      const bool allowed = (from.type == POVNodeType::kStart && to.type == POVNodeType::kStartEscape) ||
                           (to.type == POVNodeType::kEnd && from.type == POVNodeType::kGoalEscape) ||
                           (from.type == POVNodeType::kStartEscape && from.linkedNode == &to) ||
                           (to.type == POVNodeType::kGoalEscape && to.linkedNode == &from);
      if (!allowed) return false;
    }
    const NiPoint3& c = circle->centre;
    const float r = circle->radius;
    const auto onCircle = [&c, r](const NiPoint2& unit) { return NiPoint3(c.x + unit.x * r, c.y + unit.y * r, c.z); };
    NiPoint3 entry, exit;
    NiPoint2 entryNormal, exitNormal;
    // Finds where the line enters and leaves the circle. firstPoint and secondPoint are used as
    // unit normals from the centre, so onCircle turns them into positions. An end that lies inside
    // stands in as the entry or exit itself, with its direction from the centre as the normal.
    switch (hit.type) {
      case QXCircleSegmentIntersection::kExits:
        entry = p;
        entryNormal = UnitOr(p - c);
        exitNormal = hit.firstPoint;
        exit = onCircle(exitNormal);
        break;
      case QXCircleSegmentIntersection::kEnters:
        entryNormal = hit.firstPoint;
        entry = onCircle(entryNormal);
        exit = q;
        exitNormal = UnitOr(q - c);
        break;
      case QXCircleSegmentIntersection::kCrosses:
        entryNormal = hit.firstPoint;
        entry = onCircle(entryNormal);
        exitNormal = hit.secondPoint;
        exit = onCircle(exitNormal);
        break;
      case QXCircleSegmentIntersection::kInside:
        entry = p;
        exit = q;
        entryNormal = UnitOr(p - c);
        exitNormal = UnitOr(q - c);
        break;
      case QXCircleSegmentIntersection::kTouches:
        // A line that just touches has no stretch inside and costs nothing extra.
        continue;
      default:
        ReportAssertionFailure(QX_POV_SMOOTHER_FILE, 1576, "Unhandled intersection result type");
        continue;
    }
    // The arc lengths from entry to exit counter-clockwise (a) and clockwise (b).
    const float a = POVTurn::GetTurnAngle(entryNormal, exitNormal, 0) * r;
    const float b = POVTurn::GetTurnAngle(entryNormal, exitNormal, 1) * r;
    const bool startToBlocking = from.type == POVNodeType::kStart && to.type == POVNodeType::kBlockingCircle;
    // With r = 50 and normals a quarter turn apart the arcs are 78.5 and 235.6, both over 10, so
    // 235.6 is charged; with normals 0.1 apart they are 5 and 309.2, so 5 is charged. From the
    // start to a blocking circle the shorter one counts in either case.
    float arc = (a > kLongArc && b > kLongArc && !startToBlocking) ? std::max(a, b) : std::min(a, b);
    arc = std::max(arc, kMinimumArc);
    const bool fromInside = insideOf(from, *circle), toInside = insideOf(to, *circle);
    // The way from an end inside the circle out to its rim; zero when the line crosses the rim
    // there, as entry or exit is then already on the circle.
    const float leadIn = fromInside ? 0.0f : (entry - onCircle(entryNormal)).Length();
    const float leadOut = toInside ? 0.0f : (exit - onCircle(exitNormal)).Length();
    if (fromInside && toInside) {
      // Overlapping blocking circles share part of the way round: with both ends inside no arc is
      // charged, with one end inside half of it.
      arc = 0.0f;
    } else if (fromInside || toInside) {
      arc *= 0.5f;
    }
    // The way round, weighted, less the straight stretch it replaces. A line through the centre of
    // a circle with r = 50 and weight 1 has an arc of 157.1 against a chord of 100, so 57.1 is
    // added. A negative difference is dropped: a circle can't make a link cheaper.
    const float extra = (leadIn + arc + leadOut) * circle->weight - (exit - entry).Length();
    if (extra > 0.0f) extraCost += extra;
  }
  return true;
}

// Clears both arrays before anything else, so a null last leaves them empty rather than holding an
// earlier path.
void QXPathSmootherPOV::BuildPath(const Node* last, DataArray& states, LinkArray& links) const {
  states.Clear(false);
  links.Clear(false);
  if (last == nullptr) return;
  GetPath(last, states, links);
}

// Sends the chain to the generator in travel order. Link k joins state k to state k + 1, so four
// states give point, line, arc, line, arc, line, point. The two checks have to come first, as the
// code below reads links 0 and i without testing.
void QXPathSmootherPOV::EmitPath(const DataArray& states, const LinkArray& links) {
  if (states.GetSize() < 2) {
    ReportAssertionFailure(QX_POV_SMOOTHER_FILE, 1044, "Invalid node count");
    return;
  }
  if (states.GetSize() != links.GetSize() + 1) {
    ReportAssertionFailure(QX_POV_SMOOTHER_FILE, 1045, "Array mismatch while Creating pathing nodes");
    return;
  }
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  m_generator.AddPoint(links.GetAt(0).departure, zero);
  m_generator.AddLine(links.GetAt(0).departure, links.GetAt(0).arrival);
  // The first and last states are the ends of the path and get points; the states between them get
  // an arc.
  for (uint32_t i = 1; i + 1 < states.GetSize(); ++i) {
    const POVLink& in = links.GetAt(i - 1);
    const POVLink& out = links.GetAt(i);
    // The same turn that Connect tested: from the normal the path arrives at to the one it leaves
    // by, around the state's side. The arc runs from in.arrival to out.departure, so it meets the
    // lines before and after it without a gap.
    const POVTurn turn{in.arrivalNormal, out.departureNormal, states.GetAt(i).side};
    m_generator.AddArc(turn, *states.GetAt(i).node, in.arrival, out.departure);
    m_generator.AddLine(out.departure, out.arrival);
  }
  m_generator.AddPoint(links.GetAt(links.GetSize() - 1).arrival, zero);
}

// Adds the piece's edges that leave too little room for the actor to the blocked list, for the
// caller's next search. An edge is too narrow when shorter than twice the corner radius (50 for an
// actor radius of 20), or when a blocking circle covers it.
void QXPathSmootherPOV::BlockNarrowEdges() {
  const float margin = CornerRadius();
  const float width = margin * 2.0f;
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    const QXFastNavmeshEdgeHandle& edge = m_edges.GetAt(i);
    NiPoint3 a, b;
    // An edge without a navmesh, index or vertices can't be measured and is left unblocked.
    if (edge.navmesh == nullptr || edge.edge < 0 ||
        !edge.navmesh->GetEdgeVertices(edge.triangle, uint32_t(edge.edge), a, b)) {
      continue;
    }
    bool blocked = (b - a).SqrLength() < width * width;
    for (uint32_t k = 0; k < m_avoidCircles.GetSize() && !blocked; ++k) {
      const POVNode* circle = m_avoidCircles.GetAt(k);
      if (circle == nullptr || circle->type != POVNodeType::kBlockingCircle) continue;
      const float reach = circle->radius + margin;
      // Both ends within the circle's radius plus the margin means that the whole edge is, since a
      // ball is convex. For a circle of radius 100 and a margin of 25 the reach is 125.
      blocked = (a - circle->centre).SqrLength() < reach * reach && (b - circle->centre).SqrLength() < reach * reach;
    }
    // The list may already hold edges from earlier runs; the test keeps each edge in it once.
    if (blocked && !m_blockedEdges.Contains(edge)) m_blockedEdges.Add(edge);
  }
}
