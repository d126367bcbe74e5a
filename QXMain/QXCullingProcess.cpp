/*
 * Decides for each object of a scene whether it is visible, culled or left to the kit's plane
 * culling. CullScene and ProcessNonRecurse set the camera and start the accumulator; ProcessObject
 * then acts on the answer from Decide, and a visible object continues the walk through OnVisible.
 * Culling mode, active plane mask and compound frustum are state shared by the whole walk, so
 * plane masks narrowed for one object are put back before its sibling is tested. Geometry ends up
 * in Append, which passes it to the accumulator or, if there is none, to the visible set.
 */
#include "QXMain/QXCullingProcess.h"

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortalGraphEntry.h"

#define QX_CULLING_PROCESS_FILE "QXMain\\QXCullingProcess"

const NiRTTI QXCullingProcess::ms_RTTI("QXCullingProcess", &NiCullingProcess::ms_RTTI);

bool QXCullingProcess::ms_bCompoundFrustumsDisabled = false;
bool QXCullingProcess::ms_bNonLandCulled = false;

QXCullingProcess::QXCullingProcess(NiVisibleArray* visibleSet) : NiCullingProcess(visibleSet) {}

// The portal graph entry is owned and deleted; the accumulator only loses this reference. The
// compound frustum is borrowed and stays untouched.
QXCullingProcess::~QXCullingProcess() {
  delete m_pkPortalGraphEntry;
  m_spAccumulator = nullptr;
  m_kVisited.Clear();
}

void QXCullingProcess::SetPortalGraphEntry(QXPortalGraphEntry* entry) {
  // Setting the same entry again must do nothing, or it would be deleted and then stored.
  if (entry == m_pkPortalGraphEntry) return;
  delete m_pkPortalGraphEntry;
  m_pkPortalGraphEntry = entry;
}

void QXCullingProcess::SetAccumulator(NiAccumulator* accumulator) {
  if (accumulator != m_spAccumulator) m_spAccumulator = accumulator;
}

void QXCullingProcess::ClearVisitedSet() { m_kVisited.Clear(); }

bool QXCullingProcess::MarkVisited(NiAVObject* object) {
  MemoryContextTracker context(26, true, QX_CULLING_PROCESS_FILE, __LINE__);
  if (m_kVisited.ContainsKey(object)) return false;
  m_kVisited.Insert(object, 1);
  return true;
}

void QXCullingProcess::CheckCompoundFrustum() const {
  const uintptr_t value = reinterpret_cast<uintptr_t>(m_pkCompoundFrustum);
  // Looks for the fill pattern at 64-bit width and as a 32-bit value with the upper half zero. The
  // check only reports; it does not change the pointer.
  if (value == static_cast<uintptr_t>(0xCDCDCDCDCDCDCDCDull) || value == 0xCDCDCDCDu) {
    ReportAssertionFailure(QX_CULLING_PROCESS_FILE, __LINE__,
                           "QXCullingProcess attempting to use a deleted QXCompoundFrustum");
  }
}

bool QXCullingProcess::UseCompoundFrustum() const {
  // A compound frustum without ops counts as none, so Decide falls back to the plain camera
  // planes.
  return m_pkCompoundFrustum && m_pkCompoundFrustum->GetOpCount() != 0 && m_iCullingMode != CULL_FRUSTUM_ONLY &&
         !ms_bCompoundFrustumsDisabled;
}

bool QXCullingProcess::TestBaseVisibility(const NiBound& bound) {
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    if (!m_kPlanes.IsPlaneActive(i)) continue;
    const int side = m_kPlanes.GetPlane(i).WhichSide(bound);
    // Planes passed earlier in the loop stay disabled even when the answer is false. A bound
    // inside planes 0 and 1 but behind plane 2 returns with 0 and 1 switched off, so the mask must
    // be restored on either result.
    if (side == NiPlane::NEGATIVE_SIDE) return false;
    if (side == NiPlane::POSITIVE_SIDE) m_kPlanes.DisablePlane(i);
  }
  return true;
}

bool QXCullingProcess::TestMultiBound(const QXMultiBoundShape& shape) { return shape.WithinFrustum(m_kPlanes); }

bool QXCullingProcess::TestOcclusionShape(QXOcclusionPlane& occluder) {
  return occluder.IsActiveFor(m_kPlanes, m_pkCamera ? m_pkCamera->GetWorldLocation() : NiPoint3::ZERO);
}

