#pragma once
// The chunk builders' fixture: a worldspace whose land slopes up to the east,
// with a valley under water, the world manager started, and a working folder
// whose "Data" is the resource folder (so what the builders write under
// "Data\" is what the loaders read), "..\Source" beside it. Also what the
// tests read back: chunk files, their shapes and their boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunkMeshBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "tests/Platform/D3D9TestSupport.h"

namespace TerrainChunkBuild {

constexpr float kCell = 4096.0f;

// Keeps the warnings and the log lines (LogMessage) of its lifetime.
class LogCapture : public WorldTest::ThreadSafeCapture {
 public:
  void WriteDebuggerOutput(const char* text) override {
    std::lock_guard<std::mutex> guard(m_logLock);
    std::string line(text != nullptr ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_log.push_back(line);
  }
  int CountLog(const std::string& line) {
    std::lock_guard<std::mutex> guard(m_logLock);
    int count = 0;
    for (const std::string& entry : m_log) count += entry == line;
    return count;
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> guard(m_logLock);
    return m_log;
  }
  // Called with each warning as it is reported, before it is kept (a test
  // acting in the middle of a build); the caller's thread.
  std::function<void(const char*)> onWarning;
  int Warning(const char* text) override {
    if (onWarning) onWarning(text);
    return WorldTest::ThreadSafeCapture::Warning(text);
  }

 private:
  std::mutex m_logLock;
  std::vector<std::string> m_log;
};

// The box of a multibound node (zero without one).
inline void NodeBox(const NiAVObject* object, NiPoint3& min, NiPoint3& max) {
  min = max = NiPoint3(0, 0, 0);
  const auto* node = NiDynamicCast<QXMultiBoundNode>(object);
  const QXMultiBound* bound = node != nullptr ? node->GetMultiBound() : nullptr;
  const auto* box = bound != nullptr ? NiDynamicCast<QXMultiBoundAABB>(bound->GetShape()) : nullptr;
  if (box == nullptr) return;
  min = box->GetCenter() - box->GetHalfExtents();
  max = box->GetCenter() + box->GetHalfExtents();
}

// The positions of a shape, times its local scale.
inline std::vector<NiPoint3> ScaledVertices(const NiGeometry* shape) {
  std::vector<NiPoint3> result;
  const NiGeometryData* data = shape != nullptr ? shape->GetModelData() : nullptr;
  if (data == nullptr || data->GetVertices() == nullptr) return result;
  for (uint32_t i = 0; i < data->GetVertexCount(); ++i) result.push_back(data->GetVertices()[i] * shape->GetScale());
  return result;
}

class ChunkBuildFixture : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    delete m_capture;
    m_log = new LogCapture();
    m_capture = m_log;
    QXShaderManager::RegisterClasses();
    // The shader properties' materials come from the material cache.
    m_startedCache = !QXShaderMaterialCache::IsActive();
    if (m_startedCache) QXShaderMaterialCache::Startup();
    StartWorld();
    // work/Data is the resource folder; ..\Source lands in the temporary folder.
    m_previous = std::filesystem::current_path();
    std::filesystem::create_directories(m_work.Path() + "/work");
    std::filesystem::create_symlink(m_folder.Path(), m_work.Path() + "/work/Data");
    std::filesystem::current_path(m_work.Path() + "/work");
    std::filesystem::create_directories(m_folder.Path() + "/Textures");  // as every data folder has
    VLTTerrainUtils::CreateLODFolders(m_worldSpace);
  }
  void TearDown() override {
    std::filesystem::current_path(m_previous);
    WorldFixture::TearDown();
    if (m_startedCache) QXShaderMaterialCache::Shutdown();
  }

