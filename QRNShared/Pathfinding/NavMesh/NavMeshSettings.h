#pragma once
// NavMeshSettings: the INI settings of the navmesh forms and their info map,
// with their defaults. Register makes them once, before the INI files are
// read (start-up and the test programs' main call it), and reads their
// values from the INI collection if it has read one already; the accessors
// answer null before. UI thread.

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class NavMeshSettings {
 public:
  using INISetting = SettingT<INISettingCollection>;

  static void Register();

  static INISetting* TriangleCountWarnThreshold();          // "uNavmeshTriangleCountWarnThreshold:NavMeshGeneration", 3500
  static INISetting* InteriorTriangleCountWarnThreshold();  // "uNavmeshTriangleCountInteriorWarnThreshold:NavMeshGeneration", 5000
  static INISetting* CellPortalDistance();                  // "fCellPortalDistance:NavMeshGeneration", 4.0
  static INISetting* CellPortalXYVertDistance();            // "fCellPortalXYVertDistance:NavMeshGeneration", 16.0
  static INISetting* CellPortalZVertDistance();             // "fCellPortalZVertDistance:NavMeshGeneration", 64.0
  static INISetting* GlobalNavMeshCheck();                  // "bGlobalNavMeshCheck:NavMeshGeneration", off
  static INISetting* GlobalNavMeshCheckDeleteWarningTriangles();  // "...DeleteWarningTriangles:NavMeshGeneration", off
  static INISetting* FixNavmeshInfosOnLoad();               // "bFixNavmeshInfosOnLoad:Pathfinding", off
  static INISetting* UseTaskletsToRecomputeBounds();        // "bUseTaskletsToRecomputeBounds:Pathfinding", off

  // The value, or the default before Register.
  static bool IsOn(INISetting* setting) { return setting != nullptr && setting->GetBool(); }
};
