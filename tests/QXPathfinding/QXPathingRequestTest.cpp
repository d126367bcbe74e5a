/*
 * Tests the pathing request: its defaults, the check whether a path can be built at all, copying,
 * saving and loading, its debug text and its filter for avoiding other actors. Most tests hold a
 * PathingReportCapture and compare the reports made meanwhile, so an unexpected report fails a
 * test just as a wrong value does. The save tests write to a MemoryStream and compare whole byte
 * strings, which also covers fields not checked by name. The filter depends on an avoidance
 * manager that exists only while a test keeps one alive.
 */
#include "QXPathfinding/QXPathingRequest.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/ActorAvoidanceManager.h"
#include "QXPathfinding/IQXDebugTextSink.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXNullPathingLog.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

TEST(QXPathingRequest, NewRequestsHoldTheDefaultsAndAreMadeByTheirKey) {
  PathingReportCapture capture;
  // The factory finds the class by its key, and the object made has to report that same key.
  QXTSmartPointer<QXPathingRequest> request(QXTPathingFactory<QXPathingRequest>::Create(0x142FC1A3u));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->GetTypeKey(), 0x142FC1A3u);
  EXPECT_EQ(request->m_start.m_heading, FLT_MAX);
  EXPECT_EQ(request->m_goal.GetRadius(), 35.0f);
  EXPECT_EQ(request->m_goal.m_parameter, 180.0f);
  EXPECT_EQ(request->m_goal.m_extra, 0.0f);
  EXPECT_EQ(request->m_goal.m_arrival, FLT_MAX);
  EXPECT_EQ(request->m_searchRadius, FLT_MAX);
  EXPECT_EQ(request->m_actorRadius, 35.0f);
  EXPECT_EQ(request->m_actorSize, 128.0f);
  EXPECT_EQ(request->m_searchFlags, 0x435u);
  EXPECT_EQ(request->m_pathFlags, 0x09);
  EXPECT_EQ(request->m_retryCount, 3);
  EXPECT_EQ(request->m_preferredFactor, 0.5f);
  EXPECT_EQ(request->m_tangentSmoothingFactor, 1.0f);
  EXPECT_EQ(request->m_formListParameter, 12u);
  EXPECT_EQ(request->GetLog(), QXNullPathingLog::GetInstance());
  // The default log swallows the message: the check at the end of the test finds no reports.
  request->GetLog()->Error("%d", 1);
  // A radius of zero or less is stored as FLT_MAX, so it means no limit and not a goal that can't
  // be reached.
  for (float radius : {0.0f, -5.0f}) {
    request->m_goal.SetRadius(radius);
    EXPECT_EQ(request->m_goal.GetRadius(), FLT_MAX) << radius;
  }
  QXPathingRequest::EdgeCostParameters costs;
  // The radius is raised from the default 35 to 80 before the call, and the result then calls the
  // actor large. The other values come from the default flags and factor.
  request->m_actorRadius = 80.0f;
  request->GetEdgeCostParameters(costs);
  EXPECT_EQ(costs.preferredFactor, 0.5f);
  EXPECT_TRUE(costs.largeActor);
  EXPECT_TRUE(costs.canSwim);
  EXPECT_TRUE(costs.canWalk);
  EXPECT_TRUE(capture.m_reports.empty());
}

// Two things are needed: a goal that has a cell or is marked as having no fixed place, and search
// flags that let the actor move. Only the lack of movement is reported; a goal without either mark
// is refused silently, as the third case shows.
TEST(QXPathingRequest, OnlyAGoalWithACellAndAMovingActorCanBePathed) {
  PathingReportCapture capture;
  struct Case {
    uint32_t searchFlags;
    bool cell, noFixedPlace, result;
    int warnings;
  } const cases[] = {
      {0x01, true, false, false, 1}, {0x40, true, false, true, 0}, {0x435, false, false, false, 0},
      {0x435, false, true, true, 0}, {0x10, true, false, true, 0},
  };
  for (const Case& c : cases) {
    QXPathingRequest request;
    request.m_actorID = 0xABC;
    request.m_searchFlags = c.searchFlags;
    if (c.cell) request.m_goal.m_location.m_cell = new TestPathingCell;
    if (c.noFixedPlace) request.m_goal.m_location.m_flags = QXPathingLocation::kNoFixedPlace;
    // Cleared for each case, so that the count below belongs to this case alone.
    capture.m_reports.clear();
    EXPECT_EQ(request.CanBuildPath(), c.result) << c.searchFlags;
    // The actor ID is printed as eight hex digits, so 0xABC appears as 00000abc.
    EXPECT_EQ(capture.Count("Pathing request for actor 00000abc says the actor cannot walk, swim or fly, can't build "
                            "a path for it"),
              c.warnings);
  }
}

