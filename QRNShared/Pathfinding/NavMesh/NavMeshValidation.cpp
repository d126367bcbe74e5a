#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshSettings.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"

namespace {

constexpr uint16_t kNone = QXNavmesh::kNone;
constexpr float kCellSize = 4096.0f;

bool IsBadVertex(const NiPoint3& point) {
  for (float value : {point.x, point.y, point.z}) {
    if (!std::isfinite(value) || std::fabs(value) > 1e14f) return true;
  }
  return false;
}

uint32_t UnsignedSetting(NavMeshSettings::INISetting* setting, uint32_t fallback) {
  return setting != nullptr ? setting->GetUnsigned() : fallback;
}

float FloatSetting(NavMeshSettings::INISetting* setting, float fallback) {
  return setting != nullptr ? setting->GetFloat() : fallback;
}

// The parent cell's description, "" without one.
void CellText(const NavMesh& navMesh, char* buffer, uint32_t size) {
  buffer[0] = '\0';
  if (const QRNObjectCELL* cell = navMesh.GetParentCell()) cell->GetDescription(buffer, size);
}

bool IsOrdinaryLink(const QXNavmeshTriangle& triangle, uint32_t edge, uint16_t to) {
  return (triangle.flags & (1u << edge)) == 0 && triangle.edgeLinks[edge] == to;
}

// The reports of one check: warnings, problem records and the result.
class Reporter {
 public:
  Reporter(NavMesh& navMesh, QXTArray<NavMeshProblem>* problems) : m_navMesh(navMesh), m_problems(problems) {
    CellText(navMesh, m_cell, sizeof(m_cell));
  }

  // "Navmesh %08x Cell %s" then the rest; a record unless priority is 0.
  void Report(uint16_t a, uint16_t b, uint32_t priority, uint32_t code, const char* format, ...) {
    char rest[600];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(rest, sizeof(rest), format, arguments);
    va_end(arguments);
    ReportWarning(WarningCategory::Pathfinding, "Navmesh %08x Cell %s%s", m_navMesh.GetFormID(), m_cell, rest);
    m_found = true;
    if (m_problems == nullptr || priority == 0) return;
    NavMeshProblem problem;
    problem.navmeshID = m_navMesh.GetFormID();
    problem.triangleA = a;
    problem.triangleB = b;
    problem.priority = priority;
    problem.code = code;
    m_problems->Add(problem);
  }
  void Found() { m_found = true; }
  bool HasFound() const { return m_found; }
  const char* Cell() const { return m_cell; }

 private:
  NavMesh& m_navMesh;
  QXTArray<NavMeshProblem>* m_problems;
  char m_cell[512];
  bool m_found = false;
};

// Pair records name the larger triangle first.
void Pair(uint16_t t, uint16_t u, uint16_t& a, uint16_t& b) {
  a = t > u ? t : u;
  b = t > u ? u : t;
}

// 1. Bad vertices. With repair (and the navmesh checked out) the triangles
// on a bad vertex go first, then the vertex; the pass starts again.
void CheckVertices(NavMesh& navMesh, bool repair, Reporter& reporter) {
  for (uint32_t v = 0; v < navMesh.GetVertexCount();) {
    if (!IsBadVertex(*navMesh.GetVertex(v))) {
      ++v;
      continue;
    }
    reporter.Report(kNone, kNone, 0, 0, ", has bad vertex.");
    if (!repair || !navMesh.CheckOutNavMesh(false)) return;
    navMesh.SetAltered(true);
    for (uint32_t t = navMesh.GetTriangleCount(); t > 0; --t) {
      const QXNavmeshTriangle* triangle = navMesh.GetTriangle(t - 1);
      if (triangle->vertices[0] == v || triangle->vertices[1] == v || triangle->vertices[2] == v) {
        navMesh.DeleteTriangle(uint16_t(t - 1));
      }
    }
    navMesh.RemoveVertexFollowingSets(uint16_t(v));
    v = 0;
  }
}

// 3. Indices and facing.
void CheckTriangles(NavMesh& navMesh, bool repair, Reporter& reporter) {
  for (uint32_t t = 0; t < navMesh.GetTriangleCount();) {
    bool deleted = false;
    for (uint32_t corner = 0; corner < 3 && !deleted; ++corner) {
      if (navMesh.GetTriangle(t)->vertices[corner] < navMesh.GetVertexCount()) continue;
      reporter.Report(kNone, uint16_t(t), 1, 1, ", Triangle %d, vert %d has bad Vertex index, Removing the triangle",
                      int(t), int(corner));
      if (repair && navMesh.CheckOutNavMesh(false)) {
        navMesh.DeleteTriangle(uint16_t(t));
        deleted = true;
      }
    }
    // The triangle moved into the slot is examined in its turn.
    if (deleted) continue;
    QXNavmeshTriangle* triangle = navMesh.GetTriangle(t);
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const uint16_t link = triangle->edgeLinks[edge];
      if ((triangle->flags & (1u << edge)) != 0 || link == kNone || link < navMesh.GetTriangleCount()) continue;
      reporter.Report(kNone, uint16_t(t), 1, 1, ", Triangle %d, edge %d has bad Triangle index, Clearing the connection",
                      int(t), int(edge));
      if (repair) triangle->edgeLinks[edge] = kNone;
    }
    if (navMesh.GetTriangleNormal(t).z < 0.0f) {
      reporter.Report(kNone, uint16_t(t), 1, 3, ", Triangle %d, has a downfacing normal, flipping the triangle", int(t));
      if (repair) navMesh.FlipTriangle(uint16_t(t));
    }
    ++t;
  }
}

