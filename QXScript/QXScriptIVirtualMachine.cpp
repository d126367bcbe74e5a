#include "QXScript/QXScriptIVirtualMachine.h"

#include "QXCore/IAssertionHandler.h"

QXScriptIVirtualMachine::~QXScriptIVirtualMachine() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXScript\\QXScriptIVirtualMachine", __LINE__, "Bad refcount");
}

bool QXScriptIVirtualMachine::Create(Pointer& machine, QXScript::IVMSaveLoadInterface*& saveLoad,
                                     QXScript::IVMDumpInterface*& dump, QXScript::ErrorLogger*,
                                     QXScript::IMemoryPagePolicy*, QXScript::IObjectHandlePolicy*,
                                     QXScript::ObjectBindPolicy*, QXScript::IFreezeQuery*,
                                     QXScript::IStackCallbackSaveInterface*, QXScript::IProfilePolicy*,
                                     QXScript::ISavePatcherInterface*) {
  // No machine is built yet: the answer is the failure, every out pointer
  // null and whatever the machine pointer held released.
  machine = nullptr;
  saveLoad = nullptr;
  dump = nullptr;
  return false;
}
