#pragma once
// FlowchartBox: one box of a flowchart (Flowchart): its rectangle in
// document units, caption, fill and text colours (Windows colour values,
// blue in the high byte), tooltip, a pointer-sized tag for the element it
// shows, and its appearance settings as plain values. Reference counted: the
// chart holds one reference while the box is on it, and each holder (a
// topic's or branch's view entry) its own; the last release destroys it. No
// drawing. UI thread only.

#include <cstdint>
#include <string>
#include <utility>

class Flowchart;

class FlowchartBox {
 public:
  FlowchartBox(const FlowchartBox&) = delete;
  FlowchartBox& operator=(const FlowchartBox&) = delete;

  void AddRef() { ++m_references; }
  // Destroys the box with its last reference.
  void Release();
  uint32_t GetReferenceCount() const { return m_references; }
  // The chart the box is on; null once deleted from it or cleared.
  Flowchart* GetChart() const { return m_chart; }

  void SetText(const char* text) { m_text = text != nullptr ? text : ""; }
  const char* GetText() const { return m_text.c_str(); }
  void SetFillColor(uint32_t color) { m_fillColor = color; }
  uint32_t GetFillColor() const { return m_fillColor; }
  void SetTextColor(uint32_t color) { m_textColor = color; }
  uint32_t GetTextColor() const { return m_textColor; }
  // left, top, right, bottom in document units; left above right or top
  // below bottom are swapped so that the rectangle is never inverted.
  void SetBounds(float left, float top, float right, float bottom);
  float GetLeft() const { return m_left; }
  float GetTop() const { return m_top; }
  float GetRight() const { return m_right; }
  float GetBottom() const { return m_bottom; }
  void SetTag(uintptr_t tag) { m_tag = tag; }
  uintptr_t GetTag() const { return m_tag; }
  void SetToolTip(const char* text) { m_toolTip = text != nullptr ? text : ""; }
  const char* GetToolTip() const { return m_toolTip.c_str(); }

  // Appearance, kept for the pages that set them.
  void SetZIndex(int32_t index) { m_zIndex = index; }
  int32_t GetZIndex() const { return m_zIndex; }
  void SetTransparent(bool transparent) { m_transparent = transparent; }
  bool IsTransparent() const { return m_transparent; }
  void SetStyle(int32_t style) { m_style = style; }
  int32_t GetStyle() const { return m_style; }
  void SetFrameColor(uint32_t color) { m_frameColor = color; }
  uint32_t GetFrameColor() const { return m_frameColor; }
  void SetFrameStyle(int32_t style) { m_frameStyle = style; }
  int32_t GetFrameStyle() const { return m_frameStyle; }
  // The anchor pattern by its registered name; "" for none.
  void SetAnchorPattern(const char* name) { m_anchorPattern = name != nullptr ? name : ""; }
  const char* GetAnchorPattern() const { return m_anchorPattern.c_str(); }

 private:
  friend class Flowchart;
  explicit FlowchartBox(Flowchart* chart) : m_chart(chart) {}
  ~FlowchartBox() = default;

  Flowchart* m_chart;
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
  bool m_transparent = false;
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
