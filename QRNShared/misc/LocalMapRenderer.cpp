#include "QRNShared/misc/LocalMapRenderer.h"

#include <cstring>
#include <utility>
#include <vector>

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QXShader/QXFadeNode.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/LocalMapCamera.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXImagespaceShader.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// The cell nodes the map shows: land, statics, portals and bounds, and the
// editor's own static node under "DynamicNode", where the editor places statics.
constexpr uint32_t kEditorStaticNode = 11;
constexpr uint32_t kCellChildren[] = {QRNObjectCELL::kLandNode, QRNObjectCELL::kStaticNode, kEditorStaticNode,
                                      QRNObjectCELL::kPortalNode, QRNObjectCELL::kMultiBoundNode};
// The main scene's child shown while the map draws.
constexpr uint32_t kShownSceneChild = 4;
// The world root's children drawn after the cells.
constexpr uint32_t kWorldChildren[] = {11, 10};
constexpr uint32_t kColourChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE;
constexpr uint32_t kAllChannels = kColourChannels | D3DCOLORWRITEENABLE_ALPHA;

// A colour target of width x height borrowed from the texture manager's pool.
QXTextureManager::Description MapDescription(NiDX9Renderer* renderer, QXTextureManager* pool, uint32_t kind,
                                             uint32_t width, uint32_t height) {
  QXTextureManager::Description description;
  pool->DescribeKind(renderer, kind, 0, &description);
  description.m_pkRenderer = renderer;
  description.m_uiWidth = width;
  description.m_uiHeight = height;
  description.m_eFormat = D3DFMT_A8R8G8B8;
  description.m_uiKind = kind;
  return description;
}

// Culls object into the accumulator with its hidden flag cleared for the draw.
void AccumulateShown(QXCullingProcess* culler, const NiCamera* camera, NiAVObject* object) {
  if (object == nullptr) return;
  const bool hidden = object->GetAppCulled();
  object->SetAppCulled(false);
  culler->CullScene(camera, object, nullptr);
  object->SetAppCulled(hidden);
}

}  // namespace

LocalMapRenderer::LocalMapRenderer(LocalMapCamera* camera) : m_camera(camera) {
  m_accumulator = new QXShaderAccumulator(kAccumulatorCreation, 1);
  m_accumulator->SetRenderMode(kLocalMapMode);
  if (ImageSpaceManager* imageSpace = ImageSpaceManager::GetSingleton()) {
    m_parameters.reset(imageSpace->CreateParams(ImageSpaceManager::kLocalMapShader));
  }
}

LocalMapRenderer::~LocalMapRenderer() {
  m_extraNode = nullptr;
  m_parameters.reset();
  m_target = nullptr;
  m_accumulator = nullptr;
}

QXRenderTargetGroup* LocalMapRenderer::CreateRenderTarget(uint32_t width, uint32_t height) {
  m_target = nullptr;
  m_width = m_height = 0;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  if (renderer == nullptr || pool == nullptr || width == 0 || height == 0) return nullptr;
  m_target = pool->CreateRenderedTexture(
      MapDescription(renderer, pool, QXTextureManager::kLocalMapFinal, width, height));
  if (m_target == nullptr) return nullptr;
  if (NiTexture* texture = m_target->GetTexture()) texture->SetName(kTargetName);
  m_width = width;
  m_height = height;
  return m_target;
}

void LocalMapRenderer::CollectCells(std::vector<QRNObjectCELL*>& cells) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  if (QRNObjectCELL* interior = world->GetCurrentInterior()) {
    cells.push_back(interior);
    return;
  }
  GridCellArray* grid = world->GetGrid();
  if (grid == nullptr) return;
  for (uint32_t x = 0; x < grid->GetDimension(); ++x) {
    for (uint32_t y = 0; y < grid->GetDimension(); ++y) {
      // Only attached cells: one whose 3D hangs under the world root but was not activated yet is left out.
      if (grid->IsCellAttachedAt(x, y)) cells.push_back(grid->GetCell(x, y));
    }
  }
}

