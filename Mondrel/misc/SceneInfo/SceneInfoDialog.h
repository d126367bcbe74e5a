#pragma once
// SceneInfoDialog: the scene information window (dialog 3276, command
// 40558). Measures the loaded cells (the current interior, else the middle
// cells of the loaded grid, at most 5 x 5) against the budget caps of
// "[BudgetCaps]" and lists the figures per statistic and cell, with the
// totals line above. This build counts references, actor references,
// geometry objects, triangles, lights and geometry memory; the other
// statistics read 0 until the scene statistics service measures them, and
// the texture use mode is not there yet. At most one window. UI thread only.

#include <cstdint>
#include <set>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/QXPointerHandle.h"

class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
struct TEX_USER_DATA;

class SceneInfoDialog {
 public:
  static constexpr int kResourceID = 3276;
  static constexpr uint32_t kCommand = 40558;
  static constexpr int kStatisticCount = 16;
  // Rows 16 and 17: the total time and the total memory.
  static constexpr int kTotalTimeRow = 16;
  static constexpr int kTotalMemoryRow = 17;

  // One statistic: its name, the caps' settings and the cost of one unit.
  struct BudgetCapEntry {
    const char* name;
    const char* exteriorCap;
    const char* interiorCap;
    const char* msPerUnit;  // null for a memory statistic
    bool memory;
  };
  static const BudgetCapEntry kBudgetCaps[kStatisticCount];

  // The figures of one measured cell.
  struct CellInfo {
    QRNObjectCELL* cell = nullptr;
    uint64_t counts[kStatisticCount] = {};
  };

  // The grid places measured for a grid of dimension g: both indices in
  // [g/2 - r, g/2 + r], r = min(g/2, 2); (i, j) pairs in grid order.
  static std::vector<std::pair<uint32_t, uint32_t>> MeasuredGridPlaces(uint32_t dimension);
  // Measures cell from its 3D, leaving out ignored references (by handle value).
  static CellInfo MeasureCell(QRNObjectCELL* cell, const std::set<uint32_t>& ignored);
  // The time of a count statistic (count x its cost), 0 for a memory statistic (ms).
  static double StatisticTime(int statistic, uint64_t count);

  // The collection over the loaded cells; the cell infos of the last one.
  static void CollectStatistics();
  static const std::vector<CellInfo>& GetCellInfos();
  // References left out of every count until the window closes.
  static void SetReferenceIgnored(uint32_t handle, bool ignored);

  // Opens the window owned by parent, or brings the open one forward.
  static HWND Open(HWND parent);
  static HWND GetWindow();
  // Measures again and refills the window.
  static void Refresh(HWND window);

  // The order of two rows of the geometry list, which hold reference
  // handles: keys ±1 and ±2 compare the editor IDs of the references' base
  // objects byte by byte (a negative key reverses the result), other keys
  // give 1. A handle that no longer resolves sorts first; two such give 1.
  static int CompareGeometryRows(const QXPointerHandle<QRNObjectREFR>& first,
                                 const QXPointerHandle<QRNObjectREFR>& second, int32_t key);
  static int CompareTextureRows(const TEX_USER_DATA* first, const TEX_USER_DATA* second, int32_t key);
};

INT_PTR CALLBACK SceneInfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
