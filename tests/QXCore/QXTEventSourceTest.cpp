/*
 * Follows events from a source to its registered sinks, with the emphasis on changes made while a
 * send is running. Each sink appends one letter to a shared log, so the string returned by Send
 * shows who was called and in which order. Sinks can carry a reaction that registers, removes or
 * sends again from inside the callback. Removed sinks are skipped at once, while added ones wait
 * for a later send.
 */
#include "QXCore/QXTEventSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

namespace {

struct TestEvent {
  int value;
};

using Source = QXTEventSource<TestEvent>;

// Records its name in a shared log and runs an optional reaction.
class RecordingSink : public QXTEventSink<TestEvent> {
 public:
  RecordingSink(char name, std::string& log) : m_name(name), m_log(log) {}
  QXEventResult ProcessEvent(const TestEvent* event, QXTEventSource<TestEvent>* source) override {
    m_log += m_name;
    // The letter is logged before the reaction runs, so the letters of a nested send follow this
    // one. The stop flag is read last, which lets a reaction set it.
    if (m_reaction) {
      m_reaction(event, source);
    }
    return m_stop ? QXEventResult::Stop : QXEventResult::Continue;
  }
  char m_name;
  std::string& m_log;
  bool m_stop = false;
  std::function<void(const TestEvent*, Source*)> m_reaction;
};

// Member order matters: the sinks keep a reference to the log, so it is declared first and
// destroyed last. The source goes before the sinks it points to.
struct Fixture {
  std::string log;
  RecordingSink a{'A', log}, b{'B', log}, c{'C', log}, d{'D', log};
  Source source;
  TestEvent event{1};
  // Registers the sinks in this order.
  void Add(std::initializer_list<RecordingSink*> sinks) {
    for (RecordingSink* sink : sinks) source.AddEventSink(sink);
  }
  std::string Send() {
    // Cleared here and not in a nested SendEvent, so the result holds the letters of this send and
    // those nested in it.
    log.clear();
    source.SendEvent(&event);
    return log;
  }
};

}  // namespace

TEST(QXTEventSource, SinksAreCalledInOrderAndARemovalMovesTheLastSinkIntoItsPlace) {
  Fixture f;
  EXPECT_EQ(f.Send(), "");
  f.Add({&f.a, &f.b, &f.c});
  f.source.AddEventSink(&f.b);  // already registered: nothing
  f.source.AddEventSink(nullptr);
  EXPECT_EQ(f.Send(), "ABC");
  // C, the last sink, takes B's place. Adding B again gives A, C, B, and removing A then moves B
  // to the front, hence "BC".
  f.source.UnregisterSink(&f.b);
  EXPECT_EQ(f.Send(), "AC");
  f.source.AddEventSink(&f.b);
  f.source.UnregisterSink(&f.a);
  EXPECT_EQ(f.Send(), "BC");
}

TEST(QXTEventSource, ASinkThatAsksToStopEndsTheWalk) {
  Fixture f;
  f.Add({&f.a, &f.b, &f.c});
  f.b.m_stop = true;
  // B's own letter is there because it answers Stop after handling the event.
  EXPECT_EQ(f.Send(), "AB");
}

TEST(QXTEventSource, RegistrationsDuringANotificationTakeEffectAfterIt) {
  Fixture f;
  f.Add({&f.a, &f.b, &f.c});
  // Runs in the first callback, while B and C are still to be visited.
  f.a.m_reaction = [&](const TestEvent*, Source* source) {
    source->AddEventSink(&f.d);
    source->UnregisterSink(&f.c);
  };
  EXPECT_EQ(f.Send(), "AB");  // C skipped at once, D not yet called
  f.a.m_reaction = nullptr;
  EXPECT_EQ(f.Send(), "ABD");
  EXPECT_EQ(f.source.GetSinkCount(), 3u);
}

TEST(QXTEventSource, RemoveThenAddInOneNotificationCancelsTheRemovalAndViceVersa) {
  Fixture f;
  f.Add({&f.a, &f.b});
  // Each pair undoes itself: B keeps its registration and is still called in this send, and C
  // never becomes a sink.
  f.a.m_reaction = [&](const TestEvent*, Source* source) {
    source->UnregisterSink(&f.b);
    source->AddEventSink(&f.b);
    source->AddEventSink(&f.c);
    source->UnregisterSink(&f.c);
  };
  EXPECT_EQ(f.Send(), "AB");
  f.a.m_reaction = nullptr;
  EXPECT_EQ(f.Send(), "AB");
}

TEST(QXTEventSource, ANestedSendWalksTheSameListAndPendingChangesWaitForTheOutermost) {
  Fixture f;
  f.Add({&f.a, &f.b, &f.c});
  TestEvent nested{2};
  f.a.m_reaction = [&](const TestEvent* event, Source* source) {
    // The nested event carries 2, which keeps the reaction from sending again without end.
    if (event->value == 1) {
      source->UnregisterSink(&f.c);
      source->AddEventSink(&f.d);
      source->SendEvent(&nested);
      // The inner send has returned but the outer one has not, so the source must still count as
      // notifying; applying pending changes now would alter the list under the outer walk.
      EXPECT_TRUE(source->IsNotifying());
    }
  };
  // The outer A, then A and B of the nested send, then the outer B. C was removed before either
  // walk reached it.
  EXPECT_EQ(f.Send(), "AABB");
  EXPECT_EQ(f.source.GetSinkCount(), 2u);
  EXPECT_FALSE(f.source.IsNotifying());
  f.a.m_reaction = nullptr;
  EXPECT_EQ(f.Send(), "ABD");
}

TEST(QXTEventSource, ASourceLeftWithoutSinksAndOneRegisteredAgainOrFromAnotherThreadAreSeenBySends) {
  Fixture f;
  // The only sink removes itself during a send: it leaves when the send ends.
  f.a.m_reaction = [&f](const TestEvent*, Source* source) { source->UnregisterSink(&f.a); };
  f.Add({&f.a});
  EXPECT_EQ(f.Send(), "A");
  EXPECT_EQ(f.source.GetSinkCount(), 0u);
  EXPECT_EQ(f.Send(), "");
  // Added during a send to an otherwise empty list: called by the next send.
  f.b.m_reaction = [&f](const TestEvent*, Source* source) { source->AddEventSink(&f.c); };
  f.Add({&f.b});
  EXPECT_EQ(f.Send(), "B");
  // B's reaction runs again here and adds C a second time, which has no effect because C is
  // already registered.
  EXPECT_EQ(f.Send(), "BC");
  f.source.UnregisterSink(&f.b);
  f.source.UnregisterSink(&f.c);
  EXPECT_EQ(f.Send(), "");
  // A sink registered on another thread before the send is called.
  std::thread other([&f] { f.source.AddEventSink(&f.d); });
  // Joining first orders the registration before the send, so the result does not depend on
  // timing.
  other.join();
  EXPECT_EQ(f.Send(), "D");
}
