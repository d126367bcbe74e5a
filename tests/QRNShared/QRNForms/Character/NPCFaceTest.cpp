// NPC faces: the FaceGen morphs they ask for (through a recording double of
// the FaceGen calls), tint entries and the body tint, the effective head
// parts, resetting, copying and importing the face, the face file paths and
// the head cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFixedString.h"

namespace {

struct MorphCall {
  std::string name;
  float weight;
};

std::vector<MorphCall>* g_morphCalls = nullptr;
std::vector<std::pair<uint32_t, float>>* g_childMorphs = nullptr;

// Installs the recording FaceGen calls for its lifetime.
class FaceGenRecorder {
 public:
  FaceGenRecorder() {
    g_morphCalls = &m_calls;
    g_childMorphs = &m_childMorphs;
    QXFaceGenManager::Functions functions;
    functions.m_applyNamedMorph = [](const std::vector<VLTHeadPart*>&, NiNode*, QRNNPC*, const QXFixedString& name,
                                     float weight) { g_morphCalls->push_back({name.c_str(), weight}); };
    functions.m_applyMorphToChildren = [](NiNode*, uint32_t category, uint32_t index, float weight) {
      g_childMorphs->push_back({category * 100 + index, weight});
    };
    QXFaceGenManager::Install(functions);
  }
  ~FaceGenRecorder() {
    QXFaceGenManager::Install({});
    g_morphCalls = nullptr;
    g_childMorphs = nullptr;
  }
  std::vector<MorphCall> m_calls;
  std::vector<std::pair<uint32_t, float>> m_childMorphs;
};

// A data handler with two colour forms (red 0x980, blue 0x981) and two texture sets (0x982, 0x983) loaded,
// and a race (0x951) whose male head data has a skin-tone mask 4 (red by default at 0.4, presets red 10 and
// blue 11) and a lip mask 5.
class FaceFixture {
 public:
  FaceFixture() {
    RegisterGameSettings();
    const auto cnam = [](uint32_t color) { return Bytes().Chunk("CNAM", Bytes().U32(color).Get()).Get(); };
    data.WriteFile("Faces.qdm", BuildDataFile(true, {}, {{"CLFM", 0x980, "Red", 0, cnam(0x0000FF)},
                                                         {"CLFM", 0x981, "Blue", 0, cnam(0xFF0000)},
                                                         {"TXST", 0x982, "SkinA", 0, ""},
                                                         {"TXST", 0x983, "SkinB", 0, ""}}));
    data.Select({"Faces.qdm"});
    EXPECT_TRUE(data->LoadFiles(false));
    red = QRNForm::LookupByID(0x980);
    blue = QRNForm::LookupByID(0x981);
    race = new QRNRace();
    race->SetFormID(0x951, false);
    race->SetEditorID("Nord");
    data->AddForm(race);
    skin = race->AddTintMask(0, std::make_unique<RaceTintMask>(4));
    skin->SetMaskType(6);
    skin->SetTexture("Skin.dds");
    skin->AddPreset(red, 0.4f, 10);
    skin->AddPreset(blue, 0.8f, 11);
    skin->GetDefaultColor() = RaceFormSlot::Of(red);
    lips = race->AddTintMask(0, std::make_unique<RaceTintMask>(5));
    lips->SetMaskType(1);
    npc = new QRNNPC();
    npc->SetFormID(0x900, false);
    npc->SetEditorID("Anna");
    data->AddForm(npc);
    npc->SetRace(race);
  }

  ReportCapture capture;
  DataFolderScope data;
  QRNForm* red = nullptr;
  QRNForm* blue = nullptr;
  QRNRace* race = nullptr;
  RaceTintMask* skin = nullptr;
  RaceTintMask* lips = nullptr;
  QRNNPC* npc = nullptr;
};

VLTHeadPart* AddPart(DataFolderScope& data, uint32_t id, const char* editorID, uint32_t type, uint8_t flags = 0) {
  auto* part = new VLTHeadPart();
  part->SetFormID(id, false);
  part->SetEditorID(editorID);
  part->SetPartType(type);
  part->SetPartFlags(flags);
  data->AddForm(part);
  return part;
}

}  // namespace

