// The location form (LCTN) and the location reference type (LCRT): records
// loaded, resolved and saved byte for byte in both byte orders, the lists'
// load rules (short and repeated LCEC, appended LCSR, LCUN of a wrong size),
// the warnings of IDs that name nothing, the parent path and the music type
// of the tree, and the references a location drops.

#include "QRNShared/QRNForms/World/VLTLocation.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"

namespace {

// The parameter is true for big-endian files.
class LocationRoundTrip : public ::testing::TestWithParam<bool> {};

// Gives null both for an ID that no form has and for a form of another type, so callers check the
// result before they use it.
VLTLocation* Location(uint32_t formID) { return dynamic_cast<VLTLocation*>(QRNForm::LookupByID(formID)); }

// A plugin of the records given (each a top group of one type), loaded.
void LoadPlugin(DataFolderScope& data, const std::string& file) {
  data.WriteFile("Places.qdp", file);
  data.Select({}, "Places.qdp");
  // A failed ASSERT in a helper leaves only the helper. The test goes on, which is one more reason
  // for the null checks that follow the calls.
  ASSERT_TRUE(data->LoadFiles(false));
}

// The value goes through its bit pattern as a 32-bit word, so that it follows the byte order of
// the builder as the integers do.
std::string Floats(const FixtureBuilder& b, float value) { return b.Sub().U32(FixtureBuilder::Bits(value)).Get(); }

}  // namespace

TEST(LocationRecord, ANewLocationAndANewLocationRefTypeHoldTheDefaults) {
  VLTLocation location;
  EXPECT_EQ(location.GetFormType(), kFormTypeLCTN);
  EXPECT_EQ(location.GetColor(), 0u);
  EXPECT_EQ(location.GetWorldLocationRadius(), 0.0f);
  EXPECT_TRUE(location.GetWorldLocationMarker().IsNull());
  EXPECT_EQ(location.GetMusicType(), nullptr);
  VLTLocationRefType type;
  EXPECT_EQ(type.GetFormType(), kFormTypeLCRT);
  // Unlike a location, whose colour starts at 0, a reference type starts with all bits set; the
  // marker colour for that is white at half opacity.
  EXPECT_EQ(type.GetColor(), 0xFFFFFFFFu);
  float rgba[4];
  type.GetMarkerColor(rgba);
  EXPECT_EQ(rgba[0], 1.0f);
  EXPECT_EQ(rgba[1], 1.0f);
  EXPECT_EQ(rgba[2], 1.0f);
  EXPECT_EQ(rgba[3], 0.5f);
}

