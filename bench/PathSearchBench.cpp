// The triangle search and the navmesh info search against a textbook A*
// (binary heap, closed flags) over the same graph, costs and heuristic:
// 64 fixed pairs on a 180 x 180-quad navmesh (64,800 triangles), and 64
// fixed pairs over 40,000 navmesh infos (a 200 x 200 grid, each info joined
// to its row neighbours in the standard run and its column neighbours in the
// preferred run). The path costs of both are checked equal once before timing.
// The complete triangle search (the standard filters of a request with flag
// costs, hide areas and bad edges, over 3 x 3 navmeshes of 64 x 64 quads
// joined by portals, 1,000 seeded pairs) runs against the textbook A* asking
// the same filter set for every step's cost.
// Plain path builds (QXPathing::BuildPath of the engine's request: straight
// line check, navmesh info path, triangle search, point-of-view smoothing)
// of 64 fixed pairs over a 48 x 48-quad navmesh with rows of pillar holes,
// so that paths turn round corners, against the triangle search alone with
// the same filters; the smoother's casts per build are counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <queue>
#include <vector>

#include "QXPathfinding/INavmeshSearchFilterSet.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXNavmeshInfoSearch.h"
#include "QXPathfinding/QXNavmeshEdgeCrossing.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXPathSmootherPOV.h"
#include "QXPathfinding/QXPathingFactories.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "tests/QXPathfinding/PathingTestWorld.h"

namespace {

// The 180 x 180 squares give 64,800 triangles and 181 x 181 = 32,761 vertices, which both fit the
// uint16_t indices Build makes. A side of 182 would give 66,248 triangles and wrap those indices.
constexpr uint32_t kQuads = 180;
constexpr uint32_t kInfoSide = 200;
constexpr uint32_t kPairs = 64;
// On the flat navmesh a straight line is no longer than the steps that replace it, so a hundredth
// of it stays below the real remaining cost and the textbook search can close a node on its first
// pop.
constexpr float kHeuristicScale = 0.01f;  // fPreferredTriangleMultiplier
// Equals the lowest price of a unit of distance in TextbookInfoSearch (factor 0.1, run 1), so the
// estimate does not exceed the remaining cost. A larger scale could close an info before its
// cheapest route is found.
constexpr float kInfoHeuristicScale = 0.1f;

// A flat square grid in which triangle numbers follow from square positions by arithmetic; the
// portal world and the flag patterns rely on that numbering.
class BenchNavmesh : public QXNavmesh {
 public:
  uint32_t GetNavmeshID() const override { return 1; }
  // n x n squares of 100 units, each two linked triangles.
  void Build(uint32_t n) {
    // Vertices go in row by row, n + 1 to a row, because the vertex lambda below computes their
    // indices from this order.
    for (uint32_t j = 0; j <= n; ++j) {
      for (uint32_t i = 0; i <= n; ++i) AddVertex({float(i) * 100.0f, float(j) * 100.0f, 0.0f});
    }
    const auto vertex = [n](uint32_t i, uint32_t j) { return uint16_t(j * (n + 1) + i); };
    // Each square owns two consecutive triangles: the lower one is even, the upper one is that
    // plus 1. With n = 180, square (3, 2) has the lower triangle 2 * (2 * 180 + 3) = 726 and the
    // upper 727.
    const auto lower = [n](uint32_t i, uint32_t j) { return uint16_t(2 * (j * n + i)); };
    for (uint32_t j = 0; j < n; ++j) {
      for (uint32_t i = 0; i < n; ++i) {
        // Edge e runs from vertex e to the next one, so the lower triangle's edges are bottom (0),
        // right (1) and diagonal (2). Across the bottom and right lie upper triangles of the
        // neighbouring squares, and edges on the grid's border get kNone.
        QXNavmeshTriangle first;
        first.vertices[0] = vertex(i, j); first.vertices[1] = vertex(i + 1, j); first.vertices[2] = vertex(i + 1, j + 1);
        first.edgeLinks[0] = j > 0 ? uint16_t(lower(i, j - 1) + 1) : kNone;
        first.edgeLinks[1] = i + 1 < n ? uint16_t(lower(i + 1, j) + 1) : kNone;
        first.edgeLinks[2] = uint16_t(lower(i, j) + 1);
        // The upper triangle's edges are diagonal (0), top (1) and left (2). Its links mirror
        // those of the lower triangles, so each inner edge can be crossed in both directions.
        QXNavmeshTriangle second;
        second.vertices[0] = vertex(i, j); second.vertices[1] = vertex(i + 1, j + 1); second.vertices[2] = vertex(i, j + 1);
        second.edgeLinks[0] = lower(i, j);
        second.edgeLinks[1] = j + 1 < n ? lower(i, j + 1) : kNone;
        second.edgeLinks[2] = i > 0 ? lower(i - 1, j) : kNone;
        // The lower triangle must be added before the upper, square by square along each row, or
        // the links computed ahead by lower() would name other triangles.
        AddTriangle(first);
        AddTriangle(second);
      }
    }
    BuildGrid();
  }
};

class PassThroughFilters : public INavmeshSearchFilterSet {
 public:
  // Accepts each crossing and leaves the float as it came, so the filter has no part in the price
  // of a step and costs can be compared with the plain textbook search.
  bool PassesFilter(const QXNavmeshEdgeCrossing&, float&) const override { return true; }
};

// Fixed, spread-out pairs of node indices below count.
std::vector<std::pair<uint32_t, uint32_t>> Pairs(uint32_t count) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  // The xorshift state must not be zero, since zero would stay zero. The constant seed gives the
  // same sequence on each run, so timings of different runs cover the same pairs.
  uint32_t x = 2463534242u;
  const auto next = [&x]() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  // The remainder keeps indices below count, which must not be zero. Nothing stops a pair from
  // having the same start and goal; TextbookAStar returns 0 for such a pair.
  for (uint32_t i = 0; i < kPairs; ++i) pairs.emplace_back(next() % count, next() % count);
  return pairs;
}

