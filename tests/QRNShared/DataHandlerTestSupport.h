#pragma once
// A data handler for a test's scope that also drops the default object
// manager afterwards (ClearData creates it on first use and it outlives
// every clear), so that later tests start without live forms.

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

class HandlerTestScope : public DataHandlerScope {
 public:
  explicit HandlerTestScope(uint32_t nextID = 0x800) : DataHandlerScope(nextID) {}
  ~HandlerTestScope() { VLTDefaultObjectManager::DestroySingleton(); }
  HandlerTestScope(const HandlerTestScope&) = delete;
  HandlerTestScope& operator=(const HandlerTestScope&) = delete;
};
