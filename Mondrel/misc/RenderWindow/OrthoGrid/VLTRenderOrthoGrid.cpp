// The orthographic view's grid lines (see VLTRenderOrthoGrid.h).

#include "Mondrel/misc/RenderWindow/OrthoGrid/VLTRenderOrthoGrid.h"

#include <cmath>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiFrustum.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// Each wide axis keeps to about this many lines.
constexpr float kOrthoGridMaxLinesPerAxis = 32.0f;

NiPoint3 OrthoGridPoint(int32_t orientation, float h, float v) {
  switch (orientation) {
    case VLTRenderOrthoGrid::kOrientationYZ:
      return NiPoint3(10.0f, h, v);
    case VLTRenderOrthoGrid::kOrientationXY:
      return NiPoint3(h, v, -10.0f);
    default:
      return NiPoint3(h, 10.0f, v);
  }
}

// The first column (or row) from the low edge: stepping from low by snap
// while at most high, the first value at or above 0 gives low - value; low
// when none does.
float OrthoGridFirstLine(float low, float high, float snap) {
  if (low > high) return low;
  for (float x = low; x <= high; x = static_cast<float>(x + snap)) {
    if (x >= 0.0f) return low - x;
  }
  return low;
}

// The smallest m >= 2 with extent / (m x snap) at most 32, times snap.
float OrthoGridThinnedSpacing(float extent, float snap) {
  int m = 2;
  while (extent / (static_cast<float>(m) * snap) > kOrthoGridMaxLinesPerAxis) ++m;
  return static_cast<float>(m) * snap;
}

// The unit vector of the frame's axis the orientation looks along.
NiPoint3 OrthoGridDepthAxis(const NiMatrix3& rotation, int32_t orientation) {
  const int column = orientation == VLTRenderOrthoGrid::kOrientationYZ ? 0
                     : orientation == VLTRenderOrthoGrid::kOrientationXY ? 2
                                                                          : 1;
  return NiPoint3(rotation.GetEntry(0, column), rotation.GetEntry(1, column), rotation.GetEntry(2, column));
}

}  // namespace

VLTRenderOrthoGrid::VLTRenderOrthoGrid() = default;

VLTRenderOrthoGrid::~VLTRenderOrthoGrid() {
  if (m_parent != nullptr && m_node != nullptr) {
    NiAVObjectPtr detached = m_parent->DetachChild(m_node);
  }
  m_lines = nullptr;
  m_node = nullptr;
  m_parent = nullptr;
}

void VLTRenderOrthoGrid::BuildGeometry() {
  m_node = new NiNode();
  m_node->SetName("OrthoGrid");
  NiPoint3 vertices[kVertexCount];
  NiColorA colors[kVertexCount];
  uint8_t connect[kVertexCount];
  for (uint16_t i = 0; i < kVertexCount; ++i) {
    colors[i] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    connect[i] = (i % 2 == 0) ? 1 : 0;
  }
  m_lines = new NiLines(kVertexCount, vertices, colors, connect);
  m_lines->SetName("OrthoGrid lines");
  m_lines->SetShaderProperty(QXEffectShaderProperty::CreateDefault(nullptr, 0));
  QXShaderManager::PrepareObject(m_lines, 0, 0);
  m_node->AttachChild(m_lines);
  // Hidden until the view turns orthographic.
  m_node->SetAppCulled(true);
  m_node->Update(0.0f);
}

