#pragma once
// hkDebugDisplay: the physics kit's debug display, a process-wide list of
// display handlers that take camera updates and geometry colours (the visual
// debugger is one). The caller keeps handlers alive while they are added.
// Handlers are added, removed and called on the world-stepping thread.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkpWorld.h"

// A geometry's id in the debug display: the address of its collidable.
using hkDebugGeometryId = uint64_t;

class hkDebugDisplayHandler {
 public:
  virtual ~hkDebugDisplayHandler() = default;
  // The viewer's camera: positions in physics units, field of view in degrees.
  virtual void updateCamera(const hkVector4& from, const hkVector4& to, const hkVector4& up, float nearPlane,
                            float farPlane, float fov, const char* name) = 0;
  // A geometry's colour, 0xAARRGGBB; tag says which viewer it belongs to (0: any).
  virtual void setGeometryColor(uint32_t color, hkDebugGeometryId id, int32_t tag) = 0;
  // A line for one frame from a to b (physics units), 0xAARRGGBB; handlers
  // that draw no lines ignore it.
  virtual void displayLine(const hkVector4& /*a*/, const hkVector4& /*b*/, uint32_t /*color*/) {}
};

class hkDebugDisplay {
 public:
  static hkDebugDisplay& getInstance();

  void addDebugDisplayHandler(hkDebugDisplayHandler* handler);
  void removeDebugDisplayHandler(hkDebugDisplayHandler* handler);
  const std::vector<hkDebugDisplayHandler*>& getHandlers() const { return m_handlers; }

  // Passes to every handler.
  void updateCamera(const hkVector4& from, const hkVector4& to, const hkVector4& up, float nearPlane, float farPlane,
                    float fov, const char* name);
  void setGeometryColor(uint32_t color, hkDebugGeometryId id, int32_t tag);
  void displayLine(const hkVector4& a, const hkVector4& b, uint32_t color);

 private:
  std::vector<hkDebugDisplayHandler*> m_handlers;
};
