// The navmesh info map's bounds: which of a cell's navmeshes a point belongs
// to, recomputed per cell on the UI thread or as one tasklet per cell.

#include <atomic>
#include <cfloat>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/NavMeshInfo/RecomputeBoundsTaskData.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTaskletManager.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshBoundsBuilder.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

// The vertical widening of the boxes in the overlap test (units).
constexpr float kOverlapSlackZ = 180.0f;
// Polls that only yield before the wait sleeps a millisecond per poll.
constexpr uint32_t kYieldingPolls = 10000;

// The horizontal tests are strict, so boxes that only touch along an edge do not overlap. The
// slack applies to both boxes, so a vertical gap of less than 360 units still counts as an
// overlap: a top at 100 and a bottom at 400 compare as 280 > 220 and overlap, while a bottom at
// 460 gives 280 > 280 and does not.
bool BoxesOverlap(const QXNavmeshExpandedBounds& a, const QXNavmeshExpandedBounds& b) {
  return a.m_max.x > b.m_min.x && b.m_max.x > a.m_min.x && a.m_max.y > b.m_min.y && b.m_max.y > a.m_min.y &&
         a.m_max.z + kOverlapSlackZ > b.m_min.z - kOverlapSlackZ &&
         b.m_max.z + kOverlapSlackZ > a.m_min.z - kOverlapSlackZ;
}

}  // namespace

void NavMeshInfoMap::MarkInfoModified(QXNavmeshInfo& info) {
  info.m_modified = true;
  // On a tasklet worker the map is altered already (the UI thread marked it first).
  if (!IsAltered()) SetAltered(true);
}

