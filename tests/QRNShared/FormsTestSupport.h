#pragma once
// Test helpers for the form model: a report capture that also keeps fatal
// errors (instead of ending the process) and a data handler for a test's scope.

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/RecordsTestSupport.h"

#include <string>
#include <vector>

class FatalCapture : public ReportCapture {
 public:
  void FatalError(const char* text) override { m_fatalErrors.push_back(text ? text : ""); }
  std::vector<std::string> m_fatalErrors;
};

// A data handler that exists for the scope; next free ID as given.
class DataHandlerScope {
 public:
  explicit DataHandlerScope(uint32_t nextID = 0x800) {
    QRNDataHandler::Create();
    QRNDataHandler::GetSingleton()->SetNextID(nextID);
  }
  ~DataHandlerScope() { QRNDataHandler::Destroy(); }
  DataHandlerScope(const DataHandlerScope&) = delete;
  DataHandlerScope& operator=(const DataHandlerScope&) = delete;
  QRNDataHandler* operator->() const { return QRNDataHandler::GetSingleton(); }
};
