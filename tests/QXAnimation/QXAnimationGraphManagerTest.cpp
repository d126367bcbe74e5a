// The graph manager over graphs of the sample behaviour project: targets set
// once, channels bound by variable name, managers that follow others (their
// channels displaced and given back, the active graph's events relayed, no
// cycles), the lock order under concurrent use, and the deferred-update ring.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Gamebryo/NiNode.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/DeferredUpdate.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "tests/QXAnimation/SampleBehaviorProjectFixture.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// Puts no value into any graph and only counts Refresh calls, so a test can tell how often the
// manager refreshed this channel when it was bound or put back.
class CountingChannel : public QXAnimationGraphChannel {
 public:
  explicit CountingChannel(const char* name) : QXAnimationGraphChannel(QXFixedString(name)) {}
  void Refresh() override { ++m_refreshes; }
  int m_refreshes = 0;
};

class QXAnimationGraphManagerTest : public SampleBehaviorProjectFixture {
 protected:

  // A loaded, active graph of the sample project, or (loaded false) an empty one.
  static QXhkbAnimationGraphPtr Graph(bool loaded = true) {
    QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
    if (loaded) {
      // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
      // cannot stand in a function that returns one. A graph that fails to load is still handed to
      // the test, with the failure recorded.
      EXPECT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, true));
      EXPECT_TRUE(graph->Activate());
    }
    return graph;
  }
  // The order of the list becomes the order of the graphs, which the tests rely on twice: targets
  // are matched to graphs by position, and the first graph starts as the active one.
  static QXAnimationGraphManagerPtr Manager(std::initializer_list<QXhkbAnimationGraphPtr> graphs) {
    QXAnimationGraphManager::GraphArray array;
    for (const QXhkbAnimationGraphPtr& graph : graphs) array.Add(graph);
    return QXAnimationGraphManagerPtr(new QXAnimationGraphManager(array));
  }
  // Each raw channel gets a counted reference here, held by the array. A channel that nobody else
  // holds is therefore deleted with the array once the manager has declined it, so a test that
  // reads it afterwards must keep a reference of its own.
  static QXAnimationGraphManager::ChannelArray Channels(std::initializer_list<QXAnimationGraphChannel*> channels) {
    QXAnimationGraphManager::ChannelArray array;
    for (QXAnimationGraphChannel* channel : channels) array.Add(QXAnimationGraphChannelPtr(channel));
    return array;
  }
};

TEST_F(QXAnimationGraphManagerTest, TargetsAreSetOncePerGraphAndWrongNodeListsChangeNothing) {
  QXhkbAnimationGraphPtr first = Graph();
  QXhkbAnimationGraphPtr second = Graph();
  QXAnimationGraphManagerPtr manager = Manager({first, second});
  NiPointer<NiNode> a = new NiNode;
  NiPointer<NiNode> b = new NiNode;

  // One node for two graphs: the count is checked before anything is assigned, so even the first
  // graph, for which a node was given, stays without a target.
  QXTArray<NiAVObject*> shortList;
  shortList.Add(a);
  EXPECT_FALSE(manager->SetTargets(shortList));
  EXPECT_EQ(m_messages->CountWarnings("passed 1 but was expecting 2"), 1);
  EXPECT_EQ(first->GetTarget(), nullptr);

  // A null entry makes the call return false, but only that entry is skipped. The second graph
  // still receives b, which is the state the next call starts from.
  QXTArray<NiAVObject*> withNull;
  withNull.Add(nullptr);
  withNull.Add(b);
  EXPECT_FALSE(manager->SetTargets(withNull));
  EXPECT_EQ(m_messages->CountWarnings("Null NiAVObject passed into SetTargets!"), 1);
  EXPECT_EQ(first->GetTarget(), nullptr);
  EXPECT_EQ(second->GetTarget(), static_cast<NiAVObject*>(b));

  // Now the first graph has no target and the second has b. The call therefore sets the first to a
  // and reports the precondition once, for the second, and that single refusal is enough to make
  // it return false.
  QXTArray<NiAVObject*> again;
  again.Add(a);
  again.Add(a);
  EXPECT_FALSE(manager->SetTargets(again));
  EXPECT_EQ(m_reports->Count("Precondition: This function should only be used to set up the targets once."), 1);
  EXPECT_EQ(first->GetTarget(), static_cast<NiAVObject*>(a));
  EXPECT_EQ(second->GetTarget(), static_cast<NiAVObject*>(b)) << "the first target stays";
}

