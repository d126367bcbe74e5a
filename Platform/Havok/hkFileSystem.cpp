/*
 * Gives the kit its output streams: getInstance picks the installed file system or the native one,
 * whose writers wrap a C FILE.
 */
#include "Platform/Havok/hkFileSystem.h"

#include <atomic>
#include <cstdio>

namespace {

class hkNativeStreamWriter : public hkStreamWriter {
 public:
  // A failed open or a null path still yields a writer; its null m_file makes isOk false and each
  // operation a harmless failure.
  explicit hkNativeStreamWriter(const char* path) : m_file(path != nullptr ? std::fopen(path, "wb") : nullptr) {}
  ~hkNativeStreamWriter() override {
    if (m_file != nullptr) std::fclose(m_file);
  }
  bool isOk() const override { return m_file != nullptr && std::ferror(m_file) == 0; }
  int32_t write(const void* buffer, int32_t count) override {
    if (m_file == nullptr || count <= 0) return 0;
    return int32_t(std::fwrite(buffer, 1, size_t(count), m_file));
  }
  void flush() override {
    if (m_file != nullptr) std::fflush(m_file);
  }
  Result seek(int32_t offset, int32_t whence) override {
    // whence goes to fseek unchanged, so the SeekWhence numbers must equal the C library's SEEK_
    // constants.
    return m_file != nullptr && std::fseek(m_file, offset, whence) == 0 ? kSuccess : kFailure;
  }
  int32_t tell() const override { return m_file != nullptr ? int32_t(std::ftell(m_file)) : 0; }

 private:
  FILE* m_file;
};

std::atomic<hkFileSystem*> g_hkFileSystemInstance{nullptr};

}  // namespace

hkStreamWriter* hkNativeFileSystem::openWriter(const char* path) { return new hkNativeStreamWriter(path); }

hkFileSystem& hkFileSystem::getInstance() {
  static hkNativeFileSystem native;
  hkFileSystem* installed = g_hkFileSystemInstance.load();
  return installed != nullptr ? *installed : native;
}

void hkFileSystem::replaceInstance(hkFileSystem* system) {
  // The native system is never stored in the pointer, so it is never released here.
  if (hkFileSystem* previous = g_hkFileSystemInstance.exchange(system)) previous->removeReference();
}
