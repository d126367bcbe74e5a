// Impact data (IPCT) and impact data sets (IPDS): their factories, their
// records read and written back in both byte orders (the older 56-byte impact
// DATA, a short DATA, a repeated material type), other record types refused,
// what InitItem resolves and reports word for word, deleted forms, and the
// built-in set and the load-order rewrite of a plugin's pairs through a load.

#include "QRNShared/QRNForms/Gameplay/VLTImpactData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/HandlerFormsFixture.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using world_record_test::Bits;

std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// DATA of the current layout.
std::string ImpactData(FixtureBuilder& b, float duration, uint32_t orientation, float angle, float radius,
                       uint32_t level, uint8_t flags, uint8_t result) {
  return b.Sub()
      .Chunk("DATA", b.Sub().U32(Bits(duration)).U32(orientation).U32(Bits(angle)).U32(Bits(radius)).U32(level)
                         .Raw(std::string{char(flags), char(result), 0, 0}).Get())
      .Get();
}

// DODT: seven floats, passes, flags, two reserved bytes, colour.
std::string DecalChunk(FixtureBuilder& b, const float (&floats)[7], uint8_t passes, uint8_t flags, uint32_t colour) {
  Layout decal = b.Sub();
  for (float value : floats) decal.U32(Bits(value));
  decal.Raw(std::string{char(passes), char(flags), 0, 0}).U32(colour);
  return b.Sub().Chunk("DODT", decal.Get()).Get();
}

std::string PairChunk(FixtureBuilder& b, uint32_t material, uint32_t impact) {
  return b.Sub().Chunk("PNAM", b.Sub().U32(material).U32(impact).Get()).Get();
}

// One IPCT record of the given form version loaded into impact.
bool LoadVersioned(const std::string& chunks, uint16_t version, bool big, VLTImpactData& impact) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  FixtureBuilder b(big);
  folder.Write("Data/Impact.qdp", b.Record("IPCT", 0x990, chunks, 0, version));
  QRNFile file("Impact.qdp");
  if (!file.OpenForRead()) return false;
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  const bool loaded = impact.Load(&file);
  while (impact.GetFile(-1) == &file) impact.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

// Forms owned by a data handler, as after a load.
class ImpactForms : public HandlerFormsFixture {};

}  // namespace

TEST(ImpactData, TheFactoriesMakeImpactDataInCategory44AndSetsIn45OfGroup6) {
  struct Case {
    uint8_t type;
    uint32_t category;
  };
  for (const Case& c : {Case{kFormTypeIPCT, 44}, Case{kFormTypeIPDS, 45}}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), 6u);
    std::unique_ptr<QRNForm> made(factory->Create());
    EXPECT_EQ(made->GetFormType(), c.type);
  }
  VLTImpactData impact;
  EXPECT_EQ(impact.GetDuration(), 0.25f);
  EXPECT_EQ(impact.GetOrientation(), 2u);
  EXPECT_EQ(impact.GetAngleThreshold(), 15.0f);
  EXPECT_EQ(impact.GetPlacementRadius(), 16.0f);
  EXPECT_EQ(impact.GetSoundLevel(), 1u);
  // Decal data is not compared while it is the texture set's (flag bit 0).
  VLTImpactData other;
  other.GetDecalData().m_depth = 99.0f;
  EXPECT_TRUE(impact.IsDifferentForm(&other));
  impact.SetFlags(VLTImpactData::kFlagNoDecalData);
  other.SetFlags(VLTImpactData::kFlagNoDecalData);
  EXPECT_FALSE(impact.IsDifferentForm(&other));
}

