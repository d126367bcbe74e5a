// The cell test run: one cell per idle frame of the render window, every
// exterior cell of every worldspace and then every interior, each loaded,
// shown and measured into "TestAllCells.xls" and "TestAllCells-Contexts.csv".

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/MemoryUsageTracker.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/Setting.h"

namespace {

constexpr char kCellFile[] = "TestAllCells.xls";
constexpr char kContextFile[] = "TestAllCells-Contexts.csv";
constexpr uint32_t kCountdown = 10;

// Commands that pass here do work only on every eleventh call; 0, 6, 7, 9 and the stop commands -1
// and 100 act at once.
bool PassesCountdown(int32_t command) {
  return (command >= 1 && command <= 5) || command == 8 || (command >= 10 && command <= 49);
}

// Ignores case, so "TestCell" and "TESTHall" both match. An ID shorter than four characters is
// handled by its terminator: for "te" the third comparison meets '\0' instead of 's' and returns
// before reading further. A null ID counts as no match.
bool BeginsWithTest(const char* editorID) {
  if (editorID == nullptr) return false;
  for (int i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(editorID[i])) != "test"[i]) return false;
  }
  return true;
}

// The memory manager's heaps in KB (it keeps no pools or compacting stores).
struct MemoryFigures {
  // Slots 0-3 hold the heap figures, 4-7 pools, 8-11 compacting stores and 12-15 totals. The
  // header row of StartCellTest and the names in MemoryReport follow the same order, so a slot
  // cannot move without changing both.
  uint32_t m_values[16] = {};
};

MemoryFigures CollectMemoryFigures() {
  MemoryFigures figures;
  MemoryManager& manager = MemoryManager::GetSingleton();
  // Bytes are summed over the heaps first and shifted to KB once at the end, so fractions are not
  // lost per heap: two heaps of 1536 bytes give 3 KB, not 1 + 1.
  size_t committed = 0, size = 0, used = 0, free = 0;
  for (uint32_t i = 0; i < manager.GetHeapCount(); ++i) {
    MemoryStoreStats stats;
    // A heap that yields no statistics is left out of the sums.
    if (!manager.GetHeapStats(i, &stats, false)) continue;
    committed += stats.m_committedBytes;
    size += stats.m_reservedBytes;
    used += stats.m_allocatedBytes;
    free += stats.m_freeBytes;
  }
  const uint32_t heap[4] = {uint32_t(committed >> 10), uint32_t(size >> 10), uint32_t(used >> 10), uint32_t(free >> 10)};
  for (int i = 0; i < 4; ++i) {
    figures.m_values[i] = heap[i];       // heap
    figures.m_values[12 + i] = heap[i];  // total
  }
  return figures;
}

// Callers supply their own "\r\n". A failed write only raises a warning, so the run goes on
// without that row.
void Append(const char* file, const std::string& text) {
  if (!AppendLogLine(file, text.c_str(), false)) {
    ReportWarning(WarningCategory::Cells, "Unable to write file \"%s\".", file);
  }
}

std::string MemoryColumns(const MemoryFigures& figures) {
  std::string columns;
  // The tab comes before each value, so the result can be joined straight onto a row that does not
  // end in a tab.
  for (uint32_t value : figures.m_values) columns += "\t" + std::to_string(value);
  return columns;
}

std::string MemoryReport(const MemoryFigures& figures) {
  static const char* const kNames[16] = {
      "HeapCommitted",       "HeapSize",       "HeapUsed",       "HeapFree",       "PoolCommitted",
      "PoolSize",            "PoolUsed",       "PoolFree",       "CompactingCommitted", "CompactingSize",
      "CompactingUsed",      "CompactingFree", "TotalCommitted", "TotalSize",      "TotalUsed",
      "TotalFree"};
  std::string report;
  for (int i = 0; i < 16; ++i) report += std::string(" ") + kNames[i] + ": " + std::to_string(figures.m_values[i]);
  return report;
}

