// Region data blocks: the RDAT header and the manager's routing, merging by
// override and priority, the objects data (RDOT sizes, parents after their
// children, old entries, setter limits, extents), grass entries naming other forms and the water
// placement rule, sound entries with a remainder, and block validity.

#include "QRNShared/Regions/QRNRegionData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"
#include "QRNShared/Regions/QRNRegionDataLandscape.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"
#include "QRNShared/Regions/QRNRegionDataMap.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionDataSound.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/RegionTestSupport.h"

using region_test::Rdat;

// One record is built so that its sub-records test the routing: RDGS data is only taken up by the
// block that the latest RDAT made. The single surviving block shows which headers produced one.
TEST(RegionData, TheHeaderRefusesPrioritiesAboveAHundredAndStrayDataLoadsNothing) {
  DataHandlerScope handler;
  FixtureBuilder b(false);
  const std::string grassData = b.Sub().Chunk("RDGS", std::string()).Get();
  // In file order: grass data with no header yet, kind 9 with grass data, kind 2 (objects) which
  // the manager in use makes no block for, then kind 6 (grass) with its override set and priority
  // 120. Only that last header leaves a block, so the list ends with one entry.
  const std::string chunks = b.Text("EDID", "Heath") + grassData + Rdat(b, 9, 0, 50) + grassData +
                             Rdat(b, 2, 0, 50) + Rdat(b, 6, 1, 120) + grassData;
  QRNRegion region;
  ASSERT_TRUE(world_record_test::LoadOneRecord("REGN", chunks, region));
  // Data before the first RDAT and after an unknown kind made nothing; the
  // base manager makes no objects block.
  ASSERT_EQ(region.GetDataList().GetCount(), 1u);
  const QRNRegionData* grass = region.GetDataList().GetAt(0);
  EXPECT_EQ(grass->GetDataType(), QRNRegionData::kGrass);
  EXPECT_TRUE(grass->IsOverride());
  // The 120 from the header is over the limit and is dropped, not clamped to 100. The block keeps
  // 50, the priority a new block starts with, while the override from the same header still
  // applies.
  EXPECT_EQ(grass->GetPriority(), 50);
  EXPECT_EQ(handler->GetRegionDataManager()->Create(QRNRegionData::kObjects), nullptr);
  // The same request succeeds with the test's own manager, so whether objects blocks exist depends
  // on the manager and not on the record.
  EXPECT_EQ(region_test::ObjectsManager().Create(QRNRegionData::kObjects)->GetDataType(), QRNRegionData::kObjects);
}

TEST(RegionData, MergesFollowOverridesAndBlendPriorities) {
  // Each row sets up two landscape blocks and gives the priority and texture expected after
  // merging the second into the first. The texture shows which side won; the priority shows
  // whether the values were blended or taken over.
  struct Case {
    uint8_t mine, other;
    bool mineOverrides, otherOverrides, mineIgnored, otherIgnored;
    uint8_t priority;
    const char* texture;
  };
  // The blended priorities fit an average in which each priority is its own weight: 40 and 60 give
  // (1600 + 3600) / 100 = 52, and 0 and 100 give 100. Two zeros have no weight to divide by and
  // must still give 0. At equal priorities the block's own texture stays.
  const Case cases[] = {
      {40, 60, false, false, false, false, 52, "Other.dds"},  // the higher priority's texture
      {60, 40, false, false, false, false, 52, "Mine.dds"},
      {0, 100, false, false, false, false, 100, "Other.dds"},
      {0, 0, false, false, false, false, 0, "Mine.dds"},
      {100, 100, false, false, false, false, 100, "Mine.dds"},
      {30, 60, true, true, false, false, 60, "Other.dds"},     // a higher override replaces
      {60, 30, true, true, false, false, 60, "Mine.dds"},      // a lower one does not
      {60, 30, false, true, false, false, 30, "Other.dds"},    // an override beats a blend
      {60, 30, true, false, false, false, 60, "Mine.dds"},
      {60, 30, false, false, true, false, 30, "Other.dds"},    // an ignored block takes the other
      {60, 30, false, false, false, true, 60, "Mine.dds"},     // an ignored other changes nothing
  };
  for (const Case& row : cases) {
    // The priorities are cast to int because a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << int(row.mine) << "/" << int(row.other) << " " << row.mineOverrides
                                    << row.otherOverrides << row.mineIgnored << row.otherIgnored);
    QRNRegionDataLandscape mine, other;
    mine.SetTexturePath("Mine.dds");
    other.SetTexturePath("Other.dds");
    mine.SetPriority(row.mine);
    other.SetPriority(row.other);
    mine.SetOverride(row.mineOverrides);
    other.SetOverride(row.otherOverrides);
    mine.SetIgnored(row.mineIgnored);
    other.SetIgnored(row.otherIgnored);
    // CreateMerged leaves its own block alone and hands back a new one, which the caller owns.
    const std::unique_ptr<QRNRegionData> merged = mine.CreateMerged(&other);
    EXPECT_EQ(merged->GetPriority(), row.priority);
    EXPECT_STREQ(static_cast<QRNRegionDataLandscape&>(*merged).GetTexturePath(), row.texture);
    EXPECT_STREQ(mine.GetTexturePath(), "Mine.dds");  // the merge went into a clone
  }
  // Mode 0 and another kind change nothing.
  QRNRegionDataLandscape mine;
  QRNRegionDataMap map;
  // The kinds are compared before anything is merged, so a map block offered to a landscape block
  // leaves the priority at its starting 50, even in mode 2.
  mine.Merge(&map, 2);
  EXPECT_EQ(mine.GetPriority(), 50);
  QRNRegionDataLandscape other;
  other.SetPriority(100);
  // Here the kinds match and only the mode stops the merge. A blend of 50 and 100 would have given
  // about 83, so an unchanged 50 shows that nothing was taken over.
  mine.Merge(&other, 0);
  EXPECT_EQ(mine.GetPriority(), 50);
}