TEST(ImpactData, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  const float decal[7] = {4.0f, 40.0f, 5.0f, 50.0f, 16.0f, 2.0f, 0.5f};
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string cases[] = {
        // Everything set.
        b.Text("EDID", "Sparks") + b.Text("MODL", "Effects\\Sparks.nif") +
            b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get() +
            ImpactData(b, 0.5f, 1, 30.0f, 8.0f, 3, 0, 4) + DecalChunk(b, decal, 2, 0x3, 0x00102030) +
            U32Chunk(b, "DNAM", 0x901) + U32Chunk(b, "ENAM", 0x902) + U32Chunk(b, "SNAM", 0x903) +
            U32Chunk(b, "NAM1", 0x904) + U32Chunk(b, "NAM2", 0x905),
        // Flag bit 0: no decal data of its own, so no DODT.
        b.Text("EDID", "Dust") + ImpactData(b, 0.25f, 2, 15.0f, 16.0f, 1, 0x1, 2) + U32Chunk(b, "DNAM", 0x901),
    };
    for (const std::string& chunks : cases) {
      VLTImpactData impact;
      ASSERT_TRUE(world_record_test::LoadOneRecord("IPCT", chunks, impact, big));
      EXPECT_EQ(world_record_test::SavedSubRecords(impact, big), chunks);
    }
    VLTImpactData impact;
    ASSERT_TRUE(world_record_test::LoadOneRecord("IPCT", cases[0], impact, big));
    EXPECT_EQ(impact.GetResult(), VLTImpactData::kResultStick);
    EXPECT_EQ(impact.GetDecalData().m_maxHeight, 50.0f);
    EXPECT_EQ(impact.GetReferenceID(VLTImpactData::kHazard), 0x905u);
  }
  FixtureBuilder b(false);
  VLTImpactData other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("IPDS", b.Text("EDID", "Sparks"), other));
}

TEST(ImpactData, AnOlderRecordEqualsItsCurrentTwinAndAShortDataIsReadAsFarAsItGoes) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The older DATA: min width, duration, parallax scale, orientation, decal
    // flags and passes (never swapped), two bytes, max width, depth, min and
    // max height, shininess, angle, radius, colour, sound level.
    // Neither has an editor ID, which two live forms could not share.
    const std::string old =
        b.Sub().Chunk("DATA", b.Sub().U32(Bits(3.0f)).U32(Bits(1.5f)).U32(Bits(0.75f)).U32(0)
                                  .Raw(std::string{char(0x5), char(6), 0, 0})
                                  .U32(Bits(30.0f)).U32(Bits(12.0f)).U32(Bits(4.0f)).U32(Bits(40.0f))
                                  .U32(Bits(8.0f)).U32(Bits(45.0f)).U32(Bits(20.0f)).U32(0x00AABBCC).U32(3).Get())
            .Get();
    const float decal[7] = {3.0f, 30.0f, 4.0f, 40.0f, 12.0f, 8.0f, 0.75f};
    const std::string twin = ImpactData(b, 1.5f, 0, 45.0f, 20.0f, 3, 0, 0) + DecalChunk(b, decal, 6, 0x5, 0x00AABBCC);
    VLTImpactData older;
    ASSERT_TRUE(LoadVersioned(old, 9, big, older));
    VLTImpactData current;
    ASSERT_TRUE(LoadVersioned(twin, 10, big, current));
    EXPECT_FALSE(older.IsDifferentForm(&current));
    EXPECT_EQ(world_record_test::SavedSubRecords(older, big), twin);

    // Eight bytes: duration and orientation; the rest of the block is clear.
    VLTImpactData shortData;
    ASSERT_TRUE(world_record_test::LoadOneRecord(
        "IPCT", b.Sub().Chunk("DATA", b.Sub().U32(Bits(2.0f)).U32(1).Get()).Get(), shortData, big));
    EXPECT_EQ(shortData.GetDuration(), 2.0f);
    EXPECT_EQ(shortData.GetOrientation(), 1u);
    EXPECT_EQ(shortData.GetAngleThreshold(), 0.0f);
    EXPECT_EQ(shortData.GetSoundLevel(), 0u);
  }
}