// The worldspace's bounds as cell coordinates: the lower corner truncated and
// shifted right by 12; the upper corner is the far edge of the last cell (as
// the worldspace grows its bounds by whole cells), so the cell below it. False
// when the bounds are unset or past the grid's reach.
bool BoundsToCellRange(const QRNWorldSpace* worldSpace, int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) {
  const float bounds[4] = {worldSpace->GetMinimumX(), worldSpace->GetMinimumY(), worldSpace->GetMaximumX(),
                           worldSpace->GetMaximumY()};
  constexpr float kReach = 2147483520.0f;  // the largest float below 2^31
  for (const float value : bounds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // The limit also keeps the int32_t conversions below within range.
    if (!(std::fabs(value) <= kReach)) return false;
  }
  if (bounds[0] > bounds[2] || bounds[1] > bounds[3]) return false;
  // The shift divides by the cell size of 4096 and rounds down, also for negatives: -5000 gives
  // cell -2, where a plain division would give -1.
  minX = int32_t(bounds[0]) >> 12;
  minY = int32_t(bounds[1]) >> 12;
  // An upper bound of 8192 gives 8191 >> 12 = 1, the last cell inside, not cell 2. Bounds that are
  // all zero give a maximum of -1 below a minimum of 0, an empty range that NextCellToTest steps
  // over.
  maxX = (int32_t(std::ceil(bounds[2])) - 1) >> 12;
  maxY = (int32_t(std::ceil(bounds[3])) - 1) >> 12;
  return true;
}

// The cell test's callback of commands 6 and 7.
void RenderTestVisitedCell(QRNObjectCELL* cell, void* userData, uint32_t) {
  (void)QRNObjectCELL::RenderTest(cell, userData);
}

// Decides whether a cell is worth a visit. Deleted cells and cells without references are refused
// before the location chain and the reference list are walked.
bool CellQualifies(QRNObjectCELL* cell, const QRNForm* location) {
  if (cell == nullptr || cell->IsDeleted() || cell->GetReferenceCount() == 0) return false;
  // With a location filter the cell's location, or one it lies within, must be that one.
  if (location != nullptr) {
    const auto* own = dynamic_cast<const VLTLocation*>(cell->GetLocation());
    uint32_t depth = 0;  // a parent chain that loops back ends the walk
    while (own != nullptr && own != location && ++depth < 256) own = own->GetParentLocation();
    if (own != location) return false;
  }
  // One reference whose base is not an NPC is enough. A cell holding nothing but NPCs or empty
  // slots is passed over.
  for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i);
    if (reference != nullptr && !reference->HasNPCBase()) return true;
  }
  return false;
}

}  // namespace

QXTEventSource<QRN::CellTestFinishedEvent>& QRN::GetCellTestFinishedEvents() {
  // Created on first use and never deleted, so the source stays valid for sinks that are still in
  // use while static objects are destroyed at exit.
  static QXTEventSource<CellTestFinishedEvent>* source = new QXTEventSource<CellTestFinishedEvent>();
  return *source;
}

// Entry point for each idle frame. A command other than 0 first sets up or renews the run through
// StartCellTest, and then a single StepCellTest visits at most one cell.
void QRN::RunCellTest(int32_t command) {
  Setting* upgrade = nullptr;
  // Done ahead of the countdown, so the setting is already off during the frames that only wait.
  if (FindIniSetting(INISettingCollection::GetSingleton(), "bUseTextureUpgrade:LOD", upgrade)) upgrade->SetBool(false);
  if (PassesCountdown(command)) {
    // With the counter at 10 the next ten calls each take one off and return; the eleventh finds
    // 0, refills the counter and does the work. This leaves the window frames to draw between
    // cells.
    if (m_cellTest.m_countdown != 0) {
      --m_cellTest.m_countdown;
      return;
    }
    m_cellTest.m_countdown = kCountdown;
  }
  if (command == 4 || command == 5 || command == 9) m_cellTest.m_flag = true;
  if (command == -1 || command == 100) {
    StopCellTest();
    return;
  }
  // Commands 6 and 7 render-test each visited cell from its references.
  if (command == 6 || command == 7) m_cellTestCallback = &RenderTestVisitedCell;
  // Commands 6 and 7 walk the same cells as modes 1 and 2 and differ only in the callback set
  // above, so StartCellTest needs no cases for them.
  int32_t mode = command;
  if (command == 6) mode = 1;
  if (command == 7) mode = 2;
  if (command == 9) m_cellTestCallback = &QRN::WriteCellDescription;
  // Command 0 skips the start, so it moves a run already under way on by one cell and leaves its
  // output files and cursor alone.
  if (command != 0) StartCellTest(mode);
  StepCellTest();
}

