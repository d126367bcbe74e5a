// Behaviour expressions: the compiler and evaluator, expression conditions
// on state machine transitions and the expression modifier, compiled when
// the graph links.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkbCompiledExpression.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEvaluateExpressionModifier.h"
#include "Platform/Havok/hkbExpressionCondition.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkxPackfile.h"
#include "QXAnimation/QXhkbCompileExpressionFunctor.h"
#include "QXAnimation/QXhkbUtils.h"
#include "tests/QXAnimation/BehaviorCharacterTestSupport.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// Behaviour variables are kept as 32-bit words, and a real is stored by its bits and not by its
// value: 1.5 becomes 0x3FC00000, where a numeric cast would give 1. Copying the bytes avoids
// reading a float through an int pointer, which C++ does not allow.
int32_t RealWord(float value) {
  int32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  return word;
}

// The inverse of RealWord: it reads a word's bits as a float again, so the two together give back
// the same value.
float WordReal(int32_t word) {
  float value = 0;
  std::memcpy(&value, &word, sizeof(value));
  return value;
}

// Speed (real 0.75), Count (int32 3), Flag (bool 1), Vector (no number).
struct Variables {
  // The words lie in the order of the resolver's names, since the index it hands out is a place in
  // this list. The fourth word has no name there, so an expression cannot reach it.
  std::vector<int32_t> words = {RealWord(0.75f), 3, 1, 0};
  hkbCompiledExpression::Resolver resolver = [](const std::string& name, hkbCompiledExpression::Variable& out) {
    const char* names[] = {"Speed", "Count", "Flag"};
    const int8_t types[] = {hkbCompiledExpression::TYPE_REAL, hkbCompiledExpression::TYPE_INT32,
                            hkbCompiledExpression::TYPE_BOOL};
    // Names are compared exactly. A name that is not listed gives false, which the compiler turns
    // into its "unknown variable" error; "true" and "false" are not listed either, so those words
    // are the compiler's own.
    for (int32_t i = 0; i < 3; ++i)
      if (name == names[i]) {
        out = {i, types[i]};
        return true;
      }
    return false;
  };
};

}  // namespace

TEST(hkbCompiledExpressionTest, OperatorsPrecedenceAndVariablesEvaluateInReals) {
  // Equal operators group from the left: 10 - 4 - 3 is 3, where grouping from the right would give
  // 9. In "1 < 2 == 1" the comparison comes first, so it is 1 == 1. Truth values are the numbers 1
  // and 0, so !!Count turns 3 into 1, and dividing by zero gives 0 and not infinity.
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 4 - 3", 3},
      {"8 / 2 / 2", 2},
      {"Speed * 2", 1.5f},
      {"Count + Flag", 4},
      {"-Count + 1", -2},
      {"!Flag", 0},
      {"!!Count", 1},
      {"Speed > 0.5 && Count >= 3", 1},
      {"Speed < 0.5 || Count != 3", 0},
      {"Count <= 2 || Flag == true", 1},
      {"1 < 2 == 1", 1},
      {"Count / 0", 0},
      {"  .5+.25 ", 0.75f},
      {"FALSE || True", 1},
  };
  Variables variables;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    hkbCompiledExpression expression;
    std::string error;
    ASSERT_TRUE(expression.Compile(c.text, variables.resolver, error)) << error;
    EXPECT_FLOAT_EQ(expression.Evaluate(variables.words), c.value);
  }
}

