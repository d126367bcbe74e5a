// Grass and effect shaders: their records loaded and saved back in both byte
// orders (defaults, missing and short DATA, old effect-shader flags, empty
// textures), and the grass setters' limits.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNEffectShader.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// GrassShaderPlugin gives these IDs to the records it writes. The missing-reference case uses
// 0x998 and 0x999 because no record in the plugin has them.
constexpr uint32_t kGrassFormID = 0x880;
constexpr uint32_t kShaderFormID = 0x881;
constexpr uint32_t kShaderSoundID = 0x882;

// One row of the round trip. The read function builds the record body to load, check looks at the
// loaded form, and saved builds the body expected after saving. Each builder function receives the
// FixtureBuilder for the byte order under test, so a row serves both orders.
struct GrassShaderCase {
  const char* name;
  const char* signature;  // GRAS or EFSH
  uint16_t formVersion;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(QRNForm*)> check;
  int warnings;  // "Could not find" reports
};

// The 32-byte grass block of the given values.
std::string GrassBlock(FixtureBuilder& b, uint8_t density, uint8_t minSlope, uint8_t maxSlope, uint16_t water,
                       uint32_t mode, float position, float height, float color, float wave, uint8_t flags) {
  // Density and the two slopes fill bytes 0 to 2, followed by a zero byte. The water distance is
  // at 4 with two zero bytes after it, the mode at 8, the four floats at 12, 16, 20 and 24, and
  // the flags at 28 with three zero bytes to reach 32. The padding is spelled out because the
  // saved file is compared byte by byte.
  return std::string({char(density), char(minSlope), char(maxSlope), '\0'}) + b.Sub().U16(water).Get() +
         std::string(2, '\0') + b.Sub().U32(mode).U32(b.Bits(position)).U32(b.Bits(height)).U32(b.Bits(color)).U32(b.Bits(wave)).Get() +
         std::string({char(flags), '\0', '\0', '\0'});
}

std::string GrassRecordHead(FixtureBuilder& b) {
  // The explicit length 15 keeps the terminating zero in the path: 14 characters and the zero.
  // Without a length the string would end before it.
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("MODL", std::string("Grass\\Fern.nif\0", 15))
      .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
      .Get();
}

// The 400-byte shader block: the defaults with the changes given (offset, word).
std::string ShaderBlock(FixtureBuilder& b, const std::vector<std::pair<uint32_t, uint32_t>>& changes,
                        uint8_t byte0 = 0) {
  // Unchanged words come from a newly made shader, so the block follows the defaults of the class
  // without a second table here. For the same reason it cannot show a wrong default; the cases
  // check some of those against plain numbers.
  QRNEffectShader defaults;
  std::string block(1, char(byte0));
  block += std::string(3, '\0');
  // Words run from offset 4 to 392. With the 4 leading bytes and the 4 trailing ones that makes
  // 400. A change is applied only if its offset is a multiple of 4 in this range; any other is
  // ignored.
  for (uint32_t offset = 4; offset < 396; offset += 4) {
    uint32_t word = defaults.GetWord(offset);
    for (const auto& change : changes) {
      // The search goes on after a match, so the last change listed for an offset wins.
      if (change.first == offset) word = change.second;
    }
    block += b.Sub().U32(word).Get();
  }
  return block + b.Sub().U16(0).Get() + std::string(2, '\0');
}

std::string ShaderTextures(FixtureBuilder& b, const char* fill) {
  // A null fill stands for an empty path, which is stored as a single zero byte and not as an
  // empty chunk. The other four textures are written that way in every case.
  const std::string fillPath = fill != nullptr ? std::string(fill) + '\0' : std::string(1, '\0');
  return b.Sub()
      .Chunk("ICON", fillPath)
      .Chunk("ICO2", std::string(1, '\0'))
      .Chunk("NAM7", std::string(1, '\0'))
      .Chunk("NAM8", std::string(1, '\0'))
      .Chunk("NAM9", std::string(1, '\0'))
      .Get();
}

