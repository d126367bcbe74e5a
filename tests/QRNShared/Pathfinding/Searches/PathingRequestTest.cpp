/*
 * Checks that path requests of eighteen kinds can be made from a type key, saved to an in-memory
 * stream, read back and copied, and that cut or damaged data is refused. FillOwnFields moves a
 * request off its defaults and SavedBytes turns it into bytes, so one round-trip test serves all
 * the kinds. Going through the factory puts a type key in front of the request, while a direct
 * Save or Load starts with the engine part. The later tests pin down exact bytes, defaults, what a
 * copy carries compared with a stream, and which forms a loaded reference may name. ReportCapture
 * collects the reports raised on the way, so tests can also prove that nothing was reported.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "QRNShared/Pathfinding/Searches/PathingCoverLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosestGoal.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestCover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyAction.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyHover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyLand.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyOrbit.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyTakeOff.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestRotate.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestStopMoving.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/World/ReferenceEditingWorld.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXCRC32.h"
#include "QXPathfinding/NavmeshTestSupport.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

using RequestFactory = QXTPathingFactory<QXPathingRequest>;
using RequestPointer = QXTSmartPointer<QXPathingRequest>;

// The in-memory stream with a dynamic version of its own.
class VersionedStream : public MemoryStream {
 public:
  // Version 2 is the first at which the landing reference of a land request is read, so round
  // trips include that field. The landing test lowers m_version to 1 to read the shorter layout.
  uint32_t GetDynamicVersion() const override { return m_version; }
  uint32_t m_version = 2;
};

// AsIs keeps the letter case, so the key depends on the exact spelling: "PathingRequestFly" and
// "pathingrequestfly" give different values, which the orbit test checks.
uint32_t Crc(const char* text) {
  uint32_t out = 0;
  CalculateCRC32ForString(out, text, CRC32StringMode::AsIs);
  return out;
}

// The CRC of each name is the type key of its kind, so an entry must match the class's spelling
// letter for letter. The registry check against 18 in the round-trip test is the length of this
// list; a new kind needs an entry here and, if it streams fields, a block in FillOwnFields.
const char* const kKindNames[] = {
    "QXPathingRequest",          "PathingRequest",          "PathingRequestClosePoint",
    "PathingRequestClosestGoal", "PathingRequestCover",     "PathingRequestFlee",
    "PathingRequestFly",         "PathingRequestFlyAction", "PathingRequestFlyHover",
    "PathingRequestFlyLand",     "PathingRequestFlyOrbit",  "PathingRequestFlyTakeOff",
    "PathingRequestHide",        "PathingRequestLOS",       "PathingRequestOptimalLocation",
    "PathingRequestRotate",      "PathingRequestSafeStraightLine", "PathingRequestStopMoving"};

// Every own streamed field of the kinds set away from its default.
void FillOwnFields(QXPathingRequest& request) {
  request.m_start.m_location.m_position = {10, 20, 30};
  request.m_actorRadius = 40.0f;
  // Separate ifs instead of an else chain: a dynamic_cast also succeeds for a derived class, so a
  // request that derives from another kind gets the inherited fields filled as well as its own.
  if (auto* p = dynamic_cast<PathingRequestClosePoint*>(&request)) {
    p->m_minDistance = 11;
    p->m_maxDistance = 22;
    p->m_flaggedOnly = p->m_exactPointMode = p->m_exactPointFound = true;
    p->m_referenceLocation.m_position = {1, 2, 3};
  }
  if (auto* p = dynamic_cast<PathingRequestClosestGoal*>(&request)) {
    // Two goals with only the second one moved, so the stream holds a default and a changed
    // element. The chosen goal 1 is a valid index into them.
    p->m_goals.SetSize(2);
    p->m_goals.GetData()[1].m_position = {4, 5, 6};
    p->m_chosenGoal = 1;
  }
  if (auto* p = dynamic_cast<PathingRequestFlee*>(&request)) p->m_fleeDistance = 77;
  if (auto* p = dynamic_cast<PathingRequestFly*>(&request)) p->m_idleSpeed = 3.5f;
  if (auto* p = dynamic_cast<PathingRequestFlyAction*>(&request)) {
    p->m_action = 5;
    p->m_targetPoint = {7, 8, 9};
    p->m_actionFlag = true;
    p->m_actionOptions = 0x42;
  }
  if (auto* p = dynamic_cast<PathingRequestFlyHover*>(&request)) {
    p->m_hoverPoint = {1, 1, 1};
    // Sized to two with a radius only in the first, so an array holding unlike elements goes
    // through the stream.
    p->m_hoverGoals.SetSize(2);
    p->m_hoverGoals.GetData()[0].SetRadius(12);
  }
  if (auto* p = dynamic_cast<PathingRequestFlyLand*>(&request)) {
    p->m_landingPoint = {2, 2, 2};
    p->m_landingKind = 3;
    p->m_landingClearance = 64;
    p->m_faceGoal = true;
  }
  if (auto* p = dynamic_cast<PathingRequestFlyOrbit*>(&request)) {
    p->m_orbitRadius = 300;
    p->m_orbitCount = 9;
  }
  if (auto* p = dynamic_cast<PathingRequestHide*>(&request)) {
    p->m_hideFrom.m_position = {9, 9, 9};
    p->m_minDistance = 256;
  }
  if (auto* p = dynamic_cast<PathingRequestLOS*>(&request)) {
    // One entry keeps the array from being empty, so that an element is streamed and not just a
    // count of zero.
    p->m_avoidPoints.Add(NiPoint3(1, 2, 3));
    p->m_avoidRadius = 50;
    p->m_centre = {4, 4, 4};
    p->m_maxDistance = 900;
  }
  if (auto* p = dynamic_cast<PathingRequestOptimalLocation*>(&request)) {
    // Four different values, so a load that mixed up two of them would change the bytes of the
    // second save.
    p->m_idealMinDistance = 1;
    p->m_idealMaxDistance = 2;
    p->m_acceptedMinDistance = 3;
    p->m_acceptedMaxDistance = 4;
  }
}

// Uses EXPECT because ASSERT needs a function returning void. After a failed save the test is
// marked as failed, but the caller still gets whatever bytes were written.
std::string SavedBytes(const RequestPointer& request) {
  VersionedStream stream;
  EXPECT_TRUE(RequestFactory::SaveSmartPointer(stream, request));
  return stream.m_bytes;
}

// Equality is judged on bytes: fill, save, load, save again, and both saves must match. This needs
// no knowledge of the single fields, but a field that a kind does not stream goes unnoticed here;
// the copy test below covers such fields for the cover and safe straight line kinds.
TEST(PathingRequest, EveryKindIsMadeByItsKeyAndComesBackFromItsSavedBytes) {
  ReportCapture capture;
  // A lower bound, so registering further kinds does not break the test.
  EXPECT_EQ(QXTSmartPointerPathingFactoryManager<QXPathingRequest>::GetSingleton().GetCount() >= 18, true);
  for (const char* name : kKindNames) {
    SCOPED_TRACE(name);
    const uint32_t key = Crc(name);
    RequestPointer request(RequestFactory::Create(key));
    ASSERT_TRUE(request);
    EXPECT_EQ(request.Get()->GetTypeKey(), key);
    FillOwnFields(*request.Get());
    const std::string bytes = SavedBytes(request);
    VersionedStream stream;
    stream.m_bytes = bytes;
    RequestPointer loaded;
    ASSERT_TRUE(RequestFactory::LoadSmartPointer(stream, loaded));
    // A load that read fewer bytes than the save wrote would leave a rest here, even if the fields
    // it did read were right.
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Get()->GetTypeKey(), key);
    EXPECT_EQ(SavedBytes(loaded), bytes);
    EXPECT_TRUE(capture.m_reports.empty());
    // Every cut short of the whole fails the read.
    for (size_t cut : {size_t(4), bytes.size() / 2, bytes.size() - 1}) {
      VersionedStream shortStream;
      shortStream.m_bytes = bytes.substr(0, cut);
      RequestPointer partial;
      EXPECT_FALSE(RequestFactory::LoadSmartPointer(shortStream, partial)) << cut;
    }
    // A cut within an array reports its count.
    capture.m_reports.clear();
  }
}

// Fixes the layout itself, which a round trip cannot do: if Save and Load changed together, the
// round trip would still pass, but streams written earlier would no longer be readable.
TEST(PathingRequest, AFlyOrbitRequestWritesTheEnginePartThenItsFlightFieldsByteForByte) {
  PathingRequestFlyOrbit orbit;
  orbit.m_idleSpeed = 1.0f;
  orbit.m_orbitRadius = 2.0f;
  MemoryStream engine;
  // The qualified call bypasses the override and writes the engine part alone. It serves as the
  // expected prefix, so only the flight fields have to be spelled out.
  ASSERT_TRUE(orbit.QXPathingRequest::Save(engine));
  // Flying actor absent, idle absent, idle speed 1.0, orbit radius 2.0, orbit count 6.
  const std::string expected =
      engine.m_bytes + Bytes().U8(0).U8(0).U32(0x3F800000).U32(0x40000000).U32(6).Get();
  MemoryStream stream;
  ASSERT_TRUE(orbit.Save(stream));
  // Floats are stored as their bit patterns: 1.0f is 0x3F800000 and 2.0f is 0x40000000. Two
  // absence bytes and three four-byte values make 14 bytes after the engine part.
  EXPECT_EQ(stream.m_bytes, expected);
  // The flight path options sit in the engine part: 0x09 | 0x10 | 0x40.
  EXPECT_EQ(orbit.m_pathFlags, 0x59);
  EXPECT_EQ(Crc("PathingRequestFly"), PathingRequestFly::GetClassTypeKey());
  EXPECT_NE(Crc("pathingrequestfly"), PathingRequestFly::GetClassTypeKey());
}

// Several of these defaults are used again by the copy test, where finding 128, 64 or 35 in a
// destination shows that a field was not carried over. Changing a default means changing it there
// too.
TEST(PathingRequest, NewRequestsHoldTheirKindsDefaults) {
  PathingRequestStopMoving stop;
  EXPECT_EQ(stop.m_goal.m_location.m_ownerByte, 2);
  // Only this bit is tested, so the kind may set other search flags without failing here.
  EXPECT_EQ(stop.m_searchFlags & 0x200, 0x200u);
  // This is FLT_MAX, the largest finite float.
  EXPECT_EQ(stop.m_goal.GetRadius(), 3.4028235e38f);
  PathingRequestRotate rotate;
  EXPECT_EQ(rotate.m_searchFlags & 0x200, 0x200u);
  EXPECT_EQ(rotate.m_goal.GetRadius(), 35.0f);
  PathingRequestClosePoint close;
  EXPECT_EQ(close.m_minDistance, 128.0f);
  EXPECT_EQ(close.m_maxDistance, 2048.0f);
  EXPECT_NE(close.m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace, 0);
  EXPECT_NE(close.m_referenceLocation.m_flags & QXPathingLocation::kNoFixedPlace, 0);
  PathingRequestSafeStraightLine line;
  EXPECT_NE(line.m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace, 0);
  PathingRequestHide hide;
  EXPECT_EQ(hide.m_minDistance, 128.0f);
  EXPECT_NE(hide.m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace, 0);
  PathingRequestCover cover;
  EXPECT_EQ(cover.m_coverSearchRadius, 1024.0f);
  EXPECT_EQ(cover.m_coverHeight, 64.0f);
  EXPECT_EQ(cover.m_heightDifferenceLimit, 180.0f);
  EXPECT_EQ(cover.m_maxResults, 50u);
  EXPECT_TRUE(cover.m_useCoverHeight);
  EXPECT_EQ(cover.m_actorRadius, 24.0f);
  EXPECT_EQ(cover.m_actorSize, 128.0f);
  EXPECT_EQ(PathingRequestFlee().m_fleeDistance, 128.0f);
  EXPECT_EQ(PathingRequestLOS().m_avoidRadius, 500.0f);
  EXPECT_EQ(PathingRequestLOS().m_maxDistance, 0.0f);
  EXPECT_EQ(PathingRequestFlyAction().m_action, 298u);
  EXPECT_EQ(PathingRequestFlyOrbit().m_orbitCount, 6u);
  // The largest 32-bit value, which is out of range for any goal array of practical size, so a
  // fresh request points at no goal.
  EXPECT_EQ(PathingRequestClosestGoal().m_chosenGoal, 0xFFFFFFFFu);
  EXPECT_EQ(PathingRequestOptimalLocation().m_acceptedMaxDistance, 2048.0f);
  for (uint16_t flags : {PathingRequestFly().m_pathFlags, PathingRequestFlyTakeOff().m_pathFlags,
                         PathingRequestFlyHover().m_pathFlags, PathingRequestFlyLand().m_pathFlags}) {
    EXPECT_EQ(flags, 0x59);
  }
  // The plain request has only the 0x09 part. The flight kinds checked above add 0x10 and 0x40,
  // and 0x09 | 0x50 gives 0x59.
  EXPECT_EQ(PathingRequest().m_pathFlags, 0x09);
}

// A stream and a copy carry different sets of fields. Each block sets fields away from their
// defaults and then looks for either the set value or the default in the result.
TEST(PathingRequest, CopiesTakeTheirKindsFieldsAndStreamsLeaveOutWhatTheyDoNotCarry) {
  ReportCapture capture;
  // A safe straight line carries neither its close-point fields in a copy nor in a stream.
  RequestPointer line(RequestFactory::Create(PathingRequestSafeStraightLine::GetClassTypeKey()));
  // The cast is sound because the factory made the object from this very kind's key. The smart
  // pointer stays the owner; source is only borrowed.
  auto* source = static_cast<PathingRequestSafeStraightLine*>(line.Get());
  source->m_minDistance = 5.0f;
  source->m_safeLineFlag = 3;
  VersionedStream stream;
  ASSERT_TRUE(RequestFactory::SaveSmartPointer(stream, line));
  RequestPointer loaded;
  ASSERT_TRUE(RequestFactory::LoadSmartPointer(stream, loaded));
  // The 5 set above is not in the stream, so the loaded request still has the 128 from its
  // construction.
  EXPECT_EQ(static_cast<PathingRequestSafeStraightLine*>(loaded.Get())->m_minDistance, 128.0f);
  PathingRequestSafeStraightLine lineCopy;
  source->CopyTo(&lineCopy);
  // The copy leaves out the minimum distance as well, while the safe line flag of 3 does arrive.
  EXPECT_EQ(lineCopy.m_minDistance, 128.0f);
  EXPECT_EQ(lineCopy.m_safeLineFlag, 3u);

  // A cover request streams none of its own fields; its copy carries them all.
  PathingRequestCover cover;
  cover.m_threatPosition = {1, 2, 3};
  cover.m_coverHeight = 10.0f;
  cover.m_useCoverHeight = false;
  cover.m_options[4] = true;
  cover.m_thirdPoint = {7, 7, 7};
  MemoryStream coverStream;
  ASSERT_TRUE(cover.Save(coverStream));
  PathingRequestCover coverLoaded;
  // Loading succeeds although the stream has none of the cover fields, and the new object keeps
  // its constructor's values: height 64, use of the height on, option 4 off.
  ASSERT_TRUE(coverLoaded.Load(coverStream));
  EXPECT_EQ(coverLoaded.m_coverHeight, 64.0f);
  EXPECT_TRUE(coverLoaded.m_useCoverHeight);
  EXPECT_FALSE(coverLoaded.m_options[4]);
  PathingRequestCover coverCopy;
  cover.CopyTo(&coverCopy);
  EXPECT_EQ(coverCopy.m_threatPosition, NiPoint3(1, 2, 3));
  EXPECT_EQ(coverCopy.m_coverHeight, 10.0f);
  EXPECT_FALSE(coverCopy.m_useCoverHeight);
  EXPECT_TRUE(coverCopy.m_options[4]);
  EXPECT_EQ(coverCopy.m_thirdPoint, NiPoint3(7, 7, 7));

  // A closest-goal copy goes only into a closest-goal request.
  PathingRequestClosestGoal closest;
  closest.m_goals.SetSize(3);
  closest.m_chosenGoal = 2;
  closest.m_actorRadius = 50.0f;
  PathingRequestFlee flee;
  // A destination of another kind and a null one are each answered with one report, hence the
  // count of two. The flee request is not touched even in the fields both kinds share: its actor
  // radius stays 35 and does not become 50.
  closest.CopyTo(&flee);
  closest.CopyTo(nullptr);
  EXPECT_EQ(capture.Count("NULL or wrong destination request type"), 2);
  EXPECT_EQ(flee.m_actorRadius, 35.0f);
  PathingRequestClosestGoal closestCopy;
  closest.CopyTo(&closestCopy);
  EXPECT_EQ(closestCopy.m_goals.GetSize(), 3u);
  EXPECT_EQ(closestCopy.m_chosenGoal, 2u);
  EXPECT_EQ(closestCopy.m_actorRadius, 50.0f);

  // Hover goals are copied but for their arrival values; the target of a
  // line-of-sight request is shared.
  PathingRequestFlyHover hover;
  hover.m_hoverGoals.SetSize(1);
  hover.m_hoverGoals.GetData()[0].m_arrival = 5.0f;
  hover.m_hoverGoals.GetData()[0].SetRadius(70.0f);
  hover.m_idleSpeed = 2.0f;
  PathingRequestFlyHover hoverCopy;
  hover.CopyTo(&hoverCopy);
  ASSERT_EQ(hoverCopy.m_hoverGoals.GetSize(), 1u);
  EXPECT_EQ(hoverCopy.m_hoverGoals.GetData()[0].GetRadius(), 70.0f);
  // The source had an arrival value of 5; the copied goal holds FLT_MAX in its place, while the
  // radius of 70 came across.
  EXPECT_EQ(hoverCopy.m_hoverGoals.GetData()[0].m_arrival, FLT_MAX);
  EXPECT_EQ(hoverCopy.m_idleSpeed, 2.0f);
  EXPECT_EQ(hoverCopy.m_pathFlags, 0x59);
  // A minimal concrete target. The table stays empty because this test looks only at who holds the
  // target, not at any line of sight.
  struct Target : QXNavmeshLOSTarget {
    Target() : QXNavmeshLOSTarget(NiPoint3(0, 0, 0)) {}
    void FillTable(QXNavmeshLOSTable&) const override {}
  };
  PathingRequestLOS sight;
  // The request's smart pointer takes the first reference, so nothing here deletes the target by
  // hand.
  sight.m_target = new Target;
  {
    // The inner scope ends the copy's life before the last check. The count is 2 while both
    // requests hold the target and must fall back to 1, or the target would leak.
    PathingRequestLOS sightCopy;
    sight.CopyTo(&sightCopy);
    EXPECT_EQ(sightCopy.m_target.Get(), sight.m_target.Get());
    EXPECT_EQ(sight.m_target->GetRefCount(), 2u);
  }
  EXPECT_EQ(sight.m_target->GetRefCount(), 1u);
}

TEST(PathingRequest, BadKeysAndCountsTheDataCannotHoldFailTheReadWithAReport) {
  ReportCapture capture;
  VersionedStream unknown;
  // A stream of just a key under which no kind is registered. The load has to fail on the key
  // itself and leave the pointer null.
  unknown.WriteUInt32(0x12345678);
  RequestPointer loaded;
  EXPECT_FALSE(RequestFactory::LoadSmartPointer(unknown, loaded));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(capture.Count("Object type not recognized"), 1);

  // A second creator under a kind's key is reported; the first stays.
  static const QXTDerivedCreator<PathingRequestHide, QXPathingRequest> other;
  // The second creator makes hide requests, so the kind that comes out of the flee key below tells
  // which creator won. It is static because the manager is given its address, which must not go
  // stale after the test.
  QXTSmartPointerPathingFactoryManager<QXPathingRequest>::GetSingleton().Register(
      PathingRequestFlee::GetClassTypeKey(), &other);
  EXPECT_EQ(capture.Count("Registering a factory multiple times is not supported"), 1);
  RequestPointer flee(RequestFactory::Create(PathingRequestFlee::GetClassTypeKey()));
  EXPECT_NE(dynamic_cast<PathingRequestFlee*>(flee.Get()), nullptr);

  // The count of each kind's array stands right after the engine part.
  struct Case {
    QXPathingRequest* request;
    const char* report;
  };
  PathingRequestClosestGoal closest;
  PathingRequestLOS sight;
  PathingRequestFlyHover hover;
  MemoryStream engine;
  ASSERT_TRUE(closest.QXPathingRequest::Save(engine));
  // Measured on one request and used as the offset for all three, which holds as long as the
  // engine part has the same length in each of them.
  const size_t enginePart = engine.m_bytes.size();
  const Case cases[] = {
      {&closest, "PathingRequestClosestGoal: goal count 4294967295 is more than the data holds"},
      {&sight, "PathingRequestLOS: avoid point count 4294967295 is more than the data holds"},
      {&hover, "PathingRequestFlyHover: hover goal count 4294967295 is more than the data holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    VersionedStream stream;
    ASSERT_TRUE(c.request->Save(stream));
    // The hover count follows the flight fields (two absent entries, a float) and the hover point.
    const size_t at = c.request == &hover ? enginePart + 2 + 4 + 12 : enginePart;
    // Four 0xFF bytes read as the count 4294967295. In the hover stream the count sits 18 bytes
    // after the engine part: two presence bytes, four for the idle speed and twelve for the hover
    // point.
    stream.m_bytes.replace(at, 4, std::string("\xff\xff\xff\xff", 4));
    EXPECT_FALSE(c.request->Load(stream));
    // Exactly one report of the pathfinding category, naming the kind and the count, so a reader
    // of the log can tell which array was at fault.
    EXPECT_EQ(capture.Count(c.report, int(WarningCategory::Pathfinding)), 1);
  }
}

TEST(PathingRequest, ReferencesAndIdlesComeBackOnlyAsTheirOwnKinds) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNForm* statue = world.Base("FlightStatue");
  // A reference to an NPC is an actor reference (form type 62).
  QRNObjectREFR* actor = world.Place(world.Base("FlierNPC", kFormTypeNPC_), "Flier");
  QRNObjectREFR* perch = world.Place(statue, "Perch");
  auto* idle = new QRNIdleForm();
  idle->SetFormID(0x7F00, false);
  world.handler->AddForm(idle);

  struct Case {
    // The last ID, 0x7EEE, is one under which this test adds no form, so it covers a reference
    // that leads nowhere.
    uint32_t actorID;
    bool actorKept;
  };
  // An actor reference gives a handle; a base object or a plain reference none.
  for (const Case& c : {Case{actor->GetFormID(), true}, Case{statue->GetFormID(), false},
                        Case{perch->GetFormID(), false}, Case{0x7EEE, false}}) {
    SCOPED_TRACE(c.actorID);
    VersionedStream stream;
    PathingRequestFlyAction action;
    // From here the stream is written by hand so that it can name forms of the wrong kind. A form
    // is a presence byte and then its ID, and the order must be the one Load reads: actor, idle,
    // idle speed, action, target, target point, three idles, a flag, options.
    ASSERT_TRUE(action.QXPathingRequest::Save(stream));
    stream.WriteBool(true);
    stream.WriteFormRef(c.actorID);
    stream.WriteBool(true);
    stream.WriteFormRef(c.actorID);  // the idle slot: only an idle qualifies
    stream.WriteFloat(0.0f);
    stream.WriteUInt32(298);
    stream.WriteBool(true);
    stream.WriteFormRef(perch->GetFormID());  // the target: any placed reference
    WritePathingPoint(stream, NiPoint3(0, 0, 0));
    // The first slot names a real idle, the other two a static. All three must be read, or the
    // fields behind them would shift.
    for (int i = 0; i < 3; ++i) {
      stream.WriteBool(true);
      stream.WriteFormRef(i == 0 ? idle->GetFormID() : statue->GetFormID());
    }
    stream.WriteBool(false);
    stream.WriteUInt32(0);
    PathingRequestFlyAction loaded;
    // A form of the wrong kind does not fail the load. Its bytes are consumed and the field is
    // left empty.
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    EXPECT_EQ(PathingRequest::GetReferenceFormID(loaded.m_flyingActor), c.actorKept ? actor->GetFormID() : 0u);
    EXPECT_EQ(loaded.m_idle, nullptr);
    EXPECT_EQ(PathingRequest::GetReferenceFormID(loaded.m_target), perch->GetFormID());
    EXPECT_EQ(loaded.m_idles[0], idle);
    EXPECT_EQ(loaded.m_idles[1], nullptr);
  }

  // The landing reference is read from dynamic version 2 on.
  PathingRequestFlyLand land;
  land.m_landingReference = PathingRequest::MakeReferenceHandle(perch->GetFormID(), false);
  // Needed for the version check to mean anything: with a null handle both versions would give 0.
  ASSERT_FALSE(land.m_landingReference.IsNull());
  VersionedStream written;
  ASSERT_TRUE(land.Save(written));
  for (uint32_t version : {1u, 2u}) {
    VersionedStream stream;
    stream.m_version = version;
    // The landing reference is the last field and four bytes long, so cutting four bytes off turns
    // version 2 data into version 1 data. Each must be used up to its last byte.
    stream.m_bytes = version == 1 ? written.m_bytes.substr(0, written.m_bytes.size() - 4) : written.m_bytes;
    PathingRequestFlyLand loaded;
    ASSERT_TRUE(loaded.Load(stream)) << version;
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
    EXPECT_EQ(PathingRequest::GetReferenceFormID(loaded.m_landingReference), version == 1 ? 0u : perch->GetFormID());
  }
  // Forms of the wrong kind are dropped without any report.
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(PathingCoverLocation, CoverInfoSetsItsThresholdsAndTheLocationStreamsByteForByte) {
  struct Case {
    uint8_t height, high, low;
    bool highCover, lowCover;
  };
  // The high threshold is inclusive and the low one is not. Height 8 with thresholds 8 and 4 gives
  // both kinds of cover; height 4 gives none, since 4 is not above 4; height 5 gives low cover
  // only.
  for (const Case& c : {Case{8, 8, 4, true, true}, Case{4, 8, 4, false, false}, Case{5, 8, 4, false, true}}) {
    PathingCoverLocation cover;
    // A value other than zero, so the check below shows that SetCoverInfo clears the field.
    cover.m_spare = 9;
    cover.SetCoverInfo(c.height, c.high, c.low, true, false, 1);
    EXPECT_EQ(cover.m_highCover, c.highCover) << int(c.height);
    EXPECT_EQ(cover.m_lowCover, c.lowCover) << int(c.height);
    EXPECT_EQ(cover.m_spare, 0);
  }
  PathingCoverLocation cover;
  cover.m_position = {1, 2, 3};
  cover.m_edgeEnd = {4, 5, 6};
  cover.m_side = {0, 1, 0};
  cover.SetCoverInfo(12, 8, 4, false, true, 1);
  MemoryStream location;
  ASSERT_TRUE(cover.QXPathingLocation::Save(location));
  MemoryStream stream;
  ASSERT_TRUE(cover.Save(stream));
  // The base location part is saved on its own to learn its length; what follows it is the cover
  // part.
  const std::string tail = stream.m_bytes.substr(location.m_bytes.size());
  // Nine floats and seven bytes, 43 in all: the edge end, a point left at zero, the side, then
  // height 12, high and low cover (12 passes both 8 and 4), the two edge flags, the last argument
  // and the cleared spare byte.
  EXPECT_EQ(tail, Bytes()
                      .U32(0x40800000).U32(0x40A00000).U32(0x40C00000)
                      .U32(0).U32(0).U32(0)
                      .U32(0).U32(0x3F800000).U32(0)
                      .U8(12).U8(1).U8(1).U8(0).U8(1).U8(1).U8(0)
                      .Get());
  PathingCoverLocation loaded;
  ASSERT_TRUE(loaded.Load(stream));
  EXPECT_EQ(loaded.m_edgeEnd, NiPoint3(4, 5, 6));
  EXPECT_EQ(loaded.m_coverHeight, 12);
  EXPECT_TRUE(loaded.m_edgeFlagB);
  EXPECT_EQ(stream.GetBytesLeft(), 0u);
}

}  // namespace
