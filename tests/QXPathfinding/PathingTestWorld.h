#pragma once
// A small pathing world for the walk and search tests: test navmeshes with
// infos in one cell, the navmesh info map over them and the pathing
// singleton, all put back when the world goes.

#include <functional>
#include <memory>
#include <vector>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/QXNavmeshObstacle.h"

// An axis-aligned obstacle box from low to high around position.
inline QXTSmartPointer<QXNavmeshObstacle> MakeObstacleBox(const NiPoint3& position, const NiPoint3& low,
                                                          const NiPoint3& high) {
  auto* box = new QXNavmeshObstacle;
  box->m_position = position;
  box->m_localMinimum = low;
  box->m_localMaximum = high;
  box->m_worldMinimum = position + low;
  box->m_worldMaximum = position + high;
  return QXTSmartPointer<QXNavmeshObstacle>(box);
}

struct PathingTestWorld {
  static QXTSmartPointer<QXPathingCell> MakeCell(uint32_t id) {
    auto* cell = new TestPathingCell;
    cell->m_id = id;
    return QXTSmartPointer<QXPathingCell>(cell);
  }
  PathingTestWorld() { pathing.m_cells[5] = &candidates; }
  ~PathingTestWorld() {
    for (auto& info : infos) info->m_navmesh = nullptr;
    for (auto& mesh : meshes) --*mesh->GetRefCountWord();
  }
  // A navmesh with ID id built by build, its info at the navmesh's centre.
  TestNavmesh& Add(uint32_t id, const std::function<void(TestNavmesh&)>& build) {
    auto mesh = std::make_unique<TestNavmesh>(id);
    ++*mesh->GetRefCountWord();
    build(*mesh);
    mesh->BuildGrid();
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = id;
    info->m_navmesh = mesh.get();
    info->m_parentCell = cell;
    NiPoint3 low, high;
    if (mesh->GetBounds(low, high)) info->m_centre = (low + high) * 0.5f;
    mesh->SetNavmeshInfo(info.get());
    mesh->SetPathingCell(cell.Get());
    map.Add(*info);
    candidates.Add(info.get());
    pathing.m_loaded.push_back(mesh.get());
    meshes.push_back(std::move(mesh));
    infos.push_back(std::move(info));
    return *meshes.back();
  }
  QXPathingLocation At(size_t mesh, const NiPoint3& point) const {
    QXPathingLocation location(point, infos[mesh].get());
    location.ResolveTriangleDefault();
    return location;
  }

  QXTSmartPointer<QXPathingCell> cell = MakeCell(5);
  TestPathing pathing;
  TestNavmeshInfoMap map;
  std::vector<std::unique_ptr<TestNavmesh>> meshes;
  std::vector<std::unique_ptr<QXNavmeshInfo>> infos;
  QXTArray<QXNavmeshInfo*> candidates;
};