// The single-navmesh graph for the unfiltered triangle benchmarks, with its fixed pairs of
// triangle indices.
struct TriangleWorld {
  TriangleWorld() {
    // The world holds a reference of its own for as long as it lives, because mesh is a plain
    // member and must not be released through its count by a search that borrows it.
    ++*mesh.GetRefCountWord();
    mesh.Build(kQuads);
    centres.resize(mesh.GetTriangleCount());
    for (uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) centres[t] = mesh.GetTriangleCenter(t);
    pairs = Pairs(mesh.GetTriangleCount());
  }
  // Starts and goals sit on triangle centres, the same points the textbook search measures
  // between; a point elsewhere in the triangle would change the first or last leg and the costs
  // would not match.
  QXFastNavmeshTriLocation At(uint32_t t) {
    QXFastNavmeshTriLocation location;
    location.navmesh = &mesh;
    location.triangle = uint16_t(t);
    location.point = centres[t];
    return location;
  }
  BenchNavmesh mesh;
  std::vector<NiPoint3> centres;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

TriangleWorld& Triangles() {
  // Built on first use and kept until the process ends, so the benchmarks that share it pay for
  // the build once and no destructor runs at exit.
  static TriangleWorld* world = new TriangleWorld;
  return *world;
}

// Height is left out, so a climb costs no more than its ground distance.
float HorizontalDistance(const NiPoint3& a, const NiPoint3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Textbook A*: a binary heap of (f, node), lazy deletion, closed flags.
template <class Neighbours, class StepCost, class Heuristic>
float TextbookAStar(uint32_t count, uint32_t start, uint32_t goal, float startHeuristic, Neighbours neighbours,
                    StepCost stepCost, Heuristic heuristic) {
  struct Entry {
    float f;
    uint32_t node;
    // The comparison is reversed because std::priority_queue keeps the greatest entry on top: with
    // f values 7 and 4, the entry with 4 counts as greater and is popped first.
    bool operator<(const Entry& other) const { return f > other.f; }
  };
  // Infinity marks a node not reached yet. It also shuts out a refused step: an infinite g is not
  // less than an infinite cost, so such a node is not pushed.
  std::vector<float> cost(count, INFINITY);
  std::vector<uint8_t> closed(count, 0);
  std::priority_queue<Entry> open;
  cost[start] = 0.0f;
  // The start is the sole entry at this point and is popped first whatever its f, so callers may
  // pass 0 for startHeuristic without changing the result.
  open.push({startHeuristic, start});
  while (!open.empty()) {
    const uint32_t node = open.top().node;
    open.pop();
    // A node is pushed again each time its cost falls, and the older entries stay in the heap. If
    // it was pushed with g 5 and then 3, the entry for 3 closes it and the one for 5 is dropped
    // here.
    if (closed[node]) continue;
    // The goal is tested when popped, not when first reached, because a cheaper route to it may
    // still be waiting in the heap.
    if (node == goal) return cost[node];
    closed[node] = 1;
    neighbours(node, [&](uint32_t next) {
      // Closed nodes are not reopened. That gives the least cost only while the heuristic falls by
      // no more than the step's cost from one node to the next, which both heuristic scales keep
      // to.
      if (closed[next]) return;
      const float g = cost[node] + stepCost(node, next);
      if (g < cost[next]) {
        cost[next] = g;
        open.push({g + heuristic(next), next});
      }
    });
  }
  // The heap ran empty without reaching the goal. Step costs are not negative here, so -1 cannot
  // be mistaken for a path cost.
  return -1.0f;
}

// Centres come from the navmesh as the triangle search reads them.
float TextbookTriangleSearch(TriangleWorld& world, uint32_t start, uint32_t goal) {
  const NiPoint3 target = world.mesh.GetTriangleCenter(goal);
  return TextbookAStar(
      world.mesh.GetTriangleCount(), start, goal, 0.0f,
      [&world](uint32_t t, auto visit) {
        const QXNavmeshTriangle* record = world.mesh.GetTriangle(t);
        for (uint32_t e = 0; e < 3; ++e) {
          // Follows the links stored in the triangle record itself, which suffices for a single
          // navmesh; the portal world has to ask GetMatchingTri instead.
          const uint16_t next = record->GetEdgeLink(e);
          if (next != QXNavmeshTriangle::kNoNeighbour) visit(next);
        }
      },
      [&world](uint32_t a, uint32_t b) {
        return HorizontalDistance(world.mesh.GetTriangleCenter(a), world.mesh.GetTriangleCenter(b));
      },
      [&world, target](uint32_t t) { return (target - world.mesh.GetTriangleCenter(t)).Length() * kHeuristicScale; });
}

float PathCost(const QXNavmeshSearch::DataArray& path) {
  float cost = 0.0f;
  // Starting at 1 pairs each point with the one before it and gives 0 for a path of no points or
  // one point.
  for (uint32_t i = 1; i < path.GetSize(); ++i) cost += HorizontalDistance(path.GetAt(i - 1).point, path.GetAt(i).point);
  return cost;
}

// The tolerance is a thousandth of b, but not less than 0.001: a cost of 5,000 may differ by 5, a
// cost of 0.2 by 0.001. It absorbs float sums that were added in a different order.
bool SameCost(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b)); }