uint16_t VLTRenderOrthoGrid::ComputeLines(const NiFrustum& frustum, float snap, int32_t orientation,
                                          NiPoint3* vertices, float& spacing) {
  const float left = frustum.m_fLeft, right = frustum.m_fRight, top = frustum.m_fTop, bottom = frustum.m_fBottom;
  spacing = snap;
  if (!(snap > 0.0f)) return 0;
  // 1-2. The first column and row, on the snap grid at or below the edges.
  const float startX = OrthoGridFirstLine(left, right, snap);
  const float startY = OrthoGridFirstLine(bottom, top, snap);
  // 3-4. Line counts and thinning; the first column and row stay.
  const float widthPlus = (right - left) + snap;
  const float heightPlus = (top - bottom) + snap;
  const float nx = std::trunc(widthPlus / snap) + 1.0f;
  const float ny = std::trunc(heightPlus / snap) + 1.0f;
  if (nx > ny && nx > kOrthoGridMaxLinesPerAxis)
    spacing = OrthoGridThinnedSpacing(widthPlus, snap);
  else if (ny > kOrthoGridMaxLinesPerAxis)
    spacing = OrthoGridThinnedSpacing(heightPlus, snap);
  // 5-6. Vertical, then horizontal lines, stopping at the 128th vertex.
  uint16_t i = 0;
  for (float x = startX; x <= right && i + 1 < kVertexCount; x = static_cast<float>(x + spacing)) {
    vertices[i++] = OrthoGridPoint(orientation, x, top);
    vertices[i++] = OrthoGridPoint(orientation, x, startY);
  }
  for (float y = startY; y <= top && i + 1 < kVertexCount; y = static_cast<float>(y + spacing)) {
    vertices[i++] = OrthoGridPoint(orientation, startX, y);
    vertices[i++] = OrthoGridPoint(orientation, right, y);
  }
  return i;
}

void VLTRenderOrthoGrid::FitToCamera(NiCamera* camera) {
  if (m_node == nullptr) BuildGeometry();
  if (camera == nullptr || m_lines == nullptr || m_lines->GetModelData() == nullptr) return;
  const float snap = static_cast<float>(EditorPreferences::Get().movement.iSnapGrid.GetInt());
  NiPoint3 vertices[kVertexCount];
  m_written = ComputeLines(camera->GetViewFrustum(), snap, m_orientation, vertices, m_spacing);
  // Vertices the fit did not reach collapse to the node's origin.
  NiColorA colors[kVertexCount];
  for (uint16_t i = 0; i < kVertexCount; ++i) colors[i] = m_color;
  m_lines->GetModelData()->SetData(kVertexCount, vertices, nullptr, colors, nullptr, 0);
  QXShaderManager::PrepareObject(m_lines, 0, 0);
  // The node: the camera position snapped by the active module, its depth
  // along the view kept, turned as the frame the camera hangs in (the
  // render window's camera rig: X right, Y forward, Z up).
  const NiPoint3 position = camera->GetWorldLocation();
  NiPoint3 snapped = position;
  if (VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule())
    module->SnapToGrid(snapped, snap, VLTRenderWindowReferenceEditModule::GetSnapReference());
  const NiMatrix3 rotation = camera->GetParent() != nullptr ? camera->GetParent()->GetWorldRotate() : NiMatrix3();
  const NiPoint3 depth = OrthoGridDepthAxis(rotation, m_orientation);
  snapped = snapped - depth * depth.Dot(snapped - position);
  m_node->SetRotate(rotation);
  m_node->SetTranslate(snapped);
  if (m_lines->GetParent() != m_node) m_node->AttachChild(m_lines);
  m_node->Update(0.0f);
  m_lines->Update(0.0f);
}

void VLTRenderOrthoGrid::SetParent(NiNode* parent) {
  if (m_node != nullptr && m_parent != nullptr && m_parent != parent) {
    NiAVObjectPtr detached = m_parent->DetachChild(m_node);
  }
  m_parent = parent;
  if (m_node != nullptr && parent != nullptr && m_node->GetParent() != parent) {
    parent->AttachChild(m_node);
    parent->Update(0.0f);
  }
}

bool VLTRenderOrthoGrid::IsShown() const { return m_node != nullptr && !m_node->GetAppCulled(); }

void VLTRenderOrthoGrid::SetShown(bool shown) {
  if (m_node != nullptr) m_node->SetAppCulled(!shown);
}
