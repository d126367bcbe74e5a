#pragma once
// VLTRenderWindowPrimitiveGizmo: the face handles that resize a primitive along one axis, on its
// positive or negative side.
// Its model is "Meshes\PrimitiveGizmo.NIF". UI thread only.

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"

class VLTRenderWindowPrimitiveGizmo : public VLTRenderWindowGizmo {
 public:
  static constexpr const char* kModelPath = "Meshes\\PrimitiveGizmo.NIF";

  void BuildGeometry() override;
  void ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) override;
  // Drags follow the unit axes.
  bool UsesUnrotatedAxes() const override { return true; }
  // Registers model's children as this gizmo's components (the model load's second half).
  void BuildFromModel(NiNode* model);
};
