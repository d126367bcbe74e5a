/*
 * Plans and carries out one LOD build. Start resets the results and passes the job to the
 * dispatcher thread, whose Run computes the worldspace's square, lets Plan walk it as a quadtree
 * into a queue sorted by level, and calls BuildLevel until the queue is empty or the job is
 * canceled. The two threads meet in the atomic flags m_done and m_canceled; the queue, counts and
 * issues have no lock, so the starting thread should leave them alone until IsDone answers true.
 */
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Thread.h"
#include "QRNShared/DistantTerrain/LODBuildLog.h"
#include "QRNShared/DistantTerrain/TreeTypeList.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildDispatcherThread.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildThread.h"
#include "QRNShared/DistantTerrain/VLTTerrainObjectBlockBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainObjectTextureAtlasBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/DistantTerrain/VLTTerrainWaterMeshBuilder.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

// Cells are 4096 units: a world coordinate's cell is its integer value >> 12.
constexpr float kLargestCellCoordinate = 32767.0f * 4096.0f;

// The last argument of ScratchTerrainMeshExists picks the scratch mesh (true) or the final one
// (false).
bool FileExists(VLTTerrainBuildJob::Product product, const char* name, int x, int y, uint32_t level) {
  switch (product) {
    case VLTTerrainBuildJob::Product::kScratchMesh:
      return VLTTerrainUtils::ScratchTerrainMeshExists(name, x, y, int(level), true);
    case VLTTerrainBuildJob::Product::kFinalMesh:
      return VLTTerrainUtils::ScratchTerrainMeshExists(name, x, y, int(level), false);
    case VLTTerrainBuildJob::Product::kSourceDiffuse:
      return VLTTerrainUtils::SourceDiffuseTextureExists(name, x, y, int(level));
    case VLTTerrainBuildJob::Product::kSourceNormal:
      return VLTTerrainUtils::SourceNormalTextureExists(name, x, y, int(level));
  }
  return false;
}

}  // namespace

