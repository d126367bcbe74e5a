/*
 * Loads the face handle model, registers six of its children as components and leaves drags to the
 * base class's planar rule.
 */
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowPrimitiveGizmo.h"

namespace {

// Children 0, 1 and 5 are the positive faces, 3, 4 and 2 the negative ones.
constexpr VLTRenderWindowGizmo::ComponentSlot kPrimitiveGizmoSlots[] = {{0, 0}, {1, 1}, {5, 2},
                                                                        {3, 7}, {4, 8}, {2, 9}};

}  // namespace

// The loaded pointer lives until this statement ends, so RegisterModel has to keep its own
// reference.
void VLTRenderWindowPrimitiveGizmo::BuildGeometry() { BuildFromModel(LoadGizmoModel(kModelPath)); }

void VLTRenderWindowPrimitiveGizmo::BuildFromModel(NiNode* model) {
  RegisterModel(model, kPrimitiveGizmoSlots, sizeof(kPrimitiveGizmoSlots) / sizeof(kPrimitiveGizmoSlots[0]));
}

void VLTRenderWindowPrimitiveGizmo::ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) {
  // False leaves out the second drag axis, since a face moves along one axis.
  ComputePlanarDragDirection(out, dx, dy, camera, false);
}
