#pragma once
// The kit's file system: the process-wide object the kit opens its output
// streams through (world snapshots). Without an installed one the native
// file system writes with the C run time's files. Install and replace during
// single-threaded start-up and shutdown; writers are used by one thread.

#include <cstdint>

#include "Platform/Havok/hkReferencedObject.h"

// An output stream of the kit. Counted: the opener holds the first reference.
class hkStreamWriter : public hkReferencedObject {
 public:
  enum SeekWhence : int32_t { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };
  enum Result : int32_t { kSuccess = 0, kFailure = 1 };

  // Whether the stream can be written (the kit asks before it writes).
  virtual bool isOk() const = 0;
  // Writes count bytes; the bytes written.
  virtual int32_t write(const void* buffer, int32_t count) = 0;
  virtual void flush() {}
  virtual bool seekTellSupported() const { return true; }
  virtual Result seek(int32_t offset, int32_t whence) = 0;
  // The byte position from the start.
  virtual int32_t tell() const = 0;
};

class hkFileSystem : public hkReferencedObject {
 public:
  // A writer on the path, never null (its isOk tells whether the file
  // opened); the caller releases it. An existing file is overwritten.
  virtual hkStreamWriter* openWriter(const char* path) = 0;

  // The installed file system, or the native one.
  static hkFileSystem& getInstance();
  // Installs system, taking its creator's reference, and releases the one
  // installed before; null goes back to the native one.
  static void replaceInstance(hkFileSystem* system);
};

// Writers over the C run time's files.
class hkNativeFileSystem : public hkFileSystem {
 public:
  hkStreamWriter* openWriter(const char* path) override;
};