TEST(QRNNPCFace, ApplyFaceMorphsNamesEveryFacePartAndSliderAndTheVampireMorphByKeyword) {
  FaceFixture f;
  FaceGenRecorder recorder;
  auto* vampire = new VLTKeyword();
  vampire->SetFormID(0x9F0, false);
  f.data->AddForm(vampire);
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(QRNRace::kVampireKeywordIndex, vampire);
  f.npc->SetFacePart(0, 0);
  f.npc->SetFacePart(1, 2);
  f.npc->SetMorphValue(0, 0.0f);
  f.npc->SetMorphValue(1, -0.5f);
  f.npc->SetMorphValue(18, 0.3f);  // not used
  f.npc->ApplyFaceMorphs({}, nullptr);
  ASSERT_EQ(recorder.m_calls.size(), 23u);
  EXPECT_EQ(recorder.m_calls[0].name, "Default");
  EXPECT_EQ(recorder.m_calls[1].name, "BrowType2");
  EXPECT_EQ(recorder.m_calls[1].weight, 1.0f);
  EXPECT_EQ(recorder.m_calls[4].name, "NoseLong");
  EXPECT_EQ(recorder.m_calls[4].weight, 0.0f);
  EXPECT_EQ(recorder.m_calls[5].name, "NoseDown");
  EXPECT_EQ(recorder.m_calls[5].weight, 0.5f);
  EXPECT_EQ(recorder.m_calls[21].name, "EyesForward");
  EXPECT_EQ(recorder.m_calls[22].name, "VampireMorph");
  EXPECT_EQ(recorder.m_calls[22].weight, 0.0f);
  f.race->AddKeyword(vampire);
  recorder.m_calls.clear();
  f.npc->SetFacePart(0, 2);
  f.npc->ApplyFaceMorphs({}, nullptr);
  EXPECT_EQ(recorder.m_calls[0].name, "NoseType2");
  EXPECT_EQ(recorder.m_calls[22].weight, 1.0f);
  // The weight morph: custom morph 3, 0 at 1 - weight / 100 on the given node, else on the cached head.
  f.npc->SetBodyWeight(30.0f);
  f.npc->ApplyWeightMorph(nullptr);
  EXPECT_TRUE(recorder.m_childMorphs.empty());
  NiPointer<NiNode> head(new NiNode());
  f.npc->CacheHead(head);
  EXPECT_EQ(QRNNPC::FindCachedHead(f.npc), head);
  f.npc->ApplyWeightMorph(nullptr);
  ASSERT_EQ(recorder.m_childMorphs.size(), 1u);
  EXPECT_EQ(recorder.m_childMorphs[0].first, 300u);
  EXPECT_NEAR(recorder.m_childMorphs[0].second, 0.7f, 1e-6);
  f.npc->DropCachedHead();
  EXPECT_EQ(QRNNPC::FindCachedHead(f.npc), nullptr);
}