// The cases are built anew on each call and hold functions instead of finished bytes, since the
// byte order is known only when the test runs.
std::vector<GrassShaderCase> GrassShaderCases() {
  return {
      {"GrassFilled", "GRAS", 40,
       [](FixtureBuilder& b) {
         return GrassRecordHead(b) +
                b.Sub().Chunk("DATA", GrassBlock(b, 55, 10, 45, 300, 5, 100.0f, 0.5f, 0.25f, 2.5f, 0x5)).Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* grass = dynamic_cast<QRNGrass*>(form);
         // A failing ASSERT leaves just this lambda. The test body carries on after row.check
         // returns.
         ASSERT_NE(grass, nullptr);
         EXPECT_EQ(grass->GetDensity(), 55);
         EXPECT_EQ(grass->GetMaxSlope(), 45);
         EXPECT_EQ(grass->GetUnitsFromWater(), 300);
         EXPECT_EQ(grass->GetWaterMode(), 5u);
         EXPECT_FLOAT_EQ(grass->GetWavePeriod(), 2.5f);
         // Flags 0x5 set bits 0 and 2, vertex lighting and slope fitting, and leave bit 1, uniform
         // scaling, clear.
         EXPECT_TRUE(grass->HasVertexLighting());
         EXPECT_FALSE(grass->HasUniformScaling());
         EXPECT_TRUE(grass->FitsToSlope());
       },
       0},
      {"GrassWithoutDataLoadsAllZeros", "GRAS", 40, GrassRecordHead,
       [](FixtureBuilder& b) {
         // A missing DATA chunk does not leave the values of a newly made grass, whose density is
         // 30. Everything loads as zero, and saving writes a full 32-byte chunk of zeros.
         return GrassRecordHead(b) + b.Sub().Chunk("DATA", std::string(32, '\0')).Get();
       },
       [](QRNForm* form) {
         auto* grass = dynamic_cast<QRNGrass*>(form);
         EXPECT_EQ(grass->GetDensity(), 0);
         EXPECT_EQ(grass->GetMaxSlope(), 0);
         EXPECT_EQ(grass->GetWavePeriod(), 0.0f);
       },
       0},
      {"GrassShortDataKeepsZerosBeyondIt", "GRAS", 40,
       [](FixtureBuilder& b) {
         // The cut at 16 bytes falls right after the position range at offset 12. The height,
         // color and wave values given here are therefore never in the file, and the check expects
         // height 0 where 0.5 was passed.
         return GrassRecordHead(b) +
                b.Sub().Chunk("DATA", GrassBlock(b, 20, 5, 60, 7, 2, 64.0f, 0.5f, 0.5f, 1.0f, 0).substr(0, 16)).Get();
       },
       [](FixtureBuilder& b) {
         return GrassRecordHead(b) +
                b.Sub().Chunk("DATA", GrassBlock(b, 20, 5, 60, 7, 2, 64.0f, 0.0f, 0.0f, 0.0f, 0)).Get();
       },
       [](QRNForm* form) {
         auto* grass = dynamic_cast<QRNGrass*>(form);
         EXPECT_FLOAT_EQ(grass->GetPositionRange(), 64.0f);
         EXPECT_EQ(grass->GetHeightRange(), 0.0f);
       },
       0},
      {"ShaderDefaultsWriteEmptyTexturesAsOneZeroByte", "EFSH", 40,
       [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return ShaderTextures(b, nullptr) + b.Sub().Chunk("DATA", ShaderBlock(b, {})).Get(); },
       [](QRNForm* form) {
         auto* shader = dynamic_cast<QRNEffectShader*>(form);
         ASSERT_NE(shader, nullptr);
         // These plain numbers pin the defaults themselves, which the comparison of saved bytes
         // cannot do because ShaderBlock takes its words from the class.
         EXPECT_EQ(shader->GetWord(4), 5u);
         EXPECT_FLOAT_EQ(shader->GetFloat(252), 10.0f);
         EXPECT_EQ(shader->GetWord(188), 0xFFFFFFu);
       },
       0},
      {"ShaderVersion25TakesItsFlagsFromByteZeroAndMovesTheOldBits", "EFSH", 25,
       [](FixtureBuilder& b) {
         // At version 25 the flags word at 384 holds the old bits 0x3 and byte 0 holds 0x05.
         // Loading moves the old bits up by 15, 0x3 to 0x18000, and joins byte 0 to them: 0x18005.
         // The row for version 26 feeds the same two values and keeps 0x3, which marks the
         // boundary.
         return ShaderTextures(b, "Effects\\Fill.dds") + b.Sub().Chunk("DATA", ShaderBlock(b, {{384, 0x3}}, 0x05)).Get();
       },
       [](FixtureBuilder& b) {
         // The merged flags go out at 384, and byte 0 is still written as 0x05.
         return ShaderTextures(b, "Effects\\Fill.dds") +
                b.Sub().Chunk("DATA", ShaderBlock(b, {{384, 0x18005}}, 0x05)).Get();
       },
       [](QRNForm* form) {
         auto* shader = dynamic_cast<QRNEffectShader*>(form);
         EXPECT_EQ(shader->GetFlags(), 0x18005u);
         EXPECT_STREQ(shader->GetTexture(QRNEffectShader::kFillTexture).GetPath(), "Effects\\Fill.dds");
       },
       0},
      {"ShaderVersion26KeepsItsFlags", "EFSH", 26,
       [](FixtureBuilder& b) { return ShaderTextures(b, nullptr) + b.Sub().Chunk("DATA", ShaderBlock(b, {{384, 0x3}}, 0x05)).Get(); },
       nullptr, [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNEffectShader*>(form)->GetFlags(), 0x3u); }, 0},
      {"ShaderReferencesAreWrittenAsTheirIDs", "EFSH", 40,
       [](FixtureBuilder& b) {
         // Offset 308 carries the sound's ID. The all-ones word at 276 and the 7 in the last word,
         // 392, must come through as plain numbers.
         return ShaderTextures(b, nullptr) +
                b.Sub().Chunk("DATA", ShaderBlock(b, {{308, kShaderSoundID}, {276, 0xFFFFFFFF}, {396 - 4, 7}})).Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* shader = dynamic_cast<QRNEffectShader*>(form);
         EXPECT_EQ(shader->GetAmbientSound(), QRNForm::LookupByID(kShaderSoundID));
         EXPECT_EQ(shader->GetWord(308), 0u);  // the typed reference holds it
         EXPECT_EQ(shader->GetWord(276), 4294967295u);
       },
       0},
      {"ShaderMissingSoundIsReportedAndCleared", "EFSH", 40,
       [](FixtureBuilder& b) {
         // Both IDs are absent from the plugin. The row expects one "Could not find" report for
         // the pair, and the saved block has the default words in both places.
         return ShaderTextures(b, nullptr) + b.Sub().Chunk("DATA", ShaderBlock(b, {{308, 0x999}, {244, 0x998}})).Get();
       },
       [](FixtureBuilder& b) { return ShaderTextures(b, nullptr) + b.Sub().Chunk("DATA", ShaderBlock(b, {})).Get(); },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNEffectShader*>(form)->GetAddonModels(), nullptr); }, 1},
      {"ShaderShortDataKeepsTheDefaultsBeyondIt", "EFSH", 40,
       [](FixtureBuilder& b) {
         // The first 44 bytes end with the word at 40, so both changed words are still in the
         // file. Beyond the cut the class defaults stay, such as 1.0 at 52, whereas a short grass
         // chunk leaves zeros there.
         return ShaderTextures(b, nullptr) + b.Sub().Chunk("DATA", ShaderBlock(b, {{4, 2}, {40, 0}}).substr(0, 44)).Get();
       },
       [](FixtureBuilder& b) {
         return ShaderTextures(b, nullptr) + b.Sub().Chunk("DATA", ShaderBlock(b, {{4, 2}, {40, 0}})).Get();
       },
       [](QRNForm* form) { EXPECT_FLOAT_EQ(dynamic_cast<QRNEffectShader*>(form)->GetFloat(52), 1.0f); }, 0},
  };
}

