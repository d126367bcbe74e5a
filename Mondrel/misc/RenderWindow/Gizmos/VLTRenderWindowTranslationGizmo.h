#pragma once
// VLTRenderWindowTranslationGizmo: the arrows and planes that move the selection along one axis or in
// one plane.
// Its model is "Meshes\TranslateGizmo.NIF". UI thread only.

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"

class VLTRenderWindowTranslationGizmo : public VLTRenderWindowGizmo {
 public:
  static constexpr const char* kModelPath = "Meshes\\TranslateGizmo.NIF";

  void BuildGeometry() override;
  void ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) override;

  // Registers model's children as this gizmo's components (the model load's second half).
  void BuildFromModel(NiNode* model);
};