TEST(hkbCompiledExpressionTest, BadTextIsRefusedWithItsReasonAndEvaluatesToZero) {
  // Places are counted from 1: "Speed >" has seven characters, so its missing value is reported at
  // character 8. The two rows with 200 signs check that nesting is limited for minus signs as well
  // as for brackets.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "value expected at character 1"},
      {"Speed >", "value expected at character 8"},
      {"(1 + 2", "')' expected"},
      {"1 = 2", "unexpected '='"},
      {"Flag & Flag", "unexpected '&'"},
      {"Speed Count", "unexpected 'C'"},
      {"Missing + 1", "unknown variable 'Missing' at character 1"},
      {"1..2", "bad number '1..2'"},
      {std::string(200, '(') + "1" + std::string(200, ')'), "nested too deeply"},
      {std::string(200, '-') + "1", "nested too deeply"},
  };
  Variables variables;
  for (const auto& c : cases) {
    // Only the first 20 characters go into the trace, as two of the texts are over 200 long.
    SCOPED_TRACE(c.text.substr(0, 20));
    hkbCompiledExpression expression;
    std::string error;
    EXPECT_FALSE(expression.Compile(c.text, variables.resolver, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A failed compile leaves the expression uncompiled, and then it evaluates to 0, which is
    // false. A transition with such a condition is therefore not taken.
    EXPECT_FALSE(expression.IsCompiled());
    EXPECT_EQ(expression.Evaluate(variables.words), 0.0f);
  }
  // A variable past the words reads 0 rather than outside them.
  hkbCompiledExpression expression;
  std::string error;
  ASSERT_TRUE(expression.Compile("Flag + 1", variables.resolver, error));
  // Flag is word 2 and the list is empty, so it counts as 0 and the sum is 0 + 1 = 1.
  EXPECT_EQ(expression.Evaluate({}), 1.0f);
}

TEST(hkbCompiledExpressionTest, AssignedValuesAreStoredByTheVariablesKind) {
  // The words start as 7, so one that was not written would show up in the comparison.
  std::vector<int32_t> words(5, 7);
  using E = hkbCompiledExpression;
  E::WriteVariable({0, E::TYPE_BOOL}, 0.25f, words);
  E::WriteVariable({1, E::TYPE_INT8}, 300.9f, words);
  E::WriteVariable({2, E::TYPE_INT16}, -2.7f, words);
  E::WriteVariable({3, E::TYPE_REAL}, 1.5f, words);
  E::WriteVariable({4, E::TYPE_INT32}, std::nanf(""), words);
  E::WriteVariable({5, E::TYPE_INT32}, 1.0f, words);
  E::WriteVariable({-1, E::TYPE_INT32}, 1.0f, words);
  // Anything other than zero is true, so 0.25 is stored as 1. 300.9 is held to the int8 limit of
  // 127, -2.7 is cut towards zero to -2, and NaN becomes 0. The writes to index 5 and -1 lie
  // outside the five words and change nothing.
  EXPECT_EQ(words, (std::vector<int32_t>{1, 127, -2, RealWord(1.5f), 0}));
  EXPECT_FLOAT_EQ(E::ReadVariable({3, E::TYPE_REAL}, words), 1.5f);
}

namespace {

// A behaviour of variables Speed (real), IsRunning (bool), Doubled (real)
// and Where (a vector) and events Go and Done: a machine goes from Idle (0)
// to Run (1) as soon as "Speed > 0.5 && !IsRunning" holds, back on Go only
// while IsRunning holds; a wildcard to Never (2) has an expression that
// does not compile. The modifier doubles Speed into Doubled and raises Done
// when that turns true; its second expression names the vector.
const char* const kExpressionBehavior = R"(object strings hkbBehaviorGraphStringData
  eventNames ["Go" "Done"]
  variableNames ["Speed" "IsRunning" "Doubled" "Where"]
end
object data hkbBehaviorGraphData
  stringData @strings
  wordVariableValues [0 0 0 0]
  variableTypes [4 0 4 7]
end
object starts hkbExpressionCondition
  expression "speed > 0.5 && !IsRunning"
end
object running hkbExpressionCondition
  expression "IsRunning"
end
object broken hkbExpressionCondition
  expression "Speed >"
end
object toRun hkbStateMachineTransitionInfo
  condition @starts
  eventId -1
  toStateId 1
end
object toIdle hkbStateMachineTransitionInfo
  condition @running
  eventId 0
  toStateId 0
end
object toNever hkbStateMachineTransitionInfo
  condition @broken
  eventId -1
  toStateId 2
end
object idleGen hkbManualSelectorGenerator
  name "IdleGen"
end
object runGen hkbManualSelectorGenerator
  name "RunGen"
end
object idle hkbStateMachineStateInfo
  name "Idle"
  generator @idleGen
  transitions [@toRun]
  stateId 0
  enable true
end
object run hkbStateMachineStateInfo
  name "Run"
  generator @runGen
  transitions [@toIdle]
  stateId 1
  enable true
end
object never hkbStateMachineStateInfo
  name "Never"
  stateId 2
  enable true
end
object machine hkbStateMachine
  name "Machine"
  states [@idle @run @never]
  wildcardTransitions [@toNever]
  startStateId 0
end
object evaluate hkbEvaluateExpressionModifier
  name "Evaluate"
  enable true
  expressions [{"Speed * 2" 2 1 2} {"Where + 1" -1 -1 0}]
end
object wrap hkbModifierGenerator
  modifier @evaluate
  generator @machine
end
object graph hkbBehaviorGraph
  name "Expressions"
  rootGenerator @wrap
  data @data
end
root "hkbBehaviorGraph" @graph
)";

// Loads the behaviour text above by way of a real packfile. SetUp leaves the graph unlinked; a
// test calls LinkAndActivate before it uses Word or any of the clone members, and ends with
// Deactivate.
class ExpressionGraphTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    std::vector<uint8_t> bytes;
    std::string error;
    // The text is written as packfile bytes and read back, so the tests run on objects built the
    // way a file's are, not on ones put together by hand.
    ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(Hkx::BehaviorClassDescriptions() + kExpressionBehavior, bytes, &error))
        << error;
    ASSERT_TRUE(m_packfile.Read(bytes.data(), bytes.size(), &error)) << error;
    ASSERT_TRUE(m_container.Build(m_packfile, &error)) << error;
    // The text has one object of each of these three types, so the order of the container does not
    // matter.
    for (hkReferencedObject* object : m_container.GetObjects()) {
      if (auto* graph = dynamic_cast<hkbBehaviorGraph*>(object)) m_graph = graph;
      if (auto* modifier = dynamic_cast<hkbEvaluateExpressionModifier*>(object)) m_modifier = modifier;
      if (auto* machine = dynamic_cast<hkbStateMachine*>(object)) m_machine = machine;
    }
    ASSERT_NE(m_graph, nullptr);
    m_character = BehaviorCharacterTest::MakeChainCharacter({hkQsTransform()}, false);
    m_character->SetBehavior(nullptr);
  }
  void TearDown() override {
    // TearDown also runs after an ASSERT has failed in SetUp, and then there may be no character
    // yet.
    if (m_character != nullptr) {
      m_character->SetBehavior(nullptr);
      m_character->removeReference();
    }
    DatabaseFixture::TearDown();
  }
  // Links the loaded graph as a project's root, compiles its expressions and
  // gives the character its own active copy.
  void LinkAndActivate() {
    // Linking comes first, as the expressions can find variables only once the names are linked.
    // They are compiled on the template before cloning, and the queue is set before Activate, so
    // it is in place for whatever the graph raises.
    m_context = hkbContext(m_character, nullptr);
    hkbSymbolLinker attributes, variables, events, properties;
    QXhkbUtils::LinkBehaviorGraphs({m_graph}, attributes, variables, events, properties);
    QXhkbUtils::CompileExpressions(*m_character, m_graph);
    m_clone = QXhkbUtils::CloneBehaviorGraph(*m_character, *m_graph);
    // The reference from cloning is given back at once. The pointer is used on after this, so it
    // relies on the character keeping the copy until TearDown clears its behaviour.
    m_clone->removeReference();
    m_context.m_eventQueue = &m_queue;
    m_clone->Activate(m_context);
    // The copy has its own machine, and that one changes state. The template's m_machine serves
    // only as the key to find it.
    m_cloneMachine = dynamic_cast<hkbStateMachine*>(m_clone->GetCloneOf(m_machine));
    ASSERT_NE(m_cloneMachine, nullptr);
  }
  // Indexes follow the variableNames above: 0 Speed, 1 IsRunning, 2 Doubled, 3 Where. This is a
  // reference into the running copy, so an assignment takes effect at the next update or event.
  int32_t& Word(int32_t index) { return m_clone->m_variableValueSet[size_t(index)]; }

  hkx::Packfile m_packfile;
  hkRootLevelContainer m_container;
  hkbBehaviorGraph* m_graph = nullptr;
  hkbStateMachine* m_machine = nullptr;
  hkbEvaluateExpressionModifier* m_modifier = nullptr;
  hkbCharacter* m_character = nullptr;
  hkbBehaviorGraph* m_clone = nullptr;
  hkbStateMachine* m_cloneMachine = nullptr;
  // Events raised by the modifier collect here. The tests hand events to the graph directly and do
  // not drain this queue, so its size counts what was raised.
  hkbEventQueue m_queue;
  hkbContext m_context{nullptr, nullptr};
};

}  // namespace

