/*
 * Works out which distant-terrain nodes of the smallest level can be seen from a cell and stores
 * the answer on the cell as one bit per node. The constructor force-loads the LOD and lists the
 * nodes; ComputeCell then takes the viewpoints one after another, with PlanQueries settling nodes
 * by distance and DispatchGroups sending the undecided ones to the test threads. Finished queries
 * come back through StoreQuery into m_pendingQueries, one slot per node index guarded by m_lock,
 * and are read into the bits by ResolveQuery. Seen bits accumulate over the viewpoints, and
 * PropagateVisibility carries them up the tree only once the last result is in.
 */
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinderTestThread.h"
#include "QRNShared/DistantTerrain/VisibilityBits.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

// World units along one side of a cell. Node positions and levels count cells, so both are
// multiplied by this: a level 4 node is 16384 units wide.
constexpr float kCellSize = 4096.0f;
// The viewpoints stand this far over what is under them.
constexpr float kEyeHeight = 512.0f;
// The pick ray starts at this height and only goes down, so geometry above it is not found.
constexpr float kRayStart = 100000.0f;
// Result collection: the first pause and the pause between asks.
constexpr auto kQueryPause = std::chrono::milliseconds(15);
// With the 15 ms pause this bounds a waiting read at about 150 ms for each slot, not for the whole
// collection.
constexpr uint32_t kQueryRetries = 10;
// Ready results are collected after the first group and every this many.
constexpr size_t kCollectEvery = 16;

void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

// The highest hit of a straight-down ray from (x, y, kRayStart) on root.
bool PickDown(NiAVObject* root, float x, float y, float& height) {
  // Without a root or a hit the answer is false and height keeps the caller's value.
  if (root == nullptr) return false;
  // Picking works on world transforms and bounds, so they are brought up to date first.
  root->Update(0.0f);
  NiPick pick(0, 8);
  pick.SetRoot(root);
  pick.SetPickType(NiPick::FIND_FIRST);
  pick.SetFrontOnly(false);
  if (!pick.PickObjects(NiPoint3(x, y, kRayStart), NiPoint3(0.0f, 0.0f, -1.0f))) return false;
  const NiPick::Results& results = pick.GetResults();
  bool hit = false;
  for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
    const NiPick::Record* record = results.GetAt(i);
    if (record == nullptr) continue;
    const float z = record->GetIntersection().z;
    // The first hit replaces whatever height held, and later ones can only raise it. Land below
    // zero therefore works: hits at -300 and -120 give -120, not a leftover 0.
    height = hit ? std::max(height, z) : z;
    hit = true;
  }
  return hit;
}

// PlanQueries uses the chunk and its root without further tests once this has answered true, so
// all three conditions belong here.
bool ChunkLoaded(const VLTTerrainNode* node) {
  const VLTTerrainChunk* chunk = node != nullptr ? node->GetChunk() : nullptr;
  return chunk != nullptr && chunk->IsLoaded() && chunk->GetRoot() != nullptr;
}

}  // namespace