void QRN::StopCellTest() {
  m_testingCells = false;
  // The next start begins a new run at once: no countdown left over, the
  // cursor and the interiors set up afresh (the figures stay readable).
  m_cellTest.m_countdown = 0;
  m_cellTest.m_worldSpaceIndex = -1;
  m_cellTest.m_newWorldSpace = false;
  m_cellTest.m_interiorsAnnounced = false;
  m_cellTest.m_interiorsCounted = false;
  m_cellTest.m_visited = 0;
  m_cellTest.m_interiorCount = 0;
  // The event carries m_mode, which is deliberately left out of the resets above: StepCellTest
  // still compares it with 9 after this method returns, to close the file load log it opened.
  const CellTestFinishedEvent event{m_cellTest.m_mode};
  GetCellTestFinishedEvents().SendEvent(&event);
  m_cellTestLocation = nullptr;
}

// Prepares the output files and the cursor but visits nothing itself. The cursor is
// m_worldSpaceIndex with a grid position for exteriors, then m_visited for interiors; an index of
// -1 means the walk is at the interiors.
void QRN::StartCellTest(int32_t mode) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  m_cellTest.m_mode = mode;
  // A start during a run keeps the exterior count; only a start from rest clears it.
  if (!m_testingCells) m_cellTest.m_exteriorCount = 0;
  m_testingCells = true;
  // Append adds to the end of a file, so the old one has to go first for the header row to come
  // out on top. The ten leading columns must match the two row formats in VisitTestCell, and the
  // sixteen after them MemoryColumns.
  std::remove(kCellFile);
  Append(kCellFile,
         "CellID\tWorldLoc\tNumAnimRefs\tVideoMem\tfTnumber\ttime\tLightCount\tPortaled\tTextureMemory\tActors\t"
         "HeapCommitted\tHeapSize\tHeapUsed\tHeapFree\tPoolCommitted\tPoolSize\tPoolUsed\tPoolFree\t"
         "CompactingCommitted\tCompactingSize\tCompactingUsed\tCompactingFree\tTotalCommitted\tTotalSize\tTotalUsed\t"
         "TotalFree\r\n");
  std::remove(kContextFile);
  std::string contexts;
  for (int i = 0; i < MemoryUsageTracker::kRowCount; ++i) {
    const char* name = GetMemoryContextName(i);
    if (i != 0) contexts += ",";
    // A context without a name still gets a column, since VisitTestCell writes one value for each
    // of the kRowCount rows.
    contexts += name != nullptr && name[0] != '\0' ? name : "?";
  }
  Append(kContextFile, contexts + "\r\n");
  auto countInteriors = [&]() {
    if (handler == nullptr) return;
    // Sorted before counting, because NextCellToTest later fetches the interiors by index and
    // relies on this order. Without a data handler nothing is marked as counted.
    handler->SortInteriorCells();
    m_cellTest.m_interiorCount = handler->GetInteriorCellCount();
    m_cellTest.m_interiorsCounted = true;
    m_cellTest.m_visited = 0;
  };
  if (mode == 1 || mode == 4 || mode == 5 || mode == 9) {
    // Both conditions are needed to recognise a fresh run: once the worldspaces are finished the
    // index is -1 again, but the interiors stay counted, so a repeated start does not send the
    // cursor back to the first worldspace.
    if (m_cellTest.m_worldSpaceIndex == -1 && !m_cellTest.m_interiorsCounted) {
      m_cellTest.m_worldSpaceIndex = 0;
      m_cellTest.m_newWorldSpace = true;
      countInteriors();
    }
  } else if (mode == 3) {
    const int32_t index = handler != nullptr && m_worldSpace != nullptr
                              ? handler->FindFormIndex(kFormTypeWRLD, m_worldSpace)
                              : -1;
    // Mode 3 begins at the current worldspace; NextCellToTest then carries on with the worldspaces
    // after it and the interiors. If the worldspace is not found, the index of -1 leaves no
    // exteriors to walk.
    m_cellTest.m_worldSpaceIndex = index;
    if (index >= 0) {
      m_cellTest.m_newWorldSpace = true;
      countInteriors();
    }
  } else if (mode == 2) {
    // Mode 2 goes straight to the interiors. Counting only once keeps m_visited, and so the place
    // in the list, when the start is repeated.
    m_cellTest.m_worldSpaceIndex = -1;
    if (!m_cellTest.m_interiorsCounted) countInteriors();
  }
}