bool LocalMapRenderer::Render() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  NiCamera* camera = m_camera != nullptr ? m_camera->GetCamera() : nullptr;
  if (renderer == nullptr || pool == nullptr || camera == nullptr || m_target == nullptr) return false;
  // 1. Map rendering: every tree shows its plain representation and no fade-node switches to the far one.
  const bool fading = QXFadeNode::IsDistanceFadingEnabled();
  QXFadeNode::SetDistanceFadingEnabled(false);
  QXTreeManager* trees = QXTreeManager::GetSingleton();
  if (trees != nullptr) trees->SetMapMode(true);
  // The main scene keeps its lights as they are while the map draws (its own
  // update would refresh them), and its fifth child is shown.
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  const bool skippedRefresh = shadow != nullptr && shadow->GetSkipLightRefresh();
  if (shadow != nullptr) shadow->SetSkipLightRefresh(true);
  NiAVObjectPtr shownChild =
      shadow != nullptr && kShownSceneChild < shadow->GetArrayCount() ? shadow->GetAt(kShownSceneChild) : nullptr;
  const bool childHidden = shownChild != nullptr && shownChild->GetAppCulled();
  if (shownChild != nullptr) shownChild->SetAppCulled(false);
  // 4. The picture's own target, drawn into first.
  QXRenderTargetGroupPtr picture =
      pool->BorrowFromPool(MapDescription(renderer, pool, QXTextureManager::kLocalMapColor, m_width, m_height));
  NiRenderTargetGroup* buffer = picture != nullptr ? picture->GetCurrentBuffer() : nullptr;
  bool drawn = false;
  if (buffer != nullptr && renderer->BeginUsingRenderTargetGroup(buffer, NiRenderTargetGroup::CLEAR_ALL)) {
    NiDX9RenderState* state = renderer->GetRenderState();
    // Whatever the last picture left: depth tested and written, every channel, no blending or stencil.
    if (state != nullptr) {
      state->SetRenderState(D3DRS_ZENABLE, TRUE);
      state->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
      state->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
      state->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
      state->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      state->SetRenderState(D3DRS_COLORWRITEENABLE, kAllChannels);
      state->SetRenderState(D3DRS_STENCILENABLE, FALSE);
      state->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
      state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    renderer->SetCameraData(camera);
    QXShaderManager::SetCurrentCamera(camera);
    NiPointer<QXCullingProcess> culler = new QXCullingProcess(nullptr);
    culler->SetCamera(camera);
    m_accumulator->m_pShadowSceneNode = shadow;
    culler->SetAccumulator(m_accumulator);
    m_accumulator->StartAccumulating(camera);
    // 2. The cells' land, statics, portals and bounds.
    std::vector<QRNObjectCELL*> cells;
    CollectCells(cells);
    for (QRNObjectCELL* cell : cells) {
      for (uint32_t child : kCellChildren) AccumulateShown(culler, camera, cell->GetCellChildNode(child));
    }
    // 3. The world root's children.
    QRN* world = QRN::GetSingletonOrNull();
    NiNode* worldRoot = world != nullptr ? world->GetObjectRoot() : nullptr;
    for (uint32_t child : kWorldChildren) {
      if (worldRoot != nullptr && child < worldRoot->GetArrayCount()) AccumulateShown(culler, camera, worldRoot->GetAt(child));
    }
    m_accumulator->FinishAccumulating();
    QXBatchRenderer::EndCurrentTechnique();
    // 5. The second pass: the extra node into the alpha channel, without the depth test.
    m_accumulator->ClearAll(true);
    if (state != nullptr) {
      state->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_ALPHA);
      state->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    if (m_extraNode != nullptr) {
      m_accumulator->StartAccumulating(camera);
      AccumulateShown(culler, camera, m_extraNode);
      m_accumulator->FinishAccumulating();
      QXBatchRenderer::EndCurrentTechnique();
    }
    if (state != nullptr) {
      state->SetRenderState(D3DRS_COLORWRITEENABLE, kColourChannels);
      state->SetRenderState(D3DRS_ZENABLE, TRUE);
    }
    culler->SetAccumulator(nullptr);
    renderer->EndUsingRenderTargetGroup();
    drawn = true;
  }
  // 6. The picture through the local map's image-space pass (its outlines,
  // one texel of the picture apart) into "Local_Map"; without the pass's
  // programs the picture is copied as it is.
  ImageSpaceManager* imageSpace = ImageSpaceManager::GetSingleton();
  NiRenderTargetGroup* output = drawn ? m_target->GetCurrentBuffer() : nullptr;
  drawn = output != nullptr;
  auto* outline = imageSpace != nullptr && imageSpace->IsInitialized()
                            ? dynamic_cast<QXImagespaceShader*>(imageSpace->GetEffect(ImageSpaceManager::kLocalMapShader))
                            : nullptr;
  if (drawn && outline != nullptr && outline->HasPrograms() && m_parameters != nullptr) {
    // The pass opens a frame of its own when none is open, and a frame's
    // begin clears the device's current target, still the picture: make it
    // the map, which the pass covers whole.
    if (renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_NONE) {
      if (IDirect3DDevice9* device = renderer->GetD3DDevice()) device->SetRenderTarget(0, output->GetColourSurface());
    }
    m_parameters->SetPixelConstant(0, 1.0f / float(buffer->GetWidth()), 1.0f / float(buffer->GetHeight()), 0.0f,
                                   0.0f);
    imageSpace->RenderEffectByIndex(ImageSpaceManager::kLocalMapShader, renderer, picture, m_target,
                                    m_parameters.get(), true);
  } else if (drawn) {
    IDirect3DDevice9* device = renderer->GetD3DDevice();
    drawn = device != nullptr && SUCCEEDED(device->StretchRect(buffer->GetColourSurface(), nullptr,
                                                               output->GetColourSurface(), nullptr, D3DTEXF_LINEAR));
  }
  if (picture != nullptr) pool->ReturnRenderTarget(picture);
  // 7. Everything back.
  QXFadeNode::SetDistanceFadingEnabled(fading);
  if (trees != nullptr) trees->SetMapMode(false);
  if (shadow != nullptr) shadow->SetSkipLightRefresh(skippedRefresh);
  if (shownChild != nullptr) shownChild->SetAppCulled(childHidden);
  m_accumulator->ClearAll(true);
  return drawn;
}