TEST(QXPathingRequest, CopiesShareTheCountedPartsAndSavesRoundTrip) {
  PathingReportCapture capture;
  QXPathingRequest request;
  request.m_hideAreas = new QXNavmeshHideAreas;
  // The entries differ only in kind, so reading entry 1 back with kind 1 shows that the order is
  // kept.
  for (uint32_t kind : {0u, 1u}) {
    QXNavmeshHideAreas::Entry entry;
    entry.a = {1, 2, 3};
    entry.b = {4, 5, 6};
    entry.radius = 7;
    entry.weight = 8;
    entry.kind = kind;
    request.m_hideAreas->m_entries.Add(entry);
  }
  request.m_start.m_location.m_position = {10, 20, 30};
  request.m_goal.m_target = {1, 0, 0};
  request.m_goal.SetRadius(50);
  request.m_actorID = 0x14;
  request.m_formList.Add(0x99);
  request.m_formList.Add(0x98);
  request.m_pathFlags = 0x31;
  QXPathingRequest copy;
  request.CopyTo(&copy);
  // The copy points at the same hide areas and raises their count to 2, so a change made through
  // one request shows in the other.
  EXPECT_EQ(copy.m_hideAreas.Get(), request.m_hideAreas.Get());
  EXPECT_EQ(request.m_hideAreas->GetRefCount(), 2u);
  EXPECT_EQ(copy.m_formList.GetSize(), 2u);
  EXPECT_EQ(copy.m_goal.GetRadius(), 50.0f);
  request.CopyTo(nullptr);
  EXPECT_EQ(capture.Count("Cannot copy to a null destination pathing request"), 1);

  MemoryStream stream;
  ASSERT_TRUE(request.Save(stream));
  QXPathingRequest loaded;
  ASSERT_TRUE(loaded.Load(stream));
  // Nothing may be left over: Load has to read exactly as many bytes as Save wrote.
  EXPECT_EQ(stream.GetBytesLeft(), 0u);
  ASSERT_TRUE(loaded.m_hideAreas);
  ASSERT_EQ(loaded.m_hideAreas->m_entries.GetSize(), 2u);
  EXPECT_EQ(loaded.m_hideAreas->m_entries.GetData()[1].kind, 1u);
  EXPECT_EQ(loaded.m_hideAreas->m_entries.GetData()[1].b, NiPoint3(4, 5, 6));
  EXPECT_EQ(loaded.m_start.m_location.m_position, NiPoint3(10, 20, 30));
  EXPECT_EQ(loaded.m_goal.GetRadius(), 50.0f);
  EXPECT_EQ(loaded.m_pathFlags, 0x31);
  EXPECT_EQ(loaded.m_actorID, 0x14u);
  ASSERT_EQ(loaded.m_formList.GetSize(), 2u);
  EXPECT_EQ(loaded.m_formList.GetData()[1], 0x98u);
  // Saving the loaded request again must give the same bytes, which catches a lost field that no
  // line above names.
  MemoryStream again;
  loaded.Save(again);
  EXPECT_EQ(again.m_bytes, stream.m_bytes);

  // A count of 0 keeps the areas held; a huge form count is refused before allocation.
  QXPathingRequest plain;
  MemoryStream empty;
  ASSERT_TRUE(plain.Save(empty));
  // Taken before Load, to be altered below in a stream of its own that starts unread.
  std::string bytes = empty.m_bytes;
  ASSERT_TRUE(loaded.Load(empty));
  ASSERT_TRUE(loaded.m_hideAreas);
  EXPECT_EQ(loaded.m_hideAreas->m_entries.GetSize(), 2u);
  EXPECT_FALSE(loaded.m_doorFilter);
  EXPECT_FALSE(loaded.m_extension);
  MemoryStream huge;
  huge.m_bytes = bytes;
  // The plain request lists no forms, so its form count stands 8 bytes before the end. The four
  // bytes put there are 0x7FFFFFFF in little-endian order, the 2147483647 of the report.
  const size_t formCount = bytes.size() - 8;
  huge.m_bytes.replace(formCount, 4, std::string("\xff\xff\xff\x7f", 4));
  EXPECT_FALSE(plain.Load(huge));
  EXPECT_EQ(capture.Count("Pathing request: form list count 2147483647 is more than the data holds"), 1);
}