TEST(QRNNPCFace, TintEntriesAndTheBodyTintFollowTheSkinTone) {
  FaceFixture f;
  std::vector<NPCTintEntry> entries;
  f.npc->BuildTintLayers(entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].m_maskTexture, "Skin.dds");
  EXPECT_EQ(entries[0].m_maskType, 6u);
  EXPECT_EQ(entries[0].m_color, 0x0000FFu);
  EXPECT_FLOAT_EQ(entries[0].m_value, 0.4f);
  EXPECT_EQ(entries[1].m_color, 0xFFFFFFFFu);  // no default colour
  EXPECT_EQ(entries[1].m_value, 0.0f);
  // Skin tone 0.5 of (255, 0, 0): 0.75 -> 191 and 0.25 -> 63.
  NPCTintLayer* layer = f.npc->AddTintLayer(4);
  layer->m_color = 0x0000FF;
  layer->m_value = 50;
  NiColor color;
  f.npc->ComputeBodyTint(color, false);
  EXPECT_EQ(f.npc->GetTextureLighting(), (std::array<uint8_t, 3>{191, 63, 63}));
  EXPECT_FLOAT_EQ(color.r, 191.0f / 255.0f);
  // In a batch run (as the tests' message handler is) nothing is checked out; the new colour is kept.
  ASSERT_TRUE(IsMessageHandlerBatchMode());
  f.npc->SetAltered(false);
  layer->m_value = 100;
  f.npc->ComputeBodyTint(color, true);
  EXPECT_EQ(f.npc->GetTextureLighting(), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_FALSE(f.npc->IsAltered());
  // Masks without a skin tone: mid grey and the FACEGEN report, once for the
  // race however often a head or a preview asks again.
  f.skin->SetMaskType(2);
  f.npc->ComputeBodyTint(color, false);
  EXPECT_EQ(f.npc->GetTextureLighting(), (std::array<uint8_t, 3>{128, 128, 128}));
  f.npc->ComputeBodyTint(color, true);
  f.npc->ComputeBodyTint(color, false);
  EXPECT_EQ(f.capture.Count("Could not find 'Skin Tone' data from masterfile to apply body tinting for NPC 'Anna' "
                            "(00000900). Please have an artist add Skin Tone data to this NPC's race.",
                            int(WarningCategory::FaceGen)),
            1);
  // An NPC taking its traits from a template is left alone.
  f.npc->SetTextureLighting(1, 2, 3);
  f.npc->SetTakesTraitsFromTemplate(true);
  f.npc->ComputeBodyTint(color, false);
  EXPECT_EQ(f.npc->GetTextureLighting(), (std::array<uint8_t, 3>{1, 2, 3}));
  // Without a race: mid grey, no report.
  f.npc->SetTakesTraitsFromTemplate(false);
  f.npc->SetRace(nullptr);
  f.npc->ComputeBodyTint(color, false);
  EXPECT_EQ(color.g, 128.0f / 255.0f);
  EXPECT_EQ(f.capture.Count("Skin Tone"), 1);
}

TEST(QRNNPCFace, HeadPartsCombineWithTheRacesAndExtraPartsNamingEachOtherEnd) {
  FaceFixture f;
  VLTHeadPart* hair = AddPart(f.data, 0x970, "Hair", 3);
  VLTHeadPart* band = AddPart(f.data, 0x971, "Band", 0);
  VLTHeadPart* raceHair = AddPart(f.data, 0x972, "RaceHair", 3);
  VLTHeadPart* raceFace = AddPart(f.data, 0x973, "RaceFace", 1);
  hair->InsertExtraPart(band, 0);
  band->InsertExtraPart(hair, 0);
  f.race->AddHeadPart(0, raceHair);
  f.race->AddHeadPart(0, raceFace);
  f.npc->AddHeadParts({hair});
  std::vector<VLTHeadPart*> parts;
  f.npc->CollectHeadParts(parts);
  EXPECT_EQ(parts, (std::vector<VLTHeadPart*>{hair, band, raceFace}));

  // SetHeadPart: same type replaced; a race default not stored; the 256th refused.
  VLTHeadPart* shortHair = AddPart(f.data, 0x974, "ShortHair", 3);
  EXPECT_TRUE(f.npc->SetHeadPart(shortHair, true, true));
  ASSERT_EQ(f.npc->GetHeadPartCount(), 1u);
  EXPECT_EQ(f.npc->GetHeadPart(0), shortHair);
  EXPECT_FALSE(f.npc->SetHeadPart(raceHair, true, true));
  EXPECT_EQ(f.npc->GetHeadPartCount(), 0u);  // the NPC's hair gave way to the race's
  EXPECT_TRUE(f.npc->SetHeadPart(band, false, false));
  std::vector<VLTHeadPart*> many(254, band);
  f.npc->AddHeadParts(many);
  ASSERT_EQ(f.npc->GetHeadPartCount(), 255u);
  EXPECT_FALSE(f.npc->SetHeadPart(shortHair, false, false));
  EXPECT_EQ(f.npc->GetHeadPartCount(), 255u);
  f.npc->RemoveHeadPart(band);
}

