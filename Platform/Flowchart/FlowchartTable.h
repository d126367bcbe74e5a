#pragma once
// FlowchartTable: a chart item (FlowchartBox) with a caption band on top and
// rows of two cells below it. Column 0 is a narrow marker column, column 1
// holds the row's text. Each cell has its text, colour, style (16: the text
// wraps and every line shows; 2000: one line, cut at the cell's edge) and
// optionally a font; each row has its height and text colour. The table's
// height is not tied to its rows: pages size it (SetBounds, SetSize) from
// the caption and row heights. No drawing. UI thread only.
//
//   FlowchartTable* table = chart.CreateTable(0, 0, 200, 130);
//   table->SetCaption("SampleTopic: <b>Hello</b>");
//   table->SetRowCount(2);
//   table->SetCellText(1, 0, "<b>Prompt</b>");
//   table->SetCellColor(1, 0, 0xDCDCDC);
//   table->SetRowHeight(0, 30);
//   int16_t captionHeight = table->GetCaptionHeight();
//
// Out-of-range columns or rows are ignored by setters and answer empty
// values (text "", colour 0, height 0, no font) from getters.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Flowchart/FlowchartBox.h"

class FlowchartTable : public FlowchartBox {
 public:
  static constexpr uint32_t kColumnCount = 2;
  static constexpr int16_t kDefaultCaptionHeight = 20;
  static constexpr float kDefaultRowHeight = 18.0f;
  static constexpr float kDefaultColumn0Width = 12.0f;

  void SetCaption(const char* text) { m_caption = text != nullptr ? text : ""; Changed(); }
  const char* GetCaption() const { return m_caption.c_str(); }
  // The caption band's height in document units (a 16-bit value).
  void SetCaptionHeight(int16_t height) { m_captionHeight = height; Changed(); }
  int16_t GetCaptionHeight() const { return m_captionHeight; }

  // New rows are empty, white, style 2000 and of the default height.
  void SetRowCount(uint32_t count);
  uint32_t GetRowCount() const { return uint32_t(m_rows.size()); }
  void SetRowHeight(uint32_t row, float height);
  float GetRowHeight(uint32_t row) const;
  // The text colour of a row's cells (column is accepted for the caller's
  // sake; a row has one text colour).
  void SetRowTextColor(uint32_t column, uint32_t row, uint32_t color);
  uint32_t GetRowTextColor(uint32_t row) const;
  // The outgoing anchor pattern of a row, by its registered name.
  void SetRowOutAnchor(uint32_t row, const char* name);
  const char* GetRowOutAnchor(uint32_t row) const;

  void SetCellText(uint32_t column, uint32_t row, const char* text);
  const char* GetCellText(uint32_t column, uint32_t row) const;
  void SetCellColor(uint32_t column, uint32_t row, uint32_t color);
  uint32_t GetCellColor(uint32_t column, uint32_t row) const;
  void SetCellStyle(uint32_t column, uint32_t row, int32_t style);
  int32_t GetCellStyle(uint32_t column, uint32_t row) const;
  void SetCellFont(uint32_t column, uint32_t row, const FlowchartFont& font);
  // The cell's own font; null when it has none.
  const FlowchartFont* GetCellFont(uint32_t column, uint32_t row) const;

  void SetColumnWidth(uint32_t column, float width);
  // Column 1 takes what column 0 leaves of the table's width.
  float GetColumnWidth(uint32_t column) const;

  // The incoming anchor pattern of the table, by its registered name.
  void SetInAnchor(const char* name) { m_inAnchor = name != nullptr ? name : ""; }
  const char* GetInAnchor() const { return m_inAnchor.c_str(); }

  // The top of a row in document units (caption and rows above it), and the
  // row under a document y: -1 on the caption, below the last row or outside
  // the table.
  float GetRowTop(uint32_t row) const;
  int32_t GetRowAt(float y) const;

 private:
  friend class Flowchart;
  explicit FlowchartTable(Flowchart* chart) : FlowchartBox(chart, Kind::Table) {}
  ~FlowchartTable() override = default;

  struct Cell {
    std::string text;
    uint32_t color = 0xFFFFFF;
    int32_t style = kFlowchartStyleHeader;
    FlowchartFont font;
    bool hasFont = false;
  };
  struct Row {
    Cell cells[kColumnCount];
    float height = kDefaultRowHeight;
    uint32_t textColor = 0;
    std::string outAnchor;
  };
  const Cell* CellAt(uint32_t column, uint32_t row) const;
  Cell* CellAt(uint32_t column, uint32_t row);

  std::string m_caption;
  std::string m_inAnchor;
  std::vector<Row> m_rows;
  float m_column0Width = kDefaultColumn0Width;
  int16_t m_captionHeight = kDefaultCaptionHeight;
};
