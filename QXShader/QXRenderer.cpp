/*
 * Draws the studio's shapes through the kit renderer and holds the process-wide state around it. A
 * draw checks its inputs, then takes the first path that fits: self-drawn particles, skin
 * partitions, the triangle shape kinds, and last a whole-shape draw. Additional triangle lists
 * depend on the shape's flag or the shader manager's current pass, so that pass must be set before
 * the draw. The background colour is kept both here and in the renderer, whose value wins when
 * there is one. Camera mode and switch together decide whether a camera also brings its viewport.
 */
#include "QXShader/QXRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "Platform/Gamebryo/NiTransform.h"

namespace {

uint32_t s_backgroundColor = 0xFF000000u;

uint32_t ToByte(float value) {
  // The negated test sends NaN to 0 as well. Between the limits the cast truncates: 0.5 x 255 =
  // 127.5 becomes 127.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<uint32_t>(value * 255.0f);
}

void StoreBackground(uint32_t packed) {
  // Kept locally too, so a colour set while there is no renderer can still be read back.
  s_backgroundColor = packed;
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) renderer->SetBackgroundColor(packed);
}

// Draws each selected skin partition: its bone matrices go to the drawing
// shader first (relative to the camera offset, as skinned programs read world
// positions), then its triangles over its own vertices.
class PartitionDraw : public NiSkinPartition::PartitionRenderer {
 public:
  PartitionDraw(NiDX9Renderer* renderer, const NiGeometryData* data, NiSkinInstance* skin, QXShader* shader)
      : m_renderer(renderer), m_data(data), m_skin(skin), m_shader(shader) {
    m_kOffset.m_Translate = NiDX9Renderer::GetCameraOffset();
  }
  void SetupSkinning(const NiSkinPartition::Partition& partition) override {
    // Without a shader no bones are sent, but the partition is still drawn.
    if (m_shader != nullptr) m_shader->SetupSkinPartition(m_skin, &partition, m_kOffset);
  }
  void DrawPartition(const NiSkinPartition::Partition& partition) override {
    m_drawn |= m_renderer->DrawSkinPartition(m_data, partition);
  }
  bool Drawn() const { return m_drawn; }

 private:
  NiDX9Renderer* m_renderer;
  const NiGeometryData* m_data;
  NiSkinInstance* m_skin;
  QXShader* m_shader;
  NiTransform m_kOffset;
  bool m_drawn = false;
};

// Whether a multi-index shape's draw takes its additional triangles: when
// the shape asks for them, or when the pass being drawn is the one of its
// directional-material property (the layer over the triangles facing the
// material).
bool DrawsAdditionalList(const QXMultiIndexTriShape* shape) {
  if (shape->GetDrawAdditional()) return true;
  const NiProperty* layer = shape->GetDirectionalMaterialProperty();
  const QXRenderPass* pass = QXShaderManager::GetCurrentPass();
  // The pass must belong to this very shape; a current pass of another shape does not bring in the
  // list.
  return layer != nullptr && pass != nullptr && pass->m_pGeometry == shape &&
         static_cast<const NiProperty*>(pass->m_pShaderProperty) == layer;
}

NiSkinPartition::LODSelection SelectionOf(uint8_t lodByte) {
  NiSkinPartition::LODSelection selection;
  // Bit 7 is the single-level flag and the low seven bits are the number: 0x82 gives number 2 with
  // the flag set, 0x02 the same number without it.
  selection.m_bSingleLevel = (lodByte & 0x80) != 0;
  selection.m_ucNumber = lodByte & 0x7F;
  return selection;
}

}  // namespace

void QXRenderer::SetBackgroundColor(float red, float green, float blue) { SetBackgroundColor(red, green, blue, 1.0f); }

void QXRenderer::SetBackgroundColor(float red, float green, float blue, float alpha) {
  StoreBackground((ToByte(alpha) << 24) | (ToByte(red) << 16) | (ToByte(green) << 8) | ToByte(blue));
}

// Not an exact inverse of the float setter: 0.5 is stored as 127 and comes back as about 0.498.
void QXRenderer::GetBackgroundColor(float out[4]) {
  const uint32_t packed = GetBackgroundColorPacked();
  constexpr float kScale = 1.0f / 255.0f;
  out[0] = static_cast<float>((packed >> 16) & 0xFF) * kScale;
  out[1] = static_cast<float>((packed >> 8) & 0xFF) * kScale;
  out[2] = static_cast<float>(packed & 0xFF) * kScale;
  out[3] = static_cast<float>(packed >> 24) * kScale;
}

void QXRenderer::SetBackgroundColorPacked(uint32_t packed) { StoreBackground(packed); }

uint32_t QXRenderer::GetBackgroundColorPacked() {
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) return renderer->GetBackgroundColor();
  return s_backgroundColor;
}

