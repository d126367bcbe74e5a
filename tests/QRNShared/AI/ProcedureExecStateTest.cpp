/*
 * Checks how exec states are created by name, hold child states, react to spell cast events and
 * are destroyed. The first tests work on the state objects directly: a state made from a tree item
 * is compared with that item, and random branches are drawn repeatedly to collect their child
 * orders. The later tests share a fixture whose Send pushes an event through the shared spell cast
 * source, which reaches the states that registered themselves when they were made. States are raw
 * pointers, so each one has to be destroyed by name of its owner or handed to a parent state.
 */
#include "QRNShared/AI/VLTProcedureExecStates.h"

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/AI/VLTProcedureTreeBranchExecStates.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QRNShared/AI/VLTProcedureTreeRandom.h"
#include "QRNShared/AI/VLTProcedureTreeSequence.h"
#include "QRNShared/AI/VLTProcedureTreeSimultaneous.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// The caller owns the result until it passes it to SetChild, AddEntry or DestroyExecState. Callers
// downcast with static_cast, which checks nothing, so the name and the target type must agree.
IProcedureTreeExecState* Make(const char* name) { return CreateExecStateByName(QXFixedString(name)); }

TEST(ProcedureExecStateTest, EveryRegisteredExecStateIsMadeClearedAndDestroyedByName) {
  ReportCapture reports;
  for (uint32_t i = 0; i < kExecStateCount; ++i) {
    SCOPED_TRACE(GetExecStateNameAt(i));
    IProcedureTreeExecState* state = Make(GetExecStateNameAt(i));
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetName().c_str(), GetExecStateNameAt(i));
    // Both calls hit a state that has just been made, so they must cope with fields that nobody
    // has filled in.
    state->Clear();
    state->RuntimeNotify(1);
    DestroyExecState(state);
  }
  // An unregistered name gives null quietly: the report list must still be empty afterwards.
  EXPECT_EQ(Make("LockDoors"), nullptr);
  EXPECT_TRUE(reports.m_reports.empty());
  // Initial values the runtime relies on.
  auto* sandbox = static_cast<VLTProcedureSandboxExecState*>(Make("Sandbox"));
  EXPECT_EQ(sandbox->m_value0, 1u);
  EXPECT_EQ(sandbox->m_value2, -1);
  EXPECT_EQ(sandbox->m_byte0, 255);
  EXPECT_EQ(sandbox->m_weights[6], 128);
  EXPECT_EQ(sandbox->m_switches[5], 1);
  EXPECT_EQ(sandbox->m_time0, -FLT_MAX);
  DestroyExecState(sandbox);
  auto* follow = static_cast<VLTProcedureFollowExecState*>(Make("Follow"));
  EXPECT_EQ(follow->m_minRadius, 128.0f);
  EXPECT_EQ(follow->m_maxRadius, 256.0f);
  DestroyExecState(follow);
}

TEST(ProcedureExecStateTest, ChildStatesAreOwnedClearedAndRecognisedByTheirItems) {
  ReportCapture reports;
  std::unique_ptr<VLTProcedureTreeSequence> sequence(
      static_cast<VLTProcedureTreeSequence*>(CreateProcedureTreeItem(VLTProcedureTreeSequence::GetStaticName())));
  auto* travel = static_cast<VLTProcedureTreeProcedure*>(CreateProcedureTreeItem(QXFixedString("Procedure")));
  travel->SetProcedure(CreateProcedure(QXFixedString("Travel")));
  sequence->AddChild(travel);

  auto* state = static_cast<VLTProcedureTreeOneChildExecState*>(sequence->CreateExecState());
  ASSERT_NE(state, nullptr);
  // A state with no child state yet still matches its item.
  EXPECT_TRUE(sequence->IsExecStateOf(state));
  state->SetChild(travel->CreateExecState());
  EXPECT_TRUE(sequence->IsExecStateOf(state));
  // The index is still 0, where the sequence holds the Travel procedure, so a Wait state there
  // breaks the match although the outer state has not changed.
  state->SetChild(Make("Wait"));
  EXPECT_FALSE(sequence->IsExecStateOf(state));
  // The sequence has one child, so index 1 is one past the end. Clear drops the child state but
  // keeps the index, which is why the match below fails even though an absent child was accepted
  // earlier.
  state->SetCurrentIndex(1);
  state->Clear();
  EXPECT_EQ(state->GetChild(), nullptr);
  EXPECT_EQ(state->GetCurrentChildIndex(), 1u);
  EXPECT_FALSE(sequence->IsExecStateOf(state));  // past the children
  DestroyExecState(state);

  // Simultaneous: the first entry child that has a location answers.
  auto* simultaneous = static_cast<VLTProcedureTreeSimultaneousExecState*>(Make("Simultaneous"));
  simultaneous->AddEntry(0, nullptr);
  simultaneous->AddEntry(1, Make("Wait"));
  auto* hold = static_cast<VLTProcedureHoldPositionExecState*>(Make("HoldPosition"));
  simultaneous->AddEntry(2, hold);
  // The lookup has to step over the null entry and over states that offer no location, ending in
  // null.
  EXPECT_EQ(simultaneous->GetLocation(), nullptr);
  auto* dialogue = static_cast<VLTProcedureDialogueExecState*>(Make("Dialogue"));
  simultaneous->AddEntry(3, dialogue);
  // The result points into the dialogue state itself, so it is compared before Clear empties the
  // entries.
  EXPECT_EQ(simultaneous->GetTopicOrSubtype(), &dialogue->m_topic);
  simultaneous->Clear();
  EXPECT_TRUE(simultaneous->GetEntries().IsEmpty());
  DestroyExecState(simultaneous);
  EXPECT_TRUE(reports.m_reports.empty());
}

