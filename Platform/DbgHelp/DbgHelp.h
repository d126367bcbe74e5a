#pragma once
// Our own DbgHelp layer: symbol handler, stack walk and module queries of the
// running process, with DbgHelp's names, records and numeric values. Symbols
// come from the dynamic symbol table (the program is linked with -rdynamic)
// through dladdr, C++ names are demangled with the C++ runtime, and every
// module reports the symbol type SymExport ("-exported-"). There is no line
// information: SymGetLineFromAddr64 always fails.
//
// Only the own process can be examined; process handles are accepted as given
// (any value) and only name a symbol session. The functions are thread-safe.
// Including this header also declares the ToolHelp and PSAPI functions and
// the thread context record.

#include "Platform/DbgHelp/Context.h"
#include "Platform/DbgHelp/Psapi.h"
#include "Platform/DbgHelp/ToolHelp.h"
#include "Platform/Win32/Win32Types.h"

typedef const char* PCSTR;
typedef char* PSTR;
typedef char* PCHAR;
typedef uint64_t ULONG64;
typedef DWORD64* PDWORD64;
typedef ULONG64* PULONG64;

#ifndef ERROR_PARTIAL_COPY
#define ERROR_PARTIAL_COPY 299L
#endif
#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif

#define IMAGE_FILE_MACHINE_I386 0x014c
#define IMAGE_FILE_MACHINE_AMD64 0x8664

// Symbol options (SymGetOptions / SymSetOptions). Only SYMOPT_UNDNAME changes
// what this layer answers; the others are kept and reported back.
#define SYMOPT_CASE_INSENSITIVE 0x00000001u
#define SYMOPT_UNDNAME 0x00000002u
#define SYMOPT_DEFERRED_LOADS 0x00000004u
#define SYMOPT_NO_CPP 0x00000008u
#define SYMOPT_LOAD_LINES 0x00000010u
#define SYMOPT_OMAP_FIND_NEAREST 0x00000020u
#define SYMOPT_LOAD_ANYTHING 0x00000040u
#define SYMOPT_IGNORE_CVREC 0x00000080u
#define SYMOPT_NO_UNQUALIFIED_LOADS 0x00000100u
#define SYMOPT_FAIL_CRITICAL_ERRORS 0x00000200u
#define SYMOPT_EXACT_SYMBOLS 0x00000400u
#define SYMOPT_DEBUG 0x80000000u

// UnDecorateSymbolName flags: only UNDNAME_NAME_ONLY is told apart; every
// other combination gives the complete declaration.
#define UNDNAME_COMPLETE 0x0000u
#define UNDNAME_NO_LEADING_UNDERSCORES 0x0001u
#define UNDNAME_NO_MS_KEYWORDS 0x0002u
#define UNDNAME_NO_FUNCTION_RETURNS 0x0004u
#define UNDNAME_NAME_ONLY 0x1000u

#define SYMFLAG_EXPORT 0x00000200u
#define MAX_SYM_NAME 2000

enum SYM_TYPE {
  SymNone = 0,
  SymCoff,
  SymCv,
  SymPdb,
  SymExport,
  SymDeferred,
  SymSym,
  SymDia,
  SymVirtual,
  NumSymTypes
};

struct IMAGEHLP_MODULE64 {
  DWORD SizeOfStruct;  // set by the caller; a shorter record is filled as far as it goes
  DWORD64 BaseOfImage;
  DWORD ImageSize;
  DWORD TimeDateStamp;  // the image file's modification time, seconds since 1970
  DWORD CheckSum;
  DWORD NumSyms;
  SYM_TYPE SymType;           // always SymExport
  CHAR ModuleName[32];        // file name without its last extension
  CHAR ImageName[256];        // full path
  CHAR LoadedImageName[256];  // the file the symbols came from: the image itself
  CHAR LoadedPdbName[256];    // empty: there are no separate symbol files
  DWORD CVSig;
  CHAR CVData[MAX_PATH * 3];
  DWORD PdbSig;
  BYTE PdbSig70[16];
  DWORD PdbAge;
  BOOL PdbUnmatched;
  BOOL DbgUnmatched;
  BOOL LineNumbers;
  BOOL GlobalSymbols;
  BOOL TypeInfo;
  BOOL SourceIndexed;
  BOOL Publics;
};
typedef IMAGEHLP_MODULE64* PIMAGEHLP_MODULE64;

