#pragma once
// CellRefLockScope: holds the process-wide cell reference lock
// (QRNObjectCELL::CellRefLockEnter and CellRefLockLeave) for a scope.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

class CellRefLockScope {
 public:
  CellRefLockScope() { QRNObjectCELL::CellRefLockEnter(); }
  ~CellRefLockScope() { QRNObjectCELL::CellRefLockLeave(); }
  CellRefLockScope(const CellRefLockScope&) = delete;
  CellRefLockScope& operator=(const CellRefLockScope&) = delete;
};
