// The heightmap editor's view: pan, zoom, the conversions between view
// units and window samples, and the frame drawn through the editor's own
// device (see HeightmapEditor.h).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Mondrel/HeightMapEditor/HeightmapPreviewWindow.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/Win32/Win32Window.h"

// Keeps pan, zoom and brush state, turns it into vertex buffers and draws them in layers. The
// setters only change state and raise m_view.dirty; UpdateGeometry rewrites the picture, overlay,
// grid and brush outline from that state and lowers the flag. Render draws whatever the buffers
// hold and does not call UpdateGeometry, so a change shows once both have run in that order. The
// selection outline is the exception, since Render rebuilds it through WindowToView while it
// draws. PrepareView must run first, with a device in place, because it creates the buffers and
// sets the states that the frame relies on.
void HeightmapEditor::SetViewportSize(int32_t width, int32_t height) {
  m_viewportWidth = width;
  m_viewportHeight = height;
  m_view.dirty = true;
}

// The step is divided by the zoom so that the same d moves the picture the same distance in view
// units at any zoom: d = 0.1 at zoom 2 changes panX by 0.05, and n * 0.05 * 2 is again 0.1 * n.
void HeightmapEditor::PanX(float d) {
  const float n = float(m_size);
  m_view.panX += d / m_view.zoom;
  // Each bound holds only against the movement towards it.
  if (d < 0.0f && m_view.panX < -1.0f) m_view.panX = -1.0f;
  if (d > 0.0f && m_view.panX > 0.0f) m_view.panX = 0.0f;
  // Places the picture's left edge so that the point at fraction -panX of its width sits at
  // originX + n / 2. With n = 512, panX = -0.25 and zoom 2 the offset is 0 and the picture 1024
  // wide, so its quarter point lies at originX + 256.
  m_view.offsetX = n * m_view.panX * m_view.zoom + n / 2.0f;
  m_view.dirty = true;
}

// Mirrors PanX with the opposite sign: panY runs from 0 to 1 and is measured upwards from the
// picture's bottom edge, hence the minus in offsetY.
void HeightmapEditor::PanY(float d) {
  const float n = float(m_size);
  m_view.panY += d / m_view.zoom;
  if (d < 0.0f && m_view.panY < 0.0f) m_view.panY = 0.0f;
  if (d > 0.0f && m_view.panY > 1.0f) m_view.panY = 1.0f;
  m_view.offsetY = -n * m_view.panY * m_view.zoom + n / 2.0f;
  m_view.dirty = true;
}

// Scales the zoom by 1 + d / n, so steps grow with the zoom: with n = 512, d = 51.2 takes zoom 2
// to 2.2. The limits are tested before the step, so the last one may end beyond a limit, after
// which only steps back are taken.
void HeightmapEditor::Zoom(float d) {
  const float n = float(m_size);
  const float step = d * m_view.zoom;
  if ((step < 0.0f && m_view.zoom > kMinZoom) || (step > 0.0f && m_view.zoom < kMaxZoom)) {
    m_view.zoom += step / n;
    // Both offsets contain the zoom, so they are recomputed with it; that keeps the point chosen
    // by the pan in place while the picture grows around it.
    m_view.offsetX = n * m_view.panX * m_view.zoom + n / 2.0f;
    m_view.offsetY = -n * m_view.panY * m_view.zoom + n / 2.0f;
  }
  m_view.dirty = true;
}

// Maps column 0..n onto the left and right edges and row 0..n onto top and bottom, so y falls as
// the row grows. With n = 512 and edges at -256 and 256, column 128 gives x = -128 and row 128
// gives y = 128. m_size must not be zero.
void HeightmapEditor::WindowToView(float column, float row, float& x, float& y) const {
  const float n = float(m_size);
  // The edges are cut to whole units here but not in UpdateGeometry, so a converted point can
  // differ from the drawn picture by a fraction of a unit.
  const float left = std::trunc(m_view.originX + m_view.offsetX);
  const float right = std::trunc(n * m_view.zoom + m_view.originX + m_view.offsetX);
  const float top = std::trunc(n * m_view.zoom + m_view.originY + m_view.panY + m_view.offsetY);
  const float bottom = std::trunc(m_view.panY + m_view.originY + m_view.offsetY);
  x = (right - left) / n * column + left;
  y = (bottom - top) / n * row + top;
}

// The sizes are full widths in samples; WriteBrushOutline halves them and applies the zoom.
void HeightmapEditor::SetBrushSize(int32_t x, int32_t y) {
  m_brush.sizeX = float(x);
  m_brush.sizeY = float(y);
  m_view.dirty = true;
}