TEST(ProcedureExecStateTest, RandomBranchesDrawAnOrderThatMovesEveryChild) {
  ReportCapture reports;
  // The generator is shared by the random branches; a fixed seed makes the draws below repeatable.
  VLTProcedureTreeRandom::GetRandomGenerator().Seed(12345);
  for (uint32_t count = 1; count <= 3; ++count) {
    SCOPED_TRACE(count);
    std::unique_ptr<IProcedureTreeItem> random(CreateProcedureTreeItem(QXFixedString("Random")));
    for (uint32_t i = 0; i < count; ++i) {
      static_cast<VLTProcedureTreeBranch*>(random.get())->AddChild(CreateProcedureTreeItem(QXFixedString("Sequence")));
    }
    std::set<std::vector<uint32_t>> seen;
    for (int draw = 0; draw < 40; ++draw) {
      auto* state = static_cast<VLTProcedureTreeRandomExecState*>(random->CreateExecState());
      ASSERT_NE(state, nullptr);
      std::vector<uint32_t> order(state->GetOrder().begin(), state->GetOrder().end());
      seen.insert(order);
      EXPECT_EQ(state->GetCurrentChildIndex(), order[0]);
      DestroyExecState(state);
    }
    // No child may keep its own position. With three children, {0, 2, 1} is ruled out because 0
    // stays first, which leaves only {1, 2, 0} and {2, 0, 1}. A single child has nowhere to move,
    // so {0} is accepted. Comparing whole sets also requires both three-child orders to turn up
    // within the 40 draws.
    const std::set<std::vector<uint32_t>> expected[] = {{{0}}, {{1, 0}}, {{1, 2, 0}, {2, 0, 1}}};
    EXPECT_EQ(seen, expected[count - 1]);
  }
  // Made by name rather than from an item, this state has no order to index, so it falls back to 0
  // and files one report.
  auto* empty = static_cast<VLTProcedureTreeRandomExecState*>(Make("Random"));
  EXPECT_EQ(empty->GetCurrentChildIndex(), 0u);
  EXPECT_EQ(reports.Count("VLTProcedureTreeRandomExecState - accessing index out of bounds ", -1), 1);
  DestroyExecState(empty);
}

class SpellCastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_actor = new QRNObjectREFR();
    m_actorHold = m_actor;
    m_actor->GetHandle(m_handle);
    m_other = new QRNObjectREFR();
    m_otherHold = m_other;
    m_spell.SetFormID(0x2000, false);
  }
  void TearDown() override {
    m_actorHold = nullptr;
    m_otherHold = nullptr;
  }
  void Send(QRNObjectREFR* caster, uint32_t spell) {
    // The event lives in this stack frame, so sinks may use the pointer only until SendEvent
    // returns.
    const QRNSpellCastEvent event{caster, spell};
    AIEventSourceTable::GetSpellCastSource().SendEvent(&event);
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  DataHandlerScope m_handler{0x800};
  QRNObjectREFR* m_actor = nullptr;
  QXHandleRefPointer<QRNObjectREFR> m_actorHold;
  QXPointerHandle<QRNObjectREFR> m_handle;
  QRNObjectREFR* m_other = nullptr;
  QXHandleRefPointer<QRNObjectREFR> m_otherHold;
  QRNPlaceholderForm m_spell{kFormTypeSPEL};
};

