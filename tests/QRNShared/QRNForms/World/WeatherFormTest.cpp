// The weather (WTHR): defaults and the built-in weather, a plugin with a
// weather and the forms it names loaded, resolved and saved byte for byte in
// both byte orders, the used layers alone saved, the conversions of older
// records, bad sub-records, and the sky's getters.

#include "QRNShared/QRNForms/World/QRNWeather.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"

namespace {

// Builds small plugin files in memory, loads them through the real data handler and checks the
// resulting weather through its getters. WeatherSubRecords and OtherForms supply matching halves
// of one fixture: the first names form IDs, the second holds most of the forms behind them. The
// round trip runs once per byte order, saves the loaded plugin and compares it with the fixture.
// The conversion, bad-input and unresolved-form tests go through LoadWeather, which wraps a few
// sub-records in a one-record plugin. A ReportCapture has to exist before the load whose warnings
// it counts.
class WeatherRoundTrip : public ::testing::TestWithParam<bool> {};

// Zero-fills the string and then overwrites its front, so {0, 254, 100, 200, 5} with size 32
// leaves bytes 5 to 31 at 0. There must be no more values than size, since the writes are not
// bounds-checked.
std::string FirstBytes(std::initializer_list<int> values, size_t size) {
  std::string out(size, '\0');
  size_t i = 0;
  for (int value : values) out[i++] = char(value);
  return out;
}

// The callback is a plain function pointer, so only lambdas without captures can be passed. It
// gets the word's index, which lets a test work out the expected value of any table cell from its
// position.
std::string Words(FixtureBuilder& b, uint32_t count, uint32_t (*value)(uint32_t)) {
  Layout out = b.Sub();
  for (uint32_t i = 0; i < count; ++i) out.U32(value(i));
  return out.Get();
}

// A whole weather record in the order the weather writes it (after EDID):
// three cloud layers, precipitation 0x860, visual effect 0x861, every table
// filled, two sounds of 0x862, sky static 0x840, day image space 0x850, four
// directional-ambient blocks and the aurora model with its (empty) texture data.
std::string WeatherSubRecords(FixtureBuilder& b, uint32_t layerCount) {
  // One byte per layer, 100 to 131. The last four exceed 127, so a reader that treated speeds as
  // signed would fail the check of layer 31.
  std::string speeds;
  for (int i = 0; i < 32; ++i) speeds += char(100 + i);
  std::string data;
  // Distinct values up to 18 * 11 = 198 fit in a byte, so a shifted or shortened table shows up.
  for (int i = 0; i < 19; ++i) data += char(i * 11);
  Layout out = b.Sub();
  // The explicit lengths count the terminating zero: "Sky\Upper.dds" has 13 characters and is
  // stored as 14 bytes.
  out.Chunk("00TX", std::string("Sky\\Upper.dds", 14))
      .Chunk("10TX", std::string("Sky\\Horizon.dds", 16))
      .Chunk("20TX", std::string("Sky\\Lower.dds", 14));
  // The 128-word tables hold 32 layers of four times each, and NAM0 holds 17 colour types of four
  // times, so a cell sits at row * 4 + time. NAM1 is a mask of disabled layers: 0xFFFFFFF8 | 0x2
  // disables layer 1 and layers 3 to 31, leaving 0 and 2 enabled. The two SNAM chunks name the
  // same sound with different types, so both entries must survive. IMSP fills only its second
  // word, leaving the other three times without an image space.
  out.Chunk("LNAM", b.Sub().U32(layerCount).Get())
      .Chunk("MNAM", b.Sub().U32(0x860).Get())
      .Chunk("NNAM", b.Sub().U32(0x861).Get())
      .Chunk("RNAM", speeds)
      .Chunk("QNAM", std::string(32, char(127)))
      .Chunk("PNAM", Words(b, 128, [](uint32_t i) { return 0x010203u * i; }))
      .Chunk("JNAM", Words(b, 128, [](uint32_t i) { return FixtureBuilder::Bits(float(i) / 128.0f); }))
      .Chunk("NAM0", Words(b, 68, [](uint32_t i) { return 0x00102030u + i; }))
      .Chunk("FNAM", Words(b, 8, [](uint32_t i) { return FixtureBuilder::Bits(1000.0f * float(i + 1)); }))
      .Chunk("DATA", data)
      .Chunk("NAM1", b.Sub().U32(0xFFFFFFF8u | 0x2).Get())
      .Chunk("SNAM", b.Sub().U32(0x862).U32(1).Get())
      .Chunk("SNAM", b.Sub().U32(0x862).U32(3).Get())
      .Chunk("TNAM", b.Sub().U32(0x840).Get())
      .Chunk("IMSP", b.Sub().U32(0).U32(0x850).U32(0).U32(0).Get());
  // Each time of day is a chunk of its own, and its position among the DALC chunks decides which
  // time it belongs to.
  for (uint32_t time = 0; time < 4; ++time) {
    out.Chunk("DALC", Words(b, 8, [](uint32_t i) { return 0x00050505u * (i + 1); }));
  }
  // The model's texture data as the model writes it without textures: N = 2, T = 0, A = 0.
  out.Chunk("MODL", std::string("Sky\\Aurora.nif", 15)).Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get());
  return out.Get();
}

