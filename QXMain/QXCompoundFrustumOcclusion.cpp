// QXCompoundFrustum: the operations that build tests from portals and
// occluders and evaluate occlusion shapes.

#include "Platform/Gamebryo/NiCamera.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCompoundFrustumEvaluate.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"


namespace {

// Plane-shape tests: inside = some of the quad within the set, occluded = all corners within it.
struct PlaneShapeTester {
  QXOcclusionPlane* m_plane;
  bool Inside(NiFrustumPlanes& planes) {
    // With no active plane Inside answers true and NotOccluded answers false: an empty set
    // contains everything. CopyFilteredFor relies on this pair of answers.
    if (!planes.IsAnyPlaneActive()) return true;
    NiPoint3 corners[4];
    m_plane->GetCorners(corners);
    uint8_t edges[4];
    return QXOcclusionShape::IsQuadVisible(planes, corners, edges);
  }
  bool NotOccluded(NiFrustumPlanes& planes) {
    if (!planes.IsAnyPlaneActive()) return false;
    return !m_plane->CornersWithin(planes);
  }
};

// Answers the same two questions for a multibound shape, with the same results for an empty plane
// set. The shape does its own plane math, and must outlive the tester, which keeps only a pointer.
struct BoundShapeTester {
  const QXMultiBoundShape* m_shape;
  bool Inside(NiFrustumPlanes& planes) { return !planes.IsAnyPlaneActive() || m_shape->WithinFrustum(planes); }
  bool NotOccluded(NiFrustumPlanes& planes) {
    return planes.IsAnyPlaneActive() && !m_shape->CompletelyWithin(planes);
  }
};

}  // namespace

void QXCompoundFrustum::AddPortalFrustum(QXOcclusionPlane& portal) {
  NiFrustumPlanes planes = portal.GetOcclusionPlanes(m_kViewpoint);
  // Close to the portal's own plane the frustum through it degenerates: it never culls.
  const float distance = portal.GetPlane().Distance(m_kViewpoint);
  // State 0 leaves no plane active, so Inside answers true for any shape. Both limits are
  // exclusive: a viewpoint 3 units from the plane on either side gets 0, one at exactly 5 gets all
  // planes.
  planes.SetActivePlaneState(distance > -5.0f && distance < 5.0f ? 0 : NiFrustumPlanes::ALL_PLANES_SET);
  AddTest(OP_TEST_INSIDE, planes);
}

void QXCompoundFrustum::AddPlaneOccluder(QXOcclusionPlane& shape) {
  // A plane with an added partner seen from the same side: side state 2
  // leaves the pair to the partner; side state 1 hides what lies behind both
  // or behind either with its shared edge plane opened.
  QXOcclusionPlane* partner = shape.GetPartner();
  const uint32_t side = shape.GetSideState();
  // Both distances are compared by sign, and a viewpoint lying on a plane counts as its positive
  // side. If the partner is missing, inactive or seen from the other side, the shape is added
  // alone by the last line.
  if ((side == 1 || side == 2) && partner && partner->GetState() == QXOcclusionShape::STATE_ACTIVE &&
      (shape.GetPlane().Distance(m_kViewpoint) >= 0.0f) == (partner->GetPlane().Distance(m_kViewpoint) >= 0.0f)) {
    if (side == 2) return;
    const NiFrustumPlanes setA = shape.GetOcclusionPlanes(m_kViewpoint);
    const NiFrustumPlanes setB = partner->GetOcclusionPlanes(m_kViewpoint);
    const bool secondLink = shape.GetLinkedShape(1) != nullptr;
    // Copies, because A and B must stay closed for their own tests. With a second linked shape C
    // loses plane 2 and D plane 3; otherwise C loses plane 3 and D plane 4.
    NiFrustumPlanes setC = setA;
    NiFrustumPlanes setD = setB;
    setC.DisablePlane(secondLink ? 2 : 3);
    setD.DisablePlane(secondLink ? 3 : 4);
    // Visible means outside A, outside B, and outside at least one of C and D. An object spanning
    // the shared edge fits in neither A nor B but in both C and D, so only the inner group hides
    // it.
    AppendOp(OP_BEGIN_ALL);
    AddTest(OP_TEST_NOT_OCCLUDED, setA);
    AddTest(OP_TEST_NOT_OCCLUDED, setB);
    AppendOp(OP_BEGIN_ANY);
    AddTest(OP_TEST_NOT_OCCLUDED, setC);
    AddTest(OP_TEST_NOT_OCCLUDED, setD);
    AppendOp(OP_END_GROUP);
    AppendOp(OP_END_GROUP);
    return;
  }
  AddTest(OP_TEST_NOT_OCCLUDED, shape.GetOcclusionPlanes(m_kViewpoint));
}

