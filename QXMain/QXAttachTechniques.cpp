/*
 * Keeps the name-to-technique table in a function-local static, so it is built on first use,
 * whichever function comes first.
 */
#include "QXMain/QXAttachTechniques.h"

#include "QXCore/QXTScatterTable.h"

namespace QXAttachTechniques {

namespace {

using TechniqueTable = QXTScatterTable<const char*, QXAttachTechnique*>;

TechniqueTable& GetRegistry() {
  static TechniqueTable registry;
  return registry;
}

}  // namespace

QXAttachTechnique::~QXAttachTechnique() = default;

bool QXAttachTechnique::Detach(AttachTechniqueContext&) { return false; }

QXAttachTechnique* FindTechnique(const NiFixedString& name) {
  QXAttachTechnique* technique = nullptr;
  if (!GetRegistry().Lookup(name.c_str(), technique)) return nullptr;
  return technique;
}

bool RegisterTechnique(const NiFixedString& name, QXAttachTechnique* technique) {
  if (!technique) return false;
  TechniqueTable& registry = GetRegistry();
  // Tested before OnRegister, so a technique refused for a taken name is not notified.
  if (registry.ContainsKey(name.c_str())) return false;
  technique->OnRegister();
  // The key is the bare character pointer, so the interned string must live as long as the entry.
  return registry.Insert(name.c_str(), technique);
}

void ClearTechniques() { GetRegistry().Clear(); }

}  // namespace QXAttachTechniques
