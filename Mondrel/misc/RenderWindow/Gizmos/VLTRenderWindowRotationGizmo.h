#pragma once
// VLTRenderWindowRotationGizmo: the three rings that turn the selection about one axis.
// Its model is "Meshes\RotateGizmo.NIF". UI thread only.

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"

class VLTRenderWindowRotationGizmo : public VLTRenderWindowGizmo {
 public:
  static constexpr const char* kModelPath = "Meshes\\RotateGizmo.NIF";

  void BuildGeometry() override;
  void ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) override;

  // Registers model's children as this gizmo's components (the model load's second half).
  void BuildFromModel(NiNode* model);
};