  // Gives the loaded cell (x, y) land of height(world x, world y), its data kept loaded.
  QRNObjectLAND* ShapeLand(int x, int y, const std::function<float(float, float)>& height) {
    QRNObjectCELL* cell = Cell(x, y);
    if (cell == nullptr) return nullptr;
    QRNObjectLAND* land = cell->GetOrCreateLand();
    if (land == nullptr || !land->LoadData(false, false)) return nullptr;
    land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData);
    for (int quad = 0; quad < 4; ++quad) {
      for (int vertex = 0; vertex < 289; ++vertex) {
        const QRNPoint3 at = land->GetVertexWorldPosition(quad, vertex);
        land->SetVertexHeight(false, quad, vertex, height(at.x, at.y));
      }
    }
    return land;
  }
  // Water at height over the cell (x, y).
  void SetWater(int x, int y, float height) {
    QRNObjectCELL* cell = Cell(x, y);
    ASSERT_NE(cell, nullptr);
    cell->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
    cell->SetWaterHeight(height);
  }
  // The sloped land of the cells x0 .. x0 + w - 1, y0 .. y0 + h - 1, rising
  // 0.05 a unit to the east; cells (2, 2) and (3, 2) hold a valley 3000
  // deep in their middle under water at 10.4 and 9.6 (one group), cell (1, 3) one under water at 2000.
  void MakeSlope(int x0, int y0, int w, int h) {
    for (int x = x0; x < x0 + w; ++x) {
      for (int y = y0; y < y0 + h; ++y) {
        const bool valley = (y == 2 && (x == 2 || x == 3)) || (x == 1 && y == 3);
        ShapeLand(x, y, [valley, x, y](float wx, float wy) {
          // The valley dips inside its cell only, so neighbouring cells meet at their borders.
          const float fx = wx / kCell - float(x), fy = wy / kCell - float(y);
          const float dip = valley ? 3000.0f * std::sin(3.14159265f * fx) * std::sin(3.14159265f * fy) : 0.0f;
          return 0.05f * wx - std::fmax(dip, 0.0f);
        });
      }
    }
    if (x0 <= 3 && x0 + w > 3 && y0 <= 3 && y0 + h > 3) {
      SetWater(2, 2, 10.4f);
      SetWater(3, 2, 9.6f);
      SetWater(1, 3, 2000.0f);
    }
  }
  static VLTTerrainChunkMeshBuilder::Request Request(QRNWorldSpace* worldSpace, int x, int y, uint32_t d,
                                                     bool writeFinal, bool perHeight = true) {
    VLTTerrainChunkMeshBuilder::Request request;
    request.worldspace = worldSpace;
    request.x = int16_t(x);
    request.y = int16_t(y);
    request.dimension = d;
    request.writeFinal = writeFinal;
    request.waterPerHeight = perHeight;
    return request;
  }
  // Builds every level from 1 to top over the w x h cells from (x0, y0) (w, h multiples of top), writing the
  // final files of the levels in finals.
  void BuildLevels(int x0, int y0, int w, int h, uint32_t top, const std::vector<uint32_t>& finals) {
    for (uint32_t d = 1; d <= top; d *= 2) {
      const bool final = std::find(finals.begin(), finals.end(), d) != finals.end();
      for (int x = x0; x < x0 + w; x += int(d))
        for (int y = y0; y < y0 + h; y += int(d))
          ASSERT_TRUE(VLTTerrainChunkMeshBuilder::Build(Request(m_worldSpace, x, y, d, final))) << d << " " << x << "," << y;
    }
  }
  // The first object of a model file below the working folder, or null.
  static NiPointer<NiObject> ReadFile(const char* path) {
    QXStream stream;
    if (!stream.LoadFromFile(path) || stream.GetObjectCount() == 0) return nullptr;
    NiPointer<NiObject> object = stream.GetObjectAt(0);
    stream.RemoveAllObjects();
    return object;
  }
  NiPointer<NiNode> ReadChunk(uint32_t d, int x, int y) {
    char path[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::TerrainMeshName(path, sizeof path, "TestWorld", x, y, int(d));
    NiPointer<NiObject> object = ReadFile(path);
    return NiPointer<NiNode>(NiDynamicCast<NiNode>(static_cast<NiObject*>(object)));
  }
  static std::string FileBytes(const char* path) {
    std::string bytes;
    if (FILE* file = std::fopen(path, "rb")) {
      char buffer[4096];
      size_t read = 0;
      while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, read);
      std::fclose(file);
    }
    return bytes;
  }
  // A path of the builders with '/' (the working folder's files).
  static std::string Slashed(const char* path) {
    std::string text(path);
    for (char& c : text)
      if (c == '\\') c = '/';
    return text;
  }

  LogCapture* m_log = nullptr;
  bool m_startedCache = false;
  ResourceTest::TemporaryFolder m_work;
  std::filesystem::path m_previous;
};

// A renderer over device, made current, with a 64 x 64 default target; false when it has none.
inline bool StartTestRenderer(IDirect3DDevice9* device, std::unique_ptr<NiDX9Renderer>& renderer) {
  renderer = std::make_unique<NiDX9Renderer>(device);
  NiDX9Renderer::SetRenderer(renderer.get());
  return renderer->CreateDefaultRenderTargetGroup(64, 64);
}

// The named shaders' FX sources in dataFolder/shaders, where a device's shaders compile them from.
inline void CopyShaderSources(const std::string& dataFolder, std::initializer_list<const char*> names) {
  std::filesystem::create_directories(dataFolder + "/shaders");
  for (const char* name : names) {
    std::ifstream source(std::string(TARNWICK_SOURCE_DIR "/QXShader/Shaders/") + name + "/" + name + ".fx",
                         std::ios::binary);
    std::ofstream(dataFolder + "/shaders/" + name + ".fx", std::ios::binary) << source.rdbuf();
  }
}

// The same with a reference-less test device as the renderer's (put back in TearDown).
class ChunkBuildDeviceFixture : public ChunkBuildFixture {
 protected:
  void SetUp() override {
    ChunkBuildFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
    ASSERT_NE(m_device, nullptr);
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
  }
  void TearDown() override {
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    ChunkBuildFixture::TearDown();
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
};

}  // namespace TerrainChunkBuild
