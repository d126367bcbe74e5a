// The tree layout: layers from the root along its arrows, stacking, items
// left alone and the arranged event.

#include <gtest/gtest.h>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTreeLayout.h"

namespace {

struct ArrangedCounter : FlowchartEventSink {
  int arranged = 0;
  void Invoke(const FlowchartEvent& event) override { arranged += event.dispatchId == kFlowchartDispatchArranged; }
};

}  // namespace

TEST(FlowchartTreeLayout, PlacesLayersRightOfTheRootAndStacksThem) {
  Flowchart chart;
  FlowchartBox* root = chart.CreateBox(10, 20, 110, 60);     // 100 x 40
  FlowchartBox* first = chart.CreateBox(500, 500, 700, 530);  // 200 x 30
  FlowchartBox* second = chart.CreateBox(0, 0, 50, 50);       // 50 x 50
  FlowchartBox* grandchild = chart.CreateBox(0, 0, 20, 10);
  FlowchartBox* alone = chart.CreateBox(900, 900, 950, 950);
  chart.CreateArrow(root, -1, first);
  chart.CreateArrow(root, -1, second);
  chart.CreateArrow(first, -1, grandchild);
  chart.CreateArrow(grandchild, -1, root);  // back to the root: already placed
  ArrangedCounter sink;
  chart.Advise(&sink);

  FlowchartTreeLayout layout;
  layout.SetLayerDistance(50);
  layout.SetNodeDistance(25);
  EXPECT_FALSE(layout.Arrange(&chart));  // no root
  layout.SetRoot(root);
  ASSERT_TRUE(layout.Arrange(&chart));
  chart.Unadvise(&sink);

  struct Case { FlowchartBox* item; float left, top, right, bottom; };
  const Case expected[] = {
      {root, 10, 20, 110, 60},
      {first, 160, 20, 360, 50},         // layer 1: 50 right of the root
      {second, 160, 75, 210, 125},       // 25 below the first
      {grandchild, 410, 20, 430, 30},    // layer 2: 50 right of layer 1's widest
      {alone, 900, 900, 950, 950},
  };
  for (const Case& c : expected) {
    EXPECT_EQ(c.item->GetLeft(), c.left);
    EXPECT_EQ(c.item->GetTop(), c.top);
    EXPECT_EQ(c.item->GetRight(), c.right);
    EXPECT_EQ(c.item->GetBottom(), c.bottom);
  }
  EXPECT_EQ(sink.arranged, 1);
  // The arrows follow: root to first ends on first's left middle.
  EXPECT_EQ(chart.GetArrow(0)->GetPoints().back(), (FlowchartPoint{160, 35}));
}
