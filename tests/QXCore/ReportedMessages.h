#pragma once
// The message texts an AssertionCapture has received, in order; a report
// without a message reads as an empty text.

#include "AssertionCapture.h"

#include <string>
#include <vector>

inline std::vector<std::string> ReportedMessages(AssertionCapture& capture) {
  std::vector<std::string> messages;
  for (const AssertionCapture::Report& report : capture.Reports()) messages.push_back(report.m_message);
  return messages;
}
