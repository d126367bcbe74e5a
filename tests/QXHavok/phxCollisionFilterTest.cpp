// The collision filter: the layer matrix of the named layers, groups, the
// no-collision, bumper and link rules, a ragdoll's part matrix, collision
// groups handed out, debug text, and the filter at work in a world's pairs
// and rays.

#include "QXHavok/phxCollisionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpConvexShapes.h"
#include "Platform/Havok/hkpListShape.h"
#include "QXHavok/PhysicsTestSupport.h"

namespace {

// Packs a filter info: layer in the low bits, then part, flag bits and group. FilterInfo(30, 1, 2)
// gives 0x0001021E: layer 0x1E, part 2 in the second byte, group 1 in the upper half. The flags
// come in as ready bits. No argument is masked, so a value too wide for its field would spill into
// the next one.
uint32_t FilterInfo(uint32_t layer, uint32_t group, uint32_t part = 0, uint32_t flags = 0) {
  return layer | (part << phxCollisionFilter::kPartShift) | flags | (group << phxCollisionFilter::kGroupShift);
}

// Reads bit b of row a and nothing of row b, so the order of the arguments matters wherever two
// rows disagree. b must be below 64, the width of a row.
bool LayersCollide(uint32_t a, uint32_t b) { return (phxCollisionFilter::Get()->GetLayerMask(a) >> b & 1) != 0; }

}  // namespace

TEST(phxCollisionFilter, TheNamedLayersCollideSymmetricallyAsTheirTableSays) {
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  ASSERT_NE(filter, nullptr);
  // Each pair of named layers is compared both ways, because a rule is stored twice, once in each
  // layer's row. The table below then needs to state a pair in one order only.
  for (uint32_t i = 0; i < phxCollisionFilter::kNamedLayers; ++i) {
    for (uint32_t j = 0; j < phxCollisionFilter::kNamedLayers; ++j) EXPECT_EQ(LayersCollide(i, j), LayersCollide(j, i)) << i << " " << j;
  }
  struct Case {
    uint32_t a, b;
    bool collide;
  };
  for (const Case& c : {Case{0, 1, true}, Case{0, 11, false}, Case{0, 30, false}, Case{1, 1, true}, Case{1, 12, false},
                        Case{7, 8, true}, Case{7, 3, false}, Case{11, 2, true}, Case{11, 13, false}, Case{15, 27, true},
                        Case{15, 1, false}, Case{29, 6, true}, Case{29, 38, true}, Case{29, 0, false}, Case{31, 30, true},
                        Case{31, 31, false}, Case{46, 40, true}, Case{46, 45, false}, Case{44, 0, true}}) {
    EXPECT_EQ(LayersCollide(c.a, c.b), c.collide) << c.a << " " << c.b;
  }
  // Rows written whole miss layers 47-63; the others and rows 47-63 keep them.
  for (uint32_t high = 47; high < 64; ++high) {
    // Here the matrix is not symmetric: row 29 has no bit for layer 48, while row 48 has every bit
    // set. The pair test relies on this difference when it asks about 48 against 29 and 29 against
    // 48.
    for (uint32_t whole : {29u, 31u, 33u, 37u}) EXPECT_FALSE(LayersCollide(whole, high)) << whole << " " << high;
    EXPECT_TRUE(LayersCollide(0, high)) << high;
    EXPECT_EQ(filter->GetLayerMask(high), ~uint64_t(0)) << high;
  }
  EXPECT_EQ(filter->GetFixedGroup(9), 4u);
  EXPECT_EQ(filter->GetFixedGroup(11), 2u);
  EXPECT_EQ(filter->GetFixedGroup(13), 3u);
  EXPECT_EQ(filter->GetFixedGroup(1), 0u);
  EXPECT_STREQ(filter->GetLayerName(30), "CHARCONTROLLER");
  EXPECT_STREQ(filter->GetLayerName(46), "DROPPINGPICK");
  // An index just past the last name gives an empty string, not null, so callers can print it
  // without a check. The same holds for part 29 below.
  EXPECT_STREQ(filter->GetLayerName(47), "");
  EXPECT_STREQ(filter->GetPartName(28), "ADDONLEG");
  EXPECT_STREQ(filter->GetPartName(29), "");
  // The part matrix is symmetric too.
  for (uint32_t i = 0; i < phxCollisionFilter::kParts; ++i) {
    for (uint32_t j = 0; j < phxCollisionFilter::kParts; ++j) EXPECT_EQ(filter->CanPartsCollide(i, j), filter->CanPartsCollide(j, i)) << i << " " << j;
  }
}

