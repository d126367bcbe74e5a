#pragma once
// LimbIKCastRegistry: limb IK cast objects kept per placed reference, each a
// counted object with the reference handles it serves (read under its own
// read lock). A reference that loses its graph manager releases the
// objects that serve it. Nothing in this program adds objects yet, so a
// release finds none. Created at start-up and destroyed at shutdown
// (InitAnimationSystem).

#include <cstdint>
#include <shared_mutex>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"

class LimbIKCastRegistry : public QXTSingletonSDM<LimbIKCastRegistry> {
 public:
  // A registered cast object: the handles it serves and its release.
  class CastObject : public hkReferencedObject {
   public:
    // Lets go of what the object holds for its references.
    virtual void Release() = 0;
    bool Serves(uint32_t referenceHandle) const;
    void AddReferenceHandle(uint32_t referenceHandle);

   private:
    mutable std::shared_mutex m_lock;
    std::vector<uint32_t> m_references;
  };

  // The registry takes one reference of object.
  void Add(CastObject* object);
  // Releases and drops every object serving the reference.
  void ReleaseForReference(uint32_t referenceHandle);
  uint32_t GetCount() const { return m_objects.GetSize(); }

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<LimbIKCastRegistry>;
  LimbIKCastRegistry() = default;
  ~LimbIKCastRegistry();

  QXTArray<CastObject*> m_objects;  // one reference each
};
