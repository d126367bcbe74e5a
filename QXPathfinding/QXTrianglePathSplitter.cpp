/*
 * Decides where a triangle path is cut and makes the objects that smooth each piece. SplitAtEdge
 * judges one step between two triangles and, for a cut, gives a point on each side and, at a
 * ledge, a jump message. CreateValidatorAndGenerator chooses by a segment's first triangle alone,
 * which relies on the cuts having kept water and ground apart. What it makes lies on the calling
 * thread's scrap heap until the destructor frees it, so one thread must do both.
 */
#include "QXPathfinding/QXTrianglePathSplitter.h"

#include <new>
#include <utility>

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathSmootherHeightValidator.h"
#include "QXPathfinding/QXPathSmootherOpenValidator.h"
#include "QXPathfinding/QXPathSmootherPlaneGenerator.h"
#include "QXPathfinding/QXPathSmootherSurfaceGenerator.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {

constexpr uint32_t kLedgeType = 2;

// Null when the heap gives no block; no constructor runs then.
template <class T, class... Arguments>
T* NewOnScrapHeap(Arguments&&... arguments) {
  void* block = MemoryManager::GetSingleton().GetThreadScrapHeap()->Allocate(sizeof(T), alignof(T));
  return block != nullptr ? ::new (block) T(std::forward<Arguments>(arguments)...) : nullptr;
}

// The lists hold base pointers, so this relies on virtual destructors and on the base lying at the
// start of the object, where its block begins.
template <class T>
void DeleteOnScrapHeap(T* object) {
  // A failed allocation leaves a null in the lists.
  if (object == nullptr) return;
  object->~T();
  MemoryManager::GetSingleton().GetThreadScrapHeap()->Deallocate(static_cast<void*>(object));
}

// Where the line between the two centroids crosses the edge; 0.5 when it
// runs parallel or crosses outside the edge.
float CrossingParameter(const NiPoint3& a, const NiPoint3& b, const NiPoint3& first, const NiPoint3& second) {
  float t = 0.5f;
  // t is set again because the call may have changed it: a crossing past the end, such as 1.3,
  // goes to the middle of the edge, not to its nearer end.
  if (!QXNavmeshMath::SegmentCrossParam(a, b, first, second, t) || t < 0.0f || t > 1.0f) t = 0.5f;
  return t;
}

}  // namespace

// The request is held by reference and must outlive the splitter; the radius is copied.
QXTrianglePathSplitter::QXTrianglePathSplitter(const QXPathingRequest& request)
    : m_request(request), m_radius(request.m_actorRadius) {}

QXTrianglePathSplitter::~QXTrianglePathSplitter() {
  // Newest first: the scrap heap gives blocks back from its top.
  for (uint32_t i = m_generators.GetSize(); i-- > 0;) DeleteOnScrapHeap(m_generators.GetAt(i));
  for (uint32_t i = m_validators.GetSize(); i-- > 0;) DeleteOnScrapHeap(m_validators.GetAt(i));
}