// The same builder function makes the input and the expected output. It loads the first, checks
// that the IDs became pointers, saves, and compares the file with the second.
TEST_P(LocationRoundTrip, LocationsAndRefTypesLoadResolveAndSaveByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  // saved: as written again (no CNAM in the other byte order).
  auto build = [big](bool saved) {
    FixtureBuilder b(big);
    // The keyword writes its colour (unset) in little-endian files.
    const std::string keywordColor = big ? std::string() : b.Sub().Chunk("CNAM", b.Sub().U32(0xFFFFFFFF).Get()).Get();
    const std::string keywords =
        b.Group(0, CodeOf("KYWD"), b.Record("KYWD", 0x801, b.Text("EDID", "LocTypeCity") + keywordColor));
    std::string typeRecord = b.Text("EDID", "Boss");
    // The input has the colour in both byte orders. Only the expected big-endian file lacks it, so
    // the colour checks after the load hold for both parameters.
    if (!(saved && big)) typeRecord += b.Sub().Chunk("CNAM", b.Sub().U32(0x00102030).Get()).Get();
    const std::string types = b.Group(0, CodeOf("LCRT"), b.Record("LCRT", 0x802, typeRecord));
    // The comparison covers the whole file, so the supporting records must also hold what their
    // forms write; a form that writes a new sub-record has to be matched here.
    const std::string factions = b.Group(0, CodeOf("FACT"), b.Record("FACT", 0x803, b.Text("EDID", "Watch") + FreshFactionSubRecords(b)));
    // A persistent marker in an interior cell: the cell's record as the cell writes it, the reference's.
    const std::string statics = b.Group(
        0, CodeOf("STAT"), b.Record("STAT", 0x804, b.Text("EDID", "TownMarkerPost") + FreshStaticSubRecords(b)));
    const std::string refs =
        b.Record("REFR", 0x806, b.Text("EDID", "TownMarker") + b.Sub().Chunk("NAME", b.Sub().U32(0x804).Get()).Get() +
                                    b.Sub().Chunk("DATA", std::string(24, '\0')).Get(), 0x400);
    const std::string cell = InteriorCellRecord(b, 0x805, "Hall");
    // Cell 0x805: block 2053 % 10 = 3, sub-block 53 / 10 = 5.
    const std::string cells =
        b.Group(0, CodeOf("CELL"), b.Group(2, 3, b.Group(3, 5, cell + b.Group(6, 0x805, b.Group(8, 0x805, refs)))));
    // The length 9 takes in the terminating zero after the eight letters of the name. The world
    // marker and the horse marker deliberately name the same reference, 0x806.
    std::string town = b.Text("EDID", "Town") + b.Sub()
                                                    .Chunk("FULL", std::string("Riverton", 9))
                                                    .Chunk("KSIZ", b.Sub().U32(1).Get())
                                                    .Chunk("KWDA", b.Sub().U32(0x801).Get())
                                                    .Chunk("PNAM", b.Sub().U32(0x811).Get())
                                                    .Chunk("FNAM", b.Sub().U32(0x803).Get())
                                                    .Chunk("MNAM", b.Sub().U32(0x806).Get())
                                                    .Chunk("RNAM", Floats(b, 512.0f))
                                                    .Chunk("NAM0", b.Sub().U32(0x806).Get())
                                                    .Get();
    if (!(saved && big)) town += b.Sub().Chunk("CNAM", b.Sub().U32(0x00AABBCC).Get()).Get();
    // The region has a marker but no radius: it loads with radius 0 and saves it.
    std::string region = b.Text("EDID", "Region");
    region += b.Sub().Chunk("MNAM", b.Sub().U32(0x806).Get()).Get();
    if (saved) region += b.Sub().Chunk("RNAM", Floats(b, 0.0f)).Get();
    // The town comes before the region it names as parent, so the parent ID can be resolved only
    // after both records have been read.
    const std::string locations = b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x810, town) + b.Record("LCTN", 0x811, region));
    // The order of the groups counts too, as the saved file is compared from its first byte to its
    // last.
    return b.File(keywords + types + factions + statics + cells + locations);
  };
  LoadPlugin(data, build(false));
  VLTLocation* town = Location(0x810);
  VLTLocation* region = Location(0x811);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(region, nullptr);
  EXPECT_STREQ(town->GetFullName(), "Riverton");
  EXPECT_EQ(town->GetKeywordCount(), 1u);
  EXPECT_EQ(town->GetParentLocation(), region);
  EXPECT_EQ(town->GetUnassignedCrimeFaction(), QRNForm::LookupByID(0x803));
  EXPECT_EQ(town->GetWorldLocationMarkerRef(), QRNForm::LookupByID(0x806));
  EXPECT_EQ(town->GetHorseMarkerRef(), QRNForm::LookupByID(0x806));
  EXPECT_EQ(town->GetWorldLocationRadius(), 512.0f);
  EXPECT_EQ(town->GetColor(), 0x00AABBCCu);
  EXPECT_EQ(region->GetWorldLocationRadius(), 0.0f);
  auto* boss = dynamic_cast<VLTLocationRefType*>(QRNForm::LookupByID(0x802));
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->GetColor(), 0x00102030u);
  // Resolving an ID also enters the town among the users of the form it found, here for the marker
  // and for the parent.
  EXPECT_TRUE(QRNForm::LookupByID(0x806)->GetUsers()->Contains(town));
  EXPECT_TRUE(region->GetUsers()->Contains(town));
  QXString path;
  town->GetModelPath(path);
  // The path holds the editor IDs of the ancestors, each followed by a backslash, and not the
  // town's own.
  EXPECT_STREQ(path.c_str(), "Region\\");
  EXPECT_FALSE(town->IsDifferentForm(town));
  EXPECT_TRUE(town->IsDifferentForm(region));
  // Each ID in the file has its form, so a warning here would mean that resolving went wrong.
  EXPECT_EQ(capture.Count("Failed to find"), 0);
  EXPECT_EQ(capture.Count("Unable to find"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Places.qdp");
  // Not the same as the input: the region gains its radius of 0, and the big-endian file loses the
  // two colours.
  const std::string expected = build(true);
  EXPECT_EQ(saved.size(), expected.size());
  // Stops at the end of the shorter file and reports just the first difference, with 24 bytes of
  // each side beginning 8 bytes before it. A difference at 100 shows the bytes 92 to 115; up to
  // position 8 the excerpt starts at 0.
  for (size_t i = 0; i < saved.size() && i < expected.size(); ++i) {
    if (saved[i] != expected[i]) {
      ADD_FAILURE() << "first difference at " << i << ": " << expected.substr(i > 8 ? i - 8 : 0, 24) << " | "
                    << saved.substr(i > 8 ? i - 8 : 0, 24);
      break;
    }
  }
  // Compared as a bool, so that a failure does not print two whole binary files.
  EXPECT_TRUE(saved == expected);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, LocationRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the two runs in the test output, in place of the index 0 or 1.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(LocationRecord, TheListsFollowTheirLoadRules) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string types = b.Group(0, CodeOf("LCRT"), b.Record("LCRT", 0x802, b.Text("EDID", "Boss")));
  const std::string npcs = b.Group(0, CodeOf("NPC_"), b.Record("NPC_", 0x803, b.Text("EDID", "Hero")));
  const std::string worlds = b.Group(0, CodeOf("WRLD"), b.Record("WRLD", 0x804, b.Text("EDID", "Tamr")));
  // The entries are words in a row. LCEC has a worldspace followed by its cell keys, so 4 bytes
  // hold no key. LCSR has four words: type, reference, parent space and key; its second chunk has
  // 20 bytes, one entry of 16 and 4 left over. LCUN has three words, so 16 bytes give one entry of
  // 12 and 4 left over. ACPR has three: reference, parent space and key.
  const std::string town =
      b.Text("EDID", "Town") +
      b.Sub()
          .Chunk("LCEC", b.Sub().U32(0x804).Get())                               // 4 bytes: ignored
          .Chunk("LCEC", b.Sub().U32(0x804).U32(0x00010002).Get())               // one key
          .Chunk("LCEC", b.Sub().U32(0x804).U32(0x00030004).U32(0x00050006).Get())  // replaces it
          .Chunk("LCEC", b.Sub().U32(0x802).U32(0x00070008).Get())               // not a worldspace
          .Chunk("LCSR", b.Sub().U32(0x802).U32(0x901).U32(0x804).U32(0x00010002).Get())
          .Chunk("LCSR", b.Sub().U32(0x802).U32(0x902).U32(0).U32(0x7FFF7FFF).U32(0x899).Get())  // appended, 4 loose bytes
          .Chunk("LCUN", b.Sub().U32(0x803).U32(0x903).U32(0).U32(0x803).Get())  // 16 bytes: one whole entry
          .Chunk("ACUN", b.Sub().U32(0x899).U32(0x904).U32(0).Get())             // no such actor
          .Chunk("ACPR", b.Sub().U32(0x905).U32(0x804).U32(0x00010002).Get())
          .Get();
  const std::string locations = b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x810, town));
  LoadPlugin(data, b.File(types + npcs + worlds + locations));
  VLTLocation* location = Location(0x810);
  ASSERT_NE(location, nullptr);
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x804));
  // Of the four LCEC chunks one worldspace remains: the first has no key, the third takes the
  // place of the second, and the last names a reference type.
  ASSERT_EQ(location->GetExteriorCells().size(), 1u);
  // The keys keep the order of the file, and 0x00010002 from the replaced chunk is gone.
  EXPECT_EQ(location->GetExteriorCells().at(world), (std::vector<uint32_t>{0x00030004, 0x00050006}));
  // The form 0x802 does exist, but as a location reference type; an ID of the wrong type is
  // reported like a missing one.
  EXPECT_EQ(capture.Count("Could not find worldspace (00000802) in load for Location 'Town' (00000810) in file Places.qdp.",
                          int(WarningCategory::MasterFile)), 1);
  // A repeated LCSR adds to the list where a repeated LCEC replaces. The loose word 0x899 makes no
  // entry.
  ASSERT_EQ(location->GetSpecialRefs().size(), 2u);
  // The last three words of the entry; the first one is the type, kept beside them.
  EXPECT_EQ(location->GetSpecialRefs()[0].m_where, (UnloadedRefData{0x901, 0x804, 0x00010002}));
  EXPECT_EQ(location->GetSpecialRefs()[1].m_where, (UnloadedRefData{0x902, 0, 0x7FFF7FFF}));
  uint32_t count = 0;
  EXPECT_TRUE(location->HasSpecialRefType(location->GetSpecialRefs()[0].m_type, &count));
  // Both entries have type 0x802, so the count runs across the two chunks.
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(location->GetUniqueNPCs().size(), 1u);
  EXPECT_EQ(location->GetUniqueNPCs()[0].m_refID, 0x903u);
  EXPECT_EQ(capture.Count("Data in file does not match UniqueNPCData size", -1), 1);
  // An entry whose actor cannot be found is dropped with a warning, while the entry of the known
  // actor 0x803 above was kept.
  EXPECT_TRUE(location->GetAddedUniqueNPCs().empty());
  EXPECT_EQ(capture.Count("Unable to find unique NPC (00000899) for Location 'Town' (00000810)", int(WarningCategory::AI)), 1);
  ASSERT_EQ(location->GetAddedPersistentRefs().size(), 1u);
  EXPECT_EQ(location->GetAddedPersistentRefs()[0], (UnloadedRefData{0x905, 0x804, 0x00010002}));
}

