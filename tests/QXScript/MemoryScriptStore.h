/*
 * Serves the bytes given to SetFile as files that can be opened, sought and read, but not written.
 * Open picks one map entry and keeps a pointer to its bytes, which Seek and Read then use with one
 * shared position. Seek and Read return 0 for success and 1 for failure, and a failure leaves the
 * position where it was.
 */
#pragma once
// A script store over files held in memory: Open finds the file of a class
// by name (case ignored) and names it "<class>.oex"; a hook may run on Open.

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <strings.h>

#include "QXScript/IStore.h"

class MemoryScriptStore : public QXScript::IStore {
 public:
  void SetFile(const std::string& className, const std::string& bytes) { m_files[className] = bytes; }
  void SetOnOpen(std::function<void()> hook) { m_onOpen = std::move(hook); }

  bool Open(const QXFixedString& className) override {
    Close();
    // The hook runs with no file open and before the search, so a file it adds through SetFile can
    // be found by this same call.
    if (m_onOpen) m_onOpen();
    for (const auto& [name, bytes] : m_files) {
      if (strcasecmp(name.c_str(), className.c_str()) != 0) continue;
      m_open = &bytes;
      m_name = name + ".oex";
      return true;
    }
    return false;
  }
  void Close() override {
    m_open = nullptr;
    m_name.clear();
    m_position = 0;
    // Each Open adds one here too, because it closes first, even when nothing was open.
    ++m_closes;
  }
  const char* GetName() const override { return m_name.c_str(); }

  uint32_t GetSize() const override { return m_open != nullptr ? uint32_t(m_open->size()) : 0; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t Seek(int32_t offset, uint32_t origin) override {
    const int64_t base = origin == kBegin ? 0 : (origin == kCurrent ? int64_t(m_position) : int64_t(GetSize()));
    // The end itself is a valid position: in a 4-byte file, 4 is accepted and 5 is refused.
    if (base + offset < 0 || base + offset > int64_t(GetSize())) return 1;
    m_position = uint32_t(base + offset);
    return 0;
  }
  uint32_t Read(uint32_t count, void* destination) override {
    if (m_open == nullptr || uint64_t(m_position) + count > m_open->size()) return 1;
    std::memcpy(destination, m_open->data() + m_position, count);
    m_position += count;
    return 0;
  }
  uint32_t Write(uint32_t, const void*) override { return 1; }

  uint32_t GetCloseCount() const { return m_closes; }

 private:
  std::map<std::string, std::string> m_files;
  std::function<void()> m_onOpen;
  const std::string* m_open = nullptr;
  std::string m_name;
  uint32_t m_position = 0;
  uint32_t m_closes = 0;
};