// The IDs must stay in step with those in WeatherSubRecords. The sky static 0x840 is not among
// them, so a test that needs it resolved has to add a STAT group itself.
std::string OtherForms(FixtureBuilder& b) {
  QRNImageSpace noon;  // the image space as a new one writes itself
  // The precipitation and the visual effect as their forms write them: an
  // all-zero geometry after its fix-ups (one column and row, a 4096 box, density 1).
  const std::vector<uint32_t> rain = {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 4096, FixtureBuilder::Bits(1.0f)};
  // Each word goes through the builder so that it lands in the fixture's byte order.
  std::string rainData;
  for (uint32_t word : rain) rainData += b.Sub().U32(word).Get();
  const std::string glowData = b.Sub().U32(0).U32(0).U32(0).Get();
  // The image space is saved by its own code in the builder's byte order, so the fixture follows
  // that form's format without spelling it out here.
  return b.Group(0, CodeOf("SPGD"),
                 b.Record("SPGD", 0x860, b.Text("EDID", "Rain") + b.Sub().Chunk("DATA", rainData).Get())) +
         b.Group(0, CodeOf("RFCT"),
                 b.Record("RFCT", 0x861, b.Text("EDID", "Glow") + b.Sub().Chunk("DATA", glowData).Get())) +
         b.Group(0, CodeOf("IMGS"),
                 b.Record("IMGS", 0x850, b.Text("EDID", "Noon") + world_record_test::SavedSubRecords(noon, b.IsBig()))) +
         b.Group(0, CodeOf("SNDR"), b.Record("SNDR", 0x862, b.Text("EDID", "Thunder")));
}

// Loads the weather 0x851 of one WTHR record of the given sub-records.
QRNWeather* LoadWeather(DataFolderScope& data, const std::string& subRecords, uint16_t formVersion = 40) {
  FixtureBuilder b(false);
  data.WriteFile("Weather.qdp", b.File(b.Group(0, CodeOf("WTHR"), b.Record("WTHR", 0x851, subRecords, 0, formVersion))));
  data.Select({}, "Weather.qdp");
  if (!data->LoadFiles(false)) return nullptr;
  return dynamic_cast<QRNWeather*>(QRNForm::LookupByID(0x851));
}

}  // namespace

TEST(WeatherFormRecord, StartUpRegistersTheWeatherAndWaterFactoriesUnderTheirObjectCategories) {
  struct Case {
    uint8_t formType;
    uint32_t category;
  };
  for (const Case& c : {Case{kFormTypeWTHR, 55}, Case{kFormTypeWATR, 29}}) {
    // The test registers nothing itself; the factories have to be in place already.
    IFormFactory* factory = IFormFactory::GetFormFactory(c.formType);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), 7u);
    // Create hands over a new form, which the unique_ptr frees.
    std::unique_ptr<QRNForm> form(factory->Create());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormType(), c.formType);
    EXPECT_TRUE(c.formType == kFormTypeWTHR ? dynamic_cast<QRNWeather*>(form.get()) != nullptr
                                            : dynamic_cast<QRNWaterForm*>(form.get()) != nullptr);
  }
}