TEST(LocationRecord, IDsThatNameNothingAreWarnedAndLeaveTheOtherMarkerAlone) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string statics =
      b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x804, b.Text("EDID", "Rock") + FreshStaticSubRecords(b)));
  // Two ways to name nothing: 0x804 is loaded but is a static, and 0x898 and 0x897 belong to no
  // form. Both must end in a warning and an empty field.
  const std::string town = b.Text("EDID", "Town") + b.Sub()
                                                        .Chunk("PNAM", b.Sub().U32(0x804).Get())  // not a location
                                                        .Chunk("NAM1", b.Sub().U32(0x898).Get())
                                                        .Chunk("FNAM", b.Sub().U32(0x897).Get())
                                                        .Chunk("MNAM", b.Sub().U32(0x804).Get())  // not a reference
                                                        .Get();
  const std::string locations = b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x810, town));
  LoadPlugin(data, b.File(statics + locations));
  VLTLocation* location = Location(0x810);
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->GetParentLocation(), nullptr);
  EXPECT_TRUE(location->GetWorldLocationMarker().IsNull());
  // The record has no horse marker, so the failed world marker must neither fill this field nor
  // lead to a warning about it, which the last check of the test looks for.
  EXPECT_TRUE(location->GetHorseMarker().IsNull());
  const int category = int(WarningCategory::MasterFile);
  EXPECT_EQ(capture.Count("Failed to find parent Location (00000804) for Location 'Town' (00000810).", category), 1);
  EXPECT_EQ(capture.Count("Failed to find Music Type (00000898) for Location 'Town' (00000810).", category), 1);
  EXPECT_EQ(capture.Count("Failed to find Faction (00000897) for Location 'Town' (00000810).", category), 1);
  EXPECT_EQ(capture.Count("Unable to find world marker ref (00000804) on location 'Town' (00000810).", category), 1);
  EXPECT_EQ(capture.Count("horse marker"), 0);
}

