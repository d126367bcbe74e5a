#pragma once
// A place that can open files by relative name: a folder on disk, a list of
// other locations, or a null device. Every operation answers a result code
// (QXResourceResult.h). The out location of the open and info operations
// receives the location that actually produced the answer (may be null when
// the caller does not care).

#include "QXResource/QXResourceResult.h"
#include "QXResource/QXResourceStream.h"

#include <cstdint>

class QXFixedString;

namespace QXResource {

class Location;

// Called once per file found by TraversePrefix with the name relative to the
// traversed location's root.
class LocationTraverser {
 public:
  virtual ~LocationTraverser() = default;
  virtual uint32_t ProcessName(const char* name, Location* location) = 0;
};

class Location {
 public:
  static constexpr uint32_t kDefaultBufferSize = 65536;

  Location() = default;
  virtual ~Location();
  Location(const Location&) = delete;
  Location& operator=(const Location&) = delete;

  virtual uint32_t DoMount();
  virtual void DoUnmount();
  // flags 0 for reading, non-zero for writing.
  virtual uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) = 0;
  virtual uint32_t CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation, uint8_t flags);
  virtual uint32_t TraversePrefix(const char* prefix, LocationTraverser& traverser) = 0;
  virtual uint32_t GetInfoWithLocation(const char* name, Info& info, Location** outLocation);
  virtual uint32_t GetInfo(const char* name, Info& info);
  virtual uint32_t Delete(const char* name);
  // The root folder (ends with '\'), or null.
  virtual const QXFixedString* GetFolderName() const;
  virtual uint32_t GetBufferSize() const;
  // Alignment unit of asynchronous reads (a power of two).
  virtual uint32_t GetPacketSize() const;

  // CreateStream without the out location; 2 for a null name.
  uint32_t OpenStream(const char* name, StreamPtr& out, uint8_t flags);

  bool IsMounted() const { return m_mounted; }
  void SetMounted(bool mounted) { m_mounted = mounted; }

 protected:
  // Derived destructors call this so that their own DoUnmount runs.
  void UnmountIfMounted();

 private:
  bool m_mounted = false;
};

}  // namespace QXResource
