/*
 * Raises real processor faults and an abort in child processes and checks how they arrive at the
 * filter set with SetUnhandledExceptionFilter. Each fault function provokes one condition; the
 * filter prints the exception record as one line on stderr, and the death test matches that line
 * and the signal that ended the child. Filters for the faults are set inside the child, so the
 * test process keeps none. The last test relies on this, since it expects to find no filter at its
 * start.
 */
#include "Platform/Win32/Win32Exception.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>

// Functions with external linkage, kept out of line, so that each fault
// happens where the test expects it.
namespace Win32ExceptionTestSupport {

__attribute__((noinline)) void ReadInaccessible() {
  volatile uintptr_t raw = 0x10;  // not a constant, so the compiler leaves the access alone
  volatile char* address = reinterpret_cast<volatile char*>(raw);
  (void)*address;
}
__attribute__((noinline)) void WriteInaccessible() {
  volatile uintptr_t raw = 0x20;  // not a constant, so the compiler leaves the access alone
  volatile char* address = reinterpret_cast<volatile char*>(raw);
  *address = 1;
}
// The undefined behaviour sanitizer is kept out, since its own report would come before the
// processor's fault. The volatile divisor stops the compiler from working out the division in
// advance.
__attribute__((noinline, no_sanitize("undefined"))) int Divide(int numerator, int denominator) {
  volatile int divisor = denominator;
  return numerator / divisor;
}
// Printing the quotient uses it, so the division cannot be dropped as dead code.
__attribute__((noinline)) void DivideByZero() { std::printf("%d", Divide(1, 0)); }
__attribute__((noinline)) void IllegalInstruction() { __builtin_trap(); }
__attribute__((noinline)) void Breakpoint() { asm volatile("int3"); }
__attribute__((noinline)) void Abort() { std::abort(); }
// Each call writes to its frame and reads it again after the inner call, so the compiler can
// neither drop the 512 bytes nor turn the recursion into a loop. The volatile limit leaves a way
// out that the compiler must believe in.
__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  volatile int limit = 1 << 30;  // far beyond any stack
  if (depth > limit) return frame[0];
  return Recurse(depth + 1) + frame[0];
}
__attribute__((noinline)) void OverflowStack() { std::printf("%d", Recurse(0)); }

}  // namespace Win32ExceptionTestSupport

namespace {

// Prints what the expected patterns match. The pc field is 1 only if the saved instruction pointer
// equals the exception address and is not zero. For an access violation op is 0 for a read and 1
// for a write, and addr is the address touched: WriteInaccessible gives op=1 addr=20.
LONG WINAPI PrintAndEnd(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  std::fprintf(stderr, "code=%08X params=%u op=%lu addr=%lx pc=%d\n", record->ExceptionCode, record->NumberParameters,
               static_cast<unsigned long>(record->ExceptionInformation[0]),
               static_cast<unsigned long>(record->ExceptionInformation[1]),
               pointers->ContextRecord->Rip == reinterpret_cast<DWORD64>(record->ExceptionAddress) &&
                   pointers->ContextRecord->Rip != 0);
  std::fflush(stderr);
  return EXCEPTION_EXECUTE_HANDLER;
}

// The limit belongs to the calling process, so calling this inside the death test leaves the
// parent's limit as it was.
void TurnOffCoreDumps() {
  struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

LONG WINAPI ContinueSearch(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

struct FaultCase {
  const char* name;
  void (*fault)();
  int signalNumber;
  const char* expected;  // regular expression over the filter's line
};

// The listed value (and so the test's name in ctest) is the case's name, not
// the struct's bytes, which hold function addresses that change per build.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class Win32ExceptionFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Win32ExceptionFault, ReachesTheFilterAsItsWindowsExceptionAndEndsTheProcessByTheSignal) {
  // The fast style forks and runs the statement at once, without starting the test program anew.
  GTEST_FLAG_SET(death_test_style, "fast");
  const FaultCase& fault = GetParam();
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(PrintAndEnd);
        fault.fault();
      },
      ::testing::KilledBySignal(fault.signalNumber), fault.expected);
}

// Read, Write and StackOverflow all end by SIGSEGV, so only the code in the printed line tells
// them apart. The patterns for Breakpoint, Abort and StackOverflow stop after the code and leave
// the pc field unchecked.
INSTANTIATE_TEST_SUITE_P(
    Signals, Win32ExceptionFault,
    ::testing::Values(
        FaultCase{"Read", Win32ExceptionTestSupport::ReadInaccessible, SIGSEGV, "code=C0000005 params=2 op=0 addr=10 pc=1"},
        FaultCase{"Write", Win32ExceptionTestSupport::WriteInaccessible, SIGSEGV,
                  "code=C0000005 params=2 op=1 addr=20 pc=1"},
        FaultCase{"DivideByZero", Win32ExceptionTestSupport::DivideByZero, SIGFPE, "code=C0000094 .* pc=1"},
        FaultCase{"IllegalInstruction", Win32ExceptionTestSupport::IllegalInstruction, SIGILL, "code=C000001D .* pc=1"},
        FaultCase{"Breakpoint", Win32ExceptionTestSupport::Breakpoint, SIGTRAP, "code=80000003 "},
        FaultCase{"Abort", Win32ExceptionTestSupport::Abort, SIGABRT, "code=40000015 "},
        FaultCase{"StackOverflow", Win32ExceptionTestSupport::OverflowStack, SIGSEGV, "code=C00000FD "}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(Win32Exception, ContinueSearchGivesTheSignalItsDefaultAction) {
  GTEST_FLAG_SET(death_test_style, "fast");
  // ContinueSearch prints nothing and the empty pattern matches any output, so the signal alone
  // decides.
  EXPECT_EXIT(
      {
        TurnOffCoreDumps();  // the default action would dump core
        SetUnhandledExceptionFilter(ContinueSearch);
        Win32ExceptionTestSupport::WriteInaccessible();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
}

TEST(Win32Exception, SettingAFilterAnswersThePreviousOneAndNullRemovesIt) {
  // Each call checks the filter set by the one before it. The null in the third call is what
  // leaves the process without a filter again.
  EXPECT_EQ(SetUnhandledExceptionFilter(PrintAndEnd), nullptr);
  EXPECT_EQ(SetUnhandledExceptionFilter(ContinueSearch), PrintAndEnd);
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), ContinueSearch);
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), nullptr);
}

}  // namespace
