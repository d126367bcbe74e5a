#pragma once
// RecastContext: the build context handed to every Recast step; the
// library's log lines (progress, warnings, errors) go to the installed sink,
// which start-up points at the program-flow log. One context per build, on
// the building thread.

#include <memory>

class rcContext;

class RecastContext {
 public:
  // Receives one log line of the library (without a line end).
  using LogSink = void (*)(const char* text);

  RecastContext();
  ~RecastContext();
  RecastContext(const RecastContext&) = delete;
  RecastContext& operator=(const RecastContext&) = delete;

  // The sink every context writes to (null: the lines are dropped).
  // Install during single-threaded start-up.
  static void SetLogSink(LogSink sink);
  static LogSink GetLogSink();

  // The library's context (owned by this object).
  rcContext* GetNative();

 private:
  class Forwarder;
  std::unique_ptr<Forwarder> m_forwarder;
};
