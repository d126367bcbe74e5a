#pragma once
// NavGenStatus: the status line of navmesh generation and the navmesh tools,
// shown in part 3 of the main window's status bar: a message and its
// trailing blank, then a percentage or an extra text and a cycling run of
// up to three dots. Dots are redrawn at most every 0.4 seconds, so a loop may
// tick once per element. Messages are cut to fit the 512-byte line. The
// clock is one function, replaceable by tests. UI thread only.

#include <cstdint>

class NavGenStatus {
 public:
  static constexpr int kStatusBarPart = 3;
  static constexpr uint32_t kTextSize = 512;
  static constexpr float kTickInterval = 0.4f;

  // Seconds since the clock's first use.
  using ClockFunction = float (*)();

  // Shows a new message.
  static void SetMessage(const char* message);
  // Shows the text already formatted into GetTextBuffer as a new message.
  static void Restart();
  // Shows done/total as a percentage after the message.
  static void SetProgress(int32_t done, int32_t total);
  // At most every 0.4 seconds: the message, the extra text (may be null) and the dots.
  static void Tick(const char* extra = nullptr);
  // Shows a line composed elsewhere as it stands (cut to fit), as a message
  // without its trailing blank: a later Tick puts its dots right after it.
  static void ShowLine(const char* line);
  // The clock's time in seconds, for callers that pace their own updates.
  static float Now();

  // The line as last composed, and the buffer Restart reads (kTextSize bytes).
  static const char* GetText();
  static char* GetTextBuffer();
  static int32_t GetDotCount();

  // Replaces the clock (null: the performance counter); returns the previous one.
  static ClockFunction SetClock(ClockFunction clock);
  // Puts the line, the dots and the times back as at start-up.
  static void Reset();
};
