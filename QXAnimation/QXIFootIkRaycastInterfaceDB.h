#pragma once
// QXIFootIkRaycastInterfaceDB: where the behaviour kit's foot IK finds the
// ray-cast interface of a character (keyed by the kit character's address).
// The game side publishes one instance at start-up (Set); null until then
// and after shutdown. Any thread.

#include "Platform/Havok/hkaRaycastInterface.h"

class QXIFootIkRaycastInterfaceDB {
 public:
  virtual ~QXIFootIkRaycastInterfaceDB() = default;
  // The character's cast interface, null when it is not registered.
  virtual hkaRaycastInterface* GetRaycastInterface(const void* key) = 0;
  virtual float GetFootIkFactor() = 0;

  static QXIFootIkRaycastInterfaceDB* Get();
  // Publishes the instance (not owned; null withdraws it).
  static void Set(QXIFootIkRaycastInterfaceDB* instance);
};
