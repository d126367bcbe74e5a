/*
 * Walks the arrows breadth first from the root, one layer at a time, and moves each newly reached
 * item into the column of its layer. The items move first, then the arrows are routed to the new
 * places, and the arranged event comes last so that sinks see the finished layout.
 */
#include "Platform/Flowchart/FlowchartTreeLayout.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"

bool FlowchartTreeLayout::Arrange(Flowchart* chart) const {
  if (chart == nullptr || !chart->IsOnChart(m_root)) return false;
  std::set<const FlowchartBox*> placed{m_root};
  std::vector<FlowchartBox*> layer{m_root};
  float left = m_root->GetLeft();
  const float top = m_root->GetTop();
  while (!layer.empty()) {
    float width = 0.0f;
    for (const FlowchartBox* item : layer) width = std::max(width, item->GetRight() - item->GetLeft());
    std::vector<FlowchartBox*> next;
    for (const FlowchartBox* item : layer) {
      for (uint32_t i = 0; i < chart->GetArrowCount(); ++i) {
        FlowchartArrow* arrow = chart->GetArrow(i);
        // Inserting fails for an item already placed, so an item reached twice keeps its first
        // place and a cycle of arrows still ends.
        if (arrow->GetOrigin() != item || !placed.insert(arrow->GetDestination()).second) continue;
        next.push_back(arrow->GetDestination());
      }
    }
    // A root at 0 that is 200 wide puts layer 1 at 250 with the default distance of 50.
    left += width + m_layerDistance;
    float y = top;
    for (FlowchartBox* item : next) {
      const float itemWidth = item->GetRight() - item->GetLeft(), itemHeight = item->GetBottom() - item->GetTop();
      item->SetBounds(left, y, left + itemWidth, y + itemHeight);
      y += itemHeight + m_nodeDistance;
    }
    layer.swap(next);
  }
  chart->RouteAllArrows();
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchArranged;
  chart->Fire(event);
  return true;
}