bool QXTrianglePathSplitter::SplitAtEdge(const QXFastNavmeshTriLocation& from, const QXFastNavmeshEdgeHandle& edge,
                                         const QXFastNavmeshTriLocation& next, QXPathCut& cut) {
  const QXNavmeshTriangle* here = from.navmesh != nullptr ? from.navmesh->GetTriangle(from.triangle) : nullptr;
  const QXNavmeshTriangle* there = next.navmesh != nullptr ? next.navmesh->GetTriangle(next.triangle) : nullptr;
  if (here == nullptr || there == nullptr || edge.navmesh == nullptr || edge.edge < 0) return false;
  const QXNavmeshEdgeExtraInfo* extraInfo = edge.navmesh->GetEdgeExtraInfo(edge.triangle, uint32_t(edge.edge));
  const bool ledge = extraInfo != nullptr && extraInfo->type == kLedgeType;
  // The exclusive or leaves the water bit set only when exactly one of the triangles is water.
  // Water to water and ground to ground give 0 and are cut only at a ledge.
  if (!ledge && ((here->flags ^ there->flags) & QXNavmeshTriangle::kWater) == 0) return false;

  NiPoint3 a0, b0;
  if (!edge.navmesh->GetEdgeVertices(edge.triangle, uint32_t(edge.edge), a0, b0)) return false;
  const NiPoint3 c1 = from.navmesh->GetTriangleCenter(from.triangle);
  const NiPoint3 c2 = next.navmesh->GetTriangleCenter(next.triangle);
  const float t1 = CrossingParameter(a0, b0, c1, c2);
  QXFastNavmeshEdgeHandle matching;
  if (!QXNavmesh::GetMatchingEdge(edge, matching)) {
    ReportWarning(WarningCategory::Pathfinding, "Could not find matching edge, yet we have a next node");
    return false;
  }
  QX_ASSERT_FILE(QX_PATHFIND_FILE, matching.navmesh == next.navmesh && matching.triangle == next.triangle,
                 "Bad matching edge");
  NiPoint3 a1, b1;
  if (!matching.navmesh->GetEdgeVertices(matching.triangle, uint32_t(matching.edge), a1, b1)) return false;
  // Worked out afresh rather than taken from t1, as the matching edge has its own vertices: if
  // they run the other way, 0.25 on one edge is 0.75 on the other.
  const float t2 = CrossingParameter(a1, b1, c1, c2);
  // nearPoint may already be written when the second call fails, so a caller must not use cut
  // after false.
  if (!QXPathing::FindEdgeCrossingPoint(edge, t1, m_radius, cut.nearPoint) ||
      !QXPathing::FindEdgeCrossingPoint(matching, t2, m_radius, cut.farPoint)) {
    return false;
  }
  // Emptied so that a cut used before does not keep its old messages; a cut at water ends with
  // none.
  cut.nearMessage = QXTSmartPointer<MovementMessage>();
  cut.farMessage = QXTSmartPointer<MovementMessage>();
  if (ledge) {
    cut.nearMessage = QXTSmartPointer<MovementMessage>(
        new MovementMessageJump(QXPathfindingSettings::LedgeJumpHeightBuffer().GetFloat()));
  }
  return true;
}

bool QXTrianglePathSplitter::CreateValidatorAndGenerator(const QXPathSegment& segment, QXPathNodeArray& nodes,
                                                         QXPathSmootherValidator*& validator,
                                                         QXPathSmootherGenerator*& generator) {
  // validator and generator are left untouched on this return.
  if (segment.triangles.IsEmpty()) {
    ReportAssertionFailure(QX_PATHFIND_FILE, __LINE__, "Empty node array while attempting to split a triangle path");
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Array is empty");
    return false;
  }
  const QXFastNavmeshTriLocation& first = segment.triangles.GetAt(0);
  const QXNavmeshTriangle* record = first.navmesh != nullptr ? first.navmesh->GetTriangle(first.triangle) : nullptr;
  // A first triangle that cannot be found is treated as ground.
  if (record != nullptr && (record->flags & QXNavmeshTriangle::kWater) != 0) {
    const NiPoint3 d = segment.end.point - segment.start.point;
    const NiPoint3 up(0.0f, 0.0f, 1.0f);
    // up x d, level and at right angles to the segment. w below is this x d, so it is at right
    // angles to the segment too, and a plane through the start with normal w also holds the end.
    // For d = (3, 0, 4), across is (0, 3, 0) and w is (12, 0, -9); 3 x 12 - 4 x 9 = 0. w is not
    // scaled to length 1.
    const NiPoint3 across(up.y * d.z - up.z * d.y, up.z * d.x - up.x * d.z, up.x * d.y - up.y * d.x);
    const NiPoint3 w(across.y * d.z - across.z * d.y, across.z * d.x - across.x * d.z,
                     across.x * d.y - across.y * d.x);
    validator = NewOnScrapHeap<QXPathSmootherOpenValidator>();
    generator = NewOnScrapHeap<QXPathSmootherPlaneGenerator>(nodes, m_arcParameters, m_request, segment.start.point, w);
  } else {
    validator = NewOnScrapHeap<QXPathSmootherHeightValidator>(m_request.m_goal.m_parameter);
    generator = NewOnScrapHeap<QXPathSmootherSurfaceGenerator>(nodes, m_arcParameters, m_request);
  }
  QX_ASSERT_FILE(QX_PATHFIND_FILE, validator != nullptr, "NULL Validator returned");
  QX_ASSERT_FILE(QX_PATHFIND_FILE, generator != nullptr, "NULL Generator returned");
  // Both are listed before the result is known, so that when only one could be made it is still
  // freed. The caller must not delete them or use them after the splitter is gone.
  m_validators.Add(validator);
  m_generators.Add(generator);
  return validator != nullptr && generator != nullptr;
}
