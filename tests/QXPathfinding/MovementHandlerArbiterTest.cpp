/*
 * Runs a handler arbiter over agents that log their calls, to fix the order in which they handle
 * an update, how a stored list of names reorders them, and what adding and removing report on
 * misuse. HandlerHost sets up the arbiter with its state and registry and keeps the agents alive.
 * Each NamedHandler writes into the host's one log, so a test runs an update and then reads the
 * order of calls from it.
 */
#include "QXPathfinding/MovementHandlerArbiter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MovementTestHost.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementDirectUpdateData.h"
#include "QXPathfinding/MovementHandlerAgent.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "VisibilityTestSupport.h"

namespace {

// A handler agent that notes its name in the shared log and nudges the output.
class NamedHandler : public MovementHandlerAgent {
 public:
  NamedHandler(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}
  QXFixedString GetName() const override { return m_name; }
  int8_t GetSaveType() const override { return 19; }
  void Handle(HandleData* data) override {
    m_log.push_back(m_name.c_str());
    // Adding 1 makes the number of handlers that ran readable from the speed: 10 becomes 12 after
    // two agents.
    data->output->speed += 1.0f;
  }
  void HandleDirect(HandleDirectData* data) override {
    // One value is read from the array inside the data and the other through a pointer, so the
    // logged text shows that both ways of passing arrive intact.
    m_log.push_back(std::string("direct ") + m_name.c_str() + " " + std::to_string(data->directValue[3]) + " " +
                    std::to_string(*data->secondValue));
  }

  QXFixedString m_name;
  std::vector<std::string>& m_log;
};

struct HandlerHost {
  HandlerHost() {
    arbiter = new MovementHandlerArbiter;
    // The counted pointer above owns the arbiter; this raw one is a typed view of the same object
    // and is valid as long as the host lives.
    handler = static_cast<MovementHandlerArbiter*>(arbiter.Get());
    // State and interfaces are in place before Initialize, and agents join after it through Add.
    handler->SetMovementState(&state);
    handler->RegisterInterfaces(registry);
    handler->Initialize();
  }
  NamedHandler& Add(const char* name) {
    agents.push_back(new NamedHandler(name, log));
    auto* agent = static_cast<NamedHandler*>(agents.back().Get());
    EXPECT_TRUE(handler->AddAgent(agent));
    return *agent;
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < handler->GetAgentCount(); ++i) names.push_back(handler->GetAgent(i)->GetName().c_str());
    return names;
  }

  // Members are destroyed in reverse order, so the state, registry and log outlive the agents and
  // the arbiter. The agents hold a reference to the log, so it must stay declared ahead of them.
  TestMovementState state;
  TestInterfaceRegistry registry;
  std::vector<std::string> log;
  std::vector<QXTSmartPointer<MovementAgent>> agents;
  QXTSmartPointer<MovementArbiter> arbiter;
  MovementHandlerArbiter* handler;
};

