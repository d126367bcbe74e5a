// libFuzzer target for the compiled-script (.oex) readers: an input is a
// class name ending at its first zero byte (at most 64 bytes), then the
// file's bytes. The machine's loader reads that class from a store holding
// the file, and the editor's listing reader reads its parent and variables.
// Damaged files must be refused with a message, never crash.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "QXScript/CompiledScriptReader.h"
#include "QXScript/IStore.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptUnlinkedTypes.h"

namespace {

// The one file of the input, offered under any class name.
class InputStore : public QXScript::IStore {
 public:
  InputStore(const uint8_t* data, size_t size) : m_data(data), m_size(uint32_t(size)) {}
  bool Open(const QXFixedString&) override {
    m_open = true;
    m_position = 0;
    return true;
  }
  void Close() override { m_open = false; }
  const char* GetName() const override { return m_open ? "fuzz.oex" : ""; }
  uint32_t GetSize() const override { return m_open ? m_size : 0; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t Seek(int32_t offset, uint32_t origin) override {
    const int64_t base = origin == kBegin ? 0 : (origin == kCurrent ? int64_t(m_position) : int64_t(GetSize()));
    if (base + offset < 0 || base + offset > int64_t(GetSize())) return 1;
    m_position = uint32_t(base + offset);
    return 0;
  }
  uint32_t Read(uint32_t count, void* destination) override {
    if (!m_open || uint64_t(m_position) + count > m_size) return 1;
    if (count != 0) std::memcpy(destination, m_data + m_position, count);
    m_position += count;
    return 0;
  }
  uint32_t Write(uint32_t, const void*) override { return 1; }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_position = 0;
  bool m_open = false;
};

// Messages are dropped: only a crash counts.
class QuietLogger : public QXScript::ErrorLogger {
 protected:
  void PostErrorImpl(const char*, uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t nameLength = 0;
  while (nameLength < size && nameLength < 64 && data[nameLength] != 0) ++nameLength;
  const std::string name(reinterpret_cast<const char*>(data), nameLength);
  const size_t start = nameLength < size ? nameLength + 1 : size;
  const uint8_t* file = data + start;
  const size_t fileSize = size - start;

  QXScript::CompiledScriptClass listed;
  (void)QXScript::CompiledScriptReader::ReadClass(file, fileSize, name.c_str(), listed);

  QuietLogger logger;
  QXScript::IStore::Pointer store(new InputStore(file, fileSize));
  for (const bool keep : {true, false}) {
    QXScriptCompiledScriptLoader loader(&logger, keep, keep);
    loader.SetStore(store.Get());
    QXScript::UnlinkedObject object;
    (void)loader.GetClass(QXFixedString(name.c_str()), object);
  }
  return 0;
}
