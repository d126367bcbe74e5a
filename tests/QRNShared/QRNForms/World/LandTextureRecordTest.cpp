// The land texture (LTEX): defaults, a plugin with land textures, their
// texture sets, grasses and material types loaded, resolved and saved byte
// for byte in both byte orders, and the warnings of bad sub-records and of
// forms that do not resolve; the grass list's own edits.

#include "QRNShared/QRNForms/World/QRNLandTexture.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"

namespace {

// Checks land texture records from bytes to objects and back. The round trip builds a plugin in
// memory, loads it through the data handler, compares the resolved fields and saves it again, once
// for each byte order given by the bool parameter. The other tests work on single textures or on a
// damaged plugin, and count the captured report lines to prove that a warning came exactly once.
// Forms made on the stack stand in for loaded ones where no file is needed.
class LandTextureRoundTrip : public ::testing::TestWithParam<bool> {};

// Single bytes have no byte order, so this string is the same in both runs, unlike the U16 and U32
// values, which go through the builder. A value above 127 keeps its bit pattern in the cast to
// char.
std::string U8s(uint8_t a, uint8_t b) { return std::string{char(a), char(b)}; }

}  // namespace

TEST(LandTextureRecord, AFreshLandTextureHoldsTheDefaults) {
  QRNLandTexture texture;
  EXPECT_EQ(texture.GetFormType(), kFormTypeLTEX);
  texture.InitFormData();
  EXPECT_EQ(texture.GetFriction(), 30);
  EXPECT_EQ(texture.GetSecondPhysicsValue(), 30);
  EXPECT_EQ(texture.GetSpecularExponent(), 30);
  EXPECT_EQ(texture.GetTextureSetForm(), nullptr);
  EXPECT_EQ(texture.GetMaterialType(), nullptr);
  EXPECT_EQ(texture.GetGrassCount(), 0u);
}

// AddGrass puts a new grass at the front, so after first and then second the list reads second,
// first. A form already listed, or one whose type is not GRAS, is refused and leaves the list as
// it was.
TEST(LandTextureRecord, DroppedGrassesGoFirstOnceAndMovesStopAtTheEnds) {
  QRNLandTexture texture;
  QRNPlaceholderForm first(kFormTypeGRAS);
  QRNPlaceholderForm second(kFormTypeGRAS);
  QRNPlaceholderForm notGrass(kFormTypeSTAT);
  EXPECT_TRUE(texture.AddGrass(&first));
  EXPECT_TRUE(texture.AddGrass(&second));
  EXPECT_FALSE(texture.AddGrass(&first));  // listed already
  EXPECT_FALSE(texture.AddGrass(&notGrass));
  ASSERT_EQ(texture.GetGrasses().size(), 2u);
  EXPECT_EQ(texture.GetGrasses()[0], &second);
  // The arguments are an index and a step. With two entries, index 0 cannot go to -1 and index 1
  // cannot go to 2; such a move returns false instead of wrapping round.
  EXPECT_FALSE(texture.MoveGrass(0, -1));
  EXPECT_FALSE(texture.MoveGrass(1, 1));
  EXPECT_TRUE(texture.MoveGrass(0, 1));
  EXPECT_EQ(texture.GetGrasses()[0], &first);
  // Dropping references to a form also takes it out of the grass list, and the remaining grass
  // closes up to index 0.
  texture.RemoveFormReferences(&first);
  ASSERT_EQ(texture.GetGrasses().size(), 1u);
  EXPECT_EQ(texture.GetGrasses()[0], &second);
  // The placeholders are declared after the texture and so are destroyed before it; emptying the
  // list first leaves no pointer to a dead grass in it.
  texture.RemoveGrass(&second);
}

