#pragma once
// The one clock of the audio engine: every "now" it reads (message handling,
// fades, timed plays, the message pool's growth tick) comes from here, in
// milliseconds. GetTickCount by default; tests put their own source in and
// take it out again. Any thread.

#include <cstdint>

class QXAudioClock {
 public:
  using Source = uint32_t (*)();

  // Milliseconds of the current source.
  static uint32_t Now();
  // Replaces the source; null restores GetTickCount.
  static void SetSource(Source source);
};