void NavMeshInfoMap::RecomputeBoundsForCell(const QRNObjectCELL* cell) {
  if (cell == nullptr) return;
  // 1. The cell's navmeshes, null for a deleted one.
  std::vector<QXTSmartPointer<NavMesh>> navMeshes;
  {
    // The read scope covers only the gathering. The smart pointers hold the navmeshes afterwards,
    // so the slow geometry work below runs without this lock.
    NavMeshArray::ReadScope lock;
    const NavMeshArray& array = cell->GetNavMeshArray();
    for (uint32_t index = 0;; ++index) {
      NavMesh* navMesh = array.PeekNavMeshLocked(index);
      if (navMesh == nullptr) break;
      // A deleted navmesh keeps its slot as null. navMeshes, boxes and builders are all addressed
      // by this same index, so skipping the slot would pair a navmesh with another one's shape.
      navMeshes.emplace_back(navMesh->IsDeleted() ? nullptr : navMesh);
    }
  }
  // 2. Every live navmesh's info loses its bounds.
  size_t live = 0;
  size_t lastLive = 0;
  for (size_t index = 0; index < navMeshes.size(); ++index) {
    if (!navMeshes[index]) continue;
    ++live;
    lastLive = index;
    // This runs before the early return for a single live navmesh, so bounds left from a time when
    // the cell had more navmeshes are cleared as well.
    if (QXNavmeshInfo* info = navMeshes[index]->GetNavmeshInfo()) {
      info->SetBounds(nullptr);
      MarkInfoModified(*info);
    }
  }
  // 3. One live navmesh needs no bounds.
  if (live <= 1) return;
  // 4. The boxes of the vertices the triangles use; an empty navmesh's covers everything.
  std::vector<std::unique_ptr<QXNavmeshExpandedBounds>> boxes(navMeshes.size());
  for (size_t index = 0; index < navMeshes.size(); ++index) {
    if (!navMeshes[index]) continue;
    // These limits stay in place for a navmesh without triangles. Such a box overlaps the box of
    // any other live navmesh, so one empty navmesh sends the whole cell to the builders in step 7.
    NiPoint3 minimum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    NiPoint3 maximum(FLT_MAX, FLT_MAX, FLT_MAX);
    if (navMeshes[index]->GetTriangleCount() != 0) navMeshes[index]->GetBounds(minimum, maximum);
    boxes[index] = std::make_unique<QXNavmeshExpandedBounds>();
    boxes[index]->SetBox(minimum, maximum);
  }
  // 5. Whether any two boxes overlap.
  bool overlap = false;
  // The search ends at the first overlapping pair. One pair is enough to switch every navmesh of
  // the cell to builder shapes, including those whose own boxes are clear of the rest.
  for (size_t i = 0; i < boxes.size() && !overlap; ++i) {
    for (size_t j = i + 1; j < boxes.size() && boxes[i] && !overlap; ++j) {
      overlap = boxes[j] && BoxesOverlap(*boxes[i], *boxes[j]);
    }
  }
  if (!overlap) {
    // 6. Each box is its navmesh's bounds; the last live navmesh keeps none.
    for (size_t index = 0; index < navMeshes.size(); ++index) {
      // With three live navmeshes two get boxes. That is the number ValidateNavmeshBounds and
      // CollectCellsNeedingBounds accept: one fewer than the infos in the cell.
      if (!boxes[index] || index == lastLive) continue;
      if (QXNavmeshInfo* info = navMeshes[index]->GetNavmeshInfo()) {
        info->SetBounds(boxes[index].get());
        MarkInfoModified(*info);
      }
    }
    return;
  }
  // 7. The builders' shapes, each clear of the others; the one with most
  // regions (the later on a tie) keeps no bounds.
  std::vector<std::unique_ptr<QXNavmeshBoundsBuilder>> builders(navMeshes.size());
  // All builders are made before any is refined, because the next loop hands each of them the full
  // set of others.
  for (size_t index = 0; index < navMeshes.size(); ++index) {
    if (!navMeshes[index]) continue;
    builders[index] = std::make_unique<QXNavmeshBoundsBuilder>();
    builders[index]->BuildFromNavmesh(QXTSmartPointer<QXNavmesh>(navMeshes[index].Get()));
  }
  size_t chosen = 0;
  uint32_t mostRegions = 0;
  bool anyChosen = false;
  for (size_t k = 0; k < builders.size(); ++k) {
    if (!builders[k]) continue;
    std::vector<QXNavmeshBoundsBuilder*> others;
    for (size_t other = 0; other < builders.size(); ++other) {
      if (other != k) others.push_back(builders[other].get());
    }
    // Refinement goes in index order: builder k meets the lower-indexed builders already refined
    // and the higher ones still as built. Changing the order of the navmeshes can therefore change
    // the resulting shapes.
    builders[k]->FillNotches(others);
    builders[k]->RemoveInteriorVertices();
    const uint32_t regions = builders[k]->GetTriangleCount();
    // Regions are counted after the interior vertices are gone, so the choice rests on the final
    // shape. Counts of 4, 7 and 7 choose index 2, because >= lets the later one win.
    if (!anyChosen || regions >= mostRegions) {
      chosen = k;
      mostRegions = regions;
      anyChosen = true;
    }
  }
  for (size_t k = 0; k < builders.size(); ++k) {
    if (!builders[k] || k == chosen) continue;
    QXNavmeshInfo* info = navMeshes[k]->GetNavmeshInfo();
    // Step 2 passes over a missing info silently; here it is reported, and the remaining navmeshes
    // of the cell still get their bounds.
    if (info == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Missing NavMeshInfo for NavMesh (%08X) in cell '%s' (%08X) on Save.",
                    navMeshes[k]->GetFormID(), cell->GetEditorID().c_str(), cell->GetFormID());
      QX_REPORT("Missing NavMeshInfo on Save. See warnings for more info.");
      continue;
    }
    // The object made for the box in step 4 is reused as the target of the export; the box itself
    // is not needed after the overlap test.
    builders[k]->Export(*boxes[k]);
    info->SetBounds(boxes[k].get());
    MarkInfoModified(*info);
  }
}

