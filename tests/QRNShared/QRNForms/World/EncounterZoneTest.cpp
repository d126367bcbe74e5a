// The encounter zone (ECZN): a plugin with zones, their owners and locations
// loaded, resolved and saved byte for byte in both byte orders, a DATA of an
// old form version without max level, the warnings of IDs that name nothing,
// the built-in zone, and the location changes of copies.

#include "QRNShared/QRNForms/World/VLTEncounterZone.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

namespace {

class EncounterZoneRoundTrip : public ::testing::TestWithParam<bool> {};

std::string ZoneData(const FixtureBuilder& b, uint32_t owner, uint32_t location, uint8_t rank, uint8_t minLevel,
                     uint8_t flags, uint8_t maxLevel) {
  return b.Sub().U32(owner).U32(location).Get() + std::string{char(rank), char(minLevel), char(flags), char(maxLevel)};
}

VLTEncounterZone* Zone(uint32_t formID) { return dynamic_cast<VLTEncounterZone*>(QRNForm::LookupByID(formID)); }

}  // namespace

TEST_P(EncounterZoneRoundTrip, ZonesLoadResolveAndSaveByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  // loaded: the file as read; saved: as written again (the old zone in the current form version, max level 0).
  auto build = [big](bool saved) {
    FixtureBuilder b(big);
    const std::string factions = b.Group(0, CodeOf("FACT"), b.Record("FACT", 0x801, b.Text("EDID", "Guards") + FreshFactionSubRecords(b)));
    const std::string npcs = b.Group(0, CodeOf("NPC_"), b.Record("NPC_", 0x802, b.Text("EDID", "Keeper") + FreshNPCSubRecords(b), kNPCNoHealthRecordFlag));
    const std::string keep = b.Record(
        "ECZN", 0x810, b.Text("EDID", "KeepZone") + b.Sub().Chunk("DATA", ZoneData(b, 0x801, 0x820, 2, 5, 0x05, 30)).Get());
    const std::string old =
        saved ? b.Record("ECZN", 0x811, b.Text("EDID", "OldZone") + b.Sub().Chunk("DATA", ZoneData(b, 0x802, 0, 0xFF, 1, 0x02, 0)).Get())
              : b.Record("ECZN", 0x811, b.Text("EDID", "OldZone") + b.Sub().Chunk("DATA", ZoneData(b, 0x802, 0, 0xFF, 1, 0x02, 60)).Get(),
                         0, 38);
    const std::string zones = b.Group(0, CodeOf("ECZN"), keep + old);
    const std::string locations = b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x820, b.Text("EDID", "Keep")));
    return b.File(factions + npcs + zones + locations);
  };
  data.WriteFile("Zones.qdp", build(false));
  data.Select({}, "Zones.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  VLTEncounterZone* keep = Zone(0x810);
  VLTEncounterZone* old = Zone(0x811);
  ASSERT_NE(keep, nullptr);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(keep->GetOwner(), QRNForm::LookupByID(0x801));
  EXPECT_EQ(keep->GetLocation(), QRNForm::LookupByID(0x820));
  EXPECT_EQ(keep->GetRank(), 2);
  EXPECT_EQ(keep->GetMinLevel(), 5);
  EXPECT_EQ(keep->GetZoneFlags(), 0x05);
  EXPECT_EQ(keep->GetMaxLevel(), 30);
  EXPECT_EQ(old->GetOwner(), QRNForm::LookupByID(0x802));
  EXPECT_EQ(old->GetRank(), -1);
  EXPECT_EQ(old->GetMaxLevel(), 0);  // form version 38
  // The zone is a user of its owner and location.
  EXPECT_TRUE(QRNForm::LookupByID(0x820)->GetUsers()->Contains(keep));
  EXPECT_EQ(capture.Count("Unable to find"), 0);
  EXPECT_FALSE(keep->IsDifferentForm(keep));
  EXPECT_TRUE(keep->IsDifferentForm(old));

  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_TRUE(data.ReadFile("Zones.qdp") == build(true));
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, EncounterZoneRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(EncounterZone, IDsThatNameNothingFittingAreWarnedAndLeftNull) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string factions = b.Group(0, CodeOf("FACT"), b.Record("FACT", 0x801, b.Text("EDID", "Guards") + FreshFactionSubRecords(b)));
  // The owner names nothing; the location names a faction.
  const std::string zones = b.Group(
      0, CodeOf("ECZN"), b.Record("ECZN", 0x810, b.Text("EDID", "Lost") + b.Sub().Chunk("DATA", ZoneData(b, 0x899, 0x801, 0, 0, 0, 0)).Get()));
  data.WriteFile("Zones.qdp", b.File(factions + zones));
  data.Select({}, "Zones.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  VLTEncounterZone* zone = Zone(0x810);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetOwner(), nullptr);
  EXPECT_EQ(zone->GetLocation(), nullptr);
  EXPECT_EQ(capture.Count("Unable to find owner form (00000899) on encounter zone 'Lost' (00000810).",
                          int(WarningCategory::Forms)), 1);
  EXPECT_EQ(capture.Count("Unable to find location (00000801) on encounter zone 'Lost' (00000810).",
                          int(WarningCategory::Forms)), 1);
}

TEST(EncounterZone, TheDefaultObjectsMakeTheBuiltInZoneOfTheZoneClassWithoutALocation) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  VLTEncounterZone* zone = Zone(VLTEncounterZone::kNoZoneZoneID);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetFormEditorID(), std::string("NoZoneZone"));
  // A worldspace whose zone is the built-in one takes no location from it,
  // even when the zone names one; another zone gives its location.
  VLTLocation location;
  zone->SetLocation(&location);
  QRNWorldSpace world;
  world.SetEncounterZone(zone);
  EXPECT_EQ(world.GetLocation(), nullptr);
  VLTEncounterZone other;
  other.SetLocation(&location);
  world.SetEncounterZone(&other);
  EXPECT_EQ(world.GetLocation(), &location);
  world.SetEncounterZone(nullptr);
  zone->SetLocation(nullptr);
  other.SetLocation(nullptr);
}

