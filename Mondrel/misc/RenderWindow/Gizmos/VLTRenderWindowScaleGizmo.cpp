/*
 * Registers axis, plane and uniform handles as components and leaves drags to the base class's
 * planar rule with both axes.
 */
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"

namespace {

constexpr VLTRenderWindowGizmo::ComponentSlot kScaleGizmoSlots[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3},
                                                                    {4, 4}, {5, 5}, {6, 6}};

}  // namespace

void VLTRenderWindowScaleGizmo::BuildGeometry() { BuildFromModel(LoadGizmoModel(kModelPath)); }

void VLTRenderWindowScaleGizmo::BuildFromModel(NiNode* model) {
  RegisterModel(model, kScaleGizmoSlots, sizeof(kScaleGizmoSlots) / sizeof(kScaleGizmoSlots[0]));
  // Registered components already count as normal, so without force this call would cross no state
  // and put no material on.
  for (int32_t plane : {3, 4, 5}) SetComponentState(plane, kStateNormal, true);
}

void VLTRenderWindowScaleGizmo::ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) {
  ComputePlanarDragDirection(out, dx, dy, camera, true);
}
