#pragma once
// Structured exceptions of our Win32 layer, as far as the program uses them:
// the exception records, the exception codes and the process's unhandled-
// exception filter. Hardware faults arrive on Linux as signals; once a filter
// is set, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGABRT are caught on
// an alternate signal stack (so a stack overflow can be reported too) and
// handed to the filter as the Windows exception they correspond to:
//
//   SIGSEGV  EXCEPTION_ACCESS_VIOLATION (operation 0 read, 1 write, 8 execute;
//            second parameter the address), or EXCEPTION_STACK_OVERFLOW when
//            the faulting address lies within 64 KiB of the stack pointer
//   SIGBUS   EXCEPTION_DATATYPE_MISALIGNMENT (misaligned), else EXCEPTION_IN_PAGE_ERROR
//   SIGILL   EXCEPTION_PRIV_INSTRUCTION (privileged), else EXCEPTION_ILLEGAL_INSTRUCTION
//   SIGFPE   EXCEPTION_INT_DIVIDE_BY_ZERO, EXCEPTION_INT_OVERFLOW, EXCEPTION_FLT_* by
//            the signal's code, EXCEPTION_ARRAY_BOUNDS_EXCEEDED for a subscript fault
//   SIGTRAP  EXCEPTION_SINGLE_STEP (trace), else EXCEPTION_BREAKPOINT
//   SIGABRT  STATUS_FATAL_APP_EXIT (abort has no exception of its own)
//
// The filter's answer decides what follows:
//   EXCEPTION_EXECUTE_HANDLER     the process ends at once, without a core
//                                 dump (the stand-in for the system's error
//                                 dialog); it dies of the signal, so a parent's
//                                 GetExitCodeProcess sees the exception code.
//   EXCEPTION_CONTINUE_SEARCH     the system's default action for the signal.
//   EXCEPTION_CONTINUE_EXECUTION  execution resumes with the (possibly changed)
//                                 context; a fault that is not mended recurs.
// A fault inside the filter itself takes the default action. Each thread that
// sets a filter gets an alternate stack; a stack overflow on another thread
// ends the process without the filter. An attached debugger sees the signals
// before the filter does.

#include "Platform/DbgHelp/Context.h"
#include "Platform/Win32/Win32Types.h"

#define EXCEPTION_MAXIMUM_PARAMETERS 15
#define EXCEPTION_NONCONTINUABLE 0x1u

// Answers of an exception filter.
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

#define EXCEPTION_GUARD_PAGE 0x80000001u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_INVALID_DISPOSITION 0xC0000026u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#define STATUS_FATAL_APP_EXIT 0x40000015u

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;  // a nested exception; always null here
  PVOID ExceptionAddress;             // the faulting instruction
  DWORD NumberParameters;
  // Access violations and in-page errors: [0] the operation (0 read, 1 write,
  // 8 execute), [1] the inaccessible address.
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTION_RECORD* PEXCEPTION_RECORD;

struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;  // the faulting thread's registers; a StackWalk64 start
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;
typedef EXCEPTION_POINTERS* LPEXCEPTION_POINTERS;

typedef LONG(WINAPI* PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* exceptionInfo);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

// Sets the process's unhandled-exception filter and returns the previous one
// (null when none). A null filter gives the signals back to the handlers they
// had before the first filter was set. Runs on any thread; the filter runs on
// the faulting thread.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
