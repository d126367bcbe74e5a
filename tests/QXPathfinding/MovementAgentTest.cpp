/*
 * Checks the ground that movement agents and arbiters share: the stage a handler agent answers to,
 * the tables that map save types to names, and the factories that make objects by name. The small
 * classes at the top supply only what the abstract bases demand, so the behaviour under test comes
 * from the bases. The save type tables and factory managers are shared by the whole process, so a
 * test that registers something takes it out again before it ends.
 */
#include <gtest/gtest.h>

#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/IMovementPlannerStage.h"
#include "QXPathfinding/MovementArbiter.h"
#include "QXPathfinding/MovementHandlerAgent.h"
#include "QXPathfinding/MovementPlan.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/NullMovementState.h"

namespace {

class TestAgent : public MovementAgent {
 public:
  QXFixedString GetName() const override { return "Test Agent"; }
  int8_t GetSaveType() const override { return 18; }
  IMovementInterface* QueryStageInterface(const QXFixedString&) override { return nullptr; }
};

class TestArbiter : public MovementArbiter {
 public:
  QXFixedString GetStageName() const override { return "Test Stage"; }
  QXFixedString GetName() const override { return "Test Arbiter"; }
  int8_t GetSaveType() const override { return 4; }
  void Update(MovementUpdateData&) override {}
  void UpdateDirect(MovementDirectUpdateData&) override {}
};

// Does not override QueryStageInterface, unlike TestAgent, so the answers tested below are those
// of MovementHandlerAgent itself.
class TestHandler : public MovementHandlerAgent {
 public:
  QXFixedString GetName() const override { return "Test Handler"; }
  int8_t GetSaveType() const override { return 17; }
  void Handle(HandleData*) override {}
  void HandleDirect(HandleDirectData*) override {}
};

TEST(MovementAgent, HandlerAgentsAnswerTheHandlerStageOnly) {
  TestHandler handler;
  IMovementInterface* stage = handler.QueryStageInterface("Handler Stage");
  EXPECT_EQ(stage, static_cast<IMovementHandlerStage*>(&handler));
  // Asked through the stage interface, GetName must still reach the override in TestHandler.
  EXPECT_EQ(static_cast<IMovementHandlerStage*>(&handler)->GetName(), "Test Handler");
  EXPECT_EQ(handler.QueryStageInterface(IMovementPlannerStage::GetStageName()), nullptr);
  EXPECT_EQ(handler.QueryStageInterface(IMovementPathManagerStage::GetStageName()), nullptr);
  EXPECT_EQ(IMovementPathManagerStage::GetStageName(), "Path Manager Stage");
  EXPECT_EQ(IMovementPlannerStage::GetStageName(), "Planner Stage");

  // A const object without an initialiser compiles only if its type initialises itself, so these
  // declarations already check that the defaults exist.
  const PathManagerActionRecord action;
  EXPECT_EQ(action.action, 0u);
  EXPECT_NE(action.location.m_flags & QXPathingLocation::kNoFixedPlace, 0);
  const MovementPlan plan;
  EXPECT_EQ(plan.translation.m_speed, 0.0f);
  EXPECT_EQ(plan.translation.m_angles.z, 0.0f);
  EXPECT_FALSE(plan.parameters);
}

// The last accepted save type is 19 for agents and 5 for arbiters; one more is reported. The check
// only warns: the name is stored and can be read back even for 20 and 6. A type of -1 passes
// without a report.
TEST(MovementAgent, SaveTypesAreCheckedAndStoredAllTheSame) {
  struct Case {
    bool agent;
    int saveType;
    const char* message;  // nullptr: accepted silently
    int line;
  } const cases[] = {
      {true, 19, nullptr, 0},
      {true, 20, "Invalid movement agent save type registered", 107},
      {true, -1, nullptr, 0},
      {false, 5, nullptr, 0},
      {false, 6, "Invalid movement arbiter save type registered", 130},
  };
  for (const Case& c : cases) {
    const int8_t type = int8_t(c.saveType);
    AssertionCapture capture;
    if (c.agent) {
      MovementAgent::RegisterSaveType(type, "First");
      EXPECT_EQ(MovementAgent::GetSaveTypeName(type), "First");
    } else {
      MovementArbiter::RegisterSaveType(type, "First");
      EXPECT_EQ(MovementArbiter::GetSaveTypeName(type), "First");
    }
    // Taken before the second registration, so the count covers the first one alone.
    const std::vector<AssertionCapture::Report> reports = capture.Reports();
    ASSERT_EQ(reports.size(), c.message != nullptr ? 1u : 0u) << c.saveType;
    if (c.message != nullptr) {
      EXPECT_EQ(reports[0].m_message, c.message);
      EXPECT_EQ(reports[0].m_line, c.line);
      EXPECT_EQ(reports[0].m_file, c.agent ? "QXPathfinding\\MovementAgent" : "QXPathfinding\\MovementArbiter");
    }
    // Twice: reported, and the second name replaces the first.
    if (c.agent) {
      MovementAgent::RegisterSaveType(type, "Second");
      EXPECT_EQ(MovementAgent::GetSaveTypeName(type), "Second");
      EXPECT_EQ(capture.Count("Movement agent save type already registered"), 1);
      // Frees the slot for later tests. For an agent, the lookup afterwards must give an empty
      // name and not the last one stored.
      EXPECT_TRUE(MovementAgent::UnregisterSaveType(type));
      EXPECT_EQ(MovementAgent::GetSaveTypeName(type), QXFixedString());
    } else {
      MovementArbiter::RegisterSaveType(type, "Second");
      EXPECT_EQ(MovementArbiter::GetSaveTypeName(type), "Second");
      EXPECT_EQ(capture.Count("Movement arbiter save type already registered"), 1);
      EXPECT_TRUE(MovementArbiter::UnregisterSaveType(type));
    }
  }
}

TEST(MovementAgent, FactoriesMakeByNameAndNewObjectsSeeTheNullState) {
  AssertionCapture capture;
  // Static, because the factory managers are given the addresses of these creators and use them
  // after the Register call returns.
  static const QXTDerivedCreator<TestAgent, MovementAgent> agentCreator;
  static const QXTDerivedCreator<TestArbiter, MovementArbiter> arbiterCreator;
  MovementAgent::FactoryManager& agents = MovementAgent::GetFactoryManager();
  MovementArbiter::FactoryManager& arbiters = MovementArbiter::GetFactoryManager();
  // Register refuses a null creator and a name already taken, and reports each once. The first
  // creator stays registered, so Create below still works.
  EXPECT_FALSE(agents.Register("Test Agent", nullptr));
  EXPECT_TRUE(agents.Register("Test Agent", &agentCreator));
  EXPECT_FALSE(agents.Register("Test Agent", &agentCreator));
  EXPECT_TRUE(arbiters.Register("Test Arbiter", &arbiterCreator));
  EXPECT_EQ(capture.Count("NULL pointer passed in to RegisterFactory()"), 1);
  EXPECT_EQ(capture.Count("Registering a factory multiple times is not supported; have you accidentally placed an "
                          "AutoCreateFactory in a header?"),
            1);
  {
    const QXTSmartPointer<MovementAgent> agent(agents.Create("Test Agent"));
    const QXTSmartPointer<MovementArbiter> arbiter(arbiters.Create("Test Arbiter"));
    ASSERT_TRUE(agent && arbiter);
    // A new object already points to the shared null state, so it can be asked for its movement
    // state before an owner sets a real one.
    EXPECT_EQ(agent.Get()->GetMovementState(), NullMovementState::GetInstance());
    EXPECT_EQ(arbiter.Get()->GetMovementState(), NullMovementState::GetInstance());
    EXPECT_EQ(agent.Get()->GetDebugGeometryInterface(), nullptr);
    // The base arbiter takes no agents; AddAgent and RemoveAgent return false unless a derived
    // class handles them.
    EXPECT_FALSE(arbiter.Get()->AddAgent(agent.Get()));
    EXPECT_FALSE(arbiter.Get()->RemoveAgent(agent.Get()));
  }
  EXPECT_TRUE(agents.Unregister("Test Agent"));
  EXPECT_TRUE(arbiters.Unregister("Test Arbiter"));
  EXPECT_FALSE(agents.Create("Test Agent"));
  auto* held = new TestAgent;
  // Raises the count by hand, so the delete below destroys an object that still seems to be
  // referenced, which the destructor has to report.
  ++*held->GetRefCountWord();
  delete held;
  EXPECT_EQ(capture.Count("Bad refcount"), 1);
  // The null creator, the double registration and the bad count make three. Asking for the
  // unregistered name therefore returned nothing without a report.
  EXPECT_EQ(capture.Reports().size(), 3u);
}

}  // namespace