TEST_F(ImpactForms, InitItemResolvesTheReferencesReportsWhatItCannotAndTakesTheTextureSetsDecal) {
  auto* set = Add<VLTTextureSet>(kFormTypeTXST, 0x901, "Scorch");
  set->EnsureDecalData()->m_minWidth = 5.0f;
  QRNForm* hazard = Add<QRNForm>(kFormTypeHAZD, 0x902, "Fire");
  QRNForm* sound = Add<QRNForm>(kFormTypeSNDR, 0x903, "Thud");
  FixtureBuilder b(false);
  auto* impact = Loaded<VLTImpactData>(
      kFormTypeIPCT, "IPCT",
      b.Text("EDID", "Impact") + ImpactData(b, 0.25f, 2, 15.0f, 16.0f, 1, 0x1, 0) + U32Chunk(b, "DNAM", 0x901) +
          U32Chunk(b, "ENAM", 0x999) + U32Chunk(b, "SNAM", 0x903) + U32Chunk(b, "NAM1", 0x902) +
          U32Chunk(b, "NAM2", 0x902));
  ReportCapture capture;
  impact->InitItem();
  EXPECT_EQ(impact->GetReference(VLTImpactData::kTextureSet), set);
  EXPECT_EQ(impact->GetReference(VLTImpactData::kSecondaryTextureSet), nullptr);
  EXPECT_EQ(impact->GetReference(VLTImpactData::kSound1), sound);
  EXPECT_EQ(impact->GetReference(VLTImpactData::kSound2), nullptr);
  EXPECT_EQ(impact->GetReference(VLTImpactData::kHazard), hazard);
  const int masterFile = int(WarningCategory::MasterFile);
  EXPECT_EQ(capture.Count("Unable to find texture set (00000999) on impact data Impact (00000990).", masterFile), 1);
  EXPECT_EQ(capture.Count("Unable to find sound (00000902) on impact data Impact (00000990).", masterFile), 1);
  EXPECT_EQ(capture.Count("Unable to find hazard", masterFile), 0);
  EXPECT_TRUE(impact->GetDecalData() == *set->GetDecalData());
  EXPECT_EQ(set->GetUserCount(), 1u);
  EXPECT_EQ(hazard->GetUserCount(), 1u);

  // A hazard ID that names another type leaves the hazard null with its warning.
  auto* wrong = Loaded<VLTImpactData>(kFormTypeIPCT, "IPCT",
                                      b.Text("EDID", "Wrong") + ImpactData(b, 0.25f, 2, 15.0f, 16.0f, 1, 0x1, 0) +
                                          U32Chunk(b, "NAM2", 0x901),
                                      0x991);
  wrong->InitItem();
  EXPECT_EQ(wrong->GetReference(VLTImpactData::kHazard), nullptr);
  EXPECT_EQ(capture.Count("Unable to find hazard (00000901) on impact data Wrong (00000991).", masterFile), 1);
  // Without a texture set the decal data is the default one.
  EXPECT_TRUE(wrong->GetDecalData() == DecalData::GetDefault());

  // Deleting the texture set clears both slots that hold it.
  impact->SetReference(VLTImpactData::kSecondaryTextureSet, set);
  impact->RemoveFormReferences(set);
  EXPECT_EQ(impact->GetReference(VLTImpactData::kTextureSet), nullptr);
  EXPECT_EQ(impact->GetReference(VLTImpactData::kSecondaryTextureSet), nullptr);
}

