#pragma once
// AdvancedNavMeshGeneration: single generation passes run on the render
// window's current cell (dialog 3279, the navmesh toolbar, object-based
// generation) and the undo series over them. A pass merges the cell's
// visible navmeshes, runs one pass on the working mesh and writes the result
// back as one new navmesh; what it replaced is kept aside so that an undo
// puts it back. The series belongs to one cell; a pass on another cell, a
// release at depth above 0 and a save commit it first, so the replaced
// forms are never left out of the cell undeleted. Process-wide state, UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class QRNObjectCELL;

class AdvancedNavMeshGeneration {
 public:
  static constexpr int kDialogResource = 3279;
  // The pass commands: dialog 3279's buttons.
  static constexpr uint32_t kGenerateObjects = 1016;
  static constexpr uint32_t kRemoveOverlaps = 1017;
  static constexpr uint32_t kApply = 1018;
  static constexpr uint32_t kRemoveUnwalkable = 1019;
  static constexpr uint32_t kLandAndObjects = 1020;
  static constexpr uint32_t kFindCover = 1021;
  static constexpr uint32_t kCleanUp = 1022;
  static constexpr uint32_t kCollapse = 1027;
  static constexpr uint32_t kBalance = 1035;
  static constexpr uint32_t kShortEdges = 1037;
  static constexpr uint32_t kUndo = 1038;
  static constexpr uint32_t kInsertSelected = 1039;
  static constexpr uint32_t kStairs = 1040;
  static constexpr uint32_t kIslands = 1045;
  static constexpr uint32_t kEdgeSwap = 2470;

  // Whether the command is one of the buttons above.
  static bool IsPassCommand(uint32_t command);

  // Runs the pass (or the undo) on the render window's current cell: 0, or
  // -1 without a current cell or when its navmeshes cannot be checked out.
  static int32_t RunPass(uint32_t command);
  // Ends the series: the replaced navmeshes are deleted (those of a master
  // file go back into the cell first, so the save writes their deletion),
  // then the intermediate results go.
  static void Commit();
  // Forgets the series, deleting its intermediate results; a series with
  // passes in it is committed first.
  static void Release();

  // The state of the series.
  static int32_t GetUndoDepth();
  static QRNObjectCELL* GetUndoCell();
  static const QXTArray<QXTSmartPointer<NavMesh>>& GetInitialNavMeshes();
  static const QXTArray<QXTSmartPointer<NavMesh>>& GetUndoNavMeshes();
  // The navmesh the last pass wrote into the cell (what the next pass and the undo take), or null.
  static NavMesh* GetLastResult();

  // Dialog 3279: opens modally over the main window and returns when it closes.
  static void OpenDialog();
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// The names the generation callers use.
inline int32_t RunAdvancedGenerationPass(uint32_t command) { return AdvancedNavMeshGeneration::RunPass(command); }
inline void CommitAdvancedNavMeshes() { AdvancedNavMeshGeneration::Commit(); }
inline void ReleaseAdvancedNavMeshes() { AdvancedNavMeshGeneration::Release(); }
