/*
 * Holds what the three kinds share: the navmesh, the drawing and the selection state. Hover counts
 * 1 and selection 2, so states 0 to 3 are sums and a change is a small addition or reset after a
 * test of the current state. Those changes pass through ChangeState, while LeaveSelection sets the
 * deleted state directly, from which none of them leads back.
 */
#include "Mondrel/Pathfinding/NavMeshEditObject.h"

#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"

const NiRTTI NavMeshEditObject::ms_RTTI("NavMeshEditObject", nullptr);

NavMeshEditObject::NavMeshEditObject(NavMesh* navMesh) : m_navMesh(navMesh) {}

NavMeshEditObject::~NavMeshEditObject() {
  if (m_drawing != nullptr) {
    // The parent node holds its own reference, so without the detach the drawing would stay in the
    // scene.
    if (NiNode* parent = m_drawing->GetParent()) parent->DetachChild(m_drawing);
    m_drawing = nullptr;
  }
  m_navMesh.Release();
}

NavMesh* NavMeshEditObject::GetNavMesh() const { return m_navMesh.GetChecked(); }
void NavMeshEditObject::SetNavMesh(NavMesh* navMesh) { m_navMesh = navMesh; }

bool NavMeshEditObject::IsInSet(const NavMeshEditObjectSet& set, const NavMeshEditObject* object) {
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    if (set[i] == object) return true;
  }
  return false;
}

void NavMeshEditObject::ChangeState(int32_t state, bool updateScene) {
  // The state is stored first because Refresh draws from it.
  m_state = state;
  if (m_drawing != nullptr) Refresh();
  if (updateScene) {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
  }
}

void NavMeshEditObject::SetHover() {
  if (m_state == kStateNormal || m_state == kStateSelected) ChangeState(m_state + 1, true);
}

void NavMeshEditObject::ClearHover() {
  if (m_state == kStateHovered || m_state == kStateSelectedHovered) ChangeState(m_state - 1, true);
}

void NavMeshEditObject::Select() {
  // A hovered object keeps its hover: 1 becomes 3.
  if (m_state == kStateNormal || m_state == kStateHovered) ChangeState(m_state + 2, false);
}

void NavMeshEditObject::Deselect() {
  // The hover goes with the selection.
  if (m_state == kStateSelected || m_state == kStateSelectedHovered) ChangeState(kStateNormal, false);
}

void NavMeshEditObject::LeaveSelection() {
  // This must come before the state is overwritten, and it applies to a merely hovered object too.
  if (m_state != kStateNormal) VLTRenderWindowNavMeshEditModule::ReleasePickedNodeOfActive(m_drawing);
  m_state = kStateDeleted;
}
