#pragma once
// QXScript::IHandleReaderWriter: the interface through which the script
// machine reads and writes the object handles stored in script data. The
// host implements it for each kind of storage (a form's attached-script data,
// a save); owners delete implementations through this interface.

#include <cstdint>

#include "QXScript/IObjectHandlePolicy.h"

class QXStorage;

namespace QXScript {

class IHandleReaderWriter {
 public:
  virtual ~IHandleReaderWriter() = default;
  // The number of the handle layout, stored in the header of the data it writes.
  virtual uint32_t GetHandleFormat() const = 0;
  // True when the whole handle was written; the storage's byte-swap flag applies to every field.
  virtual bool WriteHandle(QXStorage& storage, ObjectHandle handle) = 0;
  // True when the whole handle was read; otherwise handle is the host's empty handle.
  virtual bool ReadHandle(QXStorage& storage, ObjectHandle& handle) = 0;
  // Whether every handle read names the object ID stored (false when the
  // host renumbers what it reads, as a data file whose masters load at
  // other indices does).
  virtual bool KeepsStoredIDs() const { return true; }

 protected:
  IHandleReaderWriter() = default;
  IHandleReaderWriter(const IHandleReaderWriter&) = default;
  IHandleReaderWriter& operator=(const IHandleReaderWriter&) = default;
};

}  // namespace QXScript