// 4. Portals.
void CheckPortals(NavMesh& navMesh, bool repair, Reporter& reporter) {
  const QXNavmeshInfoMap* map = QXNavmeshInfoMap::GetSingletonOrNull();
  for (uint32_t t = 0; t < navMesh.GetTriangleCount(); ++t) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      QXNavmeshTriangle* triangle = navMesh.GetTriangle(t);
      if ((triangle->flags & (1u << edge)) == 0) continue;
      const uint16_t link = triangle->edgeLinks[edge];
      if (link >= navMesh.GetEdgeExtraInfoCount()) {
        reporter.Report(kNone, uint16_t(t), 1, 2, ", Triangle %d, edge %d has bad extra info index, Clearing extra info flag",
                        int(t), int(edge));
        if (repair) {
          triangle->flags &= ~(1u << edge);
          triangle->edgeLinks[edge] = kNone;
        }
        continue;
      }
      const QXNavmeshEdgeExtraInfo record = *navMesh.GetEdgeExtraInfo(t, edge);
      const auto remove = [&] {
        if (repair) navMesh.RemoveEdgeExtraInfo(link);
      };
      const QXNavmeshInfo* info = record.navmeshID != 0 && map != nullptr ? map->GetNavmeshInfo(record.navmeshID) : nullptr;
      if (info == nullptr) {
        reporter.Report(kNone, uint16_t(t), 1, 2, ", Triangle %d, edge %d has bad Portal (no matching navmesh), Clearing the portal",
                        int(t), int(edge));
        remove();
        continue;
      }
      if (record.triangle == kNone) {
        reporter.Report(kNone, uint16_t(t), 1, 2, ", Triangle %d, edge %d has bad Portal (no matching triangle), Clearing the portal",
                        int(t), int(edge));
        remove();
        continue;
      }
      QXTSmartPointer<QXNavmesh> target;
      if (!info->GetNavmesh(target)) {
        reporter.Report(kNone, uint16_t(t), 1, 2,
                        ", Triangle %d, edge %d has a portal to a non-existent navmesh or navmesh info, Clearing the portal",
                        int(t), int(edge));
        remove();
        continue;
      }
      if (record.triangle >= target->GetTriangleCount()) {
        reporter.Report(kNone, uint16_t(t), 1, 2,
                        ", Triangle %d, edge %d has bad Portal (Navmesh %08x does not have a triangle index %d), Clearing the portal",
                        int(t), int(edge), record.navmeshID, int(record.triangle));
        remove();
        continue;
      }
      const QRNForm* form = QRNForm::LookupByID(record.navmeshID);
      const auto* other = form != nullptr && form->GetFormTypeByte() == kFormTypeNAVM ? dynamic_cast<const NavMesh*>(form) : nullptr;
      if (other == nullptr) {
        QX_REPORT("Invalid NavMesh form.");
        continue;
      }
      const QRNObjectCELL* here = navMesh.GetParentCell();
      const QRNObjectCELL* there = other->GetParentCell();
      if (here != nullptr && there != nullptr && here->GetWorldSpace() != there->GetWorldSpace()) {
        reporter.Report(kNone, uint16_t(t), 1, 2,
                        ", Triangle %d, edge %d has a Portal to a Navmesh (%08x) in a different Worldspace, Clearing the portal",
                        int(t), int(edge), record.navmeshID);
        remove();
      }
    }
  }
}