TEST(EncounterZone, ACopyRemembersOnlyTheFirstOldLocationAndAWorkingCopyNone) {
  ReportCapture capture;
  HandlerTestScope handler;
  VLTLocation first, second, third;
  VLTEncounterZone zone;
  zone.SetLocation(&first);
  VLTEncounterZone edit;
  edit.MakeTemporary();
  edit.CopyForm(&zone);
  EXPECT_EQ(edit.GetLocation(), &first);
  EXPECT_EQ(edit.GetMasterLocation(), nullptr);
  edit.SetLocation(&second);
  edit.SetOwner(&third);
  edit.SetRank(-1);
  EXPECT_EQ(edit.GetMasterLocation(), nullptr);  // a working copy never remembers nor checks out

  zone.CopyForm(&edit);
  EXPECT_EQ(zone.GetLocation(), &second);
  EXPECT_EQ(zone.GetMasterLocation(), &first);
  EXPECT_EQ(zone.GetOwner(), &third);
  EXPECT_EQ(zone.GetRank(), -1);
  EXPECT_TRUE(second.GetUsers()->Contains(&zone));
  EXPECT_FALSE(first.GetUsers() != nullptr && first.GetUsers()->Contains(&zone));
  edit.SetLocation(&third);
  zone.CopyForm(&edit);
  EXPECT_EQ(zone.GetMasterLocation(), &first);  // the first one stays
  // The master location does not make zones different.
  EXPECT_FALSE(zone.IsDifferentForm(&edit));
  zone.RemoveFormReferences(&first);
  EXPECT_EQ(zone.GetMasterLocation(), nullptr);
  zone.SetLocation(nullptr);
  zone.SetOwner(nullptr);
  EXPECT_EQ(capture.Count("Failed to check out"), 0);
}
