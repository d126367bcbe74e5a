#pragma once
// QXScript::ILoader: what the linker asks for each class it links: the class
// read out of its compiled file into unlinked records. One load at a time
// per loader; a loader is used on one thread at a time.

#include <memory>

#include "QXSystem/QXFixedString.h"

namespace QXScript {

class IStore;
class UnlinkedObject;

class ILoader {
 public:
  ILoader() = default;
  ILoader(const ILoader&) = delete;
  ILoader& operator=(const ILoader&) = delete;
  virtual ~ILoader() = default;

  // A new loader of the same kind with the same logger, flags and store.
  [[nodiscard]] virtual std::unique_ptr<ILoader> Clone() const = 0;
  // Replaces the store (a counted reference is kept; null allowed).
  virtual void SetStore(IStore* store) = 0;
  // Loads the named class into object, which should be freshly constructed;
  // true when every step succeeded and no error or fatal error was logged on
  // the calling thread meanwhile. After a failure object may be partly filled.
  [[nodiscard]] virtual bool GetClass(const QXFixedString& className, UnlinkedObject& object) = 0;
};

}  // namespace QXScript