VLTTerrainVisibilityFinder::VLTTerrainVisibilityFinder(QRNWorldSpace* worldSpace) : m_worldSpace(worldSpace) {
  m_savedShowLOD = VLTTerrainManager::GetShowLOD();
  VLTTerrainManager::SetShowLOD(true);
  // The thread list is shared by all finders. Threads are started only while it is empty, so a
  // later finder reuses the running ones.
  if (VLTTerrainVisibilityFinderTestThread::GetThreads().empty()) {
    VLTTerrainVisibilityFinderTestThread::StartThreads(kThreadCount, kThreadStackSize);
  }
  ForceLoadAllLOD(this);
  // Without a worldspace no manager is made. The node list, target and query slots then stay
  // empty, and ComputeCell does nothing.
  if (m_manager == nullptr) return;
  QXHEProfile::BeginEvent("nodelist");
  // The lower limit of 1 keeps the loops below advancing when the manager reports a minimum level
  // of 0.
  const uint32_t step = std::max<uint32_t>(m_manager->GetMinLevel(), 1);
  // A point on a square's far edge finds the same node again: each is listed once.
  std::vector<bool> listed(m_manager->GetNodeCount(), false);
  // Probes the square from -256 up to 256 cells on both axes, once per smallest node. A minimum
  // level of 4 gives 128 x 128 = 16384 probes.
  for (int32_t x = -256; x < 256; x += int32_t(step)) {
    for (int32_t y = -256; y < 256; y += int32_t(step)) {
      const NiPoint3 point(float(x) * kCellSize, float(y) * kCellSize, 0.0f);
      VLTTerrainNode* node = m_manager->FindNode(point, m_manager->GetMinLevel());
      // The index test comes before the lookup in listed, which has exactly one entry per node of
      // the manager.
      if (node == nullptr || node->GetIndex() >= listed.size() || listed[node->GetIndex()]) continue;
      listed[node->GetIndex()] = true;
      m_nodes.push_back(node);
    }
  }
  QXHEProfile::EndEvent("nodelist", "Created LOD node list");
  // A block loaded after the force load's last update is not attached yet:
  // unprepared, its segments draw nothing and it would hide nothing.
  for (VLTTerrainNode* node : m_nodes) {
    VLTDistantObjectBlock* block = node->GetBlock();
    if (block != nullptr && block->IsLoaded() && !block->IsAttached()) block->Attach();
  }
  if (m_manager->HasTree() && m_manager->GetMinLevel() != VLTTerrainManager::kVisibilityLevel) {
    QX_REPORT("min level != block level, will need to adjust visibility computation accordingly");
  }
  LogMessage("There are %i total LOD nodes in this world.", int(m_manager->GetNodeCount()));
  QXHEProfile::BeginEvent("clone");
  QRN* world = QRN::GetSingletonOrNull();
  const std::vector<VLTTerrainVisibilityFinderTestThread*>& threads = VLTTerrainVisibilityFinderTestThread::GetThreads();
  for (size_t i = 0; i < threads.size(); ++i) {
    LogMessage("Cloning LOD world for thread %i...", int(i));
    m_lodWorld = world != nullptr ? world->GetLODRoot() : nullptr;
    if (m_lodWorld != nullptr) m_lodWorld->Update(0.0f);
  }
  QXHEProfile::EndEvent("clone", "Cloned LOD world for each thread...");
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* textures = QXShaderManager::GetTextureManager();
  if (renderer != nullptr && textures != nullptr) {
    QXTextureManager::Description description;
    description.m_pkRenderer = renderer;
    description.m_uiWidth = kTargetWidth;
    description.m_uiHeight = kTargetHeight;
    description.m_eFormat = D3DFMT_A8R8G8B8;
    // Its own depth buffer of its size: the chunks drawn first hide the ones behind them.
    description.m_uiFlags = QXTextureManager::kFlagOwnDepth;
    m_target = textures->BorrowFromPool(description);
  }
  // One slot per node index, empty until a query is stored. StoreQuery drops an index beyond this
  // size.
  m_pendingQueries.resize(m_manager->GetNodeCount());
}

VLTTerrainVisibilityFinder::~VLTTerrainVisibilityFinder() {
  // The threads must be idle first: their jobs were handed this finder and groups of node
  // pointers, and the slots and the manager are torn down below.
  WaitForTestThreads();
  m_lodWorld = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (std::unique_ptr<QXOcclusionQuery>& query : m_pendingQueries) {
      if (query == nullptr) continue;
      QX_REPORT("Shutting down visibility finder but a query is not finished.");
      query.reset();
    }
    m_pendingQueries.clear();
  }
  if (m_manager != nullptr) UnloadAllLOD(this);
  if (m_target != nullptr) {
    if (QXTextureManager* textures = QXShaderManager::GetTextureManager()) textures->ReturnRenderTarget(m_target);
    m_target = nullptr;
  }
  VLTTerrainManager::SetShowLOD(m_savedShowLOD);
}

// ---- Force load and unload ----

