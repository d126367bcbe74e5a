/*
 * Runs AStarSearch on small hand-made graphs and checks the path, its cost, the expansion order
 * and the reports. A test fills in the arcs of a GraphSearch, opens a start node and calls Search,
 * which comes back through Expand and IsGoal; GetPath then turns the goal node into lists of nodes
 * and links. Where a test declares a PathingReportCapture, it gathers the reports raised
 * meanwhile.
 */
#include "QXPathfinding/AStarSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "NavmeshTestSupport.h"

namespace {

// A graph of numbered nodes with weighted arcs and a heuristic per node;
// the order of expansions is kept.
class GraphSearch : public AStarSearch<int, int> {
 public:
  struct Arc {
    int to;
    float cost;
  };
  std::map<int, std::vector<Arc>> arcs;
  // Expand reads both maps with operator[], so a node left out has no arcs and heuristic 0.
  std::map<int, float> heuristics;
  int goal = -1;
  std::vector<int> expanded;

 protected:
  // The cost passed on is the total from the start. Data and heuristic are set once, at creation,
  // but the link is rewritten on an improvement too, because the node is then reached over another
  // arc.
  void Expand(Node& node, NeighbourArray& out) override {
    expanded.push_back(node.data);
    for (const Arc& arc : arcs[node.data]) {
      Node* next = nullptr;
      const int found = GetOrCreateAStarNode(arc.to, node.cost + arc.cost, next);
      if (found == kUnchanged) continue;
      if (found == kCreated) {
        next->data = arc.to;
        next->heuristic = heuristics[arc.to];
      }
      next->link = node.data * 100 + arc.to;
      out.Add(next);
    }
  }
  bool IsGoal(const Node& node) const override { return node.data == goal; }
};

TEST(AStarSearch, FindsTheCheapestPathWithItsLinks) {
  PathingReportCapture capture;
  GraphSearch search;
  // Node 2 is first reached from 0 at cost 4, then through 1 at 1 + 1 = 2, so its link changes
  // from 2 to 102 and node 3 ends at cost 3.
  search.arcs = {{0, {{1, 1}, {2, 4}}}, {1, {{2, 1}, {3, 5}}}, {2, {{3, 1}}}};
  search.heuristics = {{0, 2}, {1, 2}, {2, 1}, {3, 0}};
  search.goal = 3;
  search.OpenStartNode(0, 0, 0.0f, 2.0f);
  GraphSearch::Node* end = search.Search();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->cost, 3.0f);
  GraphSearch::DataArray nodes;
  GraphSearch::LinkArray links;
  search.GetPath(end, nodes, links);
  ASSERT_EQ(nodes.GetSize(), 4u);
  ASSERT_EQ(links.GetSize(), 3u);
  const int expectedNodes[] = {0, 1, 2, 3}, expectedLinks[] = {1, 102, 203};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(nodes.GetAt(i), expectedNodes[i]);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(links.GetAt(i), expectedLinks[i]);
  // An unreachable goal: the queue runs dry, the best node is the nearest by heuristic.
  GraphSearch lost;
  lost.arcs = {{0, {{1, 1}, {2, 1}}}};
  lost.heuristics = {{1, 5}, {2, 3}};
  lost.goal = 9;
  lost.OpenStartNode(0, 0, 0.0f, 10.0f);
  EXPECT_EQ(lost.Search(), nullptr);
  EXPECT_EQ(lost.GetBestNode()->data, 2);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(AStarSearch, AmongEqualCostsTheNewestNodeIsExpandedFirst) {
  for (const float range : {-1.0f, 100.0f}) {
    GraphSearch search;
    search.SetRange(range);
    // Once 0 and 3 are expanded, nodes 1, 2 and 4 all cost 2. Node 4 was created last, so the
    // order goes on 4, 2, 1; goal 9 is not in the graph, so nothing stops the search early.
    search.arcs = {{0, {{1, 2}, {2, 2}, {3, 1}}}, {3, {{4, 1}}}};
    search.goal = 9;
    search.OpenStartNode(0, 0, 0.0f, 0.0f);
    search.Search();
    const std::vector<int> order = {0, 3, 4, 2, 1};
    EXPECT_EQ(search.expanded, order) << range;
  }
}

TEST(AStarSearch, ReportsAnInadmissibleHeuristicAndTheLoopItMakes) {
  PathingReportCapture capture;
  GraphSearch search;
  // The arc back to 0 gives 5 - 6.5 = -1.5, below the start's cost of 0, so 0 becomes the
  // successor of its own successor.
  search.arcs = {{0, {{1, 5}}}, {1, {{0, -6.5f}}}};
  search.goal = 9;
  search.OpenStartNode(0, 0, 0.0f, 0.0f);
  EXPECT_EQ(search.Search(), nullptr);
  const std::vector<std::string> expected = {
      "AstarSearch - New cost for node is less than previous cost. This means the heuristic is not admissible, Check "
      "Warnings file",
      "AstarSearch - New cost (-1.500000) for node is less than previous cost (5.000000). This means the heuristic is "
      "not admissible",
      "AstarSearch - Infinite loop detected. Was the heuristic not admissible?"};
  EXPECT_EQ(capture.m_reports, expected);
}

TEST(AStarSearch, ReportsAnEmptyQueueAndAMissingGoalNode) {
  PathingReportCapture capture;
  GraphSearch search;
  EXPECT_EQ(search.Search(), nullptr);
  GraphSearch::DataArray nodes;
  GraphSearch::LinkArray links;
  search.GetPath(nullptr, nodes, links);
  const std::vector<std::string> expected = {
      "AstarSearch - We should have at least one node in the queue to begin searching (a start node)",
      "AstarSearch - Attempting to get path to goal when we don't have a goal node yet"};
  EXPECT_EQ(capture.m_reports, expected);
}

}  // namespace
