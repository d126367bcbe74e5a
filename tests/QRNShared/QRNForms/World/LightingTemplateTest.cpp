// Lighting data, the directional-ambient block and the lighting template
// (LGTM): defaults, the ambient fill, short sub-records, comparison, and a
// plugin with templates and cells that name them, loaded and saved in both
// byte orders.

#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/World/DirectionalAmbientColors.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace {

// Red is the lowest byte: Color(1, 2, 3) is 0x00030201. A channel must stay below 256, or it
// spills into the next one.
uint32_t Color(uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; }

// The template's DATA, 23 words as the lighting layout gives them; count cuts it short.
std::string TemplateData(const FixtureBuilder& b, uint32_t fogNearColor, uint32_t fogFarColor, size_t count = 23) {
  // Fog near colour is word 2, fog power word 9, the ambient block words 10 to 17, fog far colour
  // word 18, fog max word 19 and the inherit flags word 22. A count of 10 therefore ends right
  // after the fog power, at 40 bytes.
  Layout data = b.Sub();
  data.U32(0x00000102).U32(0x00000304).U32(fogNearColor).U32(b.Bits(10.0f)).U32(b.Bits(20.0f)).U32(30).U32(40);
  data.U32(b.Bits(0.5f)).U32(b.Bits(500.0f)).U32(b.Bits(2.0f));
  for (uint32_t axis = 0; axis < 6; ++axis) data.U32(0x00111111 * (axis + 1));
  data.U32(0x00777777).U32(b.Bits(1.25f));
  data.U32(fogFarColor).U32(b.Bits(0.9f)).U32(b.Bits(300.0f)).U32(b.Bits(400.0f)).U32(0);
  return data.Get().substr(0, count * 4);
}

// The colours differ from those of the block inside TemplateData, and callers pass another fresnel
// power than its 1.25, so a test can tell which of the two blocks a value came from.
std::string Block(const FixtureBuilder& b, float fresnel) {
  Layout data = b.Sub();
  for (uint32_t axis = 0; axis < 6; ++axis) data.U32(0x00010101 * (axis + 10));
  return data.U32(0x00050505).U32(b.Bits(fresnel)).Get();
}

// The parameter is true for a big-endian plugin.
class LightingTemplateRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST(LightingData, FreshBlocksHoldTheDefaults) {
  const InteriorLightingData data;
  // Bits 0 to 4 and 7 to 10 are set, so a fresh block inherits those groups, while bits 5 and 6
  // are clear.
  EXPECT_EQ(data.m_inheritFlags, 0x79Fu);
  EXPECT_EQ(data.m_directionalFade, 1.0f);
  EXPECT_EQ(data.m_fogPower, 1.0f);
  EXPECT_EQ(data.m_fogMax, 1.0f);
  EXPECT_EQ(data.m_ambientColor, 0u);
  EXPECT_EQ(data.m_directionalAmbient.m_colors[5], 0x00FFFFFFu);
  EXPECT_EQ(data.m_directionalAmbient.m_reflectionColor, 0u);
  EXPECT_EQ(data.m_directionalAmbient.m_fresnelPower, 1.0f);
  // A template does not keep all of the block's defaults: its inherit flags and fog power start at
  // 0, while fog max stays at 1.
  const VLTLightingTemplate lighting;
  EXPECT_EQ(lighting.GetData().m_inheritFlags, 0u);
  EXPECT_EQ(lighting.GetFogMax(), 1.0f);
  EXPECT_EQ(lighting.GetFogPower(), 0.0f);
  EXPECT_EQ(lighting.GetDirectionalAmbientColor(0), 0x00FFFFFFu);
  EXPECT_EQ(lighting.GetFormType(), kFormTypeLGTM);
}

TEST(LightingData, BothByteOrdersWriteEveryWordReversed) {
  InteriorLightingData data;
  // The words differ only in their low byte, which holds the index. It comes first in
  // little-endian and last, at offset 3, in big-endian.
  for (uint32_t i = 0; i < InteriorLightingData::kWordCount; ++i) data.SetWord(i, 0x01020300 + i);
  uint8_t little[InteriorLightingData::kSize];
  uint8_t big[InteriorLightingData::kSize];
  data.WriteTo(little, false);
  data.WriteTo(big, true);
  for (uint32_t i = 0; i < InteriorLightingData::kWordCount; ++i) {
    EXPECT_EQ(little[i * 4], uint8_t(i)) << i;
    EXPECT_EQ(big[i * 4 + 3], uint8_t(i)) << i;
  }
  InteriorLightingData back;
  back.ReadFrom(big, sizeof(big), true);
  EXPECT_TRUE(back == data);
  EXPECT_EQ(back.m_directionalAmbient.m_colors[0], 0x0102030Au);  // word 10: the block's first colour
}

