#pragma once
// QXHEProfile: times named steps of the mesh operations. An event is keyed
// by its name and the calling thread, so the same step can be timed on
// several threads at once; one process-wide table holds the start times.

class QXHEProfile {
 public:
  // Starts (or restarts) the clock of name on this thread.
  static void BeginEvent(const char* name);
  // Ends the event and returns its seconds; with a message, logs
  // "<thread id>: <message>: <seconds> seconds". An event never begun is
  // reported and timed from the clock's zero.
  static float EndEvent(const char* name, const char* message);
};