// Settles on the first usable worldspace at or after the cursor's index, makes it current and sets
// the grid range to walk. With none left it puts the index to -1 and returns false, which turns
// NextCellToTest to the interiors.
bool QRN::ChooseTestWorldSpace() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const uint32_t count = handler != nullptr ? handler->GetFormCount(kFormTypeWRLD) : 0;
  // Cleared here so that the choice is made once per worldspace; NextCellToTest sets it again when
  // the grid range is used up.
  m_cellTest.m_newWorldSpace = false;
  for (uint32_t index = uint32_t(std::max(m_cellTest.m_worldSpaceIndex, 0)); index < count; ++index) {
    auto* worldSpace = dynamic_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, index));
    if (worldSpace == nullptr || BeginsWithTest(worldSpace->GetEditorID().c_str())) continue;
    m_cellTest.m_worldSpaceIndex = int32_t(index);
    // Must happen before the walk, as NextCellToTest looks cells up through m_worldSpace.
    SetWorldSpace(worldSpace, true);
    ResetGridCoordinates();
    // The cursor walks the worldspace's bounds; a worldspace without bounds
    // (never set, or beyond the cell grid) walks its cells' grid range.
    const bool bounded =
        BoundsToCellRange(worldSpace, m_cellTest.m_minX, m_cellTest.m_minY, m_cellTest.m_maxX, m_cellTest.m_maxY);
    bool any = bounded;
    for (uint32_t i = 0; i < worldSpace->GetCellCount() && !bounded; ++i) {
      QRNObjectCELL* cell = worldSpace->GetCellByIndex(i);
      if (cell == nullptr) continue;
      const int32_t x = cell->GetGridX();
      const int32_t y = cell->GetGridY();
      // The first cell seeds all four limits and later ones widen them: cells (3, -2) and (-1, 5)
      // give the range (-1, -2) to (3, 5).
      m_cellTest.m_minX = any ? std::min(m_cellTest.m_minX, x) : x;
      m_cellTest.m_minY = any ? std::min(m_cellTest.m_minY, y) : y;
      m_cellTest.m_maxX = any ? std::max(m_cellTest.m_maxX, x) : x;
      m_cellTest.m_maxY = any ? std::max(m_cellTest.m_maxY, y) : y;
      any = true;
    }
    // No bounds and no cells: a maximum below the minimum makes NextCellToTest move on without
    // looking up any cell.
    if (!any) m_cellTest.m_minX = m_cellTest.m_minY = 0, m_cellTest.m_maxX = m_cellTest.m_maxY = -1;
    m_cellTest.m_x = m_cellTest.m_minX;
    m_cellTest.m_y = m_cellTest.m_minY;
    ReportWarning(WarningCategory::Cells, "\r\n\r\n**************** %s (%d,%d) - (%d,%d) ****************",
                  worldSpace->GetFormEditorID(), m_cellTest.m_x, m_cellTest.m_y, m_cellTest.m_maxX, m_cellTest.m_maxY);
    return true;
  }
  m_cellTest.m_worldSpaceIndex = -1;
  return false;
}

// Loops past gaps and unsuitable cells within one call, so a frame is not spent on them. Returns
// null when there is no data handler or the interiors are used up.
QRNObjectCELL* QRN::NextCellToTest() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  for (;;) {
    if (m_cellTest.m_worldSpaceIndex >= 0) {
      // After a failed choice the index is -1, so the next round takes the interior branch below.
      if (m_cellTest.m_newWorldSpace && !ChooseTestWorldSpace()) continue;
      QRNObjectCELL* found = nullptr;
      if (m_cellTest.m_x <= m_cellTest.m_maxX && m_worldSpace != nullptr) {
        found = m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(m_cellTest.m_x, m_cellTest.m_y));
        if (found != nullptr) AddExteriorCell(found);
        // Walks column by column: a range of (0, 0) to (1, 1) is visited as (0, 0), (0, 1), (1,
        // 0), (1, 1).
        if (++m_cellTest.m_y > m_cellTest.m_maxY) {
          m_cellTest.m_y = m_cellTest.m_minY;
          ++m_cellTest.m_x;
        }
      }
      // Tested outside the lookup block so that an empty range also leads on. The cursor moves
      // before the found cell is returned, so each return leaves it at the next place to look.
      if (m_cellTest.m_x > m_cellTest.m_maxX) {
        // The next worldspace, or the interiors when none is left.
        ++m_cellTest.m_worldSpaceIndex;
        m_cellTest.m_newWorldSpace = true;
        if (uint32_t(m_cellTest.m_worldSpaceIndex) >= handler->GetFormCount(kFormTypeWRLD)) {
          m_cellTest.m_worldSpaceIndex = -1;
        }
      }
      if (CellQualifies(found, m_cellTestLocation)) return found;
      continue;
    }
    if (!m_cellTest.m_interiorsAnnounced) {
      ReportWarning(WarningCategory::Cells, "\r\n\r\n**************** Interiors ****************");
      m_cellTest.m_interiorsAnnounced = true;
    }
    if (m_cellTest.m_visited >= m_cellTest.m_interiorCount) return nullptr;
    // The position advances before the filters below, so a skipped interior is used up too and
    // cannot be fetched again.
    QRNObjectCELL* interior = handler->GetInteriorCellAt(m_cellTest.m_visited++);
    if (interior == nullptr || BeginsWithTest(interior->GetEditorID().c_str())) continue;
    if (CellQualifies(interior, m_cellTestLocation)) return interior;
  }
}

