#pragma once
// Processes, the program's own module and environment, the debugger and the
// shell, for our Win32 layer over POSIX.
//
// Child processes are started with posix_spawn, never through a shell: the
// command line is split into arguments with Windows' rules and handed to the
// program as they are. A program named without a folder is looked for in the
// program's folder, the working folder and then $PATH; a name ending in ".exe"
// that is not found is tried once more without it. A process handle is
// signalled when the child has ended; its exit code is the child's exit
// status, or for a child ended by a signal 0xC0000005 (SIGSEGV, SIGBUS),
// 0xC000001D (SIGILL), 0xC0000094 (SIGFPE), 3 (SIGABRT), the code given to
// TerminateProcess (SIGKILL), else 128 + the signal number.
//
// Paths handed out (module file name, working folder) are Linux paths with '/'.

#include "Platform/Win32/Win32Types.h"

#include <string>
#include <vector>

struct HWND__;
typedef HWND__* HWND;

#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

// dwCreationFlags of CreateProcessA (accepted; none changes how the child runs).
#define DEBUG_PROCESS 0x00000001u
#define DETACHED_PROCESS 0x00000008u
#define CREATE_NEW_CONSOLE 0x00000010u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define CREATE_NEW_PROCESS_GROUP 0x00000200u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u
#define CREATE_NO_WINDOW 0x08000000u

// STARTUPINFOA::dwFlags.
#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

// GetDriveTypeA results.
#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

// ShellExecuteA results of 32 and below.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;  // with STARTF_USESTDHANDLES: file handles for the child's 0, 1, 2
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;

struct PROCESS_INFORMATION {
  HANDLE hProcess;  // waitable; signalled when the child has ended
  HANDLE hThread;   // the child's main thread: signalled with the process
  DWORD dwProcessId;
  DWORD dwThreadId;  // equals the process id on Linux
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts a program. lpApplicationName, when given, is the program; else the
// first token of lpCommandLine (quoted when it holds blanks). The arguments
// are lpCommandLine split with Windows' rules (the first one becomes argv[0]).
// lpEnvironment: null for ours, else "NAME=value\0...\0\0". lpCurrentDirectory:
// null for ours. With bInheritHandles and STARTF_USESTDHANDLES the child's
// standard input, output and error are the given file handles; no other
// handle is passed on. CREATE_SUSPENDED is not supported (ERROR_NOT_SUPPORTED).
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
// STILL_ACTIVE while the process runs, then its exit code (see the top).
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Ends the process with SIGKILL; its exit code becomes uExitCode. For
// GetCurrentProcess() the program ends at once.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
// Pseudo handle (HANDLE)-1 naming this process; needs no closing.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
// Ends the program at once with that exit code: stdio buffers are flushed,
// but no destructors or atexit handlers run.
[[noreturn]] void ExitProcess(UINT uExitCode);

// Handles of the standard input, output and error (STD_*_HANDLE). Closing
// them does not close the descriptors.
HANDLE GetStdHandle(DWORD nStdHandle);

// A null name names the program itself (its load address); so does the
// program's file name, with or without ".exe", ignoring case. Others: null
// with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// The path of the program (null module) or of the shared object a module
// handle names. Too small a buffer gets the path cut to nSize - 1 chars and
// ERROR_INSUFFICIENT_BUFFER; the result is then nSize.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// The program's own arguments as one Windows-style command line: arguments
// with blanks or quotes are quoted, quotes inside escaped. The text lives as
// long as the program.
LPSTR GetCommandLineA();

// The working folder; returns its length, or the size needed (with the NUL)
// when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
// The login name of the effective user; *pcbBuffer receives the length with
// the NUL (or the size needed, with ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
// The host name before its first '.', in capitals and cut to 15 characters
// like a Windows computer name; *nSize receives the length without the NUL
// (or the size needed, with ERROR_BUFFER_OVERFLOW).
BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);
// Names are matched exactly first, then ignoring ASCII case (Windows names
// have no case). An empty value counts as absent (ERROR_ENVVAR_NOT_FOUND).
// Returns the length, or the size needed with the NUL.
DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);

// The kind of drive a folder lies on: DRIVE_REMOTE for NFS, SMB/CIFS, AFS,
// Ceph and sshfs, DRIVE_CDROM for ISO 9660 and UDF, DRIVE_FIXED otherwise,
// DRIVE_NO_ROOT_DIR for a missing folder. Null means the working folder.
UINT GetDriveTypeA(LPCSTR lpRootPathName);

// Opens a file, folder or URL: a program is started with lpParameters split
// into arguments; anything else is handed to xdg-open as one argument. Only
// the verbs null, "open", "explore" and "edit" are known. Returns a value
// above 32 on success, else SE_ERR_FNF, SE_ERR_PNF, SE_ERR_ACCESSDENIED,
// SE_ERR_OOM or SE_ERR_NOASSOC. No shell is involved.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
// ShellExecuteA that, given processHandle, stores there a waitable handle of
// the started process (null when none was started; close it with
// CloseHandle) instead of letting the child be reaped in the background.
HINSTANCE Win32ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                            INT nShowCmd, HANDLE* processHandle);

// Debugger output: each text goes to the sink (when one is set) and to
// stderr when the environment variable TARNWICK_DEBUG_OUTPUT is set and not
// empty. Texts are passed as they are (they carry their own line ends).
void OutputDebugStringA(LPCSTR lpOutputString);
typedef void (*Win32DebugOutputSink)(const char* text);
// Sets the sink (null: none) and returns the previous one. Tests capture
// debugger output with it. Calls to the sink are serialised.
Win32DebugOutputSink Win32SetDebugOutputSink(Win32DebugOutputSink sink);
// True while a tracer (debugger) is attached (TracerPid in /proc/self/status).
BOOL IsDebuggerPresent();
// Stops in the attached debugger (SIGTRAP); does nothing without one.
void DebugBreak();

namespace Win32Internal {

// Splits a command line into arguments with the rules of Windows' C runtime:
// blanks separate, quotes group, 2n backslashes before a quote give n and the
// quote groups, 2n + 1 give n and a literal quote, "" inside quotes is a
// literal quote. The first argument (the program) ends at the next quote or
// blank, backslashes taken literally. Element 0 is that program token.
std::vector<std::string> SplitCommandLine(const char* commandLine);
// The same rules for a text of arguments only (no program token first).
std::vector<std::string> SplitArguments(const char* arguments);
// Quotes an argument for a command line so that SplitCommandLine gives it back.
std::string QuoteArgument(const std::string& argument);
// Runs a program found in $PATH (arguments[0]) with the arguments exactly as
// given, no shell, its standard input, output and error on /dev/null, and
// waits for it at most timeoutMilliseconds (then it is killed). Its exit
// status; -1 when it is not found, cannot start, ends by a signal or is late.
int RunProgramAndWait(const std::vector<std::string>& arguments, unsigned timeoutMilliseconds);

}  // namespace Win32Internal