TEST_F(ExpressionGraphTest, ConditionsDecideTransitionsAndABrokenOneIsNeverTaken) {
  LinkAndActivate();
  // The compile error appears once, while linking, and does not stop the graph from being
  // activated.
  EXPECT_EQ(m_messages->CountWarnings("Could not compile the expression \"Speed >\" of behavior Expressions: value "
                                      "expected at character 8"),
            1);
  EXPECT_EQ(m_cloneMachine->m_currentStateId, 0);
  // Below the threshold nothing happens; above it the machine runs.
  Word(0) = RealWord(0.25f);
  m_clone->Update(m_context, 0.1f);
  EXPECT_EQ(m_cloneMachine->m_currentStateId, 0);
  Word(0) = RealWord(0.75f);
  m_clone->Update(m_context, 0.1f);
  // 0.75 > 0.5 holds and IsRunning is still 0, so the transition without an event fires during
  // this update.
  EXPECT_EQ(m_cloneMachine->m_currentStateId, 1);
  // Go leads back only while IsRunning holds.
  m_clone->HandleEvent(m_context, hkbEvent(0, nullptr, nullptr));
  // Event 0 is Go. Its transition exists, but IsRunning is 0, so the state stays Run and the event
  // counts as not handled.
  EXPECT_EQ(m_cloneMachine->m_currentStateId, 1);
  EXPECT_FALSE(m_context.m_eventHandled);
  Word(1) = 1;
  m_clone->HandleEvent(m_context, hkbEvent(0, nullptr, nullptr));
  EXPECT_EQ(m_cloneMachine->m_currentStateId, 0);
  // IsRunning now keeps the machine from leaving Idle; the broken wildcard never fires.
  m_clone->Update(m_context, 0.1f);
  // Speed is still 0.75; only the "!IsRunning" half of the condition has turned false.
  EXPECT_EQ(m_cloneMachine->m_currentStateId, 0);
  // The prospective query predicts Go from Run only while its condition holds.
  QXhkbUtils::GraphInspectionContext inspection{m_character, m_clone};
  std::vector<QXhkbUtils::TransitionTarget> targets;
  // Asks what event 0 would do from state 1. The machine itself is in state 0 and is not moved by
  // the question.
  EXPECT_TRUE(QXhkbUtils::FindTransitionsForEvent(inspection, *m_cloneMachine, 1, 0, targets));
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].m_stateId, 0);
  // The query evaluates the condition with the variables as they are now, so clearing IsRunning is
  // enough to remove the target.
  Word(1) = 0;
  targets.clear();
  EXPECT_FALSE(QXhkbUtils::FindTransitionsForEvent(inspection, *m_cloneMachine, 1, 0, targets));
  m_clone->Deactivate(m_context);
}

