#pragma once
// The visibility and debug-drawing tests' read-back of what a geometry
// builder put under a test node: every triangle's corners and colour, every
// line segment's ends and colour.

#include <cfloat>
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

struct DrawnTriangle {
  NiPoint3 corners[3];
  NiColorA colour;
};
struct DrawnLine {
  NiPoint3 start;
  NiPoint3 end;
  NiColorA colour;
};

struct DrawnGeometry {
  std::vector<DrawnTriangle> triangles;
  std::vector<DrawnLine> lines;

  // Reads every tri shape and line set directly under node.
  explicit DrawnGeometry(NiNode* node) {
    for (uint32_t child = 0; child < node->GetArrayCount(); ++child) {
      if (auto* shape = NiDynamicCast<NiTriShape>(node->GetAt(child))) {
        const auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
        const uint16_t* list = data->GetTriList();
        for (uint32_t t = 0; t < data->GetTriangleCount(); ++t) {
          DrawnTriangle triangle;
          for (int k = 0; k < 3; ++k) triangle.corners[k] = data->GetVertices()[list[3 * t + k]];
          triangle.colour = data->GetColors()[list[3 * t]];
          triangles.push_back(triangle);
        }
      } else if (auto* set = NiDynamicCast<NiLines>(node->GetAt(child))) {
        const NiPoint3* points = set->GetModelData()->GetVertices();
        const NiColorA* colours = set->GetModelData()->GetColors();
        for (uint32_t i = 0; i + 1 < set->GetVertexCount(); ++i) {
          if (set->GetFlags()[i] != 0) lines.push_back({points[i], points[i + 1], colours[i]});
        }
      }
    }
  }
};

#include <initializer_list>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXPathingVisibilityMap.h"

// A 3 x 3 navmesh (ID 1, squares of 100 from the origin) whose triangle 4
// leads through its right edge (x 300, y 0 to 100) into triangle 1 of a
// one-square navmesh (ID 2) beside it, with their infos in the test's
// navmesh info map and the pathing singleton's default filter.
struct VisibilityWorld {
  VisibilityWorld() {
    left.BuildQuadGrid(3);
    right.BuildQuadGrid(1, 100.0f, 0.0f, 300.0f);
    left.SetPortal(4, 1, 2, 1);
    right.SetPortal(1, 2, 1, 4);
    Register(left, leftInfo);
    Register(right, rightInfo);
  }
  ~VisibilityWorld() {
    for (auto& [navmesh, info] : m_registered) {
      info->m_navmesh = nullptr;
      --*navmesh->GetRefCountWord();
    }
  }
  // Puts a navmesh of the test's into the world: counted pointers to it
  // never free it, and its info, in a cell of the navmesh's ID, is known to
  // the info map.
  void Register(TestNavmesh& navmesh, QXNavmeshInfo& info) {
    ++*navmesh.GetRefCountWord();
    info.m_navmeshID = navmesh.GetNavmeshID();
    info.m_navmesh = &navmesh;
    auto* cell = new TestPathingCell;
    cell->m_id = navmesh.GetNavmeshID();
    info.m_parentCell = cell;
    navmesh.SetNavmeshInfo(&info);
    infoMap.Add(info);
    m_registered.push_back({&navmesh, &info});
  }
  // A map over the navmeshes, in order.
  static QXPathingVisibilityMap::Pointer Map(std::initializer_list<QXNavmesh*> navmeshes, const NiPoint3& centre,
                                             float radius) {
    QXPathingVisibilityMap::NavmeshArray array;
    for (QXNavmesh* navmesh : navmeshes) array.Add(QXTSmartPointer<QXNavmesh>(navmesh));
    QXPathingVisibilityMap::Pointer map;
    QXPathingVisibilityMap::Create(map, centre, radius);
    map->AddNavmeshes(array);
    return map;
  }
  // A point on the left navmesh.
  QXPathingLocation At(float x, float y) { return QXPathingLocation(NiPoint3(x, y, 0.0f), &leftInfo); }

  TestPathing pathing;
  TestNavmeshInfoMap infoMap;
  TestNavmesh left{1};
  TestNavmesh right{2};
  QXNavmeshInfo leftInfo;
  QXNavmeshInfo rightInfo;

 private:
  std::vector<std::pair<TestNavmesh*, QXNavmeshInfo*>> m_registered;
};

// The pathing cell manager of a test, standing in for the program's own
// while it lives: every navmesh it is given lies in any area.
class TestCellManager;
struct CellManagerStash {
  CellManagerStash();
  ~CellManagerStash();
  QXPathingCellManager* m_previous;
};
class TestCellManager : private CellManagerStash, public QXPathingCellManager {
 public:
  static QXPathingCellManager* Swap(QXPathingCellManager* replacement) {
    auto* previous = static_cast<QXPathingCellManager*>(s_instance);
    s_instance = replacement;
    return previous;
  }
  bool GetPathingCellAtPosition(const NiPoint3&, const QXTSmartPointer<QXPathingCell>&,
                      QXTSmartPointer<QXPathingCell>&) override {
    return false;
  }
  bool IsWithinDistance(const NiPoint3&, const QXPathingCell*, const NiPoint3&, const QXPathingCell*,
                        float) const override {
    return false;
  }
  float GetGroundHeight(const QXPathingLocation&) const override { return 0.0f; }
  float GetWaterHeight(const QXPathingLocation&) const override { return -FLT_MAX; }
  bool GetConnectedNavmeshInfos(const QXPathingLocation&, float, QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>&) const override {
    return false;
  }
  bool GetConnectedNavmeshInfos(const QXPathingLocation&, float, QXTArray<QXNavmeshInfo*>&) const override { return false; }
  bool GetConnectedNavmeshes(const QXPathingLocation&, float,
                             QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>&) const override {
    return false;
  }
  bool GetConnectedNavmeshes(const QXPathingLocation&, float, QXTArray<QXTSmartPointer<QXNavmesh>>&) const override {
    return false;
  }
  bool GetNavmeshesInRadius(const QXPathingLocation&, float,
                                QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override {
    for (QXNavmesh* navmesh : m_navmeshes) out.Add(QXTSmartPointer<QXNavmesh>(navmesh));
    return !m_navmeshes.empty();
  }
  bool GetNavmeshesInRadius(const QXPathingLocation&, float, QXTArray<QXNavmesh*>& out) const override {
    for (QXNavmesh* navmesh : m_navmeshes) out.Add(navmesh);
    return !m_navmeshes.empty();
  }
  float GetCellSize() const override { return 0.0f; }

  std::vector<QXNavmesh*> m_navmeshes;
};
inline CellManagerStash::CellManagerStash() : m_previous(TestCellManager::Swap(nullptr)) {}
inline CellManagerStash::~CellManagerStash() { TestCellManager::Swap(m_previous); }
