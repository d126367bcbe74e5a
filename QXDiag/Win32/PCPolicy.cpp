/*
 * Writes a binary header that identifies the running program to a stream, and records call stacks
 * as arrays of code addresses. The header path finds the program's module by path, asks DbgHelp to
 * describe it, and turns a failure into an assertion report built from the thread's last Windows
 * error. That error value is the only link between the search and the report, so the order of
 * system calls matters. The stack path copies or captures a CONTEXT and passes it to one shared
 * walk, which runs under a single lock.
 */
#include "QXDiag/Win32/PCPolicy.h"

#include "Platform/DbgHelp/DbgHelp.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"
#include "QXDiag/QXDiagMessages.h"
#include "QXDiag/StackTraceCapture.h"
#include "QXSystem/QXSystemFile.h"

#include <cstring>

namespace {

constexpr const char* kSourceFile = "QXDiag\\Win32\\PCPolicy";
constexpr size_t kMaxErrorText = 101;
constexpr size_t kMaxProgramToken = 254;

// Folds only A to Z, by adding 32 ('Q' 81 becomes 'q' 113); other bytes must match exactly. A
// shorter string differs at its terminator, so neither is read past its end.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// The first token of the command line: between quotes when it starts with
// one, else up to the first blank; at most 254 characters.
void ProgramToken(char* token, size_t size) {
  const char* line = GetCommandLineA();
  size_t length = 0;
  if (line && *line == '"') {
    // Both limits leave room for the terminator: with a 255-byte buffer the copy ends at 254
    // characters. The command line "C:\a b\x.exe" -t, quoted as here, gives C:\a b\x.exe.
    for (++line; *line && *line != '"' && length < kMaxProgramToken && length + 1 < size; ++line) token[length++] = *line;
  } else if (line) {
    for (; *line && *line != ' ' && length < kMaxProgramToken && length + 1 < size; ++line) token[length++] = *line;
  }
  token[length] = '\0';
}

// Finds the module whose path equals name; its base in *base.
bool FindModule(const char* name, DWORD64* base) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32 entry;
  std::memset(&entry, 0, sizeof(entry));
  // Module32First fails unless dwSize holds the structure's size.
  entry.dwSize = sizeof(entry);
  bool found = false;
  // The step to the next module runs once more after a match and overwrites entry, so the base
  // must be copied out inside the body.
  for (BOOL more = Module32First(snapshot, &entry); more && !found; more = Module32Next(snapshot, &entry)) {
    if (EqualsIgnoringCase(entry.szExePath, name)) {
      *base = reinterpret_cast<DWORD64>(entry.modBaseAddr);
      found = true;
    }
  }
  // Read before CloseHandle, which may change the last error, then set again for the caller. A
  // list that simply ran out becomes ERROR_MOD_NOT_FOUND.
  DWORD error = GetLastError();
  CloseHandle(snapshot);
  SetLastError(found ? ERROR_SUCCESS : (error == ERROR_NO_MORE_FILES ? ERROR_MOD_NOT_FOUND : error));
  return found;
}

void WriteBytes(QXSystemFile* stream, const void* data, uint32_t count) {
  uint64_t written = 0;
  (void)stream->Write(data, count, &written);
}

// Shifts the lowest byte out first, whatever the machine's byte order: 0x1234 in 2 bytes is
// written as 34 12. byteCount must not exceed 8, the size of the local array.
void WriteLittleEndian(QXSystemFile* stream, uint64_t value, uint32_t byteCount) {
  uint8_t bytes[8];
  for (uint32_t i = 0; i < byteCount; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteBytes(stream, bytes, byteCount);
}

}  // namespace

void ReportLastWindowsError() {
  // Must come before any other system call here, since those may replace the error being reported.
  DWORD error = GetLastError();
  if (error == ERROR_MOD_NOT_FOUND || error == ERROR_INVALID_ADDRESS) return;
  char text[512] = {};
  // Inserts are ignored because no arguments are passed for them. If no text is found, the
  // zero-filled buffer yields an empty message.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
  text[kMaxErrorText] = '\0';
  ReportAssertionFailure(kSourceFile, 85, text);
}

