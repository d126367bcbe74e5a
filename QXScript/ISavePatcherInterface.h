#pragma once
// QXScript::ISavePatcherInterface: may adjust a stack frame read back from a
// save before it resumes. The machine's owner implements it.

class QXScriptStack;

namespace QXScript {

class ISavePatcherInterface {
 public:
  virtual ~ISavePatcherInterface() = default;
  virtual void PatchStack(QXScriptStack* stack) = 0;
};

}  // namespace QXScript