TEST(QRNNPCFace, ResetFaceForRaceKeepsValidPartsAndMakesTheRacesDefaultLayers) {
  FaceFixture f;
  VLTHeadPart* hair = AddPart(f.data, 0x970, "Hair", 3);
  VLTHeadPart* femaleOnly = AddPart(f.data, 0x971, "Braids", 3, 0x04);
  f.npc->AddHeadParts({hair, femaleOnly});
  f.npc->SetFaceDetails(QRNForm::LookupByID(0x982));
  f.npc->AddTintLayer(9)->m_value = 70;
  f.npc->SetFacePart(2, 4);
  f.npc->ResetFaceForRace();
  ASSERT_EQ(f.npc->GetHeadPartCount(), 1u);
  EXPECT_EQ(f.npc->GetHeadPart(0), hair);
  EXPECT_EQ(f.npc->GetFaceDetails(), nullptr);
  ASSERT_EQ(f.npc->GetTintLayerCount(), 2u);
  EXPECT_EQ(*f.npc->GetTintLayer(0), (NPCTintLayer{0x0000FF, 4, -1, 40}));
  EXPECT_EQ(*f.npc->GetTintLayer(1), (NPCTintLayer{0xFFFFFFFF, 5, -1, 0}));
  EXPECT_EQ(f.npc->GetFacePart(2), 0u);
  // Without a race nothing is looked up in one.
  f.npc->SetRace(nullptr);
  f.npc->ResetFaceForRace();
  EXPECT_EQ(f.npc->GetTintLayerCount(), 0u);
  f.npc->RemoveHeadPart(hair);
}

TEST(QRNNPCFace, CopyFaceDataFollowsTheTemporaryFlags) {
  FaceFixture f;
  auto* source = new QRNNPC();
  source->SetFormID(0x901, false);
  f.data->AddForm(source);
  source->SetRace(f.race);
  *source->AddTintLayer(4) = {0xFF0000, 4, 7, 80};
  source->SetMorphValue(5, 0.25f);

  // Neither temporary: every layer as it is, preset -1.
  f.npc->CopyFaceData(*source);
  ASSERT_EQ(f.npc->GetTintLayerCount(), 1u);
  EXPECT_EQ(*f.npc->GetTintLayer(0), (NPCTintLayer{0xFF0000, 4, -1, 80}));
  EXPECT_EQ(f.npc->GetMorphValue(5), 0.25f);

  // Into a working copy: one layer per mask; the preset follows the colour, an absent layer the defaults.
  QRNNPC working;
  working.MakeTemporary();
  working.SetRace(f.race);
  working.CopyFaceData(*source);
  ASSERT_EQ(working.GetTintLayerCount(), 2u);
  EXPECT_EQ(*working.GetTintLayer(0), (NPCTintLayer{0xFF0000, 4, 11, 80}));
  EXPECT_EQ(*working.GetTintLayer(1), (NPCTintLayer{0xFFFFFFFF, 5, -1, 0}));

  // Back from the working copy: only the layers that differ from the race's defaults.
  f.npc->CopyFaceData(working);
  ASSERT_EQ(f.npc->GetTintLayerCount(), 1u);
  EXPECT_EQ(*f.npc->GetTintLayer(0), (NPCTintLayer{0xFF0000, 4, 11, 80}));
  working.SetRace(nullptr);
}