TEST(phxCollisionFilter, PairsFollowGroupsFlagsBumpersLinksAndParts) {
  const phxCollisionFilter* filter = phxCollisionFilter::Get();
  constexpr uint32_t kNoCol = phxCollisionFilter::kNoCollisionBit;
  constexpr uint32_t kLink = phxCollisionFilter::kLinkBit;
  struct Case {
    const char* what;
    uint32_t a, b;
    bool collide;
  };
  // The order of a pair counts, since the first info's row is the one that decides: 48 against 29
  // reads row 48 and passes, 29 against 48 reads row 29 and fails. Both pairs use two different
  // nonzero groups, because group 0 passes over the matrix. Within one group the link flag
  // compares parts: 3 and 4 are neighbours and do not collide, 3 and 5 do.
  const Case cases[] = {
      {"group 0 collides whatever the layers", FilterInfo(15, 0), FilterInfo(1, 7), true},
      {"group 0 with the no-collision bit", FilterInfo(15, 0), FilterInfo(1, 0, 0, kNoCol), false},
      {"different groups follow the matrix", FilterInfo(0, 1), FilterInfo(11, 2), false},
      {"different groups, allowed layers", FilterInfo(0, 1), FilterInfo(1, 2), true},
      {"layer 44 ignores no-collision", FilterInfo(44, 1), FilterInfo(1, 2, 0, kNoCol), true},
      {"layer 43 does not", FilterInfo(43, 1), FilterInfo(1, 2, 0, kNoCol), false},
      {"48 against 29: its row allows", FilterInfo(48, 11), FilterInfo(29, 12), true},
      {"29 against 48: its row does not", FilterInfo(29, 12), FilterInfo(48, 11), false},
      {"a bumper touches no other layer", FilterInfo(30, 1, 0x1F), FilterInfo(1, 2), false},
      {"a bumper meets its own layer", FilterInfo(30, 1, 0x1F), FilterInfo(30, 2), true},
      {"a character link of another group", FilterInfo(30, 1, 0, kLink), FilterInfo(1, 2), false},
      {"a character link of its own group", FilterInfo(30, 5, 0, kLink), FilterInfo(30, 5), false},
      {"chain neighbours 3 and 4", FilterInfo(4, 5, 3, kLink), FilterInfo(4, 5, 4, kLink), false},
      {"chain links 3 and 5", FilterInfo(4, 5, 3, kLink), FilterInfo(4, 5, 5, kLink), true},
      {"ragdoll LHAND and BODY", FilterInfo(8, 9, 7), FilterInfo(8, 9, 2), true},
      {"ragdoll HEAD and BODY", FilterInfo(8, 9, 1), FilterInfo(8, 9, 2), false},
      {"dead ragdoll against a living one", FilterInfo(32, 9, 7), FilterInfo(33, 9, 2), false},
      {"one group, not a ragdoll", FilterInfo(1, 9), FilterInfo(4, 9), false},
      {"a layer beyond the matrix, group 0", FilterInfo(70, 0), FilterInfo(1, 0), false},
      {"against a layer beyond the matrix", FilterInfo(1, 0), FilterInfo(127, 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(filter->IsCollisionEnabled(c.a, c.b), c.collide) << c.what;
}

TEST(phxCollisionFilter, APickRowRewriteReachesTheNamedRows) {
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  // The filter is shared by the tests in this program, so the row is kept here and written back
  // after the checks.
  const uint64_t stored = filter->GetLayerMask(43);
  const uint64_t mask = (uint64_t(1) << 1) | (uint64_t(1) << 13) | (uint64_t(1) << 50);
  // Replaces row 43 and also bit 43 in the named rows. With bits 1, 13 and 50 in the mask, rows 1
  // and 13 hold bit 43 afterwards and row 0 does not.
  filter->SetLayerCollidesWith(43, mask);
  EXPECT_EQ(filter->GetLayerMask(43), mask);
  EXPECT_TRUE(LayersCollide(1, 43));
  EXPECT_TRUE(LayersCollide(13, 43));
  EXPECT_FALSE(LayersCollide(0, 43));
  EXPECT_TRUE(LayersCollide(50, 43));  // rows 47-63 are not touched
  filter->SetLayerCollidesWith(43, stored);
  // One call writes both rows: the pair is set as (2, 12) and read back as (12, 2).
  filter->SetLayersCollide(2, 12, true);
  EXPECT_TRUE(LayersCollide(12, 2));
  filter->SetLayersCollide(2, 12, false);
  EXPECT_FALSE(LayersCollide(2, 12));
}

TEST(phxCollisionFilter, GroupsStartAtElevenAndWrapToTen) {
  // A fresh filter.
  phxWorld::ShutdownPhysics();
  // Restarting physics makes a new filter whose counter is at its start. The filter pointer is
  // fetched after this and not before, since it has to be the new one.
  phxWorld::InitPhysics();
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  EXPECT_EQ(filter->NextGroup(), 11u);
  // Walks the counter from 11 up to 0xFFFF, the largest group that fits the upper 16 bits of a
  // filter info. The next call wraps to 10, one below the first group handed out, and then goes on
  // to 11.
  uint32_t group = 11;
  while (group != 0xFFFF) group = filter->NextGroup();
  EXPECT_EQ(filter->NextGroup(), 10u);
  EXPECT_EQ(filter->NextGroup(), 11u);
  // Threads asking at once each get groups of their own.
  std::vector<std::vector<uint32_t>> handed(4);
  // Each thread fills its own vector, and the outer vector has its full size beforehand, so the
  // references stay valid and need no lock. The 4 x 2000 = 8000 requests start at 12 and end near
  // 8011, far from the wrap, so a repeated group can only come from two threads getting the same
  // value.
  std::vector<std::thread> threads;
  for (auto& groups : handed) {
    threads.emplace_back([filter, &groups] {
      for (int i = 0; i < 2000; ++i) groups.push_back(filter->NextGroup());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> distinct;
  for (const auto& groups : handed) distinct.insert(groups.begin(), groups.end());
  EXPECT_EQ(distinct.size(), 8000u);
  // Restarts once more, so that later tests do not inherit a counter moved on by thousands of
  // groups.
  phxWorld::ShutdownPhysics();
  phxWorld::InitPhysics();
}

TEST(phxCollisionFilter, DebugTextNamesTheFields) {
  std::vector<std::string> lines;
  phxCollisionFilter::Get()->AppendFilterInfoStrings(FilterInfo(30, 1, 2), lines);
  // Comparing whole vectors fixes the order and the number of the strings as well as their text.
  // Part 2 was given, yet there is no part string: layer 30 without the link flag does not print
  // one. Layer 8 below prints the part by name, and a link prints it as a number.
  const std::vector<std::string> expected = {"COLFILTER = 0x0001021E", "-GROUP = 0x1",  "-LAYER = CHARCONTROLLER",
                                             "-LINK = false",          "-NOCOL = false", "-SCALED = false"};
  EXPECT_EQ(lines, expected);
  // The function appends, so the strings of the call before have to be cleared away.
  lines.clear();
  phxCollisionFilter::Get()->AppendFilterInfoStrings(FilterInfo(8, 0x2A, 7, phxCollisionFilter::kScaledBit), lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "-PART = LHAND"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "-SCALED = true"), lines.end());
  lines.clear();
  phxCollisionFilter::Get()->AppendFilterInfoStrings(FilterInfo(4, 3, 5, phxCollisionFilter::kLinkBit), lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "-PART = 5"), lines.end());
  // Starts at white, so a sum of 0 shows that all three channels were written.
  float colour[3] = {1.0f, 1.0f, 1.0f};
  phxCollisionFilter::Get()->GetLayerColor(FilterInfo(13, 0), colour);
  EXPECT_EQ(colour[0] + colour[1] + colour[2], 0.0f);
  EXPECT_FALSE(phxCollisionFilter::Get()->IsTriggerLayer(12));
}

TEST(phxCollisionFilter, WorldsAskTheFilterForTheirPairsAndRays) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, -9.8f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  ASSERT_EQ(world->GetWorld()->getCollisionFilter(), phxCollisionFilter::Get());
  // Two floors side by side, one that nothing collides with.
  auto floor = [&world](float x, uint32_t filterInfo) {
    NiPointer<phxBoxShape> shape = new phxBoxShape({2.0f, 2.0f, 0.5f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo body;
    body.m_shape = shape->GetShape();
    body.m_position = world->ToWorldPosition(NiPoint3(x, 0.0f, -PhysicsGlue::ToWorld(0.5f)));
    body.m_collisionFilterInfo = filterInfo;
    NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(body));
    world->AddObject(object);
    return object;
  };
  NiPointer<phxCollisionObject> solid = floor(0.0f, FilterInfo(1, 0));
  // 1000 scene units are about 14 physics units, and each floor reaches 2 from its centre, so the
  // two do not overlap and a box dropped on one cannot touch the other.
  NiPointer<phxCollisionObject> ghost = floor(1000.0f, FilterInfo(1, 0, 0, phxCollisionFilter::kNoCollisionBit));
  NiPointer<phxRigidBody> resting = PhysicsTest::DropBox(world, NiPoint3(0.0f, 0.0f, 100.0f));
  NiPointer<phxRigidBody> falling = PhysicsTest::DropBox(world, NiPoint3(1000.0f, 0.0f, 100.0f));
  PhysicsTest::RunFrames(world, 2.0f);
  // A box at rest has its centre about 35 scene units above the floor's top at 0. The other box
  // must have dropped through its floor, well below -100.
  EXPECT_NEAR(world->FromWorldPosition(resting->GetBody()->getPosition()).z, PhysicsGlue::ToWorld(0.5f), 3.0f);
  EXPECT_LT(world->FromWorldPosition(falling->GetBody()->getPosition()).z, -100.0f);
  // A ray on layer 43 passes the no-collision floor, one on layer 44 meets it.
  std::vector<phxCollisionObject*> hits;
  world->CastRayInCellWorld(NiPoint3(1000.0f, 0.0f, 1000.0f), NiPoint3(1000.0f, 0.0f, -10.0f), FilterInfo(43, 1), false, hits);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), ghost.operator->()), 0);
  // hits is used again without being cleared. The first count was 0, so the 1 found now comes from
  // this second ray.
  world->CastRayInCellWorld(NiPoint3(1000.0f, 0.0f, 1000.0f), NiPoint3(1000.0f, 0.0f, -10.0f), FilterInfo(44, 1), false, hits);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), ghost.operator->()), 1);
  // A floor that changes its info is asked again.
  world->LockForWrite();
  // Changing the info on the body does not by itself renew pairs the world has already judged. The
  // update call does that, and both steps are made under the write lock.
  solid->GetRigidBody()->GetBody()->setCollisionFilterInfo(FilterInfo(1, 0, 0, phxCollisionFilter::kNoCollisionBit));
  world->UpdateCollisionFilterOnObject(solid);
  world->UnlockWrite();
  // The box has been lying still for a while and may be asleep. A sleeping body is not simulated,
  // so it would hang in the air although its floor no longer holds it.
  resting->GetBody()->activate();
  PhysicsTest::RunFrames(world, 2.0f);
  EXPECT_LT(world->FromWorldPosition(resting->GetBody()->getPosition()).z, -100.0f);
  world->GetWorld()->removeEntity(resting->GetBody());
  world->GetWorld()->removeEntity(falling->GetBody());
}

