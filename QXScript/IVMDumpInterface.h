#pragma once
// QXScript::IVMDumpInterface: writes every pending and running stack of a
// frozen script machine to its error logger.

namespace QXScript {

class IVMDumpInterface {
 public:
  virtual ~IVMDumpInterface() = default;
  virtual void DumpPendingStacks() = 0;
};

}  // namespace QXScript