TEST(MovementHandlerArbiter, AnswersItsNamesAndIsMadeByName) {
  HandlerHost host;
  EXPECT_STREQ(host.handler->GetName().c_str(), "Handler Arbiter");
  EXPECT_STREQ(host.handler->GetStageName().c_str(), "Handler Stage");
  EXPECT_EQ(host.handler->GetSaveType(), 0);
  // The registry is still empty after RegisterInterfaces: this arbiter offers no interface of its
  // own.
  EXPECT_TRUE(host.registry.m_interfaces.empty());
  // The name leads to an arbiter through the factory, and its save type 0 leads back to the same
  // name, so the two lookups have to agree.
  QXTSmartPointer<MovementArbiter> made(MovementArbiter::GetFactoryManager().Create("Handler Arbiter"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetSaveType(), 0);
  EXPECT_STREQ(MovementArbiter::GetSaveTypeName(0).c_str(), "Handler Arbiter");
}

TEST(MovementHandlerArbiter, AgentsHandleInOrderAndTheResultIsKeptAndDrawn) {
  AssertionCapture capture;
  HandlerHost host;
  host.Add("First");
  host.Add("Second");
  MovementUpdateData data;
  data.planned.translation.Set(0.0f, 0.0f, 0.5f, 80.0f);
  data.planned.angles = {0.0f, 0.0f, 0.25f};
  data.output.speed = 10.0f;
  host.handler->Update(data);
  EXPECT_EQ(host.log, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(data.output.speed, 12.0f);
  EXPECT_EQ(host.handler->GetRecordedOutput().speed, 12.0f);
  // No renderer is enabled yet, so the update must not build any debug geometry.
  EXPECT_EQ(host.handler->GetDebugNode(), nullptr);
  // The direct update hands over a copy of the value and the second value's address.
  MovementDirectUpdateData direct;
  direct.directValue[3] = 9;
  direct.secondValue = 4;
  host.handler->UpdateDirect(direct);
  EXPECT_EQ(host.log.back(), "direct Second 9 4");
  // Four arrows while the renderer draws for the owner.
  QXPathingDebugRenderer renderer;
  // The arbiter is never handed the renderer: constructing and enabling it is enough for the next
  // Update to make a debug node.
  renderer.SetEnabled(true);
  host.handler->Update(data);
  ASSERT_NE(host.handler->GetDebugNode(), nullptr);
  // The set folds the many triangles of one arrow into a single colour, so four entries mean four
  // arrows. Colours are stored as float vectors because a set needs ordered elements.
  std::set<std::vector<float>> colours;
  for (const DrawnTriangle& triangle : DrawnGeometry(host.handler->GetDebugNode()).triangles) {
    colours.insert({triangle.colour.r, triangle.colour.g, triangle.colour.b, triangle.colour.a});
  }
  EXPECT_EQ(colours, (std::set<std::vector<float>>{{1, 1, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}}));
  host.handler->ClearDebugGeometry();
  EXPECT_EQ(host.handler->GetDebugNode(), nullptr);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(MovementHandlerArbiter, TheStoredOrderSortsTheAgentsAndReportsAMissingName) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> order;
    int mismatch, missing;
  } const cases[] = {
      {{"C", "A", "B"}, {"C", "A", "B"}, 0, 0},
      {{"C", "Missing", "A"}, {"C", "B", "A"}, 0, 1},
      {{"B"}, {"B", "A", "C"}, 1, 0},
  };
  // Swapping each named agent into the slot of its name gives these results. For C, Missing, A the
  // list A B C becomes C B A, the missing name leaves slot 1 alone, and A is already in slot 2.
  // For B alone, A B C becomes B A C, and one name against three agents counts as a mismatch.
  for (const Case& c : cases) {
    AssertionCapture capture;
    HandlerHost host;
    for (const char* name : {"A", "B", "C"}) host.Add(name);
    StringMemoryStream stream;
    stream.WriteUInt32(uint32_t(c.names.size()));
    for (const std::string& name : c.names) stream.WriteString(QXFixedString(name.c_str()));
    host.handler->LoadSettings(stream);
    EXPECT_EQ(host.Order(), c.order);
    EXPECT_EQ(capture.Count("Agent order info / actual agent size mismatch"), c.mismatch);
    EXPECT_EQ(capture.Count("Could not find handler agent in current agent array"), c.missing);
    // The whole list is consumed even when a name is unknown or the sizes differ, so whatever
    // follows in a stream would still line up.
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
  }
  // A count the data cannot hold is warned about and nothing is read.
  PathingReportCapture warnings;
  HandlerHost host;
  host.Add("A");
  StringMemoryStream stream;
  stream.WriteUInt32(1000000);
  stream.WriteString("A");
  host.handler->LoadSettings(stream);
  EXPECT_EQ(warnings.Count("MovementHandlerArbiter: agent order count 1000000 is more than the data holds"), 1);
  // The count's four bytes are gone, but the three bytes of the stored string are untouched.
  EXPECT_EQ(stream.GetBytesLeft(), 3u);
}

TEST(MovementHandlerArbiter, TheAgentListReportsMisuse) {
  HandlerHost host;
  NamedHandler& first = host.Add("First");
  {
    // Null agents are reported as pathing warnings, while duplicates and unknown agents are
    // reported as assertions, so each group has its own capture.
    PathingReportCapture warnings;
    EXPECT_FALSE(host.handler->AddAgent(nullptr));
    EXPECT_FALSE(host.handler->RemoveAgent(nullptr));
    EXPECT_EQ(warnings.Count("MovementHandlerArbiter - Attempting to add a NULL agent"), 1);
    EXPECT_EQ(warnings.Count("MovementHandlerArbiter - Attempting to remove a NULL agent"), 1);
  }
  AssertionCapture capture;
  // A duplicate is reported but still added, giving two entries. Each removal then takes one
  // entry, and the third finds none, reports it and returns true all the same.
  EXPECT_TRUE(host.handler->AddAgent(&first));
  EXPECT_EQ(host.handler->GetAgentCount(), 2u);
  EXPECT_TRUE(host.handler->RemoveAgent(&first));
  EXPECT_TRUE(host.handler->RemoveAgent(&first));
  EXPECT_TRUE(host.handler->RemoveAgent(&first));
  EXPECT_EQ(host.handler->GetAgentCount(), 0u);
  EXPECT_EQ(capture.Count("MovementHandlerArbiter::AddAgent() - Attempting to add the same agent twice"), 1);
  EXPECT_EQ(capture.Count("MovementHandlerArbiter::RemoveAgent() - Attempting to remove an agent that was not in the "
                          "list"),
            1);
  for (const AssertionCapture::Report& report : capture.Reports()) {
    EXPECT_EQ(report.m_file, "QXPathfinding\\MovementHandlerArbiter");
  }
}

}  // namespace
