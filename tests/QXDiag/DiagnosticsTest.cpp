/*
 * Checks that starting the diagnostics creates the root, writer thread and memory listener, and
 * that shutdown takes them down again. It also covers two ways of capturing a call stack, the byte
 * layout of the module header and the reporting of the last Windows error. The fixture enters the
 * test folder, then starts the diagnostics, and undoes both in reverse. Tests declared with plain
 * TEST either call the start and stop functions themselves or run without them. The capture
 * helpers sit outside the anonymous namespace because a test looks one of them up by symbol name.
 */
#include "QXDiag/QXDiagnostics.h"

#include "DiagTestFolder.h"
#include "Platform/DbgHelp/DbgHelp.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/IMemoryStoreListener.h"
#include "QXDiag/MemoryTraceSink.h"
#include "QXDiag/MemoryTraceWriteThread.h"
#include "QXDiag/StackTraceCapture.h"
#include "QXDiag/StackTraceRecorder.h"
#include "QXDiag/Win32/PCPolicy.h"
#include "QXSystem/QXSystemFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

// External linkage so that its return address can be named.
namespace DiagnosticsTestSupport {

// The empty asm after the call keeps the compiler from turning it into a tail call. With noinline,
// this function therefore keeps a frame of its own, and frames[0] can be a return address inside
// it.
__attribute__((noinline)) uint32_t CaptureHere(uint64_t* frames, uint32_t skipFrames) {
  uint32_t count = QXDiagnosticsRoot::GetSingletonOrNull()->GetCapture()->CaptureStack(frames, 100, skipFrames);
  asm volatile("" ::: "memory");
  return count;
}

}  // namespace DiagnosticsTestSupport

namespace {

class CapturingHandler : public IAssertionHandler {
 public:
  // Stores each report as file:line:message, with a null file or message turned into an empty
  // string, so tests can compare one string.
  int ReportAssertion(const char* file, int line, const char* message) override {
    m_reports.push_back(std::string(file ? file : "") + ":" + std::to_string(line) + ":" + (message ? message : ""));
    return 0;
  }
  std::vector<std::string> m_reports;
};

class Diagnostics : public DiagTestFolder {
 protected:
  void SetUp() override {
    DiagTestFolder::SetUp();
    InitDiagnostics();
  }
  void TearDown() override {
    ShutdownDiagnostics();
    DiagTestFolder::TearDown();
  }
};

TEST_F(Diagnostics, StartUpCreatesTheRootTheIdleWriterThreadAndTheListenerOnce) {
  ASSERT_NE(QXDiagnosticsRoot::GetSingletonOrNull(), nullptr);
  QXDiagnosticsRoot* root = QXDiagnosticsRoot::GetSingletonOrNull();
  EXPECT_FALSE(root->IsTraceActive());
  ASSERT_NE(root->GetCapture(), nullptr);
  EXPECT_TRUE(root->GetCapture()->GetModuleSymbols()->AreModulesLoaded());
  EXPECT_EQ(root->GetCapture()->GetFrameLimit(), 100u);
  EXPECT_NE(root->GetRecorder(), nullptr);

  MemoryTraceWriteThread* writer = MemoryTraceWriteThread::GetSingletonOrNull();
  ASSERT_NE(writer, nullptr);
  EXPECT_NE(writer->GetHandle(), nullptr);
  EXPECT_TRUE(writer->IsAlive());
  // Start-up leaves the thread alive but idle, in agreement with IsTraceActive() being false
  // above.
  EXPECT_EQ(writer->GetTraceState(), static_cast<uint32_t>(MemoryTraceWriteThread::kIdle));
  EXPECT_EQ(GetThreadPriority(writer->GetHandle()), THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(GetCurrentMemoryStoreListener(), MemoryTraceSink::GetSingletonOrNull());

  InitDiagnostics();  // a second start-up creates nothing new
  EXPECT_EQ(QXDiagnosticsRoot::GetSingletonOrNull(), root);
  EXPECT_EQ(MemoryTraceWriteThread::GetSingletonOrNull(), writer);
}

TEST(DiagnosticsShutdown, EndsTheWriterThreadPromptlyAndRestoresTheDefaultListener) {
  InitDiagnostics();
  HANDLE thread = nullptr;
  // The duplicate handle belongs to the test, so the thread can still be waited on after shutdown
  // has disposed of the writer object.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), MemoryTraceWriteThread::GetSingletonOrNull()->GetHandle(),
                              GetCurrentProcess(), &thread, 0, FALSE, DUPLICATE_SAME_ACCESS));
  auto start = std::chrono::steady_clock::now();
  ShutdownDiagnostics();
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The zero timeout only polls. The thread must already have ended when ShutdownDiagnostics
  // returns, not soon afterwards.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  CloseHandle(thread);
  // Generous: the thread ends within one 20 ms step of its wake-up.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  EXPECT_EQ(MemoryTraceWriteThread::GetSingletonOrNull(), nullptr);
  EXPECT_EQ(MemoryTraceSink::GetSingletonOrNull(), nullptr);
  EXPECT_EQ(QXDiagnosticsRoot::GetSingletonOrNull(), nullptr);
  // Shutdown must leave some listener installed, although the sink that served as one is gone.
  EXPECT_NE(GetCurrentMemoryStoreListener(), nullptr);
}

