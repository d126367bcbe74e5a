#pragma once
// QXAttachTechniques: the ways of attaching effects to a model, and the one
// global registry that finds a technique by its interned name. The registry
// does not own the techniques; it has no lock (filled during start-up).

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiPointer.h"

namespace QXAttachTechniques {

// Who an attachment is made for: a list of forms by editor ID and a further
// form its list object gives apart (null editor IDs for none).
class AttachTechniqueOwner {
 public:
  virtual ~AttachTechniqueOwner() = default;
  virtual uint32_t GetFormCount() const = 0;
  virtual const char* GetFormEditorID(uint32_t index) const = 0;
  virtual const char* GetFurtherFormEditorID() const = 0;
};

// The target's physics object, as the physics technique uses it.
class AttachTechniquePhysics {
 public:
  virtual ~AttachTechniquePhysics() = default;
  // The physics object takes root (with the flag, the two zeros and the argument).
  virtual void TakeRoot(NiAVObject* root, bool flag, uint32_t first, uint32_t argument, uint32_t last) = 0;
  // Root leaves the physics world.
  virtual void RemoveRoot(NiAVObject* root, bool flag, uint32_t value) = 0;
};

// What a technique joins: the attaching root to the target.
struct AttachTechniqueContext {
  NiAVObject* m_target = nullptr;
  NiPointer<NiAVObject> m_root;
  AttachTechniqueOwner* m_owner = nullptr;
  AttachTechniquePhysics* m_physics = nullptr;
  uint32_t m_physicsArgument = 0;
  NiFixedString m_namedNode;

  void SetRoot(NiAVObject* root) { m_root = root; }
};

// The abstract base of attach techniques.
class QXAttachTechnique {
 public:
  QXAttachTechnique() = default;
  virtual ~QXAttachTechnique();
  QXAttachTechnique(const QXAttachTechnique&) = delete;
  QXAttachTechnique& operator=(const QXAttachTechnique&) = delete;

  // Joins the context's root to its target; true when it did.
  virtual bool Attach(AttachTechniqueContext& context) = 0;
  // Undoes Attach; false here.
  virtual bool Detach(AttachTechniqueContext& context);
  // Reads what the technique needs from the settings; nothing here.
  virtual void Initialize() {}
  // Called by RegisterTechnique just before the technique is entered; does nothing here.
  virtual void OnRegister() {}
};

// The technique registered under name (compared by the interned pointer), or null.
QXAttachTechnique* FindTechnique(const NiFixedString& name);
// Enters technique under name; false when it is null or the name is taken.
bool RegisterTechnique(const NiFixedString& name, QXAttachTechnique* technique);
// Forgets every technique (shutdown).
void ClearTechniques();

}  // namespace QXAttachTechniques