// ---- The device's view resources, the geometry and the frame ----------------------------

namespace {

constexpr uint32_t kViewFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// XYZRHW carries a fourth position float, which makes this vertex 28 bytes against the 24 of
// kViewFVF.
constexpr uint32_t kPretransformedFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kClearColour = 0x01000000u;
constexpr float kCrossArm = 50.0f;

// Packs the channels as ARGB, the layout of a Direct3D diffuse colour. Values are clamped first
// and fractions dropped, so (0.5, 1, 0, 1) becomes 0xFF7FFF00.
uint32_t ColourOf(float r, float g, float b, float a) {
  auto byte = [](float c) { return uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f) & 0xFFu; };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

IDirect3DVertexBuffer9* MakeBuffer(IDirect3DDevice9* device, uint32_t vertices, uint32_t stride, uint32_t fvf) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  if (FAILED(device->CreateVertexBuffer(vertices * stride, 0, fvf, D3DPOOL_SYSTEMMEM, &buffer, nullptr))) return nullptr;
  return buffer;
}

// With completely set, references are dropped until the count reaches zero, including those held
// elsewhere, so no other holder may use the buffer afterwards. Otherwise one reference goes. The
// pointer is nulled either way, which makes a repeated call harmless.
void ReleaseBuffer(IDirect3DVertexBuffer9*& buffer, bool completely) {
  if (buffer == nullptr) return;
  if (completely) {
    while (buffer->Release() > 0) {
    }
  } else {
    buffer->Release();
  }
  buffer = nullptr;
}

// Takes a count of primitives, not vertices, and a first vertex. The stride is fixed at the 24
// bytes of a kViewFVF vertex, so the pretransformed buffer cannot be drawn through here.
void Draw(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture, D3DPRIMITIVETYPE type,
          UINT first, UINT primitives) {
  if (buffer == nullptr || primitives == 0) return;
  device->SetTexture(0, texture);
  device->SetStreamSource(0, buffer, 0, sizeof(float) * 3 + 4 + sizeof(float) * 2);
  device->DrawPrimitive(type, first, primitives);
}

}  // namespace

// Overwrites the buffer from its start; count must not exceed the number of vertices it was
// created with. False means nothing was written, which Render uses to leave out the selection
// outline.
bool HeightmapEditor::WriteVertices(IDirect3DVertexBuffer9* buffer, const ViewVertex* vertices, uint32_t count) {
  if (buffer == nullptr) return false;
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, vertices, size_t(count) * sizeof(ViewVertex));
  buffer->Unlock();
  return true;
}

// Needs a valid device. The buffer pointers are overwritten without a release, so
// ReleaseViewResources has to run before a second call.
void HeightmapEditor::PrepareView() {
  IDirect3DDevice9* device = m_render.device;
  const float n = float(m_size);
  // The device draws into its back buffer, shown in the view window.
  IDirect3DSurface9* backBuffer = nullptr;
  if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    device->SetRenderTarget(0, backBuffer);
    // GetBackBuffer added a reference and the device keeps its own for the render target, so this
    // one is given back at once.
    backBuffer->Release();
  }
  // 3. The transforms.
  D3DMATRIX projection{}, world{}, view{};
  // An n by n volume makes one view unit one sample at zoom 1. With the view shifted by 5, world z
  // from -4 to 95 is visible; the grid at depth - 2.5 is the nearest layer, so depth must not fall
  // below -1.5.
  D3DXMatrixOrthoLH(&projection, n, n, 1.0f, 100.0f);
  D3DXMatrixIdentity(&world);
  D3DXMatrixTranslation(&view, 0.0f, 0.0f, 5.0f);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTransform(D3DTS_VIEW, &view);
  // 4. The buffers; a missing outline, grid or pretransformed buffer only leaves its layer out.
  m_render.pictureQuad = MakeBuffer(device, 4, sizeof(ViewVertex), kViewFVF);
  m_render.pretransformed = MakeBuffer(device, 4, 28, kPretransformedFVF);
  for (IDirect3DVertexBuffer9*& quad : m_render.overlayQuads) quad = MakeBuffer(device, 4, sizeof(ViewVertex), kViewFVF);
  m_render.brushOutline = MakeBuffer(device, kBrushOutlineVertices, sizeof(ViewVertex), kViewFVF);
  m_render.selectionOutline = MakeBuffer(device, kSelectionOutlineVertices, sizeof(ViewVertex), kViewFVF);
  m_render.grid = MakeBuffer(device, kGridVertices, sizeof(ViewVertex), kViewFVF);
  // 5. The first picture quad and brush circle.
  m_view.dirty = true;
  // UpdateGeometry returns at once on a clean view, so the flag is raised first; the buffers must
  // already exist, as writes to null ones are skipped.
  UpdateGeometry();
  // 6. Unlit, two-sided, blended by the source's alpha; texture x colour.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Texture alpha is multiplied by vertex alpha, which is how the overlay's opacity reaches the
  // blend: an opaque texel at m_overlayAlpha 0.25 contributes about a quarter and the picture
  // beneath the rest.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// Frees the buffers and the overlay textures; m_render.picture and the device are left as they