// 5. to 8. The structure (no repairs).
void CheckStructure(NavMesh& navMesh, Reporter& reporter) {
  const uint32_t count = navMesh.GetTriangleCount();
  const uint32_t pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (uint32_t t = 0; t < count; ++t) {
    const QXNavmeshTriangle& triangle = *navMesh.GetTriangle(t);
    for (const auto& pair : pairs) {
      if (triangle.vertices[pair[0]] != triangle.vertices[pair[1]]) continue;
      reporter.Report(kNone, uint16_t(t), 4, 0, ", Triangle %d is degenerate, Vertices %d and %d both use vertex index %d",
                      int(t), int(pair[0]), int(pair[1]), int(triangle.vertices[pair[0]]));
    }
  }
  for (uint32_t t = 0; t < count; ++t) {
    const QXNavmeshTriangle& triangle = *navMesh.GetTriangle(t);
    for (const auto& pair : pairs) {
      const uint16_t first = triangle.edgeLinks[pair[0]];
      const bool sameKind = ((triangle.flags >> pair[0]) & 1) == ((triangle.flags >> pair[1]) & 1);
      if (first == kNone || first != triangle.edgeLinks[pair[1]] || !sameKind) continue;
      reporter.Report(kNone, uint16_t(t), 4, 2, ", Triangle %d Edges %d and %d both point to the same triangle %d", int(t),
                      int(pair[0]), int(pair[1]), int(first));
    }
  }
  for (uint32_t t = 0; t < count; ++t) {
    const QXNavmeshTriangle& triangle = *navMesh.GetTriangle(t);
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const uint16_t p = triangle.vertices[edge];
      const uint16_t q = triangle.vertices[(edge + 1) % 3];
      for (uint32_t u = 0; u < count; ++u) {
        if (u == t) continue;
        const QXNavmeshTriangle& other = *navMesh.GetTriangle(u);
        for (uint32_t h = 0; h < 3; ++h) {
          if (other.vertices[h] != q) continue;
          for (uint32_t o = 0; o < 3; ++o) {
            if (o == h || other.vertices[o] != p) continue;
            uint16_t a, b;
            Pair(uint16_t(t), uint16_t(u), a, b);
            if (o != (h + 1) % 3) {
              reporter.Report(a, b, 4, 1, ", Triangle %d and %d have opposite normals but are linked", int(t), int(u));
            }
            if (!IsOrdinaryLink(triangle, edge, uint16_t(u)) || !IsOrdinaryLink(other, h, uint16_t(t))) {
              reporter.Report(a, b, 4, 1, ", Triangle %d Edge %d and Triangle %d Edge %d should be linked, but they are not.",
                              int(t), int(edge), int(u), int(h));
            }
          }
        }
      }
    }
  }
  for (uint32_t t = 0; t < count; ++t) {
    const QXNavmeshTriangle& triangle = *navMesh.GetTriangle(t);
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const uint16_t u = triangle.edgeLinks[edge];
      if ((triangle.flags & (1u << edge)) != 0 || u >= count) continue;
      const QXNavmeshTriangle& other = *navMesh.GetTriangle(u);
      int32_t back = -1;
      for (uint32_t f = 0; f < 3 && back < 0; ++f) {
        if (IsOrdinaryLink(other, f, uint16_t(t))) back = int32_t(f);
      }
      uint16_t a, b;
      Pair(uint16_t(t), u, a, b);
      if (back < 0) {
        reporter.Report(a, b, 4, 1, ", Triangle %d has a link to Triangle %d, but Triangle %d doesn't have the matching link",
                        int(t), int(u), int(u));
        continue;
      }
      const uint32_t f = uint32_t(back);
      if (triangle.vertices[edge] != other.vertices[(f + 1) % 3] || triangle.vertices[(edge + 1) % 3] != other.vertices[f]) {
        reporter.Report(a, b, 4, 1, ", Triangles %d and %d are linked, but their vertices do not match", int(t), int(u));
      }
    }
  }
}

