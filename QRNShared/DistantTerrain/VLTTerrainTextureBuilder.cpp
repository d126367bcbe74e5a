#include "QRNShared/DistantTerrain/VLTTerrainTextureBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

IDirect3DDevice9* Device() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
}

void ReportUnwritable(const char* path) { ReportWarning(WarningCategory::Models, "Unable to write LOD texture %s.", path); }

// The diffuse render's camera: orthographic over the chunk's cells from
// -2048 to (dimension - 1) x 4096 + 2048 (each cell's land is centred on its
// multiple of 4096), looking straight down with world x to the right and
// world y up, in a node 100000 above the land.
NiPointer<NiNode> DiffuseCameraNode(uint32_t dimension, NiCamera*& camera) {
  const float extent = float(dimension - 1) * VLTTerrainTextureBuilder::kCellSize + 2048.0f;
  camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-2048.0f, extent, extent, -2048.0f, 10.0f, 500000.0f, true));
  // Columns: the view direction (down), up (north), right (east).
  camera->SetRotate(NiMatrix3(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-1.0f, 0.0f, 0.0f)));
  NiPointer<NiNode> node = new NiNode;
  node->SetTranslate(NiPoint3(0.0f, 0.0f, 100000.0f));
  node->AttachChild(camera);
  node->Update(0.0f);
  return node;
}

// A copy of a land quad's mesh with its own geometry at height 0 (the
// render shows colour only), its own shader property prepared for drawing.
NiPointer<NiTriShape> FlatQuadCopy(NiTriShape* mesh, const NiPoint3& at) {
  NiPointer<NiObject> copied(mesh->CloneWithDefaultProcess());
  NiPointer<NiTriShape> copy(NiDynamicCast<NiTriShape>(static_cast<NiObject*>(copied)));
  NiGeometryData* source = mesh->GetModelData();
  if (copy == nullptr || source == nullptr) return nullptr;
  NiPointer<NiObject> data(source->CloneWithDefaultProcess());
  auto* flat = NiDynamicCast<NiGeometryData>(static_cast<NiObject*>(data));
  if (flat == nullptr || flat->GetVertices() == nullptr) return nullptr;
  NiPoint3* vertices = flat->GetVertices();
  for (uint16_t i = 0; i < flat->GetVertexCount(); ++i) vertices[i].z = 0.0f;
  NiBound bound;
  bound.ComputeFromData(flat->GetVertexCount(), vertices);
  flat->SetBound(bound);
  flat->MarkAsChanged();
  copy->SetModelData(flat);
  copy->SetTranslate(at);
  QXShaderManager::CreateTangentSpaceSimple(copy, true);
  copy->Update(0.0f);
  QXShaderManager::PrepareObject(copy, 0, 0);
  return copy;
}

}  // namespace

template <class Visit>
void VLTTerrainTextureBuilder::ForEachRingCell(Visit&& visit) const {
  if (worldspace == nullptr) return;
  for (int cx = x - 1; cx <= x + int(dimension); ++cx) {
    for (int cy = y - 1; cy <= y + int(dimension); ++cy) {
      if (QRNObjectCELL* cell = worldspace->GetCellAt(QRNWorldSpace::PackCoordinates(cx, cy))) visit(cell);
    }
  }
}

void VLTTerrainTextureBuilder::UnloadBuilderCells() {
  // Cells' 3D and the world manager belong to the UI thread.
  const bool ran = RunOnUIThread([this] {
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      for (QRNObjectCELL* cell : loadedCells) handler->UnloadCell(cell);
    }
    loadedCells.clear();
    QRN* world = QRN::GetSingletonOrNull();
    if (world == nullptr) return;
    world->UnloadCells(false, false);
    QRN::ClearWorld();
    if (QXTextureDB* textures = QXTextureDB::GetSingleton()) textures->ReleasePass();
    world->SetWorldSpace(worldspace, true);
  });
  // A UI thread that no longer runs calls (shut-down) leaves the cells as they are.
  if (!ran) loadedCells.clear();
}

void VLTTerrainTextureBuilder::EncodeNormal(float nx, float ny, float nz, uint8_t out[4]) {
  auto encode = [](float c) {
    const float value = std::floor((c + 1.0f) * 0.5f * 255.0f);
    return static_cast<uint8_t>(std::fmin(std::fmax(value, 0.0f), 255.0f));
  };
  out[0] = encode(ny);
  out[1] = encode(nz);
  out[2] = encode(nx);
  out[3] = 0xFF;
}

float VLTTerrainTextureBuilder::SampleHeight(QRNWorldSpace* worldSpace, float x, float y) {
  QRNObjectCELL* cell = worldSpace != nullptr ? worldSpace->GetCellAtPosition(QRNPoint3{x, y, 0.0f}) : nullptr;
  QRNObjectLAND* land = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
  if (land == nullptr) return FLT_MIN;
  std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
  if (!land->IsDataLoaded()) land->LoadData(false, false);
  float height = FLT_MIN;
  if (!land->GetHeightAt(x, y, height)) return FLT_MIN;
  return height;
}

