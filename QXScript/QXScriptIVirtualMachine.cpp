/*
 * Builds the concrete machine and hands it out through three interfaces of the same object. Only
 * the smart pointer holds a reference; saveLoad and dump are plain pointers and must not be used
 * once the last reference is gone.
 */
#include "QXScript/QXScriptIVirtualMachine.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"

QXScriptIVirtualMachine::~QXScriptIVirtualMachine() {
  // The report does not stop the destruction, so remaining holders are left with a dangling
  // pointer.
  if (GetRefCount() != 0) ReportAssertionFailure("QXScript\\QXScriptIVirtualMachine", __LINE__, "Bad refcount");
}

bool QXScriptIVirtualMachine::Create(Pointer& machine, QXScript::IVMSaveLoadInterface*& saveLoad,
                                     QXScript::IVMDumpInterface*& dump, QXScript::ErrorLogger* logger,
                                     QXScript::IMemoryPagePolicy* pagePolicy,
                                     QXScript::IObjectHandlePolicy* handlePolicy,
                                     QXScript::ObjectBindPolicy* bindPolicy, QXScript::IFreezeQuery* freezeQuery,
                                     QXScript::IStackCallbackSaveInterface* callbackSave,
                                     QXScript::IProfilePolicy* profiler, QXScript::ISavePatcherInterface* savePatcher) {
  // The machine and what it makes at set-up are counted in the script machine's context.
  MemoryContextTracker context(kMemoryContext, true, __FILE__, __LINE__);
  // Cleared first, so the failure return below needs no clean-up of the outs.
  machine = nullptr;
  saveLoad = nullptr;
  dump = nullptr;
  auto* made = new QXScriptInternalVirtualMachine(logger, pagePolicy, handlePolicy, bindPolicy, freezeQuery,
                                                  callbackSave, profiler, savePatcher);
  if (!made->Initialize()) {
    // No smart pointer has taken the machine yet, so it is deleted by hand.
    delete made;
    return false;
  }
  machine = made;
  saveLoad = made;
  dump = made;
  return true;
}