void VLTTerrainVisibilityFinder::ForceLoadAllLOD(VLTTerrainVisibilityFinder* finder) {
  if (finder == nullptr || finder->m_worldSpace == nullptr) return;
  LogMessage("Beginning force load of all LOD...");
  QXHEProfile::BeginEvent("forceload");
  if (VLTTerrainManager* current = VLTTerrainManager::GetCurrent()) {
    if (current->GetWorldSpace() == finder->m_worldSpace) current->UnloadAll(true, true);
  }
  QRNWorldSpace* land = finder->m_worldSpace;
  // Climbs to the topmost worldspace this one takes its land from, and the manager is built for
  // that one. Cells are still looked up in m_worldSpace. The test for a worldspace that is its own
  // parent keeps the climb from running forever.
  while (QRNWorldSpace* parent = land->GetParentForUseFlag(1)) {
    if (parent == land) break;
    land = parent;
  }
  finder->m_manager = std::make_unique<VLTTerrainManager>(land);
  VLTTerrainManager& manager = *finder->m_manager;
  // Has to be set before the updates below, which count on the forced level to ask for the whole
  // smallest level.
  manager.SetForcedLevelMode(true, manager.GetMinLevel());
  // The first update asks for every chunk of the smallest level, the flush
  // finishes the loads, the second attaches them (a worldspace without LOD has none).
  if (manager.HasTree()) {
    const NiPoint3 camera(0.0f, 0.0f, 0.0f);
    manager.Update(camera, 1);
    manager.FinishRequestedLoads();
    manager.Update(camera, 1);
  }
  LogMessage("All LOD loaded in %f seconds.", double(QXHEProfile::EndEvent("forceload", nullptr)));
}

void VLTTerrainVisibilityFinder::UnloadAllLOD(VLTTerrainVisibilityFinder* finder) {
  // The manager is released at the end, so a second call finds none and returns here.
  if (finder == nullptr || finder->m_manager == nullptr) return;
  LogMessage("Beginning unload of all LOD...");
  QXHEProfile::BeginEvent("unload");
  finder->m_manager->UnloadAll(true, true);
  finder->m_manager->FlushDatabases();
  finder->m_manager->SetForcedLevelMode(false, 0);
  finder->m_manager.reset();
  LogMessage("All LOD unloaded in %f seconds.", double(QXHEProfile::EndEvent("unload", nullptr)));
}

// ---- One cell ----

std::vector<NiPoint3> VLTTerrainVisibilityFinder::ComputeViewpoints(int16_t x, int16_t y) const {
  std::vector<NiPoint3> viewpoints;
  if (m_manager == nullptr) return viewpoints;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      // The offsets are 0, 1365, 2730 and 4095, so the last point stays just inside the 4096-unit
      // cell. Cell -1 gets -4096, -2731, -1366 and -1.
      const float px = float(x) * kCellSize + float(a) / 3.0f * 4095.0f;
      const float py = float(y) * kCellSize + float(b) / 3.0f * 4095.0f;
      const NiPoint3 point(px, py, 0.0f);
      float z = 0.0f;
      float hit = 0.0f;
      VLTTerrainChunk* chunk = m_manager->FindLoadedGeometry(point, false);
      if (chunk != nullptr && PickDown(chunk->GetRoot(), px, py, hit)) {
        z = hit + kEyeHeight;
      } else {
        QX_REPORT("no pick results");
      }
      const VLTTerrainNode* node = m_manager->FindNode(point, m_manager->GetMinLevel());
      const VLTDistantObjectBlock* block = node != nullptr ? node->GetBlock() : nullptr;
      if (block != nullptr && block->IsLoaded() && PickDown(block->GetRoot(), px, py, hit)) {
        // The higher of land and objects wins, so a viewpoint is not buried in a building. Land at
        // 100 gives 612, and a roof at 900 over it raises the viewpoint to 1412.
        z = std::max(z, hit + kEyeHeight);
      }
      viewpoints.emplace_back(px, py, z);
    }
  }
  return viewpoints;
}

