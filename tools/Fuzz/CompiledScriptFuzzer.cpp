// libFuzzer target for the compiled-script (.oex) readers: an input is a
// class name ending at its first zero byte (at most 64 bytes), then the
// file's bytes. The machine's loader reads that class from a store holding
// the file, and the editor's listing reader reads its parent and variables.
// Damaged files must be refused with a message, never crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "QXScript/CompiledScriptReader.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptUnlinkedTypes.h"
#include "tests/QXScript/MemoryScriptStore.h"

namespace {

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
  // The store the script tests use holds the file under the class's name.
  QXScript::IStore::Pointer store(new MemoryScriptStore);
  static_cast<MemoryScriptStore*>(store.Get())->SetFile(name, std::string(reinterpret_cast<const char*>(file), fileSize));
  for (const bool keep : {true, false}) {
    QXScriptCompiledScriptLoader loader(&logger, keep, keep);
    loader.SetStore(store.Get());
    QXScript::UnlinkedObject object;
    (void)loader.GetClass(QXFixedString(name.c_str()), object);
  }
  return 0;
}
