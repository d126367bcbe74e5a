/*
 * Draws a selection rectangle in the render window and collects the references whose origin lies
 * inside it. Show attaches the outline to the scene, and Update turns the anchor and the current
 * point into a client rectangle, four drawn corners and four side planes. SelectInCell tests a
 * cell's references against the results of the last Update, so the anchor, Show and Update have to
 * come before it. The band has its own selection, which grows until ClearSelection empties it.
 */
#include "Mondrel/misc/RenderWindow/RenderWindowRubberBand.h"

#include <algorithm>

#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiColor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// The window whose client area the band lives in: the render window, whichever
// window (a tool window, the navmesh toolbar) is active; without one (a
// band of its own in a test), the active window.
HWND BandWindow() {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (HWND window = renderWindow != nullptr ? renderWindow->GetWindow() : nullptr) return window;
  return GetActiveWindow();
}

// Culling a node hides everything below it, so the object's own flag is not enough.
bool IsShownWithAncestors(const NiAVObject* object) {
  for (; object != nullptr; object = object->GetParent()) {
    if (object->GetAppCulled()) return false;
  }
  return true;
}

NiNode* NavMeshRendererRoot() {
  QXNavmeshRender* renderer = QXNavmeshRender::GetSingletonOrNull();
  return renderer != nullptr ? renderer->GetRoot() : nullptr;
}

}  // namespace

RenderWindowRubberBand::RenderWindowRubberBand(NiNode* parentNode, NiCamera* camera)
    : m_parentNode(parentNode), m_camera(camera), m_selection(std::make_unique<VLTRenderWindowSelection>()) {
  BuildGeometry();
}

void RenderWindowRubberBand::BuildGeometry() {
  const NiPoint3 points[4] = {};
  // Opaque and fully transparent white alternate, so each side fades along its length once alpha
  // blending is on.
  const NiColorA colors[4] = {NiColorA(1.0f, 1.0f, 1.0f, 1.0f), NiColorA(1.0f, 1.0f, 1.0f, 0.0f),
                              NiColorA(1.0f, 1.0f, 1.0f, 1.0f), NiColorA(1.0f, 1.0f, 1.0f, 0.0f)};
  const uint8_t connect[4] = {1, 1, 1, 1};
  m_geometry = new NiLines(4, points, colors, connect);
  m_geometry->SetName("band box");
  auto* alpha = new NiAlphaProperty();
  alpha->SetName("rubberBand alphaProperty");
  alpha->SetFlags(236);
  // Sets the lowest bit on top of the flags above, 236 becoming 237.
  alpha->SetAlphaBlending(true);  // 237
  m_geometry->AttachProperty(alpha);
  m_geometry->SetShaderProperty(QXEffectShaderProperty::CreateDefault(nullptr, 0));
  // Points into the geometry's own data, which Update writes in place. It is valid only as long as
  // m_geometry and is cleared with it in Release; when null, Update does nothing.
  m_vertices = m_geometry->GetModelData() != nullptr ? m_geometry->GetModelData()->GetVertices() : nullptr;
  m_geometry->Update(0.0f);
}

void RenderWindowRubberBand::SetAnchor(int32_t x, int32_t y) {
  m_anchorX = x;
  m_anchorY = y;
}

void RenderWindowRubberBand::Update(int32_t x, int32_t y) {
  if (!m_shown || m_camera == nullptr || m_vertices == nullptr) return;
  // The client area bounds the free corner.
  GetClientRect(BandWindow(), &m_clientRect);
  const int32_t width = m_clientRect.right - m_clientRect.left;
  const int32_t height = m_clientRect.bottom - m_clientRect.top;
  // Keeps the free corner on a real pixel while the mouse is outside. In a client area 800 wide, x
  // = 950 becomes 799; with a width of 0 the inner maximum keeps the upper bound at 0.
  x = std::clamp(x, int32_t(0), std::max(width - 1, int32_t(0)));
  y = std::clamp(y, int32_t(0), std::max(height - 1, int32_t(0)));
  // A drag moves on both axes.
  m_dragged = x != m_anchorX && y != m_anchorY;
  // The rectangle.
  m_left = std::min(m_anchorX, x);
  // Minimum and maximum make the drag direction irrelevant: anchor (300, 200) and point (120, 260)
  // give left 120, right 300, top 200 and bottom 260.
  m_right = std::max(m_anchorX, x);
  m_top = std::min(m_anchorY, y);
  m_bottom = std::max(m_anchorY, y);
  // The corner rays and the corners drawn at the band distance (edited in
  // place, so counted as a change first: the loop may stop part way).
  m_geometry->GetModelData()->MarkAsChanged();
  // The corners go round the rectangle from the top left. Consecutive entries must share a side,
  // and the direction decides which way the normals point, on which the sign test in Contains
  // depends.
  const int32_t corners[4][2] = {{m_left, m_top}, {m_right, m_top}, {m_right, m_bottom}, {m_left, m_bottom}};
  for (int i = 0; i < 4; ++i) {
    NiPoint3 direction;
    if (!m_camera->WindowPointToRay(corners[i][0], corners[i][1], m_rayOrigin, direction, width, height)) return;
    m_cornerRays[i] = direction;
    m_vertices[i] = m_rayOrigin + direction * m_bandDistance;
  }
  // The side planes: each normal from two consecutive corner rays; parallel
  // rays (an orthographic view) give none, and Contains projects instead.
  const NiPoint3 rays[4] = {m_cornerRays[0], m_cornerRays[1], m_cornerRays[2], m_cornerRays[3]};
  bool allZero = true;
  for (int i = 0; i < 4; ++i) {
    // Reads the copies, because m_cornerRays[0] is already a normal when the last side, i = 3,
    // needs the first ray again.
    m_cornerRays[i] = rays[i].Cross(rays[(i + 1) % 4]);
    allZero &= m_cornerRays[i].x == 0.0f && m_cornerRays[i].y == 0.0f && m_cornerRays[i].z == 0.0f;
  }
  // Four zero normals would let every point pass in Contains, as a dot product of 0 is not
  // negative. The two opposite normals reject any point whose height differs from the ray
  // origin's. This also happens when all four corners coincide.
  if (allZero) {
    m_cornerRays[0] = NiPoint3(0.0f, 0.0f, 1.0f);
    m_cornerRays[1] = NiPoint3(0.0f, 0.0f, -1.0f);
  }
  // The geometry takes the corners.
  NiBound bound;
  bound.ComputeFromData(4, m_vertices);
  m_geometry->GetModelData()->SetBound(bound);
  if (m_parentNode != nullptr) m_parentNode->Update(0.0f);
}

