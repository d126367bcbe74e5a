#pragma once
// VLTTerrainBuildJob: one run of the distant-LOD build of a worldspace. It
// plans a queue of chunks (the square of cells of one quadtree node: level,
// south-west cell), skipping what already exists, and the dispatcher thread
// hands the chunks out level by level, smallest first, to the build workers
// (one per processor), waiting at the end of each level because a level's
// meshes are made from the level below. Everything it reports goes to the
// build log (LODBuildLog.h).
//
// The UI thread creates the job, calls Start, Cancel and, once done, Shutdown
// and deletes it; the dispatcher thread runs it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QRNWorldSpace;
class TreeTypeList;
class VLTTerrainObjectTextureAtlasBuilder;

class VLTTerrainBuildJob {
 public:
  // The work asked for.
  static constexpr uint32_t kMeshes = 0x1;
  static constexpr uint32_t kDiffuse = 0x2;
  static constexpr uint32_t kNormal = 0x4;
  static constexpr uint32_t kPublish = 0x8;
  static constexpr uint32_t kObjects = 0x10;
  static constexpr uint32_t kTrees = 0x20;

  struct QueueItem {
    int16_t x = 0;
    int16_t y = 0;
    uint32_t level = 0;
    bool final = false;
  };
  // The LOD square of a worldspace: its south-west cell, its size in cells
  // and the level of its root node (a power of two covering it).
  struct Square {
    int16_t x0 = 0;
    int16_t y0 = 0;
    int32_t size = 0;
    uint32_t stride = 1;
  };
  // The build products whose existence the planning asks about.
  enum class Product { kScratchMesh, kFinalMesh, kSourceDiffuse, kSourceNormal };
  using ExistsFunction = std::function<bool(Product product, int x, int y, uint32_t level)>;

  VLTTerrainBuildJob(QRNWorldSpace* worldspace, uint32_t minLevel, uint32_t maxLevel, uint32_t spareLevel,
                     uint32_t treeLevel);
  ~VLTTerrainBuildJob();
  VLTTerrainBuildJob(const VLTTerrainBuildJob&) = delete;
  VLTTerrainBuildJob& operator=(const VLTTerrainBuildJob&) = delete;

  // Builds only this chunk, whatever exists (no LOD settings file).
  void SetSingleChunk(int32_t x, int32_t y, uint32_t level);
  // Hands the job to the dispatcher thread (UI thread).
  void Start(uint32_t flags);
  // Stops handing out chunks; the workers finish the chunk they hold.
  void Cancel(bool logIt);
  // Frees what the run kept (UI thread, once done).
  void Shutdown();
  // The whole run (dispatcher thread).
  void Run();

  bool IsDone() const { return m_done.load(std::memory_order_acquire); }
  bool IsCanceled() const { return m_canceled.load(std::memory_order_acquire); }
  void SetNudgeMouse(bool nudge) { m_nudgeMouse = nudge; }
  uint32_t GetThreadCount() const { return m_threadCount; }

  // ---- Planning (also for tests) ----
  // The square of the worldspace's bounds; "Ilvaris" has a fixed one. Empty
  // or unbounded bounds give size 0.
  static Square ComputeSquare(const QRNWorldSpace* worldspace);
  // The smallest power of two not below size, at least 1.
  static uint32_t StrideForSize(int32_t size);
  // Sets flags, the square and the existence test, then fills the queue as
  // the run does. exists null asks the files on disk.
  void Plan(uint32_t flags, const Square& square, ExistsFunction exists = nullptr);
  const std::multimap<uint32_t, QueueItem>& GetQueue() const { return m_queue; }
  const std::map<uint32_t, uint32_t>& GetLevelCounts() const { return m_levelCounts; }
  uint32_t GetSkippedCount() const { return m_skippedCount; }
  // The root level the LOD settings file gets: the stride, at least minLevel.
  uint32_t RootLevel(const Square& square) const;

 private:
  void QueueArea(int32_t x, int32_t y, uint32_t level, int32_t size);
  void QueueChunk(int32_t x, int32_t y, uint32_t level);
  void QueueCell(int32_t x, int32_t y);
  void Insert(int32_t x, int32_t y, uint32_t level, bool final);
  void BuildLevel();
  void TakeWorkerIssues(std::vector<std::string>& from);
  void AddIssue(const std::string& issue, bool unique);

  QRNWorldSpace* m_worldspace = nullptr;
  std::string m_editorID;
  uint32_t m_minLevel = 4;
  uint32_t m_maxLevel = 32;
  uint32_t m_spareLevel = 4;
  uint32_t m_treeLevel = 4;
  int16_t m_originX = 0;
  int16_t m_originY = 0;
  std::multimap<uint32_t, QueueItem> m_queue;
  uint32_t m_skippedCount = 0;
  uint32_t m_totalCount = 0;
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_canceled{false};
  bool m_singleChunk = false;
  int32_t m_singleX = 0;
  int32_t m_singleY = 0;
  uint32_t m_singleLevel = 1;
  uint32_t m_threadCount = 1;
  uint32_t m_flags = 0;
  std::unique_ptr<TreeTypeList> m_treeTypes;
  std::unique_ptr<VLTTerrainObjectTextureAtlasBuilder> m_atlasBuilder;
  std::map<uint32_t, uint32_t> m_levelCounts;
  std::vector<std::string> m_issues;
  bool m_nudgeMouse = false;
  ExistsFunction m_exists;
};