TEST_F(Diagnostics, CaptureObjectRecordsTheCallersReturnAddresses) {
  uint64_t frames[100];
  uint32_t count = DiagnosticsTestSupport::CaptureHere(frames, 0);
  ASSERT_GT(count, 2u);
  // The first address lies in the function that asked.
  DWORD64 displacement = 0;
  // The symbol name runs past the end of the structure, so the buffer adds 512 bytes and
  // MaxNameLength tells the library how many it may fill. SizeOfStruct must be set before the
  // call.
  alignas(IMAGEHLP_SYMBOL64) char buffer[sizeof(IMAGEHLP_SYMBOL64) + 512] = {};
  IMAGEHLP_SYMBOL64* symbol = reinterpret_cast<IMAGEHLP_SYMBOL64*>(buffer);
  symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
  symbol->MaxNameLength = 512;
  ASSERT_TRUE(SymGetSymFromAddr64(GetCurrentProcess(), frames[0], &displacement, symbol));
  char name[512];
  // Name-only undecoration drops the return type and parameters, which leaves just the qualified
  // name to compare.
  UnDecorateSymbolName(symbol->Name, name, sizeof(name), UNDNAME_NAME_ONLY);
  EXPECT_STREQ(name, "DiagnosticsTestSupport::CaptureHere");
  uint64_t fewer[100];
  // Both captures start from this test body, so the stack is equally deep and skipping one frame
  // lowers the count by exactly one.
  EXPECT_EQ(DiagnosticsTestSupport::CaptureHere(fewer, 1), count - 1);
}

TEST_F(Diagnostics, ModuleHeaderNamesTheProgramsOwnModule) {
  {
    // The inner scope ends the file object's life before the header is read back.
    QXSystemFile file("header.bin", QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false);
    WriteModuleHeader(&file);
  }
  std::string header = ReadFile("header.bin");
  // The header is 532 bytes long: the tag at 0, two 256-byte fields at 4 and 260, the base address
  // at 516, the size at 524 and four more bytes at 528.
  ASSERT_EQ(header.size(), 4u + 256u + 256u + 8u + 4u + 4u);
  EXPECT_EQ(header.substr(0, 4), "23AI");
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof(program));
  EXPECT_STREQ(header.c_str() + 4, program);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  MODULEENTRY32 entry;
  // Module32First fails unless dwSize is filled in first. The first module it returns is the
  // program itself.
  entry.dwSize = sizeof(entry);
  ASSERT_TRUE(Module32First(snapshot, &entry));
  CloseHandle(snapshot);
  uint64_t base = 0;
  // Rebuilds the little-endian base address from offset 516: byte i is shifted by 8 * i bits, so a
  // 0x40 in byte 2 contributes 0x400000. The cast to uint8_t comes first because a signed char of
  // 0x80 or more would otherwise spread ones into the higher bits.
  for (int i = 0; i < 8; ++i) base |= static_cast<uint64_t>(static_cast<uint8_t>(header[4 + 512 + i])) << (8 * i);
  EXPECT_EQ(base, reinterpret_cast<uint64_t>(entry.modBaseAddr));
  uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(static_cast<uint8_t>(header[4 + 520 + i])) << (8 * i);
  EXPECT_EQ(size, entry.modBaseSize);
}

