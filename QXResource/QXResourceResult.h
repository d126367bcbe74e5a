#pragma once
// Result codes of every location, stream and entry-database operation of the
// resource system (unsigned 32-bit).

#include <cstdint>

namespace QXResource {

enum ResultCode : uint32_t {
  kResultSuccess = 0,
  kResultNotFound = 1,     // no such file, or no location produced it
  kResultInvalidPath = 2,  // null name, or a folder of the path does not exist
  kResultFailed = 3,       // any other I/O error
  kResultTooLarge = 5,     // the request does not fit the stream's buffer
  kResultPending = 6,      // asynchronous operation or entry load not finished
  kResultNotSupported = 8, // not supported by this location or stream
};

// File information: times in Windows file-time units (100 ns since 1601).
struct Info {
  uint64_t m_lastWriteTime = 0;
  uint64_t m_creationTime = 0;
  uint64_t m_size = 0;
};

}  // namespace QXResource

namespace QXResource {

// Engine file code (QXFileCode) to result code: 0 -> 0, file not found -> 1,
// path not found -> 2, anything else -> 3.
uint32_t MapFileCode(uint32_t fileCode);

}  // namespace QXResource