// A new map block, made directly or by the data manager for its kind, names
// the region "Default Region Name" until the user or a file gives it a name.
TEST(RegionData, ANewMapBlockStartsWithTheDefaultRegionName) {
  QRNRegionDataMap direct;
  EXPECT_STREQ(direct.GetMapName().GetText(), "Default Region Name");
  QRNRegionDataManager manager;
  const std::unique_ptr<QRNRegionData> made = manager.Create(QRNRegionData::kMap);
  // AsMap gives a typed pointer to the same block; made still owns it and has to outlive map.
  QRNRegionDataMap* map = QRNRegionDataManager::AsMap(made.get());
  ASSERT_NE(map, nullptr);
  EXPECT_STREQ(map->GetMapName().GetText(), "Default Region Name");
  map->GetMapName().SetText("North Marches");
  const std::unique_ptr<QRNRegionData> copy = map->Clone();
  // The clone must carry the name that was set, not start again from the default.
  EXPECT_STREQ(QRNRegionDataManager::AsMap(copy.get())->GetMapName().GetText(), "North Marches");
}

// Both blocks override, so the higher priority, 60 over 30, replaces the music type and the
// priority. The sound list is left out of both operations: a merge keeps the block's own entries
// and a clone starts with none.
TEST(RegionData, SoundBlocksMergeTheirMusicOnlyAndCloneWithoutSounds) {
  QRNForm calm, storm;
  QRNRegionDataSound low, high;
  low.SetPriority(30);
  high.SetPriority(60);
  low.SetOverride(true);
  high.SetOverride(true);
  low.SetMusicType(&calm);
  high.SetMusicType(&storm);
  low.AddSound(std::make_unique<QRNRegionDataSound::Sound>());
  low.Merge(&high, 2);
  EXPECT_EQ(low.GetMusicType(), &storm);
  EXPECT_EQ(low.GetPriority(), 60);
  EXPECT_EQ(low.GetSoundCount(), 1u);
  const std::unique_ptr<QRNRegionData> copy = low.Clone();
  EXPECT_EQ(static_cast<QRNRegionDataSound&>(*copy).GetMusicType(), &storm);
  EXPECT_EQ(static_cast<QRNRegionDataSound&>(*copy).GetSoundCount(), 0u);
  // Validity: a named music type makes the block (and its region) invalid; a landscape needs a path.
  EXPECT_FALSE(low.IsValid());
  EXPECT_TRUE(QRNRegionDataSound().IsValid());
  QRNRegionDataLandscape landscape;
  EXPECT_TRUE(landscape.IsValid());
  EXPECT_STREQ(landscape.GetTexturePath(), "Trees\\CanopyShadow.dds");
  // The setter returns whether the path changed. Paths are compared without regard to case, so
  // this spelling of the default counts as the same path.
  EXPECT_FALSE(landscape.SetTexturePath("trees\\canopyshadow.DDS"));
  // A null path is accepted and clears the texture, which is a change and leaves the block
  // invalid.
  EXPECT_TRUE(landscape.SetTexturePath(nullptr));
  EXPECT_FALSE(landscape.IsValid());
}

