#pragma once
// NavMeshEditorHooks: what the navmesh forms ask of the editor (its navmesh
// edit module, the navmesh editing manager, the main window), filled once
// by the editor at start-up. Left empty, in batch runs and game-data tests,
// each call does nothing. UI thread.

#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class QXNavmeshInfo;

struct NavMeshEditorHooks {
  // The main window refills the Cell View's object list (WM_USER+15 (1039, 0, 0), sent).
  void (*m_notifyMainWindow)() = nullptr;
  // The navmesh edit module drops its selection.
  void (*m_clearEditSelection)() = nullptr;
  // Whether navmesh generation is running.
  bool (*m_isGenerationRunning)() = nullptr;
  // The navmesh edit module takes the navmeshes a save split off.
  void (*m_addSplitNavMeshes)(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) = nullptr;

  // The navmesh edit module's list of validation warnings is out of date.
  void (*m_invalidateWarningList)() = nullptr;
  // The navmesh editing manager refreshes the info's editing objects (queued).
  void (*m_addInfoToRefresh)(QXNavmeshInfo* info) = nullptr;
  // The navmesh editing manager rebuilds its editing objects.
  void (*m_refreshEditingObjects)() = nullptr;
  // The info map drops the info (null: every info), which the editor's lists must forget.
  void (*m_forgetInfo)(const QXNavmeshInfo* info) = nullptr;

  static NavMeshEditorHooks& Get();
  static void Install(const NavMeshEditorHooks& hooks) { Get() = hooks; }

  static void NotifyMainWindow();
  static void ClearEditSelection();
  static bool IsGenerationRunning();
  static void InvalidateWarningList();
  static void AddInfoToRefresh(QXNavmeshInfo* info);
  static void RefreshEditingObjects();
  static void ForgetInfo(const QXNavmeshInfo* info);
  static void AddSplitNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes);
};
