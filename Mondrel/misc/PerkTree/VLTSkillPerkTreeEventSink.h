#pragma once
// VLTSkillPerkTreeEventSink: what the perk tree window hears from its chart:
// a right click on a box or band opens the context menu, a right click on
// an arrow opens it for the link, a new arrow between two node boxes links
// the nodes (refused for a self, repeated, reverse or cyclic link), the
// wheel zooms one step, and a move read back gives the nodes their grid
// places. Boxes and bands are never made nor deleted by the mouse. Each
// chart operation that fails is reported and ends the handler. UI thread.

#include <cstdint>

#include "Platform/Flowchart/FlowchartEventSink.h"
#include "Platform/Win32/Win32.h"

class Flowchart;
class FlowchartArrow;
class FlowchartBox;
class VLTSkillPerkTreeWindow;

class VLTSkillPerkTreeEventSink : public FlowchartEventSink {
 public:
  // Box tags below this are row bands.
  static constexpr uintptr_t kFirstNodeTag = 256;
  // The button code of the clicks that open the menu.
  static constexpr int32_t kMenuButton = 1;

  VLTSkillPerkTreeEventSink(Flowchart* chart, HWND dialog, HWND chartWindow, VLTSkillPerkTreeWindow* window)
      : m_chart(chart), m_dialog(dialog), m_chartWindow(chartWindow), m_window(window) {}

  void Invoke(const FlowchartEvent& event) override;

  // x, y: the click's offsets from the box's left and top.
  void OnBoxClicked(FlowchartBox* box, int32_t button, float x, float y);
  // x, y: the click's chart point.
  void OnArrowClicked(FlowchartArrow* arrow, int32_t button, float x, float y);
  // Whether the arrow from origin to destination is kept; an accepted one links the nodes.
  bool OnArrowCreating(FlowchartBox* origin, FlowchartBox* destination);
  void OnWheel(int32_t amount);
  void OnChartChanged();

 private:
  // The chart point (x, y) as a screen point; false without a chart.
  bool ToScreen(float x, float y, POINT& out) const;

  Flowchart* m_chart;
  HWND m_dialog;
  HWND m_chartWindow;
  VLTSkillPerkTreeWindow* m_window;
};
