#pragma once
// VLTTerrainBuildThread ("Terrain Mesh Build Worker"): one build worker.
// While idle it waits; given a chunk it runs the LOD builders for it (terrain
// meshes, terrain textures, the object block, the tree block), counts the
// chunk done and becomes idle again. The dispatcher writes a worker's chunk
// only while the worker is idle and clears idle last; the worker sets it
// last. The workers live in one process-wide array, made by the first build
// and deleted at program shutdown.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "QXCore/QXThread.h"

class QRNWorldSpace;
class TreeTypeList;
class VLTTerrainObjectTextureAtlasBuilder;

class VLTTerrainBuildThread : public QXThread {
 public:
  static constexpr uint32_t kStackSize = 16 * 1024;

  // The chunk and how to build it; written by the dispatcher while idle.
  uint32_t flags = 0;
  QRNWorldSpace* worldspace = nullptr;
  std::string editorID;
  int16_t x = 0;
  int16_t y = 0;
  uint32_t level = 0;
  bool final = false;
  uint32_t treeLevel = 4;
  bool isMinLevel = false;
  bool rebuild = false;
  uint32_t index = 0;
  TreeTypeList* treeTypes = nullptr;
  VLTTerrainObjectTextureAtlasBuilder* atlasBuilder = nullptr;
  std::vector<std::string> issues;

  bool IsIdle() const { return m_idle.load(std::memory_order_acquire); }
  // Hands the chunk set in the fields over (the dispatcher, while idle).
  void Go() { m_idle.store(false, std::memory_order_release); }
  void SetIdle() { m_idle.store(true, std::memory_order_release); }
  // Starts the thread unless it runs already.
  void EnsureStarted();

  // ---- The process-wide workers ----
  // The array, made with count workers (numbered) when it does not exist yet.
  static std::vector<VLTTerrainBuildThread*>& GetWorkers(uint32_t count);
  // Tells every worker to stop, waits for them and deletes the array (program shutdown).
  static void DeleteWorkers();
  // The priority new worker threads take: 15 (time critical) or -1 (below normal).
  static void SetWorkerPriority(int priority);
  static int GetWorkerPriority();
  // The lock that makes the terrain textures one at a time.
  static std::recursive_mutex& GetTextureLock();

 protected:
  uint32_t Run() override;

 private:
  void BuildChunk();
  // Sets the thread to the process-wide worker priority when it differs from the one it has.
  void TakeWorkerPriority();

  std::atomic<bool> m_idle{true};
  std::atomic<bool> m_stop{false};
  // The priority the thread was last set to (a value no priority has before the first chunk).
  int m_priority = 0x7FFF;
};
