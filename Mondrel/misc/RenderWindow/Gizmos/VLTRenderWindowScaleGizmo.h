#pragma once
// VLTRenderWindowScaleGizmo: the boxes that scale the selection along its axes, in a plane or
// uniformly; always shown with world axes.
// Its model is "Meshes\ScaleGizmo.NIF". UI thread only.

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"

class VLTRenderWindowScaleGizmo : public VLTRenderWindowGizmo {
 public:
  static constexpr const char* kModelPath = "Meshes\\ScaleGizmo.NIF";

  void BuildGeometry() override;
  void ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) override;

  // Registers model's children as this gizmo's components (the model load's second half).
  void BuildFromModel(NiNode* model);
};
