/*
 * Holds the cell lists, examined count and summary text of an auto-generation in file-level
 * variables, and loads the world around one cell. Callers fill the lists through the returned
 * references, FormatSummary turns their sizes into text, and LoadCellArea uses none of this state.
 */
#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"

#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32Thread.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/IOManager.h"

namespace {

QXTArray<QRNObjectCELL*> g_newCells;
QXTArray<QRNObjectCELL*> g_regenerateCells;
uint32_t g_examinedCount = 0;
char g_summary[NavMeshAutoGeneration::kSummarySize] = {};

void ProcessCompletedCellAreaIO() {
  if (IOManager* manager = IOManager::GetSingleton()) manager->ProcessCompletedTasks();
}

}  // namespace

QXTArray<QRNObjectCELL*>& NavMeshAutoGeneration::GetNewCells() { return g_newCells; }
QXTArray<QRNObjectCELL*>& NavMeshAutoGeneration::GetRegenerateCells() { return g_regenerateCells; }
uint32_t NavMeshAutoGeneration::GetExaminedCount() { return g_examinedCount; }
void NavMeshAutoGeneration::SetExaminedCount(uint32_t count) { g_examinedCount = count; }
const char* NavMeshAutoGeneration::GetSummary() { return g_summary; }

void NavMeshAutoGeneration::FormatSummary(bool includeRegenerate) {
  const int32_t newCount = int32_t(g_newCells.GetSize());
  const int32_t regenerateCount = int32_t(g_regenerateCells.GetSize());
  // Whatever was examined but is in neither list: 100 examined, 60 new and 30 generated before
  // leave 10. Signed, so a count below the list sizes goes negative and adds no line.
  const int32_t handTouched = int32_t(g_examinedCount) - newCount - regenerateCount;
  if (newCount == 0 && regenerateCount == 0) {
    std::snprintf(g_summary, sizeof(g_summary), "No cells available to run navmesh auto generation on");
  } else if (includeRegenerate) {
    std::snprintf(g_summary, sizeof(g_summary),
                  "Set to run navmesh auto generation on %d cells\nIncluding %d previously generated cells",
                  newCount + regenerateCount, regenerateCount);
  } else {
    std::snprintf(g_summary, sizeof(g_summary),
                  "Set to run navmesh auto generation on %d cells\nIgnoring %d previously generated cells", newCount,
                  regenerateCount);
  }
  if (handTouched > 0) {
    char line[128];
    std::snprintf(line, sizeof(line), "\nIgnoring %d hand touched cells", handTouched);
    // The limit is the room left in the summary less one for the terminator, so a long text is cut
    // instead of overrunning.
    std::strncat(g_summary, line, sizeof(g_summary) - std::strlen(g_summary) - 1);
  }
}

void NavMeshAutoGeneration::LoadCellArea(QRNObjectCELL* cell) {
  QRN* world = QRN::GetSingletonOrNull();
  if (cell == nullptr || world == nullptr) return;
  // A cell is 4096 units wide and 2048 leads to its centre: grid (2, -1) gives (10240, -2048).
  const float position[3] = {float(cell->GetGridX()) * 4096.0f + 2048.0f, float(cell->GetGridY()) * 4096.0f + 2048.0f,
                             0.0f};
  // Cells are unloaded before the models and textures are released, so that those only these cells
  // used can go too.
  world->UnloadCells(false, false);
  ModelLoader* loader = ModelLoader::GetSingletonOrNull();
  if (loader != nullptr) loader->ReleaseUnusedModels(false);
  world->ReleaseUnusedTextures(false);
  world->SetWorldSpace(cell->GetWorldSpace(), true);
  // The worldspace may already be current with the grid centred on this very
  // cell: the centre is forgotten, so that the cells just unloaded load again.
  world->ResetGridCoordinates();
  world->UpdateCentreFromPosition(position, true);
  world->FinishGridLoad();
  ProcessCompletedCellAreaIO();
  // Completed tasks are processed on each pass while the loader is busy, with a short sleep
  // between passes to leave the processor to other threads. Without a loader there is no wait.
  while (loader != nullptr && loader->IsBusy()) {
    ProcessCompletedCellAreaIO();
    Sleep(10);
  }
}

void NavMeshAutoGeneration::Reset() {
  g_newCells.Clear(true);
  // Only the list entries go; the cells themselves are not touched.
  g_regenerateCells.Clear(true);
  g_examinedCount = 0;
  g_summary[0] = '\0';
}
