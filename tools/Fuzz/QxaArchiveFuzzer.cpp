// libFuzzer target for the .qxa archive reader: every input is taken as an
// archive file, its directory is read and every file it lists is opened,
// read to the end (inflating compressed ones) and closed. Damaged input must
// be refused or read within bounds, never crash.

#include "QXCore/IAssertionHandler.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceArchiveSource.h"
#include "QXSystem/QXFixedString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reports and warnings are expected for damaged input: keep them quiet.
class SilentHandler : public IAssertionHandler {
 public:
  int Warning(const char*) override { return 0; }
  int ReportAssertion(const char*, int, const char*) override { return 0; }
};

// The fuzz input as a read-only stream.
class MemoryStream : public QXResource::Stream {
 public:
  MemoryStream(const uint8_t* data, size_t size) : Stream(false), m_data(data), m_length(size) {
    m_size = static_cast<uint32_t>(size);
  }
  uint32_t DoOpen() override { return QXResource::kResultSuccess; }
  void DoClose() override {}
  void DoClone(QXResource::StreamPtr& out) override { out = new MemoryStream(m_data, m_length); }
  uint32_t DoRead(void* buffer, uint64_t count, uint64_t* read) override {
    const uint64_t left = m_position < m_length ? m_length - m_position : 0;
    *read = count < left ? count : left;
    std::memcpy(buffer, m_data + m_position, *read);
    m_position += *read;
    return QXResource::kResultSuccess;
  }
  uint32_t DoWrite(const void*, uint64_t, uint64_t* written) override {
    *written = 0;
    return QXResource::kResultNotSupported;
  }
  uint32_t DoSeek(int64_t offset, uint32_t, uint64_t* position) override {
    m_position = offset < 0 ? 0 : static_cast<uint64_t>(offset);
    *position = m_position;
    return QXResource::kResultSuccess;
  }
  void DoGetName(QXFixedString& out) override { out = "fuzz.qxa"; }

 private:
  const uint8_t* m_data;
  size_t m_length;
  uint64_t m_position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static SilentHandler s_handler;
  InstallAssertionHandler(&s_handler);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) {
    return 0;
  }
  QXResource::StreamPtr file(new MemoryStream(data, size));
  file->Open();
  // A small buffer makes the reader cross window edges often.
  QXResource::ArchiveSource* source = new QXResource::ArchiveSource("fuzz.qxa", file.Get(), nullptr, 512);
  QXTSmartPointer<QXResource::Archive> archive(new QXResource::Archive("fuzz.qxa", source));
  if (!archive->Load()) {
    return 0;
  }
  uint8_t buffer[700];
  for (uint32_t i = 0; i < archive->GetFileCount() && i < 64; ++i) {
    QXResource::StreamPtr clone;
    archive->GetFileStream(i)->DoClone(clone);
    if (clone->Open((i & 1) != 0 ? QXResource::StreamBase::kTemporaryMemory : 0) != QXResource::kResultSuccess) {
      clone->Close();
      continue;
    }
    uint64_t total = 0;
    uint64_t read = 0;
    do {
      clone->DoRead(buffer, sizeof(buffer), &read);
      total += read;
    } while (read > 0 && total < (1u << 24));
    uint64_t position = 0;
    clone->DoSeek(0, 0, &position);
    clone->Close();
  }
  return 0;
}
