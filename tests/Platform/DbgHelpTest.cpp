/*
 * Runs the DbgHelp, ToolHelp and PSAPI calls against the test process itself and compares the
 * answers with facts the process knows: its own functions, its executable's path and its module
 * list. The support functions capture a CONTEXT, WalkWithContext steps StackWalk64 through it, and
 * the resulting WalkResult is checked by frame name and address. The fixture opens a symbol
 * session and loads the listed modules into it before a test body runs, so the walk and lookup
 * tests depend on that setup. The plain tests at the end open a session of their own or need none.
 * Function names, linkage and call depth are part of the expectations, so renaming or inlining a
 * helper changes results.
 */
#include "Platform/DbgHelp/DbgHelp.h"
#include "Platform/Win32/Win32.h"

#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Functions with external linkage appear in the dynamic symbol table, so the
// walk can name them.
namespace DbgHelpTestSupport {

// One successful StackWalk64 step. The return address is kept so that a test can check that
// neighbouring frames link up.
struct WalkedFrame {
  DWORD64 pc = 0;
  DWORD64 returnAddress = 0;
  // Stays empty when the symbol lookup or the undecoration fails, which a test uses to recognise a
  // frame without an exported symbol.
  std::string name;  // undecorated short name, or empty
};

// The frames run from the innermost outwards, in the order StackWalk64 delivered them.
struct WalkResult {
  std::vector<WalkedFrame> frames;
  // True only when a frame with return address 0 was reached. It stays false when StackWalk64
  // stops earlier or the frame limit is hit.
  bool endedAtOutermostFrame = false;
  // Means something only when endedAtOutermostFrame is true; otherwise it keeps its initial 0.
  DWORD errorAfterEnd = 0;
};

// noinline gives each helper a stack frame of its own. Once inlined, a helper would vanish from
// the walk and the names expected at fixed positions would shift.
__attribute__((noinline)) WalkResult WalkWithContext(HANDLE process, CONTEXT& context);
__attribute__((noinline)) WalkResult CaptureHereAndWalk(HANDLE process);
__attribute__((noinline)) WalkResult CaptureHereWalkInCallee(HANDLE process);
__attribute__((noinline)) WalkResult CaptureHereWalkAsCrashContext(HANDLE process);
// Serves as a code address inside the executable that has an exported name; the tests take its
// address and do not call it.
__attribute__((noinline)) void KnownFunction() { asm volatile(""); }

}  // namespace DbgHelpTestSupport

namespace {

// The value -1 is what Win32 uses as the pseudo handle of the current process.
const HANDLE kProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The counterpart of KnownFunction: internal linkage keeps it out of the dynamic symbol table, so
// a lookup of its address has to fail. The two nops give it a body of its own.
__attribute__((noinline)) void LocalFunction() { asm volatile("nop\n\tnop"); }

DWORD64 AddressOf(void (*function)()) { return reinterpret_cast<DWORD64>(function); }

// A session for the own process with every module loaded through ToolHelp,
// the way the diagnostics code sets itself up.
class DbgHelpSession : public ::testing::Test {
 protected:
  // The session has to exist before SymLoadModule64 can add modules to it, hence the order. FALSE
  // leaves the loading of modules to the loop below.
  void SetUp() override {
    ASSERT_TRUE(SymInitialize(kProcess, nullptr, FALSE));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    MODULEENTRY32 entry;
    // ToolHelp requires the caller to fill in the structure size before the first call.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
      m_modules.push_back(entry);
      // Base and size come from the snapshot, so this load needs no search by image name. The
      // szModule passed here is the name SymGetModuleInfo64 is later expected to report.
      SymLoadModule64(kProcess, nullptr, entry.szExePath, entry.szModule,
                      reinterpret_cast<DWORD64>(entry.modBaseAddr), entry.modBaseSize);
    }
    // Shows that the loop stopped at the end of the list and not on another error. It must be read
    // before CloseHandle, which may set the last error itself.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(CloseHandle(snapshot));
    // The first close ended the handle, so a second one has to be refused.
    EXPECT_FALSE(CloseHandle(snapshot));
  }
  // Balances the one SymInitialize of SetUp; sessions are counted, so a missing cleanup would keep
  // this one open for the next test.
  void TearDown() override { EXPECT_TRUE(SymCleanup(kProcess)); }

