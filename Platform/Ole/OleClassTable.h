#pragma once
// The COM class table of our layer: CoCreateInstance finds a class under
// HKEY_CURRENT_USER\Software\Classes\CLSID\{...}\InprocServer32 in the
// per-user registry file (Win32Registry.h), whose default value names the
// in-process server module. The modules are the program's own (OleModules.cpp
// lists them); LoadLibraryA, GetProcAddress and FreeLibrary reach only those.
// A module exports "DllRegisterServer" (writes its classes into the table),
// "DllUnregisterServer" and "DllGetClassObject", which here makes the object
// itself (no class factory in between). Any thread.

#include <string>

#include "Platform/Ole/Ole.h"

typedef GUID CLSID;
typedef const CLSID& REFCLSID;

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)

typedef HRESULT (*OleRegisterFunction)();
typedef HRESULT (*OleGetClassObjectFunction)(REFCLSID clsid, REFIID iid, void** object);
typedef void (*FARPROC)();

// One in-process server module of the program.
struct OleModule {
  const char* name;  // file name, compared ignoring case ("p4com.dll")
  OleRegisterFunction registerServer;
  OleRegisterFunction unregisterServer;
  OleGetClassObjectFunction getClassObject;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string OleGuidText(const GUID& guid);
// Writes clsid's InprocServer32 entry naming module; false when the registry refuses.
bool OleRegisterClass(REFCLSID clsid, const char* module);
// Removes clsid's entry (a missing one is no failure).
bool OleUnregisterClass(REFCLSID clsid);

// Makes an object of clsid: REGDB_E_CLASSNOTREG when the class is not in the
// table or its module is none of the program's, E_NOINTERFACE for an
// interface the class does not answer. context must allow an in-process server.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// The program's module of name (null for any other name; SetLastError then
// gives ERROR_MOD_NOT_FOUND). Loading counts nothing: modules never unload.
HMODULE LoadLibraryA(LPCSTR name);
// The export name of module ("DllRegisterServer" ...) as a function; null
// (ERROR_PROC_NOT_FOUND) for any other name.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127L
#endif

extern const IID IID_ISupportErrorInfo;
extern const IID IID_IErrorInfo;

// The standard error-info support: an object that sets the thread's error
// object answers S_OK for the interfaces whose failures it describes.
struct ISupportErrorInfo : IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};
// The thread's error object; its texts are UTF-8.
struct IErrorInfo : IUnknown {
  virtual HRESULT GetDescription(std::string* description) = 0;

 protected:
  ~IErrorInfo() = default;
};
// Sets the calling thread's error object to one with description.
void OleSetErrorDescription(const std::string& description);
// Hands over the calling thread's error object (S_FALSE and null when there
// is none) and clears it; the caller releases it.
HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);

// The program's modules (OleModules.cpp), ended by an entry with a null name.
const OleModule* OleProgramModules();
// Replaces the modules LoadLibraryA knows (null: the program's again); a test
// sets a table of its own and puts it back. The table must outlive its use.
void OleSetModuleTable(const OleModule* modules);