TEST(WeatherFormRecord, AFreshWeatherAndTheBuiltInWeatherHoldTheirDefaults) {
  QRNWeather weather;
  EXPECT_EQ(weather.GetFormType(), kFormTypeWTHR);
  EXPECT_EQ(weather.GetCloudLayerCount(), 3);
  // Layer 31 lies beyond the default count of 3, so the tables are filled for all layers and not
  // just the used ones. The speed 127 is also the value that the bad-input test expects to find
  // untouched.
  EXPECT_EQ(weather.GetCloudSpeedY(31), 127);
  EXPECT_EQ(weather.GetCloudAlpha(2, 3), 1.0f);
  EXPECT_EQ(weather.GetFog(QRNWeather::kFogDayNear), 0.0f);
  EXPECT_EQ(weather.GetFog(QRNWeather::kFogNightMax), 1.0f);
  // Three colour types start white and the others black; the streamed type number tells which one
  // failed.
  for (uint32_t type = 0; type < QRNWeather::kColorTypeCount; ++type) {
    const bool white = type == QRNWeather::kWaterMultiplier || type == QRNWeather::kSunGlare ||
                       type == QRNWeather::kMoonGlare;
    EXPECT_EQ(weather.GetColor(type, 2), white ? 0xFFFFFFu : 0u) << type;
  }

  // SetDefaults turns the same object into the built-in weather, so the values below replace the
  // fresh ones checked above.
  weather.SetDefaults();
  EXPECT_STREQ(weather.GetCloudTexturePath(1), "Sky\\WastelandCloudHorizon01.dds");
  const uint8_t* data = weather.GetData();
  EXPECT_EQ(data[0], 51);
  EXPECT_EQ(data[3], 255);
  EXPECT_EQ(data[10], 50);
  EXPECT_EQ(data[11], 0);
  EXPECT_EQ(weather.GetCloudSpeedY(0), 51);
  EXPECT_EQ(weather.GetFog(QRNWeather::kFogDayNear), 27852.8f);
  EXPECT_EQ(weather.GetFog(QRNWeather::kFogNightFar), 163840.0f);
  EXPECT_EQ(weather.GetCloudColor(0, 3), 0x1C140Fu);
  EXPECT_EQ(weather.GetColor(QRNWeather::kSkyLower, 1), 0x71533Eu);
  EXPECT_EQ(weather.GetColor(QRNWeather::kFogFar, 2), 0x5782A8u);
  EXPECT_EQ(weather.GetColor(QRNWeather::kSunlight, 0), 0x79A5FFu);
  EXPECT_EQ(weather.GetColor(QRNWeather::kSun, 3), 0u);
}

TEST(WeatherFormRecord, CloudGettersFallBackToLayerZeroOrTheBuiltInColours) {
  QRNWeather weather;
  weather.SetCloudLayerCount(2);
  // Layer 5 can be switched although the count is 2: the enabled state does not depend on the
  // layer count.
  weather.SetCloudLayerEnabled(5, false);
  EXPECT_FALSE(weather.IsCloudLayerEnabled(5));
  weather.SetCloudLayerEnabled(5, true);
  EXPECT_TRUE(weather.IsCloudLayerEnabled(5));
  // Layer 1 is within the count of 2, so its own table entry answers, which is still 0 in a fresh
  // weather.
  EXPECT_EQ(weather.GetCloudColor(1, 0), 0u);
  // With no layers there is no table row to fall back on, so the built-in colour for the time is
  // returned and the alpha is 1.
  weather.SetCloudLayerCount(0);
  EXPECT_EQ(weather.GetCloudColor(7, 0), 0x5B4B46u);
  EXPECT_EQ(weather.GetCloudColor(7, 2), 0x6C5953u);
  EXPECT_EQ(weather.GetCloudAlpha(7, 2), 1.0f);
  ReportCapture capture;
  // Times run from 0 to 3. The first index past the end gives null and exactly one report.
  EXPECT_EQ(weather.GetImageSpace(4), nullptr);
  EXPECT_EQ(capture.Count("Array out of bounds."), 1);
}

