#pragma once
// QXAttachTechniques: the ways of attaching effects to a model, and the one
// global registry that finds a technique by its interned name. The registry
// does not own the techniques; it has no lock (filled during start-up).

#include "Platform/Gamebryo/NiFixedString.h"

namespace QXAttachTechniques {

// The abstract base of attach techniques.
class QXAttachTechnique {
 public:
  QXAttachTechnique() = default;
  virtual ~QXAttachTechnique();
  QXAttachTechnique(const QXAttachTechnique&) = delete;
  QXAttachTechnique& operator=(const QXAttachTechnique&) = delete;

  // Called by RegisterTechnique just before the technique is entered; does nothing here.
  virtual void OnRegister() {}
};

// The technique registered under name (compared by the interned pointer), or null.
QXAttachTechnique* FindTechnique(const NiFixedString& name);
// Enters technique under name; false when it is null or the name is taken.
bool RegisterTechnique(const NiFixedString& name, QXAttachTechnique* technique);

}  // namespace QXAttachTechniques