TEST(QRNNPCFace, ImportFaceDataReadsEveryKeyAndReportsWhatItCannotUse) {
  FaceFixture f;
  f.race->AddHairColor(1, f.red);
  f.race->AddFaceTextureSet(1, QRNForm::LookupByID(0x982));
  VLTHeadPart* hair = AddPart(f.data, 0x970, "Hair", 3);
  AddPart(f.data, 0x971, "Extra", 0, 0x08);
  f.npc->AddTintLayer(4);
  const std::string path = (f.data.GetPath() / "Anna.npc").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "Sex:F\r\n"
        << "Slider3:-0.5\n"
        << "Slider25:0.9\n"
        << "Preset1:3\n"
        << "Preset7:3\n"
        << "\xD6\xD8\xC1\xBF:40\n"     // weight, GBK
        << "Height:1.1\n"
        << "HairColor:981\n"            // not one of the race's
        << "HairColor:980\n"
        << "HairColor:982\n"            // not a colour form
        << "Complexion:983\n"           // not one of the race's
        << "Complexion:980\n"           // not a texture set
        << "Complexion:982\n"
        << "头部部件:970\n"
        << "\xCD\xB7\xB2\xBF\xB2\xBF\xBC\xFE:971\n"  // an extra part, GBK: ignored
        << "头部部件:9AB\n"
        << "TintMask1:0000FF:0.25\n"
        << "TintMask9:0000FF:0.25\n"
        << ":novalue\n"
        << "Height:\n"
        << std::string(300, 'x') << "\n";
  }
  f.npc->ImportFaceData(path.c_str());
  EXPECT_NE(f.npc->GetActorBaseFlags() & QRNActorBaseData::kFemale, 0u);
  EXPECT_EQ(f.npc->GetMorphValue(3), -0.5f);
  EXPECT_EQ(f.npc->GetFacePart(1), 3u);
  EXPECT_EQ(f.npc->GetBodyWeight(), 40.0f);
  EXPECT_FLOAT_EQ(f.npc->GetHeight(), 1.1f);
  EXPECT_EQ(f.npc->GetLink(QRNNPC::kHairColor), f.red);
  EXPECT_EQ(f.npc->GetFaceDetails(), QRNForm::LookupByID(0x982));
  // The female head data has no masks: both tint lines are reported.
  EXPECT_EQ(f.capture.Count("Encountered invalid tinting entry 1 when importing NPC data from " + path + "."), 1);
  EXPECT_EQ(f.capture.Count("Encountered invalid hair color form (00000981) when importing NPC data from " + path + "."), 1);
  EXPECT_EQ(f.capture.Count("Could not find head part (000009AB) when importing NPC data from " + path + "."), 1);
  EXPECT_EQ(f.capture.Count("Could not find hair color form (00000982) when importing NPC data from " + path + "."), 1);
  EXPECT_EQ(f.capture.Count("Encountered invalid face details texture set 'SkinB' (00000983) when importing NPC data "
                            "from " + path + "."),
            1);
  EXPECT_EQ(f.capture.Count("Could not find face details texture set (00000980) when importing NPC data from " + path +
                            "."),
            1);
  ASSERT_EQ(f.npc->GetHeadPartCount(), 1u);
  EXPECT_EQ(f.npc->GetHeadPart(0), hair);
  EXPECT_EQ(f.npc->GetTintLayerCount(), 0u);  // the old layers were deleted

  // As a male, mask 1 is the lip mask; the race key in UTF-8 and a race that is none.
  {
    std::ofstream out(path, std::ios::binary);
    out << "Sex:M\n"
        << "种族:980\n"
        << "TintMask1:0000FF:0.25\n";
  }
  f.npc->ImportFaceData(path.c_str());
  EXPECT_EQ(f.capture.Count("Could not find race form (00000980) when importing NPC data from " + path + "."), 1);
  ASSERT_EQ(f.npc->GetTintLayerCount(), 1u);
  EXPECT_EQ(*f.npc->GetTintLayer(0), (NPCTintLayer{0x0000FF, 5, -1, 25}));
  // A file that cannot be read leaves the face alone.
  const std::string missing = (f.data.GetPath() / "Nobody.npc").string();
  f.npc->ImportFaceData(missing.c_str());
  EXPECT_EQ(f.npc->GetTintLayerCount(), 1u);
  EXPECT_EQ(f.capture.Count("Could not read NPC data from " + missing + ". The face is left as it was."), 1);
  // Without a race the tint lines are skipped silently.
  f.npc->SetRace(nullptr);
  f.npc->ImportFaceData(path.c_str());
  EXPECT_EQ(f.npc->GetTintLayerCount(), 0u);
  EXPECT_EQ(f.capture.Count("invalid tinting entry"), 2);  // entries 1 and 9 of the first file
}

TEST(QRNNPCFace, TheFaceFilesLieUnderTheNPCsFirstFile) {
  FaceFixture f;
  QXString path;
  f.npc->GetFaceTintPath(path);
  EXPECT_STREQ(path.c_str(), "");  // no file yet
  ASSERT_NE(f.red->GetFile(0), nullptr);
  f.npc->AddFile(f.red->GetFile(0));
  f.npc->SetFormID(0x01000900, false);
  f.npc->GetFaceTintPath(path);
  EXPECT_STREQ(path.c_str(), "data\\Textures\\Actors\\Character\\FaceGenData\\FaceTint\\Faces.qdm\\00000900.dds");
  f.npc->GetFaceGeometryPath(path);
  EXPECT_STREQ(path.c_str(), "Meshes\\Actors\\Character\\FaceGenData\\FaceGeom\\Faces.qdm\\00000900.NIF");
}