namespace {

// A fixed list body of two one-metre-high boxes, 6 m apart along x, at the
// world point (the first child at x - 3, the second at x + 3).
NiPointer<phxCollisionObject> TwoBoxFloor(phxWorld* world, const NiPoint3& at, uint32_t filterInfo) {
  // The children go in from left to right, so the box at x - 3 has shape key 0 and the one at x +
  // 3 has key 1. Each reaches 2 from its own centre, which leaves a gap from x - 1 to x + 1
  // between them.
  std::vector<std::shared_ptr<hkpShape>> children;
  for (float x : {-3.0f, 3.0f}) {
    auto box = std::make_shared<hkpBoxShape>(hkVector4{2.0f, 2.0f, 0.5f, 0.0f}, 0.0f);
    children.push_back(std::make_shared<hkpConvexTranslateShape>(box, hkVector4{x, 0.0f, 0.0f, 0.0f}));
  }
  hkpRigidBodyCinfo body;
  body.m_shape = std::make_shared<hkpListShape>(children);
  body.m_position = world->ToWorldPosition(at);
  body.m_collisionFilterInfo = filterInfo;
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(body));
  world->AddObject(object);
  return object;
}

// The cast is unchecked: the object's body must carry a list shape. The reference points into the
// shape the body holds and is good only while that shape lives.
const hkpListShape& ListOf(phxCollisionObject* object) {
  return *static_cast<const hkpListShape*>(object->GetRigidBody()->GetBody()->getShape());
}

}  // namespace

