#pragma once
// A small database over QXLoadingEntryDB for the loading, release and
// queued-collection tests: its data is a counted record, its streams are
// null streams with a sort key, and it records every load.

#include "QXMain/QXLoadingEntryDB.h"
#include "QXResource/QXResourceStream.h"

#include <atomic>
#include <mutex>
#include <vector>

struct TestData {
  std::atomic<int> m_refs{1};  // the entry's
  uint32_t m_key;
};

class KeyStream : public QXResource::NullStream {
 public:
  explicit KeyStream(uint32_t key) : NullStream(false), m_key(key) {}
  uint32_t DoGetKey() override { return m_key; }
  uint32_t m_key;
};

class TestDB : public QXLoadingEntryDB {
 public:
  ~TestDB() override { Shutdown(); }

  // An entry for name with a stream of that sort key.
  QXResource::ID AddFile(const char* name, uint32_t key) {
    const QXResource::ID id(name);
    QXResource::StreamPtr stream(new KeyStream(key));
    AddStream(id, stream.Get());
    return id;
  }
  std::vector<uint32_t> LoadOrder() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loadOrder;
  }
  std::atomic<int> m_released{0};

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char*, const void*) override {
    TestData* data = new TestData();
    data->m_key = stream->DoGetKey();
    entry->m_data = data;
    std::lock_guard<std::mutex> guard(m_lock);
    m_loadOrder.push_back(data->m_key);
  }
  void ReleaseData(Entry* entry) override {
    TestData* data = static_cast<TestData*>(entry->m_data);
    entry->m_data = nullptr;
    if (data != nullptr && data->m_refs.fetch_sub(1) == 1) delete data;
    m_released.fetch_add(1);
  }
  bool IsDataUnshared(Entry* entry) override {
    TestData* data = static_cast<TestData*>(entry->m_data);
    return data == nullptr || data->m_refs.load() == 1;
  }

 private:
  std::mutex m_lock;
  std::vector<uint32_t> m_loadOrder;
};