IDirect3DBaseTexture9* LocalMapRenderer::TakeTexture() const {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  NiRenderTargetGroup* buffer = m_target != nullptr ? m_target->GetCurrentBuffer() : nullptr;
  IDirect3DSurface9* source = buffer != nullptr ? buffer->GetColourSurface() : nullptr;
  D3DSURFACE_DESC description{};
  if (device == nullptr || source == nullptr || FAILED(source->GetDesc(&description)) ||
      description.Format != D3DFMT_A8R8G8B8 || description.Width == 0 || description.Height == 0)
    return nullptr;
  const uint32_t width = description.Width, height = description.Height;
  // The target's pixels come back through a plain surface, then go into a texture the caller can save.
  IDirect3DSurface9* readback = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &readback,
                                                 nullptr)) ||
      readback == nullptr)
    return nullptr;
  IDirect3DTexture9* copy = nullptr;
  bool copied = false;
  D3DLOCKED_RECT from{}, to{};
  if (SUCCEEDED(device->GetRenderTargetData(source, readback)) &&
      SUCCEEDED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
      copy != nullptr && SUCCEEDED(readback->LockRect(&from, nullptr, D3DLOCK_READONLY))) {
    if (SUCCEEDED(copy->LockRect(0, &to, nullptr, 0))) {
      for (uint32_t y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(from.pBits) + size_t(from.Pitch) * y;
        auto* out = static_cast<uint8_t*>(to.pBits) + size_t(to.Pitch) * y;
        // The map is opaque.
        for (uint32_t x = 0; x < width; ++x) {
          std::memcpy(out + 4 * size_t(x), row + 4 * size_t(x), 3);
          out[4 * size_t(x) + 3] = 0xFF;
        }
      }
      copy->UnlockRect(0);
      copied = true;
    }
    readback->UnlockRect();
  }
  readback->Release();
  if (!copied) {
    if (copy != nullptr) copy->Release();
    return nullptr;
  }
  return copy;
}
