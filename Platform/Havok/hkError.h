#pragma once
// The kit's error singleton: every message the kit's code raises (reports,
// warnings, assertions, errors) goes to the installed sink, which decides
// whether it is shown. Without a sink the message is printed to the error
// stream. Any thread may raise a message; install and replace during
// single-threaded start-up and shutdown.

#include <cstdint>

class hkError {
 public:
  // Message kinds (the kit's numbers).
  static constexpr int kReport = 0;
  static constexpr int kWarning = 1;
  static constexpr int kAssert = 2;
  static constexpr int kError = 3;

  virtual ~hkError() = default;
  // A message of kind from the source line; id -1 for messages without one.
  // 1 when the message went on, 0 when it was disabled.
  virtual int message(int kind, int32_t id, const char* text, const char* file, int line) = 0;
  virtual void setEnabled(int32_t id, bool enabled) = 0;
  virtual bool isEnabled(int32_t id) = 0;
  virtual void enableAll() = 0;
  virtual void sectionBegin(int32_t, const char*) {}
  virtual void sectionEnd() {}

  // The installed sink, or null.
  static hkError* getInstance();
  // Installs error (owned from now on; null removes) and deletes the one installed before.
  static void replaceInstance(hkError* error);
};

// Hands a kit message to the installed sink (the error stream without one).
int hkRaiseMessage(int kind, int32_t id, const char* text, const char* file, int line);
