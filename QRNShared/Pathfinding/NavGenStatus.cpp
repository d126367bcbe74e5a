/*
 * Composes the status line in one shared buffer and sends it to the status bar. SetMessage and
 * Restart both end in StartMessage, which records where the message stops; SetProgress and Tick
 * write from that recorded position, so the message comes first. The state is a single
 * process-wide Status without a lock, and times come through a replaceable clock pointer.
 */
#include "QRNShared/Pathfinding/NavGenStatus.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QXCore/QXPerformanceCounter.h"

namespace {

float PerformanceSeconds() {
  // The first call fixes the origin, so later readings count from there. The tick difference is
  // taken in integers and scaled in double; narrowing to float comes last, which keeps short
  // intervals exact enough to pace the dots.
  static const uint64_t start = GetPerformanceCounter();
  const uint64_t ticks = GetPerformanceCounter() - start;
  return float(double(ticks) * double(GetPerformanceMillisecondsPerTick()) * 0.001);
}

struct Status {
  char text[NavGenStatus::kTextSize] = {};
  uint32_t messageLength = 0;  // the message and its trailing blank
  float lastTickTime = 0.0f;
  float lastPercent = 0.0f;
  int32_t dotCount = 0;
  char percentText[8] = {};
};

Status g_status;
NavGenStatus::ClockFunction g_clock = &PerformanceSeconds;

void Send() { DataHandlerEditorHooks::SetStatusBarText(NavGenStatus::kStatusBarPart, g_status.text); }

// From the message in text (of messageLength bytes): the time, the blank and the send.
void StartMessage(uint32_t length) {
  // Room for the blank and the terminator.
  if (length > NavGenStatus::kTextSize - 2) length = NavGenStatus::kTextSize - 2;
  // Starting the interval here holds back the first Tick for a full kTickInterval after a new
  // message.
  g_status.lastTickTime = g_clock();
  g_status.text[length] = ' ';
  g_status.text[length + 1] = '\0';
  g_status.messageLength = length + 1;
  g_status.lastPercent = 0.0f;
  Send();
}

// Copies source to text at offset, bounded by the line; the position after it.
uint32_t CopyAt(uint32_t offset, const char* source) {
  uint32_t at = offset;
  while (at + 1 < NavGenStatus::kTextSize && *source != '\0') g_status.text[at++] = *source++;
  g_status.text[at] = '\0';
  return at;
}

}  // namespace

void NavGenStatus::SetMessage(const char* message) {
  g_status.text[0] = '\0';
  const uint32_t length = CopyAt(0, message != nullptr ? message : "");
  StartMessage(length);
}

void NavGenStatus::Restart() {
  // The caller has formatted straight into the buffer, so the last byte is forced to a terminator
  // to keep strlen inside it.
  g_status.text[kTextSize - 1] = '\0';
  StartMessage(uint32_t(std::strlen(g_status.text)));
}

void NavGenStatus::SetProgress(int32_t done, int32_t total) {
  // A total of 0 with a positive done gives infinity, which the next line turns into 100.
  float percent = float(done) * 100.0f / float(total);
  if (percent > 100.0f) percent = 100.0f;
  // 0/0 is no number: it is not above 0.01 away, so nothing changes.
  if (!(std::fabs(percent - g_status.lastPercent) > 0.01f)) return;
  g_status.lastPercent = percent;
  // The longest result of a count from 0 up, "100.00%", takes seven characters and the terminator,
  // which fills percentText exactly; 1 of 3 gives "33.33%".
  std::snprintf(g_status.percentText, sizeof(g_status.percentText), "%0.2f%%", double(percent));
  CopyAt(g_status.messageLength, g_status.percentText);
  Send();
}

void NavGenStatus::Tick(const char* extra) {
  const float now = g_clock();
  if (!(now - g_status.lastTickTime > kTickInterval)) return;
  g_status.lastTickTime = now;
  // Writing starts on the message's trailing blank. For "Cells", messageLength is 6 and at is 5:
  // dots alone go from 5, while an extra text keeps a blank at 5 and starts at 6.
  uint32_t at = g_status.messageLength > 0 ? g_status.messageLength - 1 : 0;
  if (extra != nullptr) {
    g_status.text[at] = ' ';
    at = CopyAt(at + 1, extra);
  }
  for (int32_t dot = 0; dot < g_status.dotCount && at + 1 < kTextSize; ++dot) g_status.text[at++] = '.';
  g_status.text[at] = '\0';
  // The count advances after drawing, so successive redraws show 0, 1, 2, 3 and again 0 dots.
  g_status.dotCount = (g_status.dotCount + 1) % 4;
  Send();
}

void NavGenStatus::ShowLine(const char* line) {
  const uint32_t length = CopyAt(0, line != nullptr ? line : "");
  g_status.messageLength = length + 1;
  g_status.lastPercent = 0.0f;
  Send();
}

float NavGenStatus::Now() { return g_clock(); }

const char* NavGenStatus::GetText() { return g_status.text; }
char* NavGenStatus::GetTextBuffer() { return g_status.text; }
int32_t NavGenStatus::GetDotCount() { return g_status.dotCount; }

NavGenStatus::ClockFunction NavGenStatus::SetClock(ClockFunction clock) {
  const ClockFunction previous = g_clock;
  g_clock = clock != nullptr ? clock : &PerformanceSeconds;
  return previous;
}

void NavGenStatus::Reset() { g_status = Status{}; }
