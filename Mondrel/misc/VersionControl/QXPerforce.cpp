/*
 * Creates the Perforce COM object, sets it up and hands it over inside a COMClient.
 * CreateCOMClient first sees that the process has a connection when a depot folder is set, then
 * creates the object, registering p4com.dll and trying again only when the class is not
 * registered. Four set-up calls follow in order, and the client is filled only if they all
 * succeed.
 */
#include "Mondrel/misc/VersionControl/QXPerforce.h"

#include <memory>

#include "Mondrel/misc/VersionControl/COMClient.h"
#include "Platform/Perforce/PerforceCOM.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32Process.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace QXPerforce {

namespace {

SettingT<INISettingCollection> sDepotFolder("", "sDepotFolder:Perforce");
SettingT<INISettingCollection> sWorkspaceFolder("", "sWorkspaceFolder:Perforce");

bool IsSet(const Setting& setting) { return setting.GetString() != nullptr && setting.GetString()[0] != '\0'; }

// A failed call or an empty name gives "user", so the depot does not get an empty login.
std::string LoginName() {
  char name[261] = {};
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size) || name[0] == '\0') return "user";
  return name;
}

void LogTo(IErrorLogger* logger, const char* text) {
  if (logger != nullptr) logger->Log(text);
}

// The process's connection: the local depot of the settings when none is set.
void ConnectProcess() {
  PerforceClient& process = GetPerforceClient();
  // A connection that exists already is kept. With no depot folder set, nothing is connected and
  // client creation still goes on.
  if (process.IsConnected() || !IsSet(sDepotFolder)) return;
  // Without a workspace setting the folder lies beside the depot: "C:/Depot" gives
  // "C:/Depot/../Workspace/".
  const std::string workspace = IsSet(sWorkspaceFolder) ? sWorkspaceFolder.GetString()
                                                        : std::string(sDepotFolder.GetString()) + "/../Workspace/";
  process.SetConnection(std::make_unique<PerforceLocalDepot>(sDepotFolder.GetString(), workspace, LoginName(), ""));
}

HRESULT CreateObject(IPerforceCOM** com) {
  return CoCreateInstance(CLSID_PerforceCOM, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                          IID_IPerforceCOM, reinterpret_cast<void**>(com));
}

}  // namespace

bool RegisterCOMServer(IErrorLogger* logger) {
  HMODULE module = LoadLibraryA("p4com.dll");
  if (module == nullptr) {
    LogTo(logger, "Failed to register perforce COM object - p4com.dll not found");
    return false;
  }
  // The function lives in the loaded module, so it has to be called before FreeLibrary.
  const OleRegisterFunction function = reinterpret_cast<OleRegisterFunction>(GetProcAddress(module, "DllRegisterServer"));
  bool registered = false;
  if (function == nullptr) {
    LogTo(logger, "Failed to register perforce COM object - register function not found");
  } else if (FAILED(function())) {
    LogTo(logger, "Failed to register perforce COM object - register call failed");
  } else {
    registered = true;
  }
  FreeLibrary(module);
  return registered;
}

bool CreateCOMClient(IErrorLogger* logger, ILoginInterface* login, ClientPointer& client) {
  // Cleared first, so that each failing return below leaves the caller with a null client.
  client = nullptr;
  ConnectProcess();
  // 1-2. Created, or registered once and created again.
  IPerforceCOM* com = nullptr;
  HRESULT result = CreateObject(&com);
  // Other errors skip registration. When registration fails, result still holds the first error
  // and the check below ends the call.
  if (result == REGDB_E_CLASSNOTREG && RegisterCOMServer(logger)) result = CreateObject(&com);
  // 3.
  if (FAILED(result) || com == nullptr) {
    LogTo(logger, "Unable to initialize perforce connection - failed to obtain COM object");
    return false;
  }
  // 4. The object's set-up, stopping at the first failure.
  PerforceCOMCall protocol;
  protocol.name = "api";
  protocol.value = "61";
  PerforceCOMCall parseForms;
  PerforceCOMCall tagged;
  PerforceCOMCall exceptions;
  exceptions.number = 2;
  const bool ready = SUCCEEDED(com->Invoke(kP4SetProtocol, protocol)) &&
                     SUCCEEDED(com->Invoke(kP4ParseForms, parseForms)) &&
                     SUCCEEDED(com->Invoke(kP4Tagged, tagged)) &&
                     SUCCEEDED(com->Invoke(kP4SetExceptionLevel, exceptions));
  if (ready) client = new COMClient(logger, login, com);
  // The creator's own reference goes in every case.
  com->Release();
  return ready;
}

}  // namespace QXPerforce
