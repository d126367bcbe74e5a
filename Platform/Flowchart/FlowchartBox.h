#pragma once
// FlowchartBox: one item of a flowchart (Flowchart): its rectangle in
// document units, caption, fill and text colours (Windows colour values,
// blue in the high byte), tooltip, a pointer-sized tag for the element it
// shows, and its appearance settings as plain values. Reference counted: the
// chart holds one reference while the box is on it, and each holder (a
// topic's or branch's view entry) its own; the last release destroys it. No
// drawing. UI thread only.
//
// A table (FlowchartTable, made by Flowchart::CreateTable) is a box with a
// caption and rows; AsTable() answers it, null for a plain box.
//
//   FlowchartBox* box = chart.CreateBox(100, 100, 100, 100);
//   box->SetBounds(10, 50, 210, 94);
//   box->SetFillColor(0x0000FFFF);
//   box->SetStyle(kFlowchartStyleRounded);   // 17
//   box->SetTag(reinterpret_cast<uintptr_t>(action));
//   box->SetAllowedEdits(kFlowchartEditNone); // fixed: the mouse cannot move or resize it
//
// Styles (the looks are described in Platform/Flowchart/FLOWCHART.md):
// 16 plain rectangle, text from the top left, wrapped; 17 rounded
// rectangle, text centred; 2000 header: rectangle, bold text centred. Any
// other value draws as 17. Texts may carry "<b>...</b>" for bold runs.

#include <cstdint>
#include <string>
#include <utility>

class Flowchart;
class FlowchartTable;

// Box styles (SetStyle); row cell styles use 16 and 2000 too (FlowchartTable).
enum : int32_t {
  kFlowchartStylePlain = 16,
  kFlowchartStyleRounded = 17,
  kFlowchartStyleHeader = 2000,
};

// What the mouse may do to an item (SetAllowedEdits); both by default.
enum : uint32_t {
  kFlowchartEditNone = 0,
  kFlowchartEditMove = 1,
  kFlowchartEditResize = 2,
  kFlowchartEditAll = 3,
};

// A font by face, height in pixels (at zoom 100) and weight (400 normal, 700 bold).
struct FlowchartFont {
  std::string face = "Tahoma";
  int32_t height = 13;
  int32_t weight = 400;
  bool operator==(const FlowchartFont& other) const {
    return face == other.face && height == other.height && weight == other.weight;
  }
};

class FlowchartBox {
 public:
  FlowchartBox(const FlowchartBox&) = delete;
  FlowchartBox& operator=(const FlowchartBox&) = delete;

  enum class Kind : uint8_t { Box, Table };
  Kind GetKind() const { return m_kind; }
  // This item as a table; null for a plain box.
  FlowchartTable* AsTable();
  const FlowchartTable* AsTable() const;

  void AddRef() { ++m_references; }
  // Destroys the box with its last reference.
  void Release();
  uint32_t GetReferenceCount() const { return m_references; }
  // The chart the box is on; null once deleted from it or cleared.
  Flowchart* GetChart() const { return m_chart; }

  void SetText(const char* text) { m_text = text != nullptr ? text : ""; Changed(); }
  const char* GetText() const { return m_text.c_str(); }
  void SetFillColor(uint32_t color) { m_fillColor = color; Changed(); }
  uint32_t GetFillColor() const { return m_fillColor; }
  void SetTextColor(uint32_t color) { m_textColor = color; Changed(); }
  uint32_t GetTextColor() const { return m_textColor; }
  // left, top, right, bottom in document units; left above right or top
  // below bottom are swapped so that the rectangle is never inverted.
  void SetBounds(float left, float top, float right, float bottom);
  float GetLeft() const { return m_left; }
  float GetTop() const { return m_top; }
  float GetRight() const { return m_right; }
  float GetBottom() const { return m_bottom; }
  // Keeps the left and top, sets the width and height (negative taken as 0).
  void SetSize(float width, float height);
  // Whether the document point lies in the rectangle (edges included).
  bool Contains(float x, float y) const { return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom; }
  void SetTag(uintptr_t tag) { m_tag = tag; }
  uintptr_t GetTag() const { return m_tag; }
  void SetToolTip(const char* text) { m_toolTip = text != nullptr ? text : ""; }
  const char* GetToolTip() const { return m_toolTip.c_str(); }

