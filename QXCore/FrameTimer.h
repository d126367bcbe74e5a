#pragma once
// The millisecond timer that drives the render window's frames, with nestable
// pause and an optional fixed step. Updated on the UI thread; pause, resume
// and IsPaused may be called from any thread (a message box on a worker
// thread pauses it too).

#include <cstdint>

class FrameTimer {
 public:
  // The largest real-time step of one update: 1000 / 6 truncated.
  static constexpr uint32_t kMaxFrameStepMs = 166;

  FrameTimer() = default;

  // Restarts the timer at the counter's current value. startTimeMs becomes the
  // offset subtracted from update times; 0 means "the elapsed time now".
  void Reset(uint32_t startTimeMs);
  // Milliseconds of the performance counter since the last reset, truncated.
  uint32_t GetElapsedMs() const;
  // Advances the timer to nowMs (in the elapsed time base, before the offset).
  void Update(uint32_t nowMs);
  // Update(GetElapsedMs()).
  void Tick();
  // Nestable: the timer stands still while more pauses than resumes were made.
  void Pause();
  void Resume();
  // Pause and Resume as though GetElapsedMs() had returned elapsedMs.
  void PauseAt(uint32_t elapsedMs);
  void ResumeAt(uint32_t elapsedMs);

  // Fixed step in milliseconds; 0 runs in real time.
  void SetFixedStep(float stepMs) { m_fixedStep = stepMs; }
  float GetFixedStep() const { return m_fixedStep; }
  uint32_t GetCurrentTimeMs() const { return m_currentTime; }
  uint32_t GetTimeOffsetMs() const { return m_timeOffset; }
  // The last step in seconds, unscaled and multiplied by the global time scale.
  float GetFrameTime() const { return m_frameTime; }
  float GetScaledFrameTime() const { return m_scaledFrameTime; }
  bool IsPaused() const;

  // The process-wide factor applied to the scaled frame time (1.0 at start).
  static float GetGlobalTimeScale();
  static void SetGlobalTimeScale(float scale);

 private:
  uint64_t m_startCount = 0;
  float m_fixedStep = 0.0f;
  float m_stepCarry = 0.0f;
  float m_scaledFrameTime = 0.0f;
  float m_frameTime = 0.0f;
  uint32_t m_currentTime = 0;
  uint32_t m_timeOffset = 0;
  uint32_t m_timeAtPause = 0;
  uint32_t m_offsetAtPause = 0;
  uint32_t m_pauseCount = 0;
  bool m_flag = false;
};

// The program's frame timer, reset with a start time of 0 when first used.
FrameTimer& GetFrameTimer();
