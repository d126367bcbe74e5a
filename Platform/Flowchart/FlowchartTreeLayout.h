#pragma once
// FlowchartTreeLayout: lays a chart's items out as a tree read from its
// arrows. The root keeps its top left; the items its arrows reach first
// form layer 1, placed to the right of it, then their unplaced destinations
// layer 2, and so on. Each layer is a column starting layerDistance units
// right of the widest item of the layer before, its items stacked from the
// root's top nodeDistance units apart in the order they were reached. Items
// no arrow reaches stay where they are. Arrows are routed afterwards and the
// chart hears the arranged event (98). The arrow style is kept for the pages
// that set it.
//
//   FlowchartTreeLayout layout;
//   layout.SetRoot(startingTable);
//   layout.SetArrowStyle(2);
//   layout.Arrange(&chart);

#include <cstdint>

class Flowchart;
class FlowchartBox;

class FlowchartTreeLayout {
 public:
  void SetRoot(FlowchartBox* root) { m_root = root; }
  FlowchartBox* GetRoot() const { return m_root; }
  void SetArrowStyle(int32_t style) { m_arrowStyle = style; }
  int32_t GetArrowStyle() const { return m_arrowStyle; }
  void SetLayerDistance(float distance) { m_layerDistance = distance; }
  void SetNodeDistance(float distance) { m_nodeDistance = distance; }
  // False (nothing moved) without a root on the chart.
  bool Arrange(Flowchart* chart) const;

 private:
  FlowchartBox* m_root = nullptr;
  int32_t m_arrowStyle = 2;
  float m_layerDistance = 50.0f;
  float m_nodeDistance = 25.0f;
};
