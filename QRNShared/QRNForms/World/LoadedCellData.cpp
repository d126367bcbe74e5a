/*
 * Keeps handle lists and lookups for a loaded cell and guards the scene's link to its portal
 * graph. Lights, water and decals enter and leave by handle value, and both RemoveFirst overloads
 * drop one match and ignore a handle that is absent. The destructor and SetPortalGraph both go
 * through ForgetInScene before the cell's counted pointer lets a graph go.
 */
#include "QRNShared/QRNForms/World/LoadedCellData.h"

#include <algorithm>

#include "QXShader/ShadowSceneNode.h"

namespace {

void RemoveFirst(std::vector<uint32_t>& list, uint32_t handle) {
  auto it = std::find(list.begin(), list.end(), handle);
  if (it != list.end()) list.erase(it);
}

void RemoveFirst(std::forward_list<uint32_t>& list, uint32_t handle) {
  auto before = list.before_begin();
  for (auto it = list.begin(); it != list.end(); before = it++) {
    // A forward_list can erase only the entry after a given position, so before trails one step
    // behind it.
    if (*it == handle) {
      list.erase_after(before);
      return;
    }
  }
}

}  // namespace

void LoadedCellData::AddAnimatedLight(uint32_t handle, bool large) {
  if (std::find(m_animatedLights.begin(), m_animatedLights.end(), handle) == m_animatedLights.end()) {
    m_animatedLights.push_back(handle);
  }
  if (large) m_largeAnimatedLights.push_front(handle);
}

void LoadedCellData::RemoveAnimatedLight(uint32_t handle) {
  RemoveFirst(m_animatedLights, handle);
  RemoveFirst(m_largeAnimatedLights, handle);
  RemoveFirst(m_attachedAnimatedLights, handle);
}

NiAVObject* LoadedCellData::GetLightNode(uint32_t handle) const {
  auto it = m_lightNodes.find(handle);
  return it != m_lightNodes.end() ? static_cast<NiAVObject*>(it->second) : nullptr;
}

uint32_t LoadedCellData::GetEmittanceReference(QRNForm* source) const {
  auto it = m_emittance.find(source);
  return it != m_emittance.end() ? it->second : 0;
}

void LoadedCellData::RemoveWaterReference(uint32_t handle) { RemoveFirst(m_placeableWater, handle); }

void LoadedCellData::AddDecalReference(uint32_t handle) {
  m_decals.push_back(handle);
  m_decalsNeedUpdate = true;
}

void LoadedCellData::RemoveDecalReference(uint32_t handle) { RemoveFirst(m_decals, handle); }

// Later entries move down one place, so a caller walking forward must look at the same index again
// after a removal.
void LoadedCellData::RemoveAnimatedLightAt(uint32_t index) {
  if (index < m_animatedLights.size()) m_animatedLights.erase(m_animatedLights.begin() + index);
}

void LoadedCellData::RemoveAttachedAnimatedLightAt(uint32_t index) {
  if (index < m_attachedAnimatedLights.size()) m_attachedAnimatedLights.erase(m_attachedAnimatedLights.begin() + index);
}

namespace {

// The scene stops pointing at a graph that is about to be freed.
void ForgetInScene(QXPortalGraph* graph) {
  // A count of 1 means the cell's pointer is the last counted one; with more, the graph outlives
  // this release and the scene may keep it.
  if (graph == nullptr || graph->GetRefCount() != 1) return;
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  if (shadow != nullptr && shadow->GetPortalGraph() == graph) shadow->SetPortalGraph(nullptr);
}

}  // namespace

// Members are destroyed after this body, so m_portalGraph still holds its graph here.
LoadedCellData::~LoadedCellData() { ForgetInScene(m_portalGraph); }

void LoadedCellData::SetPortalGraph(QXPortalGraph* graph) {
  // Without this return, setting the same graph again could detach it from the scene while the
  // cell still uses it.
  if (graph == m_portalGraph) return;
  ForgetInScene(m_portalGraph);
  m_portalGraph = graph;
}