void RenderWindowRubberBand::Show() {
  if (m_shown || m_geometry == nullptr) return;
  if (m_parentNode != nullptr) {
    m_parentNode->AttachChild(m_geometry);
    m_parentNode->Update(0.0f);
  }
  VLTRenderWindowNavMeshEditModule* navMesh = VLTRenderWindowNavMeshEditModule::GetActive();
  // The root is remembered so that Hide detaches the band from it, even if the mode or the active
  // module has changed by then.
  if (navMesh != nullptr && navMesh->GetSelectionMode() == 2) {
    // The kit keeps one parent per object: the band follows the navmesh display there.
    if (NiNode* root = NavMeshRendererRoot()) {
      root->AttachChild(m_geometry);
      root->Update(0.0f);
      m_navMeshRoot = root;
    }
  }
  m_shown = true;
}

void RenderWindowRubberBand::Hide() {
  if (m_geometry != nullptr) {
    if (m_parentNode != nullptr) m_parentNode->DetachChild(m_geometry);
    if (m_navMeshRoot != nullptr) m_navMeshRoot->DetachChild(m_geometry);
  }
  m_navMeshRoot = nullptr;
  m_shown = false;
}

bool RenderWindowRubberBand::Contains(const NiPoint3& point) const {
  if (m_camera == nullptr) return false;
  // In an orthographic view the point is projected and compared in pixels. Screen y runs upward
  // and client y downward, hence the flip: in an 800 by 600 area, screen (0.25, 0.75) becomes
  // (200, 150).
  if (m_camera->GetViewFrustum().m_bOrtho) {
    float screenX = 0.0f;
    float screenY = 0.0f;
    if (!m_camera->WorldPtToScreenPt(point, screenX, screenY, 0.00001f)) return false;
    const float x = float(m_clientRect.right - m_clientRect.left) * screenX;
    const float y = float(m_clientRect.bottom - m_clientRect.top) * (1.0f - screenY);
    return float(m_left) <= x && x <= float(m_right) && float(m_top) <= y && y <= float(m_bottom);
  }
  const NiPoint3 offset = point - m_rayOrigin;
  // The point must not lie behind any side plane; one exactly on a plane counts as inside.
  for (const NiPoint3& normal : m_cornerRays) {
    if (normal.Dot(offset) < 0.0f) return false;
  }
  return true;
}

bool RenderWindowRubberBand::SelectInCell(QRNObjectCELL* cell) {
  // Both coordinates must have left the anchor: from (100, 100) to (180, 100) is not a drag, and
  // nothing is selected.
  if (!m_dragged || cell == nullptr || m_selection == nullptr) return false;
  m_selection->SetNotificationsPaused(true);
  // Counts down from the last reference. The test comes before the decrement, so an empty cell
  // skips the loop without the unsigned index wrapping.
  for (uint32_t index = cell->GetReferenceCount(); index-- > 0;) {
    QRNObjectREFR* reference = cell->GetReferenceAt(index);
    if (reference == nullptr) continue;
    NiAVObject* object = reference->Get3D();
    if (object == nullptr || !IsShownWithAncestors(object)) continue;
    // Brings the world transform up to date before it is read in the next line. Only this one
    // point is tested, so a large object whose origin is outside the band is not taken.
    object->Update(0.0f);
    if (!Contains(object->GetWorldTranslate())) continue;
    VLTRenderWindowSelection::Handle handle;
    reference->GetHandle(handle);
    // Skips references whose handle no longer resolves and those already collected, for instance
    // by an earlier call for another cell.
    if (!MakeReferencePointerFromConstHandle(handle) || m_selection->Contains(handle)) continue;
    m_selection->AddReference(handle, false);
    m_selection->RefreshDisplay();
  }
  m_selection->SetNotificationsPaused(false);
  NiPoint3 centre;
  NiPoint3 extents;
  // The centre and extents are thrown away; only whether the selection has them is reported,
  // including references from earlier calls.
  return m_selection->GetCentreAndExtents(centre, extents);
}

void RenderWindowRubberBand::ClearSelection() {
  if (m_selection != nullptr) m_selection->Clear(false);
}

// Hide must come first, since it needs the geometry and the parent node to detach the band.
// Afterwards the other methods meet their null or not-shown checks and do nothing.
void RenderWindowRubberBand::Release() {
  Hide();
  m_selection.reset();
  m_parentNode = nullptr;
  m_camera = nullptr;
  m_geometry = nullptr;
  m_vertices = nullptr;
}
