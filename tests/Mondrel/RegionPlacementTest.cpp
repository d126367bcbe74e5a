// The per-point questions of region object generation over a small land
// fixture (a flat cell at height 100 and a cell sloping at 30 degrees): the
// placement test's limits and counters, tree and huge-rock spacing, the
// footprint, and the samplers (sink, rotation, cluster pull, noise) with the
// shared generator seeded.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "Mondrel/Regions/RegionPlacement.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Regions/QRNRegionNoiseFunction.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/WorldTestSupport.h"
#include "RegionTestLand.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXRandomNumberGenerator.h"

namespace {

using Stats = RegionGenerationStatistics;
constexpr float kFlatHeight = 100.0f;
// The sloped cell's grid X: its land rises along x at 30 degrees.
constexpr int32_t kSlopeCell = 2;

// Builds the land once per test and points the shared generation state at the fixture's own world
// space, pending list and area. A test adds records with Generated, asks through Test, and reads
// the refusals back with ExpectCounts.
class RegionPlacementTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    MakeLand(0, 0, [](float, float) { return kFlatHeight; });
    // The tangent of 30 degrees is about 0.577, the gain in height per unit of x. The ground
    // starts at 0 on the cell's low x edge (8192), so 2000 units in it stands near 1155, well
    // within the wide height limits the slope cases use.
    const float rise = std::tan(30.0f * 0.017453292f);
    MakeLand(kSlopeCell, 0, [rise](float x, float) { return (x - 4096.0f * kSlopeCell) * rise; });
    m_rock = MakeBounded("Rock", -10, 10);
    m_state.worldSpace = m_worldSpace;
    // The state keeps plain pointers to members of this fixture, so it must not be used with them
    // once the test is over.
    m_state.pendingList = &m_pending;
    m_state.currentArea = &m_area;
    QRNRegionDataObjectsEditor::ResetGenerationStatistics();
  }
  void TearDown() override {
    // The state comes from Get() and outlives the fixture, so it is reset while the list and area
    // it points to still exist. The records then go before the world that holds their references
    // is torn down.
    m_state.Reset();
    m_pending.clear();
    QRNRegionDataObjectsEditor::ResetGenerationStatistics();
    WorldFixture::TearDown();
  }

  template <class Height>
  void MakeLand(int32_t cellX, int32_t cellY, Height height) {
    QRNObjectLAND* land = Cell(cellX, cellY)->GetOrCreateLand();
    // A failed ASSERT returns from MakeLand only, and needs it to return void; SetUp would carry
    // on without this cell's land.
    ASSERT_NE(land, nullptr);
    ShapeRegionTestLand(*land, cellX, cellY, height);
  }
  QRNObjectSTAT* MakeBounded(const char* editorID, int16_t low, int16_t high) {
    QRNObjectSTAT* form = MakeStatic(editorID, "meshes\\Box.nif");
    // Low x, low y, low z, then the high corner: with -10 and 10 the footprint is 20 units square,
    // half size 10, which the overlap numbers below rely on.
    const int16_t bounds[6] = {low, low, 0, high, high, 20};
    form->SetBounds(bounds);
    return form;
  }
  std::unique_ptr<QRNRegionObject> Entry(QRNForm* form, uint16_t radius = 10) {
    auto entry = std::make_unique<QRNRegionObject>(nullptr, form, radius);
    // Density 100 makes an accepted point score 1.0, so any other result comes from what the test
    // itself changes.
    entry->SetDensity(100.0f);
    return entry;
  }
  // A generated record of entry at (x, y), its reference far away in cell (5, 5).
  RegionGenerationRecord* Generated(QRNRegionObject* entry, float x, float y,
                                    RegionGenerationRecord* parent = nullptr) {
    auto record = std::make_unique<RegionGenerationRecord>();
    // The reference sits in another cell's list while its position is at the tested point, so it
    // is through the pending list that the record takes part in the spacing.
    record->reference = Place(Cell(5, 5), entry->GetObject());
    record->reference->SetPosition({x, y, 0.0f});
    record->entry = entry;
    record->parent = parent;
    m_pending.push_back(std::move(record));
    // The list owns the record through a unique_ptr, so the returned pointer stays good as more
    // records are added, until TearDown clears the list.
    return m_pending.back().get();
  }
  // Asks with no record to ignore and no size delta. With rock left null, a point on a huge rock
  // is refused instead of being reported as a negative value.
  static float Test(const QRNRegionObject* entry, float x, float y, const RegionGenerationRecord** rock = nullptr) {
    return RegionPlacement::PlacementTest(entry, nullptr, nullptr, x, y, 0.0f, 0.0f, rock);
  }
  // Compares totals since the last reset, not the change since the previous call, so a second
  // refusal in one test is expected as 2. The generated count is held to 0 whatever expected says,
  // because asking about a point places nothing.
  static void ExpectCounts(const Stats& expected) {
    const Stats& s = QRNRegionDataObjectsEditor::GetGenerationStatistics();
    EXPECT_EQ(s.height, expected.height);
    EXPECT_EQ(s.slope, expected.slope);
    EXPECT_EQ(s.bounds, expected.bounds);
    EXPECT_EQ(s.texture, expected.texture);
    EXPECT_EQ(s.badData, expected.badData);
    EXPECT_EQ(s.generated, 0);
  }

  RegionGenerationState& m_state = RegionGenerationState::Get();
  RegionGenerationRecordList m_pending;
  QRNRegionPointList m_area;
  QRNObjectSTAT* m_rock = nullptr;
};

