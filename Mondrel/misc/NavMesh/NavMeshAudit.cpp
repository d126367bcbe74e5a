/*
 * Builds a CSV report of the navmeshes in the loaded cells. The no-argument WriteNavMeshAudit
 * takes the local time and calls the overload, which opens and locks the file, appends the header,
 * gathers the cells with CollectAuditCells and writes one FormatNavMeshAuditLine result per cell.
 * The cell list is complete before the first line is formatted, and the first failed write ends
 * the loop. Failures to open or write end in a warning and a false result.
 */
#include "Mondrel/misc/NavMesh/NavMeshAudit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr size_t kLineLimit = 4096;
// Seven columns, which FormatNavMeshAuditLine has to match: its first snprintf fills the first
// three and its second the other four.
constexpr const char* kHeader = "WORLDSPACE,CELL NAME,TOTAL NAVMESHES,TOTAL TRIANGLES,MIN NAVMESH,MAX NAVMESH,COMMENT\n";

// Deleted navmeshes do not count, so a cell whose navmeshes are all deleted stays out of the
// report.
bool HasLiveNavMesh(const QRNObjectCELL* cell) {
  return cell != nullptr && cell->GetNavMeshArray().CountLiveNavMeshes() > 0;
}

// write may take fewer bytes than it was given, so the loop moves on by the count it returned
// until nothing is left. Zero or a negative result is a failure.
bool WriteAll(int file, const char* text, size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, text, size);
    if (written <= 0) return false;
    text += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

void CollectAuditCells(QXTArray<QRNObjectCELL*>& cells) {
  cells.Clear(false);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  for (uint32_t i = 0; i < handler->GetInteriorCellCount(); ++i) {
    QRNObjectCELL* cell = handler->GetInteriorCellAt(i);
    if (HasLiveNavMesh(cell)) cells.Add(cell);
  }
  handler->ForEachFormOfType(kFormTypeWRLD, [&cells](QRNForm* form) -> uint32_t {
    // The cast holds because the walk is limited to forms of type WRLD.
    static_cast<QRNWorldSpace*>(form)->GetCellMap().ForEach([&cells](QRNObjectCELL* cell) {
      if (HasLiveNavMesh(cell)) cells.Add(cell);
    });
    return 1;
  });
}