TEST(RegionData, SoundEntriesAreRemovedByIndexAddedOnceAndSetByTheirDescriptor) {
  QRNForm wind, birds;
  // Builds an entry that the caller owns until it is moved into the block.
  const auto make = [](QRNForm* descriptor, uint32_t conditions, float chance) {
    auto sound = std::make_unique<QRNRegionDataSound::Sound>();
    sound->m_descriptor = descriptor;
    sound->m_conditions = conditions;
    sound->m_chance = chance;
    return sound;
  };
  QRNRegionDataSound block;
  EXPECT_FALSE(block.AddSound(nullptr));
  EXPECT_TRUE(block.AddSound(make(&wind, QRNRegionDataSound::kPleasant, 5.0f)));
  // This raw pointer identifies the entry in the checks below. The block owns the entry, so the
  // pointer is good only until the entry is removed.
  QRNRegionDataSound::Sound* held = block.GetSound(0);
  // The same entry again is refused and stays owned once by the list.
  EXPECT_FALSE(block.AddSound(std::unique_ptr<QRNRegionDataSound::Sound>(held)));
  // The argument is a second unique_ptr to an entry the list already owns. The block has to
  // release it when refusing; otherwise the entry would be destroyed on return and the list and
  // held would dangle.
  EXPECT_FALSE(block.SetSound(std::unique_ptr<QRNRegionDataSound::Sound>(held)));
  EXPECT_EQ(block.GetSoundCount(), 1u);
  // Setting a sound of a descriptor already listed changes that entry.
  EXPECT_TRUE(block.SetSound(make(&wind, QRNRegionDataSound::kRainy, 20.0f)));
  ASSERT_EQ(block.GetSoundCount(), 1u);
  // The entry is updated in place: its address stays the same, so pointers to it remain usable,
  // and the new conditions and chance are copied into it.
  EXPECT_EQ(block.GetSound(0), held);
  EXPECT_EQ(held->m_conditions, QRNRegionDataSound::kRainy);
  EXPECT_EQ(held->m_chance, 20.0f);
  // False here means that nothing changed: the descriptor is listed and already has these
  // conditions and this chance.
  EXPECT_FALSE(block.SetSound(make(&wind, QRNRegionDataSound::kRainy, 20.0f)));
  // Another descriptor is appended.
  EXPECT_TRUE(block.SetSound(make(&birds, QRNRegionDataSound::kPleasant, 1.0f)));
  ASSERT_EQ(block.GetSoundCount(), 2u);
  EXPECT_EQ(block.GetSound(1)->m_descriptor, &birds);
  // Removing by index: past the end refuses, a kept index removes that entry.
  EXPECT_FALSE(block.RemoveSoundAt(2));
  EXPECT_TRUE(block.RemoveSoundAt(0));
  ASSERT_EQ(block.GetSoundCount(), 1u);
  // Removing index 0 moves the later entries down, so the birds entry that was at 1 is now at 0.
  // Indexes kept from before a removal no longer fit.
  EXPECT_EQ(block.GetSound(0)->m_descriptor, &birds);
  EXPECT_TRUE(block.RemoveSoundAt(0));
  EXPECT_EQ(block.GetSoundCount(), 0u);
  EXPECT_FALSE(block.RemoveSoundAt(0));
}

