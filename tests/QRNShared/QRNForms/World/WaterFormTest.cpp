// The water type (WATR): defaults, a plugin with water types and the forms
// they name loaded, resolved and saved byte for byte in both byte orders,
// older and bad sub-records, the damage per second from the damage spell,
// the shader's material data and the two activators.

#include "QRNShared/QRNForms/World/QRNWaterForm.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/WaterTestSupport.h"

namespace {

// The parameter is the byte order of the plugin: true builds, loads and saves a big-endian file,
// false a little-endian one.
class WaterRoundTrip : public ::testing::TestWithParam<bool> {};

// Built by count and character, so a value of 0 still gives a payload of one byte and not an empty
// string.
std::string Byte(uint8_t value) { return std::string(1, char(value)); }

// Each float goes in as its 32-bit pattern, giving the twelve bytes of a NAM0 or NAM1 sub-record.
std::string Floats(FixtureBuilder& b, float x, float y, float z) {
  return b.Sub().U32(b.Bits(x)).U32(b.Bits(y)).U32(b.Bits(z)).Get();
}

// Loads one WATR record of the sub-records after EDID "Pond" (0x851) from a plugin.
QRNWaterForm* LoadWater(DataFolderScope& data, FixtureBuilder& b, const std::string& subRecords) {
  // The text goes in unchecked after EDID, which lets the tests pass sub-records of a wrong size
  // or too many of them.
  data.WriteFile("Water.qdp", b.File(b.Group(0, CodeOf("WATR"), b.Record("WATR", 0x851, b.Text("EDID", "Pond") + subRecords))));
  data.Select({}, "Water.qdp");
  if (!data->LoadFiles(false)) return nullptr;
  // Null stands both for a failed load and for an ID that is not a water type, so callers assert
  // on the result before they use it.
  return dynamic_cast<QRNWaterForm*>(QRNForm::LookupByID(0x851));
}

}  // namespace

TEST(WaterFormRecord, AFreshWaterTypeHoldsTheDefaultsOfEveryWordOfTheBlock) {
  QRNWaterForm water;
  EXPECT_EQ(water.GetFormType(), kFormTypeWATR);
  EXPECT_EQ(water.GetOpacity(), 75);
  EXPECT_EQ(water.GetWaterFlags(), 0);
  EXPECT_EQ(water.GetSound(), nullptr);
  EXPECT_EQ(water.GetDamagePerSecond(), 0);
  // The words are compared as bit patterns and not as floats, which also covers the colours and
  // the byte at 52. GetWord takes a byte offset, hence i * 4 for word i.
  const std::vector<uint32_t> expected = WaterBlockWords();
  for (uint32_t i = 0; i < WaterVisualData::kWordCount; ++i) {
    EXPECT_EQ(water.GetVisualData().GetWord(i * 4), expected[i]) << "offset " << i * 4;
  }
  for (float value : {water.GetLinearVelocity()[0], water.GetAngularVelocity()[2]}) EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(water.HasNoiseTexture(0));
  // There are three noise layers, 0 to 2. Index 3 lies past the last one and must answer null.
  EXPECT_EQ(water.GetNoiseTexturePath(3), nullptr);
  EXPECT_FALSE(water.IsFlagBit17Set());
  water.SetWaterFlags(QRNWaterForm::kFlagCausesDamage);
  EXPECT_TRUE(water.IsFlagBit17Set());  // the off-limits query answers the damage flag
}

