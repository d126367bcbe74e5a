#pragma once
// NavMeshAutoGenerationRun: the unattended generation of a list of exterior
// cells: dialog 3338 chooses the method and the parameters, the run loads
// each cell in turn, generates it, marks its first navmesh auto-generated,
// sets its water flags, saves every ten cells and writes a timed log in the
// working folder; at the end the cells are finalized and saved again. While
// it runs warning boxes are suppressed, the autosave is stopped, the render
// window's water update is off and the generators skip their redraws; all
// of it is put back afterwards. Tests may replace the clock, the settle
// pause and the save. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXTArray.h"

class QRNObjectCELL;

class NavMeshAutoGenerationRun {
 public:
  static constexpr int kDialogResource = 3338;
  static constexpr uint32_t kAutoSaveInterval = 10;
  static constexpr int32_t kDefaultCellLimit = 1000;
  static constexpr float kHeightmapResolutionDefault = 64.0f;
  static constexpr uint32_t kSettleMilliseconds = 1000;

  // Generation methods: collision-based, object-based, Recast.
  static constexpr int32_t kMethodCollision = 0;
  static constexpr int32_t kMethodObjects = 1;
  static constexpr int32_t kMethodRecast = 2;

  static bool GetRegenerateExisting();
  static void SetRegenerateExisting(bool regenerate);
  static int32_t GetCellLimit();
  static void SetCellLimit(int32_t limit);
  // Set when the lists were built for a given list of cells rather than the whole worldspace.
  static bool IsFromCellList();
  static void SetFromCellList(bool fromList);

  // Fills the lists from the worldspace's cells: those without a live
  // navmesh to generate, those whose navmeshes were all auto-generated to
  // regenerate; the number of cells looked at.
  static uint32_t CollectWorldSpaceCells(const QRNObjectCELL* currentCell);
  // Menu 40689: the lists from the render window's current cell's worldspace, then dialog 3338.
  static void OpenForCurrentWorldSpace();

  // Completes the list, picks the save file, runs, finalizes and saves.
  static void Start(int32_t method);
  // The per-cell loop; savePath null: nothing is saved. The number of cells generated.
  static uint32_t Run(const QXTArray<QRNObjectCELL*>& cells, const char* savePath, int32_t method);

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // The log of the last run (empty before one).
  static const char* GetLogPath();
  // "H:MM:SS" of whole seconds.
  static void FormatTotalTime(double seconds, char* buffer, uint32_t size);

  // Seams: seconds from a fixed start, the settle pause, the save of the data file.
  using ClockFunction = double (*)();
  using SleepFunction = void (*)(uint32_t milliseconds);
  using SaveFunction = bool (*)(const char* path);
  static ClockFunction SetClock(ClockFunction clock);
  static SleepFunction SetSleep(SleepFunction sleep);
  static SaveFunction SetSave(SaveFunction save);
};

inline void StartNavMeshAutoGeneration(int32_t method) { NavMeshAutoGenerationRun::Start(method); }
inline uint32_t RunNavMeshAutoGeneration(const QXTArray<QRNObjectCELL*>& cells, const char* savePath, int32_t method) {
  return NavMeshAutoGenerationRun::Run(cells, savePath, method);
}