bool VLTTerrainTextureBuilder::ConvertTexture(const char* source, const char* destination, D3DFORMAT format,
                                              uint32_t width, uint32_t height) {
  IDirect3DDevice9* device = Device();
  IDirect3DTexture9* texture = nullptr;
  if (device == nullptr ||
      FAILED(D3DXCreateTextureFromFileEx(device, source, width, height, 0, 0, format, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT,
                                         D3DX_DEFAULT, 0, nullptr, nullptr, &texture)) ||
      texture == nullptr) {
    ReportUnwritable(destination);
    return false;
  }
  const bool saved = SUCCEEDED(D3DXSaveTextureToFile(destination, D3DXIFF_DDS, texture, nullptr));
  texture->Release();
  if (!saved) ReportUnwritable(destination);
  return saved;
}

void VLTTerrainTextureBuilder::BuildNormalTexture() {
  const char* worldSpace = VLTTerrainUtils::WorldSpaceName(worldspace);
  // 1. An existing source is never rebuilt.
  if (VLTTerrainUtils::SourceNormalTextureExists(worldSpace, x, y, int(dimension))) return;
  // 2.
  IDirect3DDevice9* device = Device();
  IDirect3DTexture9* texture = nullptr;
  if (device == nullptr || FAILED(device->CreateTexture(kTextureSize, kTextureSize, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_SYSTEMMEM, &texture, nullptr)) ||
      texture == nullptr) {
    ReportWarning(WarningCategory::Models, "Failed to create normal texture.");
    return;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) {
    ReportWarning(WarningCategory::Models, "Unable to lock texture for normals: IDirect3DTexture9::LockRect() failed.");
    texture->Release();
    return;
  }
  // 3.
  const float e = kCellSize / 33.0f;
  const float x0 = float(x) * kCellSize, y0 = float(y) * kCellSize;
  const float extent = float(dimension) * kCellSize;
  // 4. Sample row j (south to north) goes to image row 255 - j.
  for (uint32_t j = 0; j < kTextureSize; ++j) {
    auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(kTextureSize - 1 - j) * size_t(locked.Pitch);
    const float sy = y0 + (float(j) / float(kTextureSize)) * extent;
    for (uint32_t i = 0; i < kTextureSize; ++i) {
      const float sx = x0 + (float(i) / float(kTextureSize)) * extent;
      const float hN = SampleHeight(worldspace, sx, sy + e);
      const float hS = SampleHeight(worldspace, sx, sy - e);
      const float hW = SampleHeight(worldspace, sx - e, sy);
      const float hE = SampleHeight(worldspace, sx + e, sy);
      const float dy = (hN - hS) / 248.0f;
      const float dx = (hE - hW) / 248.0f;
      float nx = -dx, ny = -dy, nz = 1.0f;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      if (length > 1e-6f) {
        nx /= length, ny /= length, nz /= length;
      } else {
        nx = ny = nz = 0.0f;
      }
      EncodeNormal(nx, ny, nz, row + size_t(i) * 4);
    }
  }
  // 5.
  texture->UnlockRect(0);
  char source[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::SourceNormalTextureName(source, sizeof source, worldSpace, x, y, int(dimension));
  const bool saved = SUCCEEDED(D3DXSaveTextureToFile(source, D3DXIFF_DDS, texture, nullptr));
  texture->Release();
  if (!saved) ReportUnwritable(source);
  // 6.
  if (saved && publish) {
    char published[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::TerrainNormalTextureName(published, sizeof published, worldSpace, x, y, int(dimension));
    ConvertTexture(source, published, D3DFMT_DXT3, kTextureSize, kTextureSize);
  }
  // 7. The cells the samples reached, one ring around the chunk included
  // (the data handler's unload gives back their land unless it was edited).
  ForEachRingCell([this](QRNObjectCELL* cell) { loadedCells.push_back(cell); });
  UnloadBuilderCells();
}

bool VLTTerrainTextureBuilder::RenderDiffuseTexture(const char* source) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  if (renderer == nullptr || pool == nullptr || scene == nullptr || worldspace == nullptr) return false;
  // 2.
  NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(99, 1);
  QXTextureManager::Description description;
  description.m_pkRenderer = renderer;
  description.m_uiWidth = kDiffuseRenderSize;
  description.m_uiHeight = kDiffuseRenderSize;
  description.m_eFormat = D3DFMT_A8R8G8B8;
  description.m_uiFlags = QXTextureManager::kFlagOwnDepth;
  QXRenderTargetGroupPtr target = pool->CreateRenderedTexture(description);
  NiRenderTargetGroup* buffer = target != nullptr ? target->GetCurrentBuffer() : nullptr;
  if (buffer == nullptr) return false;
  // 3.
  VLTTerrainManager::HideLODRoots();
  // 4.
  NiCamera* camera = nullptr;
  NiPointer<NiNode> cameraNode = DiffuseCameraNode(dimension, camera);
  scene->AttachChild(cameraNode);
  // 5. The loaded cells' land quads, flat, each cell at its multiple of 4096.
  NiPointer<NiNode> landNode = new NiNode;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = worldspace->GetCellAt(QRNWorldSpace::PackCoordinates(x + int(i), y + int(j)));
      if (cell == nullptr) continue;
      loadedCells.push_back(cell);
      cell->Create3D();
      QRNObjectLAND* land = cell->GetLand();
      if (land == nullptr) continue;
      {
        std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
        land->LoadData(false, false);
        land->UpdateGeometry(true, false);
      }
      for (int quad = 0; quad < QRNObjectLAND::kQuadrantCount; ++quad) {
        NiTriShape* mesh = land->GetQuadMesh(quad);
        if (mesh == nullptr) continue;
        NiPointer<NiTriShape> flat = FlatQuadCopy(mesh, NiPoint3(float(i) * kCellSize, float(j) * kCellSize, 0.0f));
        if (flat != nullptr) landNode->AttachChild(flat);
      }
    }
  }
  landNode->Update(0.0f);
  scene->AttachChild(landNode);
  // 6. Only the chunk's land is culled: the shadow scene also holds the
  // loaded world at its own place and the sky, which the picture must not show.
  // The render window's accumulator and camera are current again afterwards (ours go with this call).
  NiPointer<QXShaderAccumulator> previousAccumulator = QXShaderManager::GetCurrentAccumulator();
  const NiCamera* previousCamera = QXShaderManager::GetCurrentCamera();
  QXRenderer::SetOffscreenRendering(true);
  // The copies share the loaded land's shaders: land blending into the distant
  // land around the loaded square would draw the old chunk texture into the new.
  const bool blendsLODTextures = QXShaderManager::GetBlendTerrainLODTextures();
  QXShaderManager::SetBlendTerrainLODTextures(false);
  QXRenderTargetStack::BeginRenderTargetGroup(NiRenderTargetGroup::CLEAR_ALL, buffer);
  accumulator->m_pShadowSceneNode = scene;
  NiPointer<QXCullingProcess> culler = new QXCullingProcess(nullptr);
  culler->SetCamera(camera);
  culler->SetAccumulator(accumulator);
  culler->SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  culler->SetFullProcessing(1);
  accumulator->StartAccumulating(camera);
  QXShaderUtil::CullSceneGraph(camera, landNode, culler);
  QXShaderUtil::RenderAccumulator(camera, accumulator, 0);
  culler->SetAccumulator(nullptr);
  QXRenderTargetStack::EndRenderTargetGroup();
  QXShaderManager::SetBlendTerrainLODTextures(blendsLODTextures);
  QXRenderer::SetOffscreenRendering(false);
  QXShaderManager::SetCurrentAccumulator(previousAccumulator);
  QXShaderManager::SetCurrentCamera(previousCamera);
  // 7.
  const bool saved =
      SUCCEEDED(D3DXSaveSurfaceToFile(source, D3DXIFF_DDS, buffer->GetColourSurface(), nullptr, nullptr));
  // 8.
  scene->DetachChild(cameraNode);
  scene->DetachChild(landNode);
  UnloadBuilderCells();
  accumulator = nullptr;
  target = nullptr;
  VLTTerrainManager::ShowLODRoots();
  return saved;
}

