#pragma once
// A data handler for a test's scope (the editor's tests' name for it).

#include "QRNShared/FormsTestSupport.h"

class HandlerTestScope : public DataHandlerScope {
 public:
  explicit HandlerTestScope(uint32_t nextID = 0x800) : DataHandlerScope(nextID) {}
  HandlerTestScope(const HandlerTestScope&) = delete;
  HandlerTestScope& operator=(const HandlerTestScope&) = delete;
};
