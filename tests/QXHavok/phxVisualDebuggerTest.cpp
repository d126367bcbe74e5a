// The visual debugger: off unless "bHavokDebug:HAVOK" is set when a world is
// created; then it shows every world on the loopback interface, follows the
// setting at each step and sends cameras and queued colours to its clients.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkVisualDebugger.h"
#include "Platform/Havok/hkpPhysicsContext.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxVisualDebugger.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

void SetFlag(const char* name, bool on) { INISettingCollection::GetSingleton()->Find(name)->SetBool(on); }

// One message as the stream carries it.
struct Message {
  uint8_t type = 0;
  std::vector<uint8_t> payload;
};

// A test client: connects to 127.0.0.1 and splits what arrives into messages,
// checking each length against the bytes received.
class Client {
 public:
  explicit Client(uint16_t port) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Client() { ::close(m_socket); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  bool IsConnected() const { return m_connected; }

  // What arrived within a short wait, as whole messages.
  std::vector<Message> Receive() {
    pollfd wait{m_socket, POLLIN, 0};
    uint8_t buffer[4096];
    while (::poll(&wait, 1, 200) > 0) {
      const ssize_t n = ::recv(m_socket, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      m_bytes.insert(m_bytes.end(), buffer, buffer + n);
    }
    std::vector<Message> messages;
    size_t at = 0;
    while (m_bytes.size() - at >= 4) {
      const uint32_t length = Read32(at);
      if (length == 0 || length > m_bytes.size() - at - 4) break;
      Message message;
      message.type = m_bytes[at + 4];
      message.payload.assign(m_bytes.begin() + long(at + 5), m_bytes.begin() + long(at + 4 + length));
      messages.push_back(message);
      at += 4 + length;
    }
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + long(at));
    return messages;
  }

  static uint32_t Payload32(const Message& m, size_t at) {
    if (at + 4 > m.payload.size()) return 0xFFFFFFFFu;
    return uint32_t(m.payload[at]) | uint32_t(m.payload[at + 1]) << 8 | uint32_t(m.payload[at + 2]) << 16 |
           uint32_t(m.payload[at + 3]) << 24;
  }

 private:
  uint32_t Read32(size_t at) const {
    return uint32_t(m_bytes[at]) | uint32_t(m_bytes[at + 1]) << 8 | uint32_t(m_bytes[at + 2]) << 16 |
           uint32_t(m_bytes[at + 3]) << 24;
  }
  int m_socket;
  bool m_connected = false;
  std::vector<uint8_t> m_bytes;
};

class phxVisualDebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    phxVisualDebugger::Release();
    phxVisualDebugger::SetPort(0);
  }
  void TearDown() override {
    SetFlag("bHavokDebug:HAVOK", false);
    SetFlag("bRegisterAllVDBViewers:HAVOK", false);
    phxVisualDebugger::Release();
    phxVisualDebugger::SetPort(phxVisualDebugger::kPort);
  }
};

TEST_F(phxVisualDebuggerTest, WithTheSettingOffNoDebuggerIsMadeAndEveryCallDoesNothing) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  world->Step(1.0f / 60.0f);
  int marker = 0;  // stands for a body: only its address is used
  phxVisualDebugger::QueueGeometryColour(reinterpret_cast<const hkpEntity*>(&marker), 1u);
  phxVisualDebugger::UpdateCamera({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.1f, 100.0f, 75.0f, "x");
  EXPECT_EQ(phxVisualDebugger::GetDebugger(), nullptr);
  EXPECT_FALSE(phxVisualDebugger::IsServing());
  // Switched on at run time, a step alone makes no debugger: only a new world does.
  SetFlag("bHavokDebug:HAVOK", true);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(phxVisualDebugger::GetDebugger(), nullptr);
  phxWorldPtr second = new phxWorld(info);
  ASSERT_NE(phxVisualDebugger::GetDebugger(), nullptr);
  // Only the world made after it is shown.
  EXPECT_EQ(phxVisualDebugger::GetPhysicsContext()->getWorlds(), std::vector<hkpWorld*>{second->GetWorld()});
}