TEST_F(QXAnimationGraphManagerTest, ChannelsBindByVariableNameOnceAndAreRefreshed) {
  // The second graph is not loaded and so knows no variables. This makes "Speed" bind to one graph
  // out of two, which is still a success but gives the warning checked below.
  QXAnimationGraphManagerPtr manager = Manager({Graph(), Graph(false)});
  CountingChannel* speed = new CountingChannel("Speed");
  CountingChannel* unknown = new CountingChannel("NoSuchVariable");
  // Without this reference the channel would be gone after BindChannels, and reading its refresh
  // count below would touch freed memory. The speed channel needs no such holder, since the
  // manager's list of bound channels keeps it.
  const QXAnimationGraphChannelPtr keepUnknown(unknown);  // the manager drops it
  EXPECT_TRUE(manager->BindChannels(Channels({speed, unknown})));
  ASSERT_EQ(manager->GetBoundChannels().GetSize(), 1u) << "a name no graph knows is dropped";
  EXPECT_EQ(manager->GetBoundChannels()[0].Get(), speed);
  EXPECT_EQ(m_messages->CountWarnings("Bound channel 'Speed' to only one of multiple graphs."), 1);
  EXPECT_EQ(speed->m_refreshes, 1);
  EXPECT_EQ(unknown->m_refreshes, 0);

  // The clash is by variable name, not by channel object: this is a different channel for a name
  // already bound. It is not read after the call, as nothing here holds it any longer.
  CountingChannel* second = new CountingChannel("Speed");
  EXPECT_FALSE(manager->BindChannels(Channels({second})));
  EXPECT_EQ(m_messages->CountWarnings("Animation Graph Manager Channel already registered."), 1);
  ASSERT_EQ(manager->GetBoundChannels().GetSize(), 1u);
  EXPECT_EQ(manager->GetBoundChannels()[0].Get(), speed) << "the first binding stays";
}

TEST_F(QXAnimationGraphManagerTest, AFollowerTakesItsParentsChannelsAndGetsItsOwnBack) {
  QXAnimationGraphManagerPtr parent = Manager({Graph()});
  QXAnimationGraphManagerPtr follower = Manager({Graph()});
  CountingChannel* parentSpeed = new CountingChannel("Speed");
  CountingChannel* ownSpeed = new CountingChannel("Speed");
  CountingChannel* ownState = new CountingChannel("iState");
  ASSERT_TRUE(parent->BindChannels(Channels({parentSpeed})));
  ASSERT_TRUE(follower->BindChannels(Channels({ownSpeed, ownState})));

  // The follower has two channels and the parent one. They share the name "Speed", so the parent's
  // takes that place and the follower's own moves to the replaced list; "iState" has no rival and
  // stays. The bound count remains 2 rather than growing to 3.
  EXPECT_TRUE(parent->AddDependentManager(follower.Get()));
  ASSERT_EQ(follower->GetBoundChannels().GetSize(), 2u);
  EXPECT_TRUE(follower->GetBoundChannels().Contains(QXAnimationGraphChannelPtr(parentSpeed)));
  EXPECT_TRUE(follower->GetBoundChannels().Contains(QXAnimationGraphChannelPtr(ownState)));
  ASSERT_EQ(follower->GetReplacedChannels().GetSize(), 1u);
  EXPECT_EQ(follower->GetReplacedChannels()[0].Get(), ownSpeed);

  // Adding the same manager again returns true but makes no second link, so the one removal below
  // is enough to undo both calls.
  EXPECT_TRUE(parent->AddDependentManager(follower.Get()));
  EXPECT_EQ(m_messages->CountWarnings("A manager is added a second time as dependent."), 1);
  EXPECT_EQ(parent->GetDependentCount(), 1u);

  // Binding has refreshed this channel already, so the check after the removal compares against
  // the count taken here instead of a fixed number. The pointer stays valid because the replaced
  // list holds the channel.
  const int refreshes = ownSpeed->m_refreshes;
  EXPECT_TRUE(parent->RemoveDependentManager(follower.Get()));
  EXPECT_EQ(parent->GetDependentCount(), 0u);
  EXPECT_TRUE(follower->GetReplacedChannels().IsEmpty());
  EXPECT_TRUE(follower->GetBoundChannels().Contains(QXAnimationGraphChannelPtr(ownSpeed)));
  EXPECT_FALSE(follower->GetBoundChannels().Contains(QXAnimationGraphChannelPtr(parentSpeed)));
  EXPECT_EQ(ownSpeed->m_refreshes, refreshes + 1);
  EXPECT_FALSE(parent->RemoveDependentManager(follower.Get())) << "no longer a dependent";
}

