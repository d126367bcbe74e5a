// The unhandled-exception filter over POSIX signals: the handler turns a
// fatal signal into an EXCEPTION_RECORD and a CONTEXT and asks the filter.

#include "Platform/Win32/Win32Exception.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The position of a signal here is also its index in g_previousActions.
constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
constexpr int kCaughtSignalCount = sizeof(kCaughtSignals) / sizeof(kCaughtSignals[0]);
// Room for the filter's work (symbol lookups, formatting, file writes), with
// the sanitizers' larger frames in mind.
constexpr size_t kAlternateStackSize = 1024 * 1024;
// A fault this close to the stack pointer is taken for a stack overflow.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

// Atomic because the signal handler reads it without g_installLock; taking a mutex there could
// deadlock if the signal interrupted its holder.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
// Set to 1 by the first signal that reaches the filter, and cleared only when the program is
// resumed.
std::atomic<int> g_inFilter{0};
std::mutex g_installLock;
bool g_installed = false;  // install lock
struct sigaction g_previousActions[kCaughtSignalCount];
// The alternate stack of each thread that set a filter; kept for the thread's life.
thread_local void* t_alternateStack = nullptr;

void OnFatalSignal(int signalNumber, siginfo_t* info, void* userContext);

// Gives the signal the default action and delivers it now, from inside the
// handler. A quiet end turns core dumps off first.
[[noreturn]] void DieOfSignal(int signalNumber, bool quietly) {
  // The default action of these signals writes a core file, which a limit of zero suppresses.
  if (quietly) {
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  // A signal is blocked while its own handler runs, so raise would leave it pending. The default
  // action must be in place before the unblocking, or a pending signal would enter OnFatalSignal
  // again.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, signalNumber);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(signalNumber);
  // Signals that can be ignored by default never get here; for the others
  // this is a last resort.
  _exit(128 + signalNumber);
}

// Gives the calling thread, and no other, a separate stack for signal handlers. Later calls on the
// same thread register the same memory again. If mmap fails, the thread keeps the signal stack
// setting it had.
void SetUpAlternateStack() {
  if (!t_alternateStack) {
    void* memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    t_alternateStack = memory;
  }
  stack_t stack;
  std::memset(&stack, 0, sizeof(stack));
  stack.ss_sp = t_alternateStack;
  stack.ss_size = kAlternateStackSize;
  sigaltstack(&stack, nullptr);
}

void InstallHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_sigaction = OnFatalSignal;
  // SA_ONSTACK moves the handler to the alternate stack; after a stack overflow the normal one has
  // no room for it.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // The empty mask lets a different fatal signal raised inside the filter still reach
  // OnFatalSignal, which then ends the process.
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kCaughtSignalCount; ++i) sigaction(kCaughtSignals[i], &action, &g_previousActions[i]);
}

void RestoreHandlers() {
  for (int i = 0; i < kCaughtSignalCount; ++i) sigaction(kCaughtSignals[i], &g_previousActions[i], nullptr);
}

// Fills only the instruction, stack and frame pointers. On ARM these are pc, sp and x29, stored
// under the x64 field names, and errorCode stays 0.
void ReadRegisters(const ucontext_t* userContext, CONTEXT& context, uint64_t& errorCode) {
  errorCode = 0;
#if defined(__x86_64__)
  const greg_t* registers = userContext->uc_mcontext.gregs;
  context.Rip = static_cast<DWORD64>(registers[REG_RIP]);
  context.Rsp = static_cast<DWORD64>(registers[REG_RSP]);
  context.Rbp = static_cast<DWORD64>(registers[REG_RBP]);
  errorCode = static_cast<uint64_t>(registers[REG_ERR]);
#elif defined(__aarch64__)
  context.Rip = userContext->uc_mcontext.pc;
  context.Rsp = userContext->uc_mcontext.sp;
  context.Rbp = userContext->uc_mcontext.regs[29];
#endif
}

// The kernel reloads the registers from userContext when the handler returns, so a Rip changed by
// the filter is where execution goes on. Changes to other CONTEXT fields have no effect.
void WriteRegisters(const CONTEXT& context, ucontext_t* userContext) {
#if defined(__x86_64__)
  greg_t* registers = userContext->uc_mcontext.gregs;
  registers[REG_RIP] = static_cast<greg_t>(context.Rip);
  registers[REG_RSP] = static_cast<greg_t>(context.Rsp);
  registers[REG_RBP] = static_cast<greg_t>(context.Rbp);
#elif defined(__aarch64__)
  userContext->uc_mcontext.pc = context.Rip;
  userContext->uc_mcontext.sp = context.Rsp;
  userContext->uc_mcontext.regs[29] = context.Rbp;
#endif
}

