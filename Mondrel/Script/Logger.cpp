#include "Mondrel/Script/Logger.h"

#include "QXMain/MessageHandler.h"

namespace MRScript {

Logger::Logger() : m_log(kLogName, kLogFolder, true, kFilesKept, kBufferSize) {}

Logger::~Logger() = default;

void Logger::PostErrorImpl(const char* message, uint32_t) {
  if (message == nullptr) return;
  // Forwarded first, as plain text, then written to the log.
  if (m_passToMessageHandler) ReportWarning(WarningCategory::Scripts, "%s", message);
  m_log.Write(message, false);
}

}  // namespace MRScript