TEST_P(LandTextureRoundTrip, LandTexturesLoadResolveAndSaveByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  // The builder writes in the byte order under test, so the same description gives both fixtures.
  // Since the saved file is compared with it byte for byte, the order of groups, records and
  // sub-records here has to be the order in which the forms are saved.
  auto build = [big]() {
    FixtureBuilder b(big);
    const std::string sets = b.Group(0, CodeOf("TXST"), b.Record("TXST", 0x801, b.Text("EDID", "DirtSet") +
                                                             b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + b.Sub().Chunk("DNAM", b.Sub().U16(0).Get()).Get()));
    // The grasses are listed as 0x831 and then 0x830, against their numeric order, so sorting them
    // or adding each at the front as AddGrass does would show up below. The second HNAM byte, 150,
    // would come back as -106 if it were read as signed.
    const std::string dirt = b.Record("LTEX", 0x810,
                                      b.Text("EDID", "Dirt") + b.Sub()
                                                                   .Chunk("TNAM", b.Sub().U32(0x801).Get())
                                                                   .Chunk("MNAM", b.Sub().U32(0x840).Get())
                                                                   .Chunk("HNAM", U8s(12, 150))
                                                                   .Chunk("SNAM", std::string(1, char(77)))
                                                                   .Chunk("GNAM", b.Sub().U32(0x831).Get())
                                                                   .Chunk("GNAM", b.Sub().U32(0x830).Get())
                                                                   .Get());
    // The counterpart without references: HNAM and SNAM are present although they hold the default
    // 30, while TNAM, MNAM and GNAM are absent. Saving must therefore write the first two even at
    // their defaults and leave out empty references.
    const std::string bare = b.Record("LTEX", 0x811,
                                      b.Text("EDID", "Bare") + b.Sub()
                                                                   .Chunk("HNAM", U8s(30, 30))
                                                                   .Chunk("SNAM", std::string(1, char(30)))
                                                                   .Get());
    const std::string textures = b.Group(0, CodeOf("LTEX"), dirt + bare);
    // Grass records as the grass class writes them: bounds and a DATA block.
    const std::string grassBody =
        b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DATA", std::string(32, '\0')).Get();
    // The grasses and the material type follow the land textures in the file, so the IDs in GNAM
    // and MNAM name forms not yet read when the LTEX record is. They can be turned into pointers
    // only after the later groups are loaded.
    const std::string grasses = b.Group(0, CodeOf("GRAS"), b.Record("GRAS", 0x830, b.Text("EDID", "Meadow") + grassBody) +
                                                               b.Record("GRAS", 0x831, b.Text("EDID", "Reed") + grassBody));
    // A material type writes its colour, buoyancy and flags always.
    const std::string materialFields = b.Sub().Chunk("CNAM", b.Sub().U32(0x3F800000).U32(0x3F800000).U32(0x3F800000).Get()).Chunk("BNAM", b.Sub().U32(0x3F800000).Get()).Chunk("FNAM", b.Sub().U32(0).Get()).Get();
    const std::string materials = b.Group(0, CodeOf("MATT"), b.Record("MATT", 0x840, b.Text("EDID", "Mud") + materialFields));
    return b.File(sets + textures + grasses + materials);
  };
  const std::string fixture = build();
  data.WriteFile("Land.qdp", fixture);
  data.Select({}, "Land.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The cast gives null both when the ID is not found and when it belongs to another type, so the
  // assertions below cover either failure before the pointers are used.
  auto* dirt = dynamic_cast<QRNLandTexture*>(QRNForm::LookupByID(0x810));
  auto* bare = dynamic_cast<QRNLandTexture*>(QRNForm::LookupByID(0x811));
  ASSERT_NE(dirt, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(dirt->GetFriction(), 12);
  EXPECT_EQ(dirt->GetSecondPhysicsValue(), 150);
  EXPECT_EQ(dirt->GetSpecularExponent(), 77);
  EXPECT_EQ(dirt->GetTextureSetForm(), QRNForm::LookupByID(0x801));
  EXPECT_EQ(dirt->GetMaterialType(), QRNForm::LookupByID(0x840));
  ASSERT_EQ(dirt->GetGrasses().size(), 2u);
  EXPECT_EQ(dirt->GetGrasses()[0], QRNForm::LookupByID(0x831));
  EXPECT_EQ(dirt->GetGrasses()[1], QRNForm::LookupByID(0x830));
  EXPECT_EQ(capture.Count("Could not find"), 0);
  // A form compared with itself must show no difference; dirt and bare differ in their numbers as
  // well as in their references.
  EXPECT_FALSE(dirt->IsDifferentForm(dirt));
  EXPECT_TRUE(dirt->IsDifferentForm(bare));

  // Nothing was edited after the load, so any byte that changes comes from loading or saving. The
  // save goes to the same file name, which is why the comparison uses the fixture kept in memory.
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Land.qdp");
  EXPECT_EQ(saved.size(), fixture.size());
  // Stops at the first mismatch, as one missing byte would shift everything after it and flood the
  // log. The bound on both sizes keeps the index valid when the lengths differ.
  for (size_t i = 0; i < saved.size() && i < fixture.size(); ++i) {
    if (saved[i] != fixture[i]) {
      // Shows 24 bytes starting 8 before the difference, or at the start of the file when there
      // are fewer: i = 20 starts at 12, i = 5 at 0.
      ADD_FAILURE() << "first difference at " << i << ": " << fixture.substr(i > 8 ? i - 8 : 0, 24) << " | " << saved.substr(i > 8 ? i - 8 : 0, 24);
      break;
    }
  }
  // Fails on a difference in length too, which the loop cannot see when one file is merely the
  // beginning of the other.
  EXPECT_TRUE(saved == fixture);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, LandTextureRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The generator's result becomes the last part of the test name, so it
                           // has to be unique for each parameter and made of letters, digits or
                           // underscores.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// One record mixes good and bad sub-records, to show that a bad one costs only itself: SNAM after
// the bad HNAM is still read, and so are the grasses that follow the short GNAM.
TEST(LandTextureRecord, BadSubRecordsAndUnresolvedFormsAreReportedAndDropped) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string texture = b.Record("LTEX", 0x810,
                                       b.Text("EDID", "Odd") + b.Sub()
                                                                   .Chunk("TNAM", b.Sub().U32(0x899).Get())  // nothing there
                                                                   .Chunk("MNAM", b.Sub().U32(0x830).Get())  // a grass
                                                                   .Chunk("HNAM", std::string(3, char(9)))   // one byte long
                                                                   .Chunk("SNAM", std::string(1, char(40)))
                                                                   .Chunk("GNAM", b.Sub().U32(0).Get())  // ignored
                                                                   .Chunk("GNAM", b.Sub().U32(0x831).Get())
                                                                   .Chunk("GNAM", std::string(2, '\0'))  // short
                                                                   .Chunk("GNAM", b.Sub().U32(0x898).Get())
                                                                   .Chunk("GNAM", b.Sub().U32(0x830).Get())
                                                                   .Get());
  const std::string grasses = b.Group(0, CodeOf("GRAS"), b.Record("GRAS", 0x830, b.Text("EDID", "Meadow")) +
                                                             b.Record("GRAS", 0x831, b.Text("EDID", "Reed")));
  data.WriteFile("Odd.qdp", b.File(b.Group(0, CodeOf("LTEX"), texture) + grasses));
  data.Select({}, "Odd.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* odd = dynamic_cast<QRNLandTexture*>(QRNForm::LookupByID(0x810));
  ASSERT_NE(odd, nullptr);
  // With HNAM skipped, the friction keeps the value it had before the record was read, which is
  // the default.
  EXPECT_EQ(odd->GetFriction(), 30);  // the bad HNAM is skipped
  EXPECT_EQ(odd->GetSpecularExponent(), 40);
  EXPECT_EQ(capture.Count("sub-record of 3 bytes where 2 were expected"), 1);
  EXPECT_EQ(capture.Count("sub-record of 2 bytes where 4 were expected"), 1);
  EXPECT_EQ(capture.Count("Could not find Grass (00000898) for LandTexture 'Odd' (00000810)."), 1);
  EXPECT_EQ(capture.Count("Could not find Texture Set (00000899) for LandTexture 'Odd' (00000810)."), 1);
  // 0x830 does exist, but as a grass. An ID that resolves to the wrong type is reported and
  // dropped like one that resolves to nothing.
  EXPECT_EQ(capture.Count("Unable to find material type (00000830) for texture 'Odd' (00000810)."), 1);
  EXPECT_EQ(odd->GetTextureSetForm(), nullptr);
  EXPECT_EQ(odd->GetMaterialType(), nullptr);
  // Of the five GNAM entries, the zero, the short one and the unknown 0x898 fall away, leaving
  // 0x831 and 0x830 without gaps.
  ASSERT_EQ(odd->GetGrasses().size(), 2u);  // the others keep their order
  EXPECT_EQ(odd->GetGrasses()[0], QRNForm::LookupByID(0x831));
  EXPECT_EQ(odd->GetGrasses()[1], QRNForm::LookupByID(0x830));
}

TEST(LandTextureRecord, ATextureSetWithNeitherMapGivesBothWarnings) {
  ReportCapture capture;
  QRNLandTexture texture;
  VLTTextureSet set;
  set.SetFormID(0x00ABCDEF, false);
  set.SetEditorID("Empty");
  texture.SetTextureSet(&set);
  texture.SetInitialized(false);  // as after a load
  // The two maps are checked separately, so a set lacking both gives two warnings, each naming the
  // set and not the land texture.
  texture.InitItem();
  EXPECT_EQ(capture.Count("TextureSet 'Empty' (00ABCDEF) missing diffuse texture (required for landscape textures)."), 1);
  EXPECT_EQ(capture.Count("TextureSet 'Empty' (00ABCDEF) missing normal texture (required for landscape textures)."), 1);
  EXPECT_TRUE(texture.IsInitialized());
  // The first call marked the texture as initialized, so this one returns without checking again
  // and the count stays at 1.
  texture.InitItem();  // once
  EXPECT_EQ(capture.Count("missing diffuse texture"), 1);
}

TEST(LandTextureRecord, ACheckInNamesTheGrassesTextureSetAndMaterialTypeLeftOutOfIt) {
  ReportCapture capture;
  QRNLandTexture texture;
  texture.SetFormID(0x910, false);
  QRNPlaceholderForm reed(kFormTypeGRAS), fern(kFormTypeGRAS), mud(kFormTypeMATT);
  VLTTextureSet set;
  reed.SetFormID(0x901, false);
  fern.SetFormID(0x902, false);
  set.SetFormID(0x903, false);
  mud.SetFormID(0x904, false);
  fern.SetEditorID("Fern");
  mud.SetEditorID("Mud");
  texture.AddGrass(&reed);
  texture.AddGrass(&fern);
  texture.SetTextureSet(&set);
  texture.SetMaterialType(&mud);
  // Checked in together: the reed and the texture set; the fern and the material type stay behind.
  QRNFormList list;
  list.Add(&reed);
  list.Add(&set);
  // A single reference outside the list is enough for false; here there are two, the fern and the
  // material type.
  EXPECT_FALSE(texture.CheckFormReferences(&list));
  QXString message;
  texture.ReportFormReferences(&list, message);
  const std::string text = message.c_str();
  // The label is part of the expected text and is compared byte by byte, so the encoding of this
  // source file matters.
  EXPECT_NE(text.find("草 (00000902) 'Fern',"), std::string::npos) << text;
  EXPECT_NE(text.find("Material Type (00000904) 'Mud', "), std::string::npos) << text;
  // The reed is looked for by its ID and the texture set by its label, as neither was given an
  // editor ID. Both are in the list and must not be named.
  EXPECT_EQ(text.find("00000901"), std::string::npos) << text;
  EXPECT_EQ(text.find("Texture Set ("), std::string::npos) << text;
  list.Add(&fern);
  list.Add(&mud);
  // With all four referenced forms listed, nothing is left behind and the same check passes.
  EXPECT_TRUE(texture.CheckFormReferences(&list));
  texture.RemoveGrass(&reed);
  texture.RemoveGrass(&fern);
}