struct IMAGEHLP_SYMBOL64 {
  DWORD SizeOfStruct;
  DWORD64 Address;  // start of the symbol
  DWORD Size;       // 0 when the symbol table gives none
  DWORD Flags;
  DWORD MaxNameLength;  // room in Name, terminator included
  CHAR Name[1];
};
typedef IMAGEHLP_SYMBOL64* PIMAGEHLP_SYMBOL64;

struct IMAGEHLP_LINE64 {
  DWORD SizeOfStruct;
  PVOID Key;
  DWORD LineNumber;
  PCHAR FileName;
  DWORD64 Address;
};
typedef IMAGEHLP_LINE64* PIMAGEHLP_LINE64;

struct SYMBOL_INFO {
  ULONG SizeOfStruct;
  ULONG TypeIndex;
  ULONG64 Reserved[2];
  ULONG Index;
  ULONG Size;
  ULONG64 ModBase;
  ULONG Flags;
  ULONG64 Value;
  ULONG64 Address;
  ULONG Register;
  ULONG Scope;
  ULONG Tag;  // 5 function, 7 data
  ULONG NameLen;
  ULONG MaxNameLen;  // room in Name, terminator included
  CHAR Name[1];
};
typedef SYMBOL_INFO* PSYMBOL_INFO;

enum ADDRESS_MODE { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat };

struct ADDRESS64 {
  DWORD64 Offset;
  WORD Segment;
  ADDRESS_MODE Mode;
};
typedef ADDRESS64* LPADDRESS64;

struct KDHELP64 {
  DWORD64 Thread;
  DWORD ThCallbackStack;
  DWORD ThCallbackBStore;
  DWORD NextCallback;
  DWORD FramePointer;
  DWORD64 KiCallUserMode;
  DWORD64 KeUserCallbackDispatcher;
  DWORD64 SystemRangeStart;
  DWORD64 KiUserExceptionDispatcher;
  DWORD64 StackBase;
  DWORD64 StackLimit;
  DWORD64 Reserved[5];
};

struct STACKFRAME64 {
  ADDRESS64 AddrPC;      // the frame's instruction: the context's for the first frame, else a return address
  ADDRESS64 AddrReturn;  // the next frame's AddrPC; 0 for the outermost frame
  ADDRESS64 AddrFrame;
  ADDRESS64 AddrStack;
  ADDRESS64 AddrBStore;
  PVOID FuncTableEntry;
  DWORD64 Params[4];
  BOOL Far;
  BOOL Virtual;
  DWORD64 Reserved[3];  // the walk's own state: zero the record before the first call
  KDHELP64 KdHelp;
};
typedef STACKFRAME64* LPSTACKFRAME64;

typedef BOOL(CALLBACK* PREAD_PROCESS_MEMORY_ROUTINE64)(HANDLE process, DWORD64 baseAddress, PVOID buffer,
                                                       DWORD size, LPDWORD bytesRead);
typedef PVOID(CALLBACK* PFUNCTION_TABLE_ACCESS_ROUTINE64)(HANDLE process, DWORD64 addressBase);
typedef DWORD64(CALLBACK* PGET_MODULE_BASE_ROUTINE64)(HANDLE process, DWORD64 address);
typedef DWORD64(CALLBACK* PTRANSLATE_ADDRESS_ROUTINE64)(HANDLE process, HANDLE thread, LPADDRESS64 address);

// --- Symbol sessions -------------------------------------------------------
// A session per process handle. Initialising a handle again only counts up;
// the session ends with the matching number of SymCleanup calls, so two users
// of one handle (a long-lived one and a short-lived one) don't end each other's
// session. invadeProcess loads every module at once; otherwise modules are
// added with SymLoadModule64. Lookups fail with ERROR_INVALID_HANDLE on a
// handle without a session.
BOOL SymInitialize(HANDLE process, PCSTR userSearchPath, BOOL invadeProcess);
BOOL SymCleanup(HANDLE process);
// Process-wide options; the start value is SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS.
// SymSetOptions returns the options now in force.
DWORD SymGetOptions();
DWORD SymSetOptions(DWORD options);
// The search path is kept and reported only (symbols need no files). Without a
// user path it is "." plus _NT_SYMBOL_PATH and _NT_ALTERNATE_SYMBOL_PATH when set.
// SymGetSearchPath fails with ERROR_INSUFFICIENT_BUFFER when it does not fit.
BOOL SymGetSearchPath(HANDLE process, PSTR searchPath, DWORD size);
BOOL SymSetSearchPath(HANDLE process, PCSTR searchPath);
// Adds a loaded module to the session and returns its base. A zero base is
// looked up by image name, a zero size by base, among the loaded modules (0 and
// ERROR_MOD_NOT_FOUND when missing). A module already in the session returns 0
// with ERROR_SUCCESS, as DbgHelp does. The file handle is not used.
DWORD64 SymLoadModule64(HANDLE process, HANDLE file, PCSTR imageName, PCSTR moduleName, DWORD64 baseOfDll,
                        DWORD sizeOfDll);