TEST(phxCollisionFilter, TheBumperChildOfACharacterControllersListIsABumperForItsKeyOnly) {
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  NiPointer<phxCollisionObject> floor = TwoBoxFloor(world, NiPoint3(0.0f, 0.0f, 0.0f), FilterInfo(30, 1));
  const hkpRigidBody& body = *floor->GetRigidBody()->GetBody();
  // The name on the child is what marks it as a bumper. The list is const here, but its children
  // are shared pointers, so the child itself can still be named.
  ListOf(floor).getChildShapeInl(0)->setName(phxCollisionFilter::kCharacterBumperName);
  struct Case {
    uint32_t info;
    uint32_t key;
    uint32_t adjusted;
  };
  const uint32_t bumper = FilterInfo(30, 1) | phxCollisionFilter::kPartMask;
  // The cases differ in one condition at a time. The part bits are all set only for layer 30 with
  // key 0, the named child. Key 1 is an unnamed child, the invalid key names no child, and layer 1
  // is not a character controller, so these three infos come back as they went in.
  for (const Case& c : {Case{FilterInfo(30, 1), 0, bumper}, Case{FilterInfo(30, 1), 1, FilterInfo(30, 1)},
                        Case{FilterInfo(30, 1), hkpCollisionFilter::kInvalidShapeKey, FilterInfo(30, 1)},
                        Case{FilterInfo(1, 1), 0, FilterInfo(1, 1)}}) {
    EXPECT_EQ(phxCollisionFilter::AdjustForShapeKey(c.info, body, c.key), c.adjusted) << c.info << " " << c.key;
  }
  world->RemoveObject(floor);
}

