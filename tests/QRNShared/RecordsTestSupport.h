#pragma once
// Test helpers for records and string tables: a message handler that
// captures warnings and assertion reports instead of showing or logging
// them, and a little-endian byte builder for expected file layouts.

#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include <cstdint>
#include <string>
#include <vector>

struct CapturedReport {
  int m_category;  // warning category; -1 for an assertion report
  std::string m_text;
};

// Starts the message handler in batch mode (no boxes) before the capturing
// handler is constructed, so that the capture becomes the current handler.
struct ReportCaptureStart {
  ReportCaptureStart() {
    InitMessageHandler(true, false, true, true, nullptr);
    m_started = GetInstalledAssertionHandler();
  }
  IAssertionHandler* m_started;
};

// Captures every warning and assertion report for its lifetime.
class ReportCapture : private ReportCaptureStart, public MessageHandler {
 public:
  ReportCapture() { InstallAssertionHandler(this); }
  ~ReportCapture() override {
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  int Warning(const char* text) override {
    std::string line(text ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_reports.push_back({GetCurrentWarningCategory(), line});
    return 0;
  }
  int ReportAssertion(const char*, int, const char* message) override {
    m_reports.push_back({-1, message ? message : ""});
    return 0;
  }

  // How many reports contain text (in the category, when one is given).
  int Count(const std::string& text, int category = -2) const {
    int count = 0;
    for (const CapturedReport& report : m_reports) {
      if (report.m_text.find(text) != std::string::npos && (category == -2 || report.m_category == category)) ++count;
    }
    return count;
  }
  std::vector<CapturedReport> m_reports;
};

// Little-endian byte builder.
class Bytes {
 public:
  Bytes& U8(uint8_t value) {
    m_data.push_back(static_cast<char>(value));
    return *this;
  }
  Bytes& U16(uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
  Bytes& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
  Bytes& Text(const std::string& text, bool zero = true) {
    m_data += text;
    if (zero) m_data.push_back('\0');
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_data += bytes;
    return *this;
  }
  Bytes& Sig(const char (&code)[5]) { return Text(code, false); }
  // A sub-record: code, u16 size, data.
  Bytes& Chunk(const char (&code)[5], const std::string& data) {
    return Sig(code).U16(static_cast<uint16_t>(data.size())).Raw(data);
  }
  const std::string& Get() const { return m_data; }
  size_t Size() const { return m_data.size(); }

 private:
  std::string m_data;
};
