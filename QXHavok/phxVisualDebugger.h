#pragma once
// phxVisualDebugger: the editor's connection to the physics kit's visual
// debugger. Off unless "bHavokDebug:HAVOK" is set when a world is created;
// then every world is shown, each world step steps the debugger, the render
// window's camera follows it and bodies can be recoloured. It serves on
// 127.0.0.1 port 25001 only. All calls on the world-stepping thread except
// QueueGeometryColour, which any thread may call.

#include <cstdint>

class hkVisualDebugger;
class hkpEntity;
class hkpPhysicsContext;
class NiPoint3;
class phxWorld;

class phxVisualDebugger {
 public:
  static constexpr uint16_t kPort = 25001;

  // Creates the debugger and its physics context; serves when "bHavokDebug:HAVOK" is set.
  static void Create();
  // Shows the world in the debugger, creating it first when "bHavokDebug:HAVOK"
  // is set and there is none. Called when a world is created.
  static void AddWorld(phxWorld* world);
  // Takes a world out of the debugger before it is destroyed.
  static void RemoveWorld(phxWorld* world);
  // Follows the setting (serving starts or stops), steps the debugger and
  // sends the queued colours. Called from every world step.
  static void Step();
  // Drops the debugger and the physics context (shutdown).
  static void Release();
  static bool IsServing();
  // The viewer's camera: points in physics units, field of view in degrees.
  static void UpdateCamera(const NiPoint3& position, const NiPoint3& lookAt, const NiPoint3& up, float nearDistance,
                           float farDistance, float fieldOfView, const char* name);
  // Queues a colour (0xAARRGGBB) for the body, sent at the next step; dropped
  // when there is no debugger.
  static void QueueGeometryColour(const hkpEntity* body, uint32_t colour);

  // For tests: the kit objects, or null.
  static hkVisualDebugger* GetDebugger();
  static hkpPhysicsContext* GetPhysicsContext();
  // The port to serve on; tests choose 0 (any free port). Default kPort.
  static void SetPort(uint16_t port);
};