// A float game setting with a value for the scope: the registered one set
// and restored, or, where the program's settings are not registered, one
// that registers for the scope and leaves with it.
class FloatSettingScope {
 public:
  FloatSettingScope(const char* name, float value) : m_setting(GameSettingCollection::GetSingleton()->Find(name)) {
    if (m_setting == nullptr) {
      m_own = std::make_unique<GameSetting>(name, value);
      // m_setting points either at the collection's setting or at the one held by m_own, so the
      // rest of the class need not tell them apart. For an own setting the old value read below is
      // simply the value it was created with.
      m_setting = m_own.get();
    }
    m_old = m_setting->GetFloat();
    m_setting->SetFloat(value);
  }
  // The destructor body runs before the members are destroyed, so an own setting is still alive
  // when it is written here.
  ~FloatSettingScope() { m_setting->SetFloat(m_old); }
  FloatSettingScope(const FloatSettingScope&) = delete;
  FloatSettingScope& operator=(const FloatSettingScope&) = delete;
  Setting* setting() const { return m_setting; }

 private:
  Setting* m_setting;
  std::unique_ptr<GameSetting> m_own;
  float m_old = 0.0f;
};

}  // namespace

// The first row puts the land exactly on both height limits and both slope limits (100..100 and
// 0..0), which shows that the limits are inclusive. The refused rows each break a single
// condition, so one counter moves.
TEST_F(RegionPlacementTest, HeightsAndSlopesOnTheirLimitsPassAndEachRefusalCountsOnce) {
  struct Case {
    const char* what;
    float minHeight, maxHeight;
    uint8_t minSlope, maxSlope;
    float x, y;
    bool passes;
    // Filled by position: the second value is height, the third slope, the fourth bounds and the
    // sixth bad data. An empty list means that no refusal is counted.
    Stats counts;
  };
  const float slopeX = 4096.0f * kSlopeCell + 2000.0f;
  const Case cases[] = {
      {"flat, both heights on the land", kFlatHeight, kFlatHeight, 0, 0, 1000.0f, 1000.0f, true, {}},
      {"minimum above", kFlatHeight + 0.5f, 1000.0f, 0, 90, 1000.0f, 1000.0f, false, {0, 1, 0, 0, 0, 0}},
      {"maximum below", 0.0f, kFlatHeight - 0.5f, 0, 90, 1000.0f, 1000.0f, false, {0, 1, 0, 0, 0, 0}},
      {"30 degrees inside 29..31", -10000.0f, 10000.0f, 29, 31, slopeX, 1000.0f, true, {}},
      {"30 degrees above 29", -10000.0f, 10000.0f, 0, 29, slopeX, 1000.0f, false, {0, 0, 1, 0, 0, 0}},
      {"30 degrees below 31", -10000.0f, 10000.0f, 31, 90, slopeX, 1000.0f, false, {0, 0, 1, 0, 0, 0}},
      {"no cell there", -10000.0f, 10000.0f, 0, 90, 4096.0f * 40.0f, 10.0f, false, {0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRNRegionDataObjectsEditor::ResetGenerationStatistics();
    std::unique_ptr<QRNRegionObject> entry = Entry(m_rock);
    // With the maximum set both before and after the minimum, the pair ends up right even if a
    // setter checks one limit against the other: for 31..90 the maximum is already 90 when the
    // minimum of 31 arrives.
    entry->SetMaxHeight(c.maxHeight);
    entry->SetMinHeight(c.minHeight);
    entry->SetMaxHeight(c.maxHeight);
    entry->SetMaxSlope(c.maxSlope);
    entry->SetMinSlope(c.minSlope);
    entry->SetMaxSlope(c.maxSlope);
    const float value = Test(entry.get(), c.x, c.y);
    if (c.passes) {
      EXPECT_FLOAT_EQ(value, 1.0f);
    } else {
      EXPECT_EQ(value, 0.0f);
    }
    ExpectCounts(c.counts);
  }
}

TEST_F(RegionPlacementTest, MissingDataCountsAsBadDataAndNoDensityCountsNothing) {
  std::unique_ptr<QRNRegionObject> entry = Entry(m_rock);
  // A missing pending list and a missing entry both return 0, the same value as an ordinary
  // refusal; the counter is what tells them apart, once for each call.
  m_state.pendingList = nullptr;
  EXPECT_EQ(Test(entry.get(), 1000.0f, 1000.0f), 0.0f);
  m_state.pendingList = &m_pending;
  EXPECT_EQ(Test(nullptr, 1000.0f, 1000.0f), 0.0f);
  ExpectCounts({0, 0, 0, 0, 0, 2});
  // Density 0 also returns 0 but leaves the counters alone, so the total stays at the 2 from
  // above.
  ASSERT_TRUE(entry->SetDensity(0.0f));
  EXPECT_EQ(Test(entry.get(), 1000.0f, 1000.0f), 0.0f);
  ExpectCounts({0, 0, 0, 0, 0, 2});
  // Half the density with the default power 1.
  ASSERT_TRUE(entry->SetDensity(50.0f));
  EXPECT_FLOAT_EQ(Test(entry.get(), 1000.0f, 1000.0f), 0.5f);
}

TEST_F(RegionPlacementTest, TwoTreesOfRadius20NeedFourHundredUnitsAndASmallMultiplierStaysInTheData) {
  std::unique_ptr<QRNRegionObject> placed = Entry(m_rock, 20);
  // The flag makes an entry a tree for the spacing, not its form: both entries use the same
  // static.
  placed->SetFlags(QRNRegionDataObjectsEditor::kFlagTree);
  std::unique_ptr<QRNRegionObject> entry = Entry(m_rock, 20);
  entry->SetFlags(QRNRegionDataObjectsEditor::kFlagTree);
  Generated(placed.get(), 1000.0f, 1000.0f);
  // The limit itself is allowed: 399 units apart is refused, 400 passes.
  EXPECT_EQ(Test(entry.get(), 1399.0f, 1000.0f), 0.0f);
  ExpectCounts({0, 0, 0, 1, 0, 0});
  EXPECT_GT(Test(entry.get(), 1400.0f, 1000.0f), 0.0f);
  // Not both trees: radius plus radius.
  entry->SetFlags(0);
  // Clearing the flag on one side is enough to drop the distance from 400 to 20 + 20 = 40. At 39
  // apart the footprints of half size 10 are still clear of each other, so that refusal comes from
  // the radii.
  EXPECT_GT(Test(entry.get(), 1040.0f, 1000.0f), 0.0f);
  EXPECT_EQ(Test(entry.get(), 1039.0f, 1000.0f), 0.0f);

  entry->SetFlags(QRNRegionDataObjectsEditor::kFlagTree);
  // A multiplier of 0.5 does not shrink the tree distance, which stays at 400, and the last check
  // shows that the setting keeps its 0.5 rather than being raised.
  FloatSettingScope multiplier("fTreeTrunkToFoliageMultiplier", 0.5f);
  EXPECT_EQ(Test(entry.get(), 1399.0f, 1000.0f), 0.0f);
  EXPECT_GT(Test(entry.get(), 1400.0f, 1000.0f), 0.0f);
  EXPECT_EQ(multiplier.setting()->GetFloat(), 0.5f);
}

TEST_F(RegionPlacementTest, APointOnAHugeRockIsNegativeWithItsRecordAndABoundsRefusalWithoutOne) {
  std::unique_ptr<QRNRegionObject> rock = Entry(m_rock, 1000);
  rock->SetFlags(QRNRegionDataObjectsEditor::kFlagHugeRock);
  RegionGenerationRecord* record = Generated(rock.get(), 2000.0f, 2000.0f);
  std::unique_ptr<QRNRegionObject> entry = Entry(m_rock, 10);
  const RegionGenerationRecord* found = nullptr;
  // The point is 10 units from the rock's centre, well inside its radius of 1000. The value keeps
  // its size and only turns negative, so a caller that passes the pointer must look at the sign;
  // nothing is counted as refused.
  EXPECT_FLOAT_EQ(Test(entry.get(), 2000.0f, 2010.0f, &found), -1.0f);
  EXPECT_EQ(found, record);
  ExpectCounts({});
  EXPECT_EQ(Test(entry.get(), 2000.0f, 2010.0f), 0.0f);
  ExpectCounts({0, 0, 0, 1, 0, 0});
  // The record to ignore is left out of the spacing.
  EXPECT_FLOAT_EQ(RegionPlacement::PlacementTest(entry.get(), record, nullptr, 2000.0f, 2010.0f, 0.0f, 0.0f, nullptr),
                  1.0f);
}

TEST_F(RegionPlacementTest, TheFootprintMayNotOverlapAReferenceOfTheCell) {
  QRNObjectREFR* crate = Place(Cell(0, 0), m_rock);
  crate->SetPosition({3000.0f, 3000.0f, kFlatHeight});
  // Radius 0 takes spacing out of the question and leaves the footprint to decide.
  std::unique_ptr<QRNRegionObject> entry = Entry(m_rock, 0);
  // Half sizes 10: [2995, 3015] overlaps [2990, 3010].
  EXPECT_EQ(Test(entry.get(), 3005.0f, 3000.0f), 0.0f);
  ExpectCounts({0, 0, 0, 1, 0, 0});
  // At 3021 the footprint is [3011, 3031], just clear of the crate's edge at 3010. Doubled by the
  // size delta below, it becomes [3001, 3041] and overlaps.
  EXPECT_GT(Test(entry.get(), 3021.0f, 3000.0f), 0.0f);
  // A size delta of 1 doubles the footprint.
  EXPECT_EQ(RegionPlacement::PlacementTest(entry.get(), nullptr, nullptr, 3021.0f, 3000.0f, 0.0f, 1.0f, nullptr), 0.0f);
  ExpectCounts({0, 0, 0, 2, 0, 0});
  // The same footprint at the same place overlaps.
  EXPECT_EQ(Test(entry.get(), 3000.0f, 3000.0f), 0.0f);
  // A deleted reference no longer blocks: 3005, refused above, now passes.
  crate->SetDeleted(true);
  EXPECT_GT(Test(entry.get(), 3005.0f, 3000.0f), 0.0f);
}

TEST_F(RegionPlacementTest, SinkRotationAndPullFollowTheSeededGenerator) {
  QRNRegionObject tree(nullptr, m_rock, 10);
  tree.SetFlags(QRNRegionDataObjectsEditor::kFlagTree);
  tree.SetSink(5.0f);
  const float slopeX = 4096.0f * kSlopeCell + 2000.0f;
  // Without a variance the sink is exactly 5, even for a tree on sloping ground: neither a draw
  // nor the slope factor comes in.
  EXPECT_EQ(RegionPlacement::SinkDepth(&tree, slopeX, 1000.0f), 5.0f);

  // With a variance, a draw is taken off and the slope factor applies to a tree.
  tree.SetSinkVariance(-2.0f);
  GetSharedRandomNumberGenerator().Seed(42);
  const float draw = RegionPlacement::RandomFraction();
  QRNPoint3 normal, face;
  ASSERT_TRUE(Cell(kSlopeCell, 0)->GetLand()->GetNormalsAt({slopeX, 1000.0f, 0.0f}, normal, face));
  const float slope = QRNRegionObject::SlopeFromNormal(normal.x, normal.y, normal.z);
  // Seeding again makes SinkDepth take the same draw as the one read above. A draw of 0.25, say,
  // gives 5 - 0.5 = 4.5, which is then multiplied by the cube of slope + 1.
  GetSharedRandomNumberGenerator().Seed(42);
  EXPECT_FLOAT_EQ(RegionPlacement::SinkDepth(&tree, slopeX, 1000.0f),
                  (5.0f - draw * 2.0f) * std::pow(slope + 1.0f, 3.0f));

  // A tree form never turns; another turns by its variances, X with a random sign.
  QRNObjectTREE* treeForm = new QRNObjectTREE();
  (*m_handler)->AddForm(treeForm);
  // No tree flag is set here: for rotation the form's type decides, and the variances are ignored.
  QRNRegionObject treeEntry(nullptr, treeForm, 0);
  treeEntry.SetAngleVariance(10, 20, 30);
  const QRNPoint3 still = RegionPlacement::RandomRotation(&treeEntry, 1.0f, 2.0f, 3.0f);
  EXPECT_EQ(still.x, 0.0f);
  EXPECT_EQ(still.y, 0.0f);
  EXPECT_EQ(still.z, 0.0f);
  QRNRegionObject turned(nullptr, m_rock, 0);
  turned.SetAngleVariance(10, 20, 30);
  turned.SetFlags(QRNRegionDataObjectsEditor::kFlagSignX);
  GetSharedRandomNumberGenerator().Seed(7);
  // These draws must follow the order RandomRotation uses: the sign for X first, then the
  // fractions for X, Y and Z. Y and Z have no sign flag, so no draw for a sign falls between them.
  // An odd first draw makes X negative; a fraction of 0.5 would then turn it by -5 degrees, given
  // in radians.
  const bool odd = (GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu) & 1u) != 0;
  const float fx = RegionPlacement::RandomFraction();
  const float fy = RegionPlacement::RandomFraction();
  const float fz = RegionPlacement::RandomFraction();
  GetSharedRandomNumberGenerator().Seed(7);
  const QRNPoint3 angles = RegionPlacement::RandomRotation(&turned, 1.0f, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(angles.x, 0.017453292f * (odd ? -10.0f : 10.0f) * fx);
  EXPECT_FLOAT_EQ(angles.y, 0.017453292f * 20.0f * fy);
  EXPECT_FLOAT_EQ(angles.z, 0.017453292f * 30.0f * fz);
}

TEST_F(RegionPlacementTest, ARecordAloneIsNotPulledAndClusteringZeroPullsATenth) {
  std::unique_ptr<QRNRegionObject> entry = Entry(m_rock);
  RegionGenerationRecord* first = Generated(entry.get(), 100.0f, 100.0f);
  // With no other record under the same parent there is no count to divide by, and the pull is
  // zero.
  const QRNPoint3 alone = RegionPlacement::ClusterPullVector(first);
  EXPECT_EQ(alone.x, 0.0f);
  EXPECT_EQ(alone.y, 0.0f);
  Generated(entry.get(), 110.0f, 100.0f);
  Generated(entry.get(), 120.0f, 100.0f);
  // Another parent does not count.
  Generated(entry.get(), 100.0f, 500.0f, first);
  // n = 2, nearest 10: (10/10)(1/2)(10, 0, 0) + (10/20)(1/2)(20, 0, 0) = (10, 0, 0), times 0.1.
  const QRNPoint3 pull = RegionPlacement::ClusterPullVector(first);
  // A y of 0 also shows that the record at (100, 500) was left out, since it would have pulled
  // along y.
  EXPECT_FLOAT_EQ(pull.x, 1.0f);
  EXPECT_FLOAT_EQ(pull.y, 0.0f);
  // Clustering 100 applies the whole vector, (10, 0, 0), where 0 applied a tenth of it.
  ASSERT_TRUE(entry->SetClustering(100));
  EXPECT_FLOAT_EQ(RegionPlacement::ClusterPullVector(first).x, 10.0f);
  EXPECT_EQ(RegionPlacement::ClusterPullVector(nullptr).x, 0.0f);
}

TEST_F(RegionPlacementTest, NoiseValuesAreRandomAtTheOriginHashedInModeOneAndWrappedIntoTheUnit) {
  for (int32_t mode = 0; mode <= 4; ++mode) {
    // At the origin every mode from 0 to 4 returns the next random draw unchanged, so the same
    // seed must give an exactly equal value.
    GetSharedRandomNumberGenerator().Seed(99);
    const float draw = RegionPlacement::RandomFraction();
    GetSharedRandomNumberGenerator().Seed(99);
    EXPECT_EQ(RegionPlacement::RegionNoiseValue(0.0f, 0.0f, 0.0f, mode), draw) << mode;
  }
  // z = 0: the hash of the truncated point, wrapped.
  float hash = QRNRegionNoiseFunction::Hash(1, 3, -2);
  if (hash > 1.0f) hash -= 1.0f;
  // Truncation goes toward zero, so -2.2 becomes -2 and not -3. Below, 7.4 / 2 and -4.4 / 2 lead
  // back to the same point and the same hash.
  EXPECT_FLOAT_EQ(RegionPlacement::RegionNoiseValue(3.7f, -2.2f, 0.0f, 1), hash);
  // With z the point is divided first.
  EXPECT_FLOAT_EQ(RegionPlacement::RegionNoiseValue(7.4f, -4.4f, 2.0f, 1), hash);
  // A z near 0 makes a huge point: it saturates rather than overflowing.
  const float tiny = RegionPlacement::RegionNoiseValue(1.0f, 1.0f, 1e-38f, 1);
  EXPECT_GE(tiny, 0.0f);
  EXPECT_LE(tiny, 1.0f);
  struct Wrap {
    float in, out;
  };
  // One step of 1 brings a value back: 1.5 becomes 0.5 and -0.25 becomes 0.75. Both ends belong to
  // the range, so 2 gives 1 and -1 gives 0. NaN and infinity cannot be brought back by a step and
  // give 0.
  for (const Wrap& w : {Wrap{2.0f, 1.0f}, Wrap{-1.0f, 0.0f}, Wrap{1.5f, 0.5f}, Wrap{-0.25f, 0.75f}, Wrap{NAN, 0.0f},
                        Wrap{INFINITY, 0.0f}, Wrap{0.5f, 0.5f}}) {
    EXPECT_EQ(RegionPlacement::WrapNoiseValue(w.in), w.out) << w.in;
  }
}