TEST(RegionData, ObjectDataChecksItsSizeAndFindsParentsBeforeChildren) {
  DataHandlerScope handler;
  // The manager must be replaced before the first load. The base manager makes no objects block,
  // and the RDOT data would have nowhere to go.
  handler->SetRegionDataManager(std::make_unique<region_test::ObjectsManager>());
  ReportCapture reports;
  QRNForm rock;
  rock.SetFormID(0x620, false);
  FixtureBuilder b(false);
  // Loads a region with one objects block and returns how many top-level objects it holds. The
  // region dies with the call, so a count is returned, not a pointer into it. The 99 stands for a
  // missing block and cannot be mistaken for an expected count.
  const auto load = [&](const std::string& entries) {
    QRNRegion region;
    const std::string chunks = b.Text("EDID", "Scree") + Rdat(b, 2, 0, 50) + b.Sub().Chunk("RDOT", entries).Get();
    EXPECT_TRUE(world_record_test::LoadOneRecord("REGN", chunks, region));
    const auto* objects = QRNRegionDataManager::AsObjects(region.GetDataList().GetAt(0));
    return objects != nullptr ? objects->GetObjects().GetCount() : 99u;
  };
  // The arguments after the form ID are the index of the parent entry within the same data, or -1
  // for none, and the slope limits. The child names entry 0, so it must come after its parent.
  const std::string parent = region_test::ObjectEntry(b, 0x620, -1, 10, 60);
  const std::string child = region_test::ObjectEntry(b, 0x620, 0, 5, 80);
  EXPECT_EQ(load(parent + parent), 2u);
  // The cut at 100 bytes falls inside the second entry. The size is checked for the data as a
  // whole, so the complete first entry is not loaded either.
  EXPECT_EQ(load((parent + parent).substr(0, 100)), 0u);
  EXPECT_EQ(reports.Count("Invalid Region Object Data in file \"World.qdp\" for Region \"Scree\".",
                          int(WarningCategory::MasterFile)), 1);
  // A child before its parent, and an entry naming no form, are skipped.
  EXPECT_EQ(load(region_test::ObjectEntry(b, 0x620, 1, 5, 80) + parent + region_test::ObjectEntry(b, 0x699, -1, 0, 90)),
            1u);
  // The first entry names index 1, which has not been read yet, so no parent is found and the
  // entry is dropped instead of becoming a top-level object. Loading goes on with the next entry,
  // which gives the count of 1 above.
  EXPECT_EQ(reports.Count("Could not locate parent Region Object for form (00000620) in Region Object Data Load for "
                          "Region \"Scree\"."), 1);
  EXPECT_EQ(reports.Count("Could not locate form (00000699) in Region Object Data Load for Region \"Scree\"."), 1);

  // A loaded child's slopes lie inside its parent's.
  QRNRegion region;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "REGN", b.Text("EDID", "Scree") + Rdat(b, 2, 0, 50) + b.Sub().Chunk("RDOT", parent + child).Get(), region));
  // The child hangs below its parent and is not in the block's own list, so it is reached through
  // GetChildren.
  const QRNRegionObject* top = QRNRegionDataManager::AsObjects(region.GetDataList().GetAt(0))->GetObjects().GetAt(0);
  const QRNRegionObject* loaded = top->GetChildren().GetAt(0);
  // The entry asked for slopes 5 to 80 under a parent with 10 to 60, so both ends are pulled in.
  EXPECT_EQ(loaded->GetMinSlope(), 10);
  EXPECT_EQ(loaded->GetMaxSlope(), 60);
}

