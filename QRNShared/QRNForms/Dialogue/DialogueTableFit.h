#pragma once
// Text-height fitting of dialogue tables on a chart: a row's text (column 1)
// or a table's caption is measured with word breaks at 0.9 times a width in
// document units, with the first font found of the cell's own (rows only),
// the table's and the chart's; the row or caption height becomes the
// measured height plus 12. UI thread only.

#include <cstdint>

class Flowchart;
class FlowchartTable;

// False for a null chart or table or a row past the last.
bool FitViewRowHeight(const Flowchart* chart, FlowchartTable* table, uint32_t row, float width);
bool FitViewBoxHeight(const Flowchart* chart, FlowchartTable* table, float width);
// The height a text takes at width (pixels) in the font (bold runs marked
// "<b>...</b>" measured without their marks).
int32_t MeasureDialogueText(const char* text, int32_t width, const char* face, int32_t height, int32_t weight);
