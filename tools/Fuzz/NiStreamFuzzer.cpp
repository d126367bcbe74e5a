// libFuzzer target for the model stream: every input is loaded as a .nif file
// from memory by the engine's stream (the kit's block types, the studio's and
// the physics blocks registered). Damaged input must fail with the stream's error or load within
// bounds, never crash; a loaded graph is saved again to walk its links.

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXStream.h"
#include "QXHavok/phxWorld.h"

#include <cstddef>
#include <cstdint>

namespace {

// Reports and warnings are expected for damaged input: keep them quiet.
class SilentHandler : public IAssertionHandler {
 public:
  int Warning(const char*) override { return 0; }
  int ReportAssertion(const char*, int, const char*) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static SilentHandler s_handler;
  InstallAssertionHandler(&s_handler);
  QXStream::RegisterBlockTypes();
  // The physics blocks (bodies, collision objects, every shape) as start-up registers them.
  phxWorld::InitPhysics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) {
    return 0;
  }
  QXStream stream;
  if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size))) {
    return 0;
  }
  char* buffer = nullptr;
  uint32_t bufferSize = 0;
  if (stream.SaveToBuffer(buffer, bufferSize)) {
    NiFree(buffer);
  }
  return 0;
}
