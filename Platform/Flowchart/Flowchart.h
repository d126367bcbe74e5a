#pragma once
// Flowchart: the headless core of the dialogue and scene charts: a document
// owning its items (boxes and tables) in creation order, with the version
// word its view files carry, the view (scroll position in document units,
// zoom in percent, client size in pixels), hit tests, and the advised event
// sinks. Drawing and mouse handling are the chart's window
// (FlowchartWindow); its arrows (FlowchartArrow) are routed here and laid
// out as a tree by FlowchartTreeLayout. UI thread only.
//
//   Flowchart chart;
//   FlowchartBox* lane = chart.CreateBox(100, 100, 100, 100);
//   chart.SetTableFillColor(0x00DCDCDC);
//   FlowchartTable* table = chart.CreateTable(0, 0, 200, 130);  // filled 0x00DCDCDC
//   FlowchartBox* hit = chart.GetItemAt(50, 60);  // topmost by z-index, then creation
//   POINT pixel = chart.DocToClient(table->GetLeft(), table->GetTop());
//   chart.ZoomIn(); chart.ScrollTo(0, 300);
//   chart.Advise(&sink);  // events of FlowchartEventSink.h
//
// Document to client: pixel = (document - scroll) x zoom / 100, rounded.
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

#include "Platform/Win32/Win32Window.h"
#include "Platform/Flowchart/FlowchartArrow.h"
#include "Platform/Flowchart/FlowchartBox.h"
#include "Platform/Flowchart/FlowchartEventSink.h"
#include "Platform/Flowchart/FlowchartTable.h"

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
  // A new table with the rectangle, filled with the colour for new tables.
  FlowchartTable* CreateTable(float left, float top, float right, float bottom);
  // Takes the item (box or table) off the chart and drops the chart's
  // reference; false for an item not on it.
  bool DeleteItem(FlowchartBox* box);
  // Takes every item off the chart.
  void ClearAll();
  // The plain boxes in creation order (tables not counted).
  uint32_t GetBoxCount() const { return uint32_t(m_boxes.size()); }
  FlowchartBox* GetBox(uint32_t index) const { return index < m_boxes.size() ? m_boxes[index] : nullptr; }
  // The tables in creation order.
  uint32_t GetTableCount() const { return uint32_t(m_tables.size()); }
  FlowchartTable* GetTable(uint32_t index) const { return index < m_tables.size() ? m_tables[index] : nullptr; }
  // Every item in creation order, and in drawing order (z-index ascending,
  // then creation order): the last is drawn on top.
  uint32_t GetItemCount() const { return uint32_t(m_items.size()); }
  FlowchartBox* GetItem(uint32_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
  std::vector<FlowchartBox*> GetItemsInDrawOrder() const;
  bool IsOnChart(const FlowchartBox* item) const;

  // The topmost item, box or table under a document point; null for none.
  // Transparent items are hit like any other.
  FlowchartBox* GetItemAt(float x, float y) const;
  FlowchartTable* GetTableAt(float x, float y) const;

  // The colour tables created from now on are filled with.
  void SetTableFillColor(uint32_t color) { m_tableFillColor = color; }
  uint32_t GetTableFillColor() const { return m_tableFillColor; }
  // The chart's font, used for items without one of their own.
  void SetFont(const FlowchartFont& font) {
    m_font = font;
    NoteChanged();
  }
  const FlowchartFont& GetFont() const { return m_font; }
  // Whether arrows are routed around items (RouteArrow), and the cost a
  // route pays for each item it passes within kVicinity units of.
  void SetRouteArrows(bool route) { m_routeArrows = route; }
  bool GetRouteArrows() const { return m_routeArrows; }
  void SetVicinityCost(int32_t cost) { m_vicinityCost = cost < 0 ? 0 : cost; }
  int32_t GetVicinityCost() const { return m_vicinityCost; }
  static constexpr float kVicinity = 10.0f;

  // ---- arrows ----
  // A new arrow from the origin (row -1: the item itself; else a row of the
  // origin table) to the destination, routed; null when either end is not
  // on the chart, they are the same item or the row does not exist.
  FlowchartArrow* CreateArrow(FlowchartBox* origin, int32_t row, FlowchartBox* destination);
  bool DeleteArrow(FlowchartArrow* arrow);
  // Deletes the arrows leaving the table's rows from firstRow on (a table
  // losing rows loses their arrows).
  void DeleteRowArrows(const FlowchartTable* table, uint32_t firstRow);
  uint32_t GetArrowCount() const { return uint32_t(m_arrows.size()); }
  FlowchartArrow* GetArrow(uint32_t index) const { return index < m_arrows.size() ? m_arrows[index] : nullptr; }
  // The arrows leaving a table's row, in creation order.
  std::vector<FlowchartArrow*> GetRowArrows(const FlowchartTable* table, int32_t row) const;
  // The last made arrow passing within tolerance units of a document point.
  FlowchartArrow* GetArrowAt(float x, float y, float tolerance = 3.0f) const;
  // Sets an arrow's points: from the origin's right edge (a row's middle) to
  // the destination's left middle. Unrouted, the arrow's segment count of
  // orthogonal pieces; routed, three pieces whose upright part takes the
  // cheapest x: length, plus the vicinity cost per item passed near, plus
  // far more per item crossed (the ends excepted).
  void RouteArrow(FlowchartArrow* arrow) const;
  void RouteAllArrows();

  // ---- the view ----
  // The window's client size in pixels; the scroll range depends on it (a
  // position out of range afterwards is moved back and fires 73).
  void SetClientSize(int32_t width, int32_t height);
  int32_t GetClientWidth() const { return m_clientWidth; }
  int32_t GetClientHeight() const { return m_clientHeight; }
  // The document's extent: the right and bottom of the items (0 with none).
  float GetDocumentRight() const;
  float GetDocumentBottom() const;
  // The scroll position (document point at the client's top left), kept
  // within 0 .. the extent less what the client shows. A change fires the
  // scrolled event (73).
  float GetScrollX() const { return m_scrollX; }
  float GetScrollY() const { return m_scrollY; }
  void SetScrollX(float x) { ScrollTo(x, m_scrollY); }
  void SetScrollY(float y) { ScrollTo(m_scrollX, y); }
  void ScrollTo(float x, float y);
  // Scrolls the least distance that shows the item whole (its top left when
  // it is larger than the client); nothing for an item not on the chart.
  void BringIntoView(const FlowchartBox* item);
  // Zoom in percent, kMinZoom .. kMaxZoom; ZoomIn and ZoomOut step by
  // kZoomStep. The scroll position is kept within its range afterwards.
  static constexpr int32_t kMinZoom = 25;
  static constexpr int32_t kMaxZoom = 400;
  static constexpr int32_t kZoomStep = 10;
  static constexpr int32_t kDefaultZoom = 100;
  int32_t GetZoomFactor() const { return m_zoom; }
  void SetZoomFactor(int32_t percent);
  void ZoomIn() { SetZoomFactor(m_zoom + kZoomStep); }
  void ZoomOut() { SetZoomFactor(m_zoom - kZoomStep); }
  // Document point to client pixels and back.
  POINT DocToClient(float x, float y) const;
  void ClientToDoc(int32_t x, int32_t y, float* docX, float* docY) const;
  // A document length in pixels at the current zoom, rounded.
  int32_t DocToClientLength(float length) const;

  // ---- changes ----
  // Every change of an item on the chart or of the view calls the hook (the
  // chart's window draws again); null for none. NoteChanged is that call.
  typedef void (*ChangeHook)(void* context);
  void SetChangeHook(ChangeHook hook, void* context) {
    m_changeHook = hook;
    m_changeContext = context;
  }
  void NoteChanged() {
    if (m_changeHook != nullptr) m_changeHook(m_changeContext);
  }

  // ---- events ----
  // Sinks hear every event until unadvised; advising one twice adds it once.
  void Advise(FlowchartEventSink* sink);
  void Unadvise(FlowchartEventSink* sink);
  // Hands the event to each advised sink in advising order; for a refusable
  // event answers whether every sink left it allowed.
  bool Fire(FlowchartEvent event);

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
  void Remove(FlowchartBox* item);
  void DeleteArrowsOf(const FlowchartBox* item);
  void ClampScroll();

  std::vector<FlowchartBox*> m_items;  // one reference each
  std::vector<FlowchartBox*> m_boxes;  // the plain boxes of m_items
  std::vector<FlowchartTable*> m_tables;
  std::vector<FlowchartEventSink*> m_sinks;
  ChangeHook m_changeHook = nullptr;
  void* m_changeContext = nullptr;
  FlowchartFont m_font;
  float m_scrollX = 0.0f;
  float m_scrollY = 0.0f;
  int32_t m_zoom = kDefaultZoom;
  int32_t m_clientWidth = 0;
  int32_t m_clientHeight = 0;
  uint32_t m_tableFillColor = 0xFFFFFF;
  bool m_routeArrows = false;
  int32_t m_vicinityCost = 32;
  std::vector<FlowchartArrow*> m_arrows;  // owned
  std::set<std::string> m_anchorPatterns;
  uint32_t m_versionWord = 0;
};