void NavMeshInfoMap::RecomputeBoundsWithTasklets(const QXTArray<const QRNObjectCELL*>& cells,
                                                 QXTaskletManager* manager) {
  if (cells.GetSize() == 0) return;
  if (manager == nullptr) manager = QXTaskletManager::GetSingleton();
  // This must come before the first tasklet is added: MarkInfoModified calls SetAltered only when
  // the map is not yet altered, so the workers never make that call themselves.
  SetAltered(true);
  QXTaskletGroup* group = nullptr;
  if (!manager->CreateTaskletGroup(&group)) {
    ReportWarning(WarningCategory::Pathfinding, "Could not create group for navmesh info bounds computation");
    return;
  }
  if (!manager->BeginTaskletGroup(group)) {
    ReportWarning(WarningCategory::Pathfinding, "Could not open group for navmesh info bounds computation");
  } else {
    NavMeshProgress& progress = NavMeshProgress::Get();
    progress.SetStep("Computing Bounds for Navmeshes");
    // Every task holds a pointer to this counter, so it is declared before the tasks and outlives
    // them.
    std::atomic<uint32_t> done{0};
    std::vector<std::unique_ptr<RecomputeBoundsTaskData>> tasks;
    for (const QRNObjectCELL* cell : cells) {
      auto task = std::make_unique<RecomputeBoundsTaskData>(cell, &done);
      QXTasklet tasklet(task.get());
      // A task is kept only when its tasklet was accepted. A refused one is destroyed at the end
      // of this turn of the loop and its cell is not recomputed.
      if (manager->AddTasklet(group, &tasklet, false)) {
        tasks.push_back(std::move(task));
      } else {
        ReportWarning(WarningCategory::Pathfinding, "Could not add recompute navmesh bounds task for cell %s (%08x)",
                      cell != nullptr ? cell->GetEditorID().c_str() : "", cell != nullptr ? cell->GetFormID() : 0u);
      }
    }
    manager->EndTaskletGroup(group);
    // The wait counts accepted tasks, not cells; with one of ten cells refused, waiting for ten
    // would never end. With none accepted the loop body is not entered, so the percentage never
    // divides by zero.
    const uint32_t added = uint32_t(tasks.size());
    for (uint32_t polls = 0; done.load(std::memory_order_acquire) < added; ++polls) {
      progress.ShowPercent(100.0f * float(done.load(std::memory_order_acquire)) / float(added));
      if (polls < kYieldingPolls) {
        std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    // Each task data waits in its destructor until its tasklet has left the queue.
    tasks.clear();
    progress.SetStep("Computing Bounds for Navmeshes Complete");
  }
  // Reached whether or not the group could be opened, so a created group is destroyed on both
  // paths.
  manager->DestroyTaskletGroup(&group, true);
}

bool NavMeshInfoMap::ValidateNavmeshBounds() const {
  bool valid = true;
  QXReadLockHold lock(m_lock);
  for (const auto& [key, list] : m_cellLists) {
    if (list.GetSize() < 2) continue;
    uint32_t withBounds = 0;
    bool modified = false;
    for (const QXNavmeshInfo* info : list) {
      if (info->m_bounds) ++withBounds;
      // A changed info is recomputed by the next save anyway.
      if ((modified = info->m_modified)) break;
    }
    // One info of each cell may lack bounds. Of three infos, two with bounds pass (2 + 1 >= 3),
    // while one with bounds is reported (1 + 1 < 3).
    if (modified || withBounds + 1 >= list.GetSize()) continue;
    QXTSmartPointer<PathingCell> cell(CellFromKey(key));
    char name[260];
    cell->GetDescription(name, sizeof(name));
    ReportWarning(WarningCategory::Pathfinding, "NavMesh in cell %s should be refinalized, there are navmesh bounds missing",
                  name);
    valid = false;
  }
  return valid;
}

// The upper 32 bits of the key are the worldspace ID. When they are zero the lower 32 are the
// interior cell ID, otherwise they are the grid square, X in the high half and Y in the low half.
// The casts to int16_t restore negative squares: a lower word of 0xFFFD0005 is X -3, Y 5. The
// caller owns the new cell.
PathingCell* NavMeshInfoMap::CellFromKey(uint64_t key) {
  auto* cell = new PathingCell;
  cell->m_worldSpaceID = uint32_t(key >> 32);
  if (cell->m_worldSpaceID == 0) {
    cell->m_interiorCellID = uint32_t(key);
  } else {
    cell->m_gridX = int16_t(uint32_t(key) >> 16);
    cell->m_gridY = int16_t(uint32_t(key) & 0xFFFF);
  }
  return cell;
}

void NavMeshInfoMap::CollectCellsNeedingBounds(QXTArray<const QRNObjectCELL*>& out) const {
  const QRNObjectCELL* generationCell = NavMesh::GetNavMeshGenCell(false);
  QXReadLockHold lock(m_lock);
  for (const auto& [key, list] : m_cellLists) {
    if (list.GetSize() < 2) continue;
    uint32_t withBounds = 0;
    for (const QXNavmeshInfo* info : list) withBounds += info->m_bounds ? 1 : 0;
    // The same count as in ValidateNavmeshBounds, but a modified info does not excuse its cell
    // here.
    if (withBounds + 1 >= list.GetSize()) continue;
    // Any info of the list would do, since all of them are filed under the same cell key.
    const auto* pathingCell = dynamic_cast<const PathingCell*>(list[0]->m_parentCell.Get());
    const QRNObjectCELL* cell = pathingCell != nullptr ? pathingCell->GetCell() : nullptr;
    if (cell != nullptr && cell != generationCell) out.Add(cell);
  }
}
