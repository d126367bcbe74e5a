/*
 * Captures what the script library reports so that a test can compare it afterwards.
 * RecordingAssertions makes itself the assertion handler for its own lifetime and TestLogger
 * receives what reaches PostErrorImpl; both append under a mutex and hand out copies, so a test
 * may read while other threads still report. CountingHandlePolicy gives a fixed answer to the
 * handle queries and tallies persist and release calls in counters that a test reads directly.
 */
#pragma once
// Helpers of the script library's tests: an assertion handler that records
// the reports while it is installed, and a logger that keeps its messages.

#include <mutex>
#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXScript/QXScriptErrorLogger.h"

class RecordingAssertions : public IAssertionHandler {
 public:
  // What InstallAssertionHandler returns is kept and put back by the destructor, so nested
  // recorders must go in the reverse order of their making, as local variables do.
  RecordingAssertions() : m_previous(InstallAssertionHandler(this)) {}
  ~RecordingAssertions() override {
    RemoveAssertionHandler(this);
    if (m_previous != nullptr) InstallAssertionHandler(m_previous);
  }
  // A copy would never have been installed, yet its destructor would remove and reinstall
  // handlers.
  RecordingAssertions(const RecordingAssertions&) = delete;
  RecordingAssertions& operator=(const RecordingAssertions&) = delete;
  int ReportAssertion(const char*, int, const char* message) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null message is kept as an empty string, because a std::string must not be built from
    // null.
    m_messages.push_back(message != nullptr ? message : "");
    return 0;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  // Matches whole messages, not parts of them. The loop runs over the copy from Messages(), which
  // takes the lock itself, so this must not be called with m_mutex held.
  bool Saw(const std::string& message) {
    for (const std::string& seen : Messages())
      if (seen == message) return true;
    return false;
  }

 private:
  IAssertionHandler* m_previous;
  std::mutex m_mutex;
  std::vector<std::string> m_messages;
};

class TestLogger : public QXScript::ErrorLogger {
 public:
  std::vector<std::pair<std::string, uint32_t>> Posted() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posted;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.clear();
  }

 protected:
  void PostErrorImpl(const char* message, uint32_t severity) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.emplace_back(message, severity);
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<std::string, uint32_t>> m_posted;
};

#include <atomic>
#include <cstdio>

#include "QXScript/IObjectHandlePolicy.h"
#include "QXSystem/QXFixedString.h"

// A handle policy that counts its persist and release calls and describes a
// handle as "h:<hex>"; the empty handle is 0.
class CountingHandlePolicy : public QXScript::IObjectHandlePolicy {
 public:
  bool IsHandleOfType(uint32_t, QXScript::ObjectHandle) const override { return true; }
  bool IsHandleLoaded(QXScript::ObjectHandle) const override { return true; }
  QXScript::ObjectHandle GetEmptyHandle() const override { return 0; }
  QXScript::ObjectHandle GetHandleForObject(uint32_t, const void*) const override { return 0; }
  bool IsReferenceHandle(QXScript::ObjectHandle) const override { return false; }
  QXScript::ObjectHandle GetBaseObjectHandle(QXScript::ObjectHandle) const override { return 0; }
  QXScript::ObjectHandle GetSubstituteHandle(QXScript::ObjectHandle) const override { return 0; }
  void* GetObjectForHandle(uint32_t, QXScript::ObjectHandle) const override { return nullptr; }
  void PersistHandle(QXScript::ObjectHandle) override { ++m_persisted; }
  void ReleaseHandle(QXScript::ObjectHandle) override { ++m_released; }
  void DescribeHandle(QXScript::ObjectHandle handle, QXFixedString& text) const override {
    char buffer[32];
    // Sixteen hex digits, the prefix and the terminator take 19 of the 32 bytes, so no 64-bit
    // handle is cut short.
    std::snprintf(buffer, sizeof(buffer), "h:%llx", static_cast<unsigned long long>(handle));
    text = buffer;
  }
  // Atomic, so the tallies stay right when handles are persisted and released on several threads.
  std::atomic<int> m_persisted{0};
  std::atomic<int> m_released{0};
};
