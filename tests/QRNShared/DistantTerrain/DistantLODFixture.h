#pragma once
// Fixture of the distant object and tree tests: the world fixture with a LOD
// root and tree root, the texture database, and a working folder whose
// "Data" is the resource folder, so files the LOD code writes under
// "Data\..." are the ones it reads back. Every process-wide table it fills
// (tree types, LOD roots, the LOD switch) is put back in TearDown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/TerrainChunkFiles.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTreeTypeTable.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterialCache.h"

namespace DistantLOD {

// Program-flow lines as well as warnings and assertions (any thread).
class FlowCapture : public WorldTest::ThreadSafeCapture {
 public:
  void WriteProgramFlow(const char* text) override {
    std::lock_guard<std::mutex> guard(m_flowLock);
    m_flow.push_back(text != nullptr ? text : "");
  }
  bool SawFlow(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_flowLock);
    for (const std::string& line : m_flow)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> m_flow;

 private:
  std::mutex m_flowLock;
};

class Fixture : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QXShaderManager::RegisterClasses();
    QXTextureDB::Initialize();
    // Lighting properties hold their materials through the cache.
    m_startedCache = !QXShaderMaterialCache::IsActive();
    if (m_startedCache) QXShaderMaterialCache::Startup();
    m_world = StartWorld();
    m_lodRoot = new NiNode();
    m_world->SetLODRoot(m_lodRoot);
    m_trees = new NiNode();
    DistantTerrainRoots::Set(DistantTerrainRoots::kLODTrees, m_trees);
    m_oldFolder = std::filesystem::current_path();
    m_work = std::filesystem::path(m_folder.Path()).parent_path() /
             (std::filesystem::path(m_folder.Path()).filename().string() + "-work");
    std::filesystem::create_directories(m_work);
    std::filesystem::create_directory_symlink(m_folder.Path(), m_work / "Data");
    std::filesystem::current_path(m_work);
    m_showLOD = VLTTerrainManager::GetShowLOD();
  }
  void TearDown() override {
    VLTTerrainManager::SetShowLOD(m_showLOD);
    m_manager.reset();
    VLTTreeTypeTable::UnloadTreeTypes();
    VLTTerrainManager::ReleaseSharedRoots();
    DistantTerrainRoots::Clear();
    std::filesystem::current_path(m_oldFolder);
    std::filesystem::remove_all(m_work);
    m_world = nullptr;
    WorldFixture::TearDown();
    QXTextureDB::Shutdown();
    if (m_startedCache) QXShaderMaterialCache::Shutdown();
  }

  // The folder below the data folder exists (the LOD code writes there).
  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(m_folder.Path()) / relative);
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(m_folder.Path()) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool FileExists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::path(m_folder.Path()) / relative);
  }
  void WriteSettings(int16_t x, int16_t y, uint32_t root, uint32_t min, uint32_t max) {
    m_folder.Write("LODSettings/TestWorld.LOD", TerrainChunkFiles::SettingsBytes(x, y, root, min, max));
  }
  void WriteTreeAtlas() {
    m_folder.Write("Textures/Terrain/TestWorld/Trees/TestWorldTreeLOD.DDS", TerrainChunkFiles::SolidTexture(0x20C020));
  }
  VLTTerrainManager& MakeManager() {
    m_manager = std::make_unique<VLTTerrainManager>(m_worldSpace);
    return *m_manager;
  }

  QRN* m_world = nullptr;
  NiPointer<NiNode> m_lodRoot;
  NiPointer<NiNode> m_trees;
  std::unique_ptr<VLTTerrainManager> m_manager;
  std::filesystem::path m_oldFolder;
  std::filesystem::path m_work;
  bool m_showLOD = false;
  bool m_startedCache = false;
};

// Little-endian bytes of the file layouts, built field by field in the tests.
struct ByteWriter {
  std::string bytes;
  ByteWriter& U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    return *this;
  }
  ByteWriter& F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
  }
  ByteWriter& U8(uint8_t value) {
    bytes.push_back(static_cast<char>(value));
    return *this;
  }
};

}  // namespace DistantLOD
