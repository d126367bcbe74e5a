// The heightmap editor's view: pan, zoom and the conversions between view
// units and window samples (see HeightmapEditor.h).

#include <cmath>

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"

void HeightmapEditor::SetViewportSize(int32_t width, int32_t height) {
  m_viewportWidth = width;
  m_viewportHeight = height;
  m_view.dirty = true;
}

void HeightmapEditor::PanX(float d) {
  const float n = float(m_size);
  m_view.panX += d / m_view.zoom;
  // Each bound holds only against the movement towards it.
  if (d < 0.0f && m_view.panX < -1.0f) m_view.panX = -1.0f;
  if (d > 0.0f && m_view.panX > 0.0f) m_view.panX = 0.0f;
  m_view.offsetX = n * m_view.panX * m_view.zoom + n / 2.0f;
  m_view.dirty = true;
}

void HeightmapEditor::PanY(float d) {
  const float n = float(m_size);
  m_view.panY += d / m_view.zoom;
  if (d < 0.0f && m_view.panY < 0.0f) m_view.panY = 0.0f;
  if (d > 0.0f && m_view.panY > 1.0f) m_view.panY = 1.0f;
  m_view.offsetY = -n * m_view.panY * m_view.zoom + n / 2.0f;
  m_view.dirty = true;
}

void HeightmapEditor::Zoom(float d) {
  const float n = float(m_size);
  const float step = d * m_view.zoom;
  if ((step < 0.0f && m_view.zoom > kMinZoom) || (step > 0.0f && m_view.zoom < kMaxZoom)) {
    m_view.zoom += step / n;
    m_view.offsetX = n * m_view.panX * m_view.zoom + n / 2.0f;
    m_view.offsetY = -n * m_view.panY * m_view.zoom + n / 2.0f;
  }
  m_view.dirty = true;
}

void HeightmapEditor::WindowToView(float column, float row, float& x, float& y) const {
  const float n = float(m_size);
  const float left = std::trunc(m_view.originX + m_view.offsetX);
  const float right = std::trunc(n * m_view.zoom + m_view.originX + m_view.offsetX);
  const float top = std::trunc(n * m_view.zoom + m_view.originY + m_view.panY + m_view.offsetY);
  const float bottom = std::trunc(m_view.panY + m_view.originY + m_view.offsetY);
  x = (right - left) / n * column + left;
  y = (bottom - top) / n * row + top;
}

void HeightmapEditor::SetBrushSize(int32_t x, int32_t y) {
  m_brush.sizeX = float(x);
  m_brush.sizeY = float(y);
  m_view.dirty = true;
}
