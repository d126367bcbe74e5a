#pragma once
// Platform policy of the diagnostics on the PC: the report of the last system
// error and the module header that identifies the program in trace files.

#include <cstdint>

#include "Platform/DbgHelp/Context.h"
#include "Platform/Win32/Win32Types.h"

class QXSystemFile;

// Reports GetLastError's system text (at most 101 characters) to the
// assertion reporter, unless the error is 126 (module not found) or 487
// (invalid address).
void ReportLastWindowsError();

// Writes the platform tag "23AI" and, for the program's own module, its image
// name (256 bytes), loaded symbol file name (256 bytes), base address (8),
// image size (4) and time stamp (4), little-endian. When the module cannot be
// found or described only the tag is written and the error is reported.
void WriteModuleHeader(QXSystemFile* stream);

// ---- Call-stack capture ----
// One stack walk serves the memory trace (PCPolicy) and
// StackTraceCapture::CaptureStack: the walks of all threads are serialised
// by one recursive lock (the stack walker is not thread-safe), and a failed
// walk step is printed to the stack-trace log.

// The buffer of one capture: up to 100 code addresses, then how many were filled.
struct CallStackBuffer {
  static constexpr uint32_t kCapacity = 100;
  uint64_t m_addresses[kCapacity] = {};
  uint32_t m_count = 0;
};

class PCPolicy {
 public:
  // Walks the calling thread's stack from context (a copy is walked), or
  // from the caller when context is null, and stores the program counter of
  // each frame after the first skipFrames in buffer. Needs the symbol
  // handler (StackTraceCapture): without it the assertion is reported and 0
  // stored. Any thread. The number of addresses stored.
  static uint32_t CaptureCallStackToBufferImpl(const CONTEXT* context, CallStackBuffer* buffer, uint32_t skipFrames);
};

// The shared walk: from context, stores in addresses (at most capacity) the
// program counters of the frames after the first skipFrames; the walk stops
// after a frame without a return address. Takes the walk lock. The count.
uint32_t QXWalkCallStack(HANDLE process, CONTEXT* context, uint64_t* addresses, uint32_t capacity, uint32_t skipFrames);
