/*
 * Checks in which order locations are asked for a stream and who answers. RecordingLocation stands
 * in for real locations and writes each request into a log shared by the test, so the log shows
 * the order across several locations. The tests build up from a plain priority list, through
 * global path prefixes and two-step chains, to the root location of the whole system. Those that
 * touch the system run between Initialize and Shutdown.
 */
#include "QXResource/QXResourceChainLocation.h"
#include "QXResource/QXResourceGlobalPathLocation.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceSystem.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QXResource;

namespace {

// Answers every request with its result and records what it was asked.
class RecordingLocation : public Location {
 public:
  RecordingLocation(std::string label, std::vector<std::string>* log, uint32_t answer = kResultNotFound,
                    uint32_t mountResult = kResultSuccess)
      : m_label(std::move(label)), m_log(log), m_answer(answer), m_mountResult(mountResult) {}
  // Counts the attempt before answering, so failed mounts are counted as well.
  uint32_t DoMount() override {
    ++m_mounts;
    return m_mountResult;
  }
  void DoUnmount() override { ++m_unmounts; }
  uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t) override {
    // Logged before the null check, so a null name that gets this far leaves a trace in the log.
    m_log->push_back(m_label + ":" + (name != nullptr ? name : "(null)"));
    if (name == nullptr) {
      return kResultInvalidPath;
    }
    if (m_answer == kResultSuccess) {
      out = new NullStream(false);
      // The producer is set on success only, and callers may pass null when they don't need it.
      if (outLocation != nullptr) *outLocation = this;
    }
    return m_answer;
  }
  uint32_t TraversePrefix(const char* prefix, LocationTraverser&) override {
    m_log->push_back(m_label + ":" + prefix);
    return m_answer;
  }

  std::string m_label;
  std::vector<std::string>* m_log;
  uint32_t m_answer;
  uint32_t m_mountResult;
  int m_mounts = 0;
  int m_unmounts = 0;
};

// Returns the labels in the order in which the list would ask. The cast requires that the list
// holds nothing but RecordingLocation objects, and the loop stops at the array's size whatever
// count comes back.
std::vector<std::string> AskingOrder(LocationList& list) {
  Location* locations[8];
  const uint32_t count = list.GetActiveLocations(locations, 8);
  std::vector<std::string> labels;
  for (uint32_t i = 0; i < count && i < 8; ++i) {
    labels.push_back(static_cast<RecordingLocation*>(locations[i])->m_label);
  }
  return labels;
}

// Priority 10 comes before 256, and of the two at 256 the one added later, b, comes before a.
TEST(ResourceLocationList, LowerPrioritiesFirstAndTheLaterOfEqualPrioritiesFirst) {
  std::vector<std::string> log;
  RecordingLocation a("a", &log), b("b", &log), c("c", &log);
  LocationList list;
  list.AddLocation(&a, 256);
  list.AddLocation(&b, 256);
  list.AddLocation(&c, 10);
  EXPECT_EQ(AskingOrder(list), (std::vector<std::string>{"c", "b", "a"}));
  // Adding again moves it.
  list.AddLocation(&c, 300);
  EXPECT_EQ(AskingOrder(list), (std::vector<std::string>{"b", "a", "c"}));
  // Moving a location to another priority must not mount it again.
  EXPECT_EQ(c.m_mounts, 1);

  StreamPtr stream;
  EXPECT_EQ(list.CreateStream("x.nif", stream, nullptr, 0), kResultNotFound);
  // Everyone answers not found, so the list goes through all of them and the log gives the full
  // order.
  EXPECT_EQ(log, (std::vector<std::string>{"b:x.nif", "a:x.nif", "c:x.nif"}));
  EXPECT_EQ(list.RemoveLocation(&a), &a);
  EXPECT_EQ(a.m_unmounts, 1);
  EXPECT_FALSE(a.IsMounted());
  // The location is no longer in the list, so a second removal finds nothing and returns null.
  EXPECT_EQ(list.RemoveLocation(&a), nullptr);
}

TEST(ResourceLocationList, ALocationThatFailsToMountWaitsUntilALaterAddMountsIt) {
  std::vector<std::string> log;
  // Would answer any request with success but refuses to mount, so being asked too early would
  // show both in the result and in the log.
  RecordingLocation flaky("flaky", &log, kResultSuccess, kResultFailed);
  RecordingLocation other("other", &log);
  LocationList list;
  list.AddLocation(&flaky, 1);
  EXPECT_TRUE(AskingOrder(list).empty());
  EXPECT_EQ(list.GetPendingCount(), 1u);
  StreamPtr stream;
  EXPECT_EQ(list.CreateStream("x", stream, nullptr, 0), kResultNotFound);  // empty list
  EXPECT_TRUE(log.empty());

  flaky.m_mountResult = kResultSuccess;
  // Adding an unrelated location is what retries the pending one. It keeps the priority of 1 it
  // was first added with and so lands ahead of the new one at 5.
  list.AddLocation(&other, 5);
  EXPECT_EQ(AskingOrder(list), (std::vector<std::string>{"flaky", "other"}));
  EXPECT_EQ(list.GetPendingCount(), 0u);
  Location* producer = nullptr;
  EXPECT_EQ(list.CreateStream("x", stream, &producer, 0), kResultSuccess);
  EXPECT_EQ(producer, &flaky);
  EXPECT_EQ(list.CreateStream(nullptr, stream, nullptr, 0), kResultInvalidPath);
  list.RemoveLocation(&flaky);
  list.RemoveLocation(&other);
}