void QXCullingProcess::AppendNonRecurse(NiAVObject&) {}

// The order of the checks sets their priority: a zero radius is skipped even in the all-pass mode,
// and the all-fail mode culls even always-draw objects. Skip has two meanings, nothing to draw and
// leave it to the kit; ProcessObject filters out zero radii first, so there it can only mean the
// second.
QXCullingProcess::Decision QXCullingProcess::Decide(NiAVObject& object, bool recursive) {
  CheckCompoundFrustum();
  if (object.GetWorldBound().GetRadius() == 0.0f && !object.GetAlwaysDraw()) return Decision::Skip;
  if (m_iCullingMode == CULL_ALLFAIL) return Decision::Culled;
  if (m_iCullingMode == CULL_ALLPASS) return Decision::Visible;
  const uint32_t flags = object.GetFlags();
  // The hidden flag counts only together with the precomputed flag. This comes before the
  // always-draw checks, so an always-draw object precomputed as hidden is culled.
  if ((flags & PRECOMPUTED_FLAG) && !m_bIgnorePrecomputed && m_iCullingMode != CULL_FORCE_TESTS) {
    return (flags & PRECOMPUTED_HIDDEN_FLAG) ? Decision::Culled : Decision::Visible;
  }
  if (UseCompoundFrustum()) {
    if (object.GetAlwaysDraw()) return Decision::Visible;
    uint32_t state[QXCompoundFrustum::kPlaneStateBufferSize];
    // Both masks are saved because testing narrows them for this object alone. They are restored
    // before returning, whatever the result, or the next object would be tested against too few
    // planes.
    const uint32_t written = m_pkCompoundFrustum->GetActivePlaneState(state, QXCompoundFrustum::kPlaneStateBufferSize);
    const uint32_t ownPlanes = m_kPlanes.GetActivePlaneState();
    const bool visible = (m_pkCompoundFrustum->GetSkipBaseTest() || TestBaseVisibility(object.GetWorldBound())) &&
                         m_pkCompoundFrustum->Process(object);
    m_pkCompoundFrustum->SetActivePlaneState(state, written);
    m_kPlanes.SetActivePlaneState(ownPlanes);
    return visible ? Decision::Visible : Decision::Culled;
  }
  if (object.GetAlwaysDraw() || !m_kPlanes.IsAnyPlaneActive()) return Decision::Visible;
  if (!recursive) return TestBaseVisibility(object.GetWorldBound()) ? Decision::Visible : Decision::Culled;
  // The recursive pass uses the kit's plane culling (planes dropped for the subtree).
  return Decision::Skip;
}

bool QXCullingProcess::CanCullInsideShape(const QXMultiBoundShape& shape) const {
  // The type must match exactly, since a derived process may override the tests or ProcessObject,
  // which the shortcut bypasses.
  if (GetRTTI() != &ms_RTTI || m_iCullingMode == CULL_ALLPASS || m_iCullingMode == CULL_ALLFAIL ||
      UseCompoundFrustum()) {
    return false;
  }
  const uint32_t type = shape.GetType();
  return type == QXMultiBoundShape::TYPE_AABB || type == QXMultiBoundShape::TYPE_SPHERE;
}