TEST_F(SpellCastTest, UseMagicCountsCastsOfItsSpellByItsActorWhileCasting) {
  // The source outlives a single test, so counts are compared with this starting value instead of
  // zero.
  const uint32_t sinks = AIEventSourceTable::GetSpellCastSource().GetSinkCount();
  auto* state = static_cast<VLTProcedureUseMagicExecState*>(Make("UseMagic"));
  EXPECT_TRUE(AIEventSourceTable::IsMade());
  EXPECT_EQ(AIEventSourceTable::GetSpellCastSource().GetSinkCount(), sinks + 1);
  EXPECT_EQ(state->m_state, 2u);
  state->m_actor = m_handle;
  state->m_spell = &m_spell;
  state->m_castsLeft = 3;
  struct Case {
    const char* m_name;
    QRNObjectREFR* m_caster;
    uint32_t m_spell;
    uint32_t m_state;
    uint32_t m_expectedState;
    uint32_t m_expectedCasts;
  } cases[] = {
      {"another caster", m_other, 0x2000, 6, 6, 3},
      {"another spell", m_actor, 0x2001, 6, 6, 3},
      {"not casting", m_actor, 0x2000, 2, 2, 3},
      {"a cast", m_actor, 0x2000, 6, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    state->m_state = c.m_state;
    Send(c.m_caster, c.m_spell);
    EXPECT_EQ(state->m_state, c.m_expectedState);
    EXPECT_EQ(state->m_castsLeft, c.m_expectedCasts);
  }
  auto* shout = static_cast<VLTProcedureShoutExecState*>(Make("Shout"));
  EXPECT_EQ(shout->m_value0, 3u);
  shout->m_actor = m_handle;
  shout->m_state = 2;
  Send(m_actor, 0x2000);
  EXPECT_EQ(shout->m_state, 2u);  // no shout set
  DestroyExecState(shout);
  DestroyExecState(state);
  EXPECT_EQ(AIEventSourceTable::GetSpellCastSource().GetSinkCount(), sinks);
}

// Destroys the state it is given while entry 41 notifies.
class DestroyingSink final : public QXTEventSink<QRNSpellCastEvent> {
 public:
  // Runs inside SendEvent, so the state leaves the sink list while that list is being walked.
  QXEventResult ProcessEvent(const QRNSpellCastEvent*, QXTEventSource<QRNSpellCastEvent>*) override {
    DestroyExecState(m_state);
    m_state = nullptr;
    return QXEventResult::Continue;
  }
  IProcedureTreeExecState* m_state = nullptr;
};

TEST_F(SpellCastTest, AStateDestroyedWhileTheEntryNotifiesIsNotCalledAgain) {
  QXTEventSource<QRNSpellCastEvent>& source = AIEventSourceTable::GetSpellCastSource();
  const uint32_t sinks = source.GetSinkCount();
  DestroyingSink destroyer;
  // Registered before the state is made, because the case depends on the destroyer being notified
  // first.
  source.AddEventSink(&destroyer);
  auto* state = static_cast<VLTProcedureUseMagicExecState*>(Make("UseMagic"));
  state->m_actor = m_handle;
  state->m_spell = &m_spell;
  state->m_state = 6;
  destroyer.m_state = state;
  Send(m_actor, 0x2000);  // the destroyer runs first; the removed state is skipped
  // Only the destroyer is left. The local state pointer now dangles and must not be used.
  EXPECT_EQ(source.GetSinkCount(), sinks + 1);
  // The sink is a local object, so it has to leave the source before this scope ends.
  source.UnregisterSink(&destroyer);
  EXPECT_EQ(source.GetSinkCount(), sinks);
}

TEST_F(SpellCastTest, TwoSendersReachTheStateOneAtATime) {
  auto* state = static_cast<VLTProcedureUseMagicExecState*>(Make("UseMagic"));
  state->m_actor = m_handle;
  state->m_spell = &m_spell;
  state->m_state = 6;
  state->m_castsLeft = 1;
  std::vector<std::thread> senders;
  for (int thread = 0; thread < 2; ++thread) {
    senders.emplace_back([this] {
      // These casts come from the wrong actor and change nothing; they keep both threads busy in
      // the source so that the two matching casts are more likely to overlap.
      for (int i = 0; i < 200; ++i) Send(m_other, 0x2000);
      Send(m_actor, 0x2000);
    });
  }
  // Joining first makes the senders' writes visible here, so the fields can be read without a
  // lock.
  for (std::thread& sender : senders) sender.join();
  // The first cast moved the state to 5; the second found it no longer casting.
  EXPECT_EQ(state->m_state, 5u);
  // One cast was left and two matching ones were sent: the first takes it from 1 to 0, and the
  // second must not subtract again.
  EXPECT_EQ(state->m_castsLeft, 0u);
  DestroyExecState(state);
}

}  // namespace