// --- Lookups ---------------------------------------------------------------
// For addresses inside a module of the session; others fail with
// ERROR_MOD_NOT_FOUND, addresses without a symbol with ERROR_INVALID_ADDRESS.
BOOL SymGetModuleInfo64(HANDLE process, DWORD64 address, PIMAGEHLP_MODULE64 moduleInfo);
// 0 for an address outside the session's modules.
DWORD64 SymGetModuleBase64(HANDLE process, DWORD64 address);
// The exported symbol containing the address: its raw (mangled) name, or the
// short undecorated one with SYMOPT_UNDNAME; displacement from its start.
// The name is cut to MaxNameLength - 1 characters.
BOOL SymGetSymFromAddr64(HANDLE process, DWORD64 address, PDWORD64 displacement, PIMAGEHLP_SYMBOL64 symbol);
BOOL SymFromAddr(HANDLE process, DWORD64 address, PDWORD64 displacement, PSYMBOL_INFO symbol);
// No line information exists: fails with ERROR_INVALID_ADDRESS (ERROR_MOD_NOT_FOUND
// outside the session's modules).
BOOL SymGetLineFromAddr64(HANDLE process, DWORD64 address, PDWORD displacement, PIMAGEHLP_LINE64 line);
// There are no function table records: always null.
PVOID SymFunctionTableAccess64(HANDLE process, DWORD64 addressBase);
// Undecorates a C++ (Itanium) name into at most size - 1 characters; a name that
// is not decorated is copied as it is. Returns the characters written, 0 on
// failure (ERROR_INVALID_PARAMETER).
DWORD UnDecorateSymbolName(PCSTR name, PSTR outputString, DWORD size, DWORD flags);

// --- Stack walk ------------------------------------------------------------
// Walks the calling thread's stack, one frame per call: zero the frame record,
// set AddrPC/AddrFrame/AddrStack from a context of this thread (RtlCaptureContext
// or a crash context) and call until AddrReturn is 0. The whole stack is taken
// at the first call; machine IMAGE_FILE_MACHINE_I386 or _AMD64. A context captured
// on another thread fails with ERROR_NOT_SUPPORTED, one whose frame is no longer
// on the stack with ERROR_INVALID_PARAMETER; past the last frame the call fails
// with ERROR_NO_MORE_ITEMS. The thread handle and the callbacks are not used.
BOOL StackWalk64(DWORD machineType, HANDLE process, HANDLE thread, LPSTACKFRAME64 stackFrame, PVOID contextRecord,
                 PREAD_PROCESS_MEMORY_ROUTINE64 readMemoryRoutine,
                 PFUNCTION_TABLE_ACCESS_ROUTINE64 functionTableAccessRoutine,
                 PGET_MODULE_BASE_ROUTINE64 getModuleBaseRoutine, PTRANSLATE_ADDRESS_ROUTINE64 translateAddress);

// Copies memory of the own process without faulting: a range that is not
// readable fails with ERROR_NOACCESS, or ERROR_PARTIAL_COPY after a partial read.
BOOL ReadProcessMemory(HANDLE process, LPCVOID baseAddress, LPVOID buffer, SIZE_T size, SIZE_T* bytesRead);

// The address of one of this layer's functions by module and function name, as
// GetProcAddress answers it for the pseudo-modules "dbghelp.dll" (the Sym*
// functions, StackWalk64, UnDecorateSymbolName), "kernel32.dll" and
// "tlhelp32.dll" (ToolHelp, ReadProcessMemory, RtlCaptureContext) and "psapi.dll".
// Module names compare without case; null when unknown.
void* DbgHelpFindEntryPoint(LPCSTR moduleName, LPCSTR procName);
