#pragma once
// MRScript::Logger: the editor's script error logger. Every message of the
// script system is written, time-stamped, into the cycled log "EditorOstrel"
// under "Logs/Script" (the last 4 runs kept, 2,048 bytes buffered); with its
// forwarding flag set (off by default; the script host sets it) it is first
// reported as a warning of the scripts category. Any thread: the log serialises writers.

#include <cstdint>

#include "QXMain/QXLog.h"
#include "QXScript/QXScriptErrorLogger.h"

namespace MRScript {

class Logger : public QXScript::ErrorLogger {
 public:
  static constexpr const char* kLogName = "EditorOstrel";
  static constexpr const char* kLogFolder = "Logs/Script";
  static constexpr uint32_t kFilesKept = 4;
  static constexpr uint32_t kBufferSize = 2048;

  Logger();
  ~Logger() override;

  void SetPassToMessageHandler(bool pass) { m_passToMessageHandler = pass; }
  bool GetPassToMessageHandler() const { return m_passToMessageHandler; }
  const QXLog& GetLog() const { return m_log; }

 protected:
  void PostErrorImpl(const char* message, uint32_t severity) override;
  void Refresh() override {}

 private:
  QXLog m_log;
  bool m_passToMessageHandler = false;
};

}  // namespace MRScript