VLTTerrainBuildJob::VLTTerrainBuildJob(QRNWorldSpace* worldspace, uint32_t minLevel, uint32_t maxLevel,
                                       uint32_t spareLevel, uint32_t treeLevel)
    : m_worldspace(worldspace),
      m_editorID(VLTTerrainUtils::WorldSpaceName(worldspace)),
      m_minLevel(minLevel),
      m_maxLevel(maxLevel),
      m_spareLevel(spareLevel),
      m_treeLevel(treeLevel),
      m_treeTypes(std::make_unique<TreeTypeList>(worldspace)),
      m_atlasBuilder(std::make_unique<VLTTerrainObjectTextureAtlasBuilder>(worldspace)) {
  // hardware_concurrency may return 0 when the number is not known, so one thread is the least.
  m_threadCount = std::max(1u, std::thread::hardware_concurrency());
  AppendBuildLog("Using %i processors/cores.", int(m_threadCount));
  // The workers come from a shared list and may still hold values of an earlier job. Idle is the
  // state in which BuildLevel hands out work.
  for (VLTTerrainBuildThread* worker : VLTTerrainBuildThread::GetWorkers(m_threadCount)) {
    worker->SetIdle();
    worker->rebuild = false;
    worker->treeTypes = m_treeTypes.get();
  }
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
VLTTerrainBuildJob::~VLTTerrainBuildJob() = default;

void VLTTerrainBuildJob::SetSingleChunk(int32_t x, int32_t y, uint32_t level) {
  m_singleChunk = true;
  m_singleX = x;
  m_singleY = y;
  m_singleLevel = level;
}

// Everything is reset before Go, since the dispatcher thread may enter Run at once. A Cancel made
// before Start is lost, because m_canceled is cleared here.
void VLTTerrainBuildJob::Start(uint32_t flags) {
  m_treeTypes->ClearTreeTypes();
  m_issues.clear();
  VLTTerrainObjectBlockBuilder::ResetObjectLODStatistics();
  VLTTerrainWaterMeshBuilder::ResetWaterVertexCount();
  m_flags = flags;
  m_done.store(false, std::memory_order_release);
  m_canceled.store(false, std::memory_order_release);
  // Diffuse and normal together give 0x6, which shares no bit with 0x31 (meshes, objects, trees),
  // so such a build runs on one worker.
  if ((flags & (kMeshes | kObjects | kTrees)) == 0) {
    m_threadCount = 1;
    AppendBuildLog("Switching to singlethreaded mode since we are only building textures.");
  }
  VLTTerrainBuildDispatcherThread::Get().Go(this, m_threadCount);
}

void VLTTerrainBuildJob::Cancel(bool logIt) {
  if (logIt) AppendBuildLog("Build cancel requested.  Canceling...");
  // Only raises the flag. BuildLevel reads it before each hand-out, and Run before each level.
  m_canceled.store(true, std::memory_order_release);
}

// The job cannot be started again after this, as Start uses m_treeTypes, which is freed here.
void VLTTerrainBuildJob::Shutdown() {
  LogMessage("Shutting down build system...");
  m_issues.clear();
  m_levelCounts.clear();
  m_queue.clear();
  m_atlasBuilder.reset();
  // The workers keep no pointer into a job that is gone.
  for (VLTTerrainBuildThread* worker : VLTTerrainBuildThread::GetWorkers(m_threadCount)) {
    worker->treeTypes = nullptr;
    worker->atlasBuilder = nullptr;
  }
  m_treeTypes.reset();
}

uint32_t VLTTerrainBuildJob::StrideForSize(int32_t size) {
  // Doubles from 1 until size is covered: 192 gives 256, 256 stays 256, and zero or a negative
  // size gives 1. The comparison is made in 64 bits so that a negative size is not read as a huge
  // unsigned one.
  uint32_t stride = 1;
  while (int64_t(stride) < int64_t(size)) stride <<= 1;
  return stride;
}

VLTTerrainBuildJob::Square VLTTerrainBuildJob::ComputeSquare(const QRNWorldSpace* worldspace) {
  Square square;
  const char* name = VLTTerrainUtils::WorldSpaceName(worldspace);
  // This name gets a fixed square of cells -96 to 95 on both axes, whatever its bounds are; 256 is
  // the power of two that covers 192.
  if (std::strcmp(name, "Ilvaris") == 0) {
    square.x0 = -96;
    square.y0 = -96;
    square.size = 192;
    square.stride = 256;
    return square;
  }
  if (worldspace == nullptr) return square;
  const float minX = worldspace->GetMinimumX();
  const float minY = worldspace->GetMinimumY();
  const float maxX = worldspace->GetMaximumX();
  const float maxY = worldspace->GetMaximumY();
  // A worldspace without cells has no bounds (minimum above maximum); bounds
  // past the cell grid are clamped to it.
  if (!(minX <= maxX) || !(minY <= maxY)) return square;
  // The clamp keeps cells within -32767 to 32767, so they fit the 16-bit origin. The shift rounds
  // down for negative values too: -4097 is in cell -2, where a division by 4096 would give -1.
  const auto cell = [](float value) {
    return int32_t(std::clamp(value, -kLargestCellCoordinate, kLargestCellCoordinate)) >> 12;
  };
  const int32_t x0 = cell(std::floor(minX));
  const int32_t x1 = cell(std::ceil(maxX));
  const int32_t y0 = cell(std::floor(minY));
  const int32_t y1 = cell(std::ceil(maxY));
  square.x0 = int16_t(x0);
  square.y0 = int16_t(y0);
  // The longer side counts for both axes. Bounds of -8192 to 40960 in x give cells -2 and 10, a
  // size of 12 and, if y is no longer, a stride of 16.
  square.size = std::max(x1 - x0, y1 - y0);
  square.stride = StrideForSize(square.size);
  return square;
}

// Never below m_minLevel, so a very small worldspace still has a node at that level.
uint32_t VLTTerrainBuildJob::RootLevel(const Square& square) const { return std::max(square.stride, m_minLevel); }

void VLTTerrainBuildJob::Plan(uint32_t flags, const Square& square, ExistsFunction exists) {
  m_flags = flags;
  // The default test captures a copy of the editor ID, not the job, and asks the disk each time it
  // is called.
  m_exists = exists != nullptr ? std::move(exists)
                               : ExistsFunction([name = m_editorID](Product product, int x, int y, uint32_t level) {
                                   return FileExists(product, name.c_str(), x, y, level);
                                 });
  m_originX = square.x0;
  m_originY = square.y0;
  // Counts and queue start afresh, so planning again does not add to an earlier plan.
  m_skippedCount = 0;
  m_levelCounts.clear();
  m_queue.clear();
  if (!m_singleChunk) {
    // A square of size 0 queues nothing, and Run then reports that there is nothing to build.
    if (square.size > 0) QueueArea(square.x0, square.y0, RootLevel(square), square.size);
  } else if (m_singleLevel == 1) {
    QueueCell(m_singleX, m_singleY);
  } else {
    QueueChunk(m_singleX, m_singleY, m_singleLevel);
  }
}

void VLTTerrainBuildJob::Insert(int32_t x, int32_t y, uint32_t level, bool final) {
  QueueItem item;
  item.x = int16_t(x);
  item.y = int16_t(y);
  item.level = level;
  item.final = final;
  // The level is the key, so begin() is always an item of the smallest level left. Items of equal
  // level keep the order in which they were planned.
  m_queue.emplace(level, item);
  ++m_levelCounts[level];
}

// Visits the node at (x, y) and its four quarters. The size stays that of the whole square
// throughout the recursion; only the level is halved.
void VLTTerrainBuildJob::QueueArea(int32_t x, int32_t y, uint32_t level, int32_t size) {
  // Cuts off nodes that start past the square's east or north edge, as the root may be larger than
  // the square. With origin -96 and size 192, a node at x = 32 is kept and one at x = 96 is
  // dropped.
  if (int16_t(x) >= int16_t(m_originX + size) || int16_t(y) >= int16_t(m_originY + size)) return;
  if (level <= 1) {
    QueueCell(x, y);
    return;
  }
  // Levels below m_minLevel are visited only for meshes. With a minimum of 4 and only objects
  // asked for, the walk stops at 4; with meshes it goes on to 2 and to single cells.
  if (level != m_minLevel || (m_flags & kMeshes) != 0) {
    const int32_t h = int32_t(level / 2);
    QueueArea(x, y, uint32_t(h), size);
    QueueArea(x + h, y, uint32_t(h), size);
    QueueArea(x, y + h, uint32_t(h), size);
    QueueArea(x + h, y + h, uint32_t(h), size);
  }
  // Nodes above m_maxLevel only lead to their quarters. With a root of 256 and a maximum of 32,
  // levels 256, 128 and 64 are not queued.
  if (level <= m_maxLevel) QueueChunk(x, y, level);
}

void VLTTerrainBuildJob::QueueChunk(int32_t x, int32_t y, uint32_t level) {
  const bool scratch = m_exists(Product::kScratchMesh, x, y, level);
  // Below m_minLevel the scratch mesh alone is enough; from there up the final mesh must exist as
  // well. For a minimum of 4, a level 8 chunk with only its scratch mesh is queued again in a mesh
  // build.
  const bool meshDone = level < m_minLevel ? scratch : scratch && m_exists(Product::kFinalMesh, x, y, level);
  const bool needMesh = !meshDone && (m_flags & kMeshes) != 0;
  const bool needDiffuse = (m_flags & kDiffuse) != 0 && !m_exists(Product::kSourceDiffuse, x, y, level);
  const bool needNormal = (m_flags & kNormal) != 0 && !m_exists(Product::kSourceNormal, x, y, level);
  // Objects and trees have no existence test, so asking for either queues each chunk reached. A
  // single chunk is queued whatever exists.
  if (!needMesh && !needDiffuse && !needNormal && (m_flags & (kObjects | kTrees)) == 0 && !m_singleChunk) {
    ++m_skippedCount;
    return;
  }
  // The final flag marks levels from m_minLevel to m_maxLevel, both included.
  Insert(x, y, level, m_minLevel <= level && level <= m_maxLevel);
}

void VLTTerrainBuildJob::QueueCell(int32_t x, int32_t y) {
  // A cell's only product here is its scratch mesh, so without kMeshes it counts as skipped unless
  // it is the single chunk.
  if (((m_flags & kMeshes) != 0 && !m_exists(Product::kScratchMesh, x, y, 1)) || m_singleChunk) {
    Insert(x, y, 1, false);
  } else {
    ++m_skippedCount;
  }
}

void VLTTerrainBuildJob::AddIssue(const std::string& issue, bool unique) {
  // A linear search through the list, made only when the caller wants duplicates dropped.
  if (unique && std::find(m_issues.begin(), m_issues.end(), issue) != m_issues.end()) return;
  m_issues.push_back(issue);
}

void VLTTerrainBuildJob::TakeWorkerIssues(std::vector<std::string>& from) {
  for (const std::string& issue : from) AddIssue(issue, true);
  from.clear();
}

void VLTTerrainBuildJob::BuildLevel() {
  // The queue must not be empty here; Run checks that before each call.
  const uint32_t level = m_queue.begin()->first;
  AppendBuildLog("*** Building level %i ***", int(level));
  std::vector<VLTTerrainBuildThread*>& workers = VLTTerrainBuildThread::GetWorkers(m_threadCount);
  const uint32_t count = std::min<uint32_t>(m_threadCount, uint32_t(workers.size()));
  while (!m_queue.empty() && m_queue.begin()->first == level && !IsCanceled()) {
    for (uint32_t i = 0; i < count; ++i) {
      VLTTerrainBuildThread* worker = workers[i];
      // Tested anew for each worker, because a hand-out in this same pass may have taken the
      // level's last item or a cancel may have come in.
      if (!worker->IsIdle() || m_queue.empty() || m_queue.begin()->first != level || IsCanceled()) continue;
      // Done while the worker is idle and before Go, so the list is not read while the worker adds
      // to it.
      TakeWorkerIssues(worker->issues);
      // A copy, as the queue entry is erased below. All the worker's fields must be set before Go
      // lets it start.
      const QueueItem item = m_queue.begin()->second;
      worker->worldspace = m_worldspace;
      worker->editorID = m_editorID;
      worker->x = item.x;
      worker->y = item.y;
      worker->level = item.level;
      worker->final = item.final;
      worker->flags = m_flags;
      worker->treeLevel = m_treeLevel;
      worker->isMinLevel = item.level == m_minLevel;
      worker->atlasBuilder = m_atlasBuilder.get();
      worker->treeTypes = m_treeTypes.get();
      // A single chunk is built even though its files may exist, and the worker is told so.
      worker->rebuild = m_singleChunk;
      worker->Go();
      m_queue.erase(m_queue.begin());
    }
    // Workers are polled for idleness instead of signalling, so a finished one may wait about 10
    // ms for its next chunk.
    Sleep(10);
    if (m_nudgeMouse) VLTTerrainUtils::NudgeMouse();
  }
  // Waits for each worker, after a cancel too. The next level needs this one's meshes, and the
  // issue lists and tree types are read only once the workers have stopped.
  for (uint32_t i = 0; i < count; ++i) {
    while (!workers[i]->IsIdle()) Sleep(1);
    for (const std::string& issue : workers[i]->issues) AddIssue(issue, false);
    workers[i]->issues.clear();
  }
  if ((m_flags & kTrees) != 0) m_treeTypes->WriteTreeList();
  if (!IsCanceled()) AppendBuildLog("*** Finished building level %i ***", int(level));
}

void VLTTerrainBuildJob::Run() {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler != nullptr) handler->SetSaveWhileBusy(true);
  // This count and the busy flag are undone at the end of Run, and m_done is set there too. An
  // early return would leave messages suppressed and the job never done.
  IncrementMessageBoxSuppressCount();
  SetBuildProgress(0, 1);
  VLTTerrainUtils::CreateLODFolders(m_worldspace);
  std::vector<VLTTerrainBuildThread*>& workers = VLTTerrainBuildThread::GetWorkers(m_threadCount);
  const uint32_t count = std::min<uint32_t>(m_threadCount, uint32_t(workers.size()));
  LogMessage("Terrain build dispatcher initializing %i worker threads.", int(count));
  for (uint32_t i = 0; i < count; ++i) {
    LogMessage("Initializing worker thread %i (%p)...", int(i), static_cast<void*>(workers[i]));
    workers[i]->EnsureStarted();
  }
  AppendBuildLog("Creating queue of files to be built...");
  const Square square = ComputeSquare(m_worldspace);
  // The flags are those Start stored. No existence test is passed, so the files on disk decide
  // what is skipped.
  Plan(m_flags, square);
  for (const auto& [level, count] : m_levelCounts) AppendBuildLog("Building %i chunks at level %i.", int(count), int(level));
  if (!m_singleChunk && square.size > 0) {
    VLTTerrainUtils::LODSettings settings;
    settings.valid = true;
    settings.originX = square.x0;
    settings.originY = square.y0;
    settings.rootLevel = RootLevel(square);
    settings.minLevel = m_minLevel;
    // The maximum cannot exceed the root: a square of size 10 has root 16, so a maximum of 32 is
    // written as 16.
    settings.maxLevel = std::min(m_maxLevel, settings.rootLevel);
    // The settings folder is not one of the build's own folders: a data folder without it still gets the file.
    CreateDirectoryA("Data\\LODSettings", nullptr);
    VLTTerrainUtils::WriteLODSettings(m_editorID.c_str(), settings);
  }
  // Skipped chunks count as finished work: 30 skipped and 10 queued start the progress at 30 of
  // 40.
  m_totalCount = m_skippedCount + uint32_t(m_queue.size());
  SetBuildProgress(m_skippedCount, m_totalCount);
  if (m_queue.empty()) AppendBuildLog("Nothing to build.  Delete existing files if you want to build new ones.");
  // The atlas is made before the first chunk is handed out, since the workers receive a pointer to
  // its builder.
  if ((m_flags & kObjects) != 0 && !m_singleChunk) {
    AppendBuildLog("Building object texture atlas...");
    m_atlasBuilder->Run();
    if (const char* errors = m_atlasBuilder->GetErrorReport()) {
      AppendBuildLog("Texture atlas build failed with the following errors:");
      AppendBuildLog("%s", errors);
      // Canceling keeps the loop below from building any level, while the closing report and
      // clean-up still run.
      m_canceled.store(true, std::memory_order_release);
    }
  }
  while (!m_queue.empty() && !IsCanceled()) BuildLevel();
  AppendBuildLog("Waiting for build worker threads to finish...");
  AppendBuildLog(IsCanceled() ? "Build canceled.  All worker threads have been terminated." : "Build complete.");
  if ((m_flags & kObjects) != 0) {
    const VLTTerrainObjectBlockBuilder::Statistics statistics = VLTTerrainObjectBlockBuilder::GetObjectLODStatistics();
    AppendBuildLog("%i LOD object triangles.", int(statistics.acceptedTriangles));
    AppendBuildLog("    %i were rejected (%i degenerate, %i under landscape).",
                   int(statistics.degenerateTriangles + statistics.trianglesUnderLandscape),
                   int(statistics.degenerateTriangles), int(statistics.trianglesUnderLandscape));
    AppendBuildLog("%i total LOD object vertices.", int(statistics.emittedVertices));
  }
  if ((m_flags & kMeshes) != 0) {
    // The distant water is not decimated: no vertex is removed.
    AppendBuildLog("%i total water vertices (%i were removed in decimation)",
                   int(VLTTerrainWaterMeshBuilder::GetWaterVertexCount()), 0);
  }
  if (!m_issues.empty()) {
    AppendBuildLog("The following issues were detected during the build process:");
    for (const std::string& issue : m_issues) AppendBuildLog("%s", issue.c_str());
  } else {
    AppendBuildLog("No major issues detected.");
  }
  if (handler != nullptr) handler->SetSaveWhileBusy(false);
  DecrementMessageBoxSuppressCount();
  VLTTerrainObjectBlockBuilder::ReleaseTestedLand();
  // Last: the progress window deletes the job as soon as it sees it done.
  m_done.store(true, std::memory_order_release);
}