void QXCullingProcess::CullChildrenInsideShape(NiNode& node, const QXMultiBoundShape& shape) {
  CheckCompoundFrustum();
  const bool precomputedCounts = !m_bIgnorePrecomputed && m_iCullingMode != CULL_FORCE_TESTS;
  const uint32_t planes = m_kPlanes.GetActivePlaneState();
  // With no plane left every child is inside them all.
  const bool everyChildInside = !m_kPlanes.IsAnyPlaneActive();
  // A child the shape contains passes every plane the shape lies wholly
  // inside of; only the planes the shape straddles are left to test for it.
  const uint32_t passed = everyChildInside ? 0 : shape.GetPlanesWhollyInside(m_kPlanes);
  // With planes 111111 and passed 001111 this leaves 110000: a child inside the shape is tested
  // against two planes instead of six.
  const uint32_t insidePlanes = planes & ~passed;
  // If the shape lies wholly inside none of the planes, knowing that it contains a child saves
  // nothing, so the containment test is skipped as well.
  const bool shapeDecides = everyChildInside || passed != 0;
  const uint32_t count = node.GetArrayCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kCullPrefetchDistance < count) PrefetchForCulling(node.GetAt(i + kCullPrefetchDistance));
    NiAVObject* child = node.GetAt(i);
    if (!child || child->GetAppCulled()) continue;
    const NiBound& bound = child->GetWorldBound();
    if (!shapeDecides || (!everyChildInside && shape.TestSphere(bound) != QXMultiBoundShape::INSIDE)) {
      ProcessObject(child);
      continue;
    }
    if ((insidePlanes & NiFrustumPlanes::ALL_PLANES_SET) != 0) {
      // The narrowed mask holds for this child's subtree only; the full mask must be back before
      // the next sibling.
      m_kPlanes.SetActivePlaneState(insidePlanes);
      ProcessObject(child);
      m_kPlanes.SetActivePlaneState(planes);
      continue;
    }
    // Inside the shape, inside every plane: what Decide answers once no plane is left.
    if (bound.GetRadius() == 0.0f && !child->GetAlwaysDraw()) continue;
    const uint32_t flags = child->GetFlags();
    // Only the hidden case needs handling, because a child precomputed as visible takes the same
    // path as one that passed every plane.
    if ((flags & PRECOMPUTED_FLAG) && precomputedCounts && (flags & PRECOMPUTED_HIDDEN_FLAG)) {
      RecordVisibility(*child, false);
      continue;
    }
    RecordVisibility(*child, true);
    // With no plane active, the child's subtree is not tested against the camera planes again.
    m_kPlanes.SetActivePlaneState(0);
    child->OnVisible(*this);
    m_kPlanes.SetActivePlaneState(planes);
  }
}

void QXCullingProcess::ProcessObject(NiAVObject* object) {
  if (!object) return;
  if (object->GetWorldBound().GetRadius() == 0.0f && !object->GetAlwaysDraw()) return;
  switch (Decide(*object, true)) {
    case Decision::Visible:
      RecordVisibility(*object, true);
      object->OnVisible(*this);
      break;
    case Decision::Culled:
      RecordVisibility(*object, false);
      break;
    case Decision::Skip:
      PlaneCullObject(*object);
      break;
  }
}

void QXCullingProcess::CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet) {
  if (!camera || !scene) return;
  SetCamera(camera);
  NiVisibleArray* previous = m_pkVisibleSet;
  // A null visibleSet keeps the current one. The replacement lasts for this call only and is
  // undone at the end.
  if (visibleSet) m_pkVisibleSet = visibleSet;
  NiAccumulatorPtr held;
  if (!m_pkVisibleSet && m_spAccumulator) {
    // The extra reference keeps the accumulator alive through the pass even if a callback replaces
    // it with SetAccumulator. It is started only when no visible set is in effect.
    held = m_spAccumulator;
    held->StartAccumulating(camera);
  }
  Cull(scene);
  m_pkVisibleSet = previous;
}

void QXCullingProcess::ProcessNonRecurse(const NiCamera* camera, NiAVObject* object) {
  if (!camera || !object) {
    ReportAssertionFailure(QX_CULLING_PROCESS_FILE, __LINE__,
                           "QXCullingProcess::ProcessNonRecurse called with NULL parameter");
    return;
  }
  SetCamera(camera);
  NiAccumulatorPtr held = m_spAccumulator;
  if (held) held->StartAccumulating(camera);
  // Culled and Skip are treated alike here: neither reaches the hook.
  if (Decide(*object, false) == Decision::Visible) AppendNonRecurse(*object);
}

void QXCullingProcess::Append(NiGeometry& geometry) {
  if (m_spAccumulator && m_spAccumulator->RegisterObject(&geometry)) return;
  // The visible set is used only when there is no accumulator; it is no fallback for geometry the
  // accumulator refused.
  if (!m_spAccumulator && m_pkVisibleSet) {
    m_pkVisibleSet->Add(geometry);
    return;
  }
  // "NiCullingProcess::Append> Geometry failed RegisterObject, not rendering: %s\n"
  // goes to the debug output, which this program does not have: the geometry is dropped.
}

void QXCullingProcess::BeginGroupingAlphas(const NiBound& bound, bool batchMode) {
  if (m_spAccumulator != nullptr) m_spAccumulator->BeginGroupingAlphas(bound, batchMode);
}

void QXCullingProcess::EndGroupingAlphas() {
  if (m_spAccumulator != nullptr) m_spAccumulator->EndGroupingAlphas();
}