// Compares costs and not the paths themselves, since a regular grid has many different routes of
// equal length.
void CheckTriangleCosts() {
  TriangleWorld& world = Triangles();
  PassThroughFilters filters;
  for (const auto& [start, goal] : world.pairs) {
    QXNavmeshSearch search;
    QXNavmeshSearch::DataArray path;
    QXNavmeshSearch::LinkArray edges;
    search.FindPath(world.At(start), world.At(goal), path, edges, &filters);
    const float ours = PathCost(path), textbook = TextbookTriangleSearch(world, start, goal);
    if (!SameCost(ours, textbook)) {
      std::fprintf(stderr, "triangle path costs differ: %f against %f\n", double(ours), double(textbook));
      // Ends the whole program, so no timing is reported for two searches that disagree.
      std::abort();
    }
  }
}

void BM_NavmeshSearch64Pairs(benchmark::State& state) {
  // The library may call this function several times to settle the iteration count. The static
  // runs the check during the first call, ahead of the timed loop, and the comma expression
  // supplies its value.
  static const bool checked = (CheckTriangleCosts(), true);
  (void)checked;
  TriangleWorld& world = Triangles();
  PassThroughFilters filters;
  for (auto _ : state) {
    for (const auto& [start, goal] : world.pairs) {
      // The search and its result arrays are made anew for each pair, so their set-up and release
      // are part of the measured time and no pair starts with another's nodes.
      QXNavmeshSearch search;
      QXNavmeshSearch::DataArray path;
      QXNavmeshSearch::LinkArray edges;
      benchmark::DoNotOptimize(search.FindPath(world.At(start), world.At(goal), path, edges, &filters));
    }
  }
}
BENCHMARK(BM_NavmeshSearch64Pairs)->Unit(benchmark::kMillisecond);

void BM_TextbookTriangleAStar64Pairs(benchmark::State& state) {
  TriangleWorld& world = Triangles();
  for (auto _ : state) {
    for (const auto& [start, goal] : world.pairs) benchmark::DoNotOptimize(TextbookTriangleSearch(world, start, goal));
  }
}
BENCHMARK(BM_TextbookTriangleAStar64Pairs)->Unit(benchmark::kMillisecond);

class BenchCell : public QXPathingCell {
 public:
  uint32_t GetTypeKey() const override { return 0xBE4C0001u; }
  bool Save(QXPathingStreamWrite&) const override { return true; }
  bool Load(QXPathingStreamRead&) override { return true; }
  void VisitNumericIDs(QXPathingNumericIDVisitor&) override {}
  bool IsValid() const override { return true; }
  bool IsLoaded() const override { return true; }
  bool IsAttached() const override { return true; }
  // Same space means the same object, which holds between the infos of one world because they
  // share their cell.
  bool IsInSameSpace(const QXPathingCell& other) const override { return &other == this; }
  void GetDescription(char* buffer, size_t size) const override { std::snprintf(buffer, size, "BenchCell"); }
};

class BenchInfoMap : public QXNavmeshInfoMap {
 public:
  QXNavmeshInfo* GetNavmeshInfo(uint32_t id) const override {
    // IDs count from 1 and index the vector at id - 1, so infos must be pushed in ID order. ID 0
    // and IDs past the end give null.
    return id >= 1 && id <= m_infos.size() ? m_infos[id - 1].get() : nullptr;
  }
  std::vector<std::unique_ptr<QXNavmeshInfo>> m_infos;
};

