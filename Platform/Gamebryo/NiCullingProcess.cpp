/*
 * Walks a scene graph and collects the geometry whose bounds pass the active planes. The walk is a
 * mutual recursion: Cull calls ProcessObject, which leads to OnVisible, and a node's OnVisible
 * calls Cull for its children. Because ProcessObject is virtual, an override sees each object that
 * Cull lets through.
 */
#include "Platform/Gamebryo/NiCullingProcess.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiVisibleArray.h"

const NiRTTI NiCullingProcess::ms_RTTI("NiCullingProcess", nullptr);

NiCullingProcess::NiCullingProcess(NiVisibleArray* visibleSet) : m_pkVisibleSet(visibleSet) {}

NiCullingProcess::~NiCullingProcess() = default;

void NiCullingProcess::SetCamera(const NiCamera* camera) {
  m_pkCamera = camera;
  if (!camera) return;
  m_kFrustum = camera->GetViewFrustum();
  // The camera's planes are always set first; the custom set then overwrites them whole, leaving
  // the frustum as the camera gave it.
  m_kPlanes.Set(*camera);
  if (m_bUseCustomPlanes) m_kPlanes = m_kCustomPlanes;
}

void NiCullingProcess::Cull(NiAVObject* object) {
  if (!object || object->GetAppCulled()) return;
  ProcessObject(object);
}

void NiCullingProcess::RecordVisibility(NiAVObject& object, bool visible) const {
  if (!m_bRecordVisibility) return;
  uint32_t flags = object.GetFlags();
  object.SetFlags(visible ? (flags | VISIBLE_FLAG) : (flags & ~VISIBLE_FLAG));
}

void NiCullingProcess::PlaneCullObject(NiAVObject& object) {
  // The bound test can switch planes off for the subtree, so both exits restore the state;
  // otherwise siblings would skip planes they still need.
  const uint32_t savedPlanes = m_kPlanes.GetActivePlaneState();
  if (!object.GetAlwaysDraw() && m_kPlanes.IsAnyPlaneActive() && !m_kPlanes.BoundWithin(object.GetWorldBound())) {
    m_kPlanes.SetActivePlaneState(savedPlanes);
    RecordVisibility(object, false);
    return;
  }
  RecordVisibility(object, true);
  object.OnVisible(*this);
  m_kPlanes.SetActivePlaneState(savedPlanes);
}

void NiCullingProcess::ProcessObject(NiAVObject* object) {
  if (!object) return;
  // Returns before RecordVisibility, so the object's visible bit keeps its earlier value.
  if (object->GetWorldBound().GetRadius() == 0.0f && !object->GetAlwaysDraw()) return;
  PlaneCullObject(*object);
}

void NiCullingProcess::CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet) {
  if (!camera || !scene) return;
  SetCamera(camera);
  NiVisibleArray* previous = m_pkVisibleSet;
  if (visibleSet) m_pkVisibleSet = visibleSet;
  Cull(scene);
  // The visible set is swapped for this call only, while the camera stays set.
  m_pkVisibleSet = previous;
}

void NiCullingProcess::Append(NiGeometry& geometry) {
  if (m_pkVisibleSet) m_pkVisibleSet->Add(geometry);
}

// The scene objects' visibility callbacks: nodes cull their children,
// geometry is handed to the process, other objects have nothing to draw.
void NiAVObject::OnVisible(NiCullingProcess&) {}

void NiNode::OnVisible(NiCullingProcess& process) {
  for (uint32_t i = 0; i < GetArrayCount(); ++i) process.Cull(GetAt(i));
}

void NiGeometry::OnVisible(NiCullingProcess& process) { process.Append(*this); }
