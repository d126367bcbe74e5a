#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"

#include <cstdint>

namespace {

struct Settings {
  NavMeshSettings::INISetting m_triangleCountWarnThreshold{uint32_t(3500),
                                                           "uNavmeshTriangleCountWarnThreshold:NavMeshGeneration"};
  NavMeshSettings::INISetting m_interiorTriangleCountWarnThreshold{
      uint32_t(5000), "uNavmeshTriangleCountInteriorWarnThreshold:NavMeshGeneration"};
  NavMeshSettings::INISetting m_cellPortalDistance{4.0f, "fCellPortalDistance:NavMeshGeneration"};
  NavMeshSettings::INISetting m_cellPortalXYVertDistance{16.0f, "fCellPortalXYVertDistance:NavMeshGeneration"};
  NavMeshSettings::INISetting m_cellPortalZVertDistance{64.0f, "fCellPortalZVertDistance:NavMeshGeneration"};
  NavMeshSettings::INISetting m_globalNavMeshCheck{false, "bGlobalNavMeshCheck:NavMeshGeneration"};
  NavMeshSettings::INISetting m_globalNavMeshCheckDeleteWarningTriangles{
      false, "bGlobalNavMeshCheckDeleteWarningTriangles:NavMeshGeneration"};
  NavMeshSettings::INISetting m_fixNavmeshInfosOnLoad{false, "bFixNavmeshInfosOnLoad:Pathfinding"};
  NavMeshSettings::INISetting m_useTaskletsToRecomputeBounds{false, "bUseTaskletsToRecomputeBounds:Pathfinding"};
};

// Made by Register and kept for the rest of the process (the collection
// holds pointers to them).
Settings* g_settings = nullptr;

}  // namespace

void NavMeshSettings::Register() {
  if (g_settings != nullptr) return;
  g_settings = new Settings();
  INISetting* all[] = {&g_settings->m_triangleCountWarnThreshold,
                       &g_settings->m_interiorTriangleCountWarnThreshold,
                       &g_settings->m_cellPortalDistance,
                       &g_settings->m_cellPortalXYVertDistance,
                       &g_settings->m_cellPortalZVertDistance,
                       &g_settings->m_globalNavMeshCheck,
                       &g_settings->m_globalNavMeshCheckDeleteWarningTriangles,
                       &g_settings->m_fixNavmeshInfosOnLoad,
                       &g_settings->m_useTaskletsToRecomputeBounds};
  for (INISetting* setting : all) INISettingCollection::GetSingleton()->ReadSetting(setting);
}

#define NAVMESH_SETTING(Name, member) \
  NavMeshSettings::INISetting* NavMeshSettings::Name() { return g_settings != nullptr ? &g_settings->member : nullptr; }
NAVMESH_SETTING(TriangleCountWarnThreshold, m_triangleCountWarnThreshold)
NAVMESH_SETTING(InteriorTriangleCountWarnThreshold, m_interiorTriangleCountWarnThreshold)
NAVMESH_SETTING(CellPortalDistance, m_cellPortalDistance)
NAVMESH_SETTING(CellPortalXYVertDistance, m_cellPortalXYVertDistance)
NAVMESH_SETTING(CellPortalZVertDistance, m_cellPortalZVertDistance)
NAVMESH_SETTING(GlobalNavMeshCheck, m_globalNavMeshCheck)
NAVMESH_SETTING(GlobalNavMeshCheckDeleteWarningTriangles, m_globalNavMeshCheckDeleteWarningTriangles)
NAVMESH_SETTING(FixNavmeshInfosOnLoad, m_fixNavmeshInfosOnLoad)
NAVMESH_SETTING(UseTaskletsToRecomputeBounds, m_useTaskletsToRecomputeBounds)
#undef NAVMESH_SETTING