struct InfoWorld {
  InfoWorld() : cell(new BenchCell) {
    const uint32_t n = kInfoSide;
    for (uint32_t j = 0; j < n; ++j) {
      for (uint32_t i = 0; i < n; ++i) {
        auto info = std::make_unique<QXNavmeshInfo>();
        // For i = 5, j = 2 the ID is 2 * 200 + 5 + 1 = 406, stored at index 405. Pairs and
        // textbook nodes use the index, adjacency lists the ID.
        info->m_navmeshID = j * n + i + 1;
        info->m_centre = NiPoint3(float(i) * 100.0f, float(j) * 100.0f, 0.0f);
        info->m_parentCell = cell;
        // Spreads the fractions from 0.0 to 0.9 in tenths: i = 5, j = 2 gives 41 % 10 = 1, so 0.1.
        // Differing fractions make the cheapest route differ from the straight one.
        info->m_preferredFraction = float((i * 7 + j * 3) % 10) / 10.0f;
        std::vector<uint32_t> standard, preferred;
        // Row neighbours differ by 1 in ID and column neighbours by n. The border tests keep a
        // row's last info from being joined to the first of the next row.
        if (i > 0) standard.push_back(info->m_navmeshID - 1);
        if (i + 1 < n) standard.push_back(info->m_navmeshID + 1);
        if (j > 0) preferred.push_back(info->m_navmeshID - n);
        if (j + 1 < n) preferred.push_back(info->m_navmeshID + n);
        info->SetAdjacency(standard.data(), uint16_t(standard.size()), preferred.data(), uint16_t(preferred.size()));
        map.m_infos.push_back(std::move(info));
      }
    }
    pairs = Pairs(n * n);
  }
  QXTSmartPointer<QXPathingCell> cell;
  BenchInfoMap map;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

InfoWorld& Infos() {
  static InfoWorld* world = new InfoWorld;
  return *world;
}

float TextbookInfoSearch(InfoWorld& world, uint32_t start, uint32_t goal) {
  const auto& infos = world.map.m_infos;
  const NiPoint3 target = infos[goal]->m_centre;
  return TextbookAStar(
      uint32_t(infos.size()), start, goal, kInfoHeuristicScale * (target - infos[start]->m_centre).Length(),
      [&infos](uint32_t node, auto visit) {
        const QXNavmeshInfo& info = *infos[node];
        // Adjacency entries are navmesh IDs, so 1 is taken off to get the node index.
        for (uint32_t k = 0; k < info.m_adjacencyCount; ++k) visit(info.m_adjacent[k] - 1);
      },
      [&infos](uint32_t a, uint32_t b) {
        const QXNavmeshInfo& from = *infos[a];
        // The price depends on the info being left, not the one entered, so a step and its reverse
        // can cost differently. The floor of 0.1 keeps the price in line with kInfoHeuristicScale.
        float factor = 1.0f - from.m_preferredFraction;
        if (!(factor > 0.1f)) factor = 0.1f;
        // Finds which run the neighbour came from. The loop has no bound of its own: it ends
        // because TextbookAStar asks for the price of a step just after b was visited from a's own
        // list.
        uint32_t k = 0;
        while (from.m_adjacent[k] != b + 1) ++k;
        // The standard run comes first in the list, and its steps cost three times as much.
        // Leaving an info of fraction 0.3 over 100 units costs about 100 * 0.7 * 3 = 210 along the
        // row but 70 along the column.
        const float run = k < from.m_standardAdjacencyCount ? 3.0f : 1.0f;
        return (infos[b]->m_centre - from.m_centre).Length() * factor * run;
      },
      [&infos, target](uint32_t node) { return kInfoHeuristicScale * (target - infos[node]->m_centre).Length(); });
}

// Reads the cost from the search's own node for the goal instead of adding up the path, as step
// prices depend on runs and fractions that the centres alone do not show. This has to happen while
// search is still alive.
float FindInfoPath(InfoWorld& world, uint32_t start, uint32_t goal) {
  QXNavmeshInfo* from = world.map.m_infos[start].get();
  QXNavmeshInfo* to = world.map.m_infos[goal].get();
  QXNavmeshInfoSearch search;
  QXNavmeshInfoSearch::DataArray nodes;
  QXNavmeshInfoSearch::LinkArray links;
  search.FindPath(nullptr, from->m_centre, from, to->m_centre, to, nodes, links, 0, false);
  // Starts as null so that -1 is returned, as in the textbook search, if no node is handed back.
  QXNavmeshInfoSearch::Node* node = nullptr;
  search.GetOrCreateAStarNode(to, INFINITY, node);
  return node != nullptr ? node->cost : -1.0f;
}

void CheckInfoCosts() {
  InfoWorld& world = Infos();
  for (const auto& [start, goal] : world.pairs) {
    const float ours = FindInfoPath(world, start, goal), textbook = TextbookInfoSearch(world, start, goal);
    if (!SameCost(ours, textbook)) {
      std::fprintf(stderr, "info path costs differ: %f against %f\n", double(ours), double(textbook));
      std::abort();
    }
  }
}

void BM_NavmeshInfoSearch64Pairs(benchmark::State& state) {
  // As with the triangles, the costs are compared once, on the first call and outside the timed
  // loop.
  static const bool checked = (CheckInfoCosts(), true);
  (void)checked;
  InfoWorld& world = Infos();
  for (auto _ : state) {
    for (const auto& [start, goal] : world.pairs) benchmark::DoNotOptimize(FindInfoPath(world, start, goal));
  }
}
BENCHMARK(BM_NavmeshInfoSearch64Pairs)->Unit(benchmark::kMillisecond);

void BM_TextbookInfoAStar64Pairs(benchmark::State& state) {
  InfoWorld& world = Infos();
  for (auto _ : state) {
    for (const auto& [start, goal] : world.pairs) benchmark::DoNotOptimize(TextbookInfoSearch(world, start, goal));
  }
}
BENCHMARK(BM_TextbookInfoAStar64Pairs)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

constexpr uint32_t kPortalSide = 3;
constexpr uint32_t kPortalQuads = 64;
constexpr uint32_t kPortalPairs = 1000;
// 8,192 triangles to a navmesh, so 73,728 nodes over the nine. A triangle index fits in 16 bits
// but a node index does not, which is why nodes are uint32_t.
constexpr uint32_t kPortalTriangles = 2 * kPortalQuads * kPortalQuads;

class PortalNavmesh : public BenchNavmesh {
 public:
  explicit PortalNavmesh(uint32_t id) : m_id(id) {}
  // Replaces the fixed ID of the base: with several navmeshes, portals, the info map and NodeOf
  // tell them apart by ID.
  uint32_t GetNavmeshID() const override { return m_id; }
  // An n x n grid as BenchNavmesh::Build, moved to origin.
  void BuildAt(uint32_t n, const NiPoint3& origin) {
    Build(n);
    // Shifting the vertices leaves indices and links as they were. BuildGrid already ran inside
    // Build on the unmoved vertices, so it has to run again afterwards.
    for (uint32_t v = 0; v < GetVertexCount(); ++v) m_vertices[v] = m_vertices[v] + origin;
    BuildGrid();
  }
  // Records one direction only; the caller makes a second call on the other navmesh for the way
  // back.
  void Portal(uint16_t triangle, uint32_t edge, uint32_t navmeshID, uint16_t other) {
    QXNavmeshEdgeExtraInfo* record = GetOrCreateEdgeExtraInfo(triangle, edge);
    record->type = 0;
    record->navmeshID = navmeshID;
    record->triangle = other;
  }