bool QXCompoundFrustum::AddOcclusionBox(QXOcclusionBox& box) {
  if (!m_pkCamera) {
    ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__,
                           "QXCompoundFrustum, attempting to add occlusion box with no camera set");
    return false;
  }
  // The volume is built before any op is written, so a failure leaves the op list as it was.
  // AddOcclusionShapeIfBaseVisible depends on that when it compares op counts.
  if (!box.BuildOcclusionVolume(*m_pkCamera)) return false;
  // One passed test is enough for visibility, so the box hides only what lies completely within
  // both of its plane sets.
  AppendOp(OP_BEGIN_ANY);
  AddTest(OP_TEST_NOT_OCCLUDED, box.GetVolumePlanes(0));
  AddTest(OP_TEST_NOT_OCCLUDED, box.GetVolumePlanes(1));
  AppendOp(OP_END_GROUP);
  return true;
}

uint32_t QXCompoundFrustum::AddOcclusionShape(QXOcclusionShape& shape, QXCompoundFrustum* outer) {
  if (shape.IsPlane()) {
    auto& plane = static_cast<QXOcclusionPlane&>(shape);
    if (plane.GetState() != QXOcclusionShape::STATE_ACTIVE) return plane.GetState();
    // Only the return value says untested here; the plane keeps its active state. The box branch
    // below differs, as it stores its result in the box.
    if (outer && !outer->IsShapeVisible(plane)) return QXOcclusionShape::STATE_UNTESTED;
    AddPlaneOccluder(plane);
    return plane.GetState();
  }
  auto& box = static_cast<QXOcclusionBox&>(shape);
  QXMultiBoundAABB* bound = box.GetBoundShape();
  // A box without a bound shape cannot be tested against outer and goes straight to being built.
  if (outer && bound && !outer->IsShapeVisible(*bound)) {
    box.SetState(QXOcclusionShape::STATE_INACTIVE);
  } else {
    box.SetState(AddOcclusionBox(box) ? QXOcclusionShape::STATE_ACTIVE : QXOcclusionShape::STATE_INACTIVE);
  }
  return box.GetState();
}

// All shapes added with the same flag share one ALL group: the first one that is added opens it
// and clears the flag. Nothing here closes the group, so a flag that comes back false means an end
// op is still owed.
void QXCompoundFrustum::AddOcclusionShapeIfBaseVisible(QXOcclusionShape* shape, const NiFrustumPlanes& basePlanes,
                                                       bool& first) {
  if (!shape) {
    ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__,
                           "QXCompoundFrustum::AddOcclusionShapeIfBaseVisible with invalid shape");
    return;
  }
  if (shape->IsBox()) {
    auto* box = static_cast<QXOcclusionBox*>(shape);
    const bool usable = box->GetState() == QXOcclusionShape::STATE_ACTIVE ||
                        (box->GetState() == QXOcclusionShape::STATE_UNTESTED && m_pkCamera &&
                         box->IsActive(*m_pkCamera, basePlanes));
    if (!usable) return;
    if (first) AppendOp(OP_BEGIN_ALL);
    // Counted after the group was opened, so an unchanged count means the box itself wrote
    // nothing. The opening op is then taken back and first stays true for the next shape.
    const int32_t before = m_iOpCount;
    const bool added = AddOcclusionBox(*box);
    if (first) {
      if (m_iOpCount == before) {
        RemoveLastOp();
      } else {
        first = false;
      }
    }
    box->SetState(added ? QXOcclusionShape::STATE_ACTIVE : QXOcclusionShape::STATE_INACTIVE);
    return;
  }
  auto* plane = static_cast<QXOcclusionPlane*>(shape);
  const bool usable = plane->GetState() == QXOcclusionShape::STATE_ACTIVE ||
                      (plane->GetState() == QXOcclusionShape::STATE_UNTESTED &&
                       plane->IsActiveFor(basePlanes, m_kViewpoint));
  if (!usable) return;
  if (first) {
    AppendOp(OP_BEGIN_ALL);
    first = false;
  }
  AddPlaneOccluder(*plane);
}

