#pragma once
// FlowchartPerkTreeChart: the perk tree calls over the boxes of a Flowchart:
// a new box is made on the chart, the others set the box's rectangle, tag,
// text, fill colour and style. UI thread.

#include "QRNShared/misc/PerkTreeChart.h"

class Flowchart;

class FlowchartPerkTreeChart : public PerkTreeChart {
 public:
  // chart: not owned; null makes every call fail with E_POINTER.
  explicit FlowchartPerkTreeChart(Flowchart* chart) : m_chart(chart) {}
  HRESULT AddBox(float left, float top, float width, float height, FlowchartBox** box) override;
  HRESULT MoveBox(FlowchartBox* box, float left, float top, float right, float bottom) override;
  HRESULT SetItemData(FlowchartBox* box, uintptr_t data) override;
  HRESULT SetText(FlowchartBox* box, const char* text) override;
  HRESULT SetFillColor(FlowchartBox* box, uint32_t colour) override;
  HRESULT SetShapeSetting(FlowchartBox* box, int32_t value) override;

 private:
  Flowchart* m_chart;
};