  // The range is half open: with base 0x1000 and size 0x200, 0x11FF is inside and 0x1200 is not.
  // Comparing address - base after the check against base avoids an overflow of base + size. The
  // pointer refers into m_modules and holds only while that vector is unchanged; null means that
  // no listed module covers the address.
  const MODULEENTRY32* ModuleContaining(DWORD64 address) const {
    for (const MODULEENTRY32& module : m_modules) {
      DWORD64 base = reinterpret_cast<DWORD64>(module.modBaseAddr);
      if (address >= base && address - base < module.modBaseSize) return &module;
    }
    return nullptr;
  }

  // Kept in snapshot order, because a test expects the executable at the front.
  std::vector<MODULEENTRY32> m_modules;
};

// Answers fewer than count names when the walk is shorter. Unnamed frames contribute empty
// strings, so an index here is still the frame's index in the walk.
std::vector<std::string> FirstNames(const DbgHelpTestSupport::WalkResult& walk, size_t count) {
  std::vector<std::string> names;
  for (size_t i = 0; i < walk.frames.size() && i < count; ++i) names.push_back(walk.frames[i].name);
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& candidate : names) {
    if (candidate == name) return true;
  }
  return false;
}

}  // namespace

namespace DbgHelpTestSupport {

// Seeds the frame from the context's registers, then lets StackWalk64 advance that same frame
// object step by step, so neither frame nor context may be reset inside the loop. Each step is
// named at once and stored.
WalkResult WalkWithContext(HANDLE process, CONTEXT& context) {
  WalkResult result;
  STACKFRAME64 frame;
  std::memset(&frame, 0, sizeof(frame));
  frame.AddrPC.Offset = context.Eip;
  frame.AddrPC.Mode = AddrModeFlat;
  frame.AddrFrame.Offset = context.Ebp;
  frame.AddrFrame.Mode = AddrModeFlat;
  frame.AddrStack.Offset = context.Esp;
  frame.AddrStack.Mode = AddrModeFlat;
  // The symbol name is written past the end of the structure, so the buffer has 2048 extra bytes.
  // A plain char array would not be aligned for the structure, hence alignas.
  alignas(IMAGEHLP_SYMBOL64) char buffer[sizeof(IMAGEHLP_SYMBOL64) + 2048];
  auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL64*>(buffer);
  // The limit ends a walk that never arrives at a return address of 0.
  for (int i = 0; i < 128; ++i) {
    if (!StackWalk64(IMAGE_FILE_MACHINE_I386, process, nullptr, &frame, &context, nullptr, SymFunctionTableAccess64,
                     SymGetModuleBase64, nullptr)) {
      break;
    }
    WalkedFrame walked;
    walked.pc = frame.AddrPC.Offset;
    walked.returnAddress = frame.AddrReturn.Offset;
    // Cleared for every frame so that no earlier name lingers; this also wipes the two size
    // fields, which are therefore set again each time.
    std::memset(buffer, 0, sizeof(buffer));
    symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
    symbol->MaxNameLength = 2048;
    DWORD64 displacement = 0;
    char shortName[2048];
    // Both calls must succeed for the frame to get a name. Name-only undecoration drops the
    // parameter list, which is why the tests compare with plain qualified names.
    if (SymGetSymFromAddr64(process, walked.pc, &displacement, symbol) &&
        UnDecorateSymbolName(symbol->Name, shortName, sizeof(shortName), UNDNAME_NAME_ONLY) > 0) {
      walked.name = shortName;
    }
    result.frames.push_back(walked);
    // A return address of 0 marks the outermost frame. One more step must then fail, and its error
    // is fetched before anything else can replace it.
    if (frame.AddrReturn.Offset == 0) {
      result.endedAtOutermostFrame = true;
      EXPECT_FALSE(StackWalk64(IMAGE_FILE_MACHINE_I386, process, nullptr, &frame, &context, nullptr, nullptr,
                               nullptr, nullptr));
      result.errorAfterEnd = GetLastError();
      break;
    }
  }
  return result;
}

// Captures in its own frame and walks from a callee, so frame 0 of the result has to be this
// function and not WalkWithContext, which is deeper on the stack at that time.
WalkResult CaptureHereAndWalk(HANDLE process) {
  CONTEXT context;
  std::memset(&context, 0, sizeof(context));
  RtlCaptureContext(&context);
  WalkResult result = WalkWithContext(process, context);
  // Something left to do after the call keeps the call from being the last action, so this frame
  // stays on the stack while the walk runs.
  asm volatile("");
  return result;
}

// Only adds a caller: the capture happens in CaptureHereAndWalk, so that name comes first in the
// walk and this one second.
WalkResult CaptureHereWalkInCallee(HANDLE process) { return CaptureHereAndWalk(process); }

// Does the same as CaptureHereAndWalk but zeroes the capture's thread and depth before walking.
// That leaves the registers as the only hint to where the walk should start.
WalkResult CaptureHereWalkAsCrashContext(HANDLE process) {
  CONTEXT context;
  std::memset(&context, 0, sizeof(context));
  RtlCaptureContext(&context);
  // A crash handler's context carries only the registers.
  context.CaptureThread = 0;
  context.CaptureDepth = 0;
  WalkResult result = WalkWithContext(process, context);
  asm volatile("");
  return result;
}

}  // namespace DbgHelpTestSupport