TEST_F(QXAnimationGraphManagerTest, ManagersThatWouldFollowThemselvesAreRefused) {
  QXAnimationGraphManagerPtr a = Manager({Graph()});
  QXAnimationGraphManagerPtr b = Manager({Graph()});
  QXAnimationGraphManagerPtr c = Manager({Graph()});
  EXPECT_FALSE(a->AddDependentManager(nullptr));
  EXPECT_EQ(m_reports->Count("Passed in graph manager should not be null."), 1);
  EXPECT_FALSE(a->AddDependentManager(a.Get()));
  EXPECT_EQ(m_reports->Count("You should not make a graph manager dependent on itself!"), 1);
  ASSERT_TRUE(a->AddDependentManager(b.Get()));
  ASSERT_TRUE(b->AddDependentManager(c.Get()));
  // The links so far run from a to b to c. Adding a under c would close the ring, although c has
  // no direct link to a, so the check has to walk the whole chain of followers. Together with the
  // next call, which would close the shorter ring of a and b, this gives the two warnings.
  EXPECT_FALSE(c->AddDependentManager(a.Get())) << "a follows nothing, but c follows a through b";
  EXPECT_FALSE(b->AddDependentManager(a.Get()));
  EXPECT_EQ(m_messages->CountWarnings("cannot follow a manager that follows it"), 2);
  EXPECT_EQ(c->GetDependentCount(), 0u);
  // HasDependent also looks through the followers' followers: c is not a direct dependent of a and
  // is found through b.
  EXPECT_TRUE(a->HasDependent(c.Get()));
  EXPECT_FALSE(c->HasDependent(a.Get()));
  // The links must not keep the managers alive in a ring.
  EXPECT_TRUE(b->RemoveDependentManager(c.Get()));
  EXPECT_TRUE(a->RemoveDependentManager(b.Get()));
}

TEST_F(QXAnimationGraphManagerTest, TheActiveGraphsEventsReachEveryFollowerButNotItsOwnGraphs) {
  QXhkbAnimationGraphPtr active = Graph();
  // This graph belongs to no manager, while the sibling belongs to the parent but is not its
  // active graph. Between them they cover both ways an event can have no listening manager.
  QXhkbAnimationGraphPtr inactive = Graph();
  QXhkbAnimationGraphPtr sibling = Graph();
  QXAnimationGraphManagerPtr parent = Manager({active, sibling});
  QXhkbAnimationGraphPtr followerA = Graph();
  QXhkbAnimationGraphPtr followerB = Graph(false);
  QXAnimationGraphManagerPtr follower = Manager({followerA, followerB});
  QXhkbAnimationGraphPtr grandGraph = Graph();
  QXAnimationGraphManagerPtr grandFollower = Manager({grandGraph});
  ASSERT_TRUE(parent->AddDependentManager(follower.Get()));
  ASSERT_TRUE(follower->AddDependentManager(grandFollower.Get()));

  // An event of a graph the manager does not listen to goes nowhere.
  QXAnimationGraphEvent walk(QXFixedString("Walk"), nullptr);
  // The graph also offers a SendEvent that takes an event name and feeds it into the behaviour.
  // The qualified call picks the event source instead, which tells the listeners and leaves the
  // sender's own state alone.
  inactive->QXTEventSource<QXAnimationGraphEvent>::SendEvent(&walk);
  sibling->QXTEventSource<QXAnimationGraphEvent>::SendEvent(&walk);
  EXPECT_EQ(followerA->GetCurrentStateName(), "Idle");

  // The parent hears its active graph and passes the event to the follower's graphs, and the
  // follower passes it on to its own follower. The sender and its sibling stay in "Idle", since
  // the relay goes down to followers and not back into the parent's graphs.
  active->QXTEventSource<QXAnimationGraphEvent>::SendEvent(&walk);
  EXPECT_EQ(followerA->GetCurrentStateName(), "Walk");
  EXPECT_EQ(grandGraph->GetCurrentStateName(), "Walk") << "relayed on through the follower's followers";
  EXPECT_EQ(active->GetCurrentStateName(), "Idle");
  EXPECT_EQ(sibling->GetCurrentStateName(), "Idle");

  // Of a manager's two graphs only the loaded one knows the event.
  QXAnimationGraphManagerPtr pair = Manager({Graph(), Graph(false)});
  // The return value counts the graphs that accepted the event, not the graphs asked.
  EXPECT_EQ(pair->NotifyGraphs(QXFixedString("Walk")), 1u);
  EXPECT_TRUE(follower->RemoveDependentManager(grandFollower.Get()));
  EXPECT_TRUE(parent->RemoveDependentManager(follower.Get()));
}