 private:
  uint32_t m_id;
};

// Keeps the program's navmesh info map aside while the portal world's map is made.
struct InfoMapStash {
  InfoMapStash();
  QXNavmeshInfoMap* m_previous;
};

// Bases are constructed in the order listed, so the stash clears the registered map before the
// QXNavmeshInfoMap constructor runs, and the body then registers the earlier map again. With the
// bases the other way round, that constructor would run with the earlier map still registered.
class PortalInfoMap : private InfoMapStash, public QXNavmeshInfoMap {
 public:
  PortalInfoMap() { Swap(m_previous); }
  QXNavmeshInfo* GetNavmeshInfo(uint32_t id) const override {
    return id >= 1 && id <= m_infos.size() ? m_infos[id - 1].get() : nullptr;
  }
  // Makes map the registered one; the one it replaces.
  static QXNavmeshInfoMap* Swap(QXNavmeshInfoMap* map) {
    // Swaps a pointer and nothing more: neither map is created, deleted or owned here.
    QXNavmeshInfoMap* previous = static_cast<QXNavmeshInfoMap*>(s_instance);
    s_instance = map;
    return previous;
  }
  std::vector<std::unique_ptr<QXNavmeshInfo>> m_infos;
};
// Defined down here because the call to Swap needs the complete PortalInfoMap.
InfoMapStash::InfoMapStash() : m_previous(PortalInfoMap::Swap(nullptr)) {}

// Nine navmeshes joined into one surface, with the request, allowed infos and bad edges that both
// filtered benchmarks hand to the same filter class.
struct PortalWorld {
  PortalWorld() : cell(new BenchCell) {
    const uint32_t n = kPortalQuads;
    const auto lower = [n](uint32_t i, uint32_t j) { return uint16_t(2 * (j * n + i)); };
    for (uint32_t j = 0; j < kPortalSide; ++j) {
      for (uint32_t i = 0; i < kPortalSide; ++i) {
        // IDs run from 1 to 9 row by row, so column 2 of row 1 gets 1 * 3 + 2 + 1 = 6 and lies at
        // index 5. At and NodeOf depend on this order.
        auto mesh = std::make_unique<PortalNavmesh>(j * kPortalSide + i + 1);
        ++*mesh->GetRefCountWord();
        // Each navmesh is 64 * 100 = 6,400 units wide, so this offset makes neighbouring borders
        // coincide.
        mesh->BuildAt(n, NiPoint3(float(i * n) * 100.0f, float(j * n) * 100.0f, 0.0f));
        // Preferred rows, water squares and no-large-creature squares in fixed patterns.
        for (uint32_t t = 0; t < mesh->GetTriangleCount(); ++t) {
          // Halving the index gives the square, so both its triangles get the same flags. Triangle
          // 391 is in square 195, x = 3, y = 3: it is preferred, as 3 % 8 is 3, and neither other
          // pattern matches.
          const uint32_t square = t / 2, x = square % n, y = square / n;
          QXNavmeshTriangle* record = mesh->GetTriangle(t);
          if (y % 8 == 3) record->flags |= QXNavmeshTriangle::kPreferred;
          if ((x * 7 + y * 5) % 23 == 0) record->flags |= QXNavmeshTriangle::kWater;
          if ((x * 3 + y * 11) % 31 == 0) record->flags |= QXNavmeshTriangle::kLargeActor;
        }
        meshes.push_back(std::move(mesh));
      }
    }
    // A separate pass, because a portal is written on both sides and the east and north navmeshes
    // must exist by then.
    for (uint32_t j = 0; j < kPortalSide; ++j) {
      for (uint32_t i = 0; i < kPortalSide; ++i) {
        PortalNavmesh& here = *meshes[j * kPortalSide + i];
        for (uint32_t k = 0; k < n; ++k) {
          // Looking just east and north meets each shared border once, and both directions are
          // written there.
          if (i + 1 < kPortalSide) {
            PortalNavmesh& east = *meshes[j * kPortalSide + i + 1];
            // The lower triangle's right edge meets the upper triangle's left edge.
            here.Portal(lower(n - 1, k), 1, east.GetNavmeshID(), uint16_t(lower(0, k) + 1));
            // For k = 0, triangle 126 of the west navmesh (edge 1, right) meets triangle 1 of the
            // east one (edge 2, left). Build left both edges as border edges.
            east.Portal(uint16_t(lower(0, k) + 1), 2, here.GetNavmeshID(), lower(n - 1, k));
          }
          if (j + 1 < kPortalSide) {
            PortalNavmesh& north = *meshes[(j + 1) * kPortalSide + i];
            // The upper triangle's top edge meets the lower triangle's bottom edge.
            here.Portal(uint16_t(lower(k, n - 1) + 1), 1, north.GetNavmeshID(), lower(k, 0));
            // For k = 0, triangle 8,065 of the south navmesh (edge 1, top) meets triangle 0 of the
            // north one (edge 0, bottom).
            north.Portal(lower(k, 0), 0, here.GetNavmeshID(), uint16_t(lower(k, n - 1) + 1));
          }
        }
      }
    }
    for (auto& mesh : meshes) {
      auto info = std::make_unique<QXNavmeshInfo>();
      info->m_navmeshID = mesh->GetNavmeshID();
      info->m_navmesh = mesh.get();
      info->m_parentCell = cell;
      mesh->SetNavmeshInfo(info.get());
      // The allowed list holds bare pointers, while the map owns the infos through unique_ptr.
      // Pushing in mesh order keeps ID 1 at index 0, as GetNavmeshInfo expects.
      allowed.Add(info.get());
      map.m_infos.push_back(std::move(info));
    }
    // Walking and swimming; three hide spheres; every 97th triangle's first edge is bad.
    request = QXPathingRequest::Create();
    request.Get()->m_searchFlags = QXPathingRequest::kCanWalk | QXPathingRequest::kCanSwim;
    request.Get()->m_hideAreas = new QXNavmeshHideAreas;
    for (uint32_t k = 0; k < 3; ++k) {
      QXNavmeshHideAreas::Entry area;
      // Centres at x = 3,000, 9,000 and 15,000 on the line y = 9,000. With a radius of 1,500 the
      // spheres do not touch, and they leave open ground on a surface 19,200 units wide.
      area.a = NiPoint3(3000.0f + 6000.0f * float(k), 9000.0f, 0.0f);
      area.radius = 1500.0f;
      area.weight = 2.0f;
      request.Get()->m_hideAreas->m_entries.Add(area);
    }
    for (auto& mesh : meshes) {
      // Gives 85 bad edges to a navmesh, triangles 0 to 8,148. The step is odd, so lower and upper
      // triangles alternate: edge 0 is the bottom for one and the diagonal for the other.
      for (uint32_t t = 0; t < mesh->GetTriangleCount(); t += 97) {
        QXFastNavmeshEdgeHandle bad;
        bad.navmesh = mesh.get();
        bad.triangle = uint16_t(t);
        bad.edge = 0;
        badEdges.Add(bad);
      }
    }
    uint32_t x = 88172645u;
    const auto next = [&x]() {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return x;
    };
    // Drawn over the nodes of the nine navmeshes together, so a pair may need to cross several
    // portals.
    const uint32_t count = kPortalSide * kPortalSide * kPortalTriangles;
    for (uint32_t k = 0; k < kPortalPairs; ++k) pairs.emplace_back(next() % count, next() % count);
  }
  // Splits a node index into navmesh and triangle: node 20,000 is index 2 (ID 3), triangle 20,000
  // - 16,384 = 3,616. NodeOf turns it back: (3 - 1) * 8,192 + 3,616.
  QXFastNavmeshTriLocation At(uint32_t node) const {
    QXFastNavmeshTriLocation location;
    location.navmesh = meshes[node / kPortalTriangles].get();
    location.triangle = uint16_t(node % kPortalTriangles);
    location.point = location.navmesh->GetTriangleCenter(location.triangle);
    return location;
  }
  uint32_t NodeOf(const QXNavmesh* navmesh, uint16_t triangle) const {
    return (navmesh->GetNavmeshID() - 1) * kPortalTriangles + triangle;
  }
  QXTSmartPointer<QXPathingCell> cell;
  PortalInfoMap map;
  std::vector<std::unique_ptr<PortalNavmesh>> meshes;
  QXTArray<QXNavmeshInfo*> allowed;
  QXTSmartPointer<QXPathingRequest> request;
  QXNavmeshSearchFilters::BadEdgeList badEdges;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

PortalWorld& Portals() {
  static PortalWorld* world = new PortalWorld;
  return *world;
}

// The portal world's map is the registered one while it lives.
class PortalMapScope {
 public:
  // Portals() is evaluated before Swap is entered, so a first call builds the world, which
  // restores the earlier map, and only then is the portal map registered.
  PortalMapScope() : m_previous(PortalInfoMap::Swap(&Portals().map)) {}
  ~PortalMapScope() { PortalInfoMap::Swap(m_previous); }

