/*
 * Covers the schemes that reduce weighted proposals to one value, the pathing goal's heading modes
 * and stream layout, the manager that holds the shared schemes and objects, and the factory that
 * makes messages from type keys. ListSource hands fixed items to a scheme, and the tables check
 * the returned flag and the output value separately, because a scheme can return false and still
 * have written a value.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "NavmeshTestSupport.h"
#include "OwnMovementManagerScope.h"
#include "QXPathfinding/MovementArbitrationVectorSum.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementMessageApproachingDoor.h"
#include "QXPathfinding/MovementMessageBlocked.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXPathfinding/MovementMessageFactory.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/QXPathingGoal.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

// Plays a fixed list of items to a scheme. First rewinds before reading, so a scheme may walk the
// list more than once, and at the end, or with an empty list, false is returned and out is left as
// it was.
template <class Value>
class ListSource : public IMovementArbitrationItemSource<Value> {
 public:
  explicit ListSource(std::vector<MovementArbitrationItem<Value>> items) : m_items(std::move(items)) {}
  bool First(MovementArbitrationItem<Value>& out) override {
    m_next = 0;
    return Next(out);
  }
  bool Next(MovementArbitrationItem<Value>& out) override {
    if (m_next >= m_items.size()) return false;
    out = m_items[m_next++];
    return true;
  }

 private:
  std::vector<MovementArbitrationItem<Value>> m_items;
  size_t m_next = 0;
};

TEST(MovementArbitration, AverageAndMaximumWeightFollowTheirRules) {
  struct Case {
    bool average;
    std::vector<MovementArbitrationItem<float>> items;
    bool result;
    float value;  // -1: left unchanged
  };
  // Items are written as weight, then value. An average over weights that are all zero, or over no
  // items, returns false and writes nothing, and zero-weight items do not sway it: {0, 5}, {1, 6},
  // {0, 7} gives 6. The maximum keeps the first of equal weights. A lone zero weight still has its
  // value 9 written, though the answer is false.
  const Case cases[] = {
      {true, {{2, 4}, {2, 8}}, true, 3},
      {true, {{0, 4}, {0, 8}}, false, -1},
      {true, {{0, 5}, {1, 6}, {0, 7}}, true, 6},
      {true, {}, false, -1},
      {false, {{0.5f, 1}, {0.5f, 2}}, true, 1},
      {false, {{0.5f, 1}, {0.75f, 2}}, true, 2},
      {false, {{0, 9}}, false, 9},
      {false, {}, false, -1},
  };
  MovementArbitrationAverage average;
  MovementArbitrationMaxWeight<float> maximum;
  for (const Case& c : cases) {
    ListSource<float> source(c.items);
    float out = -1;
    EXPECT_EQ(c.average ? average.Arbitrate(source, out) : maximum.Arbitrate(source, out), c.result);
    EXPECT_FLOAT_EQ(out, c.value);
  }
}

MovementArbitrationItem<MovementVector> Proposal(float weight, float heading, float speed) {
  MovementArbitrationItem<MovementVector> item;
  item.weight = weight;
  // The first two angles stay 0, so proposals differ in heading and speed alone and sums can be
  // worked out in a plane.
  item.value.Set(0, 0, heading, speed);
  return item;
}

TEST(MovementArbitration, VectorSumAddsWeightedVelocitiesAndFallsBackToTheHeaviest) {
  const float half = 1.5707963f;
  struct Case {
    std::vector<MovementArbitrationItem<MovementVector>> items;
    bool result;
    float heading, speed;  // -1, -1: left unchanged
  };
  // Heading 0 at speed 3 and a quarter turn at speed 4 add up to a vector of length 5 with heading
  // atan2(4, 3) = 0.927. A weight of 0 drops an item from the sum, but 0.001 does not shrink one:
  // speed 100 enters in full, giving sqrt(100 * 100 + 1).
  const Case cases[] = {
      {{}, false, -1, -1},
      {{Proposal(1, 0, 3), Proposal(1, half, 4)}, true, std::atan2(4.0f, 3.0f), 5},
      {{Proposal(1, 0, 0), Proposal(2, half, 0)}, true, half, 0},  // a zero sum: the heavier
      {{Proposal(0, half, 100), Proposal(1, 0, 1)}, true, 0, 1},
      {{Proposal(0.001f, half, 100), Proposal(1, 0, 1)}, true, std::atan2(100.0f, 1.0f), std::sqrt(10001.0f)},
      {{Proposal(0, half, 7), Proposal(0, 0, 8)}, false, half, 7},  // nothing summed: the first, false
      {{Proposal(0.5f, half, 1), Proposal(0.5f, 0, 0)}, true, half, 1},
  };
  MovementArbitrationVectorSum sum;
  for (const Case& c : cases) {
    PathingReportCapture capture;
    ListSource<MovementVector> source(c.items);
    MovementVector out;
    out.Set(0, 0, -1, -1);
    EXPECT_EQ(sum.Arbitrate(source, out), c.result);
    EXPECT_NEAR(out.m_angles.z, c.heading, 1e-4f);
    EXPECT_NEAR(out.m_speed, c.speed, 1e-3f);
    EXPECT_FLOAT_EQ(out.m_angles.y, 0);
    EXPECT_EQ(capture.m_reports.size(), 1u);  // the out value's starting negative speed only
  }
}

TEST(MovementArbitration, MaximumWeightKeepsTheEarlierOfEqualsAndReportsANegativeBest) {
  struct Case {
    std::vector<MovementArbitrationItem<float>> items;
    bool result;
    float value;
    int reports;
  };
  const float nan = std::nanf("");
  // In the second row -0.5 is the best weight, so 2 is written, but a negative best is reported
  // and returns false. A NaN that comes first stays the best, because 3 > NaN is false. A NaN that
  // comes later never beats the 1 for the same reason.
  const Case cases[] = {
      {{{2, 1}, {2, 2}}, true, 1, 0},
      {{{-1, 1}, {-0.5f, 2}}, false, 2, 1},
      {{{nan, 1}, {3, 2}}, false, 1, 1},
      {{{1, 1}, {nan, 2}}, true, 1, 0},
  };
  MovementArbitrationMaxWeight<float> maximum;
  for (const Case& c : cases) {
    PathingReportCapture capture;
    ListSource<float> source(c.items);
    float out = -1;
    EXPECT_EQ(maximum.Arbitrate(source, out), c.result);
    EXPECT_FLOAT_EQ(out, c.value);
    EXPECT_EQ(capture.Count("Arbitrate() - Max weight is negative?"), c.reports);
  }
}

TEST(MovementArbitration, MaximumWeightOverPointsAndCountedPointers) {
  MovementArbitrationMaxWeight<NiPoint3> points;
  ListSource<NiPoint3> pointSource({{1, {1, 2, 3}}, {2, {4, 5, 6}}});
  NiPoint3 point;
  EXPECT_TRUE(points.Arbitrate(pointSource, point));
  EXPECT_FLOAT_EQ(point.y, 5);

  using Pointer = MovementManager::PointerValue;
  const Pointer first(new MovementParameters(1, 1, 1, 1, 1));
  const Pointer second(new MovementParameters(1, 1, 1, 1, 1));
  MovementArbitrationMaxWeight<Pointer> pointers;
  // The list is moved into the source, so once this statement ends the source holds one count on
  // each object. The reference count checked below depends on that.
  ListSource<Pointer> pointerSource({{1, first}, {3, second}});
  Pointer out;
  EXPECT_TRUE(pointers.Arbitrate(pointerSource, out));
  EXPECT_EQ(out.Get(), second.Get());
  EXPECT_EQ(second.Get()->GetRefCount(), 3u);  // second, the source's copy, out
}

TEST(QXPathingGoal, HeadingAndOrientationFollowTheHeadingMode) {
  constexpr float kPi = 3.1415927f;
  struct Case {
    uint8_t mode;
    NiPoint3 target;
    float heading;
    int kind;
  };
  // Mode 0x04 takes target.x as the heading itself. Modes 0x08 and 0x0C aim from the given
  // position at the target with atan2(x, y), so (10, 0) gives pi / 2 and (-10, -10) gives -3 pi /
  // 4. With mode 0 there is no heading and FLT_MAX comes back. The command's kind is the mode
  // shifted right by two bits.
  const Case cases[] = {
      {0x00, {5, 5, 0}, FLT_MAX, 0},       {0x04, {1.25f, 0, 0}, 1.25f, 1}, {0x08, {0, 10, 0}, 0.0f, 2},
      {0x08, {10, 0, 0}, kPi / 2, 2},      {0x0C, {-10, 0, 0}, -kPi / 2, 3}, {0x0C, {-10, -10, 0}, -3 * kPi / 4, 3},
      {0x08, {10, -10, 0}, 3 * kPi / 4, 2},
  };
  for (const Case& c : cases) {
    QXPathingGoal goal;
    goal.m_location.m_ownerByte = c.mode;
    goal.m_target = c.target;
    goal.m_arrival = 7.0f;
    EXPECT_NEAR(goal.GetTargetHeading({0, 0, 0}), c.heading, 1e-5f) << int(c.mode) << " " << c.target.x;
    QXPathingGoal::OrientationCommand command;
    goal.GetOrientationCommand(command);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_FLOAT_EQ(command.arrival, 7.0f);
    if (c.kind != 0) EXPECT_FLOAT_EQ(command.target.x, c.target.x);
  }
}

TEST(QXPathingGoal, StreamHoldsTheLocationThenSevenFloatsAndReadsBackByteForByte) {
  QXPathingGoal goal;
  goal.m_location.m_position = NiPoint3(1, 2, 3);
  goal.SetRadius(50);
  goal.m_parameter = 90;
  goal.m_target = NiPoint3(4, 5, 6);
  goal.m_arrival = 0.5f;
  goal.m_extra = 8;
  MemoryStream stream;
  ASSERT_TRUE(goal.Save(stream));
  MemoryStream location;
  ASSERT_TRUE(goal.m_location.Save(location));
  // Radius, parameter, three target coordinates, arrival and extra make the seven floats.
  ASSERT_EQ(stream.m_bytes.size(), location.m_bytes.size() + 7 * 4);
  QXPathingGoal loaded;
  ASSERT_TRUE(loaded.Load(stream));
  EXPECT_FLOAT_EQ(loaded.GetRadius(), 50);
  // Saving the loaded goal again compares every stored field at once, including those with no
  // check of their own.
  MemoryStream again;
  ASSERT_TRUE(loaded.Save(again));
  EXPECT_EQ(again.m_bytes, stream.m_bytes);
  // A cut stream fails.
  MemoryStream cut;
  // Two bytes less cuts through the middle of the last float, so all reads but the final one
  // succeed and Load must still fail.
  cut.m_bytes = stream.m_bytes.substr(0, stream.m_bytes.size() - 2);
  EXPECT_FALSE(QXPathingGoal().Load(cut));
}

TEST(MovementManager, HoldsItsSharedObjectsWhileItLives) {
  OwnMovementManagerScope own;
  PathingReportCapture capture;
  {
    // The inner block ends the manager's life before the singleton is asked for again.
    MovementManager manager;
    EXPECT_EQ(MovementManager::GetSingleton(), &manager);
    EXPECT_TRUE(manager.GetTranslationArbitration() && manager.GetBlockedMessage());
    EXPECT_TRUE(manager.GetAverageArbitration() && manager.GetPointArbitration() && manager.GetPointerArbitration());
    ASSERT_NE(manager.GetNullHandler(), nullptr);
    // The null handler is shared through the manager, and it answers that it may not be deleted.
    EXPECT_FALSE(manager.GetNullHandler()->MayDelete());
    ASSERT_TRUE(manager.GetEmptySolution());
    EXPECT_EQ(manager.GetEmptySolution().Get()->GetPathNodeCount(), 0u);
  }
  // This has to come before the next line, because asking for a singleton that is gone adds a
  // report of its own.
  EXPECT_TRUE(capture.m_reports.empty());
  EXPECT_EQ(MovementManager::GetSingleton(), nullptr);
  EXPECT_EQ(capture.Count("QXTSingletonExplicit isn't initialized yet!"), 1);
}

TEST(MovementMessageFactory, MakesTheEngineMessagesByTypeKey) {
  PathingReportCapture capture;
  struct Case {
    uint32_t key;
    bool registered;
  } const cases[] = {{0x00DC870E, true},  {0xC8B4153E, true},  {0x5CC2A237, true},  {0xCDED4F63, true},
                     {0xD7578F99, true},  {0x8BCEF6C4, true},  {0x616653D5, true},  {0x7663F86A, false},
                     {0x12345678, false}};
  for (const Case& c : cases) {
    const QXTSmartPointer<MovementMessage> message = MovementMessageFactory::Create(c.key);
    // Create answers an unregistered key with a null pointer, which is why the key is read back
    // only when a message exists.
    ASSERT_EQ(bool(message), c.registered) << std::hex << c.key;
    if (message) EXPECT_EQ(message.Get()->GetTypeKey(), c.key);
  }
  // 0x7663F86A from the table is a real message's key: the approaching-door message has one but no
  // registered creator, so the factory makes nothing for it.
  EXPECT_EQ(MovementMessageApproachingDoor(QXTSmartPointer<QXPathingDoor>()).GetTypeKey(), 0x7663F86Au);
  static const QXTDerivedCreator<MovementMessageBlocked, MovementMessage> creator;
  EXPECT_FALSE(QXTSmartPointerPathingFactoryManager<MovementMessage>::GetSingleton().Register(0, &creator));
  EXPECT_EQ(capture.Count("PathingFactory - 0 is not a valid type identifier, Objects will not be created properly"), 1);
  // Each message made in the loop was released at the end of its pass, and none of them was
  // destroyed while still counted.
  EXPECT_TRUE(capture.Count("Bad refcount") == 0);
}

}  // namespace