// are.
void HeightmapEditor::ReleaseViewResources() {
  ReleaseBuffer(m_render.pretransformed, true);
  ReleaseBuffer(m_render.pictureQuad, false);
  for (IDirect3DVertexBuffer9*& quad : m_render.overlayQuads) ReleaseBuffer(quad, false);
  ReleaseBuffer(m_render.brushOutline, true);
  ReleaseBuffer(m_render.grid, true);
  ReleaseBuffer(m_render.selectionOutline, false);
  for (IDirect3DTexture9*& overlay : m_render.overlays) {
    if (overlay != nullptr) overlay->Release();
    overlay = nullptr;
  }
}

void HeightmapEditor::WriteBrushOutline() {
  const float cx = m_brush.centreX, cy = m_brush.centreY;
  const float z = m_view.depth - 1.0f;
  const HeightColour& brush = HeightColorScheme::Get().GetBrushColour();
  const uint32_t colour = ColourOf(brush.r, brush.g, brush.b, 1.0f);
  ViewVertex outline[kBrushOutlineVertices] = {};
  // Every slot starts at the brush centre, so one that a shape leaves unwritten adds no stray
  // line. Slots 0 to 32 form the line strip and slot 33 is the centre point that Render draws
  // separately.
  for (ViewVertex& vertex : outline) vertex = ViewVertex{cx, cy, z, colour, 0.0f, 0.0f};
  if (m_pastePreview) {
    // The copied block's size around the cursor.
    const SelectionBounds bounds = m_selection->GetBounds();
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    WindowToView(float(bounds.left), float(bounds.top), left, top);
    WindowToView(float(bounds.right), float(bounds.bottom), right, bottom);
    // Rows grow downwards while y grows upwards, so the height is top minus bottom. A block 20
    // samples wide is 40 units at zoom 2, giving a half width of 20.
    const int32_t halfWidth = (int32_t(right) - int32_t(left)) / 2;
    const int32_t halfHeight = (int32_t(top) - int32_t(bottom)) / 2;
    const float p = float(halfWidth), h = float(halfHeight);
    const float corners[4][2] = {{cx - p, cy - h}, {cx + p, cy - h}, {cx + p, cy + h}, {cx - p, cy + h}};
    // Render always draws 32 segments, so the rectangle is traced eight times to fill them; slot
    // 32 repeats the last corner and adds a segment of no length.
    for (uint32_t i = 0; i < 32; ++i) outline[i] = ViewVertex{corners[i % 4][0], corners[i % 4][1], z, colour, 0, 0};
    outline[32] = ViewVertex{cx - p, cy + h, z, colour, 0, 0};
  } else if (m_brushCircle) {
    const float rx = m_brush.sizeX * m_view.zoom / 2.0f, ry = m_brush.sizeY * m_view.zoom / 2.0f;
    for (uint32_t k = 0; k < 32; ++k) {
      // Thirty-two steps of pi / 16 make a full turn, and slot 32 repeats slot 0 to close it. At k
      // = 8 the point is (cx + rx, cy).
      const float angle = float(k) * float(M_PI) / 16.0f;
      outline[k] = ViewVertex{cx + std::sin(angle) * rx, cy + std::cos(angle) * ry, z, colour, 0, 0};
    }
    outline[32] = outline[0];
    outline[33] = ViewVertex{cx, cy, z, ColourOf(0.9f, 1.0f, 0.0f, 1.0f), 0, 0};
  } else {
    // A cross: out from the centre and back along each arm, four times one unit apart.
    const float arms[4][2] = {{kCrossArm, 0.0f}, {0.0f, kCrossArm}, {-kCrossArm, 0.0f}, {0.0f, -kCrossArm}};
    const float shifts[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    uint32_t next = 0;
    // One start point plus 4 shifts of 4 arms with 2 points each gives 33 vertices, exactly the
    // strip's slots 0 to 32. The arms are in view units and do not scale with the zoom.
    outline[next++] = ViewVertex{cx, cy, z, colour, 0, 0};
    for (const auto& shift : shifts) {
      for (const auto& arm : arms) {
        outline[next++] = ViewVertex{cx + shift[0] + arm[0], cy + shift[1] + arm[1], z, colour, 0, 0};
        outline[next++] = ViewVertex{cx + shift[0], cy + shift[1], z, colour, 0, 0};
      }
    }
  }
  WriteVertices(m_render.brushOutline, outline, kBrushOutlineVertices);
}

void HeightmapEditor::UpdateGeometry() {
  // Without a device the flag stays raised, so the pending change is still written by a later
  // call.
  if (!m_view.dirty || m_render.device == nullptr) return;
  const float n = float(m_size);
  const float left = m_view.originX + m_view.offsetX, right = left + n * m_view.zoom;
  const float bottom = m_view.originY + m_view.panY + m_view.offsetY, top = bottom + n * m_view.zoom;
  const float z = m_view.depth;
  // 1. The picture.
  const ViewVertex picture[4] = {{left, bottom, z, kWhite, 0, 1}, {left, top, z, kWhite, 0, 0},
                                 {right, bottom, z, kWhite, 1, 1}, {right, top, z, kWhite, 1, 0}};
  WriteVertices(m_render.pictureQuad, picture, 4);
  // 2. The overlay's four quadrants.
  if (m_overlayVisible) {
    const float mx = (left + right) / 2.0f, my = (bottom + top) / 2.0f;
    const uint32_t colour = ColourOf(1.0f, 1.0f, 1.0f, m_overlayAlpha);
    // The order is top left, top right, bottom left, bottom right, and overlays[i] must follow it.
    // Each quadrant shows its whole texture.
    const float quads[4][4] = {{left, mx, my, top}, {mx, right, my, top}, {left, mx, bottom, my}, {mx, right, bottom, my}};
    for (int i = 0; i < 4; ++i) {
      const float x0 = quads[i][0], x1 = quads[i][1], y0 = quads[i][2], y1 = quads[i][3];
      const ViewVertex quad[4] = {{x0, y0, z + 1.0f, colour, 0, 1}, {x0, y1, z + 1.0f, colour, 0, 0},
                                  {x1, y0, z + 1.0f, colour, 1, 1}, {x1, y1, z + 1.0f, colour, 1, 0}};
      WriteVertices(m_render.overlayQuads[i], quad, 4);
    }
  }
  // 3. The grid: a line on every cell border.
  {
    const HeightColour& grid = HeightColorScheme::Get().GetGridColour();
    const uint32_t colour = ColourOf(grid.r, grid.g, grid.b, 1.0f);
    ViewVertex lines[kGridVertices] = {};
    uint32_t next = 0;
    // Both ends are included, so 64 cells need 65 lines each way and 260 vertices in all. The cell
    // count is fixed: at n = 512 and zoom 1 the lines are 8 units apart.
    for (int i = 0; i <= 64; ++i) {
      const float x = left + float(i) * (right - left) / 64.0f;
      lines[next++] = ViewVertex{x, top, z - 2.5f, colour, 0, 0};
      lines[next++] = ViewVertex{x, bottom, z - 2.5f, colour, 0, 0};
    }
    for (int i = 0; i <= 64; ++i) {
      const float y = top - float(i) * (top - bottom) / 64.0f;
      lines[next++] = ViewVertex{right, y, z - 2.5f, colour, 0, 0};
      lines[next++] = ViewVertex{left, y, z - 2.5f, colour, 0, 0};
    }
    WriteVertices(m_render.grid, lines, kGridVertices);
  }
  // 4. The brush outline.
  WriteBrushOutline();
  // 5.
  m_view.dirty = false;
}

// The grid's vertices are kept current even while it is hidden, so switching it needs no dirty
// flag; UpdateGeometry only catches up on other pending changes before the frame.
void HeightmapEditor::SetGridVisible(bool on) {
  m_gridVisible = on;
  UpdateGeometry();
  Render();
}

void HeightmapEditor::Render() {
  IDirect3DDevice9* device = m_render.device;
  if (device == nullptr) return;
  // 1.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColour, 1.0f, 0);
  if (FAILED(device->BeginScene())) return;
  // Set once for the frame, since all the layers share the same vertex layout.
  device->SetFVF(kViewFVF);
  // 2. The picture.
  Draw(device, m_render.pictureQuad, m_render.picture, D3DPT_TRIANGLESTRIP, 0, 2);
  // 3. The overlay, each quadrant with its texture when it has one.
  if (m_overlayVisible) {
    for (int i = 0; i < 4; ++i) Draw(device, m_render.overlayQuads[i], m_render.overlays[i], D3DPT_TRIANGLESTRIP, 0, 2);
  }
  // 4. The grid.
  if (m_gridVisible) Draw(device, m_render.grid, nullptr, D3DPT_LINELIST, 0, kGridVertices / 2);
  // 5. The brush outline and its centre.
  Draw(device, m_render.brushOutline, nullptr, D3DPT_LINESTRIP, 0, 32);
  Draw(device, m_render.brushOutline, nullptr, D3DPT_POINTLIST, 33, 1);
  // 6. The selection's outline; a polygon draws its first points only, as many as the buffer holds.
  if (m_selection->IsActive() && m_render.selectionOutline != nullptr) {
    const float z = m_view.depth + 1.5f;
    const uint32_t colour = ColourOf(0.5f, 1.0f, 0.0f, 1.0f);
    std::vector<ViewVertex> outline;
    auto add = [&](float column, float row) {
      float x = 0.0f, y = 0.0f;
      WindowToView(column, row, x, y);
      outline.push_back(ViewVertex{x, y, z, colour, 0, 0});
    };
    if (m_selection->GetMode() == 0) {
      const SelectionBounds bounds = m_selection->GetBounds();
      add(float(bounds.left), float(bounds.top));
      add(float(bounds.right), float(bounds.top));
      add(float(bounds.right), float(bounds.bottom));
      add(float(bounds.left), float(bounds.bottom));
      // The first corner is repeated to close the strip: five points, four segments.
      add(float(bounds.left), float(bounds.top));
    } else {
      // The closing point comes on top of this cap, so the buffer must hold kMaxOutlinePoints + 1
      // vertices.
      const int32_t points = std::min(m_selection->GetPointCount(), kMaxOutlinePoints);
      for (int32_t i = 0; i < points; ++i) {
        const SelectionPoint point = m_selection->GetPoint(i);
        add(float(point.x), float(point.y));
      }
      if (points > 0) {
        const SelectionPoint first = m_selection->GetPoint(0);
        add(float(first.x), float(first.y));
      }
    }
    if (outline.size() >= 2 && WriteVertices(m_render.selectionOutline, outline.data(), uint32_t(outline.size())))
      Draw(device, m_render.selectionOutline, nullptr, D3DPT_LINESTRIP, 0, UINT(outline.size() - 1));
  }
  // 7.
  device->EndScene();
  // Only E_FAIL leads to a second try, aimed directly at the view window; other failures, such as
  // a lost device, end the frame here.
  if (device->Present(nullptr, nullptr, nullptr, nullptr) == E_FAIL && m_viewWindow != nullptr &&
      IsWindowVisible(m_viewWindow))
    device->Present(nullptr, nullptr, m_viewWindow, nullptr);
}

void HeightmapEditor::ShowPreview() {
  if (m_preview != nullptr) {
    // An open preview gets the current heights but keeps the area it was created with.
    m_preview->SetHeights(m_heights.data());
  } else {
    // The area's corner is pulled back so that the smallest preview (512 samples) stays inside the window.
    ErosionArea area = GetErosionArea();
    const int32_t minimum = int32_t(HeightmapPreviewWindow::kMinimumArea);
    if (m_selection->IsActive()) {
      // With m_size 1024 and a minimum of 512 the corner can be at most 511, so 800 becomes 511.
      // When the map is no larger than the minimum the limit turns negative and the outer max
      // gives 0.
      area.x = std::max(0, std::min(area.x, m_size - minimum - 1));
      area.y = std::max(0, std::min(area.y, m_size - minimum - 1));
    }
    // Negative sizes are raised to 0 before the cast, as -1 would otherwise become 4294967295.
    // Create hands the window back through m_preview, which is tested again below.
    HeightmapPreviewWindow::Create(m_instance, m_viewWindow, area.x, area.y, uint32_t(std::max(0, area.width)),
                                   uint32_t(std::max(0, area.height)), m_heights.data(), m_progress.get(), &m_preview);
  }
  if (m_preview == nullptr) return;
  m_preview->FillVertices();
  m_preview->Render();
}

HWND HeightmapEditor::GetPreviewWindow() const { return m_preview != nullptr ? m_preview->GetDialog() : nullptr; }