// The setters differ in how they treat a bad value: those returning a bool refuse it and keep the
// old one, while the variance setters bring it into range. False can also mean that the value was
// already set.
TEST(RegionData, ObjectSettersKeepTheirLimits) {
  QRNForm tree;
  QRNRegionObject object(nullptr, &tree, 128);
  EXPECT_FLOAT_EQ(object.GetDensity(), 30.0f);
  EXPECT_EQ(object.GetParentRadius(), 512);
  EXPECT_EQ(object.GetColour(), 0x00FFFFFFu);
  // The object was made with 128. A parent radius of 100 is below that and refused; exactly 128 is
  // accepted.
  EXPECT_FALSE(object.SetParentRadius(100));
  EXPECT_TRUE(object.SetParentRadius(128));
  EXPECT_FALSE(object.SetDensity(100.5f));
  // 30 lies in range but is already the density, so the setter reports no change.
  EXPECT_FALSE(object.SetDensity(30.0f));
  EXPECT_TRUE(object.SetDensity(0.0f));
  EXPECT_FALSE(object.SetClustering(101));
  EXPECT_TRUE(object.SetMaxSlope(40));
  // The slope limits are checked against each other as well as against 90: with the maximum at 40,
  // a minimum of 41 would leave an empty range.
  EXPECT_FALSE(object.SetMinSlope(41));
  EXPECT_FALSE(object.SetMaxSlope(91));
  EXPECT_FALSE(object.SetMinHeight(300000.0f));
  EXPECT_TRUE(object.SetMinHeight(-50.0f));
  // Out-of-range variances are adjusted: the size variance stops at -100, the sink variance loses
  // its sign, and each angle is held within -180 to 180.
  object.SetSizeVariance(-150.0f);
  EXPECT_FLOAT_EQ(object.GetSizeVariance(), -100.0f);
  object.SetSinkVariance(-3.0f);
  EXPECT_FLOAT_EQ(object.GetSinkVariance(), 3.0f);
  object.SetAngleVariance(-200, 90, 200);
  int16_t x = 0, y = 0, z = 0;
  object.GetAngleVariance(x, y, z);
  EXPECT_EQ(x, -180);
  EXPECT_EQ(y, 90);
  EXPECT_EQ(z, 180);
  // The extra byte goes into the top 8 bits, and the colour in the lower 24 stays as it was.
  object.SetColourExtra(0x7F);
  EXPECT_EQ(object.GetColour(), 0x7FFFFFFFu);
  // A child's slope range follows its parent's, also when cloned under it.
  QRNRegionObject child(&object, &tree, 16);
  EXPECT_EQ(child.GetMaxSlope(), 40);
  EXPECT_FALSE(child.SetMinSlope(0));
  // The source object has no parent, so the 40 can only come from the parent given to Clone.
  const std::unique_ptr<QRNRegionObject> clone = QRNRegionObject(nullptr, &tree, 16).Clone(&object, true);
  EXPECT_EQ(clone->GetMaxSlope(), 40);
}

TEST(RegionData, GrassEntriesNeedGrassFormsAndTheWaterRuleDecides) {
  DataHandlerScope handler;
  ReportCapture reports;
  QRNGrass fern;
  fern.SetFormID(0x630, false);
  QRNForm stone;
  stone.SetFormID(0x631, false);
  FixtureBuilder b(false);
  QRNRegion region;
  // An entry is two 32-bit values, 8 bytes in all, with the grass form ID first. 0x630 is a grass
  // form; 0x631 exists but is a plain form, so its entry is reported and left out.
  const std::string entries = b.Sub().U32(0x630).U32(0).U32(0x631).U32(0).Get();
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "REGN", b.Text("EDID", "Fen") + Rdat(b, 6, 0, 50) + b.Sub().Chunk("RDGS", entries).Get(), region));
  const auto* grass = QRNRegionDataManager::AsGrass(region.GetDataList().GetAt(0));
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->GetGrassCount(), 1u);
  // The message gives the region's form ID in decimal: 2448 is 0x990.
  EXPECT_EQ(reports.Count("Instantiating a Grass region object for region Fen (2448) with a non-Grass object.",
                          int(WarningCategory::Forms)), 1);
  // A size that is no multiple of 8 loads nothing and marks the region altered.
  QRNRegion bad;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "REGN", b.Text("EDID", "Fen") + Rdat(b, 6, 0, 50) + b.Sub().Chunk("RDGS", entries.substr(0, 12)).Get(), bad));
  // Twelve bytes are one and a half entries. The size is checked first, so even the complete fern
  // entry is not loaded.
  EXPECT_EQ(QRNRegionDataManager::AsGrass(bad.GetDataList().GetAt(0))->GetGrassCount(), 0u);
  EXPECT_EQ(reports.Count("Invalid Region Grass Object Data in file \"World.qdp\".", int(WarningCategory::Models)), 1);
  EXPECT_TRUE(bad.IsAltered());

  struct Case {
    uint32_t mode;
    float land;
    bool grows;
  };
  // Water at 0, water distance 50.
  const Case cases[] = {{0, 40, false}, {0, 60, true},  {1, 30, true},  {1, 60, false}, {2, -60, true},
                        {2, -40, false}, {3, -30, true}, {3, 10, false}, {4, 40, false}, {4, 60, true},
                        {5, 40, true},  {5, 60, false}, {6, 40, true},  {6, 60, false}, {7, -60, false},
                        {7, -40, true}, {8, 0, false}};
  // Traced with the water at 0 and the distance 50: mode 0 refuses land at 40 and accepts 60,
  // being far enough above; mode 1 accepts 30 and refuses 60; mode 2 accepts -60 and refuses -40.
  // Mode 7 still accepts -40 but not -60. Mode 8 is outside the known modes and grows nothing.
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " land " << row.land);
    EXPECT_EQ(QRNRegionGrassObject::WaterAllows(row.mode, row.land, 0.0f, 50.0f), row.grows);
  }
}

