/*
 * Sets a table's row or caption height from the height its text takes when wrapped. Both fitting
 * functions pick a font and go through Measure, which narrows the width and calls
 * MeasureDialogueText; that function lays the text out with GDI in a memory device context, so no
 * window is needed.
 */
#include "QRNShared/QRNForms/Dialogue/DialogueTableFit.h"

#include <string>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTable.h"
#include "Platform/Win32/Win32Gdi.h"

namespace dialogue_table_fit {

// DrawText's word-break flag.
constexpr UINT kWordBreak = 0x10;
constexpr float kMeasureShare = 0.9f;
constexpr int32_t kMeasureHeight = 1000;
constexpr int32_t kPadding = 12;

std::string WithoutBoldMarks(const char* text) {
  std::string plain = text != nullptr ? text : "";
  for (const char* mark : {"<b>", "</b>"}) {
    // After a cut the search goes on at the same place, where the following text now starts:
    // "a<b>b</b>" becomes "ab". Only lower-case marks match.
    for (size_t at = plain.find(mark); at != std::string::npos; at = plain.find(mark, at)) {
      plain.erase(at, std::char_traits<char>::length(mark));
    }
  }
  return plain;
}

int32_t Measure(const char* text, float width, const FlowchartFont& font) {
  // The product is cut to whole pixels: a width of 205 gives 184.
  return MeasureDialogueText(text, int32_t(width * kMeasureShare), font.face.c_str(), font.height, font.weight);
}

}  // namespace dialogue_table_fit

int32_t MeasureDialogueText(const char* text, int32_t width, const char* face, int32_t height, int32_t weight) {
  namespace p = dialogue_table_fit;
  const std::string plain = p::WithoutBoldMarks(text);
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a device context the height is 0, so a fitted row keeps just the padding of 12.
  if (dc == nullptr) return 0;
  // The minus sign asks GDI for character height rather than cell height, so height must be passed
  // as a positive number.
  HFONT font = CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  RECT area = {0, 0, width, p::kMeasureHeight};
  // DT_CALCRECT draws nothing and writes the wrapped text's extent back into area.
  DrawTextA(dc, plain.c_str(), -1, &area, DT_CALCRECT | p::kWordBreak);
  // The font must leave the device context first, as GDI does not delete a selected object.
  if (previous != nullptr) SelectObject(dc, previous);
  if (font != nullptr) DeleteObject(font);
  DeleteDC(dc);
  return int32_t(area.bottom - area.top);
}

bool FitViewRowHeight(const Flowchart* chart, FlowchartTable* table, uint32_t row, float width) {
  namespace p = dialogue_table_fit;
  if (chart == nullptr || table == nullptr || row >= table->GetRowCount()) return false;
  const FlowchartFont* font = table->GetCellFont(1, row);
  if (font == nullptr) font = table->GetFont();
  if (font == nullptr) font = &chart->GetFont();
  // A measured 32 gives a row height of 44.
  table->SetRowHeight(row, float(p::Measure(table->GetCellText(1, row), width, *font) + p::kPadding));
  return true;
}

bool FitViewBoxHeight(const Flowchart* chart, FlowchartTable* table, float width) {
  namespace p = dialogue_table_fit;
  if (chart == nullptr || table == nullptr) return false;
  const FlowchartFont* font = table->GetFont();
  if (font == nullptr) font = &chart->GetFont();
  table->SetCaptionHeight(int16_t(p::Measure(table->GetCaption(), width, *font) + p::kPadding));
  return true;
}
