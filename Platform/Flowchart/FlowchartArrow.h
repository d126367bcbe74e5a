#pragma once
// FlowchartArrow: a link on a chart (Flowchart) from an origin item - a box,
// or one row of a table - to a destination item, drawn as a polyline in its
// colour (0x00BBGGRR) and line style (1 solid, 3 dotted). The chart owns its
// arrows; deleting either end deletes the arrow. Its points run from the
// origin's right edge to the destination's left edge (Flowchart::RouteArrow
// sets them; the segment count is the number of straight pieces asked for).
//
//   FlowchartArrow* link = chart.CreateArrow(table, 2, otherTable);
//   link->SetColor(0x0000FF);
//   link->SetLineStyle(3);
//   chart.RouteAllArrows();

#include <cstdint>
#include <vector>

class Flowchart;
class FlowchartBox;

struct FlowchartPoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const FlowchartPoint& other) const { return x == other.x && y == other.y; }
};

class FlowchartArrow {
 public:
  FlowchartArrow(const FlowchartArrow&) = delete;
  FlowchartArrow& operator=(const FlowchartArrow&) = delete;

  FlowchartBox* GetOrigin() const { return m_origin; }
  // The origin table's row; -1 when the arrow leaves the item itself.
  int32_t GetOriginRow() const { return m_originRow; }
  FlowchartBox* GetDestination() const { return m_destination; }

  void SetColor(uint32_t color) { m_color = color; }
  uint32_t GetColor() const { return m_color; }
  void SetLineStyle(int32_t style) { m_lineStyle = style; }
  int32_t GetLineStyle() const { return m_lineStyle; }
  // At least 1.
  void SetSegmentCount(int32_t count) { m_segmentCount = count < 1 ? 1 : count; }
  int32_t GetSegmentCount() const { return m_segmentCount; }
  // The arrow's shape style and pen width, kept for the pages that set them.
  void SetStyle(int32_t style) { m_style = style; }
  int32_t GetStyle() const { return m_style; }
  void SetPenWidth(int32_t width) { m_penWidth = width; }
  int32_t GetPenWidth() const { return m_penWidth; }
  void SetTag(uintptr_t tag) { m_tag = tag; }
  uintptr_t GetTag() const { return m_tag; }

  const std::vector<FlowchartPoint>& GetPoints() const { return m_points; }
  void SetPoints(const std::vector<FlowchartPoint>& points) { m_points = points; }
  // Whether a document point lies within tolerance of a segment.
  bool IsNear(float x, float y, float tolerance) const;

 private:
  friend class Flowchart;
  FlowchartArrow(FlowchartBox* origin, int32_t row, FlowchartBox* destination)
      : m_origin(origin), m_originRow(row), m_destination(destination) {}

  FlowchartBox* m_origin;
  int32_t m_originRow;
  FlowchartBox* m_destination;
  uint32_t m_color = 0;
  int32_t m_lineStyle = 1;
  int32_t m_segmentCount = 3;
  int32_t m_style = 0;
  int32_t m_penWidth = 1;
  uintptr_t m_tag = 0;
  std::vector<FlowchartPoint> m_points;
};