TEST(RegionData, SoundEntriesIgnoreARemainderAndUnknownSubRecordsAreReported) {
  ReportCapture reports;
  FixtureBuilder b(false);
  // An entry is 12 bytes: descriptor form ID, condition bits and the chance as float bits. Two
  // entries and 6 stray bytes make 30, so 30 / 12 gives two sounds and the rest is ignored. This
  // differs from grass and objects data, where a wrong size discards everything.
  const std::string entries = b.Sub()
                                  .U32(0x650).U32(QRNRegionDataSound::kPleasant | QRNRegionDataSound::kSnowy)
                                  .U32(b.Bits(2.5f)).U32(0x651).U32(0x2).U32(b.Bits(1.0f))
                                  .Raw(std::string(6, '\x7F'))
                                  .Get();
  ASSERT_EQ(entries.size(), 30u);
  DataHandlerScope handler;
  QRNRegion region;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "REGN", b.Text("EDID", "Shore") + Rdat(b, 7, 0, 50) + b.Sub().Chunk("RDSA", entries).Chunk("RDSD", "x").Get(),
      region));
  const auto* sound = QRNRegionDataManager::AsSound(region.GetDataList().GetAt(0));
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->GetSoundCount(), 2u);
  // Loading stores only the form ID; the descriptor is looked up later, in InitItem. That is why
  // entries naming forms that do not exist are still listed here.
  EXPECT_EQ(sound->GetSound(0)->GetDescriptorFormID(), 0x650u);
  EXPECT_EQ(sound->GetSound(0)->m_conditions, 0x9u);
  EXPECT_FLOAT_EQ(sound->GetSound(1)->m_chance, 1.0f);
  // The code is printed as a 32-bit number whose lowest byte is the first letter: R, D, S, D are
  // 52, 44, 53, 44 and read 44534452.
  EXPECT_EQ(reports.Count("Unknown Region Sound chunk ID encountered (44534452).", int(WarningCategory::MasterFile)),
            1);
  // Unresolved sounds are reported and dropped as the region resolves its forms.
  region.InitItem();
  // Neither 0x650 nor 0x651 exists, so both entries go. The block itself stays in the region,
  // which keeps the sound pointer usable.
  EXPECT_EQ(sound->GetSoundCount(), 0u);
  EXPECT_EQ(reports.Count("Unable to find region sound (00000650) for region \"Shore\"(00000990)."), 1);
}

