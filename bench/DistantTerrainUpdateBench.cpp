// The distant terrain's per-frame update, side by side with the least work
// for the same walk: Update of a quadtree of root level 256 (maxLevel 32, no
// chunk files, so no node ever holds a chunk) over 1000 camera positions,
// against a plain loop over the tree's 5461 nodes computing each one's
// squared distance to the camera. The update allocates nothing once the
// tree is built (all nodes live in the manager's pool).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

constexpr uint32_t kCameraPositions = 1000;

// The LOD settings of "BenchWorld" in a folder of their own, read through the resource system.
class BenchTree {
 public:
  BenchTree() : m_folder(std::filesystem::temp_directory_path() / "tarnwick-distant-terrain-bench") {
    std::filesystem::create_directories(m_folder / "LODSettings");
    VLTTerrainUtils::LODSettings settings;
    settings.originX = -128;
    settings.originY = -128;
    settings.rootLevel = 256;
    settings.minLevel = 4;
    settings.maxLevel = 32;
    uint8_t bytes[VLTTerrainUtils::kSettingsFileSize];
    VLTTerrainUtils::EncodeLODSettings(settings, bytes);
    std::ofstream(m_folder / "LODSettings" / "BenchWorld.LOD", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation(m_folder.string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
    m_world.SetEditorID("BenchWorld");
    m_manager = new VLTTerrainManager(&m_world);
  }
  ~BenchTree() {
    delete m_manager;
    QXResource::GetLocationList()->RemoveLocation(m_location);
    QXResource::Shutdown();
    delete m_location;
    std::filesystem::remove_all(m_folder);
  }
  VLTTerrainManager& Manager() { return *m_manager; }

 private:
  std::filesystem::path m_folder;
  QXResource::LooseFileLocation* m_location = nullptr;
  QRNWorldSpace m_world;
  VLTTerrainManager* m_manager = nullptr;
};

// Camera positions across the LOD square (one million units a side).
std::vector<NiPoint3> CameraPositions() {
  std::vector<NiPoint3> positions;
  for (uint32_t i = 0; i < kCameraPositions; ++i) {
    const float t = float(i) / kCameraPositions;
    positions.emplace_back(-500000.0f + t * 1000000.0f, 400000.0f * (t - 0.5f) * (t - 0.5f), 2000.0f);
  }
  return positions;
}

void BM_UpdateQuadtree(benchmark::State& state) {
  BenchTree tree;
  const bool shown = VLTTerrainManager::GetShowLOD();
  VLTTerrainManager::SetShowLOD(true);
  const std::vector<NiPoint3> positions = CameraPositions();
  tree.Manager().Update(positions[0], 1);
  for (auto _ : state) {
    for (const NiPoint3& position : positions) tree.Manager().Update(position, 1);
  }
  VLTTerrainManager::SetShowLOD(shown);
  state.counters["nodes"] = double(tree.Manager().GetPoolSize());
}
BENCHMARK(BM_UpdateQuadtree);

void BM_DistanceOverEveryNode(benchmark::State& state) {
  BenchTree tree;
  std::vector<VLTTerrainNode*> nodes;
  std::vector<VLTTerrainNode*> pending = {tree.Manager().GetRoot()};
  while (!pending.empty()) {
    VLTTerrainNode* node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    for (uint32_t i = 0; node->GetChildren() != nullptr && i < 4; ++i) pending.push_back(node->QChild(i));
  }
  const std::vector<NiPoint3> positions = CameraPositions();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const NiPoint3& position : positions) {
      for (const VLTTerrainNode* node : nodes) sum += node->DistanceSquaredTo(position);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["nodes"] = double(nodes.size());
}
BENCHMARK(BM_DistanceOverEveryNode);

}  // namespace
