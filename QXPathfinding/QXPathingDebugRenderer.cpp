/*
 * Draws debug shapes for actors and their paths into a geometry builder, and keeps a small scene
 * graph of queued nodes. The drawing methods are const and work from their arguments and the
 * settings, while the queue methods share three lists under one spin lock. Queued nodes wait there
 * until ConsumeQueues moves them to local lists, and only then, with the lock released, does it
 * attach and detach.
 */
#include "QXPathfinding/QXPathingDebugRenderer.h"

#include <cfloat>
#include <cmath>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXMain/QXShapeConstructor.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementControllerRegistry.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXPathingGeometryConstructors.h"
#include "QXPathfinding/QXPathSplineSegment.h"
#include "QXPathfinding/QXPathingDebugActorMarker.h"
#include "QXPathfinding/QXPathingDebugPath.h"
#include "QXPathfinding/QXPathingDebugSettings.h"

namespace {

constexpr float kDegree = QXMath::kPi / 180.0f;
const NiColorA kMarkerGreen(0.0f, 1.0f, 0.0f, 0.5f);
const NiColorA kTangentBlue(0.0f, 0.0f, 1.0f, 1.0f);
const NiColorA kArcMagenta(1.0f, 0.0f, 1.0f, 1.0f);
const NiColorA kRadiusWhite(1.0f, 1.0f, 1.0f, 1.0f);
const NiMatrix3 kIdentity;

// The unit direction of a heading (clockwise from +y).
NiPoint3 Direction(float heading) { return NiPoint3(std::sin(heading), std::cos(heading), 0.0f); }

class DebugDisplayOff : public MovementControllerRegistry::IVisitor {
 public:
  bool Visit(MovementControllerRegistry::IController& controller) override {
    controller.SetDebugDisplay(false);
    return true;
  }
};

// Moves a list's nodes out under the lock.
void TakeList(QXPathingDebugRenderer::NodeList& from, QXPathingDebugRenderer::NodeList& to) {
  for (uint32_t i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
  from.Clear(false);
}

// The curvature display of one span: arcs and radius lines at each sample.
void DrawCurvature(const QXPathSplineSegment& segment, QXGeometryConstructor& builder, bool arcs, bool radii) {
  // A count of 0 or less draws nothing. With 30, t runs from 0 to 29/30; the end of the span is
  // left to the next span's first sample.
  const int32_t steps = QXPathingDebugSettings::ParamStepCount().GetInt();
  const float largest = QXPathingDebugSettings::ShowCurvatureMaxRadius().GetFloat();
  for (int32_t i = 0; i < steps; ++i) {
    const float t = float(i) / float(steps);
    NiPoint3 q, first, second;
    segment.GetPosition(t, q);
    segment.GetTangentAndSecondDerivative(t, first, second);
    const float speed = std::sqrt(first.x * first.x + first.y * first.y);
    const float cross = first.x * second.y - first.y * second.x;
    // The radius of curvature in the XY plane, signed: positive when the curve turns left,
    // negative when right. With first (10, 0) and second (0, 5) the cross product is 50 and the
    // radius 1000 / 50 = 20. A nearly straight sample gets FLT_MAX, which also avoids a division
    // by zero.
    const float radius = std::fabs(cross) > 0.1f ? speed * speed * speed / cross : FLT_MAX;
    // Written as a negated less-than so that a NaN radius is skipped too.
    if (!(std::fabs(radius) < largest)) continue;
    // Up cross tangent points left, so the signed radius puts the centre on the inner side of the
    // bend for both turns.
    const NiPoint3 normal = NiPoint3(0.0f, 0.0f, 1.0f).UnitCross(first);
    const NiPoint3 centre = q + normal * radius;
    if (arcs) {
      // The heading from the centre back to q for a positive radius; a negative radius flips the
      // direction, so the arc passes through q either way.
      const float middle = std::atan2(normal.x, normal.y) + QXMath::kPi;
      // -45 to +45 degrees in 5-degree steps, counted whole.
      for (int32_t step = -9; step <= 9; ++step) {
        const float b = middle + float(step) * 5.0f * kDegree;
        builder.AddLine(centre + Direction(b) * radius, centre + Direction(b + 5.0f * kDegree) * radius, kArcMagenta);
      }
    }
    if (radii) builder.AddLine(centre, q, kRadiusWhite);
  }
}

}  // namespace

// The depth bias is copied from its setting here, so a later change of the setting does not reach
// this object.
QXPathingDebugRenderer::QXPathingDebugRenderer()
    : m_rootA(new NiNode()),
      m_rootB(new NiNode()),
      m_depthBias(QXPathingDebugSettings::DefaultZBias().GetFloat()) {}

QXPathingDebugRenderer::~QXPathingDebugRenderer() {
  if (MovementControllerRegistry* registry = MovementControllerRegistry::GetSingletonOrNull()) {
    DebugDisplayOff visitor;
    if (m_actorFilter != 0) {
      registry->VisitController(m_actorFilter, visitor);
    } else {
      registry->VisitAllControllers(visitor);
    }
  }
  for (NiNode* root : {static_cast<NiNode*>(m_rootA), static_cast<NiNode*>(m_rootB)}) {
    if (NiPointer<NiNode> parent = root->GetParent()) parent->DetachChild(root);
  }
  m_rootA = nullptr;
  m_rootB = nullptr;
  QXSpinLockGuard guard(&m_lock);
  m_listA.Clear(true);
  m_listB.Clear(true);
  m_listD.Clear(true);
}

// The list holds a reference, so the caller may drop its own before the next ConsumeQueues. A null
// node is stored and counted, then skipped there.
void QXPathingDebugRenderer::QueueGeometry(NiNode* node, bool secondRoot) {
  QXSpinLockGuard guard(&m_lock);
  (secondRoot ? m_listB : m_listA).Add(NiPointer<NiNode>(node));
}

void QXPathingDebugRenderer::QueueRemoval(NiNode* node) {
  QXSpinLockGuard guard(&m_lock);
  m_listD.Add(NiPointer<NiNode>(node));
}

uint32_t QXPathingDebugRenderer::GetQueuedCount() const {
  QXSpinLockGuard guard(&m_lock);
  return m_listA.GetSize() + m_listB.GetSize() + m_listD.GetSize();
}

void QXPathingDebugRenderer::ConsumeQueues() {
  if (QXNavmeshRender* navmeshRender = QXNavmeshRender::GetSingletonOrNull()) {
    for (NiNode* root : {static_cast<NiNode*>(m_rootA), static_cast<NiNode*>(m_rootB)}) {
      // Tested on each call, so the roots are hung up by the first call that finds the navmesh
      // renderer; until then queued nodes still gather under the parentless roots.
      if (root->GetParent() == nullptr) navmeshRender->GetRoot()->AttachChild(root);
    }
  }
  NodeList forA, forB, removed;
  {
    QXSpinLockGuard guard(&m_lock);
    TakeList(m_listA, forA);
    TakeList(m_listB, forB);
    TakeList(m_listD, removed);
  }
  for (uint32_t i = 0; i < forA.GetSize(); ++i) {
    if (forA[i] != nullptr) m_rootA->AttachChild(forA[i]);
  }
  for (uint32_t i = 0; i < forB.GetSize(); ++i) {
    if (forB[i] != nullptr) m_rootB->AttachChild(forB[i]);
  }
  // Removals come after both attach loops, so a node queued for geometry and for removal in the
  // same batch ends up detached, whichever was queued first.
  for (uint32_t i = 0; i < removed.GetSize(); ++i) {
    NiNode* node = removed[i];
    if (node == nullptr) continue;
    NiNode* parent = node->GetParent();
    // A node that has moved to another parent, or has none, is left alone.
    if (parent == m_rootA || parent == m_rootB) parent->DetachChild(node);
  }
}

void QXPathingDebugRenderer::DrawActorMarker(const QXPathingDebugActorMarker& marker,
                                             QXGeometryConstructor& builder) const {
  const float r = marker.radius;
  if (marker.hasHeading) {
    const float h = marker.heading;
    const float c = std::cos(h);
    const float s = std::sin(h);
    const NiMatrix3 rotation(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
    QXFlatArrowConstructor arrow(0.2f * (r - 2.5f), 0.5f * (r - 2.5f), 0.25f);
    builder.AddShape(arrow, marker.position + Direction(h) * (r + 7.5f), kMarkerGreen, rotation);
  }
  if (marker.solid) {
    QXSectorConstructor disc(r, 0.0f, QXShapeConstructor::kTwoPi, 36);
    builder.AddShape(disc, marker.position, kMarkerGreen, kIdentity);
  } else {
    // A band 5 units wide centred on the radius, repeated at heights 0 to 180. The cross below is
    // 2 * (r - 2.5) long and so ends at the band's inner edge: 35 for a radius of 20.
    QXRingConstructor ring(r + 2.5f, r - 2.5f, 36);
    for (int i = 0; i < 10; ++i) {
      builder.AddShape(ring, marker.position + NiPoint3(0.0f, 0.0f, 20.0f * float(i)), kMarkerGreen, kIdentity);
    }
    QXRectangleConstructor across(5.0f, 2.0f * (r - 2.5f));
    QXRectangleConstructor along(2.0f * (r - 2.5f), 5.0f);
    builder.AddShape(across, marker.position, kMarkerGreen, kIdentity);
    builder.AddShape(along, marker.position, kMarkerGreen, kIdentity);
  }
  builder.AddCylinder(5.0f, 200.0f, marker.position + NiPoint3(0.0f, 0.0f, 100.0f), kMarkerGreen, kIdentity);
}

void QXPathingDebugRenderer::DrawPath(const QXPathingDebugPath& path, QXGeometryConstructor& builder) const {
  const uint32_t nodes = path.nodes.GetSize();
  if (nodes == 0) return;
  const float size = QXPathingDebugSettings::PathGeometryScale().GetFloat() *
                     QXPathingDebugSettings::PathGeometryBaseConeWidth().GetFloat();
  QXPathRibbonConstructor ribbon(path, 10);
  // The ribbon's vertices are relative to the first node, so that node's position places it in the
  // world.
  builder.AddShape(ribbon, path.nodes[0].m_position, path.colour, kIdentity);
  for (uint32_t k = 0; k < nodes; ++k) {
    builder.AddCylinder(0.0f, size, size, path.nodes[k].m_position + NiPoint3(0.0f, 0.0f, size * 0.5f), path.colour,
                        kIdentity);
  }
  if (nodes < 2) return;
  if (QXPathingDebugSettings::ShowTangents().GetBool()) {
    const float tangentSize = QXPathingDebugSettings::PathTangentSize().GetFloat();
    for (uint32_t k = 0; k + 1 < nodes; ++k) {
      builder.AddArrow(tangentSize, path.GetTangent(k), path.nodes[k].m_position, kTangentBlue, kIdentity);
    }
  }
  const bool arcs = QXPathingDebugSettings::ShowCurvature().GetBool();
  const bool radii = QXPathingDebugSettings::ShowRadius().GetBool();
  if (!arcs && !radii) return;
  for (uint32_t k = 0; k + 1 < nodes; ++k) {
    // World positions here, unlike in the ribbon: DrawCurvature adds its lines without an offset.
    const QXPathSplineSegment segment(path.nodes[k].m_position, path.GetTangent(k), path.nodes[k + 1].m_position,
                                      path.GetTangent(k + 1));
    DrawCurvature(segment, builder, arcs, radii);
  }
}
