#include "QXScript/ObjectBindPolicy.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/QXScriptIVirtualMachine.h"

namespace QXScript {

ObjectBindPolicy::ObjectBindPolicy() = default;

ObjectBindPolicy::~ObjectBindPolicy() {
  QXSpinLockGuard guard(&m_lock);
  m_boundObjects.Clear();
}

void ObjectBindPolicy::AttachMachine(QXScriptIVirtualMachine* machine, IVMObjectBindInterface* bindInterface) {
  m_machine = machine;
  m_bindInterface = bindInterface;
}

}  // namespace QXScript
