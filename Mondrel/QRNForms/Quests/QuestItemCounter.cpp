/*
 * Writes a counter into a dialog control and picks its font.
 */
#include "Mondrel/QRNForms/Quests/QuestItemCounter.h"

#include <cstdio>

#include "Platform/Win32/Win32Gdi.h"

HFONT QuestItemCounter::GetBoldCounterFont() {
  // WM_SETFONT hands over no ownership, so the font must outlive its controls.
  static HFONT bold = [] {
    LOGFONTA font{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = 700;
    return CreateFontIndirectA(&font);
  }();
  return bold;
}

// b is never shown, it only picks the font: 3, 2, 5 gives (3/5) in bold.
void QuestItemCounter::ShowItemCounter(HWND dialog, int control, int a, int b, int c) {
  HWND item = GetDlgItem(dialog, control);
  if (item == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof text, "(%d/%d)", a, c);
  SetWindowTextA(item, text);
  HFONT font = b < a ? GetBoldCounterFont() : reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  SendMessageA(item, WM_SETFONT, WPARAM(font), TRUE);
}