TEST(ImpactDataSet, PairsSaveBackInTheOrderReadAndARepeatedMaterialKeepsItsPlace) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string pairs = b.Text("EDID", "Impacts") + PairChunk(b, 0x905, 0x910) + PairChunk(b, 0x901, 0x911);
    VLTImpactDataSet set;
    ASSERT_TRUE(world_record_test::LoadOneRecord("IPDS", pairs, set, big));
    EXPECT_EQ(world_record_test::SavedSubRecords(set, big), pairs);

    // Two PNAMs for one material type: one pair, with the later impact data, in the first one's place.
    ASSERT_TRUE(world_record_test::LoadOneRecord(
        "IPDS", b.Text("EDID", "Twice") + PairChunk(b, 0x901, 0x910) + PairChunk(b, 0x902, 0x911) +
                    PairChunk(b, 0x901, 0x912),
        set, big));
    EXPECT_EQ(world_record_test::SavedSubRecords(set, big),
              b.Text("EDID", "Twice") + PairChunk(b, 0x901, 0x912) + PairChunk(b, 0x902, 0x911));

    // The same pairs in another order make an equal set (neither has an editor ID).
    VLTImpactDataSet first;
    ASSERT_TRUE(world_record_test::LoadOneRecord("IPDS", PairChunk(b, 0x901, 0x912) + PairChunk(b, 0x902, 0x911),
                                                 first, big));
    VLTImpactDataSet second;
    ASSERT_TRUE(world_record_test::LoadOneRecord("IPDS", PairChunk(b, 0x902, 0x911) + PairChunk(b, 0x901, 0x912),
                                                 second, big));
    EXPECT_FALSE(first.IsDifferentForm(&second));
    ASSERT_TRUE(world_record_test::LoadOneRecord("IPDS", PairChunk(b, 0x902, 0x911) + PairChunk(b, 0x901, 0x910),
                                                 second, big));
    EXPECT_TRUE(first.IsDifferentForm(&second));
  }
  FixtureBuilder b(false);
  VLTImpactDataSet other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("IPCT", b.Text("EDID", "Impacts"), other));
}

TEST_F(ImpactForms, SetsResolveTheirPairsReportMissingSidesAndLoseThePairsOfDeletedForms) {
  QRNForm* stone = Add<QRNForm>(kFormTypeMATT, 0x901, "Stone");
  QRNForm* wood = Add<QRNForm>(kFormTypeMATT, 0x902, "Wood");
  QRNForm* metal = Add<QRNForm>(kFormTypeMATT, 0x903, "Metal");
  QRNForm* sparks = Add<QRNForm>(kFormTypeIPCT, 0x910, "Sparks");
  FixtureBuilder b(false);
  auto* set = Loaded<VLTImpactDataSet>(
      kFormTypeIPDS, "IPDS",
      b.Text("EDID", "Impacts") + PairChunk(b, 0x901, 0x910) + PairChunk(b, 0x902, 0x999) +
          PairChunk(b, 0x998, 0x910) + PairChunk(b, 0x910, 0x910) + PairChunk(b, 0x903, 0x910));
  ReportCapture capture;
  set->InitItem();
  const int masterFile = int(WarningCategory::MasterFile);
  EXPECT_EQ(capture.Count("Unable to find impact data (00000999) for impact data set 'Impacts' (00000990).",
                          masterFile),
            1);
  EXPECT_EQ(capture.Count("Unable to find material type (00000998) for impact data set 'Impacts' (00000990).",
                          masterFile),
            1);
  EXPECT_EQ(capture.Count("Unable to find material type (00000910) for impact data set 'Impacts' (00000990).",
                          masterFile),
            1);
  ASSERT_EQ(set->GetEntries().size(), 2u);
  EXPECT_EQ(set->GetImpactData(stone), sparks);
  EXPECT_EQ(set->GetImpactData(wood), nullptr);
  EXPECT_EQ(set->GetImpactData(metal), sparks);
  EXPECT_EQ(sparks->GetUserCount(), 1u);
  EXPECT_EQ(wood->GetUserCount(), 0u);

  // Deleting a material type removes its pair; deleting impact data every pair it is in.
  set->SetImpactData(wood, sparks);
  set->RemoveFormReferences(stone);
  EXPECT_EQ(set->GetEntries().size(), 2u);
  EXPECT_EQ(set->GetImpactData(stone), nullptr);
  set->RemoveFormReferences(sparks);
  EXPECT_TRUE(set->GetEntries().empty());
  EXPECT_EQ(metal->GetUserCount(), 0u);
}

