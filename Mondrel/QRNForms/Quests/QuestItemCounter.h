#pragma once
// The "(a/c)" counters of the quest window's dialogue lists: shown in a bold
// variant of the default GUI font while b is smaller than a, else in the
// dialog's own font. UI thread only.

#include "Platform/Win32/Win32.h"

namespace QuestItemCounter {

void ShowItemCounter(HWND dialog, int control, int a, int b, int c);
// The bold font the counters use (made once, kept for the run).
HFONT GetBoldCounterFont();

}  // namespace QuestItemCounter