// Each axis has its own weight per channel, and the products are cut down, not rounded: red 0.5 at
// a weight of 255 is 127.5 and gives 127, and red 0.5 at 280 gives 140. Clamping at 255 matters
// for bright input only.
TEST(LightingData, SetFromAmbientWeighsEachAxisAndClampsBrightChannels) {
  struct Case {
    float red, green, blue;
    uint32_t expected[6];
  } cases[] = {
      // White: X+ red 280 and blue 266 are clamped (they would wrap to 24 and 10).
      {1.0f, 1.0f, 1.0f,
       {Color(255, 255, 255), Color(229, 255, 243), Color(255, 255, 255), Color(255, 243, 255), Color(121, 121, 115),
        Color(255, 255, 255)}},
      {0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0, 0}},
      {0.5f, 0.25f, 0.0f,
       {Color(140, 63, 0), Color(114, 63, 0), Color(127, 66, 0), Color(127, 60, 0), Color(60, 30, 0), Color(194, 97, 0)}},
  };
  for (const Case& c : cases) {
    DirectionalAmbientColors block;
    // Set beforehand so that the check below shows the reflection colour being reset, not merely
    // left at its default.
    block.m_reflectionColor = 0x123456;
    DirectionalAmbientColors::SetFromAmbient(block, c.red, c.green, c.blue);
    for (uint32_t axis = 0; axis < 6; ++axis) EXPECT_EQ(block.m_colors[axis], c.expected[axis]) << c.red << " axis " << axis;
    EXPECT_EQ(block.m_reflectionColor, 0u);
    // The fill sets the fresnel power to 2, not to the 1 of a fresh block.
    EXPECT_EQ(block.m_fresnelPower, 2.0f);
  }
}

TEST(LightingData, AShortBlockKeepsTheFresnelPowerInEitherByteOrder) {
  for (const bool swap : {false, true}) {
    uint8_t bytes[32];
    for (uint32_t i = 0; i < 8; ++i) QRNRecordBuffer::PutUInt32(bytes + i * 4, 0x00010203u * (i + 1), swap);
    DirectionalAmbientColors block;
    block.m_fresnelPower = 3.5f;
    // Of the 32 bytes only 28 are offered, which is seven words. The eighth is filled in too, so
    // reading past the given size would replace 3.5.
    block.ReadFrom(bytes, 28, swap);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(block.GetWord(i), 0x00010203u * (i + 1)) << swap << " word " << i;
    EXPECT_EQ(block.m_fresnelPower, 3.5f) << swap;
    // Initialize, unlike a short read, does reset the fresnel power.
    block.Initialize();
    EXPECT_FALSE(block.IsDifferent(DirectionalAmbientColors()));
  }
}

TEST(LightingData, CopyTakesTheFirst28BytesAndLeavesTheFresnelPower) {
  DirectionalAmbientColors source;
  for (uint32_t i = 0; i < 7; ++i) source.SetWord(i, 0x100 + i);
  source.m_fresnelPower = 2.5f;
  DirectionalAmbientColors target;
  target.Copy(source);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(target.GetWord(i), 0x100 + i) << i;
  EXPECT_EQ(target.m_fresnelPower, 1.0f);
  // The comparison covers the fresnel power as well, so a block can differ from the one it was
  // just copied from: 1.0 here against 2.5.
  EXPECT_TRUE(target.IsDifferent(source));
}