TEST_F(ExpressionGraphTest, TheModifierAssignsItsVariableAndRaisesItsEventWhenTheValueTurnsTrue) {
  LinkAndActivate();
  EXPECT_EQ(m_messages->CountWarnings("Could not compile the expression \"Where + 1\": variable 'Where' holds no number at "
                                      "character 1 of modifier Evaluate in behavior Expressions"),
            1);
  auto* copy = dynamic_cast<hkbEvaluateExpressionModifier*>(m_clone->GetCloneOf(m_modifier));
  ASSERT_NE(copy, nullptr);
  // The copy must be a different object from the template, since the checks below read the
  // expressions of the running graph.
  ASSERT_NE(copy, m_modifier);
  // Speed 0: Doubled 0 and no event (false on the first update).
  m_clone->Update(m_context, 0.1f);
  EXPECT_EQ(WordReal(Word(2)), 0.0f);
  // The first update has no earlier value to compare with. A result of 0 is false, so it does not
  // count as a turn to true.
  EXPECT_TRUE(m_queue.IsEmpty());
  // Speed 0.25 (below the machine's threshold): Doubled 0.5, Done raised once.
  Word(0) = RealWord(0.25f);
  m_clone->Update(m_context, 0.1f);
  // The second update gives 0.5 again. The value was already true, so no second event is raised
  // and the queue holds one.
  m_clone->Update(m_context, 0.1f);
  EXPECT_FLOAT_EQ(WordReal(Word(2)), 0.5f);
  ASSERT_EQ(m_queue.GetSize(), 1u);
  // Event 1 is Done, the second of the eventNames.
  EXPECT_EQ(m_queue.Get(0).GetId(), 1);
  EXPECT_EQ(copy->m_expressions[0].m_assignment.m_index, 2);
  // Where is declared with a type that holds no number, so this expression is refused on its own;
  // the one before it in the same modifier still works.
  EXPECT_FALSE(copy->m_expressions[1].m_compiled.IsCompiled());
  m_clone->Deactivate(m_context);
}