void VLTTerrainTextureBuilder::BuildDiffuseTexture() {
  const char* worldSpace = VLTTerrainUtils::WorldSpaceName(worldspace);
  // 1. An existing source is never rebuilt.
  if (VLTTerrainUtils::SourceDiffuseTextureExists(worldSpace, x, y, int(dimension))) return;
  char source[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::SourceDiffuseTextureName(source, sizeof source, worldSpace, x, y, int(dimension));
  // 2-8: the render, the saved picture and the clean-up run whole on the UI thread.
  bool saved = false;
  if (!RunOnUIThread([this, &source, &saved] { saved = RenderDiffuseTexture(source); }) || !saved) {
    ReportUnwritable(source);
    return;
  }
  // 7 (its conversion, off the UI thread): the picture reduced onto itself with its mip chain.
  if (!ConvertTexture(source, source, D3DFMT_X8R8G8B8, kTextureSize, kTextureSize)) {
    // The full-size picture is no source texture: the next build renders the chunk again.
    DeleteFileA(source);
    return;
  }
  // 9.
  if (publish) {
    char published[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::TerrainDiffuseTextureName(published, sizeof published, worldSpace, x, y, int(dimension));
    ConvertTexture(source, published, D3DFMT_DXT1, kTextureSize, kTextureSize);
  }
}
