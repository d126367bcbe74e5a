#pragma once
// Installs an assertion handler for a test's scope and records every report
// (and every typed message) it receives; restores the previous handler after.

#include "QXCore/IAssertionHandler.h"

#include <mutex>
#include <string>
#include <vector>

class AssertionCapture : public IAssertionHandler {
 public:
  struct Report {
    std::string m_file;
    int m_line;
    bool m_hasMessage;
    std::string m_message;
  };

  AssertionCapture() { m_previous = InstallAssertionHandler(this); }
  ~AssertionCapture() override {
    RemoveAssertionHandler(this);
    if (m_previous) InstallAssertionHandler(m_previous);
  }

  // Recording allocates; a report raised by that allocation on the same
  // thread is dropped instead of deadlocking on the lock.
  int ReportAssertion(const char* file, int line, const char* message) override {
    if (InsideRecord()) return 0;
    // The process's first thread beyond the memory context table is reported
    // once, into whichever test runs then: that report belongs to no test.
    if (message != nullptr && std::string(message) == "Too many threads for the memory context table") return 0;
    InsideRecord() = true;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_reports.push_back({file ? file : "", line, message != nullptr, message ? message : ""});
    }
    InsideRecord() = false;
    return 0;
  }
  int Message(int type, const char* text, uintptr_t, uintptr_t, uintptr_t) override {
    if (InsideRecord()) return 0;
    InsideRecord() = true;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_messages.push_back(std::to_string(type) + ":" + (text ? text : ""));
    }
    InsideRecord() = false;
    return 0;
  }

  // How many reports carry this message.
  int Count(const std::string& message) {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const Report& report : m_reports) count += report.m_message == message;
    return count;
  }
  std::vector<Report> Reports() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_reports;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_reports.clear();
    m_messages.clear();
  }

 private:
  static bool& InsideRecord() {
    thread_local bool t_inside = false;
    return t_inside;
  }

  IAssertionHandler* m_previous = nullptr;
  std::mutex m_lock;
  std::vector<Report> m_reports;
  std::vector<std::string> m_messages;
};