// Both comparisons are strict, so a node at exactly 10240 or 353840 is queried.
VLTTerrainVisibilityFinder::NodeTest VLTTerrainVisibilityFinder::Classify(float distance) {
  if (distance < kNearDistance) return NodeTest::kVisible;
  if (distance > kFarDistance) return NodeTest::kHidden;
  return NodeTest::kQuery;
}

float VLTTerrainVisibilityFinder::DistanceTo(const NiPoint3& point, const VLTTerrainNode& node) {
  // The square of the node's cells: level x level cells from (x, y).
  const float half = float(node.GetLevel()) * kCellSize / 2.0f;
  const float cx = float(node.GetX()) * kCellSize + half;
  const float cy = float(node.GetY()) * kCellSize + half;
  // An axis on which the point lies within the square's span contributes 0. For a level 4 node at
  // (0, 0), half and centre are 8192; the point (20480, 8192) gives dx = 12288 - 8192 = 4096 and
  // dy = 0, so the distance is 4096.
  const float dx = std::max(std::fabs(point.x - cx) - half, 0.0f);
  const float dy = std::max(std::fabs(point.y - cy) - half, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

void VLTTerrainVisibilityFinder::AddToGroups(std::vector<QueryGroup>& groups, VLTTerrainNode* node,
                                             const NiPoint3& viewpoint, const NiPoint3& direction) {
  QueryGroup* best = nullptr;
  // Starting at the limit means a group must be strictly closer than 0.4 to qualify at all, and
  // the closest one then wins. On a tie the earlier group keeps the node.
  float bestAngle = kGroupAngle;
  for (QueryGroup& group : groups) {
    if (!(group.viewpoint == viewpoint)) continue;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN.
    // NaN fails the comparison below, and a perfectly matching group would be passed over.
    const float dot = std::clamp(group.direction.Dot(direction), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle < bestAngle) {
      bestAngle = angle;
      best = &group;
    }
  }
  if (best != nullptr) {
    best->nodes.push_back(node);
    return;
  }
  QueryGroup group;
  group.nodes.push_back(node);
  group.viewpoint = viewpoint;
  // The first node's direction stands for the group from now on; later nodes do not shift it. Two
  // nodes on opposite sides of it can therefore be almost 0.8 radians apart.
  group.direction = direction;
  groups.push_back(std::move(group));
}

void VLTTerrainVisibilityFinder::PlanQueries(const NiPoint3& viewpoint, VisibilityBits& bits,
                                             std::vector<QueryGroup>& groups) const {
  for (VLTTerrainNode* node : m_nodes) {
    const uint32_t index = node->GetIndex();
    if (!ChunkLoaded(node)) {
      bits.Clear(index);
      continue;
    }
    // The bits carry over from earlier viewpoints of the cell, so a node seen once costs no
    // further query.
    if (bits.IsSet(index)) continue;
    switch (Classify(DistanceTo(viewpoint, *node))) {
      case NodeTest::kVisible:
        bits.Set(index);
        break;
      case NodeTest::kHidden:
        // Too far from this viewpoint only. The bit stays unset, and a later viewpoint can still
        // set it.
        break;
      case NodeTest::kQuery: {
        NiAVObject* root = node->GetChunk()->GetRoot();
        // The world bound read next is only current after an update.
        root->Update(0.0f);
        NiPoint3 direction = root->GetWorldBound().GetCenter() - viewpoint;
        const float length = direction.Length();
        if (length > 0.0f) direction = direction * (1.0f / length);
        AddToGroups(groups, node, viewpoint, direction);
        break;
      }
    }
  }
  // A node seen before (near, or from an earlier viewpoint) is not asked
  // again, but it still hides what lies behind it from this viewpoint.
  std::vector<VLTTerrainNode*> occluders;
  // This needs its own pass after the first: a near node late in the list gets its bit only when
  // the first pass reaches it, and would be missing from the occluders if they were gathered on
  // the way.
  for (VLTTerrainNode* node : m_nodes) {
    if (ChunkLoaded(node) && bits.IsSet(node->GetIndex())) occluders.push_back(node);
  }
  // The test thread draws a group from its list's end: nearest last in the
  // list, so near chunks fill the depth buffer before the ones behind them.
  for (QueryGroup& group : groups) {
    if (!(group.viewpoint == viewpoint)) continue;
    std::stable_sort(group.nodes.begin(), group.nodes.end(), [&viewpoint](VLTTerrainNode* a, VLTTerrainNode* b) {
      return DistanceTo(viewpoint, *a) > DistanceTo(viewpoint, *b);
    });
    group.occluders = occluders;
  }
}

void VLTTerrainVisibilityFinder::DispatchGroups(std::vector<QueryGroup>& groups, VisibilityBits& bits) {
  if (m_target == nullptr) {
    // Without a render target nothing can be tested: a node is never hidden untested.
    for (const QueryGroup& group : groups) {
      for (VLTTerrainNode* node : group.nodes) bits.Set(node->GetIndex());
    }
    groups.clear();
    return;
  }
  // Lets StoreQuery read an occupied slot into these bits while jobs run. The bits belong to the
  // caller, so the pointer is cleared again before returning.
  m_currentBits = &bits;
  const std::vector<VLTTerrainVisibilityFinderTestThread*>& threads = VLTTerrainVisibilityFinderTestThread::GetThreads();
  for (size_t i = 0; i < groups.size() && !threads.empty(); ++i) {
    bool given = false;
    // Goes round the threads until one accepts the group, so groups are handed out in list order.
    while (!given) {
      for (VLTTerrainVisibilityFinderTestThread* thread : threads) {
        if (thread->TryStartJob(this, groups[i])) {
          given = true;
          break;
        }
        // A busy thread waits for the UI thread to draw its group.
        QXUIThreadQueue::ProcessPending();
        Pause(std::chrono::milliseconds(1));
      }
    }
    if (i % kCollectEvery == 0) CollectQueryResults(bits, false);
  }
  // ComputeCell passes the same list for every viewpoint, so it must be left empty here.
  groups.clear();
  WaitForTestThreads();
  // Only after the threads are idle have their queries been stored, so the waiting read comes
  // last.
  CollectQueryResults(bits, true);
  m_currentBits = nullptr;
}

void VLTTerrainVisibilityFinder::ComputeCell(int16_t x, int16_t y) {
  // Without built LOD there is nothing to see.
  if (m_worldSpace == nullptr || m_manager == nullptr || !m_manager->HasTree()) return;
  QRNObjectCELL* cell = m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
  if (cell == nullptr || cell->IsInterior()) return;
  m_cellX = x;
  m_cellY = y;
  QXHEProfile::BeginEvent("viscell");
  QXOcclusionQuery::SetQueriesForced(true);
  const std::vector<NiPoint3> viewpoints = ComputeViewpoints(x, y);
  auto bits = std::make_unique<VisibilityBits>(m_manager->GetNodeCount(), false);
  std::vector<QueryGroup> groups;
  // Each viewpoint is planned, drawn and collected before the next one is planned. That way its
  // results spare the next viewpoint queries and supply it with occluders.
  for (const NiPoint3& viewpoint : viewpoints) {
    PlanQueries(viewpoint, *bits, groups);
    DispatchGroups(groups, *bits);
  }
  WaitForTestThreads();
  CollectQueryResults(*bits, true);
  // Reads the smallest level's bits, so it must follow the last collection and precede the report
  // and the store.
  PropagateVisibility(m_manager->GetRoot(), *bits);
  ReportCellVisibility(*bits);
  char label[96];
  std::snprintf(label, sizeof label, "Visibility computation for cell %i, %i", int(x), int(y));
  QXHEProfile::EndEvent("viscell", label);
  // Ownership of the bits passes to the cell's data here; bits is null afterwards.
  cell->SetLODVisibilityData(std::make_unique<TerrainVisibilityData>(std::move(bits)));
  QXOcclusionQuery::SetQueriesForced(false);
}

// ---- Results ----

void VLTTerrainVisibilityFinder::WaitForTestThreads() {
  // The threads hand device work to the UI thread, so a plain blocking wait here would leave both
  // sides waiting for each other. Short waits alternate with running the queued calls.
  for (VLTTerrainVisibilityFinderTestThread* thread : VLTTerrainVisibilityFinderTestThread::GetThreads()) {
    while (!thread->WaitUntilIdle(1)) QXUIThreadQueue::ProcessPending();
  }
}

bool VLTTerrainVisibilityFinder::ResolveQuery(uint32_t index, VisibilityBits& bits, bool wait) {
  std::unique_ptr<QXOcclusionQuery>& query = m_pendingQueries[index];
  if (query == nullptr) return false;
  uint32_t count = 0;
  bool answered = query->GetResult(count, true);
  for (uint32_t retry = 0; wait && !answered && retry < kQueryRetries; ++retry) {
    Pause(kQueryPause);
    answered = query->GetResult(count, true);
  }
  if (!answered && !wait) return false;
  if (!answered) {
    LogMessage("Waited too long for an occlusion result %i.  Giving up.", int(index));
    // An unanswered query counts as seen: drawing a node needlessly is milder than a hole in the
    // view.
    count = 1;
  }
  // A result of 0 leaves the bit alone, so being hidden from one viewpoint does not undo being
  // seen from another.
  if (count > 0) bits.Set(index);
  query.reset();
  return true;
}

void VLTTerrainVisibilityFinder::CollectQueryResults(VisibilityBits& bits, bool wait) {
  // The pause comes before the lock is taken, so it does not hold up StoreQuery.
  Pause(kQueryPause);
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t count = m_manager != nullptr ? std::min<uint32_t>(m_manager->GetNodeCount(), uint32_t(m_pendingQueries.size()))
                                             : uint32_t(m_pendingQueries.size());
  for (uint32_t i = 0; i < count; ++i) ResolveQuery(i, bits, wait);
}

void VLTTerrainVisibilityFinder::StoreQuery(uint32_t index, std::unique_ptr<QXOcclusionQuery> query) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (index >= m_pendingQueries.size()) return;
  // Overwriting the slot would lose the older answer, so it is read first. ResolveQuery takes no
  // lock itself because m_lock is already held here and is not recursive. With no current bits the
  // older query is dropped unread.
  if (m_pendingQueries[index] != nullptr && m_currentBits != nullptr) ResolveQuery(index, *m_currentBits, true);
  m_pendingQueries[index] = std::move(query);
}

void VLTTerrainVisibilityFinder::PropagateVisibility(VLTTerrainNode* node, VisibilityBits& bits) {
  if (node == nullptr || node->GetManager() == nullptr) return;
  // The smallest level holds the measured results, so its bits are left as they are and the
  // recursion ends.
  if (node->GetLevel() <= node->GetManager()->GetMinLevel()) return;
  bool seen = false;
  for (uint32_t i = 0; i < 4; ++i) {
    VLTTerrainNode* child = node->QChild(i);
    if (child == nullptr) continue;
    // The child is settled before its bit is read, and this call runs for every child even once
    // seen is true. With a minimum level of 4, a level 16 node thus sees level 8 bits already
    // derived from level 4.
    PropagateVisibility(child, bits);
    seen = seen || bits.IsSet(child->GetIndex());
  }
  if (seen) {
    bits.Set(node->GetIndex());
  } else {
    // A larger node has no result of its own: without a seen child its bit is cleared, whatever it
    // held before.
    bits.Clear(node->GetIndex());
  }
}

uint32_t VLTTerrainVisibilityFinder::ReportCellVisibility(const VisibilityBits& bits) const {
  const uint32_t total = m_manager != nullptr ? m_manager->GetNodeCount() : 0;
  // Counts nodes of all levels. After propagation a single seen level 4 node in a tree with root
  // level 32 counts as four: itself and its parents at 8, 16 and 32.
  const uint32_t seen = bits.CountSet(total);
  LogMessage("Cell %i, %i: %i / %i LOD nodes are visible from this cell.", int(m_cellX), int(m_cellY), int(seen),
             int(total));
  return seen;
}

void VLTTerrainVisibilityFinder::ShutdownTestThreads() { VLTTerrainVisibilityFinderTestThread::ShutdownAll(); }

