// The render window's four shared gizmos (created once for the process).

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowPrimitiveGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"

namespace {

VLTRenderWindowTranslationGizmo* g_translationGizmo = nullptr;
VLTRenderWindowRotationGizmo* g_rotationGizmo = nullptr;
VLTRenderWindowScaleGizmo* g_scaleGizmo = nullptr;
VLTRenderWindowPrimitiveGizmo* g_primitiveGizmo = nullptr;

}  // namespace

// The translation pointer stands for all four gizmos: once it is set, a further call returns
// without making or initialising anything.
void VLTRenderWindow::CreateGizmos() {
  if (g_translationGizmo != nullptr) return;
  // The materials come first because Initialize builds the models, and the forced component states
  // set there put these materials on the geometry.
  VLTRenderWindowGizmo::CreateGizmoMaterials();
  g_translationGizmo = new VLTRenderWindowTranslationGizmo;
  g_rotationGizmo = new VLTRenderWindowRotationGizmo;
  g_scaleGizmo = new VLTRenderWindowScaleGizmo;
  g_primitiveGizmo = new VLTRenderWindowPrimitiveGizmo;
  g_translationGizmo->Initialize();
  g_rotationGizmo->Initialize();
  g_scaleGizmo->Initialize();
  g_primitiveGizmo->Initialize();
}

// Deleting a null pointer does nothing, so this may run before CreateGizmos or twice. Clearing the
// pointers lets CreateGizmos build a new set.
void VLTRenderWindow::DestroyGizmos() {
  delete g_translationGizmo;
  delete g_rotationGizmo;
  delete g_scaleGizmo;
  delete g_primitiveGizmo;
  g_translationGizmo = nullptr;
  g_rotationGizmo = nullptr;
  g_scaleGizmo = nullptr;
  g_primitiveGizmo = nullptr;
  // Released last, after the gizmos whose models use the materials.
  VLTRenderWindowGizmo::ReleaseGizmoMaterials();
}

// Each getter returns null before CreateGizmos and after DestroyGizmos; the caller does not own
// the result.
VLTRenderWindowTranslationGizmo* VLTRenderWindow::GetTranslationGizmo() { return g_translationGizmo; }
VLTRenderWindowRotationGizmo* VLTRenderWindow::GetRotationGizmo() { return g_rotationGizmo; }
VLTRenderWindowScaleGizmo* VLTRenderWindow::GetScaleGizmo() { return g_scaleGizmo; }
VLTRenderWindowPrimitiveGizmo* VLTRenderWindow::GetPrimitiveGizmo() { return g_primitiveGizmo; }
