/*
 * Builds paths for requests that need no search of their own here. The plain request is handed to
 * the engine's QXPathBuilder, while stop-moving and rotate share BuildStayAtStartPath, which other
 * builders call too. Each BuildPath first checks both pointers, as the helper takes references and
 * tests nothing.
 */
#include "QRNShared/Pathfinding/Builders/PathBuilderCommonRequests.h"

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestRotate.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestStopMoving.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXVirtualPathingNode.h"

#define QRN_COMMON_BUILDERS_FILE "QRN Shared\\Pathfinding\\Builders\\PathBuilderCommonRequests"

namespace {

// Tests each pointer separately, so both failures are reported before the single false answer.
bool CheckCommonArguments(const QXPathingRequest* request, const QXPathingSolution* solution) {
  if (request == nullptr) ReportAssertionFailure(QRN_COMMON_BUILDERS_FILE, __LINE__, "NULL Pathing Request");
  if (solution == nullptr) ReportAssertionFailure(QRN_COMMON_BUILDERS_FILE, __LINE__, "NULL Pathing Solution");
  return request != nullptr && solution != nullptr;
}

}  // namespace

bool BuildStayAtStartPath(const QXPathingRequest& request, QXPathingSolution& solution) {
  const QXPathingLocation& start = request.m_start.m_location;
  // The location is added twice so that the path has two ends, index 0 and index 1, even though it
  // goes nowhere.
  solution.m_virtualNodes.Add(QXVirtualPathingNode(start));
  solution.m_virtualNodes.Add(QXVirtualPathingNode(start));
  // The run names indices of the virtual nodes, so those two must be added before it is set.
  solution.SetRun(0, 1);
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  solution.AppendPathNode(start, zero);
  solution.AppendPathNode(start, zero);
  return true;
}

bool PathBuilderPathingRequest::BuildPath(QXTSmartPointer<PathingRequest> request,
                                          QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckCommonArguments(request.Get(), solution.Get())) return false;
  // The builder takes the base request type, hence the new smart pointer made from the raw one.
  QXPathBuilder builder(QXTSmartPointer<QXPathingRequest>(request.Get()), solution);
  return builder.Build();
}

bool PathBuilderStopMovingPath::BuildPath(QXTSmartPointer<PathingRequestStopMoving> request,
                                          QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckCommonArguments(request.Get(), solution.Get())) return false;
  return BuildStayAtStartPath(*request.Get(), *solution.Get());
}

bool PathBuilderRotatePath::BuildPath(QXTSmartPointer<PathingRequestRotate> request,
                                      QXTSmartPointer<QXPathingSolution> solution) const {
  if (!CheckCommonArguments(request.Get(), solution.Get())) return false;
  return BuildStayAtStartPath(*request.Get(), *solution.Get());
}