TEST_P(WaterRoundTrip, WaterTypesLoadResolveAndSaveByteForByte) {
  const bool big = GetParam();
  // Set up before the load, so that the counts of reports further down include everything said
  // while loading and resolving.
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  FixtureBuilder b(big);
  // The word at 52 holds one byte that is never swapped.
  const std::vector<uint32_t> block =
      WaterBlockWords({{16, b.Bits(64.0f)}, {40, 0x00332211}, {52, 0x5A}, {96, b.Bits(512.0f)}, {224, b.Bits(3.0f)}});
  // The sub-records stand in the order in which the form saves them, because the saved file is
  // compared byte for byte. Text lengths include the terminator: "Lake Water" has 10 characters
  // and is written as 11 bytes. GNAM names 0x852, a record that comes later in the file, so it
  // cannot be found yet while this one is being read.
  const std::string lake = b.Record(
      "WATR", 0x851,
      b.Text("EDID", "Lake") + b.Sub()
                                   .Chunk("FULL", std::string("Lake Water", 11))
                                   .Chunk("NNAM", std::string("Water\\Noise1.dds", 17))
                                   .Chunk("NNAM", std::string(1, '\0'))
                                   .Chunk("NNAM", std::string("Water\\Noise3.dds", 17))
                                   .Chunk("ANAM", Byte(60))
                                   .Chunk("FNAM", Byte(QRNWaterForm::kFlagCausesDamage | QRNWaterForm::kFlagDirectionalSound))
                                   .Chunk("TNAM", b.Sub().U32(0x840).Get())
                                   .Chunk("SNAM", b.Sub().U32(0x841).Get())
                                   .Chunk("XNAM", b.Sub().U32(0x820).Get())
                                   .Chunk("INAM", b.Sub().U32(0x830).Get())
                                   .Chunk("DATA", b.Sub().U16(7).Get())
                                   .Chunk("DNAM", WaterBlockBytes(big, block))
                                   .Chunk("GNAM", b.Sub().U32(0x852).U32(0).U32(0x852).Get())
                                   .Chunk("NAM0", Floats(b, 1.0f, -2.0f, 0.5f))
                                   .Chunk("NAM1", Floats(b, 0.0f, 0.25f, 4.0f))
                                   .Get());
  // A second water type with default content: it is the target of Lake's GNAM and shows that
  // untouched defaults are saved unchanged too.
  const std::string pool = b.Record("WATR", 0x852, b.Text("EDID", "Pool") + FreshWaterSubRecords(b));
  QRNImageSpaceModifier blur;  // the modifier as a new one writes itself
  // The form's own saved bytes serve as the fixture, so this test need not spell out the IMAD
  // layout.
  const std::string blurRecord =
      b.Record("IMAD", 0x830, b.Text("EDID", "Blur") + world_record_test::SavedSubRecords(blur, big));
  // The groups must stand in the order in which a save writes them, or the final comparison fails.
  // IMAD, MATT and SNDR follow WATR, so Lake's links to them also point forward in the file.
  const std::string fixture =
      b.File(b.Group(0, CodeOf("SPEL"), b.Record("SPEL", 0x820, b.Text("EDID", "Scald") + FreshSpellSubRecords(b))) +
             b.Group(0, CodeOf("WATR"), lake + pool) + b.Group(0, CodeOf("IMAD"), blurRecord) +
             b.Group(0, CodeOf("MATT"), b.Record("MATT", 0x840, b.Text("EDID", "WaterMat") + b.Sub().Chunk("CNAM", b.Sub().U32(0x3F800000).U32(0x3F800000).U32(0x3F800000).Get()).Chunk("BNAM", b.Sub().U32(0x3F800000).Get()).Chunk("FNAM", b.Sub().U32(0).Get()).Get())) +
             b.Group(0, CodeOf("SNDR"), b.Record("SNDR", 0x841, b.Text("EDID", "Lapping"))));
  data.WriteFile("Lake.qdp", fixture);
  data.Select({}, "Lake.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* water = dynamic_cast<QRNWaterForm*>(QRNForm::LookupByID(0x851));
  auto* other = dynamic_cast<QRNWaterForm*>(QRNForm::LookupByID(0x852));
  ASSERT_NE(water, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(water->GetFullName(), "Lake Water");
  EXPECT_STREQ(water->GetNoiseTexturePath(0), "Water\\Noise1.dds");
  // The second NNAM is a lone terminator. It leaves its layer without a texture but still uses up
  // the slot, which is why Noise3 is found at index 2 and not at 1.
  EXPECT_FALSE(water->HasNoiseTexture(1));
  EXPECT_STREQ(water->GetNoiseTexturePath(2), "Water\\Noise3.dds");
  EXPECT_EQ(water->GetOpacity(), 60);
  EXPECT_TRUE(water->IsFlagBit17Set());
  EXPECT_EQ(water->GetAttackDamage(), 7);
  EXPECT_EQ(water->GetVisualData().GetFloat(WaterVisualData::kSunSpecularPower), 64.0f);
  EXPECT_EQ(water->GetVisualData().GetWord(WaterVisualData::kShallowColor), 0x00332211u);
  // The block writes this word as 5A 00 00 00 in both byte orders. A loader that swapped it in the
  // big-endian run would give 0x5A000000.
  EXPECT_EQ(water->GetVisualData().GetWord(52), 0x5Au);
  EXPECT_EQ(water->GetLinearVelocity()[1], -2.0f);
  EXPECT_EQ(water->GetAngularVelocity()[2], 4.0f);
  EXPECT_EQ(water->GetMaterialType(), QRNForm::LookupByID(0x840));
  EXPECT_EQ(water->GetSound(), QRNForm::LookupByID(0x841));
  EXPECT_EQ(water->GetDamageSpell(), QRNForm::LookupByID(0x820));
  EXPECT_EQ(water->GetImageSpaceModifier(), QRNForm::LookupByID(0x830));
  EXPECT_EQ(water->GetRelatedWater(0), other);
  // A zero ID means no form, not a missing one: the slot stays null, the next entry keeps its
  // place, and the check for "Could not find" below sees no report.
  EXPECT_EQ(water->GetRelatedWater(1), nullptr);
  EXPECT_EQ(water->GetRelatedWater(2), other);
  EXPECT_EQ(capture.Count("Could not find"), 0);
  EXPECT_EQ(capture.Count("skipped"), 0);
  EXPECT_FALSE(water->IsDifferentForm(water));
  EXPECT_TRUE(water->IsDifferentForm(other));

  // The save goes to the plugin that was loaded, so the file on disk is replaced. The original
  // bytes live on in the fixture string.
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Lake.qdp");
  // Checked apart from the content, so a failure tells lost or added bytes from bytes that merely
  // changed.
  EXPECT_EQ(saved.size(), fixture.size());
  // Compared inside EXPECT_TRUE, so a mismatch does not print two binary files into the log.
  EXPECT_TRUE(saved == fixture);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, WaterRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Becomes the suffix of the test name, where GoogleTest accepts only
                           // letters, digits and underscores.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(WaterFormRecord, TheBlockComesFromDNAMOrAnOldDATAAndBadSizesAreSkipped) {
  struct Case {
    const char* name;
    bool bigDNAM;      // a DNAM whose noise falloff is 777
    int dataSize;      // 2, 230 (old: block then damage) or another size
    // 300 is the default, so a case that expects 300 says that nothing from the file reached the
    // block.
    float falloff;     // expected noise falloff
    float amplitude2;  // expected amplitude scale of layer two
    uint16_t damage;
    // Null means that no report about a water type may appear. Together with a dataSize of 2, a
    // text here also makes the loop add the short DNAM.
    const char* warning;
  };
  const Case cases[] = {
      {"separate DNAM", true, 2, 777.0f, 0.0f, 9, nullptr},
      {"old DATA", false, 230, 555.0f, 0.5f, 0, nullptr},
      {"DATA of 5 bytes", false, 5, 300.0f, 0.0f, 0, "DATA of 5 bytes is neither 2 nor 230 bytes; skipped."},
      {"short DNAM", false, 2, 300.0f, 0.0f, 9, "sub-record DNAM of 100 bytes where 228 were expected; skipped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Capture, data folder and builder are made anew for each case, so a warning from one case
    // cannot be counted in the next.
    ReportCapture capture;
    DataFolderScope data;
    FixtureBuilder b(false);
    Layout subs = b.Sub();
    if (c.dataSize == 2) subs.Chunk("DATA", b.Sub().U16(9).Get());
    if (c.dataSize == 230) {
      // The 7.0 and 9.0 are markers that must not survive: for an old block the checks below
      // expect a UV scale of 100 for all three layers and amplitudes of 1, 0.5 and 0.25, whatever
      // the file holds.
      const std::vector<uint32_t> old = WaterBlockWords({{96, b.Bits(555.0f)}, {176, b.Bits(7.0f)}, {188, b.Bits(9.0f)}});
      // 228 bytes of block and 2 of damage make the 230 that mark the old form. The case expects
      // an attack damage of 0, so the 9 at the end is not taken over.
      subs.Chunk("DATA", WaterBlockBytes(false, old) + b.Sub().U16(9).Get());
    }
    if (c.dataSize == 5) subs.Chunk("DATA", std::string(5, '\x01'));
    if (c.bigDNAM) subs.Chunk("DNAM", WaterBlockBytes(false, WaterBlockWords({{96, b.Bits(777.0f)}})));
    // Only the "short DNAM" case gets here, as the 5-byte case has another dataSize. The noise
    // falloff sits at bytes 96 to 99, just inside these 100 bytes of 0x01, so a loader that copied
    // the short data would lose the default of 300.
    if (c.warning != nullptr && c.dataSize == 2) subs.Chunk("DNAM", std::string(100, '\x01'));
    QRNWaterForm* water = LoadWater(data, b, subs.Get());
    ASSERT_NE(water, nullptr);
    const WaterVisualData& block = water->GetVisualData();
    EXPECT_EQ(block.GetFloat(WaterVisualData::kNoiseFalloff), c.falloff);
    // Offsets are in bytes, so + 4 is the second layer and + 8 the third.
    EXPECT_EQ(block.GetFloat(WaterVisualData::kAmplitudeScale + 4), c.amplitude2);
    EXPECT_EQ(water->GetAttackDamage(), c.damage);
    if (c.dataSize == 230) {
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(block.GetFloat(WaterVisualData::kUVScale + i * 4), 100.0f);
      EXPECT_EQ(block.GetFloat(WaterVisualData::kAmplitudeScale), 1.0f);
      EXPECT_EQ(block.GetFloat(WaterVisualData::kAmplitudeScale + 8), 0.25f);
    }
    if (c.warning != nullptr) {
      EXPECT_EQ(capture.Count(c.warning), 1);
    } else {
      EXPECT_EQ(capture.Count("Water type"), 0);
    }
  }
}

TEST(WaterFormRecord, ThreeNoisePathsLoadInOrderAndAFourthIsIgnoredWithAWarning) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  QRNWaterForm* water = LoadWater(data, b,
                                  b.Sub()
                                      .Chunk("NNAM", std::string("\\One.dds", 9))  // the leading backslash goes
                                      .Chunk("NNAM", std::string("Two.dds", 8))
                                      .Chunk("NNAM", std::string("Three.dds", 10))
                                      .Chunk("NNAM", std::string("Four.dds", 9))
                                      .Get());
  ASSERT_NE(water, nullptr);
  EXPECT_STREQ(water->GetNoiseTexturePath(0), "One.dds");
  EXPECT_STREQ(water->GetNoiseTexturePath(1), "Two.dds");
  EXPECT_STREQ(water->GetNoiseTexturePath(2), "Three.dds");
  // The fourth path gives one warning and pushes none of the first three out of its slot.
  EXPECT_EQ(capture.Count("more than three noise textures"), 1);
}

TEST(WaterFormRecord, UnresolvedFormsAreReportedWithTheWaterTypeAndLeftNull) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The plugin holds nothing but the water type itself, so none of the IDs 0x901 to 0x905 can be
  // found.
  QRNWaterForm* water = LoadWater(data, b,
                                  b.Sub()
                                      .Chunk("TNAM", b.Sub().U32(0x901).Get())
                                      .Chunk("SNAM", b.Sub().U32(0x902).Get())
                                      .Chunk("XNAM", b.Sub().U32(0x903).Get())
                                      .Chunk("INAM", b.Sub().U32(0x904).Get())
                                      .Chunk("GNAM", b.Sub().U32(0x905).U32(0).U32(0).Get())
                                      .Get());
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(capture.Count("Could not find sound (00000902) for water type 'Pond' (00000851)."), 1);
  EXPECT_EQ(capture.Count("Could not find spell (00000903) for water type 'Pond' (00000851)."), 1);
  EXPECT_EQ(capture.Count("Could not find imagespace modifier (00000904) for water type 'Pond' (00000851)."), 1);
  EXPECT_EQ(capture.Count("Could not find WaterForm (00000905) for water type 'Pond' (00000851)."), 1);
  EXPECT_EQ(capture.Count("Could not find Material Type (00000901) for water type 'Pond' (00000851)."), 1);
  EXPECT_EQ(water->GetSound(), nullptr);
  EXPECT_EQ(water->GetDamageSpell(), nullptr);
  EXPECT_EQ(water->GetRelatedWater(0), nullptr);
  // Missing forms do not stop the initialization; the water type stays usable without them.
  EXPECT_TRUE(water->IsInitialized());
}

TEST(WaterFormRecord, TheDamagePerSecondIsTheFirstQualifyingEffectsWholeMagnitude) {
  EffectSetting health;  // value modifier (0x2) of health
  health.SetPrimaryActorValue(24);
  EffectSetting detrimental;
  // Also aimed at health, so the detrimental flag alone is what keeps this effect from qualifying.
  detrimental.SetPrimaryActorValue(24);
  detrimental.SetFlags(EffectSetting::kFlagDetrimental);
  EffectSetting stamina;
  stamina.SetPrimaryActorValue(26);
  EffectSetting dual;  // dual value modifier, health as its second value
  dual.SetArchetype(5);
  dual.SetPrimaryActorValue(26);
  dual.SetSecondActorValue(24);
  // The weight must not enter the result: 12.5 gives 12, where a weighted magnitude of 6.25 would
  // give 6.
  dual.SetSecondActorValueWeight(0.5f);
  EffectSetting script;  // archetype 1 has no actor value
  script.SetArchetype(1);
  script.SetPrimaryActorValue(24);
  EffectSetting silent;
  silent.SetPrimaryActorValue(24);
  // Still qualifies, but counts as a magnitude of 0 and not as the 20 given in its case.
  silent.SetFlags(EffectSetting::kFlagNoMagnitude);
  struct Effect {
    EffectSetting* setting;
    float magnitude;
  };
  struct Case {
    const char* name;
    std::vector<Effect> effects;
    // The magnitude with its fraction cut off, not rounded: 7.9 gives 7. A negative value marks a
    // case in which no effect qualifies.
    int32_t expected;
  };
  // In the second case the first three effects are passed over for their flag, actor value or
  // archetype, and the fourth gives 3.2, cut to 3. Their larger magnitudes would show at once if
  // one were taken or added in.
  const Case cases[] = {
      {"magnitude 7.9", {{&health, 7.9f}}, 7},
      {"non-qualifying effects first", {{&detrimental, 50.0f}, {&stamina, 40.0f}, {&script, 30.0f}, {&health, 3.2f}}, 3},
      {"second actor value", {{&dual, 12.5f}}, 12},
      {"no magnitude", {{&silent, 20.0f}}, 0},
      {"nothing qualifies", {{&stamina, 40.0f}}, -1},  // stays as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpellItem spell;
    // Needed for the spell to survive InitItem, which clears one with contact delivery, as the
    // next test shows.
    spell.SetDelivery(SpellItem::kDeliverySelf);
    for (const Effect& effect : c.effects) {
      spell.AddEffect(std::make_unique<EffectItem>(effect.setting, effect.magnitude, 0, 0));
    }
    // Declared after the spell and so destroyed before it; the effect settings outside the loop
    // outlive both.
    QRNWaterForm water;
    water.SetDamageSpell(&spell);
    // Marks the form as not yet initialized, so that the InitItem call below has its work to do.
    water.SetInitialized(false);
    water.InitItem();
    EXPECT_EQ(water.GetDamageSpell(), &spell);
    // The -1 of the last case is turned into 0, the value a fresh water type starts with.
    EXPECT_EQ(water.GetDamagePerSecond(), c.expected < 0 ? 0 : c.expected);
  }
}

TEST(WaterFormRecord, ASpellThatReachesBeyondItsCasterIsRefusedAndCleared) {
  ReportCapture capture;
  SpellItem spell;
  // The ID and the editor ID are set because the expected report quotes both, the ID as eight hex
  // digits.
  spell.SetFormID(0x00ABC123, false);
  spell.SetEditorID("Splash");
  spell.SetDelivery(1);  // contact
  QRNWaterForm water;
  water.SetDamageSpell(&spell);
  water.SetInitialized(false);
  water.InitItem();
  EXPECT_EQ(water.GetDamageSpell(), nullptr);
  EXPECT_EQ(capture.Count("Spell 'Splash' (00ABC123) targets more than the player's self!"), 1);
}

TEST(WaterFormRecord, TheMaterialDataIsFilledFromTheBlockAndSharedWithTheEditedCopy) {
  struct Case {
    float falloff;
    float expected;
  };
  // A falloff of 0 is raised to 1 and one of 9000 is cut to 8191, while 300 passes unchanged.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{9000.0f, 8191.0f}, Case{300.0f, 300.0f}}) {
    QRNWaterForm water;
    water.GetVisualData().SetFloat(WaterVisualData::kNoiseFalloff, c.falloff);
    WaterMaterialData* material = water.UpdateMaterialData();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_noiseFalloff, c.expected) << c.falloff;
  }
  QRNWaterForm water;
  water.SetOpacity(50);
  WaterMaterialData* material = water.UpdateMaterialData();
  // Shallow (0, 128, 128) with sun sparkle power 1.0; the default above-water fog is empty.
  EXPECT_FLOAT_EQ(material->m_shallowColor[1], 128.0f / 255.0f);
  EXPECT_EQ(material->m_shallowColor[3], 1.0f);
  // Opacity is a percentage: 50 / 100 gives 0.5.
  EXPECT_EQ(material->m_alpha, 0.5f);
  EXPECT_EQ(material->m_aboveWaterFogFar, 1.0f);
  // The empty fog gets a tiny range above zero, not 0 itself.
  EXPECT_EQ(material->m_aboveWaterFogRange, 0.00001f);
  EXPECT_EQ(material->m_aboveWaterFogAmount, 4.0f);
  EXPECT_EQ(material->m_underwaterFogRange, 1000.0f);
  // Only three layers have a scale, so the fourth component stays 0.
  EXPECT_EQ(material->m_uvScale[3], 0.0f);
  EXPECT_EQ(water.UpdateMaterialData(), material);  // kept once made

  QRNWaterForm copy;  // a dialog's working copy
  // Hands the same object to the copy as well; no second one is made for it.
  WaterMaterialData* shared = water.UpdateMaterialData(&copy);
  EXPECT_EQ(shared, copy.GetMaterialData());
  // One reference is held by the water type and one by the copy. The raw pointers in this test do
  // not count.
  EXPECT_EQ(shared->GetRefCount(), 2u);
  // Drops the water type's reference only. The object lives on through the copy, so reading its
  // count on the next line is still valid.
  water.SetMaterialData(nullptr);
  EXPECT_EQ(shared->GetRefCount(), 1u);
}

TEST(WaterFormRecord, TheActivatorsAreMadeOnceAsTemporaryFormsNamingTheWaterType) {
  QRNWaterForm water;
  QRNObjectACTI* procedural = water.GetProceduralWaterActivator();
  QRNObjectACTI* lod = water.GetLODWaterActivator();
  ASSERT_NE(procedural, nullptr);
  ASSERT_NE(lod, nullptr);
  // The first call makes the activator and later calls return that same one.
  EXPECT_EQ(water.GetProceduralWaterActivator(), procedural);
  EXPECT_STREQ(procedural->GetFormEditorID(), "ProceduralWater");
  EXPECT_STREQ(lod->GetFormEditorID(), "LODWater");
  EXPECT_EQ(procedural->GetActivatorFlags(), QRNObjectACTI::kFlagProceduralWater);
  EXPECT_EQ(lod->GetActivatorFlags(), QRNObjectACTI::kFlagLODWater);
  EXPECT_EQ(procedural->GetWaterForm(), &water);
  EXPECT_TRUE(procedural->IsTemporary());
  // A temporary form is not entered under its editor ID, so the lookup finds nothing although the
  // activator exists.
  EXPECT_EQ(QRNForm::LookupByEditorID("ProceduralWater"), nullptr);
}

TEST(WaterFormRecord, CopyCompareAndRemovedReferences) {
  // The placeholders and the related water type are declared before source and target, so they
  // outlive the forms that point to them.
  QRNPlaceholderForm sound(kFormTypeSNDR);
  QRNPlaceholderForm material(kFormTypeMATT);
  QRNWaterForm related;
  QRNWaterForm source;
  source.SetSound(&sound);
  source.SetMaterialType(&material);
  source.SetRelatedWater(1, &related);
  source.SetOpacity(20);
  source.GetNoiseTexture(1)->SetPath("Noise.dds");
  source.GetVisualData().SetFloat(WaterVisualData::kReflectionRadius, 5.0f);
  source.SetLinearVelocity(1.0f, 2.0f, 3.0f);
  // Makes the material data before the copy, so that CopyForm has an object to share.
  source.UpdateMaterialData();
  QRNWaterForm target;
  EXPECT_TRUE(target.IsDifferentForm(&source));
  target.CopyForm(&source);
  EXPECT_FALSE(target.IsDifferentForm(&source));
  EXPECT_EQ(target.GetMaterialData(), source.GetMaterialData());  // shared
  EXPECT_STREQ(target.GetNoiseTexturePath(1), "Noise.dds");
  // A form of another type always counts as different.
  EXPECT_TRUE(target.IsDifferentForm(&sound));
  // Each difference on its own.
  target.SetAngularVelocity(0.0f, 0.0f, 1.0f);
  EXPECT_TRUE(target.IsDifferentForm(&source));
  // Undone again, so that the word set next is the only difference left.
  target.SetAngularVelocity(0.0f, 0.0f, 0.0f);
  target.GetVisualData().SetWord(52, 1);
  EXPECT_TRUE(target.IsDifferentForm(&source));
  // Brings back the sound and related water links along with the equal state before the removals
  // are tried.
  target.CopyForm(&source);
  target.RemoveFormReferences(&sound);
  target.RemoveFormReferences(&related);
  EXPECT_EQ(target.GetSound(), nullptr);
  EXPECT_EQ(target.GetRelatedWater(1), nullptr);
  // Removing a reference clears only the links to the form that was passed; the material was never
  // named and stays.
  EXPECT_EQ(target.GetMaterialType(), &material);
}