std::string GrassShaderPlugin(FixtureBuilder& b, const GrassShaderCase& row, const std::string& body) {
  const bool grass = std::string(row.signature) == "GRAS";
  const std::string record = grass ? b.Record("GRAS", kGrassFormID, b.Text("EDID", "Fern") + body, 0, row.formVersion)
                                   : b.Record("EFSH", kShaderFormID, b.Text("EDID", "Glow") + body, 0, row.formVersion);
  // The sound's group follows the shader's, so the shader is read before the sound it refers to.
  // The sound is written for grass rows too, which keeps the rest of the file alike for all rows.
  return b.File(b.Group(0, grass ? CodeOf("GRAS") : CodeOf("EFSH"), record) +
                b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kShaderSoundID, b.Text("EDID", "Hum"))));
}

// The parameter is true for big-endian files and false for little-endian ones.
class GrassShaderRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

// Each row is written to a plugin, loaded, checked, saved over the same file and compared with the
// bytes expected. Loading and saving are ASSERTs because the later steps need their results, so a
// failure there also ends the remaining rows.
TEST_P(GrassShaderRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const GrassShaderCase& row : GrassShaderCases()) {
    SCOPED_TRACE(row.name);
    // The capture is made before loading and anew for each row, so the count below holds just this
    // row's reports.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Grass.qdp", GrassShaderPlugin(b, row, row.read(b)));
    data.Select({}, "Grass.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* form = QRNForm::LookupByID(std::string(row.signature) == "GRAS" ? kGrassFormID : kShaderFormID);
    ASSERT_NE(form, nullptr);
    row.check(form);
    EXPECT_EQ(capture.Count("Could not find"), row.warnings);
    // A form compared with itself must show no difference, which exercises the comparison on
    // loaded data, references included.
    EXPECT_FALSE(form->IsDifferentForm(form));
    ASSERT_TRUE(data->Save(nullptr));
    // Every record is written at form version 40.
    GrassShaderCase written = row;
    // Only the version in the record head is changed. The body comes from the row's saved function
    // or, if that is null, from read, so a row without one states that loading and saving leave
    // its body as it was.
    written.formVersion = 40;
    FixtureBuilder e(big);
    const std::string expected = GrassShaderPlugin(e, written, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Grass.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // The strings are compared inside EXPECT_TRUE so that a failure prints the first difference
    // and not two whole binary files.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, GrassShaderRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The returned name becomes the last part of the test's name, so a
                           // failure tells the byte order at once.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// A refused setter returns false and leaves the old value in place. The upper limits are
// inclusive: density 100 and position range 512 are accepted, 101 and 512.5 are not.
TEST(QRNGrass, SettersRefuseValuesOutsideTheirLimitsAndKeepTheOldOnes) {
  QRNGrass grass;
  EXPECT_FALSE(grass.SetDensity(101));
  EXPECT_EQ(grass.GetDensity(), 30);
  EXPECT_TRUE(grass.SetDensity(100));
  ASSERT_TRUE(grass.SetMinSlope(10));
  ASSERT_TRUE(grass.SetMaxSlope(20));
  // The minimum is tested against the maximum still in place.
  EXPECT_FALSE(grass.SetMinSlope(30));
  // Raising the maximum to 40 does not bring back the refused minimum of 30; it is still 10.
  EXPECT_TRUE(grass.SetMaxSlope(40));
  EXPECT_EQ(grass.GetMinSlope(), 10);
  EXPECT_EQ(grass.GetMaxSlope(), 40);
  // The wave period has to be above zero: 0 is refused and 0.001 accepted.
  EXPECT_FALSE(grass.SetWavePeriod(0.0f));
  EXPECT_TRUE(grass.SetWavePeriod(0.001f));
  EXPECT_TRUE(grass.SetPositionRange(512.0f));
  EXPECT_FALSE(grass.SetPositionRange(512.5f));
  EXPECT_FLOAT_EQ(grass.GetPositionRange(), 512.0f);
  EXPECT_FALSE(grass.SetHeightRange(1.5f));
  EXPECT_FALSE(grass.SetColorRange(-0.1f));
  // The order matters. A minimum equal to the maximum of 40 is allowed, but 90 is accepted only
  // once the maximum has been raised to 90. The slope is held in degrees, so 90 converts to half
  // of pi.
  ASSERT_TRUE(grass.SetMinSlope(40));
  ASSERT_TRUE(grass.SetMaxSlope(90));
  ASSERT_TRUE(grass.SetMinSlope(90));
  EXPECT_NEAR(grass.GetMinSlopeRadians(), 3.14159265f / 2.0f, 1e-6f);
}

TEST(QRNGrass, WaterModesHaveTheirNames) {
  QXString name;
  QRNGrass::GetWaterModeName(6, name);
  EXPECT_STREQ(name.c_str(), "Either - At Most Above");
  // The string still holds the name of mode 6, so the check shows that a mode without a name
  // empties it and does not leave the old text.
  QRNGrass::GetWaterModeName(8, name);
  EXPECT_STREQ(name.c_str(), "");
}

TEST(QRNEffectShader, CopiesCompareEqualAndADeletedSoundIsCleared) {
  QRNEffectShader shader;
  // A second shader serves as the sound, since the test needs no more than a form whose pointer
  // can be held, copied and compared.
  QRNEffectShader sound;
  shader.SetAmbientSound(&sound);
  shader.SetFloat(20, 2.5f);
  shader.GetTexture(QRNEffectShader::kHolesTexture).SetPath("Effects\\Holes.dds");
  QRNEffectShader copy;
  copy.CopyForm(&shader);
  // Equality here covers a reference, a float and a texture path, all set before the copy.
  // Changing one float afterwards is enough to make the forms differ.
  EXPECT_FALSE(copy.IsDifferentForm(&shader));
  copy.SetFloat(20, 3.0f);
  EXPECT_TRUE(copy.IsDifferentForm(&shader));
  // The reference is cleared when the form passed in is the one held, as would be needed before
  // that form goes away.
  shader.RemoveFormReferences(&sound);
  EXPECT_EQ(shader.GetAmbientSound(), nullptr);
  QXString path;
  shader.SetEditorID("GlowShader");
  // The shader has no model file here, and GetModelPath answers with the editor ID.
  shader.GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "GlowShader");
}