TEST(ReportLastWindowsError, ReportsTheSystemTextExceptForMissingModulesAndAddresses) {
  CapturingHandler handler;
  IAssertionHandler* previous = InstallAssertionHandler(&handler);
  // The first two codes must produce no report at all. The third shows that the handler was
  // listening the whole time.
  SetLastError(ERROR_MOD_NOT_FOUND);
  ReportLastWindowsError();
  SetLastError(ERROR_INVALID_ADDRESS);
  ReportLastWindowsError();
  EXPECT_TRUE(handler.m_reports.empty());
  SetLastError(ERROR_FILE_NOT_FOUND);
  ReportLastWindowsError();
  // The previous handler goes back before the ASSERT below, which returns on failure and would
  // leave a pointer to the dead local handler installed.
  InstallAssertionHandler(previous);
  ASSERT_EQ(handler.m_reports.size(), 1u);
  const std::string prefix = "QXDiag\\Win32\\PCPolicy:85:";
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test.
  EXPECT_EQ(handler.m_reports[0].rfind(prefix, 0), 0u) << handler.m_reports[0];
  EXPECT_GT(handler.m_reports[0].size(), prefix.size());
  EXPECT_LE(handler.m_reports[0].size(), prefix.size() + 101);
}

}  // namespace

namespace DiagnosticsTestSupport {

__attribute__((noinline)) uint32_t CaptureBufferHere(CallStackBuffer* buffer, uint32_t skipFrames) {
  const uint32_t count = PCPolicy::CaptureCallStackToBufferImpl(nullptr, buffer, skipFrames);
  asm volatile("" ::: "memory");
  return count;
}

// The asm statement keeps the recursion from becoming a loop. A depth of 150 therefore leaves 151
// frames of this function on the stack, more than the hundred entries a buffer takes.
__attribute__((noinline)) uint32_t CaptureDeep(CallStackBuffer* buffer, int depth) {
  const uint32_t count = depth > 0 ? CaptureDeep(buffer, depth - 1) : CaptureBufferHere(buffer, 0);
  asm volatile("" ::: "memory");
  return count;
}

}  // namespace DiagnosticsTestSupport

TEST_F(Diagnostics, ACallStackCaptureStoresTheFramesAfterTheSkippedOnesUpToOneHundred) {
  CallStackBuffer buffer;
  const uint32_t all = DiagnosticsTestSupport::CaptureBufferHere(&buffer, 0);
  ASSERT_GT(all, 2u);
  EXPECT_EQ(buffer.m_count, all);
  for (uint32_t i = 0; i < all; ++i) EXPECT_NE(buffer.m_addresses[i], 0u);
  // Skipping one frame drops the first address and keeps the rest.
  const uint64_t second = buffer.m_addresses[1];
  CallStackBuffer skipped;
  EXPECT_EQ(DiagnosticsTestSupport::CaptureBufferHere(&skipped, 1), all - 1);
  EXPECT_EQ(skipped.m_addresses[0], second);
  // Skipping past the stack stores nothing.
  CallStackBuffer none;
  EXPECT_EQ(DiagnosticsTestSupport::CaptureBufferHere(&none, 10000), 0u);
  EXPECT_EQ(none.m_count, 0u);
  // A deep recursion fills the hundred entries.
  CallStackBuffer deep;
  EXPECT_EQ(DiagnosticsTestSupport::CaptureDeep(&deep, 150), 100u);
  EXPECT_EQ(deep.m_count, 100u);
}

// Nothing here calls InitDiagnostics, so the capture finds no singleton. It must report that once
// and return 0 instead of crashing.
TEST(CallStackCapture, WithoutTheSymbolHandlerTheAssertionIsReportedAndNothingStored) {
  CapturingHandler handler;
  IAssertionHandler* previous = InstallAssertionHandler(&handler);
  CallStackBuffer buffer;
  EXPECT_EQ(PCPolicy::CaptureCallStackToBufferImpl(nullptr, &buffer, 0), 0u);
  InstallAssertionHandler(previous);
  ASSERT_EQ(handler.m_reports.size(), 1u);
  EXPECT_NE(handler.m_reports[0].find("QXTSingletonExplicit isn't initialized yet!"), std::string::npos);
}