TEST(QXhkbExpressionFileTest, ConditionsAndExpressionRecordsReadFromTheirFile) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(Hkx::BehaviorClassDescriptions() + kExpressionBehavior, bytes, &error))
      << error;
  hkx::Packfile packfile;
  ASSERT_TRUE(packfile.Read(bytes.data(), bytes.size(), &error)) << error;
  hkRootLevelContainer container;
  ASSERT_TRUE(container.Build(packfile, &error)) << error;
  const hkbStateMachineTransitionInfo* toRun = nullptr;
  const hkbEvaluateExpressionModifier* modifier = nullptr;
  const hkbBehaviorGraphData* data = nullptr;
  for (hkReferencedObject* object : container.GetObjects()) {
    // Keeps the first transition met. The check of its condition's text below confirms that this
    // is the one from Idle to Run.
    if (auto* transition = dynamic_cast<hkbStateMachineTransitionInfo*>(object); transition && !toRun) toRun = transition;
    if (auto* found = dynamic_cast<hkbEvaluateExpressionModifier*>(object)) modifier = found;
    if (auto* found = dynamic_cast<hkbBehaviorGraphData*>(object)) data = found;
  }
  ASSERT_NE(toRun, nullptr);
  auto* condition = dynamic_cast<const hkbExpressionCondition*>(toRun->m_condition);
  ASSERT_NE(condition, nullptr);
  // The file's text is kept as written, with "speed" in lower case although the variable is named
  // "Speed".
  EXPECT_EQ(condition->m_expression, "speed > 0.5 && !IsRunning");
  ASSERT_NE(modifier, nullptr);
  ASSERT_EQ(modifier->m_expressions.size(), 2u);
  EXPECT_EQ(modifier->m_expressions[0].m_expression, "Speed * 2");
  EXPECT_EQ(modifier->m_expressions[0].m_assignmentVariableIndex, 2);
  EXPECT_EQ(modifier->m_expressions[0].m_assignmentEventIndex, 1);
  // The four values in the text are the expression, the variable index, the event index and the
  // event mode, so the mode 2 there is this constant.
  EXPECT_EQ(modifier->m_expressions[0].m_eventMode, hkbEvaluateExpressionModifier::EVENT_MODE_SEND_ON_FALSE_TO_TRUE);
  EXPECT_EQ(modifier->m_expressions[1].m_assignmentVariableIndex, -1);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_variableTypes, (std::vector<int8_t>{4, 0, 4, 7}));

  // A transition of the layout before the nested target state still loads.
  const std::string line = "class hkbStateMachineTransitionInfo 3\n  transition pointer hkbBlendingTransitionEffect\n"
                           "  condition pointer *\n  eventId int32\n  toStateId int32\n  toNestedStateId int32\n";
  std::string previous = Hkx::BehaviorClassDescriptions();
  // Stops here if the class description has changed, because replacing at a position that was not
  // found would throw.
  ASSERT_NE(previous.find(line), std::string::npos);
  // The objects in the text do not set toNestedStateId, so the same text can be written with the
  // shorter class.
  previous.replace(previous.find(line), line.size(),
                   "class hkbStateMachineTransitionInfo 2\n  transition pointer hkbBlendingTransitionEffect\n"
                   "  condition pointer *\n  eventId int32\n  toStateId int32\n");
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(previous + kExpressionBehavior, bytes, &error)) << error;
  hkx::Packfile second;
  ASSERT_TRUE(second.Read(bytes.data(), bytes.size(), &error)) << error;
  hkRootLevelContainer loaded;
  EXPECT_TRUE(loaded.Build(second, &error)) << error;
  // One of the layout before that (without its condition) is refused by size and version.
  std::string former = Hkx::BehaviorClassDescriptions();
  former.replace(former.find(line), line.size(),
                 "class hkbStateMachineTransitionInfo 1\n  transition pointer hkbBlendingTransitionEffect\n"
                 "  eventId int32\n  toStateId int32\n");
  // The shortened class has no condition member, so the three lines that set one have to go from
  // the text before it can be written.
  std::string objects = kExpressionBehavior;
  for (const char* member : {"  condition @starts\n", "  condition @running\n", "  condition @broken\n"})
    objects.erase(objects.find(member), std::strlen(member));
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(former + objects, bytes, &error)) << error;
  hkx::Packfile old;
  // The packfile itself still reads without error. The refusal comes later, when Build compares
  // the class's version and size.
  ASSERT_TRUE(old.Read(bytes.data(), bytes.size(), &error)) << error;
  hkRootLevelContainer refused;
  EXPECT_FALSE(refused.Build(old, &error));
  EXPECT_NE(error.find("hkbStateMachineTransitionInfo has version 1 and size 16"), std::string::npos) << error;
}
