// The edit-module base's gizmo operations: attaching the render window's
// four gizmos, the manipulation mode and the gizmo orientation.

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"

#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowPrimitiveGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "QXShader/QXFixedScreenSizeNode.h"

namespace {

// The render window's editor object root, or null.
NiNode* GizmoObjectRoot() {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  const EditorSceneRoots* roots = window != nullptr ? window->GetSceneRoots() : nullptr;
  return roots != nullptr ? static_cast<NiNode*>(roots->m_objectRoot) : nullptr;
}

}  // namespace

// A null target passes a null root as well, which is the request to detach. Whenever Attach
// returns false, m_gizmo becomes null, even if it pointed to a different gizmo.
bool VLTRenderWindowEditModule::AttachGizmo(VLTRenderWindowGizmo* gizmo, NiAVObject* target) {
  if (gizmo == nullptr) return false;
  const bool attached = gizmo->Attach(target != nullptr ? GizmoObjectRoot() : nullptr, target);
  m_gizmo = attached ? gizmo : nullptr;
  return attached;
}

bool VLTRenderWindowEditModule::HasOrientableGizmo() const {
  // Having no gizmo counts as orientable, so an orientation can be chosen before one is attached.
  // Only the scale gizmo is ruled out.
  return m_gizmo == nullptr || m_gizmo == VLTRenderWindow::GetTranslationGizmo() ||
         m_gizmo == VLTRenderWindow::GetRotationGizmo() || m_gizmo == VLTRenderWindow::GetPrimitiveGizmo();
}

void VLTRenderWindowEditModule::AttachPrimitiveGizmo(NiAVObject* target) {
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetPrimitiveGizmo();
  if (gizmo == nullptr) return;
  const bool attached = AttachGizmo(gizmo, target);
  gizmo->UpdatePosition();
  // Alignment is set before UpdateOrientation, so the update works with the target's axes.
  gizmo->SetAlignToTarget(true);
  gizmo->UpdateOrientation();
  // Only a primitive gizmo on a target shows the target's axes: a detach
  // keeps the orientation (else a refresh that detaches it and attaches the
  // scale gizmo would switch orientations back and forth without end).
  if (attached) m_gizmoWorldAligned = 0;
}

void VLTRenderWindowEditModule::AttachRotationGizmo(NiAVObject* target) {
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetRotationGizmo();
  if (gizmo == nullptr) return;
  AttachGizmo(gizmo, target);
  // Clears the translation that AttachRotationGizmoAt may have left on the node they share.
  if (QXFixedScreenSizeNode* node = gizmo->GetNode()) node->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  gizmo->UpdatePosition();
  gizmo->SetAlignToTarget(m_gizmoWorldAligned == 0);
}

void VLTRenderWindowEditModule::AttachRotationGizmoAt(const NiPoint3& point) {
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetRotationGizmo();
  if (gizmo == nullptr) return;
  // Calls Attach directly because AttachGizmo would take the null target as a request to detach.
  const bool attached = gizmo->Attach(GizmoObjectRoot(), nullptr);
  m_gizmo = attached ? gizmo : nullptr;
  if (QXFixedScreenSizeNode* node = gizmo->GetNode()) node->SetTranslate(point);
  // SetTranslate changes only the node's local transform, and the scene update carries it into the
  // world transforms before UpdatePosition runs.
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
  gizmo->UpdatePosition();
  gizmo->SetAlignToTarget(m_gizmoWorldAligned == 0);
}

void VLTRenderWindowEditModule::AttachTranslationGizmo(NiAVObject* target) {
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetTranslationGizmo();
  if (gizmo == nullptr) return;
  AttachGizmo(gizmo, target);
  gizmo->UpdateOrientation();
  gizmo->UpdatePosition();
  // The two flags have opposite senses: m_gizmoWorldAligned of 0 aligns the gizmo to its target.
  gizmo->SetAlignToTarget(m_gizmoWorldAligned == 0);
}

void VLTRenderWindowEditModule::AttachScaleGizmo(NiAVObject* target) {
  VLTRenderWindowGizmo* gizmo = VLTRenderWindow::GetScaleGizmo();
  if (gizmo == nullptr) return;
  // Switches to world axes only when a target is given, so a detach leaves the orientation alone.
  if (target != nullptr && HasOrientableGizmo() && m_gizmoWorldAligned != 1) {
    if (m_gizmo != nullptr) m_gizmo->SetAlignToTarget(false);
    // Set before RefreshGizmo, because a refresh may attach the scale gizmo again. The nested call
    // then finds the value 1, skips this block and does not recurse further.
    m_gizmoWorldAligned = 1;
    RefreshGizmo();
  }
  AttachGizmo(gizmo, target);
  gizmo->SetAlignToTarget(false);
  gizmo->UpdateOrientation();
  gizmo->UpdatePosition();
  // Brings the gizmo's flag back in line with m_gizmoWorldAligned, for instance after a detach
  // while that is 0.
  gizmo->SetAlignToTarget(m_gizmoWorldAligned == 0);
}

void VLTRenderWindowEditModule::SetManipulationMode(int32_t mode) {
  // Asking for the current mode does nothing, so it cannot be used to force a refresh.
  if (mode == m_manipulationMode) return;
  AttachGizmo(VLTRenderWindow::GetPrimitiveGizmo(), nullptr);
  AttachGizmo(VLTRenderWindow::GetTranslationGizmo(), nullptr);
  AttachGizmo(VLTRenderWindow::GetRotationGizmo(), nullptr);
  AttachGizmo(VLTRenderWindow::GetScaleGizmo(), nullptr);
  // Stored before RefreshGizmo, so an override that reads the mode attaches the gizmo for the new
  // one.
  m_manipulationMode = mode;
  RefreshGizmo();
}

void VLTRenderWindowEditModule::SetGizmoOrientation(int32_t worldAligned) {
  if (!HasOrientableGizmo() || worldAligned == m_gizmoWorldAligned) return;
  // Only the gizmo's flag changes here; RefreshGizmo comes last, when both the gizmo and
  // m_gizmoWorldAligned hold the new orientation.
  if (m_gizmo != nullptr) m_gizmo->SetAlignToTarget(worldAligned == 0);
  m_gizmoWorldAligned = worldAligned;
  RefreshGizmo();
}

NiPick::Record* VLTRenderWindowEditModule::FindGizmoHit(const NiPick::Results& results) const {
  if (m_gizmo == nullptr) return nullptr;
  // Hits on other objects are passed over, so a gizmo behind a wall can still be picked: with a
  // wall at index 0 and a gizmo component at index 1, record 1 is returned.
  for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
    NiPick::Record* record = results.GetAt(i);
    if (record != nullptr && m_gizmo->GetComponentOf(record->GetAVObject()) != VLTRenderWindowGizmo::kNoComponent)
      return record;
  }
  return nullptr;
}