// 9. Door portals to doors that are gone.
void CheckDoorPortals(NavMesh& navMesh, bool repair, Reporter& reporter) {
  for (uint32_t index = 0; index < navMesh.GetDoorCount();) {
    const uint32_t doorID = NavMesh::GetPortalDoorID(*navMesh.GetDoor(index));
    const QRNObjectREFR* reference = NavMesh::GetPortalDoorReference(*navMesh.GetDoor(index));
    const TeleportData* teleport = reference != nullptr ? reference->GetTeleportData() : nullptr;
    if (teleport != nullptr && teleport->GetLinkedDoor() != nullptr) {
      ++index;
      continue;
    }
    const QRNObjectCELL* cell = navMesh.GetParentCell();
    const char* cellName = cell != nullptr && cell->GetEditorID().c_str() != nullptr ? cell->GetEditorID().c_str() : "";
    ReportWarning(WarningCategory::Pathfinding, "NavMesh %08x in cell %s, has an invalid door portal to form %08x, removing the portal",
                  navMesh.GetFormID(), cellName, doorID);
    reporter.Found();
    if (!repair || !navMesh.CheckOutNavMesh(false)) {
      ++index;
      continue;
    }
    // The last portal moves into the slot and is examined next.
    navMesh.RemoveDoorPortalAt(index);
  }
}

}  // namespace

int CompareNavMeshProblems(const NavMeshProblem& a, const NavMeshProblem& b) {
  if (a.navmeshID != b.navmeshID) return a.navmeshID < b.navmeshID ? -1 : 1;
  if (a.triangleA != b.triangleA) return a.triangleA < b.triangleA ? -1 : 1;
  return 0;
}

bool CheckNavMesh(NavMesh& navMesh, bool repair, QXTArray<NavMeshProblem>* problems) {
  Reporter reporter(navMesh, problems);
  // 1.
  CheckVertices(navMesh, repair, reporter);
  // 2.
  const QRNObjectCELL* cell = navMesh.GetParentCell();
  const uint32_t threshold = cell != nullptr && cell->IsInterior()
                                 ? UnsignedSetting(NavMeshSettings::InteriorTriangleCountWarnThreshold(), 5000u)
                                 : UnsignedSetting(NavMeshSettings::TriangleCountWarnThreshold(), 3500u);
  if (navMesh.GetTriangleCount() >= threshold) {
    reporter.Report(kNone, kNone, 0, 0, ", has a large number of triangles, %d, please check and optimize",
                    int(navMesh.GetTriangleCount()));
  }
  if (navMesh.GetTriangleCount() >= 0xFFFF) QX_REPORT("NAVMESH: Triangle count is out of bounds.");
  // 3. and 4.
  CheckTriangles(navMesh, repair, reporter);
  CheckPortals(navMesh, repair, reporter);
  // 5. to 8.
  CheckStructure(navMesh, reporter);
  // 9. and 10.
  CheckDoorPortals(navMesh, repair, reporter);
  if (!CheckNavMeshNeighbourEdges(navMesh)) reporter.Found();
  // 11.
  if (reporter.HasFound()) {
    if (repair) navMesh.SetAltered(true);
    navMesh.BuildGrid();
  }
  return !reporter.HasFound();
}

void CollectBorderEdges(const NavMeshBorderEdgeCollector& collector, const NavMesh& navMesh) {
  const uint32_t k = collector.axis;
  const auto coordinate = [](const NiPoint3& point, uint32_t axis) { return axis == 0 ? point.x : point.y; };
  for (uint32_t t = 0; t < navMesh.GetTriangleCount(); ++t) {
    const QXNavmeshTriangle& triangle = *navMesh.GetTriangle(t);
    float best = 0.0f;
    int32_t chosen = -1;
    for (uint32_t edge = 0; edge < 3; ++edge) {
      if (triangle.edgeLinks[edge] != kNone) continue;
      NiPoint3 a, b;
      if (!navMesh.GetEdgeVertices(t, edge, a, b)) continue;
      const float d1 = std::fabs(coordinate(a, k) - collector.boundary);
      const float d2 = std::fabs(coordinate(b, k) - collector.boundary);
      const bool ordered = coordinate(a, 1 - k) > coordinate(b, 1 - k);
      if (ordered != (k == 0 ? collector.side : !collector.side)) continue;
      if (!(d1 < collector.tolerance && d2 < collector.tolerance)) continue;
      const float mean = (d1 + d2) * 0.5f;
      if (chosen < 0 || mean < best) {
        best = mean;
        chosen = int32_t(edge);
      }
    }
    if (chosen >= 0) collector.edges->Add({&navMesh, uint16_t(t), uint32_t(chosen)});
  }
}