  // Appearance, kept for the pages that set them.
  void SetZIndex(int32_t index) { m_zIndex = index; Changed(); }
  int32_t GetZIndex() const { return m_zIndex; }
  void SetTransparent(bool transparent) { m_transparent = transparent; Changed(); }
  bool IsTransparent() const { return m_transparent; }
  void SetStyle(int32_t style) { m_style = style; Changed(); }
  int32_t GetStyle() const { return m_style; }
  void SetFrameColor(uint32_t color) { m_frameColor = color; Changed(); }
  uint32_t GetFrameColor() const { return m_frameColor; }
  void SetFrameStyle(int32_t style) { m_frameStyle = style; Changed(); }
  int32_t GetFrameStyle() const { return m_frameStyle; }
  // What the mouse may do to the item (kFlowchartEdit* bits).
  void SetAllowedEdits(uint32_t edits) { m_allowedEdits = edits & kFlowchartEditAll; Changed(); }
  uint32_t GetAllowedEdits() const { return m_allowedEdits; }
  // The item's own font; null when it has none (the chart's font is used).
  void SetFont(const FlowchartFont& font);
  void ClearFont() { m_hasFont = false; Changed(); }
  const FlowchartFont* GetFont() const { return m_hasFont ? &m_font : nullptr; }

  // The anchor pattern by its registered name; "" for none.
  void SetAnchorPattern(const char* name) { m_anchorPattern = name != nullptr ? name : ""; Changed(); }
  const char* GetAnchorPattern() const { return m_anchorPattern.c_str(); }

 private:
  friend class Flowchart;
  friend class FlowchartTable;
  // Tells the chart the item's looks changed (its window draws again).
  void Changed();
  FlowchartBox(Flowchart* chart, Kind kind) : m_chart(chart), m_kind(kind) {}
  virtual ~FlowchartBox() = default;

  Flowchart* m_chart;
  Kind m_kind;
  FlowchartFont m_font;
  uint32_t m_references = 1;  // the chart's
  std::string m_text;
  std::string m_toolTip;
  std::string m_anchorPattern;
  uint32_t m_fillColor = 0xFFFFFF;
  uint32_t m_textColor = 0;
  uint32_t m_frameColor = 0;
  float m_left = 0.0f;
  float m_top = 0.0f;
  float m_right = 0.0f;
  float m_bottom = 0.0f;
  uintptr_t m_tag = 0;
  int32_t m_zIndex = 0;
  int32_t m_style = 0;
  int32_t m_frameStyle = 0;
  uint32_t m_allowedEdits = kFlowchartEditAll;
  bool m_transparent = false;
  bool m_hasFont = false;
};

// A counted reference to a box: retains on copy, releases when it goes.
class FlowchartBoxRef {
 public:
  FlowchartBoxRef() = default;
  explicit FlowchartBoxRef(FlowchartBox* box) : m_box(box) {
    if (m_box != nullptr) m_box->AddRef();
  }
  FlowchartBoxRef(const FlowchartBoxRef& other) : FlowchartBoxRef(other.m_box) {}
  FlowchartBoxRef& operator=(const FlowchartBoxRef& other) {
    FlowchartBoxRef copy(other);
    std::swap(m_box, copy.m_box);
    return *this;
  }
  ~FlowchartBoxRef() {
    if (m_box != nullptr) m_box->Release();
  }
  FlowchartBox* Get() const { return m_box; }

 private:
  FlowchartBox* m_box = nullptr;
};
