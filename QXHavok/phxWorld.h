#pragma once
// phxWorld: the physics world wrapper, counted. It holds the kit's world and
// the collision objects added to it, and keeps the switches the editor
// reads: enabled (a disabled world skips its steps), collision display and
// simulation active. UI thread; the write lock guards changes because the
// kit may run job threads.

#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXHavok/phxCollisionObject.h"

class NiAVObject;

class phxWorld : public NiRefObject {
 public:
  explicit phxWorld(const hkpWorldCinfo& info);
  ~phxWorld() override;

  void LockForWrite() { m_world->markForWrite(); }
  void UnlockWrite() { m_world->unmarkForWrite(); }

  // Adds the object's rigid body (the world holds the object while it is in).
  void AddObject(phxCollisionObject* object);
  void RemoveObject(phxCollisionObject* object);
  bool ContainsObject(const phxCollisionObject* object) const;
  uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_objects.size()); }
  // Adds (or removes) the collision of every collision object under node.
  void ApplyToNodeCollision(NiAVObject* node, bool add);

  void SetGravity(const hkVector4& gravity);
  void AddEntityListener(hkpEntityListener* listener);
  void RemoveEntityListener(hkpEntityListener* listener);

  void SetSimulationActive(bool active) { m_simulationActive = active; }
  bool IsSimulationActive() const { return m_simulationActive; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  // Shows or hides the collision display of a scene (the world keeps the state).
  void SetDebugDisplay(NiAVObject* scene, bool on);
  bool IsDebugDisplayOn() const { return m_debugDisplay; }
  // Steps the simulation by seconds when enabled and active; answers whether it stepped.
  bool Step(float seconds);
  uint32_t GetStepCount() const { return m_steps; }

  hkpWorld* GetWorld() const { return m_world.get(); }

 private:
  std::unique_ptr<hkpWorld> m_world;
  std::vector<NiPointer<phxCollisionObject>> m_objects;
  bool m_enabled = true;
  bool m_simulationActive = true;
  bool m_debugDisplay = false;
  uint32_t m_steps = 0;
};

using phxWorldPtr = NiPointer<phxWorld>;
