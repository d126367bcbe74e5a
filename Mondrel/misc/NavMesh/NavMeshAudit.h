#pragma once
// The navmesh audit: a comma-separated report of every loaded cell holding
// navmeshes (counts, triangle totals, smallest and largest navmesh) with
// warnings for unconnected, oversized and tiny navmesh sets. It reads the
// data and changes nothing.

#include <cstdint>
#include <ctime>
#include <string>

#include "QXCore/QXTArray.h"

class QRNObjectCELL;

// The interior cells with a live navmesh in the data handler's order, then
// each worldspace's cells with one in cell-map order (persistent cells left out).
void CollectAuditCells(QXTArray<QRNObjectCELL*>& cells);
// The cell's report line, "\n" included.
std::string FormatNavMeshAuditLine(const QRNObjectCELL& cell);
// The file name for a run at the local time given.
std::string NavMeshAuditFileName(const std::tm& when);
// Appends a header and a line per collected cell to the file named for the
// time in the folder (empty: the current directory). A file that cannot be
// opened or written is reported under DEFAULT, naming it: false.
bool WriteNavMeshAudit(const std::string& folder, const std::tm& when);
// The command: the current folder, now.
void WriteNavMeshAudit();