TEST_F(DbgHelpSession, StackWalkStartsAtTheFunctionThatCapturedTheContextAndReachesTheOutermostFrame) {
  DbgHelpTestSupport::WalkResult walk = DbgHelpTestSupport::CaptureHereAndWalk(kProcess);
  // The capturing helper, the test body and at least one caller of the test body.
  ASSERT_GE(walk.frames.size(), 3u);
  EXPECT_EQ(walk.frames[0].name, "DbgHelpTestSupport::CaptureHereAndWalk");
  // Googletest puts the body of TEST_F(Fixture, Name) into Fixture_Name_Test::TestBody, which is
  // the name to look for. It may stand anywhere among the first four frames.
  EXPECT_TRUE(Contains(FirstNames(walk, 4),
                       "DbgHelpSession_StackWalkStartsAtTheFunctionThatCapturedTheContextAndReachesTheOutermostFrame_"
                       "Test::TestBody"));
  EXPECT_TRUE(walk.endedAtOutermostFrame);
  EXPECT_EQ(walk.errorAfterEnd, static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  // Each frame's return address must be the next frame's pc, so no frame was skipped or repeated.
  // Five frames give four pairs; i + 1 < size() leaves out the last frame, which has no successor.
  for (size_t i = 0; i + 1 < walk.frames.size(); ++i) {
    EXPECT_EQ(walk.frames[i].returnAddress, walk.frames[i + 1].pc);
    EXPECT_NE(walk.frames[i].pc, walk.frames[i].returnAddress);
  }
}

TEST_F(DbgHelpSession, StackWalkFindsTheCapturingFrameWhenTheWalkRunsDeeper) {
  // The caller captures, the walk itself runs one call deeper.
  struct Local {
    __attribute__((noinline)) static DbgHelpTestSupport::WalkResult Run() {
      CONTEXT context;
      std::memset(&context, 0, sizeof(context));
      RtlCaptureContext(&context);
      DbgHelpTestSupport::WalkResult result = DbgHelpTestSupport::WalkWithContext(kProcess, context);
      asm volatile("");
      return result;
    }
  };
  DbgHelpTestSupport::WalkResult walk = Local::Run();
  ASSERT_GE(walk.frames.size(), 2u);
  // Local::Run has no exported symbol: the first frame is placed by depth, not by name.
  EXPECT_EQ(walk.frames[0].name, "");
  // Together with the empty name before it, this pins the start: had the walk begun in
  // WalkWithContext, frame 0 would have a name, and had it begun too late, the test body would be
  // frame 0.
  EXPECT_EQ(walk.frames[1].name,
            "DbgHelpSession_StackWalkFindsTheCapturingFrameWhenTheWalkRunsDeeper_Test::TestBody");

  DbgHelpTestSupport::WalkResult nested = DbgHelpTestSupport::CaptureHereWalkInCallee(kProcess);
  std::vector<std::string> names = FirstNames(nested, 2);
  // Comparing whole vectors also fails when the walk has fewer than two frames.
  EXPECT_EQ(names, (std::vector<std::string>{"DbgHelpTestSupport::CaptureHereAndWalk",
                                             "DbgHelpTestSupport::CaptureHereWalkInCallee"}));
}

TEST_F(DbgHelpSession, StackWalkPlacesACrashStyleContextByItsInstructionPointer) {
  DbgHelpTestSupport::WalkResult walk = DbgHelpTestSupport::CaptureHereWalkAsCrashContext(kProcess);
  std::vector<std::string> names = FirstNames(walk, 2);
  // Fatal on purpose, because the next lines index both entries.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "DbgHelpTestSupport::CaptureHereWalkAsCrashContext");
  EXPECT_EQ(names[1], "DbgHelpSession_StackWalkPlacesACrashStyleContextByItsInstructionPointer_Test::TestBody");
}

TEST_F(DbgHelpSession, StackWalkRefusesAContextCapturedOnAnotherThread) {
  CONTEXT context;
  std::memset(&context, 0, sizeof(context));
  // join makes the context complete before it is read here. The thread has ended by then, so the
  // registers describe a stack that is not the calling thread's.
  std::thread([&context] { RtlCaptureContext(&context); }).join();
  STACKFRAME64 frame;
  std::memset(&frame, 0, sizeof(frame));
  frame.AddrPC.Offset = context.Eip;
  EXPECT_FALSE(StackWalk64(IMAGE_FILE_MACHINE_I386, kProcess, nullptr, &frame, &context, nullptr, nullptr, nullptr,
                           nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // An unknown machine type with a null context is reported as a bad parameter, distinct from the
  // refusal of a foreign thread's context.
  EXPECT_FALSE(StackWalk64(0x1234, kProcess, nullptr, &frame, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DbgHelpSession, ModuleSnapshotListsTheTestExecutableFirstWithItsCode) {
  ASSERT_FALSE(m_modules.empty());
  const MODULEENTRY32& executable = m_modules.front();
  std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(std::string(executable.szExePath), path);
  EXPECT_EQ(std::string(executable.szModule), std::filesystem::path(path).filename().string());
  EXPECT_GT(executable.modBaseSize, 0u);
  EXPECT_EQ(executable.hModule, reinterpret_cast<HMODULE>(executable.modBaseAddr));
  // Compares pointers, so the lookup must land on the first list entry itself.
  EXPECT_EQ(ModuleContaining(AddressOf(&DbgHelpTestSupport::KnownFunction)), &executable);
  // A function of the C library that no sanitizer runtime intercepts (their
  // copies of strlen and the like are linked into the executable).
  const MODULEENTRY32* library = ModuleContaining(reinterpret_cast<DWORD64>(&gnu_get_libc_version));
  ASSERT_NE(library, nullptr);
  EXPECT_NE(library, &executable);

  // PSAPI sees the same list.
  HMODULE handles[2] = {};
  // Receives the bytes needed for all modules, not the bytes written. With ten modules and 8-byte
  // handles it is 80, although the two-element array takes only 16.
  DWORD needed = 0;
  ASSERT_TRUE(EnumProcessModules(kProcess, handles, sizeof(handles), &needed));
  EXPECT_EQ(needed, m_modules.size() * sizeof(HMODULE));
  EXPECT_EQ(handles[0], executable.hModule);
  MODULEINFO info{};
  ASSERT_TRUE(GetModuleInformation(kProcess, handles[0], &info, sizeof(info)));
  EXPECT_EQ(info.lpBaseOfDll, executable.modBaseAddr);
  EXPECT_EQ(info.SizeOfImage, executable.modBaseSize);
  char name[MAX_PATH];
  // A null module handle stands for the executable. The returned length does not count the
  // terminator.
  EXPECT_EQ(GetModuleFileNameExA(kProcess, nullptr, name, sizeof(name)), path.size());
  EXPECT_EQ(std::string(name), path);
  // A buffer of 5 bytes holds four characters and the terminator, so a module called
  // "PlatformTests" would come back as "Plat" with length 4.
  const std::string cut = std::string(executable.szModule).substr(0, 4);
  EXPECT_EQ(GetModuleBaseNameA(kProcess, handles[0], name, 5), cut.size());
  EXPECT_EQ(std::string(name), cut);
  EXPECT_FALSE(GetModuleInformation(kProcess, reinterpret_cast<HMODULE>(0x10), &info, sizeof(info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // Only the module list is asked for elsewhere; a process snapshot is refused, and failure is
  // INVALID_HANDLE_VALUE, not null.
  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DbgHelpSession, SymbolQueriesDescribeACodeAddress) {
  // Two bytes into a function that has more than two.
  const DWORD64 start = reinterpret_cast<DWORD64>(&DbgHelpTestSupport::CaptureHereAndWalk);
  // An address inside the function instead of at its start, so the lookup must find the enclosing
  // symbol and report the distance.
  const DWORD64 address = start + 2;
  const MODULEENTRY32* module = ModuleContaining(address);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(SymGetModuleBase64(kProcess, address), reinterpret_cast<DWORD64>(module->modBaseAddr));

  IMAGEHLP_MODULE64 info;
  std::memset(&info, 0, sizeof(info));
  info.SizeOfStruct = sizeof(info);
  ASSERT_TRUE(SymGetModuleInfo64(kProcess, address, &info));
  EXPECT_EQ(info.BaseOfImage, reinterpret_cast<DWORD64>(module->modBaseAddr));
  EXPECT_EQ(info.ImageSize, module->modBaseSize);
  // The names come from the exported symbols, so that is the symbol type reported.
  EXPECT_EQ(info.SymType, SymExport);
  EXPECT_EQ(std::string(info.LoadedImageName), module->szExePath);
  EXPECT_EQ(std::string(info.ModuleName), module->szModule);  // given at load time

  // Raw names without SYMOPT_UNDNAME, short undecorated ones with it.
  alignas(IMAGEHLP_SYMBOL64) char buffer[sizeof(IMAGEHLP_SYMBOL64) + 64];
  auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL64*>(buffer);
  symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
  symbol->MaxNameLength = 64;
  DWORD64 displacement = 0;
  const DWORD options = SymGetOptions();
  // SymSetOptions answers the mask now in force. The extra bits 0x210 must come back unchanged
  // along with the rest.
  EXPECT_EQ(SymSetOptions((options & ~(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS)) | 0x210),
            (options & ~(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS)) | 0x210);
  ASSERT_TRUE(SymGetSymFromAddr64(kProcess, address, &displacement, symbol));
  // The Itanium ABI form: each name is preceded by its length, here 18 twice, and Pv is the void*
  // parameter that HANDLE stands for.
  EXPECT_EQ(std::string(symbol->Name), "_ZN18DbgHelpTestSupport18CaptureHereAndWalkEPv");
  EXPECT_EQ(symbol->Address, start);
  EXPECT_EQ(displacement, 2u);
  // The option takes effect at the next lookup; the modules are not loaded again.
  SymSetOptions(options | SYMOPT_UNDNAME);
  ASSERT_TRUE(SymGetSymFromAddr64(kProcess, address, &displacement, symbol));
  EXPECT_EQ(std::string(symbol->Name), "DbgHelpTestSupport::CaptureHereAndWalk");

  alignas(SYMBOL_INFO) char infoBuffer[sizeof(SYMBOL_INFO) + 64] = {};
  auto* symbolInfo = reinterpret_cast<SYMBOL_INFO*>(infoBuffer);
  symbolInfo->SizeOfStruct = sizeof(SYMBOL_INFO);
  symbolInfo->MaxNameLen = 64;
  ASSERT_TRUE(SymFromAddr(kProcess, address, &displacement, symbolInfo));
  EXPECT_EQ(std::string(symbolInfo->Name), "DbgHelpTestSupport::CaptureHereAndWalk");
  EXPECT_EQ(symbolInfo->Tag, 5u);  // a function
  EXPECT_EQ(symbolInfo->ModBase, info.BaseOfImage);
  // Puts back the options found at the start, so this test's changes do not carry over.
  SymSetOptions(options);

  // A size of 1 has room for the terminator only, so the path does not fit and the call must fail
  // instead of cutting it.
  char path[16];
  EXPECT_FALSE(SymGetSearchPath(kProcess, path, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(SymSetSearchPath(kProcess, "a;b"));
  ASSERT_TRUE(SymGetSearchPath(kProcess, path, sizeof(path)));
  EXPECT_EQ(std::string(path), "a;b");
}

TEST_F(DbgHelpSession, LookupsOfUnknownAddressesFailCleanly) {
  // An address in no loaded module, used for both the symbol lookups and the memory read.
  const DWORD64 unmapped = 0x10;
  alignas(IMAGEHLP_SYMBOL64) char buffer[sizeof(IMAGEHLP_SYMBOL64) + 64];
  auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL64*>(buffer);
  symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
  symbol->MaxNameLength = 64;
  DWORD64 displacement = 0;
  EXPECT_FALSE(SymGetSymFromAddr64(kProcess, unmapped, &displacement, symbol));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(SymGetModuleBase64(kProcess, unmapped), 0u);
  IMAGEHLP_MODULE64 info;
  info.SizeOfStruct = sizeof(info);
  EXPECT_FALSE(SymGetModuleInfo64(kProcess, unmapped, &info));

  // A function without an exported symbol is not passed off as its neighbour.
  EXPECT_FALSE(SymGetSymFromAddr64(kProcess, AddressOf(&LocalFunction), &displacement, symbol));
  // The module is known here and only the symbol is missing, so the error differs from
  // ERROR_MOD_NOT_FOUND above.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));

  // There is no line information anywhere.
  IMAGEHLP_LINE64 line{};
  line.SizeOfStruct = sizeof(line);
  DWORD lineDisplacement = 0;
  // KnownFunction does have a symbol, so the failure concerns the line information alone.
  EXPECT_FALSE(SymGetLineFromAddr64(kProcess, AddressOf(&DbgHelpTestSupport::KnownFunction), &lineDisplacement, &line));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));

  // Reads of the own memory: a mapped range works, an unmapped one fails without a fault.
  int value = 1234;
  int copy = 0;
  SIZE_T read = 0;
  EXPECT_TRUE(ReadProcessMemory(kProcess, &value, &copy, sizeof(copy), &read));
  EXPECT_EQ(copy, 1234);
  EXPECT_EQ(read, sizeof(copy));
  EXPECT_FALSE(ReadProcessMemory(kProcess, reinterpret_cast<LPCVOID>(unmapped), &copy, sizeof(copy), &read));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
  // The count was 4 after the successful read, so 0 shows that the failed call resets it.
  EXPECT_EQ(read, 0u);
}

TEST(DbgHelpSessions, EndOnlyWithTheLastCleanupAndNeedALoadedModule) {
  // A handle value different from kProcess, which gives this test a session apart from the
  // fixture's.
  const HANDLE process = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x4440));
  const DWORD64 address = AddressOf(&DbgHelpTestSupport::KnownFunction);
  EXPECT_EQ(SymGetModuleBase64(process, address), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ASSERT_TRUE(SymInitialize(process, "first", FALSE));
  EXPECT_EQ(SymGetModuleBase64(process, address), 0u);  // nothing loaded yet
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // Loading by image name alone finds base and size among the loaded modules.
  std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
  // Module name, base and size are left out, so they must be derived from the image path.
  DWORD64 base = SymLoadModule64(process, nullptr, path.c_str(), nullptr, 0, 0);
  EXPECT_NE(base, 0u);
  EXPECT_EQ(SymLoadModule64(process, nullptr, path.c_str(), nullptr, base, 0), 0u);  // already loaded
  // Loading a module twice answers 0 like a failure does; only ERROR_SUCCESS tells the two apart.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(SymGetModuleBase64(process, address), base);

  // A second SymInitialize on the same handle adds to the session's count. The first cleanup
  // therefore leaves the modules in place, the second ends the session, and a third finds none.
  ASSERT_TRUE(SymInitialize(process, "second", TRUE));
  EXPECT_TRUE(SymCleanup(process));
  EXPECT_EQ(SymGetModuleBase64(process, address), base);
  EXPECT_TRUE(SymCleanup(process));
  EXPECT_EQ(SymGetModuleBase64(process, address), 0u);
  EXPECT_FALSE(SymCleanup(process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(DbgHelpUnDecorateSymbolName, GivesTheCompleteDeclarationOrTheNameAlone) {
  struct Case {
    const char* decorated;
    const char* complete;
    const char* nameOnly;
  };
  // Itanium mangling stores a return type for template functions but not for ordinary ones, so
  // only max<int> is printed with a leading int. Names that are not mangled functions pass through
  // unchanged.
  const Case cases[] = {
      {"_ZN2ns3Foo3barEic", "ns::Foo::bar(int, char)", "ns::Foo::bar"},
      {"_ZNK2ns3Foo3getEv", "ns::Foo::get() const", "ns::Foo::get"},
      {"_Z3maxIiET_S0_S0_", "int max<int>(int, int)", "max<int>"},
      {"_ZN3FoonwEm", "Foo::operator new(unsigned long)", "Foo::operator new"},
      {"_ZN3FooclEv", "Foo::operator()()", "Foo::operator()"},
      {"_ZN12_GLOBAL__N_13fooEv", "(anonymous namespace)::foo()", "(anonymous namespace)::foo"},
      {"main", "main", "main"},
      {"i", "i", "i"},  // a type encoding, not a function name
  };
  for (const Case& test : cases) {
    char output[256];
    // The result is the length without the terminator, which strlen gives for the expected text.
    EXPECT_EQ(UnDecorateSymbolName(test.decorated, output, sizeof(output), UNDNAME_COMPLETE),
              std::strlen(test.complete));
    EXPECT_STREQ(output, test.complete);
    EXPECT_EQ(UnDecorateSymbolName(test.decorated, output, sizeof(output), UNDNAME_NAME_ONLY),
              std::strlen(test.nameOnly));
    EXPECT_STREQ(output, test.nameOnly);
  }
  char small[5];
  // "ns::Foo::bar" is cut to the four characters that fit beside the terminator, and the length
  // returned is that of the cut text.
  EXPECT_EQ(UnDecorateSymbolName("_ZN2ns3Foo3barEic", small, sizeof(small), UNDNAME_NAME_ONLY), 4u);
  EXPECT_STREQ(small, "ns::");
  EXPECT_EQ(UnDecorateSymbolName(nullptr, small, sizeof(small), 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(DbgHelpEntryPoints, AreFoundByModuleAndFunctionName) {
  EXPECT_EQ(DbgHelpFindEntryPoint("DbgHelp.dll", "StackWalk64"), reinterpret_cast<void*>(&StackWalk64));
  EXPECT_EQ(DbgHelpFindEntryPoint("kernel32.dll", "Module32First"), reinterpret_cast<void*>(&Module32First));
  EXPECT_EQ(DbgHelpFindEntryPoint("psapi.dll", "GetModuleInformation"),
            reinterpret_cast<void*>(&GetModuleInformation));
  // A function is found only under the module it belongs to, so an existing name with the wrong
  // module gives null.
  EXPECT_EQ(DbgHelpFindEntryPoint("psapi.dll", "StackWalk64"), nullptr);
  EXPECT_EQ(DbgHelpFindEntryPoint("riched20.dll", "StackWalk64"), nullptr);
}