// The order of the tests is part of the result: skin is tested before shape kind, so a skinned
// segmented shape is drawn by its partitions and its runs are not used.
bool QXRenderer::DrawGeometry(NiGeometry* geometry, QXShader* shader) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr || geometry == nullptr) return false;
  NiGeometryData* data = geometry->GetModelData();
  if (data == nullptr) {
    QX_REPORT("trying to render geometry without geometry data.");
    return false;
  }
  // Particle systems build their own vertices while the drawing shader holds
  // the renderer in an immediate draw mode.
  if (renderer->GetImmediateDrawMode() != 0 && NiIsKindOf(&NiParticleSystem::ms_RTTI, geometry)) {
    geometry->DrawImmediate(renderer);
    return true;
  }
  if (data->GetVertices() == nullptr) {
    QX_REPORT("trying to render geometry without vertices.");
    return false;
  }
  if (NiSkinInstance* skin = geometry->GetSkinInstance()) {
    if (skin->GetSkinPartition() == nullptr) {
      QX_REPORT("Render Error : Skin partition is NULL");
      return false;
    }
    PartitionDraw draw(renderer, data, skin, shader);
    NiSkinPartition::DrawContext context;
    context.m_pkRenderer = &draw;
    context.m_kSelection = SelectionOf(geometry->GetLODByte());
    skin->DrawPartitions(context);
    return draw.Drawn();
  }
  if (auto* segmented = NiDynamicCast<QXSegmentedTriShape>(geometry)) {
    std::vector<QXSegmentedTriShape::DrawCall> calls;
    segmented->GetDrawCalls(calls);
    bool drawn = false;
    // A run's start index becomes a start triangle, so index 30 is triangle 10. An empty list of
    // runs returns false.
    for (const QXSegmentedTriShape::DrawCall& call : calls)
      drawn |= renderer->DrawGeometry(geometry, call.m_uiStartIndex / 3, call.m_uiPrimitiveCount);
    return drawn;
  }
  if (auto* lod = NiDynamicCast<QXLODTriShape>(geometry)) {
    if (renderer->GetSuppressLODShapes()) return false;
    const uint32_t count = lod->GetDrawTriangleCount();
    if (count == 0) return false;
    return renderer->DrawGeometry(geometry, lod->GetStartIndex() / 3, count);
  }
  if (auto* lodMulti = NiDynamicCast<QXLODMultiIndexTriShape>(geometry)) {
    // Only list 0, the main one, is drawn here. When the additional list is wanted, control goes
    // on to the multi-index test below, and past it to the later draws if there is no additional
    // buffer.
    if (!DrawsAdditionalList(lodMulti)) {
      const uint32_t count = lodMulti->GetTriangleCount(lodMulti->GetLODMode(), 0);
      if (count == 0) return false;
      return renderer->DrawGeometry(geometry, lodMulti->GetStartIndex(0) / 3, count);
    }
  }
  if (auto* multi = NiDynamicCast<QXMultiIndexTriShape>(geometry)) {
    if (DrawsAdditionalList(multi) && multi->GetAdditionalIndexBuffer() != nullptr) {
      IDirect3DIndexBuffer9* indices = multi->GetAdditionalIndexBuffer();
      const auto& bytes = indices->GetBytes();
      uint32_t triangles = multi->GetAdditionalTriangleCount();
      uint32_t start = 0;
      // A LOD shape narrows the additional list, number 1, to its current level. start counts
      // indices, not triangles.
      if (auto* lodMulti = NiDynamicCast<QXLODMultiIndexTriShape>(geometry)) {
        triangles = lodMulti->GetTriangleCount(lodMulti->GetLODMode(), 1);
        start = lodMulti->GetStartIndex(1);
      }
      // The indices are read as 16-bit values straight from the buffer, so the range has to fit
      // before the pointer is used. Start 6 with 10 triangles needs (6 + 30) x 2 = 72 bytes. The
      // 64-bit sum keeps large counts from wrapping.
      if (indices->GetIndexSize() != 2 || (uint64_t(start) + 3ull * triangles) * 2 > bytes.size()) return false;
      return renderer->DrawGeometryList(geometry, reinterpret_cast<const uint16_t*>(bytes.data()) + start, triangles);
    }
  }
  // Instanced shapes draw once per instance of each visible group that has its instance buffer.
  if (auto* instanced = NiDynamicCast<QXMultiStreamInstanceTriShape>(geometry)) return instanced->RenderImmediate(renderer);
  return renderer->DrawGeometry(geometry);
}

// Counts without looking at the current pass: the additional list is counted by the shape's own
// flag alone. The LOD byte comes from the caller, not from the geometry.
uint32_t QXRenderer::GetTriangleCount(NiGeometry* geometry, uint8_t lodByte) {
  if (geometry == nullptr) return 0;
  if (NiSkinInstance* skin = geometry->GetSkinInstance()) {
    NiSkinPartition* partitions = skin->GetSkinPartition();
    if (partitions == nullptr) return 0;
    const NiSkinPartition::LODSelection selection = SelectionOf(lodByte);
    uint32_t count = 0;
    for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i) {
      const NiSkinPartition::Partition* partition = partitions->GetPartition(i);
      if (selection.Selects(partition->m_ucLODLevel)) count += partition->GetTriangleCount();
    }
    return count;
  }
  // Only the low four bits name the level here, so 0x82 gives level 2 and the single-level flag is
  // dropped.
  if (auto* lod = NiDynamicCast<QXLODTriShape>(geometry)) return lod->GetActiveTriangleCount(lodByte & 0xF);
  if (auto* multi = NiDynamicCast<QXMultiIndexTriShape>(geometry)) {
    if (multi->GetDrawAdditional() && multi->GetAdditionalIndexBuffer() != nullptr)
      return multi->GetAdditionalTriangleCount();
  }
  if (auto* shape = NiDynamicCast<NiTriBasedGeom>(geometry)) return shape->GetTriangleCount();
  return 0;
}