// Load must be all or nothing. A loader that wrote fields as it read them would pass the whole
// stream but fail here, since a cut after the start position, for example, would leave the target
// with the new position and its old radius.
TEST(QXPathingRequest, ACutStreamLeavesTheRequestAsItWas) {
  PathingReportCapture capture;
  QXPathingRequest saved;
  saved.m_hideAreas = new QXNavmeshHideAreas;
  saved.m_hideAreas->m_entries.Add(QXNavmeshHideAreas::Entry());
  saved.m_start.m_location.m_position = {10, 20, 30};
  saved.m_start.m_heading = 1.5f;
  saved.m_goal.SetRadius(50);
  saved.m_actorRadius = 12;
  saved.m_formList.Add(0x99);
  MemoryStream stream;
  ASSERT_TRUE(saved.Save(stream));
  // The request read into holds other values in every field the stream has.
  QXPathingRequest target;
  target.m_start.m_location.m_position = {-1, -2, -3};
  target.m_start.m_heading = -0.5f;
  target.m_goal.SetRadius(7);
  target.m_actorRadius = 99;
  target.m_formList.Add(0x11);
  target.m_formList.Add(0x12);
  // The target's state is compared through its saved bytes, so a change to any saved field shows.
  MemoryStream before;
  ASSERT_TRUE(target.Save(before));
  // Tries each shorter length, from an empty stream up to one missing a single byte, on the same
  // target. One bad load would therefore also spoil the comparisons after it.
  for (size_t length = 0; length < stream.m_bytes.size(); ++length) {
    MemoryStream cut;
    cut.m_bytes = stream.m_bytes.substr(0, length);
    EXPECT_FALSE(target.Load(cut)) << length;
    MemoryStream after;
    ASSERT_TRUE(target.Save(after));
    ASSERT_EQ(after.m_bytes, before.m_bytes) << "cut at " << length;
  }
  // Read from the start and in full, the same bytes do load, so the failures above came from the
  // missing bytes alone.
  stream.m_read = 0;
  ASSERT_TRUE(target.Load(stream));
  EXPECT_EQ(target.m_actorRadius, 12.0f);
  EXPECT_EQ(target.m_hideAreas.Get()->m_entries.GetSize(), 1u);
}

// Keeps the lines a request describes itself with.
class LineSink : public IQXDebugTextSink {
 public:
  // Text beyond 511 characters is cut off by vsnprintf, which still ends the string. The two
  // numbers are put in front, so tests can compare them along with the text.
  void AddFormattedLine(int first, int second, const char* format, ...) override {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    m_lines.push_back(std::to_string(first) + " " + std::to_string(second) + " " + text);
  }
  std::vector<std::string> m_lines;
};

