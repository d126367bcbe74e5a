/*
 * Culls by distance from a camera and by the side of the plane through it, in place of frustum
 * planes, and sorts visible geometry between a main and a back accumulator. SetCamera stores the
 * position, plane and range that the tests read, so it must come before culling. Classify gives 0
 * for culled, 1 for the main accumulator, 2 for the back one and 3 for both. ProcessObject leaves
 * that class in m_iLastClass, where Append picks it up to file the geometry.
 */
#include "QXMain/QXParabolicCullingProcess.h"

#include <algorithm>

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXOcclusionPlane.h"

#define QX_PARABOLIC_FILE "QXMain\\QXParabolicCullingProcess"

const NiRTTI QXParabolicCullingProcess::ms_RTTI("QXParabolicCullingProcess", &QXCullingProcess::ms_RTTI);

QXParabolicCullingProcess::QXParabolicCullingProcess() : QXCullingProcess(nullptr) {}

QXParabolicCullingProcess::~QXParabolicCullingProcess() {
  m_spOwnedCamera = nullptr;
  m_spBackAccumulator = nullptr;
}

void QXParabolicCullingProcess::SetCamera(NiCamera* camera, float range, bool takeOwnership) {
  if (!camera) return;
  NiCullingProcess::SetCamera(camera);
  m_kPosition = camera->GetWorldLocation();
  const NiPoint3 normal = camera->GetWorldDirection();
  // The constant puts the plane through the camera, so distances are positive ahead of it.
  m_kPlane = NiPlane(normal, normal.Dot(m_kPosition));
  m_fRange = range;
  m_kPlanes.DisableAllPlanes();
  if (takeOwnership) {
    // Setting the owned camera again is accepted. A different one is reported and not owned, yet
    // it is already in use for culling by this point.
    if (m_spOwnedCamera && m_spOwnedCamera != camera) {
      ReportAssertionFailure(QX_PARABOLIC_FILE, __LINE__, "ParabolicCullingProcess given a second camera to own.");
    } else {
      m_spOwnedCamera = camera;
    }
  }
}

int32_t QXParabolicCullingProcess::Classify(const NiBound& bound) const {
  const float r = bound.GetRadius();
  const float d = (bound.GetCenter() - m_kPosition).Length();
  const float s = m_kPlane.Distance(bound.GetCenter());
  // Distance to the nearest point of the sphere against the range: with range 10 and r = 3, a
  // centre 12 away is kept and one 13 away, just touching, is culled.
  if (d - r - m_fRange >= 0.0f) return 0;
  // With r = 2 and s = 1 the sphere spans the plane, giving 3 when there is a back accumulator and
  // 1 otherwise. With s = 5 it falls through to 1.
  if (s - r < 0.0f) return m_spBackAccumulator ? 3 : 1;
  if (s > 0.0f) return 1;
  return m_spBackAccumulator ? 2 : 0;
}

// Gives true exactly when Classify would give a nonzero class, so a change to one must be made in
// the other. m_iLastClass is not touched.
bool QXParabolicCullingProcess::TestBaseVisibility(const NiBound& bound) {
  const float r = bound.GetRadius();
  const float d = (bound.GetCenter() - m_kPosition).Length();
  if (d - r - m_fRange >= 0.0f) return false;
  const float s = m_kPlane.Distance(bound.GetCenter());
  return s - r < 0.0f || m_spBackAccumulator || s > 0.0f;
}

bool QXParabolicCullingProcess::TestMultiBound(const QXMultiBoundShape& shape) {
  NiBound bound;
  shape.GetBound(bound);
  return TestBaseVisibility(bound);
}

bool QXParabolicCullingProcess::TestOcclusionShape(QXOcclusionPlane& occluder) {
  return TestBaseVisibility(
      NiBound(occluder.GetCenter(), std::max(occluder.GetHalfWidth(), occluder.GetHalfHeight())));
}

void QXParabolicCullingProcess::ProcessObject(NiAVObject* object) {
  if (!object) return;
  CheckCompoundFrustum();
  const int32_t mode = GetCullingMode();
  const uint32_t flags = object->GetFlags();
  // The outcome: 1 visible, 0 culled (flag cleared), -1 nothing changes.
  int outcome = -1;
  // The order sets the priority: the culling mode beats precomputed visibility, which beats the
  // compound frustum, and the plain sphere test comes last.
  if (mode == CULL_ALLPASS) {
    outcome = 1;
  } else if (mode == CULL_ALLFAIL) {
    outcome = 0;
  } else if ((flags & PRECOMPUTED_FLAG) && !m_bIgnorePrecomputed) {
    outcome = (flags & PRECOMPUTED_HIDDEN_FLAG) ? 0 : 1;
  } else if (UseCompoundFrustum()) {
    QXCompoundFrustum* frustum = GetCompoundFrustum();
    if (object->GetAlwaysDraw()) {
      outcome = 1;
    } else {
      uint32_t state[QXCompoundFrustum::kPlaneStateBufferSize];
      // The active planes are saved here and put back below, so whatever the test does to them
      // does not carry over to the next object. written must be handed back, as it tells how much
      // of the buffer is in use.
      const uint32_t written = frustum->GetActivePlaneState(state, QXCompoundFrustum::kPlaneStateBufferSize);
      if (frustum->GetSkipBaseTest()) {
        // A miss here leaves the outcome at -1, so nothing is recorded, whereas the branch below
        // sets 0.
        if (frustum->IsObjectVisible(*object)) {
          m_iLastClass = Classify(object->GetWorldBound());
          if (m_iLastClass != 0) outcome = 1;
        }
      } else {
        const int32_t objectClass = Classify(object->GetWorldBound());
        // The class is checked first, so the compound test is skipped for objects out of range,
        // and m_iLastClass changes only when both pass.
        if (objectClass != 0 && frustum->IsObjectVisible(*object)) {
          m_iLastClass = objectClass;
          outcome = 1;
        } else {
          outcome = 0;
        }
      }
      frustum->SetActivePlaneState(state, written);
    }
  } else if (object->GetAlwaysDraw()) {
    outcome = 1;
  } else {
    m_iLastClass = Classify(object->GetWorldBound());
    if (m_iLastClass != 0) outcome = 1;
  }
  if (outcome == 1) {
    // The class has to be stored before this call, because geometry reached through it is filed by
    // m_iLastClass.
    object->OnVisible(*this);
    RecordVisibility(*object, true);
  } else if (outcome == 0) {
    RecordVisibility(*object, false);
  }
}

void QXParabolicCullingProcess::CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet) {
  if (!camera || !scene) return;
  m_pkCamera = camera;
  m_kFrustum = camera->GetViewFrustum();
  m_kPlanes.DisableAllPlanes();
  NiVisibleArray* previous = m_pkVisibleSet;
  // The caller's set replaces the current one for this traversal alone; the previous one is
  // restored at the end.
  if (visibleSet) m_pkVisibleSet = visibleSet;
  // Accumulating starts here just when no set was passed in.
  if (!visibleSet && GetAccumulator()) GetAccumulator()->StartAccumulating(camera);
  Cull(scene);
  m_pkVisibleSet = previous;
}

void QXParabolicCullingProcess::Append(NiGeometry& geometry) {
  // Class 3 meets this condition and the next, so geometry spanning the plane is registered with
  // both accumulators when both exist.
  if ((m_iLastClass == 1 || m_iLastClass == 3) && GetAccumulator()) (void)GetAccumulator()->RegisterObject(&geometry);
  if ((m_iLastClass == 2 || m_iLastClass == 3) && m_spBackAccumulator) (void)m_spBackAccumulator->RegisterObject(&geometry);
}
