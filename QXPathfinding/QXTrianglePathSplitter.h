#pragma once
// QXTrianglePathSplitter: where a triangle path must be cut (between water
// and plain ground, and at ledges) and which validator and generator smooth
// each segment. Owns the validators and generators it makes (from the
// thread's scrap heap) until it is destroyed. Built for one path build on
// its thread.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXPathSegment.h"
#include "QXPathfinding/POVArcParameters.h"
#include "QXPathfinding/QXPathSmootherPOV.h"

class QXPathingRequest;

// The splitter's interface as the path smoothing drives it.
class IQXTrianglePathSplitter {
 public:
  virtual ~IQXTrianglePathSplitter() = default;
  // True (cut filled) when the path must be cut at edge.
  virtual bool SplitAtEdge(const QXFastNavmeshTriLocation& from, const QXFastNavmeshEdgeHandle& edge,
                           const QXFastNavmeshTriLocation& next, QXPathCut& cut) = 0;
  virtual bool CreateValidatorAndGenerator(const QXPathSegment& segment, QXPathNodeArray& nodes,
                                           QXPathSmootherValidator*& validator,
                                           QXPathSmootherGenerator*& generator) = 0;
};

class QXTrianglePathSplitter : public IQXTrianglePathSplitter {
 public:
  explicit QXTrianglePathSplitter(const QXPathingRequest& request);
  ~QXTrianglePathSplitter() override;
  QXTrianglePathSplitter(const QXTrianglePathSplitter&) = delete;
  QXTrianglePathSplitter& operator=(const QXTrianglePathSplitter&) = delete;

  bool SplitAtEdge(const QXFastNavmeshTriLocation& from, const QXFastNavmeshEdgeHandle& edge,
                   const QXFastNavmeshTriLocation& next, QXPathCut& cut) override;
  bool CreateValidatorAndGenerator(const QXPathSegment& segment, QXPathNodeArray& nodes,
                                   QXPathSmootherValidator*& validator, QXPathSmootherGenerator*& generator) override;

 private:
  const QXPathingRequest& m_request;
  float m_radius;
  POVArcParameters m_arcParameters;
  QXTArray<QXPathSmootherValidator*> m_validators;
  QXTArray<QXPathSmootherGenerator*> m_generators;
};
