// Text measuring of the headless GDI: DrawText with DT_CALCRECT measures one
// line, and with DT_WORDBREAK breaks the text into lines at spaces and line
// breaks to fit the rectangle's width.

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32Gdi, WordBreakMeasuresTheLinesThatFitTheWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  // 13 high: every character 6 wide.
  HFONT font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  struct MeasureCase {
    const char* text;
    UINT format;
    LONG width, height;
  } cases[] = {
      {"Hello world", DT_WORDBREAK, 30, 26},
      {"Hi there", DT_WORDBREAK, 48, 13},
      {"Supercalifragilistic", DT_WORDBREAK, 120, 13},  // a word wider than the line keeps its own line
      {"a b c d e f g h i j k", DT_WORDBREAK, 54, 39},
      {"one\ntwo three four", DT_WORDBREAK, 54, 39},
      {"Hello world", DT_WORDBREAK | DT_SINGLELINE, 66, 13},
      {"Hello world", 0, 66, 13},
  };
  for (const MeasureCase& measure : cases) {
    RECT rect{10, 20, 70, 1020};
    const int height = DrawTextA(dc, measure.text, -1, &rect, measure.format | DT_CALCRECT);
    EXPECT_EQ(height, measure.height) << measure.text;
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right - rect.left, measure.width) << measure.text;
    EXPECT_EQ(rect.bottom - rect.top, measure.height) << measure.text;
  }
  // Drawing with word breaks answers the same height and leaves the rectangle.
  RECT rect{0, 0, 60, 100};
  EXPECT_EQ(DrawTextA(dc, "Hello world", -1, &rect, DT_WORDBREAK), 26);
  EXPECT_EQ(rect.right, 60);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace
