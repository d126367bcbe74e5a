// Flora, animated objects, addon nodes and art objects: each record layout
// loaded and saved back in both byte orders (new forms' defaults, filled
// records, a short DNAM keeping its tail, missing references), records of
// another type refused.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/QRNFlora.h"
#include "QRNShared/QRNForms/Objects/QRNObjectANIO.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr uint32_t kModelFormItemID = 0x8F0;
// The record with this ID is the one each case describes; the item and sound records around it are
// there to be linked to.
constexpr uint32_t kModelFormID = 0x8F1;
constexpr uint32_t kModelFormSoundID = 0x8F2;
// No record in the plugin carries this ID, so a link to it cannot be resolved after loading.
constexpr uint32_t kModelFormMissingID = 0x8FE;

std::string ModelFormWord(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }
// Six 16-bit zeros, which read the same in both byte orders.
std::string ModelFormBounds() { return std::string(12, '\0'); }
std::string ModelFormModel(FixtureBuilder& b, const char* path) {
  // The path is stored with its terminating zero, which counts towards the length of the chunk.
  return b.Sub().Chunk("MODL", std::string(path) + std::string(1, '\0')).Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get();
}
// What every activator writes: the marker colour and the flags.
std::string ModelFormActivatorTail(FixtureBuilder& b) {
  return b.Sub().Chunk("PNAM", b.Sub().U32(0x00334CCC).Get()).Chunk("FNAM", std::string(2, '\0')).Get();
}
// The cap is a 16-bit number and follows the byte order, while the two bytes behind it are single
// and stay where they are. A cap of 300 is 2C 01 in little endian and 01 2C in big endian.
std::string AddonNodeDNAM(FixtureBuilder& b, uint16_t cap, uint8_t flags, uint8_t reserved) {
  return b.Sub().U16(cap).Get() + std::string(1, char(flags)) + std::string(1, char(reserved));
}

// One row of the table: "read" builds the sub-records put into the plugin and "saved" the ones
// expected after a save. A null "saved" means the input must come back byte for byte. Both take
// the builder, so one row serves both byte orders.
struct ModelFormRecordCase {
  const char* name;
  const char* signature;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(QRNForm*)> check;
  // Each text listed must be reported exactly once.
  std::vector<const char*> warnings;
};

std::vector<ModelFormRecordCase> ModelFormRecordCases() {
  return {
      {"FloraDefault", "FLOR", [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", ModelFormBounds()).Get(); },
       [](FixtureBuilder& b) {
         // From an OBND alone the save adds the activator's PNAM and FNAM and four zero chances.
         // There is no PFIG or SNAM, since a link that is not set is left out instead of being
         // written as zero.
         return b.Sub().Chunk("OBND", ModelFormBounds()).Get() + ModelFormActivatorTail(b) +
                b.Sub().Chunk("PFPC", std::string(4, '\0')).Get();
       },
       [](QRNForm* form) {
         auto* flora = dynamic_cast<QRNFlora*>(form);
         ASSERT_NE(flora, nullptr);
         EXPECT_EQ(flora->GetProduceItem(), nullptr);
       },
       {}},
      {"FloraSoundIsTheHarvestSound", "FLOR",
       [](FixtureBuilder& b) {
         return b.Sub().Chunk("OBND", ModelFormBounds()).Get() + ModelFormModel(b, "Plants\\Bush.nif") +
                ModelFormActivatorTail(b) +
                b.Sub()
                    .Chunk("PFIG", ModelFormWord(b, kModelFormItemID))
                    .Chunk("SNAM", ModelFormWord(b, kModelFormSoundID))
                    .Chunk("PFPC", std::string("\x0A\x14\x1E\x28", 4))
                    .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* flora = dynamic_cast<QRNFlora*>(form);
         ASSERT_NE(flora, nullptr);
         // SNAM in a flora record must land in the harvest sound. The looping sound is checked as
         // well, because a load that treated the record as a plain activator could put it there.
         EXPECT_EQ(flora->GetHarvestSound(), QRNForm::LookupByID(kModelFormSoundID));
         EXPECT_EQ(flora->GetSound(QRNObjectACTI::kLoopingSound), nullptr);
         EXPECT_EQ(flora->GetProduceItem(), QRNForm::LookupByID(kModelFormItemID));
         // The four PFPC bytes 0A 14 1E 28 are 10, 20, 30 and 40. Checking the first and the last
         // shows that the order is kept.
         EXPECT_EQ(flora->GetChance(0), 10);
         EXPECT_EQ(flora->GetChance(3), 40);
         EXPECT_STREQ(flora->GetModelPathText(), "Plants\\Bush.nif");
       },
       {}},
      {"AnimatedObjectWithoutEventWritesNoBNAM", "ANIO",
       [](FixtureBuilder& b) {
         // The OBND is accepted on load but missing from the expected save, because this class is
         // not a bound object. The BNAM with an empty string disappears too, so an empty event and
         // no event are saved alike.
         return b.Sub().Chunk("OBND", ModelFormBounds()).Get() + ModelFormModel(b, "Anim\\Door.nif") +
                b.Sub().Chunk("BNAM", std::string(1, '\0')).Get();
       },
       [](FixtureBuilder& b) { return ModelFormModel(b, "Anim\\Door.nif"); },
       [](QRNForm* form) {
         auto* animated = dynamic_cast<QRNObjectANIO*>(form);
         ASSERT_NE(animated, nullptr);
         EXPECT_FALSE(animated->IsBoundObject());
         EXPECT_STREQ(animated->GetUnloadEvent(), "");
       },
       {}},
      {"AnimatedObjectWithEvent", "ANIO",
       [](FixtureBuilder& b) {
         return ModelFormModel(b, "Anim\\Door.nif") + b.Sub().Chunk("BNAM", std::string("Unload\0", 7)).Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* animated = dynamic_cast<QRNObjectANIO*>(form);
         ASSERT_NE(animated, nullptr);
         EXPECT_STREQ(animated->GetUnloadEvent(), "Unload");
       },
       {}},
      {"AddonNodeFilled", "ADDN",
       [](FixtureBuilder& b) {
         // The last DNAM byte, 0x5A, is not looked at by the check, but since the record must come
         // back unchanged it has to be kept from load to save.
         return b.Sub().Chunk("OBND", ModelFormBounds()).Get() + ModelFormModel(b, "Effects\\Smoke.nif") +
                b.Sub()
                    .Chunk("DATA", ModelFormWord(b, 7))
                    .Chunk("SNAM", ModelFormWord(b, kModelFormSoundID))
                    .Chunk("DNAM", AddonNodeDNAM(b, 300, 0x3, 0x5A))
                    .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* node = dynamic_cast<VLTAddonNode*>(form);
         ASSERT_NE(node, nullptr);
         EXPECT_EQ(node->GetNodeIndex(), 7);
         EXPECT_EQ(node->GetSound(), QRNForm::LookupByID(kModelFormSoundID));
         EXPECT_EQ(node->GetMasterParticleSystemCap(), 300);
         EXPECT_EQ(node->GetNodeFlags(), 0x3);
       },
       {}},
      {"AddonNodeShortDNAMKeepsItsTailAndAMissingSoundIsDropped", "ADDN",
       [](FixtureBuilder& b) {
         // The DNAM here holds just the two bytes of the cap. The bytes it lacks keep the new
         // form's zeros, and the save writes all four. The unresolved SNAM is reported with its ID
         // and then left out of the saved record.
         return b.Sub()
             .Chunk("OBND", ModelFormBounds())
             .Chunk("DATA", ModelFormWord(b, 2))
             .Chunk("SNAM", ModelFormWord(b, kModelFormMissingID))
             .Chunk("DNAM", b.Sub().U16(12).Get())
             .Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("OBND", ModelFormBounds())
             .Chunk("DATA", ModelFormWord(b, 2))
             .Chunk("DNAM", AddonNodeDNAM(b, 12, 0, 0))
             .Get();
       },
       [](QRNForm* form) {
         auto* node = dynamic_cast<VLTAddonNode*>(form);
         ASSERT_NE(node, nullptr);
         EXPECT_EQ(node->GetSound(), nullptr);
         EXPECT_EQ(node->GetMasterParticleSystemCap(), 12);
       },
       {"Unable to find sound (000008FE) on addon node 'Subject'."}},
      {"ArtObjectFilled", "ARTO",
       [](FixtureBuilder& b) {
         // The art type is a full 32-bit word, so it is swapped with the byte order, unlike the
         // single bytes in an addon node's DNAM.
         return b.Sub().Chunk("OBND", ModelFormBounds()).Get() + ModelFormModel(b, "Magic\\Glow.nif") +
                b.Sub().Chunk("DNAM", ModelFormWord(b, 2)).Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* art = dynamic_cast<VLTArtObject*>(form);
         ASSERT_NE(art, nullptr);
         EXPECT_EQ(art->GetArtType(), 2u);
         EXPECT_STREQ(VLTArtObject::GetArtTypeName(art->GetArtType()), "Enchantment Effect");
       },
       {}},
  };
}

// The plugin: the produce item, the form under test, a sound.
std::string ModelFormPlugin(FixtureBuilder& b, const char (&signature)[5], const std::string& body) {
  // The sound group comes after the form under test, so a sound link names a record that is read
  // later; the item group comes before it. Together they cover links in both directions. The
  // editor ID "Subject" is what the expected warning quotes.
  return b.File(b.Group(0, CodeOf("MISC"), b.Record("MISC", kModelFormItemID, b.Text("EDID", "Berry") + FreshMiscItemSubRecords(b))) +
                b.Group(0, CodeOf(signature), b.Record(signature, kModelFormID, b.Text("EDID", "Subject") + body)) +
                b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kModelFormSoundID, b.Text("EDID", "Rustle"))));
}

class ModelFormRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ModelFormRecordRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const ModelFormRecordCase& row : ModelFormRecordCases()) {
    SCOPED_TRACE(row.name);
    char signature[5] = {};
    // The builder functions take an array of five characters, not a pointer. The four letters are
    // therefore copied into a zeroed buffer, whose fifth byte stays as the terminator.
    std::memcpy(signature, row.signature, 4);
    // The capture is set up before the load, since the warnings are raised while the files are
    // read.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Objects.qdp", ModelFormPlugin(b, reinterpret_cast<const char(&)[5]>(signature), row.read(b)));
    // The plugin is selected as the file being edited, so Save writes it back under the same name
    // and the result can be read from there.
    data.Select({}, "Objects.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* form = QRNForm::LookupByID(kModelFormID);
    ASSERT_NE(form, nullptr);
    row.check(form);
    for (const char* warning : row.warnings) EXPECT_EQ(capture.Count(warning), 1) << warning;
    // Comparing a form with itself must find no difference, even after a load that dropped a link
    // or filled in a short sub-record.
    EXPECT_FALSE(form->IsDifferentForm(form));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // The expected file is built by the same plugin function, so the comparison covers headers and
    // neighbouring records as well as the form under test.
    const std::string expected =
        ModelFormPlugin(e, reinterpret_cast<const char(&)[5]>(signature), row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Objects.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure short: it prints the place of the first
    // difference instead of two whole binary files.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ModelFormRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// A new addon node saves DATA -1, no SNAM and a DNAM of four zero bytes.
TEST(ModelFormRecords, ANewAddonNodeSavesNoIndexNoSoundAndAZeroDNAM) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "BigEndian" : "LittleEndian");
    // The byte order of a save is a global switch, so it is turned back after each pass; left on,
    // it would swap the saves of tests that run later.
    SetByteSwappedSave(big);
    VLTAddonNode fresh;
    fresh.SaveData();
    ASSERT_TRUE(QRNRecordBuffer::IsOpen());
    // SaveData leaves the record in the shared record buffer. The bytes are copied out before
    // Free, after which the buffer must not be read.
    const std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNRecordBuffer::Free();
    SetByteSwappedSave(false);
    // Only the end of the record is compared, so the header and the sub-records in front do not
    // matter here. The index -1 is 0xFFFFFFFF, which looks the same in both byte orders.
    const std::string tail = Layout(big).Chunk("DATA", Layout(big).U32(0xFFFFFFFF).Get()).Chunk("DNAM", std::string(4, '\0')).Get();
    ASSERT_GE(record.size(), tail.size());
    EXPECT_EQ(record.substr(record.size() - tail.size()), tail);
    EXPECT_EQ(record.find("SNAM"), std::string::npos);
    // In a swapped save the tag would appear reversed, so both spellings are searched for.
    EXPECT_EQ(record.find("MANS"), std::string::npos);
  }
}