TEST(ResourceGlobalPathLocation, NamesAreTriedUnderEachGlobalPathBeforeTheBareName) {
  std::vector<std::string> log;
  RecordingLocation current("current", &log), program("program", &log);
  LocationList list;
  // Both have equal priority, so current is asked first because it is added second.
  list.AddLocation(&program, 256);
  list.AddLocation(&current, 256);
  GlobalPathLocation global(&list);
  global.AddGlobalPath("Data");
  global.AddGlobalPath("data/");  // the same folder ignoring case: not added twice
  EXPECT_EQ(global.GetGlobalPaths().GetSize(), 1u);
  StreamPtr stream;
  EXPECT_EQ(global.CreateStream("meshes\\a.nif", stream, nullptr, 0), kResultNotFound);
  // The global path forms the outer loop: both locations are asked for the prefixed name before
  // either sees the bare one.
  EXPECT_EQ(log, (std::vector<std::string>{"current:Data\\meshes\\a.nif", "program:Data\\meshes\\a.nif",
                                           "current:meshes\\a.nif", "program:meshes\\a.nif"}));
  log.clear();
  // With the five characters of the folder and its separator this name grows to 261, so the
  // prefixed attempt is skipped and just the bare name goes out, uncut.
  const std::string tooLong(256, 'x');
  global.CreateStream(tooLong.c_str(), stream, nullptr, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"current:" + tooLong, "program:" + tooLong}));
  list.RemoveLocation(&program);
  list.RemoveLocation(&current);
}

TEST(ResourceGlobalPathLocation, WithoutARootNothingOpensAndItIsReported) {
  ResourceTest::CapturedReports reports;
  GlobalPathLocation global(nullptr);
  StreamPtr stream;
  // Only failure is required here; which error code comes back is left open.
  EXPECT_NE(global.CreateStream("a.nif", stream, nullptr, 0), kResultSuccess);
  EXPECT_TRUE(reports.HasAssertion("can't use global paths without root location!"));
}

TEST(ResourceChainLocation, TheSecondAnswersWhenTheFirstFailsOrIsMissing) {
  std::vector<std::string> log;
  RecordingLocation first("first", &log, kResultNotFound), second("second", &log, kResultSuccess);
  StreamPtr stream;
  Location* producer = nullptr;
  EXPECT_EQ(ChainLocation(&first, &second).CreateStream("a", stream, &producer, 0), kResultSuccess);
  EXPECT_EQ(producer, &second);
  // A missing first location is passed over and not treated as an error.
  EXPECT_EQ(ChainLocation(nullptr, &second).CreateStream("b", stream, nullptr, 0), kResultSuccess);
  EXPECT_EQ(ChainLocation(&first, &second).CreateStream(nullptr, stream, nullptr, 0), kResultInvalidPath);
  // The null name is refused before either location is asked, or the log would hold a fourth line.
  EXPECT_EQ(log, (std::vector<std::string>{"first:a", "second:a", "second:b"}));
}

TEST(ResourceSystem, TheFallbackRootOpensUnknownNamesAsEmptyNullStreams) {
  Initialize();
  Location* root = nullptr;
  // The second argument selects the fallback root, which answers unknown names with an empty
  // stream; with false, the same name is not found.
  GetRootLocation(root, true);
  ASSERT_NE(root, nullptr);
  StreamPtr stream;
  ASSERT_EQ(root->CreateStream("no\\such\\file.nif", stream, nullptr, 0), kResultSuccess);
  EXPECT_EQ(stream->Open(), kResultSuccess);
  EXPECT_EQ(stream->GetSize(), 0u);
  GetRootLocation(root, false);
  EXPECT_EQ(root->CreateStream("no\\such\\file.nif", stream, nullptr, 0), kResultNotFound);
  EXPECT_EQ(OpenStream(nullptr, stream, 0), kResultInvalidPath);
  // The stream is let go before the system is shut down.
  stream.Release();
  Shutdown();
}

TEST(ResourceSystem, ASecondInitializeIsReported) {
  ResourceTest::CapturedReports reports;
  Initialize();
  Initialize();
  EXPECT_TRUE(reports.HasAssertion("QXTSingletonSDMBase is already initialized"));
  Shutdown();
  // Initialize calls do not nest: the first Shutdown already ended everything, so the second one
  // is reported.
  Shutdown();
  EXPECT_TRUE(reports.HasAssertion("QXTSingletonSDMBase isn't initialized yet."));
}

TEST(ResourceSystem, PrefixListItemsSkipLeadingBlanksAndKeepTrailingOnes) {
  Initialize();
  std::vector<std::string> log;
  RecordingLocation location("loc", &log, kResultNotFound);
  RegisterPrefixList(" a, b ,c,", "data\\", &location);
  // The blank before an item is dropped and the one after b stays part of the name. The empty item
  // behind the last comma reaches no location at all.
  EXPECT_EQ(log, (std::vector<std::string>{"loc:a", "loc:b ", "loc:c"}));
  Shutdown();
}

}  // namespace
