#pragma once
// The Perforce COM object ("p4com.dll"): class PerforceCOM, interface
// IPerforceCOM. Its methods are called by their number in the interface's
// method table (0 to 2 being IUnknown's); PerforceCOM.md lists them. The
// object here talks to the process's Perforce connection (PerforceClient,
// the local stand-in PerforceLocalDepot) and answers in Perforce's own
// shapes. A failing method returns E_FAIL and sets the thread's error
// object (ISupportErrorInfo says so for IPerforceCOM). UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Ole/OleClassTable.h"

extern const CLSID CLSID_PerforceCOM;  // {0709D2DF-09E0-4DBF-AECB-9B997006C0B4}
extern const IID IID_IPerforceCOM;     // {E7D963D4-7AC8-4B89-B768-16F900DB2A93}

// The module that registers and makes the class.
extern const OleModule kPerforceCOMModule;

// The method numbers of IPerforceCOM.
enum PerforceCOMMethod : uint32_t {
  kP4GetClient = 9,
  kP4SetClient = 10,
  kP4GetUser = 21,
  kP4SetUser = 22,
  kP4Run = 25,
  kP4Connect = 26,
  kP4Disconnect = 27,
  kP4SetExceptionLevel = 29,
  kP4ParseForms = 30,
  kP4Tagged = 31,
  kP4GetFormField = 33,
  kP4SetFormField = 34,
  kP4FormFieldType = 35,
  kP4GetFormFieldList = 36,
  kP4SetFormFieldList = 37,
  kP4SetPassword = 45,
  kP4SetProtocol = 49,
};

// A text a method gives back; null when it gave none.
struct PerforceCOMText {
  bool isNull = true;
  std::string text;
};

// An array a method gives back: one dimension of strings as a rule; null
// when it gave none.
struct PerforceCOMArray {
  bool isNull = true;
  uint32_t dimensions = 1;
  bool holdsStrings = true;
  std::vector<std::string> elements;
};

// The arguments of one call; which fields a method reads or fills is given
// in PerforceCOM.md.
struct PerforceCOMCall {
  std::string name;               // in: command, user, workspace, field, option or password
  std::string value;              // in: a field's or option's value
  std::vector<std::string> list;  // in: a list field's values
  int32_t number = 0;             // in (29) or out (35)
  PerforceCOMText text;           // out (9, 21, 33)
  PerforceCOMArray lines;         // out (25, 36)
};

struct IPerforceCOM : IUnknown {
  // Calls method number method with call.
  virtual HRESULT Invoke(uint32_t method, PerforceCOMCall& call) = 0;

 protected:
  ~IPerforceCOM() = default;
};