// A plugin's pairs name forms by its own master list (its only master is the
// second file of the load order); the first file holds a material type under
// the unrewritten ID. The first file's set 0x276 loads into the built-in set.
TEST(ImpactDataSet, APluginsPairsAreRewrittenForTheLoadOrderAndTheBuiltInSetTakesItsRecord) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string base = BuildDataFile(
      true, {},
      {{"MATT", 0x901, "WrongStone"},
       {"IPCT", 0x903, "BaseSparks"},
       {"IPDS", VLTImpactDataSet::kDefaultSetFormID, "DefaultImpactDataSet", 0,
        Bytes().Chunk("PNAM", Bytes().U32(0x901).U32(0x903).Get()).Get()}});
  const std::string other =
      BuildDataFile(true, {{"Base.qdm", base.size()}}, {{"MATT", 0x01000901, "Stone"}, {"IPCT", 0x01000902, "Sparks"}});
  data.WriteFile("Base.qdm", base, 30);
  data.WriteFile("Other.qdm", other, 20);
  data.WriteFile("Mod.qdp",
                 BuildDataFile(false, {{"Other.qdm", other.size()}},
                               {{"IPDS", 0x01000A00, "ModImpacts", 0,
                                 Bytes().Chunk("PNAM", Bytes().U32(0x901).U32(0x902).Get()).Get()}}),
                 10);
  data.Select({"Base.qdm", "Other.qdm", "Mod.qdp"});
  ASSERT_TRUE(data->LoadFiles(false));
  auto* set = dynamic_cast<VLTImpactDataSet*>(QRNForm::LookupByEditorID("ModImpacts"));
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->GetEntries().size(), 1u);
  EXPECT_EQ(set->GetEntries()[0].m_materialType, QRNForm::LookupByEditorID("Stone"));
  EXPECT_EQ(set->GetEntries()[0].m_impactData, QRNForm::LookupByEditorID("Sparks"));
  EXPECT_EQ(capture.Count("for impact data set"), 0);

  auto* builtIn = dynamic_cast<VLTImpactDataSet*>(QRNForm::LookupByID(VLTImpactDataSet::kDefaultSetFormID));
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn, VLTImpactDataSet::GetDefaultSet());
  EXPECT_STREQ(builtIn->GetFormEditorID(), "DefaultImpactDataSet");
  EXPECT_EQ(builtIn->GetImpactData(QRNForm::LookupByEditorID("WrongStone")), QRNForm::LookupByEditorID("BaseSparks"));
}

TEST(ImpactDataSet, TheBuiltInSetIsMadeOnceAndNotOverAFormOfAnotherType) {
  {
    DataHandlerScope handler;
    VLTImpactDataSet::EnsureDefaultSet(QRNDataHandler::GetSingleton());
    VLTImpactDataSet* made = VLTImpactDataSet::GetDefaultSet();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFormID(), VLTImpactDataSet::kDefaultSetFormID);
    EXPECT_STREQ(made->GetFormEditorID(), "DefaultImpactDataSet");
    VLTImpactDataSet::EnsureDefaultSet(QRNDataHandler::GetSingleton());
    EXPECT_EQ(VLTImpactDataSet::GetDefaultSet(), made);
    made->SetEditorID("");
  }
  EXPECT_EQ(VLTImpactDataSet::GetDefaultSet(), nullptr);
  DataHandlerScope handler;
  QRNForm* keyword = QRNDataHandler::GetSingleton()->CreateFormByType(kFormTypeKYWD);
  keyword->SetFormID(VLTImpactDataSet::kDefaultSetFormID, false);
  QRNDataHandler::GetSingleton()->AddForm(keyword);
  VLTImpactDataSet::EnsureDefaultSet(QRNDataHandler::GetSingleton());
  EXPECT_EQ(VLTImpactDataSet::GetDefaultSet(), nullptr);
  EXPECT_EQ(QRNForm::LookupByID(VLTImpactDataSet::kDefaultSetFormID), keyword);
}