TEST(LocationRecord, TheParentPathStopsAtNineAncestorsAndAtCycles) {
  HandlerTestScope handler;
  // Each element is the child of the one before it, so chain[i] has exactly i ancestors and
  // chain[0] is the root.
  VLTLocation chain[11];
  for (int i = 0; i < 11; ++i) {
    chain[i].SetEditorID(("L" + std::to_string(i)).c_str());
    if (i > 0) chain[i].SetParentLocation(&chain[i - 1]);
  }
  QXString path;
  chain[9].GetParentPath(path);  // nine ancestors
  EXPECT_STREQ(path.c_str(), "L0\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\");
  // One ancestor too many replaces the whole path with the fixed text; the path is not cut short.
  chain[10].GetParentPath(path);  // ten
  EXPECT_STREQ(path.c_str(), "INVALID PARENT HIERARCHY");
  // The same string still holds the text of the last call, so a root must clear it and not just
  // add nothing.
  chain[0].GetParentPath(path);
  EXPECT_STREQ(path.c_str(), "");
  VLTLocation a, c;
  a.SetEditorID("A");
  c.SetEditorID("C");
  // The two are each other's parent, so a walk up without a limit would never end.
  a.SetParentLocation(&c);
  c.SetParentLocation(&a);
  a.GetParentPath(path);
  EXPECT_STREQ(path.c_str(), "INVALID PARENT HIERARCHY");
  EXPECT_EQ(a.GetMusicType(), nullptr);  // the walk ends on a cycle too
  // The links are taken away while all the locations still exist, so that none is destroyed while
  // another names it as parent.
  a.SetParentLocation(nullptr);
  c.SetParentLocation(nullptr);
  for (int i = 10; i > 0; --i) chain[i].SetParentLocation(nullptr);
}

TEST(LocationRecord, MusicIsInheritedAndOnlyTheOwnMusicTypeIsDropped) {
  HandlerTestScope handler;
  QRNPlaceholderForm music(kFormTypeMUSC);
  VLTLocation parent, child;
  parent.SetMusicType(&music);
  child.SetParentLocation(&parent);
  // The child has no music of its own, so the getter goes up to the parent; GetOwnMusicType looks
  // at the location alone.
  EXPECT_EQ(child.GetMusicType(), &music);
  // The child only inherits this music, so there is nothing for it to drop, and the parent's must
  // stay.
  child.RemoveFormReferences(&music);
  EXPECT_EQ(child.GetOwnMusicType(), nullptr);
  EXPECT_EQ(parent.GetOwnMusicType(), &music);
  parent.RemoveFormReferences(&music);
  // Nothing was stored in the child when it inherited, so it loses the music as soon as the parent
  // does.
  EXPECT_EQ(child.GetMusicType(), nullptr);
  child.RemoveFormReferences(&parent);
  EXPECT_EQ(child.GetParentLocation(), nullptr);
}

TEST(LocationRecord, ACopyTakesTheFieldsAndMarkersButNotTheLists) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNObjectSTAT base;
  // Allocated on its own and released at the end of the test, after both locations have let go of
  // it.
  auto* marker = new QRNObjectREFR();
  marker->SetBaseObject(&base);
  VLTLocation parent, source, target;
  source.SetParentLocation(&parent);
  source.SetWorldLocationMarker(marker);
  source.SetWorldLocationRadius(300.0f);
  source.SetColor(0x123456);
  target.CopyForm(&source);
  EXPECT_EQ(target.GetParentLocation(), &parent);
  EXPECT_EQ(target.GetWorldLocationMarkerRef(), marker);
  EXPECT_EQ(target.GetWorldLocationRadius(), 300.0f);
  EXPECT_EQ(target.GetColor(), 0x123456u);
  // The copy must also enter itself among the marker's users, not just take over the pointer.
  EXPECT_TRUE(marker->GetUsers()->Contains(&target));
  EXPECT_FALSE(target.IsDifferentForm(&source));
  // A deleted marker reference leaves the location without it.
  target.RemoveFormReferences(marker);
  EXPECT_TRUE(target.GetWorldLocationMarker().IsNull());
  // The marker is now the one copied field that differs, and that is enough for the comparison.
  EXPECT_TRUE(target.IsDifferentForm(&source));
  // The target dropped the marker above; the source has to do so as well before the reference is
  // released.
  source.SetWorldLocationMarker(nullptr);
  source.SetParentLocation(nullptr);
  target.SetParentLocation(nullptr);
  QRNObjectREFR::Release(marker);
}