// The skip flag counts only in a swapped save; in an ordinary one the block is written either way.
// The length is 6 bytes of header plus 8 words.
TEST(LightingData, ABlockSavesAs32BytesUnderItsSignatureAndIsSkippedInASwappedSaveWhenAsked) {
  constexpr uint32_t kSignature = 0x4D414E58u;  // "XNAM"
  DirectionalAmbientColors block;
  block.m_reflectionColor = 0x00ABCDEF;
  struct Case {
    bool swapped, skip;
    uint32_t expectedLength;
  } cases[] = {{false, false, 6 + 32}, {false, true, 6 + 32}, {true, false, 6 + 32}, {true, true, 0}};
  for (const Case& c : cases) {
    SetByteSwappedSave(c.swapped);
    QRNRecordBuffer::Begin(QRNRecordHeader());
    block.Save(kSignature, c.skip);
    // The buffer starts with the record header, which is taken off so that a skipped block
    // measures 0.
    const uint32_t length = QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize;
    EXPECT_EQ(length, c.expectedLength) << c.swapped << c.skip;
    if (length == c.expectedLength && length != 0) {
      const uint8_t* chunk = QRNRecordBuffer::GetData() + QRNRecordBuffer::kHeaderSize;
      EXPECT_EQ(QRNRecordBuffer::GetUInt32(chunk, c.swapped), kSignature);
      EXPECT_EQ(QRNRecordBuffer::GetUInt16(chunk + 4, c.swapped), 32u);
      EXPECT_EQ(QRNRecordBuffer::GetUInt32(chunk + 6, c.swapped), 0x00FFFFFFu);
      // The payload begins after the 6-byte header. The reflection colour is its word 6, at byte
      // 24, and the fresnel power word 7, at byte 28, where 0x3F800000 is the float 1.0.
      EXPECT_EQ(QRNRecordBuffer::GetUInt32(chunk + 6 + 24, c.swapped), 0x00ABCDEFu);
      EXPECT_EQ(QRNRecordBuffer::GetUInt32(chunk + 6 + 28, c.swapped), 0x3F800000u);
    }
    // The block itself is left as it was (its words are swapped back).
    EXPECT_EQ(block.m_reflectionColor, 0x00ABCDEFu);
    QRNRecordBuffer::Free();
  }
  // The byte order is global, so it is put back for the tests that follow.
  SetByteSwappedSave(false);
}

TEST(LightingData, TemplatesThatDifferOnlyInTheirBlocksFresnelPowerDiffer) {
  VLTLightingTemplate first;
  VLTLightingTemplate second;
  EXPECT_FALSE(first.IsDifferentForm(&second));
  second.GetDirectionalAmbientColors().m_fresnelPower = 1.5f;
  EXPECT_TRUE(first.IsDifferentForm(&second));
  // Copying a form takes the fresnel power along, unlike Copy on the block itself, so the two
  // templates are equal again.
  first.CopyForm(&second);
  EXPECT_FALSE(first.IsDifferentForm(&second));
  first.SetDirectionalRotationXY(400);
  EXPECT_EQ(first.GetDirectionalRotationXY(), 360);
  // A negative angle also ends at 360, not at 0.
  first.SetDirectionalRotationXY(-1);
  EXPECT_EQ(first.GetDirectionalRotationXY(), 360);
  EXPECT_TRUE(first.IsDifferentForm(&second));
  QRNObjectCELL cell;
  // A form of another type counts as different; it must not be compared as if it were a template.
  EXPECT_TRUE(first.IsDifferentForm(&cell));
}

TEST_P(LightingTemplateRoundTrip, TemplatesAndTheCellsThatNameThemLoadAndSaveByteForByte) {
  const bool big = GetParam();
  YesCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // The plugin as read (saved: as written again, the short template whole).
  auto build = [big](bool saved) {
    FixtureBuilder b(big);
    // Template 0x901 is whole; 0x902 has a DATA of 40 bytes and no DALC.
    const std::string whole = b.Record(
        "LGTM", 0x901, b.Text("EDID", "Dusk") + b.Sub().Chunk("DATA", TemplateData(b, 0x00AA0000, 0x00BB0000)).Get() +
                           b.Sub().Chunk("DALC", Block(b, 3.0f)).Get());
    std::string cave;
    if (!saved) {
      cave = b.Record("LGTM", 0x902, b.Text("EDID", "Cave") + b.Sub().Chunk("DATA", TemplateData(b, 0x00CC0000, 0, 10)).Get());
    } else {
      // The unread words as constructed (zero, fog max 1.0); fog far colour
      // the near colour; the separate block at its default.
      std::string caveData = TemplateData(b, 0x00CC0000, 0, 10) + std::string(32, '\0') +
                             b.Sub().U32(0x00CC0000).U32(b.Bits(1.0f)).U32(0).U32(0).U32(0).Get();
      Layout block = b.Sub();
      for (uint32_t axis = 0; axis < 6; ++axis) block.U32(0x00FFFFFF);
      block.U32(0).U32(b.Bits(1.0f));
      // The DATA grows to full size: 40 bytes as read, 32 zero bytes for the block inside it and
      // 20 for the last five words make 92, or 23 words. That inner block stays zero while the
      // DALC is written with white axes, so the two are stored apart.
      cave = b.Record("LGTM", 0x902, b.Text("EDID", "Cave") + b.Sub().Chunk("DATA", caveData).Chunk("DALC", block.Get()).Get());
    }
    const std::string templates = b.Group(0, CodeOf("LGTM"), whole + cave);
    Layout lighting = b.Sub();
    // The cell's own fog colours, 0x33 near and 0x44 far, differ from the template's, so the
    // getters show which source was used.
    for (uint32_t i = 0; i < 22; ++i) lighting.U32(i == 2 ? 0x00000033u : (i == 18 ? 0x00000044u : 0u));
    lighting.U32(0x005);  // ambient and fog colours inherited
    const std::string cellData = b.Sub()
                                     .Chunk("DATA", b.Sub().U16(1).Get())
                                     .Chunk("XCLL", lighting.Get())
                                     .Chunk("LTMP", b.Sub().U32(0x901).Get())
                                     .Chunk("XCLW", b.Sub().U32(b.Bits(0.0f)).Get())
                                     .Get();
    // Cell 0x805: block 2053 % 10 = 3, sub-block 53 / 10 = 5; no children.
    const std::string cell = b.CompressedRecord("CELL", 0x805, b.Text("EDID", "Room") + cellData);
    // The group for the cell's children is written even though it is empty, and the save has to
    // reproduce it.
    const std::string cells = b.Group(0, CodeOf("CELL"), b.Group(2, 3, b.Group(3, 5, cell + b.Group(6, 0x805, ""))));
    // The cell names template 0x901 before that template has been read, so the link can only be
    // completed once the later group is loaded.
    return b.File(cells + templates);  // in form-type order: cells (60) before templates (108)
  };
  const std::string fixture = build(false);
  data.WriteFile("Light.qdp", fixture);
  data.Select({}, "Light.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  auto* dusk = dynamic_cast<VLTLightingTemplate*>(QRNForm::LookupByID(0x901));
  auto* cave = dynamic_cast<VLTLightingTemplate*>(QRNForm::LookupByID(0x902));
  auto* room = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x805));
  ASSERT_NE(dusk, nullptr);
  ASSERT_NE(cave, nullptr);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(dusk->GetFogFar(), 20.0f);
  // The separate DALC wins over the block inside DATA, which holds 1.25.
  EXPECT_EQ(dusk->GetFresnelPower(), 3.0f);
  EXPECT_EQ(dusk->GetFogFarColor(), 0x00BB0000u);
  // The short DATA keeps fog far colour (0 at construction, then the near colour),
  // fog max and the light fade distances from before the load.
  EXPECT_EQ(cave->GetFogNearColor(), 0x00CC0000u);
  EXPECT_EQ(cave->GetFogFarColor(), 0x00CC0000u);
  EXPECT_EQ(cave->GetFogMax(), 1.0f);
  EXPECT_EQ(cave->GetLightFadeEnd(), 0.0f);
  // Word 9 is the last one inside the 40 bytes, so it is still read.
  EXPECT_EQ(cave->GetFogPower(), 2.0f);
  // The cell takes its inherited groups from its template.
  EXPECT_EQ(room->GetLightingTemplate(), dusk);
  EXPECT_EQ(room->GetFogNearColor(), 0x00AA0000u);
  EXPECT_EQ(room->GetFogFarColor(), 0x00BB0000u);
  EXPECT_EQ(room->GetAmbientColor(), 0x00000102u);
  // The flags 0x005 do not cover the directional colour, so the cell keeps its own 0 although the
  // template has 0x304.
  EXPECT_EQ(room->GetDirectionalColor(), 0u);
  // The ambient block comes over with the ambient group, fresnel power included.
  EXPECT_EQ(room->GetDirectionalAmbientColors().m_fresnelPower, 3.0f);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Light.qdp");
  // Inherited values must not be written into the cell: its XCLL still has 0x33 and 0x44. The
  // comparison yields only true or false, which keeps binary data out of a failure message, and
  // the sizes are compared for a readable hint.
  EXPECT_TRUE(saved == build(true));
  EXPECT_EQ(saved.size(), build(true).size());
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, LightingTemplateRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });
