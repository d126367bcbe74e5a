#pragma once
// EditorTimer: the editor's global millisecond clock, the frame timer that
// the render window's frame advances. Tools that wait between queries (the
// script manager's status refresh) read it. UI thread only.

#include <cstdint>

class EditorTimer {
 public:
  // The frame timer's current time in milliseconds (wraps after 2^32).
  static uint32_t GetCurrentTimeMs();
};
