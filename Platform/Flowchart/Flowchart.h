#pragma once
// Flowchart: the headless core of the dialogue and scene charts: a document
// owning its boxes in creation order, with the version word its view files
// carry. Pages create, find, delete and clear boxes through it; drawing,
// tables, arrows and layout are not part of it. UI thread only.
//
// The chart's file is XML of our own: a root "<Diagram Version=...>" that
// ends with "</Diagram>", one "<Box .../>" element per box with its
// rectangle, colours, appearance and anchor pattern (by name) as attributes
// and its caption and tooltip as "<Text>" and "<Tooltip>" children (texts
// escaped, so "<Tool" only ever opens a tooltip). Anything after the root
// is ignored.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Platform/Flowchart/FlowchartBox.h"

class Flowchart {
 public:
  Flowchart() = default;
  // Clears the chart (boxes still held elsewhere outlive it, detached).
  ~Flowchart();
  Flowchart(const Flowchart&) = delete;
  Flowchart& operator=(const Flowchart&) = delete;

  // A new box with the rectangle (document units), held by the chart. The
  // chart's reference is the only one until a holder adds its own.
  FlowchartBox* CreateBox(float left, float top, float right, float bottom);
  // Takes the box off the chart and drops the chart's reference; false for a box not on it.
  bool DeleteItem(FlowchartBox* box);
  // Takes every box off the chart.
  void ClearAll();
  // The boxes in creation order.
  uint32_t GetBoxCount() const { return uint32_t(m_boxes.size()); }
  FlowchartBox* GetBox(uint32_t index) const { return index < m_boxes.size() ? m_boxes[index] : nullptr; }

  uint32_t GetVersionWord() const { return m_versionWord; }
  void SetVersionWord(uint32_t word) { m_versionWord = word; }

  // The anchor patterns a file may name; a box naming another one does not load.
  void RegisterAnchorPattern(const char* name) { m_anchorPatterns.insert(name != nullptr ? name : ""); }
  bool IsAnchorPatternRegistered(const std::string& name) const { return m_anchorPatterns.count(name) != 0; }

  // The chart as its file's text, and written to path (false when it cannot be).
  std::string SaveToXmlText() const;
  bool SaveToXml(const char* path) const;
  // Replaces the boxes and the version word by the file's; false (the chart
  // left as it was) for a file that cannot be read or is not a whole chart.
  bool LoadFromXmlText(const std::string& text);
  bool LoadFromXml(const char* path);

 private:
  std::vector<FlowchartBox*> m_boxes;  // one reference each
  std::set<std::string> m_anchorPatterns;
  uint32_t m_versionWord = 0;
};