TEST_F(QXAnimationGraphManagerTest, FollowingAndEventsFromSeveralThreadsKeepOneLockOrder) {
  QXAnimationGraphManagerPtr parent = Manager({Graph()});
  QXAnimationGraphManagerPtr follower = Manager({Graph()});
  QXAnimationGraphManagerPtr grandFollower = Manager({Graph()});
  ASSERT_TRUE(follower->AddDependentManager(grandFollower.Get()));
  std::atomic<bool> stop{false};
  // One thread sends events through the managers while the other links and unlinks them. If the
  // two paths took the managers' locks in opposite orders they could deadlock, and the test would
  // then hang rather than fail. The lambda uses the locals by reference, so it must be joined
  // before they go.
  std::thread events([&] {
    while (!stop.load()) {
      parent->NotifyGraphs(QXFixedString("Walk"));
      follower->NotifyGraphs(QXFixedString("Idle"));
    }
  });
  for (int i = 0; i < 200; ++i) {
    // EXPECT keeps the loop running after a failure. An ASSERT would return with the thread still
    // joinable, and destroying such a std::thread ends the program.
    EXPECT_TRUE(parent->AddDependentManager(follower.Get()));
    EXPECT_TRUE(parent->RemoveDependentManager(follower.Get()));
  }
  stop = true;
  events.join();
  EXPECT_EQ(parent->GetDependentCount(), 0u);
  EXPECT_TRUE(follower->RemoveDependentManager(grandFollower.Get()));
}

// The clips the events would start, asked of one graph of the manager.
TEST_F(QXAnimationGraphManagerTest, ProspectiveClipsComeFromTheNamedOrTheActiveGraphWithItsProjectName) {
  QXhkbAnimationGraphPtr idle = Graph();
  QXhkbAnimationGraphPtr walking = Graph();
  // Puts this graph into the walking state first, so that a further "Walk" would start no clip
  // there. The two graphs then give different answers to the same question.
  ASSERT_TRUE(walking->SendEvent("Walk"));
  QXAnimationGraphManagerPtr manager = Manager({idle, walking});
  struct Case {
    int32_t m_index;
    bool m_found;
  } cases[] = {{-1, true} /* the active graph, the first */, {0, true}, {1, false} /* walking already */, {2, false}};
  for (const Case& c : cases) {
    QXFixedString project;
    std::vector<QXhkbAnimationGraph::ProspectiveClip> clips;
    EXPECT_EQ(manager->CollectProspectiveClips({"Walk"}, c.m_index, project, clips), c.m_found) << c.m_index;
    EXPECT_EQ(clips.size(), c.m_found ? 1u : 0u) << c.m_index;
    // The project name is filled in for any graph that exists, even at index 1 where no clip is
    // found. Index 2 names no graph, so there the name is not checked.
    if (c.m_index < 2) {
      EXPECT_STREQ(project.c_str(), "Sample") << c.m_index;
    }
  }
  // With the second graph active, index -1 leads to the one that is already walking, so the
  // question that found a clip before now finds none.
  ASSERT_TRUE(manager->SetActiveGraph(1));
  QXFixedString project;
  std::vector<QXhkbAnimationGraph::ProspectiveClip> clips;
  EXPECT_FALSE(manager->CollectProspectiveClips({"Walk"}, -1, project, clips));
}

TEST(DeferredUpdateTest, TheRingHolds128ManagersAndWraps) {
  DeferredUpdate::Create();
  DeferredUpdate* queue = DeferredUpdate::GetSingleton();
  QXAnimationGraphManager::GraphArray graphs;
  graphs.Add(QXhkbAnimationGraphPtr(new QXhkbAnimationGraph(nullptr, false)));
  QXAnimationGraphManagerPtr manager(new QXAnimationGraphManager(graphs));
  // The same manager goes in 128 times: entries are not merged, and each one holds its own
  // reference.
  for (uint32_t i = 0; i < DeferredUpdate::kCapacity; ++i) ASSERT_TRUE(queue->Push(manager));
  EXPECT_FALSE(queue->Push(manager));
  EXPECT_FALSE(queue->TryPush(manager));
  // 128 entries plus the local pointer make 129, so the two refused pushes left no reference
  // behind.
  EXPECT_EQ(manager->GetRefCount(), 129u);
  QXAnimationGraphManagerPtr out;
  EXPECT_TRUE(queue->Pop(out));
  EXPECT_EQ(out.Get(), manager.Get());
  EXPECT_TRUE(queue->TryPush(manager));
  // The 128 pushes brought the index from 0 round to 0 again, and the push into the freed slot
  // moved it to 1. One pop put the pop index at 1 too, so equal indices here mean a full ring;
  // only the count tells this from an empty one.
  EXPECT_EQ(queue->GetPushIndex(), 1u) << "the push index wrapped after 127";
  EXPECT_EQ(queue->GetPopIndex(), 1u);
  out.Release();
  while (queue->TryPop(out)) {
  }
  EXPECT_EQ(queue->GetCount(), 0u);
  // Gives up whatever the last pop left in out, so that the count below is 1 only if the emptied
  // slots have let go of their references as well.
  out.Release();
  EXPECT_EQ(manager->GetRefCount(), 1u);
  DeferredUpdate::Destroy();
}

}  // namespace
