#pragma once
// NavMeshAutoGeneration: what worldspace-wide navmesh auto-generation keeps
// between the navmesh module, its dialog and its run: the exterior cells
// without a navmesh, the cells whose navmeshes were generated before, the
// number of cells examined (the rest are the hand touched ones), the summary
// text the dialog shows, and the load of the world around one cell before it
// is generated. UI thread only.

#include <cstdint>

#include "QXCore/QXTArray.h"

class QRNObjectCELL;

class NavMeshAutoGeneration {
 public:
  static constexpr uint32_t kSummarySize = 512;

  static QXTArray<QRNObjectCELL*>& GetNewCells();
  static QXTArray<QRNObjectCELL*>& GetRegenerateCells();
  static uint32_t GetExaminedCount();
  static void SetExaminedCount(uint32_t count);

  // Fills the summary from the two lists and the examined count.
  static void FormatSummary(bool includeRegenerate);
  static const char* GetSummary();

  // Loads the world around an exterior cell's centre and returns once the
  // model loader has no work left. Nothing without a cell or a world.
  static void LoadCellArea(QRNObjectCELL* cell);

  // Empties the lists, the count and the summary.
  static void Reset();
};