// The access-violation operation from the page-fault error code: bit 1 a
// write, bit 4 an instruction fetch.
ULONG_PTR AccessOperation(uint64_t errorCode) {
#if defined(__x86_64__)
  // The fetch bit is tested first. Error code 0x14 gives 8 (execute), 0x6 gives 1 (write) and 0x4
  // gives 0 (read).
  if (errorCode & 0x10) return 8;
  if (errorCode & 0x2) return 1;
#else
  (void)errorCode;
#endif
  return 0;
}

// Integer division by zero arrives as SIGFPE too, hence the integer codes. FPE_FLTINV and unlisted
// codes take the default.
DWORD FloatingPointCode(int code) {
  switch (code) {
    case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
    case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
    default: return EXCEPTION_FLT_INVALID_OPERATION;
  }
}

// Sets only the fields that apply to the signal, so the record must come in zeroed.
void DescribeSignal(int signalNumber, const siginfo_t* info, const CONTEXT& context, uint64_t errorCode,
                    EXCEPTION_RECORD& record) {
  const int code = info ? info->si_code : 0;
  const uintptr_t faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  switch (signalNumber) {
    case SIGSEGV: {
      const uintptr_t stackPointer = static_cast<uintptr_t>(context.Rsp);
      // With the stack pointer at 0x7ffe00010000, a fault at 0x7ffe0000fff8 is 8 bytes below it
      // and counts as an overflow; a fault at 0x10 is an access violation. The window reaches
      // equally far above the stack pointer.
      const bool nearStack = faultAddress + kStackOverflowReach >= stackPointer &&
                             faultAddress <= stackPointer + kStackOverflowReach;
      if (nearStack && faultAddress != 0) {
        record.ExceptionCode = EXCEPTION_STACK_OVERFLOW;
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = 1;
        record.ExceptionInformation[1] = faultAddress;
      } else {
        record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = AccessOperation(errorCode);
        record.ExceptionInformation[1] = faultAddress;
      }
      break;
    }
    case SIGBUS:
      record.ExceptionCode = code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
      if (record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) {
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = 0;
        record.ExceptionInformation[1] = faultAddress;
      }
      break;
    case SIGILL:
      record.ExceptionCode =
          code == ILL_PRVOPC || code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
      break;
    case SIGFPE:
      record.ExceptionCode = FloatingPointCode(code);
      break;
    case SIGTRAP:
      record.ExceptionCode = code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
      break;
    default:
      record.ExceptionCode = STATUS_FATAL_APP_EXIT;
      // abort() does not return to its caller, so this flag makes OnFatalSignal end the process
      // even if the filter answers to continue.
      record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
      break;
  }
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* userContext) {
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  // Without a filter the exchange is skipped and the flag stays clear. A second fatal signal
  // during the filter, on this or another thread, ends the process at once instead of calling the
  // filter again.
  if (!filter || g_inFilter.exchange(1) != 0) DieOfSignal(signalNumber, false);

  EXCEPTION_RECORD record;
  std::memset(&record, 0, sizeof(record));
  CONTEXT context;
  std::memset(&context, 0, sizeof(context));
  context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
  uint64_t errorCode = 0;
  ReadRegisters(static_cast<ucontext_t*>(userContext), context, errorCode);
  record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
  DescribeSignal(signalNumber, info, context, errorCode, record);

  // Both structures live on the handler's stack, so the filter must not keep these pointers after
  // it returns.
  EXCEPTION_POINTERS pointers = {&record, &context};
  LONG answer = filter(&pointers);
  if (answer == EXCEPTION_EXECUTE_HANDLER) DieOfSignal(signalNumber, true);
  if (answer == EXCEPTION_CONTINUE_EXECUTION && !(record.ExceptionFlags & EXCEPTION_NONCONTINUABLE)) {
    WriteRegisters(context, static_cast<ucontext_t*>(userContext));
    // Lets a later fault ask the filter again.
    g_inFilter.store(0);
    return;
  }
  // Reached for EXCEPTION_CONTINUE_SEARCH and for a refused continuation; the core limit is left
  // as it was.
  DieOfSignal(signalNumber, false);
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  std::lock_guard<std::mutex> guard(g_installLock);
  LPTOP_LEVEL_EXCEPTION_FILTER previous = g_filter.exchange(filter);
  // Done on every call with a filter, even when the handlers are already installed, because each
  // thread needs its own alternate stack.
  if (filter) SetUpAlternateStack();
  // Installing twice would save OnFatalSignal itself as the previous action, and RestoreHandlers
  // could no longer bring back the earlier ones.
  if (filter && !g_installed) {
    InstallHandlers();
    g_installed = true;
  } else if (!filter && g_installed) {
    RestoreHandlers();
    g_installed = false;
  }
  return previous;
}
