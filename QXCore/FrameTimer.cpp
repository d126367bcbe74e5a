/*
 * Turns performance counter ticks into frame steps. Reset sets the tick rate and start count that
 * GetElapsedMs needs; Tick then feeds the elapsed milliseconds to Update, which derives the plain
 * and scaled step. Pausing freezes the current time and resuming shifts the offset, under one lock
 * shared by all timers.
 */
#include "QXCore/FrameTimer.h"

#include "QXCore/QXPerformanceCounter.h"

#include <mutex>

namespace {

float g_frameTicksPerMillisecond = 0.0f;
float g_globalTimeScale = 1.0f;
// Guards the pause state of every timer against pauses made on other threads.
std::mutex g_frameTimerPauseLock;

}  // namespace

void FrameTimer::Reset(uint32_t startTimeMs) {
  std::lock_guard<std::mutex> guard(g_frameTimerPauseLock);
  if (g_frameTicksPerMillisecond == 0.0f) {
    InitPerformanceFrequency();
    g_frameTicksPerMillisecond = GetPerformanceTicksPerMillisecond();
  }
  m_startCount = GetPerformanceCounter();
  m_pauseCount = 0;
  m_fixedStep = 0.0f;
  m_stepCarry = 0.0f;
  m_scaledFrameTime = 0.0f;
  m_frameTime = 0.0f;
  m_currentTime = 0;
  m_flag = false;
  // Needs m_startCount set above, since GetElapsedMs measures from it.
  m_timeOffset = startTimeMs != 0 ? startTimeMs : GetElapsedMs();
}

uint32_t FrameTimer::GetElapsedMs() const {
  if (g_frameTicksPerMillisecond <= 0.0f) {
    return 0;
  }
  const uint64_t ticks = GetPerformanceCounter() - m_startCount;
  // Divided as double because a float cannot hold large tick counts exactly; at 10000 ticks per
  // millisecond, 25000 ticks give 2.
  return static_cast<uint32_t>(static_cast<double>(ticks) / g_frameTicksPerMillisecond);
}

void FrameTimer::Update(uint32_t nowMs) {
  std::lock_guard<std::mutex> guard(g_frameTimerPauseLock);
  const uint32_t now = nowMs - m_timeOffset;
  if (m_pauseCount > 0) {
    m_frameTime = 0.0f;
    m_scaledFrameTime = 0.0f;
    return;
  }
  float stepMs;
  if (m_fixedStep == 0.0f) {
    uint32_t step = now - m_currentTime;
    // A 500 ms gap yields a step of 166, yet the current time moves the full 500, so the rest is
    // not caught up later.
    if (step > kMaxFrameStepMs) {
      step = kMaxFrameStepMs;
    }
    m_currentTime = now;
    stepMs = static_cast<float>(step);
  } else {
    m_stepCarry += m_fixedStep;
    // Whole milliseconds advance the current time and the fraction carries over: steps of 16.5 add
    // 16, then 17.
    const uint32_t whole = static_cast<uint32_t>(m_stepCarry);
    m_currentTime += whole;
    m_stepCarry -= static_cast<float>(whole);
    stepMs = m_fixedStep;
  }
  m_frameTime = stepMs * 0.001f;
  m_scaledFrameTime = m_frameTime * g_globalTimeScale;
}

void FrameTimer::Tick() { Update(GetElapsedMs()); }

void FrameTimer::Pause() { PauseAt(GetElapsedMs()); }

void FrameTimer::Resume() { ResumeAt(GetElapsedMs()); }

// The paused interval is taken out of the time base by moving the offset
// forward by it; the current time stays where it stood, so the first update
// after a resume steps only by the time that ran outside the pause.
void FrameTimer::PauseAt(uint32_t elapsedMs) {
  std::lock_guard<std::mutex> guard(g_frameTimerPauseLock);
  if (m_pauseCount == 0) {
    m_timeAtPause = elapsedMs - m_currentTime;
    m_offsetAtPause = elapsedMs - m_timeOffset;
  }
  ++m_pauseCount;
}

void FrameTimer::ResumeAt(uint32_t elapsedMs) {
  std::lock_guard<std::mutex> guard(g_frameTimerPauseLock);
  // An unmatched resume is ignored; the unsigned count would otherwise wrap and leave the timer
  // paused.
  if (m_pauseCount == 0) {
    return;
  }
  --m_pauseCount;
  if (m_pauseCount == 0) {
    // With offset 0, a pause at 1000 and a resume at 1500 make the offset 500, so an update at
    // 1510 gives 1010.
    m_timeOffset = elapsedMs - m_offsetAtPause;
  }
}

bool FrameTimer::IsPaused() const {
  std::lock_guard<std::mutex> guard(g_frameTimerPauseLock);
  return m_pauseCount > 0;
}

float FrameTimer::GetGlobalTimeScale() { return g_globalTimeScale; }

void FrameTimer::SetGlobalTimeScale(float scale) { g_globalTimeScale = scale; }

FrameTimer& GetFrameTimer() {
  static FrameTimer timer = [] {
    FrameTimer made;
    made.Reset(0);
    return made;
  }();
  return timer;
}
