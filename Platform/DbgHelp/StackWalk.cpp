// The stack walk over backtrace(), RtlCaptureContext and ReadProcessMemory.
//
// StackWalk64 takes the whole stack of the calling thread at the first call of
// a walk and hands out one frame per call; the walk's id and position are kept
// in the frame record's Reserved words, the frames themselves per thread. The
// walk starts at the frame of the function the context was captured in: for a
// context from RtlCaptureContext by its depth from the outermost frame (exact
// even for functions without an exported symbol), else at the frame whose
// address equals the context's instruction pointer, or that lies in the same
// function.

#include "Platform/DbgHelp/DbgHelp.h"

#include "Platform/DbgHelp/ModuleList.h"
#include "Platform/Win32/Win32.h"

#include <execinfo.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr int kMaxFrames = 256;
constexpr DWORD64 kWalkMark = 0x6B6C6157'6B637453ull;  // marks a frame record our walk has started

struct WalkState {
  DWORD64 id = 0;
  int count = 0;
  void* frames[kMaxFrames];
};

thread_local WalkState t_walk;
std::atomic<DWORD64> g_nextWalkId{1};

// Kept out of line and not a tail call, so that every capture sees the same
// frames above its caller.
__attribute__((noinline)) int CaptureStack(void** frames, int capacity) {
  int count = backtrace(frames, capacity);
  asm volatile("" ::: "memory");
  return count;
}

// Index of a return address among the first captured frames (the caller of the
// capturing function), or -1.
int IndexOf(void* const* frames, int count, void* address) {
  for (int i = 0; i < count && i < 8; ++i) {
    if (frames[i] == address) return i;
  }
  return -1;
}

// Start of the exported function containing an address, or 0.
uint64_t FunctionOf(DWORD64 address) {
  DbgHelpInternal::ExportedSymbol symbol;
  return DbgHelpInternal::FindExportedSymbol(address, symbol) ? symbol.start : 0;
}

// The frame of an uncaptured context (a crash context): its exact address,
// else the first frame in the same exported function; -1 when neither is found.
int FindFrameOf(DWORD64 pc, void* const* frames, int from, int count) {
  for (int i = from; i < count; ++i) {
    if (reinterpret_cast<DWORD64>(frames[i]) == pc) return i;
  }
  uint64_t function = FunctionOf(pc);
  if (!function) return -1;
  for (int i = from; i < count; ++i) {
    if (FunctionOf(reinterpret_cast<DWORD64>(frames[i])) == function) return i;
  }
  return -1;
}

void SetAddress(ADDRESS64& address, DWORD64 offset) {
  address.Offset = offset;
  address.Segment = 0;
  address.Mode = AddrModeFlat;
}

// Fills the frame record for the frame at `pc`; its caller is the captured frame at nextIndex.
void HandOut(LPSTACKFRAME64 frame, const WalkState& walk, DWORD64 pc, int nextIndex) {
  SetAddress(frame->AddrPC, pc);
  SetAddress(frame->AddrReturn, nextIndex < walk.count ? reinterpret_cast<DWORD64>(walk.frames[nextIndex]) : 0);
  frame->Reserved[2] = static_cast<DWORD64>(nextIndex);
}

DWORD64 CurrentThreadId() { return static_cast<DWORD64>(gettid()); }

}  // namespace

__attribute__((noinline)) void RtlCaptureContext(PCONTEXT contextRecord) {
  if (!contextRecord) return;
  void* frames[kMaxFrames];
  int count = CaptureStack(frames, kMaxFrames);
  int callerIndex = IndexOf(frames, count, __builtin_return_address(0));
  contextRecord->ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
  contextRecord->Rip = reinterpret_cast<DWORD64>(__builtin_return_address(0));
  // The caller's stack pointer after the call; frame pointers are not kept, so
  // the frame register holds the same value.
  contextRecord->Rsp = reinterpret_cast<DWORD64>(__builtin_dwarf_cfa());
  contextRecord->Rbp = contextRecord->Rsp;
  contextRecord->CaptureThread = CurrentThreadId();
  // A truncated capture cannot be measured from the outermost frame.
  contextRecord->CaptureDepth = callerIndex >= 0 && count < kMaxFrames ? static_cast<DWORD64>(count - callerIndex) : 0;
}

BOOL StackWalk64(DWORD machineType, HANDLE, HANDLE, LPSTACKFRAME64 stackFrame, PVOID contextRecord,
                 PREAD_PROCESS_MEMORY_ROUTINE64, PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                 PTRANSLATE_ADDRESS_ROUTINE64) {
  if ((machineType != IMAGE_FILE_MACHINE_I386 && machineType != IMAGE_FILE_MACHINE_AMD64) || !stackFrame) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WalkState& walk = t_walk;

  if (stackFrame->Reserved[0] == kWalkMark) {
    if (stackFrame->Reserved[1] != walk.id) {  // a walk that a newer one on this thread replaced
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    int index = static_cast<int>(stackFrame->Reserved[2]);
    if (index < 0 || index >= walk.count) {
      SetLastError(ERROR_NO_MORE_ITEMS);
      return FALSE;
    }
    HandOut(stackFrame, walk, reinterpret_cast<DWORD64>(walk.frames[index]), index + 1);
    return TRUE;
  }

  const CONTEXT* context = static_cast<const CONTEXT*>(contextRecord);
  if (context && context->CaptureThread != 0 && context->CaptureThread != CurrentThreadId()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  walk.id = 0;
  walk.count = CaptureStack(walk.frames, kMaxFrames);
  int callerIndex = IndexOf(walk.frames, walk.count, __builtin_return_address(0));
  if (callerIndex < 0) callerIndex = 0;

  DWORD64 pc = stackFrame->AddrPC.Offset ? stackFrame->AddrPC.Offset : (context ? context->Rip : 0);
  int start = -1;  // the frame of the context's function
  if (context && context->CaptureDepth != 0) {
    start = walk.count - static_cast<int>(context->CaptureDepth);
    if (walk.count == kMaxFrames || start < callerIndex) {  // its function has returned since
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  } else if (pc != 0 || context) {
    start = FindFrameOf(pc, walk.frames, callerIndex, walk.count);
  } else {
    start = callerIndex;  // no context at all: start at our caller
    pc = reinterpret_cast<DWORD64>(walk.frames[start]);
  }
  // Unplaced contexts continue with our caller's frames, the best guess there is.
  int next = start >= 0 ? start + 1 : callerIndex;

  walk.id = g_nextWalkId.fetch_add(1);
  stackFrame->Reserved[0] = kWalkMark;
  stackFrame->Reserved[1] = walk.id;
  HandOut(stackFrame, walk, pc, next);
  return TRUE;
}

BOOL ReadProcessMemory(HANDLE, LPCVOID baseAddress, LPVOID buffer, SIZE_T size, SIZE_T* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (size == 0) return TRUE;
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The kernel does the copy, so an unmapped range fails instead of faulting.
  iovec local{buffer, size};
  iovec remote{const_cast<void*>(baseAddress), size};
  ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (copied > 0 && bytesRead) *bytesRead = static_cast<SIZE_T>(copied);
  if (copied == static_cast<ssize_t>(size)) return TRUE;
  SetLastError(copied > 0 ? ERROR_PARTIAL_COPY : ERROR_NOACCESS);
  return FALSE;
}