TEST(QXPathingRequest, DescribesItsOriginAndDestinationAndReportsABadRefcount) {
  PathingReportCapture capture;
  QXPathingRequest request;
  request.m_start.m_location.m_position = {1, 2, 3};
  request.m_goal.m_location.m_position = {4, 5, 6};
  char origin[260], destination[260];
  request.m_start.m_location.GetDescription(origin, sizeof origin);
  request.m_goal.m_location.GetDescription(destination, sizeof destination);
  LineSink sink;
  request.NoOperation();
  request.Describe(sink);
  // The whole list is compared, so NoOperation may not add a line and Describe may add just these
  // two, in this order.
  EXPECT_EQ(sink.m_lines, (std::vector<std::string>{std::string("0 1 Origin: ") + origin,
                                                    std::string("0 1 Destination: ") + destination}));
  EXPECT_EQ(capture.Count("Bad refcount"), 0);
  auto* held = new QXPathingRequest;
  // Raises the count by hand, so the object is deleted while it still claims a holder. Request and
  // solution each report this once, which makes 2.
  ++*held->GetRefCountWord();
  delete held;
  auto* solution = new QXPathingSolution;
  ++*solution->GetRefCountWord();
  delete solution;
  EXPECT_EQ(capture.Count("Bad refcount"), 2);
}

// Lets every owner avoid every actor but those it lists.
class FakeAvoidanceManager : public ActorAvoidanceManager {
 public:
  uint32_t FindNearbyActors(const NiPoint3&, float, NearbyActor*, uint32_t) override { return 0; }
  void UpdateActor(uint32_t, float, float, ActorAvoidanceToken&) override {}
  // The pair is ordered: refusing owner 7 for actor 0x99 says nothing about the opposite
  // direction.
  bool IsAvoidable(uint32_t owner, uint32_t other) const override { return m_refused.count({owner, other}) == 0; }
  std::set<std::pair<uint32_t, uint32_t>> m_refused;
};

// Accepts answers whether the owner should avoid the other actor. The manager can veto first; then
// the mode decides whether listed actors are treated apart, and where it leaves the matter open
// the tokens decide. For two actors that compare each other by token, at most one gives way.
TEST(QXPathingRequest, TheActorFilterAsksTheAvoidanceManagerThenItsModeAndTheTokens) {
  PathingReportCapture capture;
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  request->m_formList.Add(0x20u);
  struct Case {
    uint32_t mode;
    uint32_t other;
    ActorAvoidanceToken own, theirs;
    bool accepts;
  };
  const ActorAvoidanceToken low{1, 9}, high{2, 0}, same{1, 9}, higherSecond{1, 10};
  const Case cases[] = {
      {0xC, 0x30, low, high, true},          // by token: the higher one is avoided
      {0xC, 0x30, high, low, false},
      {0xC, 0x30, low, same, false},         // equal tokens: neither
      {0xC, 0x30, low, higherSecond, true},  // second word decides on equal first words
      {0xC, 0x30, {0xFFFFFFFFu, 0}, {1, 0}, false},  // unsigned order
      {0x1, 0x30, low, high, false},         // nobody
      {0x2, 0x20, high, low, true},          // listed: always
      {0x2, 0x30, high, low, false},         // not listed: by token
      {0x3, 0x20, low, high, false},         // listed: never
      {0x3, 0x30, low, high, true},          // not listed: by token
      {0xC, 0x99, low, high, false},         // the manager refuses
  };
  // Having this object alive is enough for Accepts to find a manager; without one it refuses, as
  // the next test shows.
  FakeAvoidanceManager manager;
  // The case with actor 0x99 has the mode and tokens of the first case, which accepts, so only
  // this entry can turn it down.
  manager.m_refused.insert({7, 0x99});
  for (const Case& c : cases) {
    request->m_formListParameter = c.mode;
    EXPECT_EQ(request->Accepts(7, c.own, c.other, c.theirs), c.accepts) << c.mode << " " << c.other;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathingRequest, TheActorFilterRefusesWithoutAnAvoidanceManager) {
  PathingReportCapture capture;
  QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  // The tokens alone would accept here, since {2, 0} is above {1, 0}; the refusal comes from the
  // missing manager, with exactly one report.
  EXPECT_FALSE(request->Accepts(7, {1, 0}, 8, {2, 0}));
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"QXTSingletonExplicit isn't initialized yet!"}));
}

}  // namespace