// An actor that is marked deleted is not the same case as one that does not exist: it is found at
// load, so no warning is given, and its entry goes later.
TEST(LocationRecord, OldUniqueActorDataIsReportedAndADeletedActorsEntryLeavesAtInit) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The flag 0x20 marks the second actor as deleted. It stands between two others in the list, so
  // that the removal has to close a gap.
  const std::string npcs = b.Group(0, CodeOf("NPC_"), b.Record("NPC_", 0x803, b.Text("EDID", "Hero")) +
                                                          b.Record("NPC_", 0x806, b.Text("EDID", "Gone"), 0x20) +
                                                          b.Record("NPC_", 0x807, b.Text("EDID", "Other")));
  // Three entries of three words each: the actor, its reference and a 0. With 36 bytes the size is
  // a whole number of entries.
  const std::string list = b.Sub().U32(0x803).U32(0x903).U32(0).U32(0x806).U32(0x906).U32(0).U32(0x807).U32(0x907).U32(0).Get();
  const std::string locations =
      b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x810, b.Text("EDID", "Town") + b.Sub().Chunk("LCUN", list).Get(), 0, 18));
  LoadPlugin(data, b.File(npcs + locations));
  VLTLocation* location = Location(0x810);
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(capture.Count("File contains old location data.", -1), 1);
  // The deleted actor resolved at load; InitItem took its entry out, the others kept their order.
  EXPECT_EQ(capture.Count("Unable to find unique NPC"), 0);
  // Three entries were loaded and one was taken out; the size is asserted first because the next
  // lines index the list.
  ASSERT_EQ(location->GetUniqueNPCs().size(), 2u);
  EXPECT_EQ(location->GetUniqueNPCs()[0].m_refID, 0x903u);
  EXPECT_EQ(location->GetUniqueNPCs()[1].m_refID, 0x907u);
}