std::string FormatNavMeshAuditLine(const QRNObjectCELL& cell) {
  const NavMeshArray& array = cell.GetNavMeshArray();
  const int live = int(array.CountLiveNavMeshes());
  char line[kLineLimit];
  int used = 0;
  if (cell.IsInterior()) {
    used = std::snprintf(line, sizeof(line), "Interior,\"'%s'\" (%08X),%d", cell.GetEditorID().c_str(),
                         cell.GetFormID(), live);
  } else if (const QRNWorldSpace* world = cell.GetWorldSpace(); world != nullptr) {
    // The worldspace field is quoted because the comma between the grid coordinates would
    // otherwise start a new column.
    used = std::snprintf(line, sizeof(line), "\"'%s' (%08X) (%d, %d)\",\"'%s'\" (%08X),%d",
                         world->GetEditorID().c_str(), world->GetFormID(), cell.GetGridX(), cell.GetGridY(),
                         cell.GetEditorID().c_str(), cell.GetFormID(), live);
  } else {
    used = std::snprintf(line, sizeof(line), "\"Invalid WorldSpace (%d, %d)\",\"'%s'\" (%08X),%d", cell.GetGridX(),
                         cell.GetGridY(), cell.GetEditorID().c_str(), cell.GetFormID(), live);
  }
  uint32_t sum = 0;
  // Starts at the highest value so that the first live navmesh always replaces it.
  uint32_t smallest = 0xFFFFFFFFu;
  uint32_t largest = 0;
  uint32_t unconnected = 0;
  {
    // Held for the whole walk, since PeekNavMeshLocked hands out plain pointers. The walk ends at
    // the first null entry.
    NavMeshArray::ReadScope lock;
    for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMeshLocked(i); ++i) {
      if (navMesh->IsDeleted()) continue;
      const uint32_t triangles = navMesh->GetTriangleCount();
      sum += triangles;
      if (triangles < smallest) smallest = triangles;
      if (triangles > largest) largest = triangles;
      // Unconnected means neither a link on an edge nor a door.
      if (navMesh->GetEdgeExtraInfoCount() == 0 && navMesh->GetDoorCount() == 0) ++unconnected;
    }
  }
  std::string comment;
  if (unconnected == 1) {
    comment = " (Warning 1 Unconnected NavMesh) ";
  } else if (unconnected > 1) {
    char text[96];
    std::snprintf(text, sizeof(text), " (Warning %d Unconnected NavMeshes) ", int(unconnected));
    comment = text;
  }
  // The warnings add up: two navmeshes of 8 and 1492 triangles give a sum of 1500 and a smallest
  // of 8, so both texts appear. None of the texts holds a comma, so the comment stays one column
  // without quotes.
  if (sum >= 1500) comment += " (Warning large number of total triangles)";
  if (smallest <= 10) comment += " (Warning small number of triangles in a single navmesh) ";
  // The line is cut at its limit, never overrun.
  if (used < 0) used = 0;
  if (size_t(used) < sizeof(line)) {
    used += std::snprintf(line + used, sizeof(line) - size_t(used), ",%d,%d,%d,%s\n", int(sum), int(smallest),
                          int(largest), comment.c_str());
  }
  // snprintf returns the length it wanted, not what fitted. With 5000 wanted, used becomes 4095,
  // the characters stored before the closing null.
  if (size_t(used) >= sizeof(line)) used = int(sizeof(line)) - 1;
  return std::string(line, size_t(used));
}

std::string NavMeshAuditFileName(const std::tm& when) {
  char name[64];
  // tm_mon counts from 0, hence the + 1. 5 March, 14:07:09 gives
  // "NavMeshAudit03_05_(14.07.09).csv".
  std::snprintf(name, sizeof(name), "NavMeshAudit%02d_%02d_(%02d.%02d.%02d).csv", when.tm_mon + 1, when.tm_mday,
                when.tm_hour, when.tm_min, when.tm_sec);
  return name;
}

bool WriteNavMeshAudit(const std::string& folder, const std::tm& when) {
  const std::string path = folder.empty() ? NavMeshAuditFileName(when) : folder + "/" + NavMeshAuditFileName(when);
  const int file = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  // Not shared while the report is written.
  if (file < 0 || flock(file, LOCK_EX | LOCK_NB) != 0) {
    // The file may have opened and only the lock been refused; LOCK_NB makes that fail at once
    // instead of waiting.
    if (file >= 0) close(file);
    ReportWarning(WarningCategory::Default, "Could not open the navmesh audit file '%s'.", path.c_str());
    return false;
  }
  // The file is opened without truncation, so a run that meets an existing file of the same name
  // adds its header and lines after the old ones.
  bool written = lseek(file, 0, SEEK_END) >= 0 && WriteAll(file, kHeader, std::char_traits<char>::length(kHeader));
  QXTArray<QRNObjectCELL*> cells;
  cells.SetAllocSize(2048);
  CollectAuditCells(cells);
  for (uint32_t i = 0; written && i < cells.GetSize(); ++i) {
    const std::string line = FormatNavMeshAuditLine(*cells[i]);
    written = WriteAll(file, line.data(), line.size());
  }
  flock(file, LOCK_UN);
  // close stands first so that it runs even after a failed write; an error from close also makes
  // the result false.
  written = close(file) == 0 && written;
  if (!written) ReportWarning(WarningCategory::Default, "Could not write the navmesh audit file '%s'.", path.c_str());
  return written;
}

void WriteNavMeshAudit() {
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  WriteNavMeshAudit(std::string(), when);
}
