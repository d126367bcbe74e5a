#pragma once
// The thread context record of our DbgHelp layer: what RtlCaptureContext
// records and what StackWalk64 starts from. Only the control registers are
// kept. The program is 64-bit but its stack-walk code is written for i386, so
// the i386 register names are aliases of the 64-bit ones and hold full addresses.
//
// Walks cover the calling thread only: RtlCaptureContext also notes the
// capturing thread and how deep its caller sits in the stack, so that a later
// StackWalk64 on that thread starts exactly at the caller's frame. A context
// filled elsewhere (a crash handler from a signal frame) leaves both at zero
// and is located by its instruction pointer instead.

#include "Platform/Win32/Win32Types.h"

#define CONTEXT_i386 0x00010000u
#define CONTEXT_CONTROL (CONTEXT_i386 | 0x00000001u)
#define CONTEXT_INTEGER (CONTEXT_i386 | 0x00000002u)
#define CONTEXT_SEGMENTS (CONTEXT_i386 | 0x00000004u)
#define CONTEXT_FULL (CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS)

struct CONTEXT {
  DWORD ContextFlags;
  union {
    DWORD64 Rip;  // instruction pointer
    DWORD64 Eip;
  };
  union {
    DWORD64 Rsp;  // stack pointer
    DWORD64 Esp;
  };
  union {
    DWORD64 Rbp;  // frame pointer
    DWORD64 Ebp;
  };
  // Our own additions, set by RtlCaptureContext (zero elsewhere): the kernel
  // thread id of the capturing thread and the number of stack frames from the
  // capturing function down to the outermost one.
  DWORD64 CaptureThread;
  DWORD64 CaptureDepth;
};
typedef CONTEXT* PCONTEXT;
typedef CONTEXT* LPCONTEXT;

// Fills the control registers as they are in the caller, right after the call.
void RtlCaptureContext(PCONTEXT contextRecord);
