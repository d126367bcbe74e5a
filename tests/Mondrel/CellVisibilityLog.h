#pragma once
// The terrain visibility finder's report line of one cell in the editor's log.

#include <cstdio>
#include <string>

// Reads "Cell 0, 0: <seen> / <total> LOD nodes are visible from this cell."; false when the log has none.
inline bool ReadCellZeroVisibility(const std::string& log, int& seen, int& total) {
  const size_t line = log.find("Cell 0, 0: ");
  return line != std::string::npos &&
         std::sscanf(log.c_str() + line, "Cell 0, 0: %d / %d LOD nodes are visible from this cell.", &seen, &total) == 2;
}
