#pragma once
// hkVisualDebugger: serves the worlds of its physics contexts to external
// viewers over TCP on the loopback interface only (format in
// VisualDebuggerProtocol.md). It is a display handler of the debug display
// while it lives, so cameras and geometry colours reach its clients.
// Reference counted; every call on the world-stepping thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Havok/hkDebugDisplay.h"
#include "Platform/Havok/hkReferencedObject.h"

class hkpPhysicsContext;

class hkVisualDebugger : public hkReferencedObject, public hkDebugDisplayHandler {
 public:
  // Holds a reference on each context.
  explicit hkVisualDebugger(const std::vector<hkpPhysicsContext*>& contexts);
  ~hkVisualDebugger() override;

  // Listens on 127.0.0.1:port (0: any free port); false when the port cannot
  // be bound. Serving again first stops the earlier listener.
  [[nodiscard]] bool serve(uint16_t port);
  // Closes the listener and every client.
  void shutdown();
  bool isServing() const { return m_listener >= 0; }
  // The port listened on, 0 when not serving.
  uint16_t getPort() const { return m_port; }

  // Adds a viewer by name once; viewers are listed to each new client.
  void addDefaultViewer(const char* name);
  const std::vector<std::string>& getViewers() const { return m_viewers; }

  // Takes new clients, drops what they sent and sends each the frame.
  void step();
  uint32_t getFrameCount() const { return m_frames; }
  size_t getClientCount() const { return m_clients.size(); }
  const std::vector<hkpPhysicsContext*>& getContexts() const { return m_contexts; }

  void updateCamera(const hkVector4& from, const hkVector4& to, const hkVector4& up, float nearPlane, float farPlane,
                    float fov, const char* name) override;
  void setGeometryColor(uint32_t color, hkDebugGeometryId id, int32_t tag) override;

 private:
  void AcceptClients();
  void DrainClients();
  void Broadcast(const std::vector<uint8_t>& message);
  std::vector<uint8_t> HelloMessage() const;

  std::vector<hkpPhysicsContext*> m_contexts;
  std::vector<std::string> m_viewers;
  std::vector<int> m_clients;  // socket descriptors
  int m_listener = -1;
  uint16_t m_port = 0;
  uint32_t m_frames = 0;
};
