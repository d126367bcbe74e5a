// Pathing objects are made by the CRC-32 of their class name as written: every
// game request kind, the game's cell and door and a movement message; an
// unknown key makes nothing, another letter case is another key, the cover
// request has a kind but no builder, and a builder refuses another kind.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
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
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXCRC32.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/MovementMessageFactory.h"
#include "QXPathfinding/MovementMessagePathFailed.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// CalculateCRC32ForString hands its result back through the first argument. AsIs hashes the
// letters without folding their case, so "pathingrequest" and "PathingRequest" give different keys
// below.
uint32_t KeyOf(const char* name) {
  uint32_t key = 0;
  CalculateCRC32ForString(key, name, CRC32StringMode::AsIs);
  return key;
}

// The request made under the class name's key is of that class, knows its key and has a builder.
template <class Kind>
void ExpectRequestKind(const char* name, bool hasBuilder = true) {
  // Seventeen kinds run through these same lines, so the trace puts the class name into a failure
  // message.
  SCOPED_TRACE(name);
  const uint32_t key = KeyOf(name);
  // The key the class reports for itself has to match the one hashed from the literal, so a
  // renamed class or a mistyped name fails here.
  EXPECT_EQ(Kind::GetClassTypeKey(), key);
  QXTSmartPointer<QXPathingRequest> made(QXTPathingFactory<QXPathingRequest>::Create(key));
  // The lines below dereference the object. A failed ASSERT returns from this helper only, so the
  // calls for the remaining kinds still run.
  ASSERT_TRUE(made);
  // The cast alone would also accept a class derived from Kind; the type key, read through the
  // base pointer on the next line, tells such a class from Kind itself.
  EXPECT_NE(dynamic_cast<Kind*>(made.Get()), nullptr);
  EXPECT_EQ(made.Get()->GetTypeKey(), key);
  const IPathBuilderFactoryBase* builder = nullptr;
  // Only the result of Lookup is compared: true when a builder is registered under the key. The
  // pointer merely receives the builder and is not used here.
  EXPECT_EQ(GetPathBuilderRegistry().Lookup(key, builder), hasBuilder);
}

}  // namespace

TEST(PathingFactoryKeys, EachClassIsMadeByTheKeyOfItsNameAndNoOtherKeyMakesIt) {
  ExpectRequestKind<PathingRequest>("PathingRequest");
  ExpectRequestKind<PathingRequestClosePoint>("PathingRequestClosePoint");
  ExpectRequestKind<PathingRequestClosestGoal>("PathingRequestClosestGoal");
  ExpectRequestKind<PathingRequestCover>("PathingRequestCover", false);
  ExpectRequestKind<PathingRequestFlee>("PathingRequestFlee");
  ExpectRequestKind<PathingRequestFly>("PathingRequestFly");
  ExpectRequestKind<PathingRequestFlyAction>("PathingRequestFlyAction");
  ExpectRequestKind<PathingRequestFlyHover>("PathingRequestFlyHover");
  ExpectRequestKind<PathingRequestFlyLand>("PathingRequestFlyLand");
  ExpectRequestKind<PathingRequestFlyOrbit>("PathingRequestFlyOrbit");
  ExpectRequestKind<PathingRequestFlyTakeOff>("PathingRequestFlyTakeOff");
  ExpectRequestKind<PathingRequestHide>("PathingRequestHide");
  ExpectRequestKind<PathingRequestLOS>("PathingRequestLOS");
  ExpectRequestKind<PathingRequestOptimalLocation>("PathingRequestOptimalLocation");
  ExpectRequestKind<PathingRequestRotate>("PathingRequestRotate");
  ExpectRequestKind<PathingRequestSafeStraightLine>("PathingRequestSafeStraightLine");
  ExpectRequestKind<PathingRequestStopMoving>("PathingRequestStopMoving");

  // Cells and doors are made by factories of their own base classes, apart from the one for
  // requests. A failed Create needs no separate null check: dynamic_cast of a null pointer is
  // null, so the EXPECT_NE fails without a crash.
  QXTSmartPointer<QXPathingCell> cell(QXTPathingFactory<QXPathingCell>::Create(KeyOf("PathingCell")));
  EXPECT_NE(dynamic_cast<PathingCell*>(cell.Get()), nullptr);
  QXTSmartPointer<QXPathingDoor> door(QXTPathingFactory<QXPathingDoor>::Create(KeyOf("PathingDoor")));
  EXPECT_NE(dynamic_cast<PathingDoor*>(door.Get()), nullptr);
  const QXTSmartPointer<MovementMessage> message = MovementMessageFactory::Create(KeyOf("MovementMessagePathFailed"));
  EXPECT_NE(dynamic_cast<MovementMessagePathFailed*>(message.Get()), nullptr);

  // Another letter case is another key, and an unknown key makes nothing.
  for (const char* name : {"pathingrequest", "PATHINGREQUEST", "PathingRequestNothing"}) {
    // Checked first so that a failure tells its cause: equal keys here mean the hash ignored the
    // letter case or collided, while a failure only on the next line means the factory made
    // something for a foreign key.
    EXPECT_NE(KeyOf(name), KeyOf("PathingRequest")) << name;
    EXPECT_FALSE(QXTSmartPointer<QXPathingRequest>(QXTPathingFactory<QXPathingRequest>::Create(KeyOf(name)))) << name;
  }
}

// The close-point builder gets a flee request and a fresh solution. Build has to return false and
// report the wrong kind once.
TEST(PathingFactoryKeys, ABuilderGivenAnotherKindOfRequestWarnsAndFails) {
  const IPathBuilderFactoryBase* builder = nullptr;
  // The builder is dereferenced below, so a failed lookup has to end the test.
  ASSERT_TRUE(GetPathBuilderRegistry().Lookup(KeyOf("PathingRequestClosePoint"), builder));
  QXTSmartPointer<QXPathingRequest> flee(QXTPathingFactory<QXPathingRequest>::Create(KeyOf("PathingRequestFlee")));
  QXTSmartPointer<QXPathingSolution> solution(new QXPathingSolution());
  ReportCapture capture;
  EXPECT_FALSE(builder->Build(flee, solution));
  EXPECT_EQ(capture.Count("Wrong request passed in to path builder"), 1);
}

TEST(PathingDebugSettings, TheFifteenDebugSwitchesAreOffInTheSectionPathfind) {
  const char* const names[] = {"bDebugPathingRequest",       "bDebugPathingSolution",   "bDebugHighPathingSolution",
                               "bDebugTangents",             "bDebugPathingLookAtPoint", "bDebugPathingTether",
                               "bDebugPathingRotateGoal",    "bDebugPathingActorRotation", "bDebugPathingCost",
                               "bDebugPathingHeuristic",     "bDebugFailedPath",        "bDebugPathingAvoidNodes",
                               "bDebugSmoothingData",        "bDebugHighPathingCost",   "bDebugHighPathingHeuristic"};
  for (const char* name : names) {
    // Settings are found by name and section joined with a colon, for example
    // "bDebugTangents:Pathfind".
    const std::string key = std::string(name) + ":Pathfind";
    const Setting* setting = INISettingCollection::GetSingleton()->Find(key.c_str());
    // A missing setting ends the test, since the next line dereferences it, and the names after it
    // are not looked up. A switch that is on only marks a failure and the loop goes on.
    ASSERT_NE(setting, nullptr) << key;
    EXPECT_FALSE(setting->GetBool()) << key;
  }
}
