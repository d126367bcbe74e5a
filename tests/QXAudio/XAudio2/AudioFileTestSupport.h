#pragma once
// Sound files for the back end's tests: written into a temporary data
// folder and made known to the resource system under their names, as the
// loose audio registrar does for files in the data folder. A file may be
// given through a stream whose background reads the test can hold back.

#include "tests/QXResource/ResourceTestSupport.h"

#include "QXResource/QXResourceSystem.h"

#include <atomic>
#include <string>
#include <vector>

namespace AudioFileTest {

// What the test controls of a held file's background reads.
struct ReadGate {
  std::atomic<bool> m_held{false};     // polls answer "still reading" while set
  std::atomic<bool> m_refused{false};  // reads fail to begin while set
  std::atomic<uint32_t> m_started{0};  // reads begun
};

// A background stream over another whose reads look unfinished to a poll
// while the gate is held; a blocking wait still gets the read's end.
class HeldAsyncStream : public QXResource::AsyncStream {
 public:
  HeldAsyncStream(const QXResource::AsyncStreamPtr& inner, ReadGate* gate)
      : AsyncStream(false), m_inner(inner), m_gate(gate) {}
  uint32_t DoOpen() override {
    const uint32_t result = m_inner->Open();
    m_size = m_inner->GetSize();
    return result;
  }
  void DoClose() override { m_inner->Close(); }
  void DoClone(QXResource::AsyncStreamPtr& out) override {
    QXResource::AsyncStreamPtr clone;
    m_inner->DoClone(clone);
    out = new HeldAsyncStream(clone, m_gate);
  }
  uint32_t DoStartRead(void* buffer, uint64_t count, uint64_t offset) override {
    m_gate->m_started.fetch_add(1);
    return m_inner->DoStartRead(buffer, count, offset);
  }
  uint32_t DoStartPacketRead(QXResource::PacketRequest* request, uint64_t count, uint64_t offset) override {
    if (m_gate->m_refused.load()) return QXResource::kResultFailed;
    m_gate->m_started.fetch_add(1);
    return m_inner->DoStartPacketRead(request, count, offset);
  }
  uint32_t DoStartWrite(const void*, uint64_t, uint64_t) override { return QXResource::kResultNotSupported; }
  uint32_t DoTruncateBy(uint64_t) override { return QXResource::kResultNotSupported; }
  uint32_t DoWait(uint64_t* transferred, bool wait) override {
    if (!wait && m_gate->m_held.load()) return QXResource::kResultPending;
    return m_inner->DoWait(transferred, wait);
  }

 private:
  QXResource::AsyncStreamPtr m_inner;
  ReadGate* m_gate;
};

class HeldStream : public QXResource::Stream {
 public:
  HeldStream(const QXResource::StreamPtr& inner, ReadGate* gate) : Stream(false), m_inner(inner), m_gate(gate) {}
  uint32_t DoOpen() override {
    const uint32_t result = m_inner->Open();
    m_size = m_inner->GetSize();
    return result;
  }
  void DoClose() override { m_inner->Close(); }
  void DoClone(QXResource::StreamPtr& out) override {
    QXResource::StreamPtr clone;
    m_inner->DoClone(clone);
    out = new HeldStream(clone, m_gate);
  }
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override { return m_inner->DoRead(buffer, count, read); }
  uint32_t DoWrite(const void*, uint64_t, uint64_t*) override { return QXResource::kResultNotSupported; }
  uint32_t DoSeek(int64_t offset, uint32_t whence, uint64_t* position) override {
    return m_inner->DoSeek(offset, whence, position);
  }
  void DoGetName(QXFixedString& out) override { m_inner->DoGetName(out); }
  uint32_t DoCreateAsync(QXResource::AsyncStreamPtr& out) override {
    QXResource::AsyncStreamPtr inner;
    const uint32_t result = m_inner->DoCreateAsync(inner);
    if (result != QXResource::kResultSuccess || !inner) return result;
    out = new HeldAsyncStream(inner, m_gate);
    return QXResource::kResultSuccess;
  }

 private:
  QXResource::StreamPtr m_inner;
  ReadGate* m_gate;
};

class AudioFilesFixture : public ResourceTest::ResourceSystemTest {
 protected:
  // name as "sound\\x.wav".
  void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) { AddFile(name, bytes, nullptr); }
  // The file known through a stream whose background reads the gate controls.
  void AddHeldFile(const std::string& name, const std::vector<uint8_t>& bytes, ReadGate* gate) {
    AddFile(name, bytes, gate);
  }

 private:
  void AddFile(const std::string& name, const std::vector<uint8_t>& bytes, ReadGate* gate) {
    std::string relative = name;
    for (char& c : relative)
      if (c == '\\') c = '/';
    m_folder.Write(relative, bytes);
    QXResource::StreamPtr stream;
    ASSERT_EQ(QXResource::OpenStream(name.c_str(), stream, 0), QXResource::kResultSuccess);
    if (gate) stream = new HeldStream(stream, gate);
    QXResource::RegisterStream(name.c_str(), stream.Get());
  }
};

}  // namespace AudioFileTest
