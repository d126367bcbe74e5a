/*
 * Registers three arrows and three planes as components, and hands drags to the base class's
 * planar rule.
 */
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"

namespace {

constexpr VLTRenderWindowGizmo::ComponentSlot kTranslationGizmoSlots[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};

}  // namespace

void VLTRenderWindowTranslationGizmo::BuildGeometry() { BuildFromModel(LoadGizmoModel(kModelPath)); }

void VLTRenderWindowTranslationGizmo::BuildFromModel(NiNode* model) {
  RegisterModel(model, kTranslationGizmoSlots, sizeof(kTranslationGizmoSlots) / sizeof(kTranslationGizmoSlots[0]));
  // The planes start in their normal colours.
  for (int32_t plane : {3, 4, 5}) SetComponentState(plane, kStateNormal, true);
}

void VLTRenderWindowTranslationGizmo::ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) {
  // True lets the second drag axis contribute, so a plane handle can move along both its axes; an
  // arrow has one axis to follow.
  ComputePlanarDragDirection(out, dx, dy, camera, true);
}
