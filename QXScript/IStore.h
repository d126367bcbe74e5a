#pragma once
// QXScript::IStore: where the compiled-script loader finds a class's
// compiled file: a byte storage that opens and closes the file of one class
// at a time and names the open file in messages. Reads, seeks and the
// byte-swap flag (QXStorage's big-endian setting) are those of QXStorage.
// Counted; held through QXTSmartPointer<IStore>. One loader uses a store at
// a time.

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXStorage.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXScript {

class IStore : public QXStorage {
 public:
  using Pointer = QXTSmartPointer<IStore>;

  // Opens the compiled file of the class (closing one still open); false
  // when it could not be opened (a missing file).
  virtual bool Open(const QXFixedString& className) = 0;
  // Releases the open file; the name becomes the empty string.
  virtual void Close() = 0;
  // The name of the open file (the empty string when none is open); every
  // message of a load starts with it.
  virtual const char* GetName() const = 0;
};

}  // namespace QXScript