namespace {
// Not owned, so whoever destroys the window must set this back to null first.
QXRendererWindow* g_rendererWindow = nullptr;
uint32_t g_renderPassMode = 0;
uint32_t g_cameraMode = 0;
bool g_cameraDataSwitch = false;
bool g_offscreenRendering = false;

// Pixel edge of a 0..1 port coordinate, clamped to the target.
DWORD PortPixel(float fraction, uint32_t size) {
  if (!(fraction > 0.0f)) return 0;
  if (fraction >= 1.0f) return size;
  // Equal fractions round to the same edge, so neighbouring ports meet without gap or overlap:
  // 0.333 of 100 pixels is 33 both as one port's right and as the next one's left.
  return static_cast<DWORD>(std::lround(fraction * static_cast<float>(size)));
}
}  // namespace

QXRendererWindow* QXRenderer::GetRendererWindow() { return g_rendererWindow; }
void QXRenderer::SetRendererWindow(QXRendererWindow* window) { g_rendererWindow = window; }
uint32_t QXRenderer::GetRenderPassMode() { return g_renderPassMode; }
void QXRenderer::SetRenderPassMode(uint32_t mode) { g_renderPassMode = mode; }

uint32_t QXRenderer::GetCameraMode() { return g_cameraMode; }
void QXRenderer::SetCameraMode(uint32_t mode) { g_cameraMode = mode; }
bool QXRenderer::GetCameraDataSwitch() { return g_cameraDataSwitch; }
void QXRenderer::SetCameraDataSwitch(bool on) { g_cameraDataSwitch = on; }
void QXRenderer::SetOffscreenRendering(bool on) { g_offscreenRendering = on; }
bool QXRenderer::IsOffscreenRendering() { return g_offscreenRendering; }
// Neither condition is enough alone: mode 1 with the switch off leaves the viewport as it is.
bool QXRenderer::UsesCameraViewport() { return g_cameraDataSwitch && (g_cameraMode == 1 || g_cameraMode == 2); }

bool QXRenderer::SetViewportFromCamera(const NiCamera* camera) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (device == nullptr || camera == nullptr) return false;
  // The back buffer's size is the fallback; the bound target's own size replaces it below, since
  // the port is a fraction of the target in use.
  uint32_t width = device->GetPresentParameters().BackBufferWidth;
  uint32_t height = device->GetPresentParameters().BackBufferHeight;
  IDirect3DSurface9* surface = nullptr;
  if (SUCCEEDED(device->GetRenderTarget(0, &surface)) && surface != nullptr) {
    D3DSURFACE_DESC description{};
    if (SUCCEEDED(surface->GetDesc(&description))) {
      width = description.Width;
      height = description.Height;
    }
    // GetRenderTarget adds a reference, which must be given back even when GetDesc fails.
    surface->Release();
  }
  const NiRect<float>& port = camera->GetViewPort();
  // On a target 1600 pixels wide, a port from 0.25 to 0.75 gives left 400 and right 1200, a
  // viewport 800 wide.
  const DWORD left = PortPixel(port.m_left, width), right = PortPixel(port.m_right, width);
  // The port counts up from the bottom; the device's rows count down from the top.
  const DWORD top = PortPixel(1.0f - port.m_top, height), bottom = PortPixel(1.0f - port.m_bottom, height);
  // The edges are unsigned, so subtracting reversed ones would wrap; this test has to come before
  // the sizes are formed. At height 600, port top 1.0 and bottom 0.5 give rows 0 and 300.
  if (right <= left || bottom <= top) return false;
  const D3DVIEWPORT9 viewport = {left, top, right - left, bottom - top, 0.0f, 1.0f};
  return SUCCEEDED(device->SetViewport(&viewport));
}

void QXRenderer::SetCameraData(const NiCamera* camera) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr || camera == nullptr) return;
  renderer->SetCameraData(camera);
  // The result is dropped: a port that covers no pixel leaves the previous viewport in place.
  if (UsesCameraViewport()) SetViewportFromCamera(camera);
}

namespace {

// Centre x and y, then half extents x and y. Centre (100, 200) with halves 50 and 60 covers x 50
// to 150 and y 140 to 260.
float g_loadedArea[4] = {0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void QXRenderer::SetLoadedArea(float centreX, float centreY, float halfX, float halfY) {
  g_loadedArea[0] = centreX;
  g_loadedArea[1] = centreY;
  g_loadedArea[2] = halfX;
  g_loadedArea[3] = halfY;
}

void QXRenderer::GetLoadedArea(float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = g_loadedArea[i];
}