void QRN::StepCellTest() {
  // Taken before the cell is chosen, so the reported time covers the search as well as the load.
  const uint64_t stepStart = GetPerformanceCounter();
  if (m_cellTest.m_mode == 9) StartFileLoadLog();
  QRNObjectCELL* cell = nullptr;
  if (m_testingCells) {
    // A one-pixel nudge keeps the system from counting the run as idle.
    INPUT nudge = {};
    nudge.type = INPUT_MOUSE;
    nudge.mi.dx = m_cellTest.m_nudge;
    nudge.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &nudge, sizeof nudge);
    // The sign flips at each step, so the pointer goes back where it was instead of drifting.
    m_cellTest.m_nudge = -m_cellTest.m_nudge;
    cell = NextCellToTest();
    if (cell != nullptr) VisitTestCell(cell, stepStart);
  }
  // Runs after the visit, when the cell has been loaded and measured, and before a possible stop
  // below.
  if (cell != nullptr && m_cellTestCallback != nullptr) m_cellTestCallback(cell, m_cellTestUserData, 0);
  // The cursor already points past the visited cell, so the run can end in the same step as its
  // last cell. If only unsuitable interiors remain, the next step finds nothing and ends it.
  if (m_testingCells && m_cellTest.m_worldSpaceIndex < 0 && m_cellTest.m_visited >= m_cellTest.m_interiorCount) {
    StopCellTest();
  }
  if (m_cellTest.m_mode == 9) WriteFileLoadLog();
}

