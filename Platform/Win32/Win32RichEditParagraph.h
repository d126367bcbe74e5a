#pragma once
// The rich edit control's paragraph format: of its fields only the tab stops
// (twips) are kept. A header of its own, so that the wide window headers stay
// as they are.

#include "Platform/Win32/Win32RichEdit.h"

#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define PFM_TABSTOPS 0x00000010
#define MAX_TAB_STOPS 32

struct PARAFORMAT {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;
  LONG dxStartIndent;
  LONG dxRightIndent;
  LONG dxOffset;
  WORD wAlignment;
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];
};