TEST_P(WeatherRoundTrip, WeathersLoadResolveAndSaveByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  FixtureBuilder b(big);
  // The static stands before the weather and the other forms after it, so the weather's references
  // can only be resolved once the whole file has been read.
  const std::string fixture =
      b.File(b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x840, b.Text("EDID", "Moon") + FreshStaticSubRecords(b))) +
             b.Group(0, CodeOf("WTHR"), b.Record("WTHR", 0x851, b.Text("EDID", "Storm") + WeatherSubRecords(b, 3))) +
             OtherForms(b));
  data.WriteFile("Storm.qdp", fixture);
  data.Select({}, "Storm.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* weather = dynamic_cast<QRNWeather*>(QRNForm::LookupByID(0x851));
  ASSERT_NE(weather, nullptr);
  EXPECT_STREQ(weather->GetEditorIDCopy(), "Storm");
  EXPECT_STREQ(weather->GetCloudTexturePath(2), "Sky\\Lower.dds");
  EXPECT_EQ(weather->GetCloudSpeedY(31), 131);
  // Layer 1 at time 3 is word 1 * 4 + 3 = 7 of PNAM; likewise the alpha of layer 2 at time 0 is
  // word 8 of JNAM.
  EXPECT_EQ(weather->GetCloudColor(1, 3), 0x010203u * 7);
  EXPECT_EQ(weather->GetCloudAlpha(2, 0), 8.0f / 128.0f);
  // Word 67 is the last of NAM0: type 16 at time 3.
  EXPECT_EQ(weather->GetColor(QRNWeather::kMoonGlare, 3), 0x00102030u + 67);
  EXPECT_EQ(weather->GetFog(QRNWeather::kFogNightMax), 8000.0f);
  EXPECT_EQ(weather->GetData()[18], 18 * 11);
  EXPECT_FALSE(weather->IsCloudLayerEnabled(1));
  EXPECT_TRUE(weather->IsCloudLayerEnabled(2));
  ASSERT_EQ(weather->GetSounds().size(), 2u);
  EXPECT_EQ(weather->GetSounds()[1].m_type, 3u);
  EXPECT_EQ(weather->GetPrecipitation(), QRNForm::LookupByID(0x860));
  EXPECT_EQ(weather->GetVisualEffect(), QRNForm::LookupByID(0x861));
  EXPECT_EQ(weather->GetImageSpace(1), QRNForm::LookupByID(0x850));
  // A time without an image space answers the default one.
  ASSERT_NE(QRNForm::LookupByID(QRNWeather::kDefaultImageSpaceID), nullptr);
  // The assertion before this matters: if the default image space did not exist, two null pointers
  // would compare equal and prove nothing.
  EXPECT_EQ(weather->GetImageSpace(2), QRNForm::LookupByID(QRNWeather::kDefaultImageSpaceID));
  ASSERT_EQ(weather->GetSkyStatics().size(), 1u);
  EXPECT_EQ(weather->GetSkyStatics()[0], QRNForm::LookupByID(0x840));
  EXPECT_EQ(weather->GetDirectionalAmbient(3).GetWord(7), 0x00050505u * 8);
  EXPECT_STREQ(weather->GetAuroraModel().GetModelPath(), "Sky\\Aurora.nif");
  EXPECT_EQ(capture.Count("Unable to find"), 0);
  // Complaints about a weather's sub-records contain this text, so a count of 0 means that each
  // chunk was accepted as written.
  EXPECT_EQ(capture.Count("Weather '"), 0);
  EXPECT_FALSE(weather->IsDifferentForm(weather));

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Storm.qdp");
  EXPECT_EQ(saved.size(), fixture.size());
  // Compared as a bool so that a mismatch does not print two whole binary files; the loop below
  // shows the spot instead.
  EXPECT_TRUE(saved == fixture);
  for (size_t i = 0; i < saved.size() && i < fixture.size(); ++i) {
    if (saved[i] != fixture[i]) {
      // Prints up to 40 bytes starting eight before the difference. The test on i keeps the
      // unsigned subtraction from wrapping near the start of the file.
      ADD_FAILURE() << "first difference at " << i << ": " << ::testing::PrintToString(saved.substr(i > 8 ? i - 8 : 0, 40));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, WeatherRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(WeatherFormRecord, AWeatherOfTwoLayersSavesOnlyTheTexturesOfLayersZeroAndOne) {
  DataFolderScope data;
  FixtureBuilder b(false);
  // The record claims two layers but still carries three textures, so loading and saving treat the
  // third one differently.
  data.WriteFile("Two.qdp", b.File(b.Group(0, CodeOf("WTHR"),
                                           b.Record("WTHR", 0x851, b.Text("EDID", "Two") + WeatherSubRecords(b, 2))) +
                                   OtherForms(b)));
  data.Select({}, "Two.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* weather = dynamic_cast<QRNWeather*>(QRNForm::LookupByID(0x851));
  ASSERT_NE(weather, nullptr);
  EXPECT_STREQ(weather->GetCloudTexturePath(2), "Sky\\Lower.dds");  // kept in memory
  // Marks the weather as changed before the save, which then drops the third texture.
  weather->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Two.qdp");
  EXPECT_NE(saved.find("00TX"), std::string::npos);
  EXPECT_NE(saved.find("10TX"), std::string::npos);
  EXPECT_EQ(saved.find("20TX"), std::string::npos);
  // The path is searched for as well as the signature, so the texture cannot have been written
  // under another chunk name.
  EXPECT_EQ(saved.find("Sky\\Lower.dds"), std::string::npos);
}

TEST(WeatherFormRecord, OlderRecordsAreConverted) {
  FixtureBuilder b(false);
  struct Case {
    const char* name;
    std::string subRecords;
    uint16_t formVersion;
    // A function pointer again, so each check can use only the weather it is given.
    void (*check)(const QRNWeather& weather);
  };
  // Colours of NAM0 by entry: sunlight (type 4) 0x44, fog near (type 1) 0x11, the rest 0.
  auto oldColors = [&b](uint32_t bytes) {
    // Four words make one colour type, so i / 4 is the type. 192 bytes give 48 words or 12 types,
    // an old short table; 272 bytes give the full 17.
    Layout out = b.Sub();
    for (uint32_t i = 0; i < bytes / 4; ++i) out.U32(i / 4 == 4 ? 0x44 : i / 4 == 1 ? 0x11 : 0);
    return out.Get();
  };
  const Case cases[] = {
      {"ONAM speeds", b.Sub().Chunk("ONAM", FirstBytes({0, 254, 100, 200, 5}, 32)).Get(), 40,
       [](const QRNWeather& w) {
         // The first four bytes are converted as 127 + value / 2: 0 gives 127, 254 gives 254, 100
         // gives 177 and 200 gives 227. The bytes for layers 4 and 5 come through unchanged.
         const uint8_t expected[] = {127, 254, 177, 227, 5, 0};
         for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(w.GetCloudSpeedY(i), expected[i]) << i;
       }},
      {"NAM0 of 192 bytes", b.Sub().Chunk("NAM0", oldColors(192)).Get(), 40,
       [](const QRNWeather& w) {
         // The short table has no entries for the later types, so fog far takes the fog near
         // colour and effect lighting takes the sunlight colour, at each time.
         for (uint32_t time = 0; time < 4; ++time) {
           EXPECT_EQ(w.GetColor(QRNWeather::kFogFar, time), 0x11u);
           EXPECT_EQ(w.GetColor(QRNWeather::kEffectLighting, time), 0x44u);
           EXPECT_EQ(w.GetColor(QRNWeather::kWaterMultiplier, time), 0u);  // zeroed, form version 40
         }
       }},
      {"form version 35", b.Sub().Chunk("NAM0", oldColors(272)).Get(), 35,
       [](const QRNWeather& w) {
         // The fixture stores 0 for this type, so white can only come from the conversion tied to
         // the form version; at version 40 the same colour stayed 0.
         EXPECT_EQ(w.GetColor(QRNWeather::kWaterMultiplier, 2), 0xFFFFFFu);
         EXPECT_EQ(w.GetColor(QRNWeather::kFogFar, 2), 0u);  // a whole NAM0 keeps its fog far
       }},
      {"DATA of 17 bytes", b.Sub().Chunk("DATA", std::string(17, char(9))).Get(), 40,
       [](const QRNWeather& w) {
         // Index 16 is the last byte supplied; the two missing ones read as 0.
         EXPECT_EQ(w.GetData()[16], 9);
         EXPECT_EQ(w.GetData()[17], 0);
         EXPECT_EQ(w.GetData()[18], 0);
       }},
      {"old texture signatures",
       b.Sub()
           .Chunk("DNAM", std::string("A.dds", 6))
           .Chunk("CNAM", std::string("B.dds", 6))
           .Chunk("ANAM", std::string("C.dds", 6))
           .Chunk("BNAM", std::string("D.dds", 6))
           .Chunk("ENAM", std::string("E.dds", 6))
           .Get(),
       40,
       [](const QRNWeather& w) {
         EXPECT_STREQ(w.GetCloudTexturePath(0), "A.dds");
         EXPECT_STREQ(w.GetCloudTexturePath(4), "E.dds");
         // Five textures enable layers 0 to 4, so the low five bits are clear: ~0x1F = 0xFFFFFFE0.
         EXPECT_EQ(w.GetDisabledCloudLayers(), 0xFFFFFFE0u);
       }},
      {"layers 0 and 2 only",
       b.Sub().Chunk("00TX", std::string("A.dds", 6)).Chunk("20TX", std::string("C.dds", 6)).Get(), 40,
       [](const QRNWeather& w) {
         // Without a NAM1 mask the enabled layers follow from which textures are present, so a gap
         // stays disabled.
         EXPECT_TRUE(w.IsCloudLayerEnabled(0));
         EXPECT_FALSE(w.IsCloudLayerEnabled(1));
         EXPECT_TRUE(w.IsCloudLayerEnabled(2));
         for (uint32_t layer = 3; layer < 32; ++layer) EXPECT_FALSE(w.IsCloudLayerEnabled(layer)) << layer;
       }},
      {"glare colours", b.Sub().Chunk("NAM2", Words(b, 4, [](uint32_t i) { return i + 1; })).Chunk("NAM3", Words(b, 4, [](uint32_t i) { return i + 5; })).Get(), 40,
       [](const QRNWeather& w) {
         // NAM2 carries 1 to 4 for the moon glare and NAM3 carries 5 to 8 for the sun glare, so
         // time 3 of the latter is 8.
         EXPECT_EQ(w.GetColor(QRNWeather::kMoonGlare, 0), 1u);
         EXPECT_EQ(w.GetColor(QRNWeather::kSunGlare, 3), 8u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    // A new scope for each case, since each one loads a weather under the same ID 0x851.
    DataFolderScope data;
    QRNWeather* weather = LoadWeather(data, b.Text("EDID", "Old") + c.subRecords, c.formVersion);
    ASSERT_NE(weather, nullptr);
    c.check(*weather);
    // A conversion is not an error, so it must produce no warning.
    EXPECT_EQ(capture.Count("Weather '"), 0);
  }
}

TEST(WeatherFormRecord, BadCountsAndSizesAreReportedAndNeverReadPast) {
  FixtureBuilder b(false);
  struct Case {
    const char* name;
    std::string subRecords;
    const char* warning;
    int32_t layerCount;
  };
  std::string fiveBlocks;
  // Each block is filled with its own number, 1 to 5, which tells afterwards which block ended up
  // where.
  for (int i = 0; i < 5; ++i) fiveBlocks += b.Sub().Chunk("DALC", std::string(32, char(i + 1))).Get();
  // A count out of range is clamped to the nearer end, while a chunk of the wrong size is skipped
  // whole: the 40-byte RNAM is not cut down to 32. The count -5 is stored as 0xFFFFFFFB, so it
  // must be read as signed to end at 0 and not at 32.
  const Case cases[] = {
      {"layer count 40", b.Sub().Chunk("LNAM", b.Sub().U32(40).Get()).Get(), "cloud layer count 40 is outside 0 to 32; 32 used.", 32},
      {"layer count -5", b.Sub().Chunk("LNAM", b.Sub().U32(uint32_t(-5)).Get()).Get(), "cloud layer count -5 is outside 0 to 32; 0 used.", 0},
      {"DATA of 5 bytes", b.Sub().Chunk("DATA", std::string(5, '\x01')).Get(), "sub-record DATA of 5 bytes is not valid; skipped.", 3},
      {"short IMSP", b.Sub().Chunk("IMSP", std::string(8, '\x01')).Get(), "sub-record IMSP of 8 bytes is not valid; skipped.", 3},
      {"long RNAM", b.Sub().Chunk("RNAM", std::string(40, '\x01')).Get(), "sub-record RNAM of 40 bytes is not valid; skipped.", 3},
      {"fifth DALC", fiveBlocks, "more than four directional ambient blocks; the extra one is ignored.", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNWeather* weather = LoadWeather(data, b.Text("EDID", "Odd") + c.subRecords);
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(capture.Count(c.warning), 1);
    EXPECT_EQ(weather->GetCloudLayerCount(), c.layerCount);
    // These are the values of a fresh weather. The bad RNAM and DATA are filled with 1, so a
    // partial read would show here.
    EXPECT_EQ(weather->GetCloudSpeedY(0), 127);
    EXPECT_EQ(weather->GetData()[0], 0);
  }
  // The four blocks were read in order; the fifth went nowhere.
  ReportCapture capture;
  DataFolderScope data;
  QRNWeather* weather = LoadWeather(data, b.Text("EDID", "Odd") + fiveBlocks);
  ASSERT_NE(weather, nullptr);
  // The fourth block is filled with 4; had the fifth overwritten it, the word would be 0x05050505.
  EXPECT_EQ(weather->GetDirectionalAmbient(3).GetWord(0), 0x04040404u);
}

TEST(WeatherFormRecord, UnresolvedFormsAreReportedByEditorIDOrByFormID) {
  FixtureBuilder b(false);
  // One ID for each kind of reference, none of which the plugin defines.
  const std::string references = b.Sub()
                                     .Chunk("MNAM", b.Sub().U32(0x901).Get())
                                     .Chunk("NNAM", b.Sub().U32(0x902).Get())
                                     .Chunk("TNAM", b.Sub().U32(0x903).Get())
                                     .Chunk("IMSP", b.Sub().U32(0x904).U32(0).U32(0).U32(0).Get())
                                     .Get();
  {
    ReportCapture capture;
    DataFolderScope data;
    QRNWeather* weather = LoadWeather(data, b.Text("EDID", "Lost") + references);
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(capture.Count("Unable to find shader particle data (00000901) on owner weather \"Lost\"."), 1);
    EXPECT_EQ(capture.Count("Unable to find reference effect data (00000902) on owner weather \"Lost\"."), 1);
    EXPECT_EQ(capture.Count("Unable to find sky static data (00000903) on owner weather \"Lost\"."), 1);
    EXPECT_EQ(capture.Count("Unable to find imagespace (00000904) on owner weather \"Lost\"."), 1);
    // An unresolved sky static is dropped from the list and not kept as a null entry.
    EXPECT_TRUE(weather->GetSkyStatics().empty());
    EXPECT_EQ(weather->GetPrecipitation(), nullptr);
  }
  ReportCapture capture;
  DataFolderScope data;
  // The same references without an EDID: the messages then name the owner by its form ID.
  QRNWeather* weather = LoadWeather(data, references);
  ASSERT_NE(weather, nullptr);
  EXPECT_EQ(capture.Count("Unable to find imagespace (00000904) on owner weather (00000851)."), 1);
  EXPECT_EQ(capture.Count("Unable to find sky static data (00000903) on owner weather (00000851)."), 1);
}

TEST(WeatherFormRecord, CopyGivesNullImageSpacesTheDefaultAndCompareSeesEachTable) {
  DataFolderScope data;
  FixtureBuilder b(false);
  // The loaded weather itself is not compared; the load is what makes the default image space
  // available.
  QRNWeather* loaded = LoadWeather(data, b.Text("EDID", "Plain"));
  ASSERT_NE(loaded, nullptr);
  QRNForm* defaultImageSpace = QRNForm::LookupByID(QRNWeather::kDefaultImageSpaceID);
  ASSERT_NE(defaultImageSpace, nullptr);
  QRNWeather source;
  source.SetDefaults();
  // No form 0x900 is loaded here; the sound entry is copied and compared by its ID and type alone.
  source.AddSound({0x900, 2});
  QRNWeather copy;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetImageSpace(0), defaultImageSpace);
  EXPECT_STREQ(copy.GetCloudTexturePath(2), "Sky\\WastelandCloudCloudyLower01.dds");
  EXPECT_EQ(copy.GetSounds(), source.GetSounds());
  // The copy received the default image space in place of nulls, so the source is given the same
  // four before the two are expected to be equal.
  for (uint32_t time = 0; time < 4; ++time) source.SetImageSpace(time, defaultImageSpace);
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.SetColor(QRNWeather::kStars, 1, 5);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // Each change is undone before the next one. Otherwise the earlier difference would remain and
  // the following check would pass without testing its own table.
  copy.SetColor(QRNWeather::kStars, 1, 0);
  copy.GetData()[1] = 1;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.GetData()[1] = 0;
  copy.SetFog(QRNWeather::kFogDayPower, 2.0f);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.SetFog(QRNWeather::kFogDayPower, 1.0f);
  copy.AddSound({0x900, 3});
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.RemoveFormReferences(defaultImageSpace);
  EXPECT_EQ(copy.GetImageSpace(0), defaultImageSpace);  // cleared, and so the default again
}