// Loads the cell's surroundings, places the camera, waits for loading and only then measures. The
// order matters, because the time and the scene figures describe what has been loaded by that
// point.
void QRN::VisitTestCell(QRNObjectCELL* cell, uint64_t stepStart) {
  constexpr float kCellSize = 4096.0f;
  float position[3] = {2048.0f, 2048.0f, 0.0f};
  if (cell->IsInterior()) {
    SetInteriorCell(cell, position);
  } else {
    // The middle of the cell: grid (-2, 3) gives (-6144, 14336).
    position[0] = float(cell->GetGridX()) * kCellSize + 2048.0f;
    position[1] = float(cell->GetGridY()) * kCellSize + 2048.0f;
    // Coming out of an interior, the world is reloaded around the position; between exterior cells
    // the grid is only moved.
    if (m_currentInterior != nullptr) {
      ReloadWorldAround(position);
    } else {
      if (m_centreX != kUnset && m_centreY != kUnset) {
        const float middleX = (float(m_centreX) + 0.5f) * kCellSize;
        const float middleY = (float(m_centreY) + 0.5f) * kCellSize;
        // Twice the grid's width in world units: a dimension of 5 gives 40960, or ten cells.
        // Beyond that the old centre is dropped, so the update below starts without one.
        const float reach = float(GetGridDimension()) * 8192.0f;
        if (std::hypot(middleX - position[0], middleY - position[1]) > reach) m_centreX = m_centreY = kUnset;
      }
      UpdateCentreFromPosition(position, false);
      // The cell under the camera is loaded before its land is asked.
      FinishGridLoad();
      float height = 0.0f;
      // Land below zero, or a failed query, leaves the height at 0.
      if (GetLandHeight(position, height) && height >= 0.0f) position[2] = height;
    }
  }
  if (s_cellTestCamera != nullptr) s_cellTestCamera(position);
  // Waits before the clock is read, so the time column includes the outstanding loading.
  if (IOManager* manager = IOManager::GetSingleton()) manager->WaitForCompletion(5);
  // Ticks times milliseconds per tick, divided by 1000: 2500 ms is reported as 2.5.
  const double seconds = double(GetPerformanceCounter() - stepStart) * double(GetPerformanceMillisecondsPerTick()) / 1000.0;
  // The loaded scene's statistics: its T-number and its memory against the
  // budget, an empty summary when nothing of the scene was measured.
  VLTSceneInfo::MeasureContext measure;
  measure.reportMissingShaders = false;
  double tNumber = 0.0;
  uint64_t sceneBytes = 0;
  VLTSceneInfo::MeasureLoadedArea(measure, tNumber, sceneBytes, true, false);
  char summary[128] = "";
  if (sceneBytes != 0 || tNumber != 0.0) VLTSceneInfo::FormatMemoryUsage(sceneBytes, summary, sizeof(summary), false);
  const QXPortalGraph* graph = cell->GetPortalGraph();
  const char* portals = graph != nullptr && graph->GetRoomCount() > 0 ? "Y" : "N";
  // Adds up every loaded texture, not just those of this cell, and the shift drops the remainder:
  // 5.9 MB is written as 5.
  uint64_t textureBytes = 0;
  QXTextureDB::ForEachLoadedTexture(
      [&textureBytes](const NiTexture* texture) { textureBytes += VLTSceneInfo::ComputeTextureSize(texture); });
  const int textureMegabytes = int(textureBytes >> 20);
  const int actors = 0;
  const MemoryFigures memory = CollectMemoryFigures();
  const int animated = int(cell->GetAnimatedLightCount());
  char line[1024];
  if (!cell->IsInterior()) {
    ReportWarning(WarningCategory::Cells, "Cell \"%s\" (%d, %d) M#: %s T#: %.0f Time: %.1f Portals: %s TexTotal: %i MB Actors: %i%s",
                  cell->GetFormEditorID(), cell->GetGridX(), cell->GetGridY(), summary, tNumber, seconds, portals,
                  textureMegabytes, actors, MemoryReport(memory).c_str());
    // Lights are counted for interiors only; the "-" fills the LightCount column so that the ones
    // after it stay in line.
    std::snprintf(line, sizeof line, "%s\t%d, %d\t%d\t%s\t%.0f\t%.1f\t-\t%s\t%d\t%i", cell->GetFormEditorID(),
                  cell->GetGridX(), cell->GetGridY(), animated, summary, tNumber, seconds, portals, textureMegabytes,
                  actors);
    ++m_cellTest.m_exteriorCount;
  } else {
    const int lights = int(CountLights(cell->Get3D()));
    ReportWarning(WarningCategory::Cells, "Cell \"%s\" (Interior) M#: %s T#: %.0f Time: %.1f Lights: %d Portals: %s TexTotal: %i MB Actors: %i%s",
                  cell->GetFormEditorID(), summary, tNumber, seconds, lights, portals, textureMegabytes, actors,
                  MemoryReport(memory).c_str());
    std::snprintf(line, sizeof line, "%s\tInterior\t%d\t%s\t%.0f\t%.1f\t%d\t%s\t%d\t%i", cell->GetFormEditorID(),
                  animated, summary, tNumber, seconds, lights, portals, textureMegabytes, actors);
  }
  // The fixed buffer limits only the first ten columns; the memory columns are joined as a string
  // and cannot be cut off by it.
  Append(kCellFile, std::string(line) + MemoryColumns(memory) + "\r\n");
  std::string contexts;
  MemoryUsageTracker* usage = MemoryUsageTracker::GetSingleton();
  for (int i = 0; i < MemoryUsageTracker::kRowCount; ++i) {
    const int64_t bytes = usage != nullptr ? usage->GetTotal(i) : 0;
    if (i != 0) contexts += ",";
    // Rounds to the nearest KB: 1535 bytes become 1 and 1536 become 2. Without a tracker each
    // column gets 0, so the row keeps its width.
    contexts += std::to_string((bytes + 512) >> 10);
  }
  Append(kContextFile, contexts + "\r\n");
}
