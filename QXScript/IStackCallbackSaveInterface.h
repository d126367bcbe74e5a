#pragma once
// QXScript::IStackCallbackSaveInterface: writes and reads the callbacks
// that callers attach to the stacks of their calls, for the machine's save.
// The machine's owner implements it.

class QXStorage;

namespace QXScript {

class IStackCallback;

class IStackCallbackSaveInterface {
 public:
  virtual ~IStackCallbackSaveInterface() = default;
  virtual bool SaveStackCallback(QXStorage& storage, IStackCallback* callback) = 0;
  // The callback read back (counted, may be null).
  virtual bool LoadStackCallback(QXStorage& storage, IStackCallback*& callback) = 0;
};

}  // namespace QXScript
