/*
 * Sends movement messages through a save and a load to see which fields survive, then checks the
 * jump message's answers to a path follower and the report for destroying a message still in use.
 * RoundTrip is the common route: the type key and payload are written, the factory makes an empty
 * message from the key, and that message loads the payload. The door test also registers a door
 * type for the time it needs it.
 */
#include <gtest/gtest.h>

#include <string>

#include "MovementTestHost.h"
#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementMessageApproachingDoor.h"
#include "QXPathfinding/MovementMessageFactory.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/MovementMessageNewPath.h"
#include "QXPathfinding/MovementMessagePathComplete.h"
#include "QXPathfinding/MovementMessagePathFailed.h"
#include "QXPathfinding/MovementMessageSetStaticPath.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/PathFollowerUpdateContext.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// Saves message and makes it again from its key, as a stored message is.
QXTSmartPointer<MovementMessage> RoundTrip(const MovementMessage& message, std::string& bytes) {
  MemoryStream stream;
  // Save writes the payload alone, so the key must be written ahead of it for the factory to know
  // what to make.
  EXPECT_TRUE(stream.WriteUInt32(message.GetTypeKey()) && message.Save(stream));
  // The four key bytes are dropped, so callers compare against the message's own payload.
  bytes = stream.m_bytes.substr(4);
  uint32_t key = 0;
  stream.ReadUInt32(&key);
  QXTSmartPointer<MovementMessage> loaded = MovementMessageFactory::Create(key);
  EXPECT_TRUE(loaded);
  if (loaded) {
    EXPECT_TRUE(loaded.Get()->Load(stream));
    // Load has to consume exactly what Save wrote; a leftover would shift everything stored after
    // the message.
    EXPECT_EQ(stream.GetBytesLeft(), 0u);
  }
  return loaded;
}

// Collects the ids it is shown and never clears them, so counts add up over several messages
// visited with the same object.
class CountingVisitor : public QXPathingNumericIDVisitor {
 public:
  void Visit(uint32_t& id) override { m_ids.push_back(id); }
  std::vector<uint32_t> m_ids;
};

