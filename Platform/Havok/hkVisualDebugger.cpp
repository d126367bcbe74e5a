/*
 * Streams the state of the physics worlds to TCP clients as length-prefixed binary messages. Once
 * serve has opened the listener, each step accepts waiting clients, greets them with the viewer
 * list, discards what they sent and broadcasts one frame message. Camera and colour calls
 * broadcast at once to the clients held at that moment. The listener and the client sockets are
 * non-blocking, so a slow client is dropped rather than allowed to stall the simulation.
 */
#include "Platform/Havok/hkVisualDebugger.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Platform/Havok/hkpPhysicsContext.h"

namespace {

enum MessageType : uint8_t { kHello = 1, kFrame = 2, kCamera = 3, kColour = 4 };

// Builds one message: the length is filled in by Finish.
class MessageWriter {
 public:
  // Four zero bytes hold the place of the length until Finish.
  explicit MessageWriter(uint8_t type) : m_bytes(4, 0) { m_bytes.push_back(type); }
  // Integers go out lowest byte first whatever the host's byte order: 0x1234 becomes 34 12.
  void U16(uint16_t v) {
    for (int i = 0; i < 2; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Vector(const hkVector4& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Text(const char* text) {
    // Null counts as empty, and longer text is cut at 65535 bytes so that its length fits the
    // 16-bit prefix.
    const size_t length = std::min<size_t>(text != nullptr ? std::strlen(text) : 0, 0xFFFF);
    U16(uint16_t(length));
    m_bytes.insert(m_bytes.end(), text, text + length);
  }
  std::vector<uint8_t> Finish() {
    // The length leaves out its own four bytes: a colour message counts 1 + 8 + 4 + 4 = 17. The
    // buffer is then moved out, so a writer serves for one message.
    const uint32_t length = uint32_t(m_bytes.size() - 4);
    for (int i = 0; i < 4; ++i) m_bytes[i] = uint8_t(length >> (8 * i));
    return std::move(m_bytes);
  }

 private:
  std::vector<uint8_t> m_bytes;
};

bool SendAll(int socket, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take part of the bytes, hence the loop. A full socket buffer gives -1 and counts as
    // failure; callers then close the client, because a message cut midway would leave its stream
    // out of step. MSG_NOSIGNAL turns a broken connection into an error instead of SIGPIPE.
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

}  // namespace

hkVisualDebugger::hkVisualDebugger(const std::vector<hkpPhysicsContext*>& contexts) {
  for (hkpPhysicsContext* context : contexts) {
    if (context == nullptr) continue;
    context->addReference();
    m_contexts.push_back(context);
  }
  hkDebugDisplay::getInstance().addDebugDisplayHandler(this);
}

hkVisualDebugger::~hkVisualDebugger() {
  // Unregistered first, so no display call arrives while the sockets and context references go.
  hkDebugDisplay::getInstance().removeDebugDisplayHandler(this);
  shutdown();
  for (hkpPhysicsContext* context : m_contexts) context->removeReference();
}

bool hkVisualDebugger::serve(uint16_t port) {
  shutdown();
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return false;
  const int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // The simulation is for a debugger on this machine only.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  // getsockname writes back the port really bound, which matters when port is 0.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener);
    return false;
  }
  m_listener = listener;
  m_port = ntohs(address.sin_port);
  return true;
}

void hkVisualDebugger::shutdown() {
  for (int client : m_clients) ::close(client);
  m_clients.clear();
  if (m_listener >= 0) ::close(m_listener);
  m_listener = -1;
  m_port = 0;
}

void hkVisualDebugger::addDefaultViewer(const char* name) {
  // Compared by text, not by pointer. Clients already connected are not told of the addition.
  if (name == nullptr || std::find(m_viewers.begin(), m_viewers.end(), name) != m_viewers.end()) return;
  m_viewers.emplace_back(name);
}

std::vector<uint8_t> hkVisualDebugger::HelloMessage() const {
  MessageWriter hello(kHello);
  hello.U32(uint32_t(m_viewers.size()));
  for (const std::string& viewer : m_viewers) hello.Text(viewer.c_str());
  return hello.Finish();
}

void hkVisualDebugger::AcceptClients() {
  if (m_listener < 0) return;
  for (;;) {
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    // The greeting goes out before the client joins m_clients, so it precedes the broadcasts.
    if (SendAll(client, HelloMessage())) {
      m_clients.push_back(client);
    } else {
      ::close(client);
    }
  }
}

void hkVisualDebugger::DrainClients() {
  // Clients may send anything; nothing they send is interpreted. A closed
  // connection is dropped.
  uint8_t buffer[4096];
  for (size_t i = 0; i < m_clients.size();) {
    bool closed = false;
    for (;;) {
      const ssize_t n = ::recv(m_clients[i], buffer, sizeof(buffer), 0);
      if (n > 0) continue;
      // Zero means the peer closed; EAGAIN means nothing more is waiting, so the client stays.
      closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
    if (closed) {
      ::close(m_clients[i]);
      // i stays put, because the next client has moved into this slot.
      m_clients.erase(m_clients.begin() + long(i));
    } else {
      ++i;
    }
  }
}

void hkVisualDebugger::Broadcast(const std::vector<uint8_t>& message) {
  for (size_t i = 0; i < m_clients.size();) {
    if (SendAll(m_clients[i], message)) {
      ++i;
      continue;
    }
    ::close(m_clients[i]);
    m_clients.erase(m_clients.begin() + long(i));
  }
}

void hkVisualDebugger::step() {
  // Counts even when nobody listens, so the first frame a client sees may be well above 1.
  ++m_frames;
  if (m_listener < 0) return;
  AcceptClients();
  DrainClients();
  if (m_clients.empty()) return;
  // Worlds are joined in context order; two of them give a message length of 1 + 4 + 4 + 2 * 8 =
  // 25.
  std::vector<const hkpWorld*> worlds;
  for (const hkpPhysicsContext* context : m_contexts) worlds.insert(worlds.end(), context->getWorlds().begin(), context->getWorlds().end());
  MessageWriter frame(kFrame);
  frame.U32(m_frames);
  frame.U32(uint32_t(worlds.size()));
  for (const hkpWorld* world : worlds) {
    frame.U32(world->getNumEntities());
    frame.U32(world->getNumPhantoms());
  }
  Broadcast(frame.Finish());
}

void hkVisualDebugger::updateCamera(const hkVector4& from, const hkVector4& to, const hkVector4& up, float nearPlane,
                                    float farPlane, float fov, const char* name) {
  if (m_clients.empty()) return;
  MessageWriter camera(kCamera);
  camera.Vector(from);
  camera.Vector(to);
  camera.Vector(up);
  camera.F32(nearPlane);
  camera.F32(farPlane);
  camera.F32(fov);
  camera.Text(name);
  Broadcast(camera.Finish());
}

void hkVisualDebugger::setGeometryColor(uint32_t color, hkDebugGeometryId id, int32_t tag) {
  if (m_clients.empty()) return;
  MessageWriter colour(kColour);
  colour.U64(id);
  colour.U32(color);
  colour.U32(uint32_t(tag));
  Broadcast(colour.Finish());
}