bool CheckBorderEdgePair(const NavMesh& a, const NavMesh& b, bool xAxis, bool side, float boundaryX, float boundaryY) {
  QXTArray<NavMeshBorderEdge> edgesA;
  QXTArray<NavMeshBorderEdge> edgesB;
  NavMeshBorderEdgeCollector collector;
  collector.axis = xAxis ? 0 : 1;
  collector.tolerance = 2.0f * FloatSetting(NavMeshSettings::CellPortalDistance(), 4.0f);
  collector.boundary = xAxis ? boundaryX : boundaryY;
  collector.side = side;
  collector.edges = &edgesA;
  CollectBorderEdges(collector, a);
  collector.side = !side;
  collector.edges = &edgesB;
  CollectBorderEdges(collector, b);
  const float xy = FloatSetting(NavMeshSettings::CellPortalXYVertDistance(), 16.0f);
  const float z = FloatSetting(NavMeshSettings::CellPortalZVertDistance(), 64.0f);
  const auto close = [&](const NiPoint3& p, const NiPoint3& q) {
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float dz = p.z - q.z;
    return dx * dx + dy * dy < xy * xy && dz * dz < z * z;
  };
  for (const NavMeshBorderEdge& first : edgesA) {
    NiPoint3 a1, b1;
    if (!a.GetEdgeVertices(first.triangle, first.edge, a1, b1)) continue;
    for (const NavMeshBorderEdge& second : edgesB) {
      NiPoint3 a2, b2;
      if (!b.GetEdgeVertices(second.triangle, second.edge, a2, b2)) continue;
      if (!close(a1, b2) || !close(b1, a2)) continue;
      char cellA[512];
      char cellB[512];
      CellText(a, cellA, sizeof(cellA));
      CellText(b, cellB, sizeof(cellB));
      ReportWarning(WarningCategory::Pathfinding,
                    "Navmesh %08x Cell %s and Navmesh %08x Cell %s have at least one edge in common but are not connected. "
                    "Are the navmeshes Finalized?",
                    a.GetFormID(), cellA, b.GetFormID(), cellB);
      return false;
    }
  }
  return true;
}

bool CheckNavMeshNeighbourEdges(NavMesh& navMesh) {
  const QRNObjectCELL* cell = navMesh.GetParentCell();
  if (cell == nullptr || cell->IsInterior()) return true;
  QRNWorldSpace* world = cell->GetWorldSpace();
  if (world == nullptr) return true;
  const int32_t x = cell->GetGridX();
  const int32_t y = cell->GetGridY();
  struct Neighbour {
    int32_t dx, dy;
    bool xAxis, side;
    float boundaryX, boundaryY;
  };
  const Neighbour neighbours[] = {
      {-1, 0, true, true, float(x) * kCellSize, 0.0f},
      {1, 0, true, false, float(x + 1) * kCellSize, 0.0f},
      {0, -1, false, true, 0.0f, float(y) * kCellSize},
      {0, 1, false, false, 0.0f, float(y + 1) * kCellSize},
  };
  bool result = true;
  for (const Neighbour& n : neighbours) {
    const QRNObjectCELL* other = world->GetCellAt(QRNWorldSpace::PackCoordinates(int16_t(x + n.dx), int16_t(y + n.dy)));
    if (other == nullptr) continue;
    for (uint32_t i = 0; i < other->GetNavMeshCount(); ++i) {
      const QXTSmartPointer<NavMesh> neighbour = other->GetNavMeshArray().GetNavMesh(i);
      if (!neighbour || (neighbour->GetFlags() & QRNForm::kFlagInitialized) == 0) continue;
      if (!CheckBorderEdgePair(navMesh, *neighbour, n.xAxis, n.side, n.boundaryX, n.boundaryY)) result = false;
    }
  }
  return result;
}