void WriteModuleHeader(QXSystemFile* stream) {
  if (!stream) return;
  WriteBytes(stream, "23AI", 4);

  char token[kMaxProgramToken + 1];
  ProgramToken(token, sizeof(token));
  DWORD64 base = 0;
  bool found = FindModule(token, &base);
  if (!found) {
    // On Linux the first argument is often a relative path; the program's
    // own module is then found by its full path.
    char path[MAX_PATH] = {};
    // The token may be relative or lack its extension, while the module list holds full paths;
    // this second search uses the path Windows itself reports.
    if (GetModuleFileNameA(nullptr, path, sizeof(path)) > 0) found = FindModule(path, &base);
  }
  IMAGEHLP_MODULE64 info;
  std::memset(&info, 0, sizeof(info));
  info.SizeOfStruct = sizeof(info);
  // Either failing call leaves its reason in the last error, so nothing may come between it and
  // the report.
  if (!found || !SymGetModuleInfo64(GetCurrentProcess(), base, &info)) {
    ReportLastWindowsError();
    return;
  }
  // Both names are written as whole arrays, which keeps the record at a fixed size: 4 + 256 + 256
  // + 8 + 4 + 4 = 532 bytes.
  WriteBytes(stream, info.ImageName, sizeof(info.ImageName));
  WriteBytes(stream, info.LoadedImageName, sizeof(info.LoadedImageName));
  WriteLittleEndian(stream, info.BaseOfImage, 8);
  WriteLittleEndian(stream, info.ImageSize, 4);
  WriteLittleEndian(stream, info.TimeDateStamp, 4);
}

namespace {

QXSpinLock g_walkLock;

// StackWalk64 expects a DWORD count but ReadProcessMemory fills a SIZE_T, hence the local; it
// cannot exceed size, so the narrowing loses nothing.
BOOL CALLBACK ReadMemory(HANDLE process, DWORD64 address, PVOID buffer, DWORD size, LPDWORD read) {
  SIZE_T copied = 0;
  const BOOL result = ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), buffer, size, &copied);
  if (read != nullptr) *read = DWORD(copied);
  return result;
}

}  // namespace

uint32_t QXWalkCallStack(HANDLE process, CONTEXT* context, uint64_t* addresses, uint32_t capacity, uint32_t skipFrames) {
  if (context == nullptr || addresses == nullptr) return 0;
  // Taken after the null checks and held to the end; the loop leaves only by break or its
  // condition, so each path reaches Unlock.
  g_walkLock.Lock("PCPolicy::CaptureCallStackToBufferImpl()");
  STACKFRAME64 frame;
  std::memset(&frame, 0, sizeof frame);
  frame.AddrPC.Offset = context->Rip;
  frame.AddrPC.Mode = AddrModeFlat;
  frame.AddrFrame.Offset = context->Rbp;
  frame.AddrFrame.Mode = AddrModeFlat;
  frame.AddrStack.Offset = context->Rsp;
  frame.AddrStack.Mode = AddrModeFlat;
  // The program is 64-bit: the AMD64 walker.
  uint32_t count = 0;
  while (count < capacity) {
    if (!StackWalk64(IMAGE_FILE_MACHINE_AMD64, process, GetCurrentThread(), &frame, context, &ReadMemory,
                     &SymFunctionTableAccess64, &SymGetModuleBase64, nullptr)) {
      QXDiagPrintStackTrace("ERROR: %s, GetLastError: %d (Address: %p)\n", "StackWalk64", int(GetLastError()),
                            reinterpret_cast<void*>(frame.AddrPC.Offset));
      break;
    }
    // Skipped frames use no capacity: with skipFrames 2, the third frame goes into addresses[0]. A
    // stack that ends while frames are still being skipped gives 0.
    if (skipFrames > 0) {
      --skipFrames;
    } else if (frame.AddrPC.Offset != 0) {
      addresses[count++] = frame.AddrPC.Offset;
    }
    if (frame.AddrReturn.Offset == 0) {
      SetLastError(0);
      break;
    }
  }
  g_walkLock.Unlock();
  return count;
}

uint32_t PCPolicy::CaptureCallStackToBufferImpl(const CONTEXT* context, CallStackBuffer* buffer, uint32_t skipFrames) {
  if (buffer == nullptr) return 0;
  buffer->m_count = 0;
  StackTraceCapture* capture = StackTraceCapture::GetSingleton();
  if (capture == nullptr) return 0;
  // The frame of this function itself is not part of the stack.
  CONTEXT walked;
  // StackWalk64 updates the context as it unwinds, so the caller's const one is copied first.
  if (context != nullptr) {
    walked = *context;
  } else {
    std::memset(&walked, 0, sizeof walked);
    walked.ContextFlags = CONTEXT_FULL;
    RtlCaptureContext(&walked);
  }
  // 2., 4.-6.
  buffer->m_count =
      QXWalkCallStack(capture->GetProcess(), &walked, buffer->m_addresses, CallStackBuffer::kCapacity, skipFrames);
  return buffer->m_count;
}