TEST(RegionData, ObjectFormsAreCheckedForTheGeneratorAndSlopesComeFromNormals) {
  QRNObjectSTAT rock;
  rock.SetModelPath("Rocks\\Rock.nif");
  QRNObjectSTAT bare;
  QRNLandTexture mud;
  QRNForm keyword;
  QRNObjectSTAT gone;
  gone.SetModelPath("Rocks\\Gone.nif");
  // This form has a model like rock, so the 2 expected below comes from the flag alone.
  gone.SetFlags(gone.GetFlags() | 0x20);
  EXPECT_EQ(QRNRegionObject::CheckRegionObjectForm(nullptr), 1u);
  EXPECT_EQ(QRNRegionObject::CheckRegionObjectForm(&rock), 0u);
  // A land texture passes without a model, whereas the static object without one is turned away
  // with 7.
  EXPECT_EQ(QRNRegionObject::CheckRegionObjectForm(&mud), 0u);
  EXPECT_EQ(QRNRegionObject::CheckRegionObjectForm(&gone), 2u);
  EXPECT_EQ(QRNRegionObject::CheckRegionObjectForm(&keyword), 5u);
  EXPECT_EQ(QRNRegionObject::CheckRegionObjectForm(&bare), 7u);
  // The normal need not have unit length. The result is in radians, unlike the slope limits of an
  // object, which go up to 90: (1, 0, 1) leans 45 degrees and gives pi / 4.
  EXPECT_FLOAT_EQ(QRNRegionObject::SlopeFromNormal(0.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(QRNRegionObject::SlopeFromNormal(1.0f, 0.0f, 1.0f), 3.14159265f / 4.0f);
}

TEST(RegionData, ObjectExtentsComeFromTheBoundsAndOldEntriesSetTheirHeightLimits) {
  QRNObjectSTAT wide;
  wide.SetBounds({-10, -20, 0, 20, 20, 5});  // 30 by 40
  QRNObjectSTAT narrow;
  narrow.SetBounds({0, 0, 0, 5, 12, 1});  // 5 by 12
  QRNLandTexture mud;
  // The extents use only the horizontal sides of the bounds: 30 and 40 give the diagonal 50, and 5
  // and 12 give 13. The two flags select the x and y sides. The land texture has no bounds to
  // offer and gives 0.
  const QRNRegionObject a(nullptr, &wide, 64);
  const QRNRegionObject b(nullptr, &narrow, 64);
  const QRNRegionObject c(nullptr, &mud, 64);
  // Alternating objects each answer their own diagonal past the cache.
  EXPECT_FLOAT_EQ(a.GetObjectExtent(true, true), 50.0f);
  EXPECT_FLOAT_EQ(b.GetObjectExtent(true, true), 13.0f);
  EXPECT_FLOAT_EQ(a.GetObjectExtent(true, true), 50.0f);
  EXPECT_FLOAT_EQ(a.GetObjectExtent(true, false), 30.0f);
  EXPECT_FLOAT_EQ(a.GetObjectExtent(false, true), 40.0f);
  EXPECT_FLOAT_EQ(a.GetObjectExtent(false, false), 0.0f);
  EXPECT_FLOAT_EQ(c.GetObjectExtent(true, true), 0.0f);

  struct Case {
    uint32_t kind;
    float minHeight;
    float maxHeight;
  };
  // The entry's height value is 300, and the kind decides how it becomes a range: kind 0 is 300
  // and up, kind 1 is 0 to 300, kind 5 is -300 to 300, with 200000 as the outer limit either way.
  // Kind 4 keeps the 7 and 8 set beforehand, while the unknown kind 9 resets the range to 0 to
  // 200000.
  const Case cases[] = {{0, 300, 200000},   {1, 0, 300},      {2, -200000, -300}, {3, -300, 0},
                        {4, 7, 8},          {5, -300, 300},   {6, -200000, 300},  {7, -300, 200000},
                        {9, 0, 200000}};
  for (const bool swapped : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << k.kind << (swapped ? " swapped" : ""));
      uint8_t entry[QRNRegionObject::kOldEntrySize] = {};
      entry[8] = 45;  // density percent
      entry[9] = 3;
      entry[10] = 10;
      entry[11] = 70;
      // The values wider than a byte are written in the byte order under test and must be read
      // back with the same flag. The single bytes at 8 to 11 are the same in both orders.
      QRNRecordBuffer::PutUInt16(entry + 12, 256, swapped);
      QRNRecordBuffer::PutUInt16(entry + 14, 96, swapped);
      QRNRecordBuffer::PutUInt16(entry + 16, 300, swapped);
      QRNRecordBuffer::PutUInt32(entry + 20, k.kind, swapped);
      QRNRegionObject object(nullptr, &wide, 64);
      // 7 and 8 occur in no other row, so finding them afterwards shows that the limits were left
      // alone.
      ASSERT_TRUE(object.SetMinHeight(7.0f));
      ASSERT_TRUE(object.SetMaxHeight(8.0f));
      object.ReadOldEntry(entry, swapped);
      EXPECT_FLOAT_EQ(object.GetDensity(), 45.0f);
      EXPECT_EQ(object.GetClustering(), 3);
      EXPECT_EQ(object.GetMinSlope(), 10);
      EXPECT_EQ(object.GetMaxSlope(), 70);
      EXPECT_EQ(object.GetParentRadius(), 256);
      // The entry's 96 replaces the 64 given to the constructor.
      EXPECT_EQ(object.GetRadius(), 96);
      EXPECT_FLOAT_EQ(object.GetMinHeight(), k.minHeight);
      EXPECT_FLOAT_EQ(object.GetMaxHeight(), k.maxHeight);
      EXPECT_EQ(object.GetColour(), 0x00FFFFFFu);  // not carried by the old entry
    }
  }
}
