#pragma once
// QXPathSmootherPOV: the point-of-view path smoother that turns one segment
// of a triangle path into path nodes, with the validators and generators it
// is given. In this form it places a node at the segment's start, at the
// middle of each edge crossed and at its end: a corridor path that never
// leaves its triangles. An edge too short for the actor to get through (its
// length across the ground below the actor radius) stops it there: that
// edge goes to the bad-edge list, so that a later search can steer around it.
// Validators and generators only hold their arguments; a generator's node
// array takes the nodes. Used on the thread that builds the path.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXPathingNode.h"
#include "QXPathfinding/QXPathSmootherSearchFilters.h"
#include "QXPathfinding/QXPathingRequest.h"

class QXPathSmootherLineTest;

using QXPathNodeArray = QXTArray<QXPathingNode>;
using QXTriLocationArray = QXTArray<QXFastNavmeshTriLocation, QXScrapArrayAllocator>;
using QXEdgeHandleArray = QXTArray<QXFastNavmeshEdgeHandle, QXScrapArrayAllocator>;
// The edges at which smoothing failed, each once.
using QXBadEdgeArray = QXTArray<QXFastNavmeshEdgeHandle>;

// What the generators of one split path share.
struct QXPathSmootherGeneratorState {};

class QXPathSmootherValidator {
 public:
  virtual ~QXPathSmootherValidator() = default;
};
// Water ground: no rule of the request applies.
class QXPathSmootherPlainValidator : public QXPathSmootherValidator {};
class QXPathSmootherStandardValidator : public QXPathSmootherValidator {
 public:
  explicit QXPathSmootherStandardValidator(const QXPathingRequest& request) : m_request(request) {}
  const QXPathingRequest& m_request;
};

class QXPathSmootherGenerator {
 public:
  explicit QXPathSmootherGenerator(QXPathNodeArray& nodes) : m_nodes(nodes) {}
  virtual ~QXPathSmootherGenerator() = default;
  void AddNode(const QXPathingLocation& location) { m_nodes.Add(QXPathingNode(location)); }
  QXPathNodeArray& m_nodes;
};
class QXPathSmootherStandardGenerator : public QXPathSmootherGenerator {
 public:
  QXPathSmootherStandardGenerator(const QXPathingRequest& request, QXPathSmootherGeneratorState& state,
                                  QXPathNodeArray& nodes)
      : QXPathSmootherGenerator(nodes), m_request(request), m_state(state) {}
  const QXPathingRequest& m_request;
  QXPathSmootherGeneratorState& m_state;
};
// Water ground: nodes steered along a direction.
class QXPathSmootherDirectedGenerator : public QXPathSmootherGenerator {
 public:
  QXPathSmootherDirectedGenerator(const QXPathingRequest& request, QXPathSmootherGeneratorState& state,
                                  const NiPoint3& start, const NiPoint3& direction, QXPathNodeArray& nodes)
      : QXPathSmootherGenerator(nodes), m_request(request), m_state(state), m_start(start), m_direction(direction) {}
  const QXPathingRequest& m_request;
  QXPathSmootherGeneratorState& m_state;
  NiPoint3 m_start;
  NiPoint3 m_direction;
};

class QXPathSmootherPOV {
 public:
  // Everything outlives the smoother; badEdges keeps what earlier runs put there.
  QXPathSmootherPOV(const QXPathingRequest& request, QXBadEdgeArray& badEdges, const QXTriLocationArray& triangles,
                    const QXEdgeHandleArray& edges, const QXPathSmootherSearchFilters& filters,
                    QXPathSmootherValidator& validator, QXPathSmootherGenerator& generator)
      : m_request(request),
        m_badEdges(badEdges),
        m_triangles(triangles),
        m_edges(edges),
        m_filters(filters),
        m_validator(validator),
        m_generator(generator) {}

  // The nodes from start to end into the generator; false when a triangle
  // or an edge has no navmesh, or at the first edge too short for the
  // actor (appended to the bad edges unless listed; the nodes before it stay).
  bool Smooth(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& end);
  // Gives back the working data (this form keeps none; the bad edges stay).
  void Release() {}

  // The line of the test from start toward goal and the two beside it at
  // 0.9 x radius on either side; true when all three arrive. end: where
  // the centre line got.
  static bool TestWideLine(QXPathSmootherLineTest& test, float radius, const QXFastNavmeshTriLocation& start,
                           const NiPoint3& goal, QXFastNavmeshEdgeLocation& end);

 private:
  const QXPathingRequest& m_request;
  QXBadEdgeArray& m_badEdges;
  const QXTriLocationArray& m_triangles;
  const QXEdgeHandleArray& m_edges;
  const QXPathSmootherSearchFilters& m_filters;
  QXPathSmootherValidator& m_validator;
  QXPathSmootherGenerator& m_generator;
};