void QXCompoundFrustum::CopyFilteredFor(const QXCompoundFrustum& source, QXOcclusionPlane& portal) {
  // Copying onto itself would clear the op list before it is read.
  if (&source == this) return;
  NiPoint3 corners[4];
  portal.GetCorners(corners);
  // Corner pairs that form the four sides of the quad; the diagonals 0-2 and 1-3 are left out.
  static constexpr int kEdges[4][2] = {{0, 1}, {2, 3}, {3, 0}, {1, 2}};
  m_iOpCount = 0;
  m_iPlaneSetCount = 0;
  m_iFirstOp = 0;
  m_bPrethreaded = false;
  m_kViewpoint = source.m_kViewpoint;
  m_pkCamera = source.m_pkCamera;
  m_kBasePlanes = source.m_kBasePlanes;
  for (int32_t i = 0; i < source.m_iOpCount; ++i) {
    const int32_t code = source.m_kOps[static_cast<uint32_t>(i)].m_iCode;
    // A test takes two entries, its code and then the index of its plane set, while group ops take
    // one. The increment below consumes the index so that it is not read as a code.
    if (!IsTestCode(code) || i + 1 >= source.m_iOpCount) {
      AppendOp(code);
      continue;
    }
    const uint32_t set = static_cast<uint32_t>(source.m_kOps[static_cast<uint32_t>(++i)].m_iCode);
    if (set >= source.m_kPlaneSets.GetSize()) continue;
    NiFrustumPlanes planes = source.m_kPlaneSets[set].m_kPlanes;
    // The portal cut by none of the set's planes: the test gives the same answer for everything behind it.
    bool cut = false;
    for (uint32_t p = 0; p < NiFrustumPlanes::MAX_PLANES && !cut; ++p) {
      if (!planes.IsPlaneActive(p)) continue;
      const NiPlane& plane = planes.GetPlane(p);
      bool behind[4];
      for (int k = 0; k < 4; ++k) behind[k] = plane.Distance(corners[k]) < 0.0f;
      if (behind[0] && behind[1] && behind[2] && behind[3]) cut = true;
      // A plane cuts the portal once both ends of a side lie behind it. Corner distances -1, -2,
      // 3, 4 cut through side 0-1; -1, 2, 3, 4 do not, since only one corner is behind.
      for (const auto& edge : kEdges) {
        if (behind[edge[0]] && behind[edge[1]]) cut = true;
      }
    }
    // The emptied set turns the test into a constant: an inside test passes and a not-occluded
    // test fails for everything seen through this portal.
    if (!cut) planes.DisableAllPlanes();
    AddTest(code, planes);
  }
  // Tests skipped for a bad set index can leave groups with nothing in them.
  RemoveEmptyGroups();
}

bool QXCompoundFrustum::IsMultiBoundVisible(const QXMultiBound& multiBound) {
  const QXMultiBoundShape* shape = multiBound.GetShape();
  if (!shape) return true;
  BoundShapeTester tester{shape};
  return Evaluate(tester, false);
}

bool QXCompoundFrustum::IsShapeVisible(const QXOcclusionShape& shape) {
  if (shape.IsPlane()) {
    PlaneShapeTester tester{const_cast<QXOcclusionPlane*>(static_cast<const QXOcclusionPlane*>(&shape))};
    return Evaluate(tester, false);
  }
  auto& box = const_cast<QXOcclusionBox&>(static_cast<const QXOcclusionBox&>(shape));
  QXMultiBoundAABB* bound = box.GetBoundShape();
  // Without a bound there is nothing to measure, so the box counts as visible.
  if (!bound) return true;
  BoundShapeTester tester{bound};
  return Evaluate(tester, false);
}

bool QXCompoundFrustum::IsShapeVisible(const QXOcclusionPlane& shape) {
  // The cast selects the base-class overload; without it this method would call itself forever.
  return IsShapeVisible(static_cast<const QXOcclusionShape&>(shape));
}