 private:
  QXNavmeshInfoMap* m_previous;
};

// The same steps the triangle search takes, each priced by the filter set.
float TextbookFilteredSearch(PortalWorld& world, const QXNavmeshSearchFilters& filters, uint32_t start,
                             uint32_t goal) {
  const NiPoint3 target = world.At(goal).point;
  return TextbookAStar(
      uint32_t(world.meshes.size()) * kPortalTriangles, start, goal, 0.0f,
      [&world](uint32_t node, auto visit) {
        const QXFastNavmeshTriLocation here = world.At(node);
        for (uint32_t e = 0; e < 3; ++e) {
          QXNavmesh* across = nullptr;
          uint16_t other = 0;
          // GetMatchingTri also yields the triangle beyond a portal, so the textbook search can
          // walk from one navmesh into the next.
          if (here.navmesh->GetMatchingTri(here.triangle, e, across, other)) visit(world.NodeOf(across, other));
        }
      },
      [&world, &filters](uint32_t a, uint32_t b) {
        const QXFastNavmeshTriLocation from = world.At(a), to = world.At(b);
        QXNavmeshEdgeCrossing crossing;
        crossing.fromPoint = from.point;
        crossing.point = to.point;
        crossing.navmesh = from.navmesh;
        crossing.triangle = from.triangle;
        crossing.nextNavmesh = to.navmesh;
        crossing.nextTriangle = to.triangle;
        crossing.triangleRecord = from.navmesh->GetTriangle(from.triangle);
        crossing.nextTriangleRecord = to.navmesh->GetTriangle(to.triangle);
        // The price callback gets two nodes but not the edge between them, so the edge is looked
        // up again for the filters. Both navmesh and triangle are compared, as triangle numbers
        // repeat in each navmesh.
        for (uint32_t e = 0; e < 3; ++e) {
          QXNavmesh* across = nullptr;
          uint16_t other = 0;
          if (from.navmesh->GetMatchingTri(from.triangle, e, across, other) && across == to.navmesh &&
              other == to.triangle) {
            crossing.edge = e;
          }
        }
        float cost = HorizontalDistance(from.point, to.point);
        // The filter set receives the distance by reference and may change it. A refused crossing
        // becomes infinite, which TextbookAStar does not push, so refusal works like a missing
        // link.
        return filters.PassesFilter(crossing, cost) ? cost : INFINITY;
      },
      [&world, target](uint32_t t) { return (target - world.At(t).point).Length() * kHeuristicScale; });
}

void BM_NavmeshSearchFiltered1000Pairs(benchmark::State& state) {
  PortalWorld& world = Portals();
  // Registers the portal map before the filters are made and, being declared first, puts the
  // earlier map back after they are gone.
  const PortalMapScope scope;
  const QXNavmeshSearchFilters filters(*world.request.Get(), &world.allowed, &world.badEdges);
  uint32_t found = 0;
  for (auto _ : state) {
    // Reset on each iteration, so the counter shows the paths of one pass over the pairs and not a
    // sum that grows with the iteration count.
    found = 0;
    for (const auto& [start, goal] : world.pairs) {
      QXNavmeshSearch search;
      QXNavmeshSearch::DataArray path;
      QXNavmeshSearch::LinkArray edges;
      found += search.FindPath(world.At(start), world.At(goal), path, edges, &filters);
    }
  }
  // The value is the work of one iteration; the library multiplies it by the iterations and
  // divides by the time. An iteration of 50 ms shows as 20,000 searches per second.
  state.counters["searches/s"] =
      benchmark::Counter(double(kPortalPairs), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["found"] = found;
}
BENCHMARK(BM_NavmeshSearchFiltered1000Pairs)->Unit(benchmark::kMillisecond);

void BM_TextbookFiltered1000Pairs(benchmark::State& state) {
  PortalWorld& world = Portals();
  const PortalMapScope scope;
  const QXNavmeshSearchFilters filters(*world.request.Get(), &world.allowed, &world.badEdges);
  uint32_t found = 0;
  for (auto _ : state) {
    found = 0;
    // A missing path comes back as -1 and adds 0; a path of cost 0, where start and goal are the
    // same, still counts.
    for (const auto& [start, goal] : world.pairs) found += TextbookFilteredSearch(world, filters, start, goal) >= 0.0f;
  }
  state.counters["searches/s"] =
      benchmark::Counter(double(kPortalPairs), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["found"] = found;
}
BENCHMARK(BM_TextbookFiltered1000Pairs)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Six repeats of the 8 x 8 pattern on each side. A pattern closes 2 * 6 = 12 of its 64 squares,
// which leaves 1,872 of 2,304 open.
constexpr uint32_t kHoleQuads = 48;
constexpr uint32_t kBuildPairs = 64;
// An actor 60 units across against gaps of 200 between the pillars, so the radius matters at
// corners without closing the gaps.
constexpr float kBuildRadius = 30.0f;

// Pillars two squares wide and six long, every eighth column, with gaps of two squares between.
bool IsOpenSquare(uint32_t i, uint32_t j) { return !(i % 8 >= 3 && i % 8 <= 4 && j % 8 >= 1 && j % 8 <= 6); }

// The holed navmesh in the pathing world, the registered builders, and the
// fixed pairs of open square centres. Made for each benchmark run and gone
// after it, so that the singletons it stands in for are put back.
struct HoledWorld {
  HoledWorld() {
    // The world is made anew for each benchmark run, but the static keeps the factories from being
    // registered more than once in the process.
    static const bool registered = (RegisterPathingFactories(), true);
    (void)registered;
    world.Add(1, [](TestNavmesh& m) { m.BuildQuadMask(kHoleQuads, IsOpenSquare); });
    uint32_t x = 362436069u;
    const auto next = [&x]() {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return x;
    };
    // Draws squares until one is open and returns its centre. About four in five squares are open,
    // so few draws are repeated.
    const auto open = [&next]() {
      for (;;) {
        const uint32_t i = next() % kHoleQuads, j = next() % kHoleQuads;
        if (IsOpenSquare(i, j)) return NiPoint3(float(i) * 100.0f + 50.0f, float(j) * 100.0f + 50.0f, 0.0f);
      }
    };
    for (uint32_t k = 0; k < kBuildPairs; ++k) {
      const NiPoint3 from = open(), to = open();
      pairs.emplace_back(world.At(0, from), world.At(0, to));
    }
  }
  // Sets the radius and the two ends and leaves the rest as Create made it. Both benchmarks below
  // get their requests here, so they search under the same conditions.
  QXTSmartPointer<QXPathingRequest> Request(const std::pair<QXPathingLocation, QXPathingLocation>& pair) const {
    QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
    request.Get()->m_actorRadius = kBuildRadius;
    request.Get()->m_start.m_location = pair.first;
    request.Get()->m_goal.m_location = pair.second;
    return request;
  }
  // Members are built in this order and destroyed in reverse: the capture is in place before the
  // world is made and outlives it, and the pairs, whose locations come from the world, go first.
  PathingReportCapture capture;
  PathingTestWorld world;
  std::vector<std::pair<QXPathingLocation, QXPathingLocation>> pairs;
};

void BM_PlainPathBuilds64Pairs(benchmark::State& state) {
  HoledWorld holed;
  uint32_t built = 0, turning = 0;
  // Unlike built and turning, these two add up over the iterations, since they are used for an
  // average.
  uint64_t casts = 0, builds = 0;
  for (auto _ : state) {
    built = turning = 0;
    for (const auto& pair : holed.pairs) {
      QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
      // The count is read before and after the build and the difference taken, so casts made
      // earlier on this thread are left out.
      const uint64_t before = QXPathSmootherPOV::GetThreadCastCount();
      built += QXPathing::BuildPath(holed.Request(pair), solution);
      casts += QXPathSmootherPOV::GetThreadCastCount() - before;
      ++builds;
      // A path of two nodes is a straight line from start to goal; a third node means that it
      // turned on the way.
      turning += solution.Get()->GetPathNodeCount() > 2;
    }
  }
  if (built != kBuildPairs) state.SkipWithError("a plain path build failed");
  state.counters["built"] = built;
  state.counters["turning"] = turning;
  // 640 casts in 64 builds show as 10. The test avoids dividing by zero when no build ran.
  state.counters["casts/build"] = builds > 0 ? double(casts) / double(builds) : 0.0;
}
BENCHMARK(BM_PlainPathBuilds64Pairs)->Unit(benchmark::kMillisecond);

void BM_PlainPathTriangleSearch64Pairs(benchmark::State& state) {
  HoledWorld holed;
  uint32_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& pair : holed.pairs) {
      // Making the request, locations and filters is inside the timed loop here, as making the
      // request is in the path build benchmark. The request is held in a local because the filters
      // are made from it.
      const QXTSmartPointer<QXPathingRequest> request = holed.Request(pair);
      QXFastNavmeshTriLocation from, to;
      pair.first.GetFastNavmeshTriLocation(from);
      pair.second.GetFastNavmeshTriLocation(to);
      // An empty list, so no edge is ruled out as bad, unlike in the portal world.
      const QXNavmeshSearchFilters::BadEdgeList badEdges;
      const QXNavmeshSearchFilters filters(*request.Get(), &holed.world.candidates, &badEdges);
      QXTArray<QXFastNavmeshTriLocation> searched;
      QXNavmeshSearch search;
      QXNavmeshSearch::DataArray path;
      QXNavmeshSearch::LinkArray edges;
      found += search.FindPath(from, to, path, edges, &filters, &searched);
    }
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_PlainPathTriangleSearch64Pairs)->Unit(benchmark::kMillisecond);

}  // namespace
