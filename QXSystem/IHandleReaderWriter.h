#pragma once
// QXScript::IHandleReaderWriter: the interface through which the script
// machine reads and writes the object handles stored in script data. Owners
// delete implementations through this interface; its destructor does nothing
// beyond that.

namespace QXScript {

class IHandleReaderWriter {
 public:
  virtual ~IHandleReaderWriter() = default;

 protected:
  IHandleReaderWriter() = default;
  IHandleReaderWriter(const IHandleReaderWriter&) = default;
  IHandleReaderWriter& operator=(const IHandleReaderWriter&) = default;
};

}  // namespace QXScript