TEST_F(phxVisualDebuggerTest, AWorldIsServedOnTheLoopbackOnlyWithItsViewersFramesCamerasAndColours) {
  for (bool allViewers : {false, true}) {
    SCOPED_TRACE(allViewers);
    SetFlag("bHavokDebug:HAVOK", true);
    SetFlag("bRegisterAllVDBViewers:HAVOK", allViewers);
    hkpWorldCinfo info;
    phxWorldPtr world = new phxWorld(info);
    hkVisualDebugger* debugger = phxVisualDebugger::GetDebugger();
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(phxVisualDebugger::IsServing());
    std::vector<std::string> viewers = {"Shapes", "Phantoms"};
    if (allViewers) {
      for (const char* name : {"Statistics", "Constraints", "Contact Points (Active)", "Simulation Islands"})
        viewers.emplace_back(name);
    }
    EXPECT_EQ(debugger->getViewers(), viewers);
    ASSERT_NE(debugger->getPort(), 0);
    Client client(debugger->getPort());
    ASSERT_TRUE(client.IsConnected());
    world->Step(1.0f / 60.0f);
    std::vector<Message> messages = client.Receive();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, 1);
    EXPECT_EQ(Client::Payload32(messages[0], 0), viewers.size());
    EXPECT_EQ(messages[1].type, 2);
    EXPECT_EQ(Client::Payload32(messages[1], 4), 1u);  // one world
    // A camera goes out at once; a colour waits for the next step.
    phxVisualDebugger::UpdateCamera({1, 2, 3}, {1, 3, 3}, {0, 0, 1}, 0.1f, 100.0f, 75.0f, "Render Window");
    int marker = 0;  // stands for a body: only its address is used
    const hkpEntity* body = reinterpret_cast<const hkpEntity*>(&marker);
    phxVisualDebugger::QueueGeometryColour(body, 0xFFDC9628u);
    messages = client.Receive();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 3);
    world->Step(1.0f / 60.0f);
    messages = client.Receive();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, 2);
    EXPECT_EQ(messages[1].type, 4);
    EXPECT_EQ(Client::Payload32(messages[1], 8), 0xFFDC9628u);
    // Switched off, the next step stops serving; on again, the next step serves again.
    SetFlag("bHavokDebug:HAVOK", false);
    world->Step(1.0f / 60.0f);
    EXPECT_FALSE(phxVisualDebugger::IsServing());
    EXPECT_FALSE(debugger->isServing());
    SetFlag("bHavokDebug:HAVOK", true);
    world->Step(1.0f / 60.0f);
    EXPECT_TRUE(phxVisualDebugger::IsServing());
    EXPECT_EQ(debugger->getClientCount(), 0u);
    // A destroyed world leaves the debugger.
    world = nullptr;
    EXPECT_TRUE(phxVisualDebugger::GetPhysicsContext()->getWorlds().empty());
    phxVisualDebugger::Release();
    EXPECT_EQ(phxVisualDebugger::GetDebugger(), nullptr);
  }
}

TEST_F(phxVisualDebuggerTest, ACellsLandBodiesAreColouredInTheDebuggerAsTheyEnterTheWorld) {
  SetFlag("bHavokDebug:HAVOK", true);
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 2000.0f;
  phxWorldPtr world = new phxWorld(info);
  ASSERT_NE(phxVisualDebugger::GetDebugger(), nullptr);
  Client client(phxVisualDebugger::GetDebugger()->getPort());
  ASSERT_TRUE(client.IsConnected());
  world->Step(1.0f / 60.0f);
  client.Receive();
  {
    // Two quadrants of land: two bodies, each queued once in the land colour.
    NiPointer<NiTriShape> quads[2] = {PhysicsTest::FlatQuad(0.0f), PhysicsTest::FlatQuad(10.0f)};
    NiGeometry* meshes[2] = {quads[0], quads[1]};
    CellMopp::CreateData land;
    land.m_geometries = meshes;
    land.m_geometryCount = 2;
    NiPointer<CellMopp> tree = new CellMopp();
    ASSERT_TRUE(tree->Create(land));
    const float quadrant[2] = {2048.0f, 2048.0f};
    tree->AddToWorld(world, NiPoint3(2048.0f, 2048.0f, 0.0f), quadrant);
    world->Step(1.0f / 60.0f);
    std::vector<uint32_t> colours;
    for (const Message& message : client.Receive())
      if (message.type == 4) colours.push_back(Client::Payload32(message, 8));
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFDC9628u, 0xFFDC9628u}));
    // Added again, bodies already in the world are not queued again.
    tree->AddToWorld(world, NiPoint3(2048.0f, 2048.0f, 0.0f), quadrant);
    world->Step(1.0f / 60.0f);
    for (const Message& message : client.Receive()) EXPECT_NE(message.type, 4);
    tree->RemoveFromWorld();
  }
  world = nullptr;
}

TEST(hkVisualDebugger, APortServesOneDebuggerAndTakesALocalClient) {
  hkpPhysicsContext* context = new hkpPhysicsContext();
  hkVisualDebugger* debugger = new hkVisualDebugger({context});
  context->removeReference();
  ASSERT_TRUE(debugger->serve(0));
  // A second debugger cannot take the same port.
  hkVisualDebugger* other = new hkVisualDebugger({});
  EXPECT_FALSE(other->serve(debugger->getPort()));
  EXPECT_FALSE(other->isServing());
  other->removeReference();
  Client client(debugger->getPort());
  EXPECT_TRUE(client.IsConnected());
  debugger->removeReference();
}

}  // namespace