TEST(MovementMessage, RequestMessagesComeBackWithTheirRequestOnly) {
  PathingReportCapture capture;
  const QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  const QXTSmartPointer<QXPathingSolution> path(QXPathingSolution::Create());
  std::string bytes;
  // The message is given both a request and a path, but only the request is stored: the loaded
  // message has a null path.
  const QXTSmartPointer<MovementMessage> complete = RoundTrip(MovementMessagePathComplete(request, path), bytes);
  ASSERT_TRUE(complete);
  const auto& back = static_cast<const MovementMessagePathComplete&>(*complete.Get());
  EXPECT_TRUE(back.m_request);
  EXPECT_FALSE(back.m_path);
  const QXTSmartPointer<MovementMessage> failed = RoundTrip(MovementMessagePathFailed(request, path), bytes);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(static_cast<const MovementMessagePathFailed&>(*failed.Get()).m_request);
  EXPECT_FALSE(static_cast<const MovementMessagePathFailed&>(*failed.Get()).m_path);
  const QXTSmartPointer<MovementMessage> newPath = RoundTrip(MovementMessageNewPath(request), bytes);
  ASSERT_TRUE(newPath);
  EXPECT_TRUE(static_cast<const MovementMessageNewPath&>(*newPath.Get()).m_request);
  // bytes now holds the payload of the last round trip, the new-path message, and it must open
  // with the request's own type key.
  const uint32_t requestKey = CalculatePathingTypeKey("QXPathingRequest");
  EXPECT_EQ(bytes.substr(0, 4), std::string(reinterpret_cast<const char*>(&requestKey), 4));  // stored as an object
  EXPECT_EQ(newPath.Get()->GetActionHandler(), nullptr);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(MovementMessage, FlagJumpAndDoorMessagesStoreTheirFields) {
  PathingReportCapture capture;
  std::string bytes;
  const QXTSmartPointer<MovementMessage> flag = RoundTrip(MovementMessageSetStaticPath(true), bytes);
  ASSERT_TRUE(flag);
  EXPECT_EQ(bytes, std::string(1, '\x01'));
  EXPECT_TRUE(static_cast<const MovementMessageSetStaticPath&>(*flag.Get()).m_staticPath);
  const QXTSmartPointer<MovementMessage> jump = RoundTrip(MovementMessageJump(48), bytes);
  ASSERT_TRUE(jump);
  EXPECT_EQ(bytes.size(), 4u);
  EXPECT_EQ(static_cast<const MovementMessageJump&>(*jump.Get()).m_height, 48.0f);

  // A doorless door message is the one flag byte 0 and visits nothing.
  const QXTSmartPointer<MovementMessage> doorless =
      RoundTrip(MovementMessageActivateDoor(QXTSmartPointer<QXPathingDoor>()), bytes);
  ASSERT_TRUE(doorless);
  EXPECT_EQ(bytes, std::string(1, '\0'));
  EXPECT_FALSE(static_cast<const MovementMessageActivateDoor&>(*doorless.Get()).m_door);
  CountingVisitor visitor;
  doorless.Get()->VisitNumericIDs(visitor);
  EXPECT_TRUE(visitor.m_ids.empty());

  // Loading a door message makes the door through its factory, so the test door's type must be
  // registered before the round trip. The creator is static because the factory is given its
  // address.
  static const QXTDerivedCreator<TestPathingDoor, QXPathingDoor> doorCreator;
  auto& doors = QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton();
  ASSERT_TRUE(doors.Register(TestPathingDoor::TypeKey(), &doorCreator));
  auto* door = new TestPathingDoor;
  door->m_id = 0x1234;
  const QXTSmartPointer<QXPathingDoor> held(door);
  const QXTSmartPointer<MovementMessage> withDoor = RoundTrip(MovementMessageActivateDoor(held), bytes);
  // Unregistered before the next assertion, so that a failure there cannot leave the test's door
  // type behind for other tests.
  doors.Unregister(TestPathingDoor::TypeKey());
  ASSERT_TRUE(withDoor);
  // The flag byte 1 comes first and the door's id 0x1234 last, low byte first. The length 9 is
  // passed because the text contains zero bytes, which would otherwise end it early.
  EXPECT_EQ(bytes, std::string("\x01\x08\xD0\x57\x7E\x34\x12\x00\x00", 9));
  withDoor.Get()->VisitNumericIDs(visitor);
  EXPECT_EQ(visitor.m_ids, std::vector<uint32_t>{0x1234});
  MovementMessageApproachingDoor approaching(held);
  approaching.VisitNumericIDs(visitor);
  // One id from the activate message above and one from this message, since the visitor keeps what
  // it has seen.
  EXPECT_EQ(visitor.m_ids.size(), 2u);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(MovementMessage, AJumpMadeByKeyStartsAtZeroAndActsOnTheFollower) {
  PathingReportCapture capture;
  const QXTSmartPointer<MovementMessage> made = MovementMessageFactory::Create(MovementMessageJump::GetClassTypeKey());
  ASSERT_TRUE(made);
  auto& jump = static_cast<MovementMessageJump&>(*made.Get());
  EXPECT_EQ(jump.m_height, 0.0f);
  // The jump message is its own action handler, so the pointer handed out lives no longer than the
  // message.
  ASSERT_EQ(jump.GetActionHandler(), static_cast<MovementActionHandler*>(&jump));

  TestMovementState state;
  state.m_hasSpeedData = true;
  state.m_speedData.speed1 = 100.0f;
  state.m_speedData.speed2 = 200.0f;
  const QXTSmartPointer<QXPathingRequest> request(QXPathingRequest::Create());
  // The first parameter, 1.5, is the normalized speed that GetStopSpeed converts through the
  // movement state below.
  request.Get()->m_extension = new MovementParameters(1.5f, 1, 1, 1, 1);
  PathFollowerUpdateContext context(request, QXTSmartPointer<QXPathingSolution>(), &state, nullptr, nullptr, 3.4f, 0);
  float value = 9.0f;
  // Declining means returning false and leaving value alone, hence the 9 that is still there
  // afterwards.
  EXPECT_FALSE(jump.AdjustHalfwayTarget(context, 2.0f, value));
  EXPECT_EQ(value, 9.0f);
  ASSERT_TRUE(jump.GetStopSpeed(context, value));
  EXPECT_EQ(value, state.NormalizedToSpeed(1.5f));
  EXPECT_GT(value, 0.0f);
  ASSERT_TRUE(jump.GetNewParameter(context, value));
  // The context was made with 3.4, and the answer is that plus 1.
  EXPECT_FLOAT_EQ(value, 4.4f);
  EXPECT_TRUE(capture.m_reports.empty());

  // Without a request, or without its parameters, nothing is read.
  const QXTSmartPointer<QXPathingRequest> bare(QXPathingRequest::Create());
  // The first request is null and the second has no extension. Each pass adds one null-pointer
  // report, which makes exactly two because the capture was still empty before the loop.
  for (const QXTSmartPointer<QXPathingRequest>& asked : {QXTSmartPointer<QXPathingRequest>(), bare}) {
    PathFollowerUpdateContext without(asked, QXTSmartPointer<QXPathingSolution>(), &state, nullptr, nullptr, 0, 0);
    value = 9.0f;
    EXPECT_FALSE(jump.GetStopSpeed(without, value));
    EXPECT_EQ(value, 9.0f);
  }
  EXPECT_EQ(capture.m_reports, std::vector<std::string>(2, "Null pointer"));
}

TEST(MovementMessage, DestroyingAHeldMessageReportsABadCount) {
  AssertionCapture capture;
  auto* message = new MovementMessageSetStaticPath(false);
  // Raising the count by hand stands for a holder that never let go, so the destructor finds a
  // count that is not zero and reports it.
  ++*message->GetRefCountWord();
  delete message;
  EXPECT_EQ(capture.Count("Bad refcount"), 1);
}

}  // namespace