TEST(phxCollisionFilter, TheWorldAsksTheFilterAboutEachChildOfAListInItsPairsAndRays) {
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, -9.8f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  // A character controller's list whose first child is its bumper: a body
  // of another layer and group meets only the second child.
  NiPointer<phxCollisionObject> floor = TwoBoxFloor(world, NiPoint3(0.0f, 0.0f, -PhysicsGlue::ToWorld(0.5f)), FilterInfo(30, 1));
  ListOf(floor).getChildShapeInl(0)->setName(phxCollisionFilter::kCharacterBumperName);
  NiPointer<phxRigidBody> overBumper = PhysicsTest::DropBox(world, NiPoint3(-PhysicsGlue::ToWorld(3.0f), 0.0f, 100.0f));
  NiPointer<phxRigidBody> overPlain = PhysicsTest::DropBox(world, NiPoint3(PhysicsGlue::ToWorld(3.0f), 0.0f, 100.0f));
  // The boxes are in the world before they get their layer 1 and group 2, so the world has to be
  // told to ask the filter about them again, which the locked block below does.
  for (phxRigidBody* box : {overBumper.operator->(), overPlain.operator->()}) box->GetBody()->setCollisionFilterInfo(FilterInfo(1, 2));
  world->LockForWrite();
  world->UpdateCollisionFilterOnEntity(overBumper->GetBody());
  world->UpdateCollisionFilterOnEntity(overPlain->GetBody());
  world->UnlockWrite();
  PhysicsTest::RunFrames(world, 2.0f);
  EXPECT_LT(world->FromWorldPosition(overBumper->GetBody()->getPosition()).z, -100.0f);
  EXPECT_NEAR(world->FromWorldPosition(overPlain->GetBody()->getPosition()).z, PhysicsGlue::ToWorld(0.5f), 3.0f);
  world->GetWorld()->removeEntity(overBumper->GetBody());
  world->GetWorld()->removeEntity(overPlain->GetBody());
  world->RemoveObject(floor);
  // A ray meets a child by the child's own info: of two boxes about one
  // centre, the large one (which collides with nothing) is passed through and
  // only the small one inside it is hit.
  std::vector<std::shared_ptr<hkpShape>> children;
  for (float half : {2.0f, 0.5f}) children.push_back(std::make_shared<hkpBoxShape>(hkVector4{half, half, half, 0.0f}, 0.0f));
  hkpRigidBodyCinfo nested;
  nested.m_shape = std::make_shared<hkpListShape>(children);
  nested.m_collisionFilterInfo = FilterInfo(30, 1);
  NiPointer<phxCollisionObject> boxes = new phxCollisionObject(new phxRigidBody(nested));
  world->AddObject(boxes);
  // Set on the list after the body is in the world. Child 0 is the large box, and its no-collision
  // bit together with group 0 turns the ray away from that child alone. ListOf returns a const
  // reference, hence the cast.
  const_cast<hkpListShape&>(ListOf(boxes)).setCollisionFilterInfo(0, FilterInfo(1, 0, 0, phxCollisionFilter::kNoCollisionBit));
  // At x = 0 the ray crosses both boxes, and at x = 1.5 it crosses the large one only (half size
  // 2.0 against 0.5). The collector keeps all hits, so a hit on the large box would show as an
  // extra one: the sizes 1 and 0 prove that it was passed through.
  for (float x : {0.0f, 1.5f}) {
    SCOPED_TRACE(x);
    hkpAllRayHitCollector hits;
    world->GetWorld()->castRay({x, 0.0f, 10.0f, 0.0f}, {x, 0.0f, -10.0f, 0.0f}, FilterInfo(39, 3), hits);
    ASSERT_EQ(hits.getHits().size(), x == 0.0f ? 1u : 0u);
    // The small box's top.
    if (x == 0.0f) {
      EXPECT_EQ(hits.getHits()[0].m_shapeKey, 1u);
      EXPECT_NEAR(hits.getHits()[0].m_point.z, 0.5f, 1e-3f);
    }
  }
  world->RemoveObject(boxes);
}
