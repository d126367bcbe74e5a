#pragma once
// QXPathSmootherPOV: the point-of-view path smoother. It turns one piece of
// a triangle path (triangles, crossed edges, start and goal) into a smooth
// path for an actor of the request's radius: candidates are the corridor's
// convex wall corners (circles of actor radius + 5), the start and the goal,
// circles around the request's avoid areas and exits near the start and the
// goal; an A* search over (candidate, side) states finds the cheapest chain
// of common tangents and arcs that the navmesh casts accept, and the
// generator receives it as a start point, lines and arcs, and an end point.
// After a failed search the piece's edges too narrow for the actor go to the
// blocked-edge list, so that the caller can search again around them.
// Built on the caller's stack for one piece, Smooth once, destroyed; the
// candidates come from the calling thread's scrap heap and go back at the
// end of Smooth. Used on the thread that builds the path.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/AStarSearch.h"
#include "QXPathfinding/POVNode.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXPathSmootherGenerator.h"
#include "QXPathfinding/QXPathSmootherValidator.h"
#include "QXPathfinding/QXPathingNode.h"
#include "QXPathfinding/QXPathingRequest.h"

class IQXNavmeshRayCaster;
class QXNavmeshCastContext;
class QXPathSmootherLineTest;

using QXTriLocationArray = QXTArray<QXFastNavmeshTriLocation, QXScrapArrayAllocator>;
using QXEdgeHandleArray = QXTArray<QXFastNavmeshEdgeHandle, QXScrapArrayAllocator>;
// The edges at which smoothing failed, each once.
using QXBadEdgeArray = QXTArray<QXFastNavmeshEdgeHandle>;

// The search's node key: the node's address plus the side (0 or 1).
using POVStateKey = uint64_t;

class QXPathSmootherPOV : public AStarSearch<POVState, POVLink, POVStateKey,
                                             QXTScatterTableDefaultHashPolicy<POVStateKey>, 12> {
 public:
  using Search = AStarSearch<POVState, POVLink, POVStateKey, QXTScatterTableDefaultHashPolicy<POVStateKey>, 12>;
  using SuccessorArray = Search::NeighbourArray;

  // The margin added to the actor radius (corners, avoid circles, exits).
  static constexpr float kMargin = 5.0f;
  static constexpr uint32_t kSearchHeapBytes = 49152;
  // Failed candidates after which one wall list stops expanding.
  static constexpr int32_t kWallFailureLimit = 4;

  // Receives each created node's centre and every cast's outcome (null in this program).
  class DebugListener {
   public:
    virtual ~DebugListener() = default;
    virtual void OnPoint(const NiPoint3& point) = 0;
    virtual void OnStraightCast(const NiPoint3& from, const NiPoint3& to, bool result) = 0;
    virtual void OnArcCast(const NiPoint3& centre, const POVTurn& turn, bool result) = 0;
  };

  // Everything outlives the smoother; blockedEdges keeps what earlier runs
  // put there. edges has one entry fewer than triangles; the corridor is
  // checked here (reported, and the smoother goes on).
  QXPathSmootherPOV(const QXPathingRequest& request, QXBadEdgeArray& blockedEdges,
                    const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges,
                    const IQXNavmeshRayCaster& rayCaster, QXPathSmootherValidator& validator,
                    QXPathSmootherGenerator& generator);
  ~QXPathSmootherPOV() override;
  QXPathSmootherPOV(const QXPathSmootherPOV&) = delete;
  QXPathSmootherPOV& operator=(const QXPathSmootherPOV&) = delete;

  // Builds the candidates, searches and sends the path to the generator.
  // True when the goal was reached; on false the generator may have received
  // the path to the candidate nearest the goal and blockedEdges may have grown.
  bool Smooth(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& goal);

  void SetDebugListener(DebugListener* listener) { m_debugListener = listener; }

  // How many link casts (arc, corridor and offset-arc) the smoothers of the
  // calling thread have made so far; for measuring.
  static uint64_t GetThreadCastCount();

  // The line of the test from start toward goal and the two beside it at
  // 0.9 x radius on either side; true when all three arrive. end: where
  // the centre line got. (The straight-path check of the path builder.)
  static bool TestWideLine(QXPathSmootherLineTest& test, float radius, const QXFastNavmeshTriLocation& start,
                           const NiPoint3& goal, QXFastNavmeshEdgeLocation& end);

  // The unit horizontal direction from centre through the widest gap that
  // the edges leave in the circle (centre, radius); false when they close it
  // all around or the list is empty (reported).
  static bool FindClearDirection(const NiPoint3& centre, float radius,
                                 const QXTArray<QXFastNavmeshEdgeLocation>& edges, NiPoint2& out);

  // Whether a wall vertex whose neighbours lie along the unit horizontal
  // directions in (back) and out (ahead) turns into the corridor: s = z of
  // in x out (out x in on the right wall), d = in . out; a corner when
  // d > 0 and s < 0.02, or d <= 0 and s < -0.02, or on a wall of one vertex.
  static bool IsWallCorner(const NiPoint3& in, const NiPoint3& out, bool leftWall, bool singleEntry);

  // The six candidate lists, for tests and the debug display.
  using NodeList = QXTArray<POVNode*>;
  const NodeList& GetLeftCorners() const { return m_leftCorners; }
  const NodeList& GetRightCorners() const { return m_rightCorners; }
  const NodeList& GetAvoidCircles() const { return m_avoidCircles; }
  const NodeList& GetStartExits() const { return m_startExits; }
  const NodeList& GetGoalExits() const { return m_goalExits; }
  const NodeList& GetCircleEscapes() const { return m_circleEscapes; }

 protected:
  void Expand(Node& node, NeighbourArray& out) override { GetSuccessors(node, out); }
  bool IsGoal(const Node& node) const override;

 private:
  // Candidates (the first half).
  POVNode* NewNode(POVNodeType type, const NiPoint3& centre, float radius);
  void BuildWallsAndCorners();
  void AddAvoidCircles();
  void AddExitNodes(const QXFastNavmeshTriLocation& location, bool start);
  void ReleaseNodes();

  // The search (the second half).
  Node* RunSearch();
  void GetSuccessors(Node& node, SuccessorArray& out);
  void ExpandList(Node& node, const NodeList& list, int32_t from, int32_t failureLimit, SuccessorArray& out);
  bool Connect(Node& node, POVNode& candidate, SuccessorArray& out);
  bool CheckAvoidCircles(const POVNode& from, const POVNode& to, const NiPoint3& p, const NiPoint3& q,
                         float& extraCost) const;
  void BuildPath(const Node* last, DataArray& states, LinkArray& links) const;
  void EmitPath(const DataArray& states, const LinkArray& links);
  void BlockNarrowEdges();

  float CornerRadius() const { return m_request.m_actorRadius + kMargin; }

  const QXPathingRequest& m_request;
  QXFastNavmeshTriLocation m_start;
  QXFastNavmeshTriLocation m_goal;
  const IQXNavmeshRayCaster& m_rayCaster;
  QXPathSmootherValidator& m_validator;
  QXPathSmootherGenerator& m_generator;
  const QXEdgeHandleArray& m_edges;
  QXBadEdgeArray& m_blockedEdges;
  NodeList m_leftCorners;
  NodeList m_rightCorners;
  NodeList m_avoidCircles;
  NodeList m_startExits;
  NodeList m_goalExits;
  NodeList m_circleEscapes;
  POVNode* m_startNode = nullptr;
  POVNode* m_endNode = nullptr;
  DebugListener* m_debugListener = nullptr;
};
