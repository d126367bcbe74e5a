/*
 * Registers three rings as components and turns a mouse drag into a signed amount about the active
 * ring's axis.
 */
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"

#include <cmath>

namespace {

constexpr VLTRenderWindowGizmo::ComponentSlot kRotationGizmoSlots[] = {{0, 0}, {1, 1}, {2, 2}};

}  // namespace

void VLTRenderWindowRotationGizmo::BuildGeometry() { BuildFromModel(LoadGizmoModel(kModelPath)); }

void VLTRenderWindowRotationGizmo::BuildFromModel(NiNode* model) {
  RegisterModel(model, kRotationGizmoSlots, sizeof(kRotationGizmoSlots) / sizeof(kRotationGizmoSlots[0]));
}

void VLTRenderWindowRotationGizmo::ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) {
  out = NiPoint3(0.0f, 0.0f, 0.0f);
  int32_t a = kNoAxis, b = kNoAxis, c = kNoAxis;
  if (camera == nullptr || !GetDragAxes(a, b, c)) return;
  float origin[2], mouse[2], axis[2];
  ProjectMouse(dx, dy, *camera, origin, mouse);
  GetAxisScreenDirection(a, *camera, origin, axis);
  // Dragging across the projected axis turns about it; along it does nothing.
  float s = mouse[1] * axis[0] - mouse[0] * axis[1];
  // Both vectors have unit length, so s is the sine of the angle between them. With the axis at
  // (1, 0), a mouse direction of (0, 1) gives 1, while (0.94, 0.34) gives 0.34 and becomes 0.
  if (std::fabs(s) < kDragThreshold) s = 0.0f;
  out = GetUnitAxis(a) * s;
}
