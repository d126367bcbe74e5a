#include "QRNShared/DistantTerrain/VLTTerrainTextureBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

IDirect3DDevice9* Device() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
}

void ReportUnwritable(const char* path) { ReportWarning(WarningCategory::Models, "Unable to write LOD texture %s.", path); }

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
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    for (QRNObjectCELL* cell : loadedCells) handler->UnloadCell(cell);
  }
  loadedCells.clear();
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
  // The lands whose data is loaded already (shown or edited) keep it afterwards.
  std::vector<const QRNObjectLAND*> loadedBefore;
  ForEachRingCell([&loadedBefore](QRNObjectCELL* cell) {
    const QRNObjectLAND* land = cell->GetLand();
    if (land != nullptr && land->IsDataLoaded()) loadedBefore.push_back(land);
  });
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
  // 7. The cells the samples reached, one ring around the chunk included;
  // the land data read here goes again unless it was edited.
  ForEachRingCell([this](QRNObjectCELL* cell) { loadedCells.push_back(cell); });
  UnloadBuilderCells();
  std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
  ForEachRingCell([&loadedBefore](QRNObjectCELL* cell) {
    QRNObjectLAND* land = cell->GetLand();
    if (land == nullptr || !land->IsDataLoaded() || land->IsAltered()) return;
    if (std::find(loadedBefore.begin(), loadedBefore.end(), land) == loadedBefore.end()) land->UnloadData();
  });
}
